// Sharpening of a whole image in bands of at most 5,000,000 bytes that overlap by two
// rows: each band is blurred in a work buffer and the image rows inside it are
// sharpened against the blurred copy.
#include <algorithm>
#include <cstring>

#include "base/memory.h"
#include "image_operations.h"
#include "image_primitives.h"

namespace {

void SharpenPlane(uint8_t* bits, int32_t width, int32_t height, int32_t channels, uint8_t* buffer, int32_t bandRows,
                  int32_t amount, int32_t radius, int32_t threshold, int lOnly) {
  const size_t stride = static_cast<size_t>(PlaneRowBytes(width, channels));
  const int32_t blurs = radius > 0 ? (radius + 4) / 5 : 0;
  for (int32_t m = 0; m < height - 2;) {
    const int32_t rows = std::min(bandRows, height - m);
    std::memcpy(buffer, bits + m * stride, stride * rows);
    for (int32_t pass = 0; pass < blurs; ++pass) Blur3x3(buffer, width, rows, channels);
    SharpenWithThreshold(bits + (m + 1) * stride, buffer + stride, amount, threshold, width, rows - 2, channels, lOnly);
    m += rows - 2;
  }
}

}  // namespace

int SharpenImage(ImageRecord* image, int32_t amount, int32_t radius, int32_t threshold) {
  if (image->imageHandle < 0 || !image->imageBits) return 0;
  if (image->height < 3) return 1;
  const int32_t channels = image->channels == 1 ? 1 : 3;
  const int64_t stride = PlaneRowBytes(image->width, channels);
  const int32_t bandRows = std::min(SharpenBandRows(stride), image->height);
  const size_t bufferBytes = static_cast<size_t>(stride) * bandRows;
  auto* buffer = static_cast<uint8_t*>(MemAlloc(bufferBytes));
  SharpenPlane(image->imageBits, image->width, image->height, channels, buffer, bandRows, amount, radius, threshold,
               image->labFlag != 0);
  if (image->kBits) {
    // The K plane reuses the buffer: as many of its rows as fit, at least 3.
    const int64_t kStride = PlaneRowBytes(image->width, 1);
    const int32_t kRows = static_cast<int32_t>(std::min<int64_t>(bufferBytes / kStride, image->height));
    SharpenPlane(image->kBits, image->width, image->height, 1, buffer, std::max(kRows, 3), amount, radius, threshold, 0);
  }
  MemFree(buffer);
  return 1;
}
