// The dust filter with fuzzed sizes, channels, radius (raw doubles too: NaN, infinities,
// huge values), threshold, percent, passes and skip flag over an exactly sized plane;
// every result is checked against a plain sort of each window, and the row padding
// and the unfiltered border must come through untouched.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/rank_filter.h"

namespace {

constexpr size_t kHeader = 20;

size_t StrideOf(int32_t width, int32_t channels) { return (static_cast<size_t>(width) * channels + 3) & ~size_t{3}; }

int32_t Int32At(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

// The filter's definition: every filtered sample against the sorted window of the
// input to its pass.
void Reference(std::vector<uint8_t>& p, int32_t width, int32_t rows, int32_t channels, double radius,
               int32_t threshold, int32_t percent, int32_t passes, bool skip) {
  if (!std::isfinite(radius) || radius < 0.5) return;
  const int h = static_cast<int>(std::round(std::min(radius, 14.0))), w = 2 * h + 1, n = w * w;
  if (width < w + 1 || rows < w) return;
  const int share = std::clamp(percent, 0, 100) * n / 100;
  threshold = std::clamp(threshold, 0, 255);
  const size_t stride = StrideOf(width, channels);
  std::vector<uint8_t> window;
  for (int c = skip ? 2 : 0; c < channels; ++c) {
    for (int pass = 1; pass <= 2; ++pass) {
      if (!(passes & pass)) continue;
      const bool bright = pass == 1;
      const int rank = std::clamp(bright ? n - share - 1 : share, 0, n - 1);
      const std::vector<uint8_t> in = p;
      for (int y = h; y < rows - h; ++y)
        for (int x = h + 1; x < width - h; ++x) {
          window.clear();
          for (int dy = -h; dy <= h; ++dy)
            for (int dx = -h; dx <= h; ++dx) window.push_back(in[stride * (y + dy) + (x + dx) * channels + c]);
          std::nth_element(window.begin(), window.begin() + rank, window.end());
          const int v = window[rank], s = in[stride * y + x * channels + c];
          if (bright ? s - v >= threshold : v - s >= threshold) p[stride * y + x * channels + c] = static_cast<uint8_t>(v);
        }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const int32_t width = data[0] % 48, rows = data[1] % 40;
  const int32_t channels = data[2] % 6;  // 0 and 5 are refused
  double radius;
  if (data[3] & 1) {
    std::memcpy(&radius, data + 4, sizeof radius);  // any bit pattern
  } else {
    radius = (static_cast<int>(data[4]) - 16) / 8.0;  // -2 .. 29.9, halves included
  }
  const int32_t threshold = data[3] & 2 ? Int32At(data + 12) : data[12] % 64;
  const int32_t percent = data[3] & 4 ? Int32At(data + 16) : data[16] % 101;
  const int32_t passes = data[3] >> 4;
  const int skip = (data[3] >> 3) & 1;

  const int32_t valid = channels >= 1 && channels <= 4;
  const size_t bytes = valid ? StrideOf(width, channels) * rows : 16;
  std::vector<uint8_t> plane(std::max<size_t>(bytes, 1));  // an empty plane still has an address
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = size > kHeader ? data[kHeader + i % (size - kHeader)] : 0;
  std::vector<uint8_t> expected = plane;
  const int result = RankFilter(plane.data(), width, rows, channels, radius, threshold, percent, passes, skip);
  if (result != valid) std::abort();
  if (!valid) {
    if (plane != expected) std::abort();
    return 0;
  }
  Reference(expected, width, rows, channels, radius, threshold, percent, passes, skip != 0);
  if (plane != expected) std::abort();
  return 0;
}
