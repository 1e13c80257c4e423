// The web palette's cube mappings: the cube table against the palette formula, the
// ordered dither's thresholds read back from flat fields, bottom-up rows counted from
// the top, and every small odd size on exactly sized buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/cube_palette.h"
#include "image/image_operations.h"
#include "image_test_support.h"

namespace {

using Plane = std::vector<uint8_t>;

size_t StrideOf(int32_t width, int32_t channels) { return (static_cast<size_t>(width) * channels + 3) & ~size_t{3}; }

// The documented thresholds, column by column, then the two extra values.
const uint8_t kThresholds[258] = {
    0,  44, 9,  41, 3,  46, 12, 43, 1,  44, 10, 41, 3,  46, 12, 43, 34, 16, 25, 19, 37, 18, 28, 21, 35, 16, 26, 19,
    37, 18, 28, 21, 38, 6,  47, 3,  40, 9,  50, 6,  38, 7,  47, 4,  40, 9,  49, 6,  22, 28, 13, 31, 25, 31, 15, 34,
    22, 29, 13, 32, 24, 31, 15, 34, 2,  46, 12, 43, 1,  45, 10, 42, 2,  45, 11, 42, 1,  45, 11, 42, 37, 18, 27, 21,
    35, 17, 26, 20, 36, 17, 27, 20, 36, 17, 26, 20, 40, 8,  49, 5,  38, 7,  48, 4,  39, 8,  48, 5,  39, 7,  48, 4,
    24, 30, 15, 33, 23, 29, 13, 32, 23, 30, 14, 33, 23, 29, 14, 32, 2,  46, 12, 43, 0,  44, 10, 41, 3,  47, 12, 44,
    0,  44, 10, 41, 37, 18, 27, 21, 35, 16, 25, 19, 37, 19, 28, 22, 35, 16, 25, 19, 40, 9,  49, 5,  38, 7,  47, 4,
    40, 9,  50, 6,  38, 6,  47, 3,  24, 30, 15, 34, 22, 29, 13, 32, 25, 31, 15, 34, 22, 28, 13, 31, 1,  45, 11, 42,
    2,  46, 11, 42, 1,  45, 10, 41, 2,  46, 11, 43, 36, 17, 26, 20, 36, 17, 27, 21, 35, 16, 26, 20, 36, 18, 27, 21,
    39, 8,  48, 4,  39, 8,  49, 5,  38, 7,  48, 4,  39, 8,  49, 5,  23, 29, 14, 33, 24, 30, 14, 33, 23, 29, 13, 32,
    24, 30, 14, 33, 0,  38};

// The palette's colour of index n as documented (red, green, blue).
void PaletteColour(int n, int rgb[3]) {
  static const int kRamp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (n < 215) {
    rgb[0] = 255 - 51 * (n / 36), rgb[1] = 255 - 51 * ((n / 6) % 6), rgb[2] = 255 - 51 * (n % 6);
  } else if (n < 255) {
    const int v = kRamp[(n - 215) % 10], kind = (n - 215) / 10;
    if (kind == 3) rgb[0] = rgb[1] = rgb[2] = v;
    else rgb[kind] = v;
  }
}

// A bottom-up 3-channel plane whose pixel (x, y) from the top is colour(x, y).
template <typename Colour>
Plane BgrPlane(int32_t width, int32_t height, Colour colour) {
  Plane p(StrideOf(width, 3) * height, 0xEE);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* px = &p[StrideOf(width, 3) * (height - 1 - y) + 3 * x];
      int rgb[3];
      colour(x, y, rgb);
      px[0] = static_cast<uint8_t>(rgb[2]), px[1] = static_cast<uint8_t>(rgb[1]), px[2] = static_cast<uint8_t>(rgb[0]);
    }
  return p;
}

uint8_t At(const Plane& indices, int32_t width, int32_t height, int32_t x, int32_t y) {
  return indices[StrideOf(width, 1) * (height - 1 - y) + x];
}

TEST(CubePalette, TheCubeTableNamesThePaletteColourOfEveryLevelTriple) {
  // One pixel per triple, red fastest as the table counts.
  const Plane source = BgrPlane(216, 1, [](int32_t x, int32_t, int rgb[3]) {
    rgb[0] = 51 * (x % 6), rgb[1] = 51 * (x / 6 % 6), rgb[2] = 51 * (x / 36);
  });
  for (auto map : {MapToCubePalette, DitherToCube}) {
    Plane indices(StrideOf(216, 1), 0);
    ASSERT_EQ(map(source.data(), indices.data(), 216, 1, 3), 1);
    for (int k = 0; k < 216; ++k) {
      const int red = 51 * (k % 6), green = 51 * (k / 6 % 6), blue = 51 * (k / 36);
      int expected[3] = {red, green, blue};
      // Dark tints next to pure green and pure blue take the primary.
      if ((red == 51 && green == 255 && blue == 0) || (red == 0 && green == 255 && blue == 51)) expected[0] = 0, expected[2] = 0;
      if ((red == 51 && green == 0 && blue == 255) || (red == 0 && green == 51 && blue == 255)) expected[0] = 0, expected[1] = 0;
      int got[3];
      PaletteColour(indices[k], got);
      EXPECT_TRUE(got[0] == expected[0] && got[1] == expected[1] && got[2] == expected[2])
          << "triple " << red << "," << green << "," << blue << " gave index " << int(indices[k]);
      EXPECT_EQ(CubePaletteMap()[k], indices[k]);
    }
  }
  // The palette as written into files is the documented one.
  for (int n = 0; n < 256; ++n) {
    int rgb[3];
    PaletteColour(n, rgb);
    const uint8_t* e = WebPalette() + 4 * n;
    EXPECT_TRUE(e[2] == rgb[0] && e[1] == rgb[1] && e[0] == rgb[2] && e[3] == 0) << n;
  }
}

