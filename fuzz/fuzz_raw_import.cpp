// The raw pixel builders with random headers: layout, offset, row length, rows,
// components and crop from the first bytes, the pixel data from the rest. A builder
// either makes planes that hold exactly what it claims or leaves the record alone. The
// chunky builder over the same data in pieces (sizes from the header) builds the same
// image as over the joined data, or refuses as that does.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image_record.h"
#include "image/raw_import.h"

namespace {

constexpr size_t kHeader = 24;

int32_t Small(const uint8_t* p) { return static_cast<int32_t>((p[0] | (p[1] << 8)) % 3000) - 100; }

// The data handed out in pieces whose sizes repeat three header bytes (1 to 256).
class SplitPieces final : public BytePieces {
 public:
  SplitPieces(const uint8_t* data, int64_t length, const uint8_t sizes[3]) : data_(data), length_(length) {
    for (int i = 0; i < 3; ++i) sizes_[i] = 1 + sizes[i];
  }
  bool Next(const uint8_t** data, int64_t* length) override {
    if (at_ >= length_) return false;
    const int64_t size = sizes_[piece_++ % 3];
    *data = data_ + at_;
    *length = size < length_ - at_ ? size : length_ - at_;
    at_ += *length;
    return true;
  }

 private:
  const uint8_t* data_;
  int64_t length_, at_ = 0;
  int64_t sizes_[3];
  size_t piece_ = 0;
};

bool SamePlanes(const ImageRecord& a, const ImageRecord& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return false;
  const int32_t planeChannels = a.channels == 1 ? 1 : 3;
  const size_t bytes = static_cast<size_t>(a.width) * planeChannels;  // the row without its padding
  for (int32_t y = 0; y < a.height; ++y) {
    if (std::memcmp(PlaneRow(a.imageBits, a.width, a.height, planeChannels, y),
                    PlaneRow(b.imageBits, b.width, b.height, planeChannels, y), bytes) != 0)
      return false;
    if (a.channels == 4 && std::memcmp(PlaneRow(a.kBits, a.width, a.height, 1, y),
                                       PlaneRow(b.kBits, b.width, b.height, 1, y), static_cast<size_t>(a.width)) != 0)
      return false;
  }
  return true;
}

// The chunky builder over the data from `offset` on in pieces, beside `built`.
void CheckPieces(const ImageRecord& crop, const ImageRecord& built, int builtOk, const uint8_t* p, int64_t length,
                 int64_t offset, int32_t rowLength, int32_t rows, int32_t components, const uint8_t sizes[3]) {
  if (offset < 0 || offset > length) return;
  SplitPieces pieces(p + offset, length - offset, sizes);
  ImageRecord image = crop;
  const int ok = ImageFromChunkyPieces(&image, &pieces, length - offset, rowLength, rows, components);
  if (ok != builtOk) std::abort();
  if (!ok) {
    if (image.imageHandle != -1) std::abort();
    return;
  }
  if (!LockImageDib(&image, 0) || !SamePlanes(image, built)) std::abort();
  FreeImage(&image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const std::vector<uint8_t> pixels(data + kHeader, data + size);
  const int64_t length = static_cast<int64_t>(pixels.size());
  const int builder = data[0] % 5;
  const int32_t components = data[1] % 6;
  const int64_t offset = Small(data + 2);
  const int32_t rowLength = Small(data + 4);
  const int32_t rows = Small(data + 6);
  ImageRecord image{};
  InitImageRecord(&image);
  image.cropValid = data[8] & 1;
  image.cropLeft = Small(data + 9) / 3.0, image.cropTop = Small(data + 11) / 3.0;
  image.cropRight = Small(data + 13), image.cropBottom = Small(data + 15);
  const uint8_t* p = pixels.data();
  const ImageRecord crop = image;
  int built = 0;
  switch (builder) {
    case 0: built = ImageFromChunkyBuffer(&image, p, length, offset, rowLength, rows, components); break;
    case 1: built = ImageFromAlphaPairs(&image, p, length, offset, rowLength, rows); break;
    case 2: built = ImageFromPlanarLines(&image, p, length, offset, rowLength, rows, components); break;
    case 3: built = ImageFromPlanarLinesPadded(&image, p, length, offset, rowLength, rows, components); break;
    default: built = ImageFromScitexLines(&image, p, length, offset, rowLength, rows, components); break;
  }
  if (!built) {
    if (image.imageHandle != -1) std::abort();
    if (builder == 0) CheckPieces(crop, image, built, p, length, offset, rowLength, rows, components, data + 19);
    return 0;
  }
  if (!LockImageDib(&image, 0)) std::abort();
  if (builder == 0) CheckPieces(crop, image, built, p, length, offset, rowLength, rows, components, data + 19);
  // The row copiers over the plane just made, asked for as many pixels as the input says.
  const int32_t n = Small(data + 17) % (image.width + 2);
  std::vector<uint8_t> out(static_cast<size_t>(image.height) * (n > 0 ? n : 0) * 3 + 1);
  if (image.channels != 4) {
    const int copied = CopyRowsToRgb(out.data(), image.imageBits, image.width, image.height, image.channels, n);
    if (copied != (n >= 0 && n <= image.width ? 1 : 0)) std::abort();
    CopyFirstChannelRows(out.data(), image.imageBits, image.width, image.height, image.channels, n);
  }
  FreeImage(&image);
  return 0;
}
