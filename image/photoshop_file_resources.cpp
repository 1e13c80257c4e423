/*
 * Locates an embedded resource block by scanning for its signature, checks the length stored in
 * front of it, then stores the block and has its IPTC extracted. The order matters, since
 * extraction works from the block just stored.
 */
#include "photoshop_file_resources.h"

#include <cstring>

#include "base/input_file_set.h"
#include "image_record.h"
#include "metadata_carrier.h"
#include "photoshop_resources.h"

namespace {

constexpr int64_t kSearchedBytes = 131072;
constexpr int64_t kLengthBytes = 4;

int64_t FindSignature(const uint8_t* data, int64_t length) {
  const int64_t end = length < kSearchedBytes ? length : kSearchedBytes;
  for (int64_t i = 0; i + 4 <= end; ++i) {
    if (data[i] == '8' && std::memcmp(data + i, "8BIM", 4) == 0) return i;
  }
  return -1;
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

int FindPhotoshopResourcesInData(MetadataCarrier* carrier, const uint8_t* data, int64_t length) {
  if (!carrier || !data || length < 1) return 0;
  const int64_t at = FindSignature(data, length);
  // The length field needs four bytes before the signature. With the signature at 30 in 100 bytes
  // of data, bytes 26 to 29 hold the length, which may be at most 70.
  if (at < kLengthBytes) return 0;
  const int64_t blockLength = Be32(data + at - kLengthBytes);
  if (blockLength < 1 || blockLength > INT32_MAX || blockLength > length - at) return 0;
  SetPhotoshopResources(carrier, data + at, static_cast<int32_t>(blockLength));
  ExtractIptcFromPhotoshopResources(carrier);
  return 1;
}

int FindPhotoshopResourcesInFile(ImageRecord* image, const InputFileSet* set) {
  if (!image || !set || set->count < 1 || !set->data[0]) return 0;
  return FindPhotoshopResourcesInData(image->mainMetadata, set->data[0], set->sizes[0]);
}
