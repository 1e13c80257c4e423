/*
 * Draws centred text on a grey ground, in black or grey according to a flag in window bytes 0.
 * StaticTextWndProc stores a new text or flag and invalidates; OnPaint reads both back from the
 * window, so nothing is cached between paints.
 */
#include "server/static_text_win32.h"

#include "server/app_palette_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/text_drawing_win32.h"

namespace {

constexpr COLORREF kStaticGrey = RGB(192, 192, 192);
constexpr COLORREF kGreyedColour = RGB(128, 128, 128);
constexpr COLORREF kNormalColour = RGB(0, 0, 0);
constexpr int kFontHeight = 8;

// The extra bytes start at zero, so a window looks greyed until WM_SET_STATIC_LOOK arrives with a
// non-zero wParam.
bool IsNormalLook(HWND window) { return GetWindowLongPtrA(window, 0) != 0; }

HFONT MakeStaticFont() {
  return CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SelectAppPaletteBg(dc);
  RECT client;
  GetClientRect(window, &client);
  const COLORREF colour = IsNormalLook(window) ? kNormalColour : kGreyedColour;
  FillRectWithPen(dc, client.left, client.top, client.right, client.bottom, kStaticGrey, colour);
  char text[kStaticTextChars + 1] = "";
  // Text beyond kStaticTextChars is cut to fit the buffer.
  GetWindowTextA(window, text, sizeof text);
  HFONT font = MakeStaticFont();
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextCentredClipped(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, text);
  // The font must be out of the DC before it can be deleted.
  SelectObject(dc, previous);
  DeleteObject(font);
  EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK StaticTextWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole client area
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_SET_STATIC_LOOK:
      SetWindowLongPtrA(window, 0, wParam != 0 ? 1 : 0);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      // The text has to be stored before the repaint is requested, since OnPaint reads it from the
      // window.
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
