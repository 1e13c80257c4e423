// The raw pixel builders with random headers: layout, offset, row length, rows,
// components and crop from the first bytes, the pixel data from the rest. A builder
// either makes planes that hold exactly what it claims or leaves the record alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image_record.h"
#include "image/raw_import.h"

namespace {

constexpr size_t kHeader = 24;

int32_t Small(const uint8_t* p) { return static_cast<int32_t>((p[0] | (p[1] << 8)) % 3000) - 100; }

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
    return 0;
  }
  if (!LockImageDib(&image, 0)) std::abort();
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
