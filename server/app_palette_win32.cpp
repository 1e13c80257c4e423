/*
 * Builds logical palettes from a fixed colour table and keeps one full palette for the whole
 * process. That palette is created when first selected and shared by later calls, so callers must
 * not delete it.
 */
#include "app_palette_win32.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;

// Red, green, blue of each entry, in palette order.
constexpr BYTE kAppColours[kAppPaletteEntries][3] = {
    {0, 110, 168}, {171, 0, 112},   {210, 205, 0},   {0, 190, 240},   {245, 0, 160},
    {255, 245, 5}, {40, 40, 40},    {200, 100, 100}, {255, 200, 200}, {0, 0, 100},
    {80, 80, 130}, {180, 80, 80},   {200, 255, 200}, {32, 32, 32},    {64, 64, 64},
    {96, 96, 96},  {128, 128, 128}, {160, 160, 160}, {192, 192, 192}, {224, 224, 224},
};

HPALETTE g_appPalette = nullptr;

}  // namespace

HPALETTE CreateAppPaletteOf(int count) {
  if (count < 1 || count > kAppPaletteEntries) return nullptr;
  // LOGPALETTE ends in an array of one entry; the extra member gives the room for the other 19
  // directly behind it.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[kAppPaletteEntries - 1];
  } palette = {};
  palette.head.palVersion = kPaletteVersion;
  palette.head.palNumEntries = static_cast<WORD>(count);
  PALETTEENTRY* entries = palette.head.palPalEntry;
  for (int i = 0; i < count; ++i) {
    entries[i].peRed = kAppColours[i][0];
    entries[i].peGreen = kAppColours[i][1];
    entries[i].peBlue = kAppColours[i][2];
    entries[i].peFlags = 0;
  }
  return CreatePalette(&palette.head);
}

HPALETTE SelectAppPalette(HDC dc, BOOL forceBackground) {
  if (!g_appPalette) g_appPalette = CreateAppPaletteOf(kAppPaletteEntries);
  HPALETTE previous = SelectPalette(dc, g_appPalette, forceBackground);
  // Realizing acts on the palette currently selected, so it has to follow SelectPalette.
  RealizePalette(dc);
  return previous;
}

HPALETTE SelectAppPaletteBg(HDC dc) { return SelectAppPalette(dc, FALSE); }

// Delete only when no device context still has the palette selected.
void DeleteAppPalette() {
  if (g_appPalette) DeleteObject(g_appPalette);
  g_appPalette = nullptr;
}
