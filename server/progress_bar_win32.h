// The progress bar control "MyProgressClass": a sunken grey frame around a yellow bar
// that fills from the left, with the percent written across it.
#pragma once

#include <windows.h>

// To a progress bar: wParam the new percent (-1 empty). Painted at once and kept.
constexpr UINT WM_SET_PROGRESS = 1124;
// Window bytes the class reserves for the value of each bar.
constexpr int kProgressBarWindowBytes = sizeof(LONG_PTR);

constexpr COLORREF kProgressYellow = RGB(255, 255, 0);
constexpr COLORREF kProgressGrey = RGB(192, 192, 192);

// The bar in left..right x top..bottom (right and bottom exclusive). A percent above
// 100 counts as 100. Below 0 the bar is all grey, with no text. Otherwise it is yellow
// from the left edge to left + percent x width / 100 and grey after that, and
// "<percent>%" is written in black, centred across the whole bar in a box 16 pixels
// high, in the program's semibold font, clipped to the bar.
void PaintProgressBar(HDC dc, int left, int top, int right, int bottom, int percent);

// Starts at -1; paints the frame over its client area and the bar inset by 2 pixels.
LRESULT CALLBACK ProgressBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
