// Calls that change an image (ordinals 9, 21, 22, 24, 30, 34, 47): each builds the new
// bitmap beside the old one and swaps it in only when complete, so a failure leaves
// the image as it was.
#include <cstring>
#include <vector>

#include "dib.h"

namespace {

// Runs `make` (source view, new bitmap out) and swaps its result into the handle.
template <typename Make>
int Replace(int handle, Make make) {
  // The result starts zeroed, so after a failed `make` a non-null block means a bitmap was already
  // allocated and must be discarded. The source view is closed on success and failure alike before
  // the handle's block is exchanged.
  Dib source;
  if (!ViewDib(BlockOfHandle(handle), &source)) return -1;
  Dib result{};
  const bool made = make(source, &result);
  CloseDib(&source);
  if (!made) {
    if (result.block) DiscardDib(&result);
    return -1;
  }
  CloseDib(&result);
  // On success the new block belongs to the handle; when the exchange is refused it is still ours
  // and is discarded here.
  if (!ReplaceBlock(handle, result.block)) {
    DiscardDib(&result);
    return -1;
  }
  return 1;
}

// Changes an image in place.
template <typename Change>
int Modify(int handle, Change change) {
  // There is no copy to fall back on, so a `change` must refuse before its first write, as
  // LibMirrorImage does for 1-bit images.
  Dib dib;
  if (!ViewDib(BlockOfHandle(handle), &dib)) return -1;
  const bool ok = change(dib);
  CloseDib(&dib);
  return ok ? 1 : -1;
}

// The header field is handed on as it stands, without unit conversion, so a new bitmap gets the
// same figure as its source.
int32_t Dpi(const Dib& dib) { return DibHeaderOf(dib)->xPelsPerMeter; }
int32_t VerticalDpi(const Dib& dib) { return DibHeaderOf(dib)->yPelsPerMeter; }

bool NewLike(const Dib& source, Dib* out, int64_t width, int64_t height, int bitCount) {
  if (!NewDib(out, width, height, bitCount, Dpi(source), VerticalDpi(source))) return false;
  // Palette entries make sense only for pixels of the same depth, so a change of depth leaves the
  // palette as NewDib made it. The 8 bytes are the two 4-byte entries of a 1-bit image.
  if (source.palette && bitCount == source.bitCount) {
    std::memcpy(out->palette, source.palette, bitCount == 8 ? kDibPaletteBytes : 8);
  }
  return true;
}

// The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
inline bool BitAt(const uint8_t* row, int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Grey value of each palette entry: (30 R + 59 G + 11 B) / 100.
void PaletteGrey(const uint8_t* palette, int entries, uint8_t* grey) {
  for (int i = 0; i < entries; ++i) {
    const uint8_t* e = palette + 4 * i;
    // Entries lie blue, green, red, so e[2] is red. The weights add up to 100, which keeps white
    // at 255 and makes pure red 7650 / 100 = 76.
    grey[i] = static_cast<uint8_t>((30 * e[2] + 59 * e[1] + 11 * e[0]) / 100);
  }
}

// Quarter turns counter-clockwise of bytes-per-pixel images (8 or 24 bits).
bool Turn(const Dib& s, Dib* out, int quarters) {
  const bool swap = quarters & 1;
  // A pixel must fill whole bytes to be moved by the loops below, so 1-bit images are refused. Odd
  // turns exchange width and height.
  if (s.bitCount == 1 || !NewLike(s, out, swap ? s.height : s.width, swap ? s.width : s.height, s.bitCount)) {
    return false;
  }
  if (swap) {
    DibHeader* h = DibHeaderOf(*out);
    // With the axes exchanged, the horizontal and vertical resolutions must change places too, or
    // a picture with unequal figures would come out distorted.
    h->xPelsPerMeter = VerticalDpi(s), h->yPelsPerMeter = Dpi(s);
  }
  const int bpp = s.bitCount / 8;
  const int32_t w = s.width, h = s.height;
  // Signed, because the step through the source can be negative.
  const ptrdiff_t stride = static_cast<ptrdiff_t>(s.stride);
  for (int32_t ty = 0; ty < out->height; ++ty) {
    // Where target row ty starts in the source and how far each next pixel lies.
    const uint8_t* src;
    // Rows lie bottom-up in memory, so one row down the picture is minus one stride. For a source
    // 3 wide and 2 high with one quarter turn, target row 0 starts at column 2 of the top row and
    // then steps down to the row below.
    ptrdiff_t step;
    if (quarters == 1) {  // counter-clockwise: source column w - 1 - ty, from the top down
      src = DibRow(s, 0) + static_cast<ptrdiff_t>(w - 1 - ty) * bpp, step = -stride;
    } else if (quarters == 2) {
      src = DibRow(s, h - 1 - ty) + static_cast<ptrdiff_t>(w - 1) * bpp, step = -bpp;
    } else {  // clockwise: source column ty, from the bottom up
      src = DibRow(s, h - 1) + static_cast<ptrdiff_t>(ty) * bpp, step = stride;
    }
    uint8_t* dst = DibRow(*out, ty);
    if (bpp == 1) {
      for (int32_t tx = 0; tx < out->width; ++tx, src += step) dst[tx] = *src;
    } else {
      for (int32_t tx = 0; tx < out->width; ++tx, src += step) {
        dst[3 * tx] = src[0], dst[3 * tx + 1] = src[1], dst[3 * tx + 2] = src[2];
      }
    }
  }
  return true;
}

}  // namespace

int LibCropImage(int handle, int x, int y, int width, int height) {
  return Replace(handle, [&](const Dib& s, Dib* out) {
    if (x < 0 || y < 0 || width < 1 || height < 1) return false;
    // Added in 64 bits, since x + width can exceed the int range and would otherwise slip past the
    // bounds test.
    if (static_cast<int64_t>(x) + width > s.width || static_cast<int64_t>(y) + height > s.height) return false;
    if (!NewLike(s, out, width, height, s.bitCount)) return false;
    for (int32_t r = 0; r < height; ++r) {
      const uint8_t* src = DibRow(s, y + r);
      uint8_t* dst = DibRow(*out, r);
      if (s.bitCount == 1) {
        // The loop below only sets bits, so the row must start at zero.
        std::memset(dst, 0, out->stride);
        // Bits move one at a time because x need not fall on a byte boundary: with x = 3, bit 4 of
        // the first source byte lands in bit 7 of the target.
        for (int32_t c = 0; c < width; ++c) dst[c >> 3] |= static_cast<uint8_t>(BitAt(src, x + c) << (7 - (c & 7)));
      } else {
        const int bpp = s.bitCount / 8;
        std::memcpy(dst, src + static_cast<size_t>(x) * bpp, static_cast<size_t>(width) * bpp);
      }
    }
    return true;
  });
}

int LibRotateImage(int handle, int hundredths) {
  if (hundredths % 9000 != 0) return -1;
  // Brings negative and multiple turns into 0..3: -9000 gives -1, then 3, a clockwise quarter;
  // 45000 gives 5, then 1.
  const int quarters = ((hundredths / 9000) % 4 + 4) % 4;
  // No turn means no copy; the call merely checks that the handle has a block.
  if (quarters == 0) return BlockOfHandle(handle) ? 1 : -1;
  return Replace(handle, [&](const Dib& s, Dib* out) { return Turn(s, out, quarters); });
}

int LibMirrorImage(int handle) {
  return Modify(handle, [](Dib& d) {
    if (d.bitCount == 1) return false;
    const int bpp = d.bitCount / 8;
    uint8_t pixel[3];
    for (int32_t y = 0; y < d.height; ++y) {
      uint8_t* row = DibRow(d, y);
      // The two ends move inwards exchanging pixels, and the middle pixel of an odd width stays
      // where it is.
      for (int32_t l = 0, r = d.width - 1; l < r; ++l, --r) {
        std::memcpy(pixel, row + l * bpp, bpp);
        std::memcpy(row + l * bpp, row + r * bpp, bpp);
        std::memcpy(row + r * bpp, pixel, bpp);
      }
    }
    return true;
  });
}

int LibNegateImage(int handle) {
  return Modify(handle, [](Dib& d) {
    // The whole bit area is inverted in one pass, row padding included; the palette is left alone.
    const size_t bytes = d.stride * static_cast<size_t>(d.height);
    for (size_t i = 0; i < bytes; ++i) d.bits[i] = static_cast<uint8_t>(~d.bits[i]);
    return true;
  });
}

// Grey values of one row of any depth.
void GreyRow(const Dib& s, const uint8_t* grey, const uint8_t* src, uint8_t* out) {
  // Uses the weights of PaletteGrey, so a colour gets the same grey whether it comes from a pixel
  // or a palette entry. `grey` is not read for 24-bit rows, which is why callers may leave it
  // unfilled for them.
  if (s.bitCount == 24) {
    for (int32_t x = 0; x < s.width; ++x) {
      out[x] = static_cast<uint8_t>((30 * src[3 * x + 2] + 59 * src[3 * x + 1] + 11 * src[3 * x]) / 100);
    }
  } else if (s.bitCount == 8) {
    for (int32_t x = 0; x < s.width; ++x) out[x] = grey[src[x]];
  } else {
    for (int32_t x = 0; x < s.width; ++x) out[x] = grey[BitAt(src, x)];
  }
}

int LibReduceTo1Bit(int handle) {
  return Replace(handle, [](const Dib& s, Dib* out) {
    if (!NewLike(s, out, s.width, s.height, 1)) return false;
    if (s.bitCount == 1) {
      // Already 1 bit: the rows are copied unchanged, and NewLike has carried the palette over
      // because the depths match.
      std::memcpy(out->bits, s.bits, s.stride * s.height);
      return true;
    }
    uint8_t grey[256];
    if (s.palette) PaletteGrey(s.palette, 256, grey);
    std::vector<uint8_t> line(static_cast<size_t>(s.width));
    for (int32_t y = 0; y < s.height; ++y) {
      GreyRow(s, grey, DibRow(s, y), line.data());
      uint8_t* dst = DibRow(*out, y);
      std::memset(dst, 0, out->stride);
      // The top bit of the grey value is the threshold: 127 gives 0 and 128 gives 1. There is no
      // dithering.
      for (int32_t x = 0; x < s.width; ++x) dst[x >> 3] |= static_cast<uint8_t>((line[x] >> 7) << (7 - (x & 7)));
    }
    return true;
  });
}

int LibConvertToGrey(int handle) {
  return Replace(handle, [](const Dib& s, Dib* out) {
    if (!NewDib(out, s.width, s.height, 8, Dpi(s), VerticalDpi(s))) return false;
    uint8_t grey[256];
    // A 1-bit palette is read for two entries, the two indexes BitAt can give. The target bytes
    // are the grey levels themselves, so the source palette is not carried over.
    if (s.palette) PaletteGrey(s.palette, s.bitCount == 8 ? 256 : 2, grey);
    for (int32_t y = 0; y < s.height; ++y) GreyRow(s, grey, DibRow(s, y), DibRow(*out, y));
    return true;
  });
}

int LibConvertTo24Bit(int handle) {
  return Replace(handle, [](const Dib& s, Dib* out) {
    if (!NewDib(out, s.width, s.height, 24, Dpi(s), VerticalDpi(s))) return false;
    if (s.bitCount == 24) {
      std::memcpy(out->bits, s.bits, s.stride * s.height);
      return true;
    }
    std::vector<uint8_t> line(static_cast<size_t>(s.width));
    for (int32_t y = 0; y < s.height; ++y) {
      const uint8_t* src = DibRow(s, y);
      if (s.bitCount == 1) {
        // Unpacks the bits to one index byte per pixel, so the palette lookup below serves 1-bit
        // and 8-bit rows alike.
        for (int32_t x = 0; x < s.width; ++x) line[x] = BitAt(src, x);
        src = line.data();
      }
      uint8_t* dst = DibRow(*out, y);
      // Takes the blue, green and red bytes of the 4-byte entry, already in the order of a 24-bit
      // pixel, and drops the fourth.
      for (int32_t x = 0; x < s.width; ++x) std::memcpy(dst + 3 * x, s.palette + 4 * src[x], 3);
    }
    return true;
  });
}
