// The three clipping-path operations over path data shaped like Photoshop paths
// (selectors mostly 0..8, knot counts of any size, points of any value) and over raw
// bytes: re-mapping with a crop from the input, the PostScript clip code and a small mask.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "image/clipping_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> path;
  if (size > 8 && data[0] & 1) {
    // Records of 26 bytes from 6-byte seeds: selector, count or a point's top byte.
    for (size_t i = 8; i + 6 <= size; i += 6) {
      uint8_t record[26] = {};
      record[1] = data[i] % 9;
      record[3] = data[i + 1] % 8;
      for (int p = 0; p < 6; ++p) {
        record[2 + 4 * p] = data[i + 2 + p % 4];
        record[3 + 4 * p] = static_cast<uint8_t>(data[i + 3] * (p + 1));
      }
      if (record[1] == 0 || record[1] == 3) record[2] = 0, record[3] = data[i + 1] % 8;
      path.insert(path.end(), record, record + 26);
    }
  } else {
    path.assign(data, data + size);
  }
  const int32_t length = static_cast<int32_t>(path.size());
  const double edge = size > 4 ? data[4] - 128.0 : 0;
  const ClipCropRecord crop{size > 1 ? data[1] - 8 : 100, size > 2 ? data[2] - 8 : 100, edge, edge / 2,
                            size > 3 ? data[3] * 1.5 : 50, size > 5 ? data[5] + 0.25 : 50};
  std::vector<uint8_t> copy = path;
  RemapClippingPath(copy.data(), length, crop);
  if (copy.size() != path.size()) std::abort();
  char* text = nullptr;
  const int32_t n = ClippingPathToPostScript(&text, copy.data(), length, size > 6 ? data[6] : 1);
  if ((n == 0) != (text == nullptr)) std::abort();
  MemFree(text);
  uint8_t* mask = nullptr;
  const int32_t w = size > 6 ? 1 + data[6] % 40 : 8, h = size > 7 ? 1 + data[7] % 40 : 8;
  if (!RasterizeClippingPath(&mask, w, h, copy.data(), length) || !mask) std::abort();
  for (int32_t i = 0; i < w * h; ++i)
    if (mask[i] != 0 && mask[i] != 255) std::abort();
  MemFree(mask);
  return 0;
}
