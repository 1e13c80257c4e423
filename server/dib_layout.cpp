/*
 * Works out where a bitmap's colour table and pixel bits lie and refuses one whose parts do not
 * fit the data. ReadDibLayout decodes the little-endian header and checks its fields first,
 * because the later size sums rely on a positive width and a known bit count. The offset of the
 * bits follows from header, masks and table, and BitsFit then tests the remaining bytes. The
 * caller's layout is written only when every check has passed.
 */
#include "dib_layout.h"

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kBitFieldMasksSize = 12;
constexpr uint32_t kColourEntrySize = 4;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint16_t kKnownBitCounts[] = {1, 4, 8, 16, 24, 32};

bool KnownBitCount(uint16_t bitCount) {
  for (uint16_t known : kKnownBitCounts) {
    if (bitCount == known) return true;
  }
  return false;
}

// Whether the pixel bits fit in `available` bytes: whole rows padded to 4 bytes, or
// the stated size of run-length data. False for a form this layer does not take.
bool BitsFit(const DibLayout& layout, uint32_t sizeImage, uint64_t available) {
  const uint64_t rows = layout.height < 0 ? -static_cast<int64_t>(layout.height) : layout.height;
  // Rows are rounded up to 32-bit units: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 * 4
  // gives 12 bytes. With a positive width the stride is at least 4, so the division below is never
  // by zero.
  const uint64_t stride = (static_cast<uint64_t>(layout.width) * layout.bitCount + 31) / 32 * 4;
  const bool wholeRows = stride <= available && rows <= available / stride;
  switch (layout.compression) {
    case kRgb:
      return wholeRows;
    case kBitFields:
      return (layout.bitCount == 16 || layout.bitCount == 32) && wholeRows;
    case kRle8:
      // The length of run-length data cannot be worked out from the dimensions, so the header must
      // state it; top-down bitmaps are refused in this form.
      return layout.bitCount == 8 && layout.height > 0 && sizeImage > 0 && sizeImage <= available;
    case kRle4:
      return layout.bitCount == 4 && layout.height > 0 && sizeImage > 0 && sizeImage <= available;
    default:
      return false;
  }
}

// Above 8 bits a table may still stand before the pixels although it yields no palette, so its
// stated length has to count towards the offset.
uint32_t TableEntries(uint16_t bitCount, uint32_t coloursUsed) {
  return bitCount <= 8 ? DibPaletteEntryCount(bitCount, coloursUsed) : coloursUsed;
}

}  // namespace

uint32_t DibPaletteEntryCount(uint16_t bitCount, uint32_t coloursUsed) {
  if (bitCount == 0 || bitCount > 8) return 0;
  const uint32_t full = 1u << bitCount;
  // At 4 bits, 5 used colours give 5 entries, while 0 or 20 give the full 16.
  return coloursUsed != 0 && coloursUsed < full ? coloursUsed : full;
}

bool ReadDibLayout(const uint8_t* data, size_t size, DibLayout* layout) {
  if (!data || size < kDibInfoHeaderSize) return false;
  DibLayout read = {};
  read.headerSize = U32(data);
  read.width = static_cast<int32_t>(U32(data + 4));
  read.height = static_cast<int32_t>(U32(data + 8));
  const uint16_t planes = U16(data + 12);
  read.bitCount = U16(data + 14);
  read.compression = U32(data + 16);
  const uint32_t sizeImage = U32(data + 20);
  const uint32_t coloursUsed = U32(data + 32);
  if (read.headerSize < kDibInfoHeaderSize || read.headerSize > size) return false;
  // INT32_MIN is refused because its positive counterpart does not fit an int32_t.
  if (read.width <= 0 || read.height == 0 || read.height == INT32_MIN) return false;
  if (planes != 1 || !KnownBitCount(read.bitCount)) return false;

  read.colourCount = TableEntries(read.bitCount, coloursUsed);
  // Separate masks are counted only after a header of exactly 40 bytes; with a longer one nothing
  // is added.
  const uint64_t masks = read.compression == kBitFields && read.headerSize == kDibInfoHeaderSize ? kBitFieldMasksSize : 0;
  // Summed in 64 bits so that a huge colour count cannot wrap round. A 40-byte header at 8 bits
  // with 0 used colours gives 40 + 256 * 4 = 1064.
  const uint64_t bitsOffset = read.headerSize + masks + static_cast<uint64_t>(read.colourCount) * kColourEntrySize;
  // Must precede the subtraction below, which would wrap round if the offset lay beyond the data.
  if (bitsOffset > size) return false;
  read.bitsOffset = static_cast<uint32_t>(bitsOffset);
  if (!BitsFit(read, sizeImage, size - bitsOffset)) return false;
  *layout = read;
  return true;
}
