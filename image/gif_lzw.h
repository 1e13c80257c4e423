// The LZW stage of the GIF writer: pixel indices of an 8-bit bottom-up bitmap, in GIF
// row order, compressed with the GIF variant of LZW and packed into data sub-blocks.
#pragma once
#include <cstdint>

class ByteSink;

// An 8-bit bitmap as the image record holds it: rows bottom-up, each padded to a
// multiple of 4 bytes.
struct GifBitmap {
  const uint8_t* bits;
  int32_t width;
  int32_t height;
  int32_t interlace;  // 1: rows in the four interlace passes
};

// The bytes between rows in a bitmap `width` pixels wide.
int64_t GifBitmapStride(int32_t width);

// The image row (from the top) written in place `index` (0..height-1): top to bottom,
// or the four interlace passes (every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1).
int32_t GifRowAt(int32_t index, int32_t height, int32_t interlace);

// Writes the data sub-blocks of the bitmap's codes (not the minimum code size byte and
// not the block terminator) to `sink`; `initialCodeSize` is the minimum code size, 8 for
// 256-colour images. 1, or 0 when a write fell short or the code size is not 2..8.
int CompressGifLzw(int initialCodeSize, ByteSink* sink, const GifBitmap& bitmap);
