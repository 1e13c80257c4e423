#include "cube_palette.h"

#include <array>

#include "image_operations.h"

namespace {

constexpr int kLevelStep = 51;
constexpr int kThresholds = 51;  // dither thresholds run from 0 to 50

// Thresholds of the ordered dither, column by column (entry 16 x column + row), then
// two more values, so that the red channel may read rows 16 and 17 of a column.
constexpr uint8_t kDitherMatrix[258] = {
    0,  44, 9,  41, 3,  46, 12, 43, 1,  44, 10, 41, 3,  46, 12, 43,  // column 0
    34, 16, 25, 19, 37, 18, 28, 21, 35, 16, 26, 19, 37, 18, 28, 21,  // column 1
    38, 6,  47, 3,  40, 9,  50, 6,  38, 7,  47, 4,  40, 9,  49, 6,   // column 2
    22, 28, 13, 31, 25, 31, 15, 34, 22, 29, 13, 32, 24, 31, 15, 34,  // column 3
    2,  46, 12, 43, 1,  45, 10, 42, 2,  45, 11, 42, 1,  45, 11, 42,  // column 4
    37, 18, 27, 21, 35, 17, 26, 20, 36, 17, 27, 20, 36, 17, 26, 20,  // column 5
    40, 8,  49, 5,  38, 7,  48, 4,  39, 8,  48, 5,  39, 7,  48, 4,   // column 6
    24, 30, 15, 33, 23, 29, 13, 32, 23, 30, 14, 33, 23, 29, 14, 32,  // column 7
    2,  46, 12, 43, 0,  44, 10, 41, 3,  47, 12, 44, 0,  44, 10, 41,  // column 8
    37, 18, 27, 21, 35, 16, 25, 19, 37, 19, 28, 22, 35, 16, 25, 19,  // column 9
    40, 9,  49, 5,  38, 7,  47, 4,  40, 9,  50, 6,  38, 6,  47, 3,   // column 10
    24, 30, 15, 34, 22, 29, 13, 32, 25, 31, 15, 34, 22, 28, 13, 31,  // column 11
    1,  45, 11, 42, 2,  46, 11, 42, 1,  45, 10, 41, 2,  46, 11, 43,  // column 12
    36, 17, 26, 20, 36, 17, 27, 21, 35, 16, 26, 20, 36, 18, 27, 21,  // column 13
    39, 8,  48, 4,  39, 8,  49, 5,  38, 7,  48, 4,  39, 8,  49, 5,   // column 14
    23, 29, 14, 33, 24, 30, 14, 33, 23, 29, 13, 32, 24, 30, 14, 33,  // column 15
    0,  38};

// Palette index of the cube colour with these levels of red, green and blue: the
// cube runs from white (index 0) with blue varying fastest; black is entry 255.
constexpr int CubeIndex(int red, int green, int blue) {
  const int n = 36 * (5 - red) + 6 * (5 - green) + (5 - blue);
  return n == 215 ? 255 : n;
}

constexpr std::array<uint8_t, kCubeTableEntries> MakeCubeTable() {
  std::array<uint8_t, kCubeTableEntries> table{};
  for (int blue = 0; blue < 6; ++blue) {
    for (int green = 0; green < 6; ++green) {
      for (int red = 0; red < 6; ++red) table[36 * blue + 6 * green + red] = static_cast<uint8_t>(CubeIndex(red, green, blue));
    }
  }
  // Four dark tints next to a pure primary map to the primary itself.
  table[36 * 0 + 6 * 5 + 1] = table[36 * 1 + 6 * 5 + 0] = static_cast<uint8_t>(CubeIndex(0, 5, 0));
  table[36 * 5 + 6 * 0 + 1] = table[36 * 5 + 6 * 1 + 0] = static_cast<uint8_t>(CubeIndex(0, 0, 5));
  return table;
}

// Blue, green, red, 0 per entry: the cube without black, then ten reds, greens, blues
// and greys, then black.
constexpr std::array<uint8_t, 1024> MakePalette() {
  std::array<uint8_t, 1024> p{};
  const uint8_t ramp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
  auto set = [&p](int i, int red, int green, int blue) {
    p[4 * i] = static_cast<uint8_t>(blue);
    p[4 * i + 1] = static_cast<uint8_t>(green);
    p[4 * i + 2] = static_cast<uint8_t>(red);
  };
  for (int n = 0; n < 215; ++n) set(n, 255 - 51 * (n / 36), 255 - 51 * (n / 6 % 6), 255 - 51 * (n % 6));
  for (int i = 0; i < 10; ++i) {
    set(215 + i, ramp[i], 0, 0);
    set(225 + i, 0, ramp[i], 0);
    set(235 + i, 0, 0, ramp[i]);
    set(245 + i, ramp[i], ramp[i], ramp[i]);
  }
  set(255, 0, 0, 0);
  return p;
}

// The level of every sample value, raised by one where its remainder exceeds the
// threshold; row t for threshold t.
constexpr std::array<std::array<uint8_t, 256>, kThresholds> MakeDitherLevels() {
  std::array<std::array<uint8_t, 256>, kThresholds> levels{};
  for (int t = 0; t < kThresholds; ++t) {
    for (int v = 0; v < 256; ++v) levels[t][v] = static_cast<uint8_t>(v / kLevelStep + (t < v % kLevelStep ? 1 : 0));
  }
  return levels;
}

constexpr std::array<uint8_t, 256> MakeLevels() {
  std::array<uint8_t, 256> levels{};
  for (int v = 0; v < 256; ++v) levels[v] = static_cast<uint8_t>(v / kLevelStep);
  return levels;
}

constexpr std::array<uint8_t, kCubeTableEntries> kCubeTable = MakeCubeTable();
constexpr std::array<uint8_t, 1024> kPalette = MakePalette();
constexpr auto kDitherLevels = MakeDitherLevels();
constexpr std::array<uint8_t, 256> kLevels = MakeLevels();

bool RowsFit(const uint8_t* source, int64_t sourceStride, const uint8_t* destination, int64_t destinationStride,
             int32_t width, int32_t height, int32_t channels) {
  if (!source || !destination || width < 0 || height < 0 || (channels != 1 && channels != 3)) return false;
  return sourceStride >= static_cast<int64_t>(width) * channels && destinationStride >= width;
}

// Source row of the row y counted from the top.
template <typename T>
T* RowFromTop(T* bits, int64_t stride, int32_t height, int32_t y) {
  return bits + stride * (height - 1 - y);
}

template <int kChannels>
void MapRows(const uint8_t* source, int64_t sourceStride, uint8_t* destination, int64_t destinationStride,
             int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = RowFromTop(source, sourceStride, height, y);
    uint8_t* d = RowFromTop(destination, destinationStride, height, y);
    for (int32_t x = 0; x < width; ++x, s += kChannels) {
      const uint8_t blue = s[0], green = s[kChannels == 3 ? 1 : 0], red = s[kChannels == 3 ? 2 : 0];
      d[x] = kCubeTable[36 * kLevels[blue] + 6 * kLevels[green] + kLevels[red]];
    }
  }
}

