/*
 * Selects the program's palette into memory device contexts and reads it back through GDI. One
 * palette object serves both contexts and holds the 20 expected colours in order. After
 * DeleteAppPalette the next selection makes a fresh one.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "server/app_palette_win32.h"

namespace {

// The program's 20 colours, red, green, blue, in palette order.
const BYTE kExpected[20][3] = {
    {0, 110, 168},  {171, 0, 112},   {210, 205, 0},   {0, 190, 240},   {245, 0, 160},
    {255, 245, 5},  {40, 40, 40},    {200, 100, 100}, {255, 200, 200}, {0, 0, 100},
    {80, 80, 130},  {180, 80, 80},   {200, 255, 200}, {32, 32, 32},    {64, 64, 64},
    {96, 96, 96},   {128, 128, 128}, {160, 160, 160}, {192, 192, 192}, {224, 224, 224},
};

HPALETTE Selected(HDC dc) { return static_cast<HPALETTE>(GetCurrentObject(dc, OBJ_PAL)); }

TEST(AppPalette, HoldsTheProgramColoursAndIsMadeOnce) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPALETTE original = SelectAppPaletteBg(dc);
  HPALETTE palette = Selected(dc);
  ASSERT_NE(palette, original);
  // Without a buffer the call answers the number of entries.
  ASSERT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 20u);
  PALETTEENTRY entries[20];
  GetPaletteEntries(palette, 0, 20, entries);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(entries[i].peRed, kExpected[i][0]) << i;
    EXPECT_EQ(entries[i].peGreen, kExpected[i][1]) << i;
    EXPECT_EQ(entries[i].peBlue, kExpected[i][2]) << i;
    EXPECT_EQ(entries[i].peFlags, 0) << i;
  }

  HDC other = CreateCompatibleDC(nullptr);
  HPALETTE otherOriginal = SelectAppPalette(other, TRUE);
  EXPECT_EQ(Selected(other), palette);  // the same palette for every DC

  SelectPalette(dc, original, FALSE);
  SelectPalette(other, otherOriginal, FALSE);
  // A palette must not be deleted while a device context still has it selected, so both originals
  // go back first.
  DeleteAppPalette();
  // The returned palette can be ignored: original still names the one this context started with.
  SelectAppPaletteBg(dc);
  EXPECT_EQ(GetPaletteEntries(Selected(dc), 0, 0, nullptr), 20u);  // made again after deletion
  SelectPalette(dc, original, FALSE);
  DeleteAppPalette();
  DeleteDC(other);
  DeleteDC(dc);
}

}  // namespace
