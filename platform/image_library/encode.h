// The library's encoders: a whole bitmap into a growing buffer; false when the bitmap
// is of a kind the format cannot take or the buffer cannot grow.
#pragma once
#include "base/grow_buffer.h"
#include "dib.h"

// Uncompressed, Intel byte order, one strip; 1, 8 (grey or palette) and 24 bits.
bool EncodeTiff(const Dib& dib, GrowBuffer* out);
// 1, 8 and 24 bits, bottom-up, resolution in pixels per metre.
bool EncodeBmp(const Dib& dib, GrowBuffer* out);
// Macintosh PICT version 2: 8 bits with a colour table, 24 bits as direct pixels.
bool EncodePict(const Dib& dib, GrowBuffer* out);
