// The JPEG decoder over any bytes and over mutations of real streams (grey, colour,
// Lab, CMYK and progressive, made once by the encoder), with the APP13 capture on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "image/image_target.h"
#include "image/jpeg_codec.h"
#include "image/jpeg_image.h"

namespace {

// Codes a 24 x 20 test image in one call of 20 rows. A failed open or run gives an empty vector.
std::vector<uint8_t> Encode(int32_t components, uint32_t lab, uint32_t progressive) {
  JpegCodecParams p{};
  p.direction = kJpegCompress;
  p.width = 24;
  p.height = 20;
  p.quality = 75;
  p.signature = kJpegParamsSignature;
  p.components = components;
  p.resolution = 200;
  p.labFlag = lab;
  p.progressiveFlag = progressive;
  static uint8_t payload[40] = "Photoshop 3.0";
  p.app13Data = payload;
  p.app13Length = sizeof payload;
  // Sized for four components, 1920 bytes; with fewer components and tight rows only the front
  // part is used.
  std::vector<uint8_t> rows(24 * 20 * 4);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7);
  JpegCodecHandle* h = JpegOpen(&p);
  JpegRowsTransfer t{};
  t.input = rows.data();
  std::vector<uint8_t> out;
  // The stream is copied out before it is freed below.
  if (h && JpegProcessRows(h, &t, 20, kJpegRowsTight) == 0) out.assign(t.stream, t.stream + t.streamLength);
  MemFree(t.stream);
  return out;
}

const std::vector<std::vector<uint8_t>>& Seeds() {
  // Built on the first call and then kept, so callers must copy a seed before changing it.
  static const std::vector<std::vector<uint8_t>> seeds = {
      Encode(1, 0, 0), Encode(3, 0, 0), Encode(3, kJpegLabFlag, 0), Encode(4, 0, 0), Encode(3, 0, kJpegProgressiveFlag)};
  return seeds;
}

// Opens the stream and pulls four rows at a time until the decoder reports something other than 1.
// A stream that is refused at opening is a normal end, not a failure.
void Decode(const std::vector<uint8_t>& bytes, int32_t maximumSide, int32_t layout) {
  std::vector<uint8_t> capture(300);
  JpegCodecParams p{};
  p.direction = kJpegDecompress;
  p.data = bytes.data();
  p.dataLength = static_cast<int32_t>(bytes.size());
  p.signature = kJpegParamsSignature;
  p.maximumSide = maximumSide;
  p.app13Data = capture.data();
  p.app13Length = static_cast<int32_t>(capture.size());
  JpegCodecHandle* h = JpegOpen(&p);
  if (!h) return;
  // Once the open succeeds, the captured length must fit the 300 bytes offered and the sides must
  // be usable, because the stride and buffer sizes below are computed from them.
  if (p.app13Length < 0 || p.app13Length > 300 || p.width < 1 || p.height < 1 || p.width > 65535) std::abort();
  const size_t tight = static_cast<size_t>(p.width) * p.components;
  // For 3 pixels of 3 components the tight stride is 9, the bottom-up one is rounded up to 12, and
  // the remaining case takes 14, which is no multiple of four.
  const size_t stride = layout == kJpegRowsTight ? tight : layout == kJpegRowsBottomUp ? (tight + 3) & ~size_t{3} : tight + 5;
  // Room for four rows, which must match the row count passed to JpegProcessRows below.
  std::vector<uint8_t> rows(stride * 4);
  // Images of more than 64 MiB of rows are left undecoded, and this early way out has to close the
  // handle itself.
  if (static_cast<int64_t>(p.height) * stride > (64 << 20)) {
    JpegClose(h);
    return;
  }
  JpegRowsTransfer t{};
  t.output = rows.data();
  int32_t consumed = p.bytesUsed;
  // A JPEG has at most 65535 rows, so 16384 calls of four rows are enough; reaching the limit
  // means the decoder makes no progress.
  for (int guard = 0; guard < 100000; ++guard) {
    t.input = p.data + consumed;
    const int r = JpegProcessRows(h, &t, 4, layout == 2 ? static_cast<int32_t>(stride) : layout);
    if (r != 1) return;
    if (t.bytesConsumed < 0 || t.bytesConsumed > p.dataLength) std::abort();
    // The count is taken as an offset from the start of the data, so it replaces the old value
    // instead of being added to it.
    consumed = t.bytesConsumed;
  }
  std::abort();  // more row calls than any image here can need
}

