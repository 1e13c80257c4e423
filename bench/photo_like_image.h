// The test image of the colour benchmarks: an RGB photograph stand-in of smooth gradients
// with a little grain, the same for every run.
#pragma once
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<uint8_t> PhotoLikeImage(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::mt19937 rng(1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      const int grain = static_cast<int>(rng() % 9) - 4;
      p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + grain, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + grain, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp((x + y) * 255 / (width + height) - grain, 0, 255));
    }
  }
  return rgb;
}
