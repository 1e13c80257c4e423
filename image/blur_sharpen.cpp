// The 3 x 3 blurs and the unsharp-mask step. Every per-pixel step is integer arithmetic
// and table lookups; the blurs keep copies of the row above and the current row, so a
// pass needs no second image.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "image_primitives.h"
#include "resampler_tables.h"

namespace {

// Sharpens an image in place by comparing it with a blurred copy. UnsharpMask works in overlapping
// bands: it copies a band, blurs the copy by radius, then moves the image rows away from the
// blurred ones by an integer gain. The blurs and the thresholded step save rows before overwriting
// them, so neighbours are read as they were before the pass. This constant bounds the band's
// bytes, except that a band has at least three rows.
constexpr int64_t kBandBytes = 5000000;

size_t Stride(int32_t width, int32_t channels) { return static_cast<size_t>(PlaneRowBytes(width, channels)); }

// (centre x c + 2 x edges + corners) / divisor over rows 1..h-2, pixels 1..w-2.
template <bool kSixteen>
void Blur(uint8_t* bits, int32_t width, int32_t height, int32_t channels, int centre, int divisor) {
  // Anything under 3 x 3 has no inner pixel and stays unchanged.
  if (!bits || width < 3 || height < 3 || channels < 1 || channels > 3) return;
  const size_t stride = Stride(width, channels);
  const size_t first = static_cast<size_t>(channels), last = static_cast<size_t>(width - 1) * channels;
  auto* above = static_cast<uint8_t*>(MemAlloc(stride));
  auto* current = static_cast<uint8_t*>(MemAlloc(stride));
  std::memcpy(above, bits, stride);
  const ptrdiff_t ch = channels;
  for (int32_t y = 1; y < height - 1; ++y) {
    uint8_t* row = bits + y * stride;
    const uint8_t* below = row + stride;
    // The left neighbour has already been overwritten in the row itself, so the sums need this
    // copy; the row below is still untouched.
    std::memcpy(current, row, stride);
    for (size_t i = first; i < last; ++i) {
      const int edges = current[i - ch] + current[i + ch] + above[i] + below[i];
      const int corners = above[i - ch] + above[i + ch] + below[i - ch] + below[i + ch];
      const int sum = centre * current[i] + 2 * edges + corners;
      row[i] = static_cast<uint8_t>(kSixteen ? sum >> 4 : sum / divisor);
    }
    // The saved original becomes the row above for the next y, and the old buffer is refilled
    // there.
    std::swap(above, current);
  }
  MemFree(above);
  MemFree(current);
}

// The gain of the thresholded step for each neighbour difference d.
void BuildGains(int32_t gain, int32_t threshold, int32_t gains[256]) {
  for (int d = 0; d < 256; ++d) {
    // A gain of 0 leaves the pixel as it is.
    if (d < threshold) gains[d] = 0;
    else if (d < threshold + 15) gains[d] = (threshold - d + 15) * gain / 15;
    else gains[d] = gain;
  }
}

// Gain 256 adds the whole difference: 100 against a blurred 90 gives 110, and 250 against 200
// reaches the clamp as 300.
inline uint8_t Sharpened(int v, int blurred, int32_t gain) { return ClampSample(v + ((gain * (v - blurred)) >> 8)); }

// Threshold 0: every byte of the rows (every third byte from byte 2 when L only).
void SharpenPlain(uint8_t* rows, const uint8_t* blurred, int32_t gain, size_t stride, int32_t rowCount, size_t first,
                  size_t step) {
  for (int32_t r = 0; r < rowCount; ++r) {
    uint8_t* p = rows + r * stride;
    const uint8_t* b = blurred + r * stride;
    for (size_t i = first; i < stride; i += step) p[i] = Sharpened(p[i], b[i], gain);
  }
}

// Threshold above 0: pixels 1..w-2, the gain chosen by the largest difference to the
// four neighbours as they were before this step.
void SharpenEdges(uint8_t* rows, const uint8_t* blurred, const int32_t gains[256], size_t stride, int32_t width,
                  int32_t rowCount, int32_t channels, size_t first, size_t step) {
  if (width < 3) return;
  auto* above = static_cast<uint8_t*>(MemAlloc(stride));
  auto* current = static_cast<uint8_t*>(MemAlloc(stride));
  // Reads one row before the block, and the loop reads one after it, so the caller must own both
  // neighbouring rows.
  std::memcpy(above, rows - stride, stride);
  const ptrdiff_t ch = channels;
  // For L only at width 5 this visits bytes 5, 8 and 11, the third channel of the inner pixels.
  const size_t begin = static_cast<size_t>(channels) + first, end = static_cast<size_t>(width - 1) * channels;
  for (int32_t r = 0; r < rowCount; ++r) {
    uint8_t* p = rows + r * stride;
    const uint8_t* below = p + stride;
    const uint8_t* b = blurred + r * stride;
    std::memcpy(current, p, stride);
    for (size_t i = begin; i < end; i += step) {
      const int v = current[i];
      // Byte differences stay within 0 to 255, so d always fits the gain table.
      const int d = std::max(std::max(std::abs(v - current[i - ch]), std::abs(v - current[i + ch])),
                             std::max(std::abs(v - above[i]), std::abs(v - below[i])));
      p[i] = Sharpened(v, b[i], gains[d]);
    }
    std::swap(above, current);
  }
  MemFree(above);
  MemFree(current);
}

}  // namespace