template <int kChannels>
void DitherRows(const uint8_t* source, int64_t sourceStride, uint8_t* destination, int64_t destinationStride,
                int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    // The level tables of the 16 columns of the pattern in this row: t1 for blue and
    // green repeats every 16 rows, t2 for red every 18.
    const uint8_t* t1[16];
    const uint8_t* t2[16];
    for (int column = 0; column < 16; ++column) {
      t1[column] = kDitherLevels[kDitherMatrix[16 * column + y % 16]].data();
      t2[column] = kDitherLevels[kDitherMatrix[16 * column + y % 18]].data();
    }
    const uint8_t* s = RowFromTop(source, sourceStride, height, y);
    uint8_t* d = RowFromTop(destination, destinationStride, height, y);
    for (int32_t x = 0; x < width; ++x, s += kChannels) {
      const uint8_t blue = s[0], green = s[kChannels == 3 ? 1 : 0], red = s[kChannels == 3 ? 2 : 0];
      const int column = x & 15;
      d[x] = kCubeTable[36 * t1[column][blue] + 6 * t1[column][green] + t2[column][red]];
    }
  }
}

}  // namespace

void BuildCubePaletteMap() {}

const uint8_t* CubePaletteMap() { return kCubeTable.data(); }

const uint8_t* WebPalette() { return kPalette.data(); }

int MapRowsToCubePalette(const uint8_t* source, int64_t sourceStride, uint8_t* destination,
                         int64_t destinationStride, int32_t width, int32_t height, int32_t channels) {
  if (!RowsFit(source, sourceStride, destination, destinationStride, width, height, channels)) return 0;
  if (channels == 3) {
    MapRows<3>(source, sourceStride, destination, destinationStride, width, height);
  } else {
    MapRows<1>(source, sourceStride, destination, destinationStride, width, height);
  }
  return 1;
}

int DitherRowsToCube(const uint8_t* source, int64_t sourceStride, uint8_t* destination, int64_t destinationStride,
                     int32_t width, int32_t height, int32_t channels) {
  if (!RowsFit(source, sourceStride, destination, destinationStride, width, height, channels)) return 0;
  if (channels == 3) {
    DitherRows<3>(source, sourceStride, destination, destinationStride, width, height);
  } else {
    DitherRows<1>(source, sourceStride, destination, destinationStride, width, height);
  }
  return 1;
}

int MapToCubePalette(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, int32_t channels) {
  return MapRowsToCubePalette(source, PlaneRowBytes(width, channels), destination, PlaneRowBytes(width, 1), width, height, channels);
}

int DitherToCube(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, int32_t channels) {
  return DitherRowsToCube(source, PlaneRowBytes(width, channels), destination, PlaneRowBytes(width, 1), width, height, channels);
}