TEST(CubePalette, KnownColoursMapAsDocumented) {
  struct Case {
    int red, green, blue;
    uint8_t index;  // without dither, and with it at (0, 0), whose thresholds are 0
  } cases[] = {
      {255, 255, 255, 0}, {0, 0, 0, 255}, {51, 51, 51, 172}, {51, 255, 0, 185}, {0, 51, 255, 210},
  };
  for (const Case& c : cases) {
    const Plane source = BgrPlane(1, 1, [&c](int32_t, int32_t, int rgb[3]) { rgb[0] = c.red, rgb[1] = c.green, rgb[2] = c.blue; });
    uint8_t plain[4] = {}, dithered[4] = {};
    ASSERT_EQ(MapToCubePalette(source.data(), plain, 1, 1, 3), 1);
    ASSERT_EQ(DitherToCube(source.data(), dithered, 1, 1, 3), 1);
    EXPECT_EQ(plain[0], c.index) << c.red << "," << c.green << "," << c.blue;
    EXPECT_EQ(dithered[0], c.index) << c.red << "," << c.green << "," << c.blue;
  }
  // (50, 50, 50): black without dither; at (0, 0) the threshold 0 lies below the
  // remainder 50, so every level is raised to the grey cube colour 51.
  const Plane grey50 = BgrPlane(1, 1, [](int32_t, int32_t, int rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 50; });
  uint8_t plain[4] = {}, dithered[4] = {};
  MapToCubePalette(grey50.data(), plain, 1, 1, 3);
  DitherToCube(grey50.data(), dithered, 1, 1, 3);
  EXPECT_EQ(plain[0], 255);
  EXPECT_EQ(dithered[0], 172);
}

// The level (0 or 1) that the dither gives each channel of a flat field of value v
// (0..50): red is read from the index.
struct FlatField {
  int32_t width, height;
  Plane indices;
  FlatField(int32_t w, int32_t h, int v) : width(w), height(h), indices(StrideOf(w, 1) * h) {
    const Plane source = BgrPlane(w, h, [v](int32_t, int32_t, int rgb[3]) { rgb[0] = rgb[1] = rgb[2] = v; });
    EXPECT_EQ(DitherToCube(source.data(), indices.data(), w, h, 3), 1);
  }
  // Levels of red, green and blue at (x, y) from the top, read back through the palette.
  void Levels(int32_t x, int32_t y, int levels[3]) const {
    int rgb[3];
    PaletteColour(At(indices, width, height, x, y), rgb);
    for (int c = 0; c < 3; ++c) levels[c] = rgb[c] / 51;
  }
};

TEST(DitherToCube, ThresholdsReadBackFromFlatFieldsAreTheDocumentedPattern) {
  // A level is raised where the threshold lies below the remainder, so the lowest
  // flat value that raises a pixel is its threshold + 1.
  const int32_t w = 16, h = 18;
  std::vector<FlatField> fields;
  for (int v = 0; v <= 51; ++v) fields.emplace_back(w, h, v);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int first[3] = {-1, -1, -1};
      for (int v = 0; v <= 50; ++v) {
        int levels[3];
        fields[v].Levels(x, y, levels);
        for (int c = 0; c < 3; ++c)
          if (first[c] < 0 && levels[c] == 1) first[c] = v;
      }
      // A pixel of threshold 50 is never raised by a remainder.
      auto threshold = [](int v) { return v < 0 ? 50 : v - 1; };
      const int t1 = kThresholds[16 * x + y % 16], t2 = kThresholds[16 * x + y % 18];
      EXPECT_EQ(threshold(first[1]), t1) << "green at " << x << "," << y;
      EXPECT_EQ(threshold(first[2]), t1) << "blue at " << x << "," << y;
      EXPECT_EQ(threshold(first[0]), t2) << "red at " << x << "," << y;
      int at51[3];
      fields[51].Levels(x, y, at51);
      EXPECT_TRUE(at51[0] == 1 && at51[1] == 1 && at51[2] == 1);
    }
}

