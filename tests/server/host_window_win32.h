// A top-level popup window for the tests to put controls in and paint on, with the
// window procedure the test gives; destroyed when the test ends.
#pragma once

#include <windows.h>

#include <string>

class HostWindow {
 public:
  HostWindow(const char* className, WNDPROC procedure, int x, int y, int width, int height) {
    WNDCLASSA host = {};
    host.style = CS_HREDRAW | CS_VREDRAW;
    host.lpfnWndProc = procedure;
    host.hInstance = GetModuleHandleA(nullptr);
    host.hCursor = LoadCursor(nullptr, IDC_ARROW);
    host.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    host.lpszClassName = className;
    RegisterClassA(&host);
    window_ = CreateWindowExA(0, className, className, WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                              host.hInstance, nullptr);
  }
  explicit HostWindow(const char* className) : HostWindow(className, DefWindowProcA, 0, 0, 400, 300) {}
  ~HostWindow() {
    if (IsWindow(window_)) DestroyWindow(window_);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND get() const { return window_; }

  HWND AddChild(const char* className, const char* text, DWORD style, int x, int y, int width, int height,
                int id) const {
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  }

 private:
  HWND window_ = nullptr;
};

// Handles whatever is queued for this thread.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// A child's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A pixel of a window's client area as its window DC reads it.
inline COLORREF ClientPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}
