// File-kind detection with an info-block trailer whose crop record and IPTC come from
// the input's last bytes, as hostile as they like; and the JFIF density scan.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "image/image_loading.h"
#include "image/load_file_set.h"
#include "image/metadata_services.h"
#include "image/reader_registry.h"

namespace {

// Feeds file-kind detection a trailer under the input's control. The harness registers ReadTrailer
// and SetIptc as services, opens a copy of the input as a memory file and runs DetectFileKind,
// which can reach both through those tables. ReadTrailer decodes the last 68 bytes (12 of
// integers, 48 of doubles, 8 of flags and lengths). A crop marked valid must then be ordered and
// have positive reference sizes, and the density scan runs on the same bytes.
constexpr size_t kTrailerBytes = 4 * 3 + 8 * 6 + 8;

// Travels as a MetadataCarrier pointer and is cast back in SetIptc, so code in between must not
// look inside it.
struct Carrier {
  size_t iptcBytes;
};

int ReadTrailer(const uint8_t* data, int64_t length, InfoBlockTrailer* out) {
  if (length < static_cast<int64_t>(kTrailerBytes)) return 0;
  const uint8_t* t = data + length - kTrailerBytes;
  *out = InfoBlockTrailer{};
  std::memcpy(&out->crop.referenceWidth, t, 4);
  std::memcpy(&out->crop.referenceHeight, t + 4, 4);
  std::memcpy(&out->crop.third, t + 8, 4);
  double values[6];
  std::memcpy(values, t + 12, sizeof values);
  // Makes a 90 degree angle common: 8.5 leaves 0.5 and becomes 90, 7 leaves 3 and stays 7, and NaN
  // passes through unchanged.
  out->crop.resolution = values[0], out->crop.angle = std::fmod(std::fabs(values[1]), 4.0) < 1 ? 90 : values[1];
  out->crop.left = values[2], out->crop.top = values[3], out->crop.right = values[4], out->crop.bottom = values[5];
  out->hasCrop = t[60] & 1;
  const uint32_t iptc = t[61] % 32, monitor = t[62] % 32;
  // The length check above keeps this subtraction from wrapping. An 80-byte input has 12 bytes
  // before the trailer, so a length of 20 is dropped and the block stays unset.
  if (iptc <= length - kTrailerBytes) out->iptc = data, out->iptcLength = iptc;
  if (monitor <= length - kTrailerBytes) out->monitorData = data, out->monitorLength = monitor;
  return 1;
}

int SetIptc(MetadataCarrier* c, const uint8_t* d, uint32_t n) {
  // Volatile keeps the compiler from dropping the reads along with an otherwise unneeded sum.
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + d[i]);  // every byte it was given is readable
  reinterpret_cast<Carrier*>(c)->iptcBytes = n;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TrailerServices trailer{ReadTrailer, nullptr};
  static MetadataServices metadata{};
  metadata.setIptcBlock = SetIptc;
  SetTrailerServices(&trailer);
  SetMetadataServices(&metadata);
  std::vector<uint8_t> bytes(data, data + size);
  InputFileSet set;
  char path[] = "fuzz input that does not exist";
  OpenMemoryFileSet(&set, bytes.data(), static_cast<int32_t>(bytes.size()), path);
  Carrier second{0};
  ImageRecord image{};
  image.secondMetadata = reinterpret_cast<MetadataCarrier*>(&second);
  InitImageRecord(&image);
  DetectFileKind(&image, &set);
  if (image.cropValid) {
    if (!(image.referenceWidth > 0 && image.referenceHeight > 0)) std::abort();
    if (!(image.cropLeft <= image.cropRight && image.cropTop <= image.cropBottom)) std::abort();
    // Adding 1 turns the byte values into target sizes from 1 to 256, never zero.
    RescaleCropRect(&image, 1 + data[0], 1 + data[size - 1]);
  }
  FreeImageDataBlocks(&image);
  const int32_t density = FindJfifDensity(bytes.data(), static_cast<int64_t>(bytes.size()));
  // JFIF stores a density in 16 bits, hence the upper limit.
  if (density < 0 || density > 65535) std::abort();
  SetTrailerServices(nullptr);
  SetMetadataServices(nullptr);
  return 0;
}
