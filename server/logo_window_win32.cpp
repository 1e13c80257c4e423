/*
 * Shows a topmost picture window that goes away on a timer, a key or a click. The handlers behind
 * the window procedure share g_logo, which describes the most recently created logo. Creation
 * sizes and shows the window, takes the mouse and starts the timer; painting loads the bitmap
 * afresh and sets the flag that dismissal and WaitForLogoPaint look at. Destruction frees the
 * palette and fonts but leaves the window handle and the flag, so a logo that painted and then
 * closed still counts as painted.
 */
#include "logo_window_win32.h"

#include "bitmap_drawing_win32.h"

namespace {

constexpr UINT_PTR kLogoTimer = 1;
constexpr int kPaletteDisplayBits = 8;

// The logo's state; one logo at a time, on the UI thread.
struct LogoState {
  HWND window = nullptr;
  bool painted = false;
  bool closing = false;
  HFONT titleFont = nullptr;
  HFONT textFont = nullptr;
  HPALETTE palette = nullptr;  // the bitmap's own palette on 8-bit displays
  int displayBits = 0;
};

LogoState g_logo;

HFONT CreateLogoFont(int width, int weight) {
  return CreateFontA(10, width, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

void DeleteLogoPalette() {
  if (g_logo.palette) DeleteObject(g_logo.palette);
  g_logo.palette = nullptr;
}

void DeleteLogoFonts() {
  if (g_logo.titleFont) DeleteObject(g_logo.titleFont);
  if (g_logo.textFont) DeleteObject(g_logo.textFont);
  g_logo.titleFont = g_logo.textFont = nullptr;
}

void OnCreate(HWND window) {
  g_logo.window = window;
  g_logo.painted = false;
  g_logo.closing = false;
  DeleteLogoFonts();
  g_logo.titleFont = CreateLogoFont(7, FW_SEMIBOLD);
  g_logo.textFont = CreateLogoFont(0, FW_MEDIUM);
  RECT created;
  GetWindowRect(window, &created);
  // The half difference is negative for a window narrower than the logo: at left 300 and 200 wide,
  // x is 300 + (200 - 512) / 2 = 144, which keeps the centre at 400.
  const int x = created.left + (created.right - created.left - kLogoWidth) / 2;
  const int y = created.top + (created.bottom - created.top - kLogoHeight) / 2;
  SetWindowPos(window, HWND_TOPMOST, x, y, kLogoWidth, kLogoHeight, SWP_SHOWWINDOW);
  // With the capture held, a click over another window of this thread also reaches the logo.
  SetCapture(window);
  SetTimer(window, kLogoTimer, kLogoTimerMs, nullptr);
}

// On 8-bit displays the bitmap comes with its own palette, which replaces (and frees)
// the one of the previous paint.
HBITMAP LoadLogoBitmap(HDC dc) {
  HMODULE module = GetModuleHandleA(nullptr);
  if (g_logo.displayBits != kPaletteDisplayBits) return LoadBitmapA(module, MAKEINTRESOURCEA(kLogoBitmapId));
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LoadResourceDib(module, MAKEINTRESOURCEA(kLogoBitmapId), &palette);
  if (palette) {
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  // The old palette was deselected at the end of the paint that loaded it; GDI does not delete a
  // palette still selected into a DC.
  DeleteLogoPalette();
  g_logo.palette = palette;
  return bitmap;
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // LoadLogoBitmap chooses its way of loading by this value, so it must be set first.
  g_logo.displayBits = GetDeviceCaps(dc, BITSPIXEL);
  HBITMAP bitmap = LoadLogoBitmap(dc);
  if (bitmap) {
    BlitBitmap(dc, 0, 0, bitmap);
    DeleteObject(bitmap);
  }
  // The window DC goes back to the system; it must not keep the palette selected.
  if (g_logo.palette) SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EndPaint(window, &paint);
  // Set whether or not a bitmap was loaded; from here on a key or a click can close the logo.
  g_logo.painted = true;
}

void Close(HWND window) {
  DeleteLogoPalette();
  // Set before DestroyWindow, which runs OnDestroy before it returns; OnDismiss ignores whatever
  // arrives after this.
  g_logo.closing = true;
  ReleaseCapture();
  KillTimer(window, kLogoTimer);
  DestroyWindow(window);
}

// A key or a click closes the logo only once it has been seen; the timer closes it in
// any case, so a logo that could not paint never stays up holding the mouse.
void OnDismiss(HWND window, bool timer) {
  if (g_logo.closing || (!g_logo.painted && !timer)) return;
  Close(window);
}

void OnPaletteChanged(HWND window, HWND changer) {
  // The logo's own RealizePalette can raise this message too; answering it would realize the
  // palette over and over.
  if (changer == window || !g_logo.palette) return;
  HDC dc = GetDC(window);
  HPALETTE previous = SelectPalette(dc, g_logo.palette, TRUE);
  RealizePalette(dc);
  InvalidateRect(window, nullptr, TRUE);
  if (previous) SelectPalette(dc, previous, TRUE);
  ReleaseDC(window, dc);
}

// Repeats the releases of Close for a window destroyed some other way; after Close only the fonts
// are left to free.
void OnDestroy(HWND window) {
  g_logo.closing = true;
  KillTimer(window, kLogoTimer);
  if (GetCapture() == window) ReleaseCapture();
  DeleteLogoPalette();
  DeleteLogoFonts();
}

bool PaintedLogo(HWND logo) { return logo && g_logo.window == logo && g_logo.painted; }

}  // namespace

LRESULT CALLBACK LogoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
      OnDismiss(window, false);
      return 0;
    case WM_TIMER:
      if (wParam == kLogoTimer) OnDismiss(window, true);
      return 0;
    case WM_PALETTECHANGED:
      OnPaletteChanged(window, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_DESTROY:
      OnDestroy(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterLogoClass(HINSTANCE instance) {
  WNDCLASSA logo = {};
  logo.style = CS_HREDRAW | CS_VREDRAW;
  logo.lpfnWndProc = LogoWndProc;
  logo.hInstance = instance;
  logo.hCursor = LoadCursor(nullptr, IDC_ARROW);
  logo.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  logo.lpszClassName = kLogoClassName;
  return RegisterClassA(&logo) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateLogoWindow(HINSTANCE instance, const RECT& centreOn, int width, int height, const char* caption) {
  const int x = centreOn.left + (centreOn.right - centreOn.left - width) / 2;
  const int y = centreOn.top + (centreOn.bottom - centreOn.top - height) / 2;
  return CreateWindowExA(WS_EX_TOPMOST, kLogoClassName, caption ? caption : "", WS_POPUP, x, y, width, height, nullptr,
                         nullptr, instance, nullptr);
}

bool LogoHasPainted() { return g_logo.painted; }

bool WaitForLogoPaint(HWND logo, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!PaintedLogo(logo) && logo && IsWindow(logo)) {
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_ALLINPUT);
    MSG message;
    // The queue is emptied before the next wait, because MsgWaitForMultipleObjects does not wake
    // for messages an earlier peek has already seen.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // The peek took the quit message off the queue, so it is posted again for the caller's own
        // message loop.
        PostQuitMessage(static_cast<int>(message.wParam));
        return PaintedLogo(logo);
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return PaintedLogo(logo);
}
