// Inside the image-file library: packed bitmaps in image blocks, the handle table, and
// the helpers every decoder, encoder and transform shares.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image_library.h"

// A locked view of one packed bitmap.
struct Dib {
  void* block;        // image block
  uint8_t* base;      // its locked first byte (the header)
  uint8_t* palette;   // 256 (8-bit) or 2 (1-bit) entries of blue, green, red, 0; else nullptr
  uint8_t* bits;      // the bottom row in memory
  int32_t width;
  int32_t height;
  int32_t bitCount;   // 1, 8 or 24
  size_t stride;      // bytes of one stored row
};

// Bytes of one stored row: width x bits rounded up to 32 bits.
size_t DibStride(int64_t width, int bitCount);
// Block bytes of a bitmap, or -1 when a side is below 1, the depth is not 1, 8 or 24,
// the rows exceed kMaxPlaneBytes or the pixels exceed the pixel limit.
int64_t DibBlockBytes(int64_t width, int64_t height, int bitCount);
// Allocates and locks a new bitmap: header filled, resolution `dpi` in both fields, a
// grey palette for 8 bits, black and white for 1 bit; pixels undefined. false when the
// size is refused or the memory cannot be had.
bool NewDib(Dib* out, int64_t width, int64_t height, int bitCount, int32_t dpiX, int32_t dpiY);
// Locks and checks a block as a packed bitmap of 1, 8 or 24 bits that fits the block.
bool ViewDib(void* block, Dib* out);
void CloseDib(Dib* dib);
// Unlocks and frees the block of a view (a bitmap that will not be registered).
void DiscardDib(Dib* dib);
DibHeader* DibHeaderOf(const Dib& dib);

// Row y counted from the top.
inline uint8_t* DibRow(const Dib& dib, int32_t y) {
  return dib.bits + static_cast<size_t>(dib.height - 1 - y) * dib.stride;
}

void FillGreyPalette(uint8_t* palette);
bool IsGreyPalette(const uint8_t* palette);

// The handle table. Register answers the new handle; Take and Replace are guarded by
// the table's lock. Replace frees the handle's old block.
int RegisterBlock(void* block);
void* BlockOfHandle(int handle);
bool ReplaceBlock(int handle, void* block);

// Decoders' size check against the pixel limit and the plane limit.
bool PixelsAllowed(int64_t width, int64_t height);

// Dots per inch from pixels per metre and back, rounded to whole numbers; values that
// are not positive give 0.
int32_t DpiFromPixelsPerMetre(double perMetre);
int32_t PixelsPerMetreFromDpi(int32_t dpi);
