// The library's decoders. Each reads the whole bytes of one file into a new bitmap (left
// locked in `out`) and answers true only when every pixel was decoded; on false no
// bitmap is left.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dib.h"

bool DecodeTiff(const uint8_t* data, size_t length, Dib* out);
bool DecodeJpeg(const uint8_t* data, size_t length, Dib* out);
bool DecodePng(const uint8_t* data, size_t length, Dib* out);
bool DecodeGif(const uint8_t* data, size_t length, Dib* out);
bool DecodeBmp(const uint8_t* data, size_t length, Dib* out);
bool DecodePhotoshop(const uint8_t* data, size_t length, Dib* out);

// Reads the Compression value of a TIFF's first directory; false when the bytes are
// not a TIFF with a readable first directory.
bool ReadTiffCompression(const uint8_t* data, size_t length, int* compression);

// Row conversions shared by the decoders: tight source rows to bitmap rows.
// Composites a sample over white with its alpha: v x a / 255 + (255 - a), rounded.
inline uint8_t OverWhite(unsigned v, unsigned a) {
  return static_cast<uint8_t>((v * a + 255u * (255u - a) + 127u) / 255u);
}
// Ink amounts C, M, Y, K to red, green, blue: (255 - C)(255 - K) / 255 and so on.
void CmykRowToBgr(const uint8_t* cmyk, int step, int32_t width, uint8_t* bgr);
// R, G, B (+ alpha when `alpha` is non-zero) samples `step` bytes apart to blue, green, red.
void RgbRowToBgr(const uint8_t* rgb, int step, int32_t width, uint8_t* bgr);
void RgbaRowToBgr(const uint8_t* rgba, int step, int32_t width, uint8_t* bgr);
// Grey samples `step` apart (with alpha one byte after each when present).
void GreyRowToGrey(const uint8_t* grey, int step, int32_t width, uint8_t* out);
void GreyAlphaRowToGrey(const uint8_t* grey, int step, int32_t width, uint8_t* out);
