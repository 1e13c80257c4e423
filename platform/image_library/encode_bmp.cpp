// Windows bitmaps: the file header, the 40-byte info header with the resolution in
// pixels per metre, the palette and the stored rows as they are.
#include <cstring>

#include "byte_order.h"
#include "encode.h"

// Builds the 54 header bytes in a local array, then appends header, palette and rows to `out` in
// that order. The rows need no conversion because the bitmap in memory is already bottom-up,
// padded and in blue, green, red order.
bool EncodeBmp(const Dib& dib, GrowBuffer* out) {
  // 256 entries of 4 bytes for 8-bit images, two entries for 1-bit ones, none for 24-bit.
  const size_t paletteBytes = dib.bitCount == 8 ? kDibPaletteBytes : dib.bitCount == 1 ? 8 : 0;
  const size_t rowBytes = dib.stride * static_cast<size_t>(dib.height);
  const size_t pixelOffset = 14 + kDibHeaderBytes + paletteBytes;
  // Subtracting from the limit keeps the sum below from overflowing.
  if (rowBytes > kMaxGrowBufferBytes - pixelOffset) return false;
  uint8_t head[14 + kDibHeaderBytes] = {'B', 'M'};
  // A 100 by 50 image at 24 bits has 15,000 row bytes, so the offset is 54 and the file size
  // 15,054.
  PutLe32(head + 2, static_cast<uint32_t>(pixelOffset + rowBytes));
  PutLe32(head + 10, static_cast<uint32_t>(pixelOffset));
  const DibHeader* source = DibHeaderOf(dib);
  uint8_t* h = head + 14;
  PutLe32(h, kDibHeaderBytes);
  PutLe32(h + 4, static_cast<uint32_t>(dib.width));
  PutLe32(h + 8, static_cast<uint32_t>(dib.height));
  PutLe16(h + 12, 1);
  PutLe16(h + 14, static_cast<uint32_t>(dib.bitCount));
  PutLe32(h + 20, static_cast<uint32_t>(rowBytes));
  // The header in memory holds dots per inch, the file needs pixels per metre.
  PutLe32(h + 24, static_cast<uint32_t>(PixelsPerMetreFromDpi(source->xPelsPerMeter)));
  PutLe32(h + 28, static_cast<uint32_t>(PixelsPerMetreFromDpi(source->yPelsPerMeter)));
  PutLe32(h + 32, static_cast<uint32_t>(paletteBytes / 4));
  return ReserveGrowBuffer(out, pixelOffset + rowBytes) && AppendGrowBuffer(out, head, sizeof head) &&
         AppendGrowBuffer(out, dib.palette, paletteBytes) && AppendGrowBuffer(out, dib.bits, rowBytes);
}
