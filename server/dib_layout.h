// The layout of a device-independent bitmap as the resources hold it: the info header
// (40 bytes or longer), the colour table and the pixel bits. Read from bytes with
// every length checked against the data, so a damaged bitmap is refused, not overrun.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibLayout {
  uint32_t headerSize;   // the info header's own size field
  int32_t width;
  int32_t height;        // negative for top-down bitmaps
  uint16_t bitCount;
  uint32_t compression;
  uint32_t colourCount;  // entries of the colour table (4 bytes each)
  uint32_t bitsOffset;   // from the start of the info header
};

constexpr uint32_t kDibInfoHeaderSize = 40;

// Entries of a DIB's palette: for 1, 4 and 8 bits per pixel the used-colour count
// when it is non-zero (at most 1 << bit count), else 1 << bit count; 0 for deeper
// bitmaps, which get no palette.
uint32_t DibPaletteEntryCount(uint16_t bitCount, uint32_t coloursUsed);

// Reads the header at `data` and checks that header, colour table and bits lie within
// `size` bytes. False for anything it cannot use.
bool ReadDibLayout(const uint8_t* data, size_t size, DibLayout* layout);