void Blur3x3(uint8_t* bits, int32_t width, int32_t height, int32_t channels) {
  Blur<true>(bits, width, height, channels, 4, 16);
}

void WeightedBlur3x3(uint8_t* bits, int32_t width, int32_t height, int32_t channels, int32_t strength) {
  strength = std::clamp(strength, 0, 100);
  const int w = 16 * strength / 100;
  if (w == 16) {
    Blur3x3(bits, width, height, channels);
  } else {
    // The weights add up to the divisor, so flat areas keep their value: strength 50 gives w = 8,
    // centre 12 and divisor 24 = 12 + 8 + 4. Strength 0 still blurs, with centre 20 of 32.
    Blur<false>(bits, width, height, channels, 20 - w, 32 - w);
  }
}

void SharpenWithThreshold(uint8_t* rows, const uint8_t* blurred, int32_t amount, int32_t threshold, int32_t width,
                          int32_t rowCount, int32_t channels, int lOnly) {
  if (!rows || !blurred || width < 1 || rowCount < 1 || channels < 1 || channels > 3) return;
  // Amount 120 is a gain of 256, the full difference; 60 gives 128, half of it.
  const int32_t gain = amount * 256 / 120;
  const size_t stride = Stride(width, channels);
  const bool lab = lOnly && channels == 3;
  const size_t first = lab ? 2 : 0, step = lab ? 3 : 1;
  // This path needs no neighbours, so it also changes the outer columns, which the thresholded one
  // leaves alone.
  if (threshold <= 0) {
    SharpenPlain(rows, blurred, gain, stride, rowCount, first, step);
    return;
  }
  int32_t gains[256];
  BuildGains(gain, threshold, gains);
  SharpenEdges(rows, blurred, gains, stride, width, rowCount, channels, first, step);
}

void SharpenWithThresholdAllChannels(uint8_t* rows, const uint8_t* blurred, int32_t amount, int32_t threshold,
                                     int32_t width, int32_t rowCount, int32_t channels) {
  SharpenWithThreshold(rows, blurred, amount, threshold, width, rowCount, channels, 0);
}

int32_t SharpenBandRows(int64_t rowBytes) {
  // Rows of 3000 bytes give 1666 per band; rows above the limit divide to 0 and are raised to 3,
  // the least that has an inner row.
  const int64_t rows = rowBytes > 0 ? kBandBytes / rowBytes : 3;
  return static_cast<int32_t>(rows < 3 ? 3 : rows > 0x7FFFFFFF ? 0x7FFFFFFF : rows);
}

int UnsharpMask(uint8_t* bits, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t amount, int32_t radius,
                int32_t threshold) {
  const int32_t channels = bitsPerPixel > 8 ? 3 : 1;
  if (!bits || width < 1 || height < 3) return 1;
  const size_t stride = Stride(width, channels);
  const int32_t bandRows = std::min(SharpenBandRows(static_cast<int64_t>(stride)), height);
  auto* band = static_cast<uint8_t*>(MemAlloc(stride * bandRows));
  // Each band finishes its inner rows and the next starts two rows before its end. Height 10 with
  // bands of 5 sharpens rows 1-3, 4-6 and 7-8; the image's first and last rows stay.
  for (int32_t l = 0; l < height - 2;) {
    const int32_t rows = std::min(bandRows, height - l);
    std::memcpy(band, bits + l * stride, stride * rows);
    // Each 5 of radius is one full pass and the rest a weaker one: radius 12 gives two passes and
    // one at strength 40. Radius 0 leaves the copy equal to the image, so nothing changes.
    for (int32_t pass = 0; pass < radius / 5; ++pass) WeightedBlur3x3(band, width, rows, channels, 100);
    if (radius % 5 > 0) WeightedBlur3x3(band, width, rows, channels, (radius % 5) * 20);
    // The blur leaves the band's outer rows unblurred, so only the rows between them are used.
    SharpenWithThresholdAllChannels(bits + (l + 1) * stride, band + stride, amount, threshold, width, rows - 2, channels);
    l += rows - 2;
  }
  MemFree(band);
  return 1;
}
