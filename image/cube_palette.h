// The fixed web palette and the mappings of 24-bit and grey pixels onto its 6 x 6 x 6
// colour cube, directly or through a 16 x 16 ordered dither. Each sample's level is
// v div 51 (0..5) and its remainder v mod 51; the dither raises a level by one where
// the remainder exceeds the pixel's threshold. The palette, the cube table and the
// dither tables are built at compile time, so the mappings share no state to set up.
#pragma once
#include <cstdint>

// The cube table has one entry per level triple k = 36 x blue + 6 x green + red level:
// the palette index of the colour 51 x (levels).
constexpr int kCubeTableEntries = 216;

// Kept for the callers that build the table before the first mapping; the table is
// built at compile time, so this does nothing.
void BuildCubePaletteMap();
// The 216 entries of the cube table.
const uint8_t* CubePaletteMap();

// Sources are bottom-up bitmaps of 3 bytes per pixel (blue, green, red; channels 3) or
// 1 byte whose value serves as red, green and blue (channels 1); destinations hold one
// palette index per pixel. Rows of both are padded to 4 bytes. Rows are counted from
// the top of the image (the last row in memory), columns from the left. 1, or 0 with
// nothing written for other channel counts, a null bitmap or a side below 0.
int MapToCubePalette(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, int32_t channels);
int DitherToCube(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, int32_t channels);

// The same over rows of any stride (in bytes, at least the row's bytes), which is how
// image output hands its planes over.
int MapRowsToCubePalette(const uint8_t* source, int64_t sourceStride, uint8_t* destination,
                         int64_t destinationStride, int32_t width, int32_t height, int32_t channels);
int DitherRowsToCube(const uint8_t* source, int64_t sourceStride, uint8_t* destination, int64_t destinationStride,
                     int32_t width, int32_t height, int32_t channels);
