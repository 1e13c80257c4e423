// 8-bit test images for the GIF writer: top-down indices, their bottom-up padded
// bitmap, and a palette, shared by the tests and the sample files for outside tools.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct GifTestImage {
  std::string name;
  int32_t width, height;
  std::vector<uint8_t> indices;  // top-down, tight
};

// The bitmap as the image record holds it: bottom-up, rows padded to 4 bytes.
inline std::vector<uint8_t> BottomUpBitmap(const GifTestImage& image) {
  const size_t stride = (static_cast<size_t>(image.width) + 3) / 4 * 4;
  std::vector<uint8_t> bits(stride * image.height, 0xEE);  // padding bytes must not leak in
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      bits[(image.height - 1 - y) * stride + x] = image.indices[static_cast<size_t>(y) * image.width + x];
  return bits;
}

inline GifTestImage Noise(const std::string& name, int32_t width, int32_t height, uint32_t seed) {
  GifTestImage image{name, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  uint32_t x = seed;
  for (uint8_t& v : image.indices) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(x >> 24);
  }
  return image;
}

// A smooth picture with some grain: long runs, as a reduced photo has.
inline GifTestImage Photo(int32_t width, int32_t height) {
  GifTestImage image{"photo", width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  uint32_t r = 7;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      r = r * 1103515245u + 12345u;
      const int grain = (r >> 29) == 0 ? 1 : 0;
      image.indices[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x * 3 / 4 + y / 2 + grain) & 0xFF);
    }
  return image;
}

inline GifTestImage Stripes(int32_t width, int32_t height) {
  GifTestImage image{"h" + std::to_string(height), width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) image.indices[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(y * 16 + x % 3);
  return image;
}

// Every image of the table the tests and the outside tools check.
inline std::vector<GifTestImage> GifTestTable() {
  std::vector<GifTestImage> images;
  for (int32_t h = 1; h <= 10; ++h) images.push_back(Stripes(5, h));
  images.push_back(Noise("w1x4096", 1, 4096, 3));
  images.push_back(Photo(320, 240));
  images.push_back(Noise("noise", 203, 151, 11));
  images.push_back(Noise("exhausting", 256, 64, 5));
  return images;
}

// A palette whose entries differ in all three colours.
inline void GifTestPalette(uint8_t* red, uint8_t* green, uint8_t* blue) {
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<uint8_t>(i);
    green[i] = static_cast<uint8_t>(255 - i);
    blue[i] = static_cast<uint8_t>(i * 7 + 3);
  }
}

}  // namespace fixtures
