// Windows and OS/2 bitmaps, our own reader: 1, 4 and 8 bits with a palette (plain, RLE8
// or RLE4), 16, 24 and 32 bits (plain or bit fields), bottom-up or top-down rows.
#include <cstring>

#include "base/memory.h"
#include "byte_order.h"
#include "decode.h"

namespace {

enum Compression { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct BmpInfo {
  int64_t width, height;  // height > 0 here; topDown says how rows are stored
  bool topDown;
  int bitCount;
  uint32_t compression;
  uint32_t masks[4];  // red, green, blue, alpha
  int32_t dpi;
  // The offset counts from the start of the file; an entry takes 3 bytes after a 12-byte header
  // and 4 after the longer ones.
  size_t paletteOffset, paletteEntries, entryBytes;
  size_t pixelOffset;
};

bool ReadMasks(const uint8_t* p, int count, uint32_t* masks) {
  for (int i = 0; i < count; ++i) masks[i] = Le32(p + 4 * i);
  return true;
}

// Masks for files that bring none: five bits per colour at 16 bits, eight bits otherwise. An alpha
// mask of 0 makes pixels opaque.
void DefaultMasks(BmpInfo* info) {
  if (info->bitCount == 16) {
    info->masks[0] = 0x7C00, info->masks[1] = 0x03E0, info->masks[2] = 0x001F, info->masks[3] = 0;
  } else {
    info->masks[0] = 0xFF0000, info->masks[1] = 0xFF00, info->masks[2] = 0xFF, info->masks[3] = 0;
  }
}

bool ReadInfo(const uint8_t* data, size_t length, BmpInfo* info) {
  // 26 bytes cover the 14-byte file header and the smallest, 12-byte info header, so the fixed
  // reads up to h + 11 stay inside the data.
  if (length < 26 || data[0] != 'B' || data[1] != 'M') return false;
  *info = BmpInfo{};
  info->pixelOffset = Le32(data + 10);
  const uint32_t headerSize = Le32(data + 14);
  if (headerSize < 12 || headerSize > length - 14) return false;
  const uint8_t* h = data + 14;
  int64_t height;
  if (headerSize == 12) {
    info->width = Le16(h + 4);
    // The cast keeps the sign, since a negative height marks top-down rows here as in the longer
    // headers.
    height = static_cast<int16_t>(Le16(h + 6));
    info->bitCount = Le16(h + 10);
    info->entryBytes = 3;
  } else {
    if (headerSize < 40) return false;
    info->width = static_cast<int32_t>(Le32(h + 4));
    height = static_cast<int32_t>(Le32(h + 8));
    info->bitCount = Le16(h + 14);
    info->compression = Le32(h + 16);
    info->dpi = DpiFromPixelsPerMetre(static_cast<int32_t>(Le32(h + 24)));
    info->paletteEntries = Le32(h + 32);
    info->entryBytes = 4;
  }
  info->topDown = height < 0;
  // Negating in 64 bits keeps even the lowest 32-bit height from overflowing.
  info->height = height < 0 ? -height : height;
  DefaultMasks(info);
  size_t afterHeader = 14 + headerSize;
  if (info->compression == kBitFields || info->compression == kAlphaBitFields) {
    const int count = info->compression == kAlphaBitFields ? 4 : 3;
    // Headers of 52 bytes or more hold the masks themselves, at offset 40. After shorter ones the
    // masks follow the header, so the palette offset has to move past them.
    if (headerSize >= 52) {
      ReadMasks(h + 40, headerSize >= 56 ? 4 : 3, info->masks);
    } else {
      if (length - afterHeader < static_cast<size_t>(4 * count)) return false;
      ReadMasks(data + afterHeader, count, info->masks);
      afterHeader += 4 * count;
    }
  } else if (headerSize >= 56) {
    // Without bit fields a long header can still name an alpha mask; the colour masks keep their
    // defaults.
    info->masks[3] = Le32(h + 52);
  }
  if (info->bitCount <= 8) {
    const size_t most = size_t{1} << info->bitCount;
    // A count of 0 or one too large means the full palette, 16 entries at 4 bits, which also
    // bounds the writes in CopyPalette to 256 entries.
    if (info->paletteEntries == 0 || info->paletteEntries > most) info->paletteEntries = most;
  } else {
    info->paletteEntries = 0;
  }
  info->paletteOffset = afterHeader;
  return info->width >= 1 && info->height >= 1;
}

// Has to pass before any pixel is read: UnpackIndices divides by the bit count, and PixelAt treats
// whatever is not 2 bytes as 4.
bool ShapeIsKnown(const BmpInfo& info) {
  switch (info.bitCount) {
    case 1: return info.compression == kRgb;
    case 4: return info.compression == kRgb || info.compression == kRle4;
    case 8: return info.compression == kRgb || info.compression == kRle8;
    case 16:
    case 32: return info.compression == kRgb || info.compression == kBitFields || info.compression == kAlphaBitFields;
    case 24: return info.compression == kRgb;
    default: return false;
  }
}

void CopyPalette(const uint8_t* data, size_t length, const BmpInfo& info, uint8_t* palette) {
  std::memset(palette, 0, kDibPaletteBytes);
  for (size_t i = 0; i < info.paletteEntries; ++i) {
    const size_t at = info.paletteOffset + i * info.entryBytes;
    // A palette cut off by the end of the file is accepted; the entries not read stay black.
    if (at + 3 > length) break;
    // File entries are already in blue, green, red order. The fourth byte is not copied and stays
    // 0.
    std::memcpy(palette + 4 * i, data + at, 3);
  }
}

// Indices of 1 or 4 bits to one byte each.
void UnpackIndices(const uint8_t* src, int bitCount, int64_t width, uint8_t* out) {
  const int perByte = 8 / bitCount;
  const int mask = (1 << bitCount) - 1;
  for (int64_t x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0, at
    // 1 bit x = 0 shifts by 7.
    const int shift = 8 - bitCount * static_cast<int>(x % perByte + 1);
    out[x] = static_cast<uint8_t>((src[x / perByte] >> shift) & mask);
  }
}

// A bit-field component to 8 bits: shifted down and scaled from its width.
struct Field {
  uint32_t mask;
  int shift;
  uint32_t maximum;
};

Field MakeField(uint32_t mask) {
  Field f{mask, 0, 0};
  // An empty mask must leave here, as the search for its lowest set bit would find none. Its
  // maximum of 0 tells Extract that the component is absent.
  if (!mask) return f;
  while (!((mask >> f.shift) & 1)) ++f.shift;
  // The largest value the shifted field can hold: mask 0x7C00 has shift 10 and maximum 31.
  f.maximum = mask >> f.shift;
  return f;
}

inline uint8_t Extract(const Field& f, uint32_t value) {
  // An absent component reads as full, so a pixel without an alpha field is opaque; this also
  // avoids dividing by zero.
  if (!f.maximum) return 255;
  // The scaling truncates: 16 out of a maximum of 31 gives 4080 / 31 = 131.
  return static_cast<uint8_t>(((value & f.mask) >> f.shift) * 255u / f.maximum);
}

struct DirectFormat {
  Field red, green, blue, alpha;
  int bytes;
  bool useAlpha;
};

uint32_t PixelAt(const uint8_t* p, int bytes) { return bytes == 2 ? Le16(p) : Le32(p); }

void DirectRow(const uint8_t* src, const DirectFormat& f, int64_t width, uint8_t* bgr) {
  for (int64_t x = 0; x < width; ++x, src += f.bytes, bgr += 3) {
    const uint32_t v = PixelAt(src, f.bytes);
    bgr[0] = Extract(f.blue, v);
    bgr[1] = Extract(f.green, v);
    bgr[2] = Extract(f.red, v);
  }
}

void DirectRowOverWhite(const uint8_t* src, const DirectFormat& f, int64_t width, uint8_t* bgr) {
  for (int64_t x = 0; x < width; ++x, src += f.bytes, bgr += 3) {
    const uint32_t v = PixelAt(src, f.bytes);
    const unsigned a = Extract(f.alpha, v);
    bgr[0] = OverWhite(Extract(f.blue, v), a);
    bgr[1] = OverWhite(Extract(f.green, v), a);
    bgr[2] = OverWhite(Extract(f.red, v), a);
  }
}

// Stored rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, which round up
// to 96 bits or 12 bytes.
size_t SourceStride(const BmpInfo& info) { return static_cast<size_t>(((info.width * info.bitCount + 31) / 32) * 4); }

const uint8_t* SourceRow(const uint8_t* pixels, const BmpInfo& info, size_t stride, int64_t y) {
  // Bottom-up files store the last picture row first: with height 10, y = 0 reads stored row 9.
  const int64_t stored = info.topDown ? y : info.height - 1 - y;
  return pixels + static_cast<size_t>(stored) * stride;
}

// Alpha counts only when some pixel has it; many writers leave the byte 0 throughout.
bool AnyAlpha(const uint8_t* pixels, const BmpInfo& info, size_t stride, const DirectFormat& f) {
  if (!f.alpha.mask) return false;
  for (int64_t y = 0; y < info.height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
    for (int64_t x = 0; x < info.width; ++x) {
      // One pixel with a non-zero alpha is enough; the rows are scanned in stored order because
      // their position makes no difference to the answer.
      if (PixelAt(row + x * f.bytes, f.bytes) & f.alpha.mask) return true;
    }
  }
  return false;
}

// Reads without bounds checks, relying on DecodeBmp having verified that height times stride bytes
// are present.
bool DecodePlain(const uint8_t* pixels, const BmpInfo& info, Dib* out) {
  const size_t stride = SourceStride(info);
  if (info.bitCount == 24) {
    for (int64_t y = 0; y < info.height; ++y) {
      // The samples are already blue, green, red, so the row is copied as it stands, without the
      // source padding.
      std::memcpy(DibRow(*out, static_cast<int32_t>(y)), SourceRow(pixels, info, stride, y), info.width * 3);
    }
  } else if (info.bitCount == 8) {
    for (int64_t y = 0; y < info.height; ++y) {
      std::memcpy(DibRow(*out, static_cast<int32_t>(y)), SourceRow(pixels, info, stride, y), info.width);
    }
  } else if (info.bitCount < 8) {
    for (int64_t y = 0; y < info.height; ++y) {
      UnpackIndices(SourceRow(pixels, info, stride, y), info.bitCount, info.width, DibRow(*out, static_cast<int32_t>(y)));
    }
  } else {
    DirectFormat f{MakeField(info.masks[0]), MakeField(info.masks[1]), MakeField(info.masks[2]),
                   MakeField(info.masks[3]), info.bitCount / 8, false};
    // Needs the masks in f, and must be settled for the whole picture before the first row is
    // converted.
    f.useAlpha = AnyAlpha(pixels, info, stride, f);
    auto row = f.useAlpha ? DirectRowOverWhite : DirectRow;
    for (int64_t y = 0; y < info.height; ++y) {
      row(SourceRow(pixels, info, stride, y), f, info.width, DibRow(*out, static_cast<int32_t>(y)));
    }
  }
  return true;
}

// Run-length data (8 or 4 bits): every command is checked against the data and the
// bitmap; data that end before the bitmap is complete fail.
bool DecodeRunLength(const uint8_t* p, size_t n, const BmpInfo& info, Dib* out) {
  const bool four = info.bitCount == 4;
  const int64_t width = info.width, height = info.height;
  // Pixels that the commands jump over or never reach keep index 0.
  for (int64_t y = 0; y < height; ++y) std::memset(DibRow(*out, static_cast<int32_t>(y)), 0, out->stride);
  int64_t x = 0, y = 0;  // y counts stored rows from the bottom
  size_t i = 0;
  auto put = [&](uint8_t v) {
    // Pixels beyond the right edge or the last row are dropped, yet x still advances, so an
    // overlong run is harmless to the bitmap.
    if (x < width && y < height) DibRow(*out, static_cast<int32_t>(height - 1 - y))[x] = v;
    ++x;
  };
  while (i + 1 < n) {
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its value, high half first: count 3 with 0x5A
      // writes 5, 10, 5.
      for (int k = 0; k < count; ++k) put(four ? static_cast<uint8_t>(k & 1 ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      // Ending the last row completes the picture even when no end mark follows.
      if (++y >= height) return true;
    } else if (value == 1) {
      // The end mark is accepted at any position.
      return true;
    } else if (value == 2) {
      if (i + 2 > n) return false;
      // A jump moves right and up from the current position and does not return x to the row's
      // start.
      x += p[i];
      y += p[i + 1];
      i += 2;
      if (y >= height) return true;
    } else {
      // Literal indices at 4 bits are packed two to a byte, so 5 of them take 3 bytes.
      const size_t bytes = four ? (value + 1u) / 2u : value;
      if (bytes > n - i) return false;
      for (int k = 0; k < value; ++k) {
        const uint8_t b = p[i + (four ? k / 2 : k)];
        put(four ? static_cast<uint8_t>(k & 1 ? b & 15 : b >> 4) : b);
      }
      // Literal data are padded to an even length: 3 bytes advance i by 4. That may put i one past
      // n when the pad byte is absent, and the loop condition then ends the loop.
      i += (bytes + 1) & ~size_t{1};
    }
  }
  return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t length, Dib* out) {
  *out = Dib{};
  BmpInfo info;
  if (!data || !ReadInfo(data, length, &info) || !ShapeIsKnown(info)) return false;
  const bool runLength = info.compression == kRle8 || info.compression == kRle4;
  // Run-length commands count rows from the bottom, so a top-down file has no matching layout
  // here.
  if (runLength && info.topDown) return false;
  // The offset test comes first because the subtraction below would wrap for an offset past the
  // end.
  if (info.pixelOffset >= length || !PixelsAllowed(info.width, info.height)) return false;
  const size_t available = length - info.pixelOffset;
  // Dividing avoids an overflow in stride times height: 100 bytes for 10 rows allow a stride of at
  // most 10. Run-length data have no fixed size and are checked command by command.
  if (!runLength && SourceStride(info) > available / static_cast<size_t>(info.height)) return false;
  if (!NewDib(out, info.width, info.height, info.bitCount <= 8 ? 8 : 24, info.dpi, info.dpi)) return false;
  if (info.bitCount <= 8) CopyPalette(data, length, info, out->palette);
  const uint8_t* pixels = data + info.pixelOffset;
  const bool ok = runLength ? DecodeRunLength(pixels, available, info, out) : DecodePlain(pixels, info, out);
  if (!ok) DiscardDib(out);
  return ok;
}
