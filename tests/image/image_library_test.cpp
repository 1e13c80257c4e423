/*
 * Builds small image files byte by byte in memory, decodes them through the image library and
 * compares the pixels with the formulas that produced them. MakeBmp and MakePsd turn a layout and
 * a pixel function into file bytes, Decode turns those into a handle or -1, and Read copies the
 * pixels out as top-down RGB whatever the depth. Other tests start from MakeHandle and check
 * turning, colour reduction, saving and compression in the same way. A handle belongs to the test
 * that got it and is deleted there. The load region and the Photo CD decoder outlast a call, so
 * tests that set them also reset them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "image/image_record.h"
#include "base/image_block.h"
#include "image/library_access.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// Red, green and blue of pixel (x, y) from the top of a library image.
struct Pixels {
  // The depth is that of the library's own image, while rgb below has three bytes per pixel at
  // every depth.
  int width = 0, height = 0, bits = 0;
  // Pixel (x, y) starts at (y * width + x) * 3. The vector stays empty when the image has no DIB
  // or cannot be locked.
  Bytes rgb;  // tight top-down rows
};

// Takes size and depth from LibGetDib, then borrows the handle in a temporary record so that Rgb
// can fetch each pixel. The handle remains the caller's to delete.
Pixels Read(int handle) {
  Pixels p;
  void* block = LibGetDib(handle, &p.width, &p.height, &p.bits);
  if (!block) return p;
  ImageRecord r{};
  InitImageRecord(&r);
  r.imageHandle = handle;
  if (!LockImageDib(&r, 1)) return p;
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) Rgb(r, x, y, &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3]);
  // Balances the LockImageDib above; the pixels have been copied by now.
  UnlockImageDib(&r);
  return p;
}

int Decode(const Bytes& bytes) { return LoadLibraryImageFromMemory(bytes.data(), static_cast<int64_t>(bytes.size())); }

// The three formulas differ in how they depend on x and y, so swapped channels, rows or columns
// show up. In a 6 x 4 image red reaches 200, green 150 and blue falls to 147, so nothing wraps.
uint8_t Red(int x, int y) { return static_cast<uint8_t>(x * 40); }
uint8_t Green(int x, int y) { return static_cast<uint8_t>(y * 50); }
uint8_t Blue(int x, int y) { return static_cast<uint8_t>(200 - x * 10 - y); }

// A BMP from its documented layout: file header (14), info header (40 or 12), palette,
// pixel rows padded to 4 bytes, bottom-up unless the height is negative.
struct BmpLayout {
  int bits;
  int compression = 0;
  bool topDown = false;
  bool core = false;  // 12-byte header with 3-byte palette entries
  // Red, green, blue and alpha. A nonzero alpha mask makes MakeBmp write the 108-byte header
  // instead of the 40-byte one.
  uint32_t masks[4] = {0, 0, 0, 0};
  int32_t ppm = 0;
};

// value(x, y) counts y from the top and returns a palette index or a whole pixel, which must fit
// in the depth. When packed is given, its bytes replace the rows as they are and value is not
// called, so it may be null.
Bytes MakeBmp(const BmpLayout& s, int w, int h, const std::function<uint32_t(int, int)>& value, const Bytes& packed = {}) {
  const int header = s.core ? 12 : (s.masks[3] ? 108 : 40);
  // 8 bits give 256 palette entries, 1 bit gives 2, and depths above 8 have no palette.
  const int entries = s.bits <= 8 ? 1 << s.bits : 0;
  const int entryBytes = s.core ? 3 : 4;
  // With the 40-byte header the three masks follow it as 12 extra bytes; the 108-byte header holds
  // them inside. Both place the first mask at offset 54.
  const bool fields = s.compression == 3 && header == 40;
  // An 8-bit file has its pixels at 14 + 40 + 1024 = 1078, or at 14 + 12 + 768 = 794 with the core
  // header.
  const size_t offset = 14 + header + (fields ? 12 : 0) + entries * entryBytes;
  // Rounds a row up to whole 32-bit words: 6 pixels of 24 bits are 144 bits, (144 + 31) / 32 is 5
  // words, so 18 bytes of pixels take 20.
  const size_t stride = ((w * s.bits + 31) / 32) * 4;
  Bytes b(offset + (packed.empty() ? stride * h : packed.size()), 0);
  b[0] = 'B', b[1] = 'M';
  PutLe32(b, 2, static_cast<uint32_t>(b.size()));
  PutLe32(b, 10, static_cast<uint32_t>(offset));
  PutLe32(b, 14, header);
  if (s.core) {
    // The core header stores width and height in 16 bits each, and has no compression or
    // resolution fields.
    PutLe16(b, 18, w), PutLe16(b, 20, h), PutLe16(b, 22, 1), PutLe16(b, 24, s.bits);
  } else {
    PutLe32(b, 18, w), PutLe32(b, 22, s.topDown ? -h : h), PutLe16(b, 26, 1), PutLe16(b, 28, s.bits);
    PutLe32(b, 30, s.compression), PutLe32(b, 38, s.ppm), PutLe32(b, 42, s.ppm);
    if (fields) {
      for (int i = 0; i < 3; ++i) PutLe32(b, 54 + 4 * i, s.masks[i]);
    } else if (header == 108) {
      for (int i = 0; i < 4; ++i) PutLe32(b, 54 + 4 * i, s.masks[i]);
    }
  }
  // Palette entry i: blue i, green 255 - i, red i / 2.
  const size_t palette = 14 + header + (fields ? 12 : 0);
  for (int i = 0; i < entries; ++i) {
    b[palette + i * entryBytes] = static_cast<uint8_t>(i);
    b[palette + i * entryBytes + 1] = static_cast<uint8_t>(255 - i);
    b[palette + i * entryBytes + 2] = static_cast<uint8_t>(i / 2);
  }
  if (!packed.empty()) {
    std::memcpy(&b[offset], packed.data(), packed.size());
    return b;
  }
  for (int y = 0; y < h; ++y) {
    // In a bottom-up file of 4 rows the top row, y = 0, is stored as row 3.
    const int stored = s.topDown ? y : h - 1 - y;
    uint8_t* row = &b[offset + stored * stride];
    for (int x = 0; x < w; ++x) {
      const uint32_t v = value(x, y);
      if (s.bits < 8) {
        // The leftmost pixel takes the highest bits. At 4 bits x = 0 shifts by 4 and x = 1 by 0;
        // at 1 bit x = 0 shifts by 7. The OR relies on the buffer starting as zeros.
        row[x * s.bits / 8] |= static_cast<uint8_t>(v << (8 - s.bits - (x * s.bits) % 8));
      } else {
        // Low byte first, so a value from Bgr is stored as blue, green, red.
        for (int k = 0; k < s.bits / 8; ++k) row[x * (s.bits / 8) + k] = static_cast<uint8_t>(v >> (8 * k));
      }
    }
  }
  return b;
}

uint32_t Bgr(int x, int y) { return Blue(x, y) | (Green(x, y) << 8) | (Red(x, y) << 16); }
// Stays below 16, so the same picture fits both 4-bit and 8-bit files.
uint32_t Index(int x, int y) { return static_cast<uint32_t>((x + 3 * y) % 16); }

// Applies the palette written by MakeBmp: index 9 must come back as red 4, green 246, blue 9. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectIndexed(const Pixels& p, int w, int h, uint32_t (*index)(int, int)) {
  ASSERT_EQ(p.width, w);
  ASSERT_EQ(p.height, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t i = index(x, y);
      const uint8_t* px = &p.rgb[(y * w + x) * 3];
      ASSERT_EQ(px[0], i / 2) << x << "," << y;
      ASSERT_EQ(px[1], 255 - i);
      ASSERT_EQ(px[2], i);
    }
}

void ExpectColours(const Pixels& p, int w, int h) {
  ASSERT_EQ(p.width, w);
  ASSERT_EQ(p.height, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = &p.rgb[(y * w + x) * 3];
      ASSERT_EQ(px[0], Red(x, y)) << x << "," << y;
      ASSERT_EQ(px[1], Green(x, y));
      ASSERT_EQ(px[2], Blue(x, y));
    }
}

}  // namespace

TEST(BmpReader, ReadsEveryDepthAndRowOrder) {
  const int w = 6, h = 4;
  struct Case {
    const char* name;
    BmpLayout layout;
    bool indexed;
  };
  BmpLayout fields32{32, 3};
  // These masks describe the byte order that Bgr already produces, so the expected colours are the
  // same as without masks.
  fields32.masks[0] = 0xFF0000, fields32.masks[1] = 0xFF00, fields32.masks[2] = 0xFF;
  BmpLayout topDown{24};
  topDown.topDown = true;
  BmpLayout core{8};
  core.core = true;
  const Case cases[] = {{"4-bit", BmpLayout{4}, true}, {"8-bit", BmpLayout{8}, true}, {"core 8-bit", core, true},
                        {"24-bit", BmpLayout{24}, false}, {"top-down 24-bit", topDown, false},
                        {"32-bit", BmpLayout{32}, false}, {"32-bit fields", fields32, false}};
  for (const Case& c : cases) {
    const Bytes bmp = MakeBmp(c.layout, w, h, c.indexed ? std::function<uint32_t(int, int)>(Index) : Bgr);
    const int handle = Decode(bmp);
    ASSERT_GE(handle, 0) << c.name;
    const Pixels p = Read(handle);
    // The library widens 4-bit images to 8 bits and narrows 32-bit ones to 24.
    EXPECT_EQ(p.bits, c.indexed ? 8 : 24) << c.name;
    if (c.indexed) {
      ExpectIndexed(p, w, h, Index);
    } else {
      ExpectColours(p, w, h);
    }
    LibDeleteImage(handle);
  }
}

TEST(BmpReader, ReadsOneBitAndSixteenBitPixels) {
  // 11 pixels need a second byte in each row, followed by two bytes of padding.
  const Bytes mono = MakeBmp(BmpLayout{1}, 11, 3, [](int x, int y) { return static_cast<uint32_t>((x + y) & 1); });
  int handle = Decode(mono);
  ASSERT_GE(handle, 0);
  ExpectIndexed(Read(handle), 11, 3, [](int x, int y) { return static_cast<uint32_t>((x + y) & 1); });
  LibDeleteImage(handle);
  // 5-5-5: 31 in a field is 255.
  const Bytes five = MakeBmp(BmpLayout{16}, 3, 2, [](int x, int) { return static_cast<uint32_t>(x == 0 ? 0x7C00 : x == 1 ? 0x03E0 : 0x0010); });
  handle = Decode(five);
  ASSERT_GE(handle, 0);
  const Pixels p = Read(handle);
  EXPECT_EQ(p.rgb[0], 255);
  EXPECT_EQ(p.rgb[4], 255);
  EXPECT_EQ(p.rgb[8], 16 * 255 / 31);
  LibDeleteImage(handle);
}

TEST(BmpReader, AlphaCountsOnlyWhenSomePixelHasIt) {
  BmpLayout layout{32, 3};
  layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF, layout.masks[3] = 0xFF000000;
  // Half-transparent black over white is mid grey.
  const Bytes half = MakeBmp(layout, 2, 2, [](int, int) { return 0x80000000u; });
  int handle = Decode(half);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(Read(handle).rgb[0], 127);
  LibDeleteImage(handle);
  // Alpha is 0 in every pixel here, so the colours count as opaque and red stays 0x10. Were the
  // alpha applied, the result would be white.
  const Bytes none = MakeBmp(layout, 2, 2, [](int, int) { return 0x00102030u; });
  handle = Decode(none);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(Read(handle).rgb[0], 0x10);
  LibDeleteImage(handle);
}

TEST(BmpReader, DecodesRunLengthRows) {
  // RLE8, 5 x 3: a run, an absolute run, a delta and the end-of-bitmap marker.
  const Bytes rle8 = {3, 1, 0, 3, 4, 5, 6, 0, 0, 0,  // row 0: 1 1 1, then 4 5 6 (padded)
                      5, 9, 0, 0,                        // row 1: 9 9 9 9 9
                      0, 2, 2, 0, 2, 8, 0, 1};           // row 2: skip 2, 8 8; end
  // The stream starts with the bottom row, so the expected rows below are in reverse order. The 6
  // falls outside the width of 5 and is dropped, and pixels that the delta skips or the end marker
  // leaves out keep index 0.
  Bytes b = MakeBmp(BmpLayout{8, 1}, 5, 3, nullptr, rle8);
  int handle = Decode(b);
  ASSERT_GE(handle, 0);
  ExpectIndexed(Read(handle), 5, 3, [](int x, int y) {
    static const uint32_t rows[3][5] = {{0, 0, 8, 8, 0}, {9, 9, 9, 9, 9}, {1, 1, 1, 4, 5}};
    return rows[y][x];
  });
  LibDeleteImage(handle);
  // RLE4: a run alternating two indices, then an absolute run of 3 nibbles.
  const Bytes rle4 = {4, 0x12, 0, 3, 0x34, 0x50, 0, 1};
  b = MakeBmp(BmpLayout{4, 2}, 7, 1, nullptr, rle4);
  handle = Decode(b);
  ASSERT_GE(handle, 0);
  ExpectIndexed(Read(handle), 7, 1, [](int x, int) {
    static const uint32_t row[7] = {1, 2, 1, 2, 3, 4, 5};
    return row[x];
  });
  LibDeleteImage(handle);
  // Data that end before the bitmap does are refused.
  b = MakeBmp(BmpLayout{8, 1}, 5, 3, nullptr, Bytes{5, 9, 0, 0, 0, 3, 1, 2});
  EXPECT_EQ(Decode(b), -1);
}

TEST(BmpReader, RefusesDamagedFiles) {
  const Bytes good = MakeBmp(BmpLayout{24}, 6, 4, Bgr);
  // The file has 54 + 4 * 20 = 134 bytes. The cuts lose the last byte, end inside the first pixel
  // row and end inside the info header.
  for (size_t cut : {good.size() - 1, size_t{60}, size_t{20}}) {
    EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + static_cast<long>(cut))), -1) << cut;
  }
  // Each damage starts from a fresh copy of the good file, so each refusal has a single cause.
  Bytes bad = good;
  PutLe16(bad, 28, 12);  // 12 bits per pixel
  EXPECT_EQ(Decode(bad), -1);
  bad = good;
  PutLe32(bad, 18, 0x7FFFFFFF);  // a width far beyond the data
  EXPECT_EQ(Decode(bad), -1);
  bad = good;
  PutLe32(bad, 10, 0xFFFFFFF0u);  // pixel data past the end
  EXPECT_EQ(Decode(bad), -1);
}

namespace {

// A Photoshop file from its documented layout: the 26-byte header, the colour mode data,
// image resources (resolution 0x03ED), the layer section and the composite image data.
struct PsdLayout {
  int channels, depth, mode;
  int compression;          // 0 raw, 1 PackBits
  int16_t layerCount = 0;   // negative: the first extra channel is the transparency
  // 0 leaves the resolution resource out.
  int dpi = 0;
};

// Each run is a length byte holding n - 1 and then n bytes, so a 40-byte row packs to 41 and a
// 200-byte row to 202. Repeat runs are not produced.
Bytes PackRow(const Bytes& row) {
  // Literal runs of up to 128 bytes.
  Bytes out;
  for (size_t i = 0; i < row.size(); i += 128) {
    const size_t n = std::min<size_t>(128, row.size() - i);
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + n));
  }
  return out;
}

// Samples are stored one whole channel after another, each from the top row down; sample(x, y, c)
// gives the value as 8 bits at every depth.
Bytes MakePsd(const PsdLayout& s, int w, int h, const std::function<uint8_t(int, int, int)>& sample) {
  Bytes b;
  Append(b, {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0});
  AppendBe16(b, s.channels);
  AppendBe32(b, h), AppendBe32(b, w);
  AppendBe16(b, s.depth), AppendBe16(b, s.mode);
  if (s.mode == 2) {
    // 256 reds, then 256 greens, then 256 blues. Red is i and blue i / 2, the opposite of the BMP
    // palette above, so ExpectIndexed does not fit these images.
    AppendBe32(b, 768);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(c == 0 ? i : c == 1 ? 255 - i : i / 2));
  } else {
    AppendBe32(b, 0);
  }
  Bytes resources;
  if (s.dpi) {
    Append(resources, {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0});
    AppendBe32(resources, 16);
    // The resolution is a 16.16 fixed-point number, so 300 is written as 300 << 16. With the 12
    // zero bytes after it this makes the 16 bytes announced above.
    AppendBe32(resources, static_cast<uint32_t>(s.dpi) << 16);
    for (int i = 0; i < 12; ++i) resources.push_back(0);
  }
  AppendBe32(b, static_cast<uint32_t>(resources.size()));
  b.insert(b.end(), resources.begin(), resources.end());
  if (s.layerCount) {
    // The 8 bytes are the 4-byte length of the layer info, the 2-byte layer count and 2 bytes of
    // filling.
    AppendBe32(b, 8);
    AppendBe32(b, 2);
    AppendBe16(b, static_cast<uint16_t>(s.layerCount));
    AppendBe16(b, 0);
  } else {
    AppendBe32(b, 0);
  }
  AppendBe16(b, s.compression);
  // One-bit rows round up to whole bytes: 10 pixels take 2.
  const size_t rowBytes = s.depth == 1 ? (w + 7) / 8 : static_cast<size_t>(w) * (s.depth / 8);
  std::vector<Bytes> rows;
  for (int c = 0; c < s.channels; ++c)
    for (int y = 0; y < h; ++y) {
      Bytes row(rowBytes, 0);
      for (int x = 0; x < w; ++x) {
        const uint8_t v = sample(x, y, c);
        if (s.depth == 1) {
          row[x / 8] |= static_cast<uint8_t>((v ? 1 : 0) << (7 - x % 8));
        } else if (s.depth == 16) {
          // The high byte comes first and carries the sample. A reader that took the low byte
          // would see 0x5A everywhere.
          row[2 * x] = v, row[2 * x + 1] = 0x5A;
        } else {
          row[x] = v;
        }
      }
      rows.push_back(s.compression ? PackRow(row) : row);
    }
  // The packed lengths of all rows of all channels come before the first row, which is why the
  // rows are collected first.
  if (s.compression) {
    for (const Bytes& r : rows) AppendBe16(b, static_cast<uint32_t>(r.size()));
  }
  for (const Bytes& r : rows) b.insert(b.end(), r.begin(), r.end());
  return b;
}

}  // namespace

TEST(PhotoshopReader, ReadsTheCompositeOfEveryMode) {
  const int w = 5, h = 3;
  // Channel 3 is a constant 99, used only by the four-channel file below.
  auto rgb = [](int x, int y, int c) { return static_cast<uint8_t>(c == 0 ? Red(x, y) : c == 1 ? Green(x, y) : c == 2 ? Blue(x, y) : 99); };
  for (int compression : {0, 1}) {
    const Bytes file = MakePsd(PsdLayout{3, 8, 3, compression, 0, 300}, w, h, rgb);
    const int handle = Decode(file);
    ASSERT_GE(handle, 0) << compression;
    ExpectColours(Read(handle), w, h);
    int width, height, bits;
    void* block = LibGetDib(handle, &width, &height, &bits);
    DibHeader header;
    // The header is copied while the block is locked, so it can be checked after the unlock.
    std::memcpy(&header, LockImageBlock(block), sizeof header);
    UnlockImageBlock(block);
    EXPECT_EQ(header.xPelsPerMeter, 300);  // the resolution resource, in dpi
    LibDeleteImage(handle);
  }
  // An extra channel that is not the composite's transparency is ignored.
  int handle = Decode(MakePsd(PsdLayout{4, 16, 3, 1}, w, h, rgb));
  ASSERT_GE(handle, 0);
  ExpectColours(Read(handle), w, h);
  LibDeleteImage(handle);
  // Indexed: the colour mode data are the palette (red, green, blue runs of 256).
  handle = Decode(MakePsd(PsdLayout{1, 8, 2, 1}, w, h, [](int x, int y, int) { return static_cast<uint8_t>(Index(x, y)); }));
  ASSERT_GE(handle, 0);
  const Pixels indexed = Read(handle);
  // Pixel 1 has index 1, which this palette maps to red 1 and green 254.
  EXPECT_EQ(indexed.rgb[3 * 1 + 0], Index(1, 0));
  EXPECT_EQ(indexed.rgb[3 * 1 + 1], 255 - Index(1, 0));
  LibDeleteImage(handle);
  // Bitmap mode: a set bit is black.
  handle = Decode(MakePsd(PsdLayout{1, 1, 0, 0}, 10, 2, [](int x, int, int) { return static_cast<uint8_t>(x & 1); }));
  ASSERT_GE(handle, 0);
  const Pixels bitmap = Read(handle);
  EXPECT_EQ(bitmap.rgb[0], 255);
  EXPECT_EQ(bitmap.rgb[3], 0);
  LibDeleteImage(handle);
}

TEST(PhotoshopReader, CmykBecomesRgbAndTransparencyGoesOnWhite) {
  // Stored CMYK is 255 - ink: C 100 %, no M, Y or K gives cyan.
  int handle = Decode(MakePsd(PsdLayout{4, 8, 4, 1}, 3, 2, [](int, int, int c) { return static_cast<uint8_t>(c == 0 ? 0 : 255); }));
  ASSERT_GE(handle, 0);
  Pixels p = Read(handle);
  EXPECT_EQ(p.rgb[0], 0);
  EXPECT_EQ(p.rgb[1], 255);
  EXPECT_EQ(p.rgb[2], 255);
  LibDeleteImage(handle);
  // Black at half transparency over white, when the layer count says so.
  handle = Decode(MakePsd(PsdLayout{2, 8, 1, 0, -1}, 3, 2, [](int, int, int c) { return static_cast<uint8_t>(c == 0 ? 0 : 128); }));
  ASSERT_GE(handle, 0);
  p = Read(handle);
  EXPECT_EQ(p.rgb[0], 127);
  LibDeleteImage(handle);
}

TEST(PhotoshopReader, RefusesModesItCannotShowAndDamagedData) {
  auto grey = [](int x, int y, int) { return static_cast<uint8_t>(x + y); };
  for (int mode : {7, 8, 9}) EXPECT_EQ(Decode(MakePsd(PsdLayout{3, 8, mode, 0}, 4, 4, grey)), -1) << mode;
  const Bytes good = MakePsd(PsdLayout{1, 8, 1, 1}, 40, 10, grey);
  const int handle = Decode(good);
  ASSERT_GE(handle, 0);
  LibDeleteImage(handle);
  // The file has 470 bytes. The cuts lose the last byte, end at 282 among the packed rows, and end
  // at 30, before the length of the image resources.
  for (size_t cut : {good.size() - 1, good.size() * 6 / 10, size_t{30}}) {
    EXPECT_EQ(Decode(Bytes(good.begin(), good.begin() + static_cast<long>(cut))), -1) << cut;
  }
  Bytes bad = good;
  // The file ends with ten 2-byte row lengths and ten packed rows of 41 bytes. The position is 470
  // - 410 - 20 + 2 = 42, the length of the second row.
  PutBe16(bad, bad.size() - 10 * 41 - 2 * 10 + 2, 0xFFFF);  // a row count beyond the data
  EXPECT_EQ(Decode(bad), -1);
}

namespace {

// Drops the lock that came with the record and passes on only the handle, which the caller must
// delete. f is a plain function pointer, so a lambda given here cannot capture.
int MakeHandle(int w, int h, int channels, uint8_t (*f)(int32_t, int32_t, int32_t)) {
  ImageRecord r = MakeImage(w, h, channels, f);
  UnlockImageDib(&r);
  return r.imageHandle;
}

// One bright pixel at the top left shows where a turn or a mirror moves that corner.
uint8_t Corner(int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(x == 0 && y == 0 ? 250 : 10); }

}  // namespace

TEST(LibraryTransforms, TurnsCounterClockwiseInQuarters) {
  // The marked top-left pixel of a 4 x 2 image after each turn.
  struct Case {
    int hundredths, width, height, x, y;
  };
  // Angles are in hundredths of a degree. A quarter turn counter-clockwise swaps width and height
  // and takes the top-left pixel to the bottom left, (0, 3). -9000 must match 27000, and 36000
  // must change nothing.
  for (const Case& c : {Case{9000, 2, 4, 0, 3}, Case{27000, 2, 4, 1, 0}, Case{-9000, 2, 4, 1, 0}, Case{18000, 4, 2, 3, 1},
                        Case{36000, 4, 2, 0, 0}}) {
    const int handle = MakeHandle(4, 2, 1, Corner);
    ASSERT_EQ(LibRotateImage(handle, c.hundredths), 1);
    const Pixels p = Read(handle);
    EXPECT_EQ(p.width, c.width) << c.hundredths;
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.rgb[(c.y * p.width + c.x) * 3], 250) << c.hundredths;
    LibDeleteImage(handle);
  }
  const int handle = MakeHandle(4, 2, 3, Corner);
  // 45 degrees is not a quarter turn; it is refused and the image keeps its width.
  EXPECT_EQ(LibRotateImage(handle, 4500), -1);
  EXPECT_EQ(Read(handle).width, 4);
  LibDeleteImage(handle);
}

TEST(LibraryTransforms, MirrorNegateAndDepthChanges) {
  int handle = MakeHandle(4, 2, 3, Corner);
  ASSERT_EQ(LibMirrorImage(handle), 1);
  // The marked pixel moves from x = 0 to x = 3, which starts at byte 9.
  EXPECT_EQ(Read(handle).rgb[3 * 3], 250);
  ASSERT_EQ(LibNegateImage(handle), 1);
  // 255 - 250 = 5.
  EXPECT_EQ(Read(handle).rgb[3 * 3], 5);
  LibDeleteImage(handle);
  // Negating an 8-bit image changes its indices, not its palette.
  handle = MakeHandle(4, 2, 1, Corner);
  // 256 palette entries of 4 bytes.
  uint8_t before[1024], after[1024];
  LibGetPalette(handle, before);
  ASSERT_EQ(LibNegateImage(handle), 1);
  LibGetPalette(handle, after);
  EXPECT_EQ(std::memcmp(before, after, 1024), 0);
  EXPECT_EQ(Read(handle).rgb[0], 5);
  // 1 bit: light pixels white, dark black.
  ASSERT_EQ(LibReduceTo1Bit(handle), 1);
  int w, h, bits;
  LibGetDib(handle, &w, &h, &bits);
  EXPECT_EQ(bits, 1);
  ASSERT_EQ(LibConvertToGrey(handle), 1);
  EXPECT_EQ(Read(handle).rgb[0], 0);
  EXPECT_EQ(Read(handle).rgb[3], 255);
  LibDeleteImage(handle);
  handle = MakeHandle(3, 3, 1, Corner);
  ASSERT_EQ(LibConvertTo24Bit(handle), 1);
  LibGetDib(handle, &w, &h, &bits);
  EXPECT_EQ(bits, 24);
  LibDeleteImage(handle);
}

TEST(LibraryTransforms, PaletteReductionKeepsFewColoursExactly) {
  // x / 10 and y / 10 form 3 x 2 flat blocks, so there are only 6 colours. They fit in the
  // palette, and the pixels must come back unchanged.
  const int handle = MakeHandle(30, 20, 3, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(((x / 10) * 80 + (y / 10) * 30 + c * 7) % 256); });
  const Pixels before = Read(handle);
  ASSERT_EQ(LibReduceToOptimisedPalette(handle), 1);
  int w, h, bits;
  LibGetDib(handle, &w, &h, &bits);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(Read(handle).rgb, before.rgb);
  LibDeleteImage(handle);
  // Many colours: 256 of them at most, each pixel near its own.
  const int noisy = MakeHandle(64, 64, 3, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * 4 + c * y); });
  const Pixels many = Read(noisy);
  ASSERT_EQ(LibReduceColours(noisy, 8, 0, 256), 1);
  const Pixels reduced = Read(noisy);
  int worst = 0;
  // The largest difference in any single channel, not a distance between whole colours.
  for (size_t i = 0; i < many.rgb.size(); ++i) worst = std::max(worst, std::abs(many.rgb[i] - reduced.rgb[i]));
  EXPECT_LT(worst, 40);
  LibDeleteImage(noisy);
}

TEST(LibraryLoad, TheLoadRegionIsClampedAndAnEmptyOneFails) {
  const Bytes bmp = MakeBmp(BmpLayout{24}, 6, 4, Bgr);
  // The region starts at (4, 1) in a 6 x 4 image, so 100 x 100 is clamped to 2 x 3 and the first
  // pixel has red 4 * 40 = 160.
  LibSetLoadRegion(4, 1, 100, 100);
  int handle = Decode(bmp);
  // Reset before the ASSERT, so that a failure here does not leave the region set for later tests.
  LibSetLoadRegion(0, 0, 0, 0);
  ASSERT_GE(handle, 0);
  const Pixels p = Read(handle);
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.height, 3);
  EXPECT_EQ(p.rgb[0], Red(4, 1));
  LibDeleteImage(handle);
  // x = 6 is just past the last column, so no pixels remain.
  LibSetLoadRegion(6, 0, 5, 5);
  EXPECT_EQ(Decode(bmp), -1);
  LibSetLoadRegion(0, 0, 0, 0);
}

TEST(LibraryLoad, RecognisesContentNotNamesAndSendsPhotoCdPacksToTheStandIn) {
  Bytes junk(3000, 0x41);
  EXPECT_EQ(Decode(junk), -1);
  std::memcpy(&junk[2048], "PCD_IPI", 7);
  EXPECT_EQ(Decode(junk), -1);  // no Photo CD stand-in yet
  // Static, because the decoder is passed as a plain function pointer and its lambda cannot
  // capture a local variable.
  static int levelSeen;
  LibSetPhotoCdDecoder([](const uint8_t*, int64_t, int level) {
    levelSeen = level;
    return MakeHandle(5, 5, 3, Corner);
  });
  ImageRecord r{};
  InitImageRecord(&r);
  r.fileKind = kFileKindPhotoCd;
  InputFileSet set{};
  // The set only points into junk, which must stay alive until the load below is done.
  set.count = 1, set.data[0] = set.bytes[0] = junk.data(), set.sizes[0] = static_cast<int32_t>(junk.size());
  LoadImageThroughLibrary(&r, &set, 3);
  // Removed before the ASSERT, so the decoder does not stay installed when the test stops early.
  LibSetPhotoCdDecoder(nullptr);
  ASSERT_GE(r.imageHandle, 0);
  EXPECT_EQ(levelSeen, 3);
  LibDeleteImage(r.imageHandle);
}

TEST(LibraryFileType, IsFortyForJpegCompressedTiffOnly) {
  // A little-endian TIFF whose first directory holds one entry: Compression.
  auto tiff = [](uint16_t compression) {
    // The directory at offset 8 has one entry: tag 0x0103, type 3 (16-bit), count 1. The value of
    // the entry is at offset 18, where the next line writes it.
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x03, 0x01, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLe16(b, 18, compression);
    return b;
  };
  const char* path = "image_tests_file_type.tif";
  struct Case {
    Bytes bytes;
    int expected;
  };
  // Of the compressions tried, 6 gives 40 while 5 and 7 give 0. The GIF gives -1, and so does the
  // TIFF whose directory offset, 65535, lies beyond its 8 bytes.
  for (const Case& c : {Case{tiff(6), 40}, Case{tiff(5), 0}, Case{tiff(7), 0}, Case{Bytes{'G', 'I', 'F', '8', '9', 'a'}, -1},
                        Case{Bytes{'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}, -1}}) {
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    EXPECT_EQ(LibGetFileType(path), c.expected);
  }
  std::remove(path);
  EXPECT_EQ(LibGetFileType("no such file.tif"), -1);
}

TEST(LibrarySave, TiffRoundTripsAtEveryDepth) {
  for (int channels : {1, 3}) {
    // With 13 columns the rows do not fill whole 4-byte words at 8 or 24 bits, nor whole bytes at
    // 1 bit, so row padding is tested too.
    const int handle = MakeHandle(13, 7, channels, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * 19 + y * 3 + c * 70); });
    const Pixels before = Read(handle);
    ImageRecord view{};
    // The record only borrows the handle, which is deleted at the end of the loop.
    view.imageHandle = handle;
    Bytes buffer(5000);
    const int64_t bytes = SaveLibraryImageToMemory(&view, buffer.data(), 5000, kLibFormatTiff);
    ASSERT_GT(bytes, 0);
    EXPECT_EQ(buffer[0], 'I');
    const int back = LoadLibraryImageFromMemory(buffer.data(), bytes);
    ASSERT_GE(back, 0);
    EXPECT_EQ(Read(back).rgb, before.rgb);
    LibDeleteImage(back);
    // Changes the image in place, so the record now saves the 1-bit version and the expected
    // values must come from before.
    ASSERT_EQ(LibReduceTo1Bit(handle), 1);
    const int64_t mono = SaveLibraryImageToMemory(&view, buffer.data(), 5000, kLibFormatTiff);
    const int oneBit = LoadLibraryImageFromMemory(buffer.data(), mono);
    ASSERT_GE(oneBit, 0);
    const Pixels p = Read(oneBit);
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
      const uint8_t* rgb = &before.rgb[i];
      // Grey is the weighted sum of the channels, and 128 or more becomes white. (76, 146, 216)
      // gives 132 and so 255; (38, 108, 178) gives 94 and so 0.
      ASSERT_EQ(p.rgb[i], (30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100 >= 128 ? 255 : 0);
    }
    LibDeleteImage(oneBit);
    LibDeleteImage(handle);
  }
}

TEST(LibraryJpeg, CompressesRowsAndRefusesTruncatedStreams) {
  const int w = 64, h = 48;
  Bytes rows(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>((i * 7 + i / 200) % 256);
  // State for the row callback below: the pixels and the number of the next row to hand out.
  struct Supply {
    const Bytes* rows;
    int next;
  } supply{&rows, 0};
  // A row of 64 * 3 = 192 bytes is already a multiple of 4, so the tight rows need no padding.
  DibHeader header{40, w, h, 1, 24, 0, 0, 300, 300, 0, 0};
  GrowBuffer out;
  InitGrowBuffer(&out);
  LibSetSaveQuality(90);
  // Called for one row at a time; n is the row's size in bytes, so next * n is where the row
  // starts. Returning n reports a full row.
  const int64_t bytes = LibCompressJpegRows(&out, &header, 13, [](void* c, uint8_t* d, int32_t, int32_t n) {
    auto* s = static_cast<Supply*>(c);
    std::memcpy(d, s->rows->data() + static_cast<size_t>(s->next++) * n, static_cast<size_t>(n));
    return n;
  }, &supply);
  ASSERT_GT(bytes, 0);
  // FF D8 is the marker that starts a JPEG stream.
  EXPECT_EQ(out.data[0], 0xFF);
  EXPECT_EQ(out.data[1], 0xD8);
  int handle = LibLoadJpegFromMemory(out.data, static_cast<int64_t>(out.length), 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(Read(handle).width, w);
  LibDeleteImage(handle);
  // The middle cut removes only the last two bytes, where a JPEG stream has its end marker; even
  // that is refused.
  for (size_t cut : {out.length * 6 / 10, out.length - 2, size_t{200}}) {
    EXPECT_EQ(LibLoadJpegFromMemory(out.data, static_cast<int64_t>(cut), 0), -1) << cut;
  }
  // Corrupt entropy data: a marker in the middle of the scan.
  Bytes damaged(out.data, out.data + out.length);
  damaged[damaged.size() / 2] = 0xFF, damaged[damaged.size() / 2 + 1] = 0xD5;
  EXPECT_EQ(LibLoadJpegFromMemory(damaged.data(), static_cast<int64_t>(damaged.size()), 0), -1);
  FreeGrowBuffer(&out);
  header.bitCount = 16;
  // With no callback to supply rows, the 0 has to come from checking the arguments before any row
  // is asked for. The next call changes the third argument in the same way.
  EXPECT_EQ(LibCompressJpegRows(&out, &header, 13, nullptr, nullptr), 0);
  header.bitCount = 24;
  EXPECT_EQ(LibCompressJpegRows(&out, &header, 1, nullptr, nullptr), 0);
}

namespace {

// The CRC-32 that PNG uses, worked out bit by bit without a table: it starts with all bits set and
// is inverted at the end.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// A PNG signature and its header chunk, with the right check value.
Bytes PngHeader(uint32_t width, uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendBe32(b, 13);
  Append(b, {'I', 'H', 'D', 'R'});
  AppendBe32(b, width), AppendBe32(b, height);
  Append(b, {8, 2, 0, 0, 0});
  // The check value covers the chunk's type and data but not its length: 4 + 13 = 17 bytes,
  // starting after the 8-byte signature and the 4-byte length. As it is right, it gives a reader
  // no reason to refuse the header.
  AppendBe32(b, Crc32(&b[12], 17));
  return b;
}

}  // namespace

TEST(LibraryLoad, AHeaderClaimingAHugeImageFailsThatFileOnly) {
  const int images = LibCountImages();
  // 60000 * 60000 pixels of 3 bytes are 10.8 billion bytes, more than 32 bits can count.
  EXPECT_EQ(Decode(PngHeader(60000, 60000)), -1);
  Bytes bmp = MakeBmp(BmpLayout{8}, 4, 4, Index);
  PutLe32(bmp, 18, 60000), PutLe32(bmp, 22, 60000);
  EXPECT_EQ(Decode(bmp), -1);
  Bytes psd = MakePsd(PsdLayout{3, 8, 3, 1}, 4, 4, [](int, int, int) { return static_cast<uint8_t>(1); });
  // Height is at offset 14 and width at 18 in the Photoshop header.
  PutBe32(psd, 14, 60000), PutBe32(psd, 18, 60000);
  EXPECT_EQ(Decode(psd), -1);
  EXPECT_EQ(LibCountImages(), images);
  // An ordinary file must still load after the three refusals.
  const int handle = Decode(MakeBmp(BmpLayout{24}, 6, 4, Bgr));
  EXPECT_GE(handle, 0);
  LibDeleteImage(handle);
}

TEST(LibraryHandles, ThreadsCreateTurnAndDeleteImagesSafely) {
  const int images = LibCountImages();
  auto work = [] {
    for (int i = 0; i < 200; ++i) {
      // Odd rounds use 3 channels and even ones 1.
      const int handle = MakeHandle(16, 8, 1 + 2 * (i & 1), Corner);
      // abort ends the whole program at the first failure; an ASSERT here would only leave the
      // lambda.
      if (handle < 0 || LibRotateImage(handle, 9000) != 1 || LibDeleteImage(handle) != 1) std::abort();
    }
  };
  std::thread printing(work), processing(work);
  // Both threads must have finished before the count is compared, as each may hold an image until
  // then.
  printing.join();
  processing.join();
  EXPECT_EQ(LibCountImages(), images);
}
