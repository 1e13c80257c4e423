// Lookup tables over plane rows, RGB to grey and the sampled histograms.
#include <cstring>

#include "image_primitives.h"

namespace {

// Filled once by the constructor and only read afterwards, so one instance can serve every call.
struct Identity {
  uint8_t table[256];
  Identity() {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  }
};

// The table is built on the first call and lives until the program ends, so callers may keep the
// pointer.
const uint8_t* IdentityTable() {
  static const Identity identity;
  return identity.table;
}

// Bytes from one row to the next, padding included: 5 pixels of 3 channels use 15 bytes but lie 16
// apart.
size_t Stride(int32_t width, int32_t channels) { return static_cast<size_t>(PlaneRowBytes(width, channels)); }

}  // namespace

void ApplyLut(uint8_t* bits, int32_t width, int32_t height, int32_t channels, const uint8_t* table) {
  if (!bits || !table || width < 1 || height < 1) return;
  // Only the `used` bytes go through the table; the row's padding keeps its values.
  const size_t stride = Stride(width, channels), used = static_cast<size_t>(width) * channels;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + y * stride;
    for (size_t i = 0; i < used; ++i) row[i] = table[row[i]];
  }
}

// With one channel only `tableA` counts and the others may be null; with three, one missing table
// leaves the plane unchanged.
void ApplyChannelLuts(uint8_t* bits, int32_t width, int32_t height, int32_t channels, const uint8_t* tableA,
                      const uint8_t* tableB, const uint8_t* tableC) {
  if (!bits || width < 1 || height < 1) return;
  if (channels == 1) {
    ApplyLut(bits, width, height, 1, tableA);
    return;
  }
  if (channels != 3 || !tableA || !tableB || !tableC) return;
  const size_t stride = Stride(width, 3);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = bits + y * stride;
    for (int32_t x = 0; x < width; ++x, p += 3) {
      // The tables run against byte order: `tableC` maps the first byte of a pixel and `tableA`
      // the third.
      p[0] = tableC[p[0]];
      p[1] = tableB[p[1]];
      p[2] = tableA[p[2]];
    }
  }
}

int RgbRowsToGrey(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
                  const uint8_t* blueTable, const uint8_t* greenTable, const uint8_t* redTable) {
  if (!source || !destination || width < 1 || height < 1) return 0;
  // All three or none: a single null table puts the identity in place of the other two as well.
  const bool tables = blueTable && greenTable && redTable;
  const uint8_t* b = tables ? blueTable : IdentityTable();
  const uint8_t* g = tables ? greenTable : IdentityTable();
  const uint8_t* r = tables ? redTable : IdentityTable();
  const size_t from = Stride(width, 3), to = Stride(width, 1);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = source + y * from;
    uint8_t* d = destination + y * to;
    // The weights add up to 100, so equal components keep their value; the division truncates, so
    // 255 in red alone gives 7650 / 100 = 76.
    for (int32_t x = 0; x < width; ++x, s += 3) d[x] = static_cast<uint8_t>((30 * r[s[2]] + 59 * g[s[1]] + 11 * b[s[0]]) / 100);
  }
  return 1;
}

void ComputeHistograms(const ImageRecord* image, uint32_t counts[4][256], uint32_t* samples) {
  // Cleared before the checks, so a rejected image yields empty histograms, while `*samples` is
  // added to and must be initialised by the caller.
  std::memset(counts, 0, sizeof(uint32_t) * 4 * 256);
  const int32_t width = image->width, height = image->height, channels = image->channels;
  if (!image->imageBits || (channels != 1 && channels != 3) || width < 1 || height < 1) return;
  // About 5% is left out on each side: 100 rows skip 5 and sample rows 5, 7, ... 93.
  const int32_t borderRows = static_cast<int32_t>(height * 0.05 + 0.5);
  const int32_t borderColumns = static_cast<int32_t>(width * 0.05 + 0.5);
  // Every second column, rounded up: width 100 gives (100 - 10 + 1) / 2 = 45.
  const int32_t across = (width - 2 * borderColumns + 1) / 2;
  if (across <= 0) return;
  const size_t stride = Stride(width, channels);
  for (int32_t offset = 0; offset < height - 2 * borderRows; offset += 2) {
    const uint8_t* p = image->imageBits + (borderRows + offset) * stride + static_cast<size_t>(borderColumns) * channels;
    if (channels == 1) {
      for (int32_t i = 0; i < across; ++i, p += 2) ++counts[0][*p];
    } else {
      // Six bytes are two pixels; the third byte goes to histogram 0, and histogram 3 stays zero.
      for (int32_t i = 0; i < across; ++i, p += 6) {
        ++counts[0][p[2]];
        ++counts[1][p[1]];
        ++counts[2][p[0]];
      }
    }
    // Counts pixels, not components, so each filled histogram gains this same total.
    if (samples) *samples += static_cast<uint32_t>(across);
  }
}
