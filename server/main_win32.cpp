// Platewell start-up: registers the main window class, shows the 640 x 480 main
// window centred on the screen and runs the message loop until it is closed.
#include <windows.h>

#include "base/memory.h"

namespace {

constexpr char kMainClass[] = "Platewell";
constexpr char kMainTitle[] = "Platewell";
constexpr int kMainWidth = 640;
constexpr int kMainHeight = 480;

void OnDestroy() { PostQuitMessage(0); }

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterMainClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMainClass;
  return RegisterClassA(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
  return CreateWindowExA(0, kMainClass, kMainTitle, WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX), x, y,
                         kMainWidth, kMainHeight, nullptr, nullptr, instance, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  RegisterMemoryTask();
  if (!RegisterMainClass(instance)) return 1;
  HWND window = CreateMainWindow(instance);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
