/*
 * Checks the palette and blit helpers by drawing onto a DibCanvas and reading single pixels or
 * palette entries back. The expected values come either from a header and colour table built byte
 * by byte in HeaderWithTable, or from the logo resource as LogoResource reads it, so a helper is
 * not measured against its own output. Bitmaps and palettes that a call hands back belong to the
 * test, which deletes them after its last check.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "server/bitmap_drawing_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/server/logo_resource_win32.h"

namespace {

// Differs from the black and white that frames and marks are drawn in, so a pixel still in this
// colour was not touched.
const COLORREF kBackground = RGB(255, 0, 255);

std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
  // Asked for zero entries with no buffer, GetPaletteEntries answers the palette's size; the
  // second call then fills a vector of just that length.
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

// An info header followed by a colour table whose entry i is blue i, green 2i, red 3i.
std::vector<uint8_t> HeaderWithTable(uint16_t bits, uint32_t used, int tableEntries) {
  // The zero fill leaves biCompression at BI_RGB and the fourth byte of each table entry at 0.
  // Sixteen entries give 40 + 16 * 4 = 104 bytes.
  std::vector<uint8_t> bytes(40 + tableEntries * 4, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  header->biSize = 40;
  header->biWidth = 1;
  header->biHeight = 1;
  header->biPlanes = 1;
  header->biBitCount = bits;
  header->biClrUsed = used;
  for (int i = 0; i < tableEntries; ++i) {
    bytes[40 + i * 4] = static_cast<uint8_t>(i);
    // Values past 255 wrap: entry 200 gets green 400 - 256 = 144. The checks cast in the same way,
    // so both sides agree.
    bytes[40 + i * 4 + 1] = static_cast<uint8_t>(2 * i);
    bytes[40 + i * 4 + 2] = static_cast<uint8_t>(3 * i);
  }
  return bytes;
}

TEST(DibPalette, EntriesComeFromTheColourTableThatIsThere) {
  struct Case {
    uint16_t bits;
    uint32_t used;
    // A used count of 0 stands for the full table, 2 to the power of bits, and 999 is cut to 256.
    // The table is built with just this many entries, so reading more would leave the buffer.
    int expect;
  } cases[] = {{8, 0, 256}, {8, 16, 16}, {4, 0, 16}, {4, 5, 5}, {1, 0, 2}, {8, 999, 256}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HeaderWithTable(c.bits, c.used, c.expect);
    // Starts at a value no palette can have, so a count that was not written shows up.
    int count = -1;
    HPALETTE palette = CreateDibPalette(reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()), &count);
    ASSERT_NE(palette, nullptr) << c.bits << "/" << c.used;
    EXPECT_EQ(count, c.expect);
    const std::vector<PALETTEENTRY> entries = Entries(palette);
    ASSERT_EQ(static_cast<int>(entries.size()), c.expect);
    for (int i = 0; i < c.expect; ++i) {
      EXPECT_EQ(entries[i].peRed, static_cast<BYTE>(3 * i));
      EXPECT_EQ(entries[i].peGreen, static_cast<BYTE>(2 * i));
      EXPECT_EQ(entries[i].peBlue, static_cast<BYTE>(i));
      EXPECT_EQ(entries[i].peFlags, 0);
    }
    DeleteObject(palette);
  }
}

TEST(DibPalette, DeepBitmapsHaveNone) {
  // The header claims four colours and the table is really there, yet at 24 bits the depth
  // decides: no palette and a count of 0.
  std::vector<uint8_t> bytes = HeaderWithTable(24, 4, 4);
  int count = -1;
  EXPECT_EQ(CreateDibPalette(reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()), &count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(ResourceDib, LoadsTheLogoWithItsPalette) {
  LogoResource logo;
  ASSERT_NE(logo.bytes, nullptr);
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LoadResourceDib(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(125), &palette);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(palette, nullptr);
  BITMAP info;
  GetObject(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 512);
  EXPECT_EQ(info.bmHeight, 282);
  const std::vector<PALETTEENTRY> entries = Entries(palette);
  ASSERT_EQ(static_cast<int>(entries.size()), logo.colours);
  // Entry 1 starts at byte 4 and is stored blue, green, red, so its red is byte 6.
  EXPECT_EQ(entries[1].peRed, logo.Table()[4 + 2]);
  EXPECT_EQ(entries[1].peBlue, logo.Table()[4]);

  DibCanvas canvas(512, 282, kBackground);
  BlitBitmapWithPalette(canvas.dc(), 0, 0, bitmap, palette);
  for (POINT p : {POINT{0, 0}, POINT{511, 281}, POINT{200, 60}, POINT{300, 120}, POINT{256, 200}}) {
    EXPECT_EQ(canvas.At(p.x, p.y), logo.At(p.x, p.y)) << p.x << "," << p.y;
  }
  DeleteObject(bitmap);
  DeleteObject(palette);
}

TEST(ResourceDib, MissingOrDamagedResourcesGiveNoBitmap) {
  for (const char* name : {"NO SUCH BITMAP", "DAMAGED"}) {
    // A dummy handle that is not null, so finding null afterwards proves the call cleared it on
    // failure.
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(LoadResourceDib(GetModuleHandleA(nullptr), name, &palette), nullptr) << name;
    EXPECT_EQ(palette, nullptr) << name;
  }
}

TEST(BitmapBlit, CopiesTheWholeBitmapAtThePlace) {
  LogoResource logo;
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(125));
  ASSERT_NE(bitmap, nullptr);
  // Larger than 40 + 512 = 552 by 10 + 282 = 292, which leaves background on all four sides of the
  // copy.
  DibCanvas canvas(600, 300, kBackground);
  BlitBitmap(canvas.dc(), 40, 10, bitmap);
  EXPECT_EQ(canvas.At(40, 10), logo.At(0, 0));
  EXPECT_EQ(canvas.At(40 + 511, 10 + 281), logo.At(511, 281));
  EXPECT_EQ(canvas.At(39, 10), kBackground);
  EXPECT_EQ(canvas.At(40 + 512, 10), kBackground);
  // The shared memory DC is used again for a second target.
  DibCanvas second(520, 290, kBackground);
  BlitBitmap(second.dc(), 0, 0, bitmap);
  EXPECT_EQ(second.At(300, 120), logo.At(300, 120));
  DeleteObject(bitmap);
}

TEST(BitmapBlit, FramedResourceBitmapSitsInABlackOutline) {
  LogoResource logo;
  DibCanvas canvas(530, 300, kBackground);
  DrawResourceBitmapFramed(canvas.dc(), 125, 5, 7);
  const COLORREF black = RGB(0, 0, 0);
  EXPECT_EQ(canvas.At(5, 7), black);
  // The outline adds one pixel on each side, 514 x 284 in all, so its last pixel lies 513 and 283
  // from the corner and the image starts at (6, 8).
  EXPECT_EQ(canvas.At(5 + 513, 7 + 283), black);
  EXPECT_EQ(canvas.At(5 + 200, 7), black);
  EXPECT_EQ(canvas.At(5, 7 + 100), black);
  EXPECT_EQ(canvas.At(6, 8), logo.At(0, 0));
  EXPECT_EQ(canvas.At(6 + 300, 8 + 120), logo.At(300, 120));
  EXPECT_EQ(canvas.At(5 + 514, 7), kBackground);

  DibCanvas untouched(50, 50, kBackground);
  // No bitmap has this number, so not even the frame may appear: all 50 * 50 pixels keep the
  // background.
  DrawResourceBitmapFramed(untouched.dc(), 9999, 0, 0);
  EXPECT_EQ(untouched.Count(kBackground, 0, 0, 50, 50), 2500);
}

TEST(CrossMark, CentresTheCrossedOrEmptyBox) {
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  for (int crossed : {0, 1}) {
    DibCanvas canvas(33, 33, kBackground);
    DrawCrossMark(canvas.dc(), 0, 0, 33, 33, crossed);
    // A 13 x 13 mark at ((33 - 13) / 2, (33 - 13) / 2).
    EXPECT_EQ(canvas.At(10, 10), black) << crossed;
    EXPECT_EQ(canvas.At(22, 22), black) << crossed;
    EXPECT_EQ(canvas.At(9, 10), kBackground) << crossed;
    EXPECT_EQ(canvas.At(23, 22), kBackground) << crossed;
    // The middle of the mark, 10 + 6, is where the two diagonals meet. Column 12 of the same row
    // lies off both, so it is white in either state.
    EXPECT_EQ(canvas.At(16, 16), crossed ? black : white) << crossed;
    EXPECT_EQ(canvas.At(12, 16), white) << crossed;
  }
}

}  // namespace
