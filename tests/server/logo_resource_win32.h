// The program's logo bitmap (resource 125) read straight from the module's bytes: an
// 8-bit bottom-up DIB with a 40-byte header and a colour table of biClrUsed (or 256)
// entries; what the drawing code should put on the screen, found without GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

struct LogoResource {
  const uint8_t* bytes = nullptr;
  int32_t width = 0, height = 0;
  int colours = 0;

  LogoResource() {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(125), RT_BITMAP);
    if (!found) return;
    bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    uint32_t used;
    std::memcpy(&width, bytes + 4, 4);
    std::memcpy(&height, bytes + 8, 4);
    std::memcpy(&used, bytes + 32, 4);
    colours = used ? static_cast<int>(used) : 256;
  }
  const uint8_t* Table() const { return bytes + 40; }
  // The colour of pixel (x, y), counted from the top, as RGB.
  COLORREF At(int x, int y) const {
    const int stride = (width + 3) & ~3;
    const uint8_t index = bytes[40 + colours * 4 + (height - 1 - y) * stride + x];
    const uint8_t* quad = Table() + index * 4;
    return RGB(quad[2], quad[1], quad[0]);
  }
};
