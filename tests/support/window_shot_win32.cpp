/*
 * Photographs a window by copying its area of the screen into a bitmap and writing that out as a
 * BMP file. Because the pixels come from the screen, whatever covers the window is in the picture,
 * and painting must be finished beforehand. WaitForWindow finds the window, and LetWindowsSettle
 * dispatches the calling thread's messages so that its own windows can paint before the shot.
 */
#include "window_shot_win32.h"

#include <cstdio>
#include <vector>

#include "temp_folder.h"

bool SaveWindowShot(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context.
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15, so the stride is 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::fwrite(pixels.data(), 1, pixels.size(), out);
  return std::fclose(out) == 0;
}

HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction survives the tick count's wrap to zero: from 0xFFFFFFF0 to 0x10 gives 32
  // ms.
  while (GetTickCount() - start < timeoutMs) {
    HWND window = FindWindowA(className, title);
    if (window && IsWindowVisible(window)) return window;
    Sleep(100);
  }
  return nullptr;
}

std::string ArtifactFolder() {
  char value[MAX_PATH];
  // The result is 0 when the variable is unset and the needed size when the buffer is too small;
  // both lead to the executable's folder.
  DWORD n = GetEnvironmentVariableA("PLATEWELL_ARTIFACTS", value, MAX_PATH);
  std::string folder = n > 0 && n < MAX_PATH ? value : ExecutableFolder();
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

bool SaveArtifactShot(HWND window, const std::string& name) {
  return SaveWindowShot(window, ArtifactFolder() + "\\" + name + ".bmp");
}

void LetWindowsSettle(DWORD ms) {
  const DWORD start = GetTickCount();
  // The queue is emptied at least once, even when ms is 0.
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(20);
  } while (GetTickCount() - start < ms);
}
