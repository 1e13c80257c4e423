/*
 * Draws a percentage bar as a small window of its own. The value lives in the window's extra
 * bytes: WM_CREATE sets it to -1, WM_SET_PROGRESS replaces it and repaints the inside at once, and
 * WM_PAINT draws the bevel and then the inside from the stored value. Both ways end in
 * PaintProgressBar, which can also draw on any device context without such a window.
 */
#include "server/progress_bar_win32.h"

#include <cstdio>

#include "server/app_palette_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/program_fonts_win32.h"

namespace {

constexpr int kTextBoxHeight = 16;
constexpr int kBarInset = 2;

void FillWith(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  // Skips the empty part of the bar at 0 and at 100 percent.
  if (right <= left || bottom <= top) return;
  const RECT rect = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void WritePercent(HDC dc, int left, int top, int right, int bottom, int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%i%c", percent, '%');
  // Saving and restoring undoes the clip, font and colours together, so the font is no longer
  // selected when the caller gets the context back.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, left, top, right, bottom);
  SelectObject(dc, GetProgramFont(kFont8Semibold));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  // Centres the text box: a bar 20 high puts it 2 below the top. In a bar lower than 16 it sticks
  // out and the clip cuts it.
  const int boxTop = top + (bottom - top - kTextBoxHeight) / 2;
  RECT box = {left, boxTop, right, boxTop + kTextBoxHeight};
  DrawTextA(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
}

// Offset 0 of the extra bytes, so the window class must reserve room for a LONG_PTR.
int ValueOf(HWND window) { return static_cast<int>(GetWindowLongPtrA(window, 0)); }

void PaintInClient(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  // The inset leaves the bevel alone, which is why a progress change need not redraw it.
  PaintProgressBar(dc, client.left + kBarInset, client.top + kBarInset, client.right - kBarInset,
                   client.bottom - kBarInset, ValueOf(window));
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SelectAppPaletteBg(dc);
  RECT client;
  GetClientRect(window, &client);
  DrawBevelPanel(dc, client.left, client.top, client.right, client.bottom, 1, kProgressGrey);
  PaintInClient(window, dc);
  EndPaint(window, &paint);
}

void OnSetProgress(HWND window, int percent) {
  // Stored before painting, because PaintInClient reads the value back from the window.
  SetWindowLongPtrA(window, 0, percent);
  HDC dc = GetDC(window);
  SelectAppPaletteBg(dc);
  PaintInClient(window, dc);
  ReleaseDC(window, dc);
}

}  // namespace

void PaintProgressBar(HDC dc, int left, int top, int right, int bottom, int percent) {
  if (right <= left || bottom <= top) return;
  // A negative value means no progress to show: plain grey without a number.
  if (percent < 0) {
    FillWith(dc, left, top, right, bottom, kProgressGrey);
    return;
  }
  if (percent > 100) percent = 100;
  // From 2 to 202 at 25 percent the edge is 2 + 25 * 200 / 100 = 52. Multiplying first keeps the
  // integer division from losing the fraction.
  const int edge = left + percent * (right - left) / 100;
  FillWith(dc, left, top, edge, bottom, kProgressYellow);
  FillWith(dc, edge, top, right, bottom, kProgressGrey);
  WritePercent(dc, left, top, right, bottom, percent);
}

LRESULT CALLBACK ProgressBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetWindowLongPtrA(window, 0, -1);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_SET_PROGRESS:
      // Going through the signed INT_PTR keeps a negative value such as -1 negative.
      OnSetProgress(window, static_cast<int>(static_cast<INT_PTR>(wParam)));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