// Planes in memory with a crop from the fuzz bytes; rows outside the planes abort.
class PlaneImage : public ImageTarget {
 public:
  ImageCropRect crop{};
  bool cropValid = false;
  MetadataCarrier* MainMetadata() override { return nullptr; }
  bool GetCropRect(ImageCropRect* out) override {
    *out = crop;
    return cropValid;
  }
  void RescaleCropRect(int32_t, int32_t) override {}
  bool CreatePlanes(int32_t w, int32_t h, int32_t c, bool k) override {
    // The product is taken in 64 bits, so large sides cannot overflow before the limit of 16777216
    // pixels is applied. A refusal leaves the earlier planes and sizes as they were.
    if (w < 1 || h < 1 || static_cast<int64_t>(w) * h > (16 << 20)) return false;
    width = w;
    height = h;
    channels = c;
    main.assign(static_cast<size_t>(w) * h * c, 0);
    kPlane.assign(k ? static_cast<size_t>(w) * h : 0, 0);
    return true;
  }
  uint8_t* MainRow(int32_t y) override {
    // Before CreatePlanes succeeds the height is 0, so a request for any row aborts.
    if (y < 0 || y >= height) std::abort();
    return &main[static_cast<size_t>(y) * width * channels];
  }
  uint8_t* KRow(int32_t y) override {
    // The K plane stays empty unless it was asked for, and asking for one of its rows then aborts
    // too.
    if (y < 0 || y >= height || kPlane.empty()) std::abort();
    return &kPlane[static_cast<size_t>(y) * width];
  }
  void FinishPlanes() override {}
  void SetLabFlag(int32_t) override {}
  void SetResolution(double) override {}
  void SetIccProfile(const uint8_t*, int32_t) override {}
  bool ImportChunkyRows(const uint8_t*, int64_t, int64_t, int32_t, int32_t, int32_t) override { return false; }
  bool ImportPairRows(const uint8_t*, int64_t, int64_t, int32_t, int32_t) override { return false; }

 private:
  int32_t width = 0, height = 0, channels = 0;
  std::vector<uint8_t> main, kPlane;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(std::vector<uint8_t>(data, data + size), 0, 0);
  if (size < 2) return 0;
  // A copy, since the seeds are shared between runs.
  std::vector<uint8_t> mutated = Seeds()[data[0] % Seeds().size()];
  // Pairs of (position, value) overwrite the seed; a high value cuts it there.
  for (size_t i = 1; i + 1 < size && !mutated.empty(); i += 2) {
    // Multiplying by 131 spreads one byte over the whole stream: value 10 at i = 1 gives 1311,
    // which is position 111 in a seed of 600 bytes.
    const size_t at = (static_cast<size_t>(data[i]) * 131 + i) % mutated.size();
    // The cut needs i to be 5, 7, 13, 15 and so on; elsewhere 0xFE is written like other values. A
    // cut at position 0 empties the stream and ends the loop.
    if (data[i + 1] == 0xFE && (i & 4))
      mutated.resize(at);
    else
      mutated[at] = data[i + 1];
  }
  // One byte picks both settings: 8 gives a maximum side of 10 and layout 2, the one with an
  // explicit stride.
  Decode(mutated, data[1] % 4 == 0 ? 10 : 0, data[1] % 3);
  PlaneImage image;
  image.cropValid = data[1] & 8;
  // The third and fourth values start at -5 and -3, so negative crop values are tried as well.
  image.crop = ImageCropRect{data[0] % 50, data[1] % 40, static_cast<double>(data[0] % 30) - 5,
                             static_cast<double>(data[1] % 20) - 3, static_cast<double>(data[size - 1] % 60),
                             static_cast<double>(data[size / 2] % 60)};
  ReadJpegWithOwnDecoder(&image, mutated.data(), static_cast<int32_t>(mutated.size()));
  return 0;
}
