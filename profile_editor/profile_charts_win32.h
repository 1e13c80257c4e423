// Charts of the profile editor, also drawn by the monitor page.
#pragma once

#include <windows.h>

#include <cstdint>

// Ink bars of four percentages (0..100 each) in the rectangle.
void DrawInkBars(HDC dc, int left, int top, int right, int bottom, int c, int m, int y, int k);
// One 21-point curve on a 0-100 % grid; `highlighted` -1 for none.
void DrawCurve(HDC dc, int left, int top, int right, int bottom, const uint8_t curve[21], COLORREF colour,
               int penWidthLessOne, int grid, int highlighted);
// A column of value labels with grid lines.
void DrawScale(HDC dc, int x, int y, int width, int height, int base, int count, int mode);
// The print-result dialog over a 21-byte table: 1 after OK (table updated), 0 after Cancel.
int ShowDotGainFeedbackDialog(HWND owner, const char* title, const char* label, uint8_t table[21]);
