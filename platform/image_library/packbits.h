// PackBits run-length coding of one row (Macintosh PICT, TIFF compression 32773).
#pragma once
#include <cstddef>
#include <cstdint>

// Largest encoded size of n bytes.
inline size_t PackBitsBound(size_t n) { return n + n / 128 + 2; }
// Encodes n bytes into out (room for PackBitsBound(n)); answers the bytes written.
size_t PackBits(const uint8_t* in, size_t n, uint8_t* out);