TEST(DitherToCube, AFlatFieldRepeatsEvery16ColumnsWithRedEvery18Rows) {
  const FlatField field(48, 72, 25);
  int raised = 0, total = 0;
  for (int32_t y = 0; y < 72; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      int levels[3], right[3], below16[3], below18[3];
      field.Levels(x, y, levels);
      EXPECT_EQ(levels[1], levels[2]);  // blue and green follow the same pattern
      if (x + 16 < 48) {
        field.Levels(x + 16, y, right);
        EXPECT_TRUE(std::equal(levels, levels + 3, right));
      }
      if (y + 16 < 72) {
        field.Levels(x, y + 16, below16);
        EXPECT_EQ(levels[1], below16[1]);
      }
      if (y + 18 < 72) {
        field.Levels(x, y + 18, below18);
        EXPECT_EQ(levels[0], below18[0]);
      }
      for (int c = 0; c < 3; ++c) raised += levels[c], ++total;
    }
  EXPECT_GT(raised, total * 4 / 10);
  EXPECT_LT(raised, total * 6 / 10);
  // Red does not repeat every 16 rows.
  bool redDiffers = false;
  for (int32_t x = 0; x < 16; ++x) {
    int a[3], b[3];
    field.Levels(x, 0, a);
    field.Levels(x, 16, b);
    redDiffers |= a[0] != b[0];
  }
  EXPECT_TRUE(redDiffers);
}

TEST(CubePalette, GreySourcesServeAsAllThreeChannels) {
  for (int32_t width : {1, 5, 16, 17}) {
    const int32_t height = 7;
    Plane grey(StrideOf(width, 1) * height);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 37);
    const Plane rgb = BgrPlane(width, height, [&](int32_t x, int32_t y, int rgb[3]) {
      rgb[0] = rgb[1] = rgb[2] = grey[StrideOf(width, 1) * (height - 1 - y) + x];
    });
    for (auto map : {MapToCubePalette, DitherToCube}) {
      Plane a(StrideOf(width, 1) * height, 0), b(a.size(), 0);
      ASSERT_EQ(map(grey.data(), a.data(), width, height, 1), 1);
      ASSERT_EQ(map(rgb.data(), b.data(), width, height, 3), 1);
      EXPECT_EQ(a, b) << width;
    }
  }
}

TEST(CubePalette, EveryOddSizeUpTo17x19FillsExactlyItsRows) {
  for (int32_t width = 1; width <= 17; ++width)
    for (int32_t height = 1; height <= 19; ++height)
      for (int32_t channels : {1, 3}) {
        // Exactly sized buffers: the sanitizers see any byte read or written outside.
        Plane source(StrideOf(width, channels) * height);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 131 + width);
        for (auto map : {MapToCubePalette, DitherToCube}) {
          Plane out(StrideOf(width, 1) * height, 0xAB);
          ASSERT_EQ(map(source.data(), out.data(), width, height, channels), 1);
          for (int32_t y = 0; y < height; ++y)
            for (size_t x = static_cast<size_t>(width); x < StrideOf(width, 1); ++x)
              EXPECT_EQ(out[StrideOf(width, 1) * y + x], 0xAB) << "padding written";
        }
        // Without dither each index is the cube entry of the three levels.
        Plane plain(StrideOf(width, 1) * height);
        MapToCubePalette(source.data(), plain.data(), width, height, channels);
        for (int32_t y = 0; y < height; ++y)
          for (int32_t x = 0; x < width; ++x) {
            const uint8_t* px = &source[StrideOf(width, channels) * y + static_cast<size_t>(x) * channels];
            const int b = px[0] / 51, g = px[channels == 3 ? 1 : 0] / 51, r = px[channels == 3 ? 2 : 0] / 51;
            EXPECT_EQ(plain[StrideOf(width, 1) * y + x], CubePaletteMap()[36 * b + 6 * g + r]);
          }
      }
}

TEST(CubePalette, OtherChannelCountsWriteNothing) {
  uint8_t source[64] = {}, out[16];
  for (int32_t channels : {0, 2, 4}) {
    std::memset(out, 0x5A, sizeof out);
    EXPECT_EQ(MapToCubePalette(source, out, 2, 2, channels), 0);
    EXPECT_EQ(DitherToCube(source, out, 2, 2, channels), 0);
    for (uint8_t b : out) EXPECT_EQ(b, 0x5A);
  }
  EXPECT_EQ(DitherToCube(nullptr, out, 2, 2, 3), 0);
  EXPECT_EQ(MapToCubePalette(source, nullptr, 2, 2, 3), 0);
  EXPECT_EQ(DitherToCube(source, out, -1, 2, 3), 0);
  BuildCubePaletteMap();  // nothing to build: the table is made at compile time
  EXPECT_EQ(CubePaletteMap()[0], 255);  // black
  EXPECT_EQ(CubePaletteMap()[215], 0);  // white
}

}  // namespace
