// The program's logical palette: 20 colours that every page and panel selects before
// painting, so that its colours stay true on 256-colour displays.
#pragma once

#include <windows.h>

constexpr int kAppPaletteEntries = 20;

// Creates the palette on first use, selects it into `dc` (as a background palette
// when forceBackground is non-zero) and realizes it. Returns the palette it replaced.
HPALETTE SelectAppPalette(HDC dc, BOOL forceBackground);
// SelectAppPalette(dc, 0): the palette in the foreground; every paint routine of the
// pages and panels calls it.
HPALETTE SelectAppPaletteBg(HDC dc);
// A new logical palette of the first `count` (1..20) program colours in their order;
// the caller owns it. Null for another count.
HPALETTE CreateAppPaletteOf(int count);
// Deletes the palette at exit; a later use creates it again.
void DeleteAppPalette();
