// The caption band's surface on GDI: a top-down 24-bit DIB section in a memory device
// context (the same pixels as a true-colour display, whatever the screen's depth),
// the channel's font, and DrawTextA for wrapping and measuring.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "base/locale_text.h"
#include "base/memory.h"
#include "caption_band_drawing.h"

// CreateBandFont copies the channel's bytes straight over a LOGFONTA, so a layout that differs has
// to stop the build.
static_assert(sizeof(LOGFONTA) == kCaptionFontBytes, "the channel's font is a LOGFONTA");
static_assert(offsetof(LOGFONTA, lfFaceName) == kCaptionFontFaceOffset, "face name offset");
static_assert(offsetof(LOGFONTA, lfOutPrecision) == kCaptionFontOutPrecisionOffset, "output precision offset");
static_assert(OUT_OUTLINE_PRECIS == kCaptionFontOutlinePrecision, "outline precision");

struct CaptionSurface {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previousBitmap;
  HFONT font;  // null when the stock font is selected
  HGDIOBJ previousFont;
  uint8_t* bits;
  int32_t width, height;
  size_t stride;
};

namespace {

// Drawing and measuring share these flags so that both wrap alike. DT_NOPREFIX keeps an ampersand
// in a caption as text instead of underlining the next letter.
constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

// Also takes a half-built surface, whose missing parts are still null. The earlier objects are
// selected back first, because GDI objects should not be deleted while a device context holds
// them.
void DestroySurface(CaptionSurface* surface) {
  if (!surface) return;
  if (surface->dc) {
    if (surface->previousFont) SelectObject(surface->dc, surface->previousFont);
    if (surface->previousBitmap) SelectObject(surface->dc, surface->previousBitmap);
  }
  if (surface->font) DeleteObject(surface->font);
  if (surface->bitmap) DeleteObject(surface->bitmap);
  if (surface->dc) DeleteDC(surface->dc);
  MemFree(surface);
}

HFONT CreateBandFont(const uint8_t* font) {
  LOGFONTA logical;
  std::memcpy(&logical, font, sizeof logical);
  logical.lfOutPrecision = OUT_OUTLINE_PRECIS;
  // A stored name may fill all 32 bytes, so the last one is forced to be the terminator.
  logical.lfFaceName[LF_FACESIZE - 1] = 0;
  return CreateFontIndirectA(&logical);
}

CaptionSurface* CreateSurface(int32_t width, int32_t height, const uint8_t* font) {
  if (width < 1 || height < 1 || !font) return nullptr;
  // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  if (stride * static_cast<size_t>(height) > 0x7FFFFFFF) return nullptr;
  auto* surface = static_cast<CaptionSurface*>(MemAlloc(sizeof(CaptionSurface)));
  *surface = CaptionSurface{};
  surface->width = width, surface->height = height, surface->stride = stride;
  surface->dc = CreateCompatibleDC(nullptr);
  if (!surface->dc) {
    DestroySurface(surface);
    return nullptr;
  }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  surface->bitmap = CreateDIBSection(surface->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!surface->bitmap || !bits) {
    DestroySurface(surface);
    return nullptr;
  }
  surface->bits = static_cast<uint8_t*>(bits);
  // Bytes of 255 make the new bitmap white, which has to happen before any text is drawn.
  std::memset(surface->bits, 255, stride * static_cast<size_t>(height));
  surface->previousBitmap = SelectObject(surface->dc, surface->bitmap);
  surface->font = CreateBandFont(font);
  // The stock font stands in without being stored in the font field, so DestroySurface does not
  // delete it.
  HGDIOBJ selected = surface->font ? static_cast<HGDIOBJ>(surface->font) : GetStockObject(DEFAULT_GUI_FONT);
  surface->previousFont = SelectObject(surface->dc, selected);
  SetTextColor(surface->dc, RGB(0, 0, 0));
  SetBkMode(surface->dc, TRANSPARENT);
  return surface;
}

int32_t DrawWrappedText(CaptionSurface* surface, const char* text, int32_t length, int32_t left, int32_t top,
                        int32_t right, int32_t bottom) {
  if (!surface || !text || length < 0) return -1;
  RECT area = {left, top, right, bottom};
  // DrawTextA reports failure as 0, which is no error when there is no text to draw.
  if (DrawTextA(surface->dc, text, length, &area, kTextFormat) == 0 && length > 0) return -1;
  // Measuring gets its own rectangle because DT_CALCRECT overwrites it and draws nothing. Text 900
  // pixels high from top 5 returns 905, even where the drawing was clipped at 795.
  RECT measured = {left, top, right, bottom};
  if (DrawTextA(surface->dc, text, length, &measured, kTextFormat | DT_CALCRECT) == 0 && length > 0) return -1;
  GdiFlush();
  return measured.bottom;
}

const uint8_t* SurfaceRow(CaptionSurface* surface, int32_t y) {
  if (!surface || y < 0 || y >= surface->height) return nullptr;
  // GDI may batch its drawing, so it is flushed before the pixels are read directly from memory.
  GdiFlush();
  // The bitmap is top-down, so row y needs no flipping; the pointer holds only until the surface
  // is destroyed.
  return surface->bits + surface->stride * static_cast<size_t>(y);
}

int32_t OemToWin(char* text) { return text ? OemToWinTextLen(text) : 0; }

}  // namespace

void InstallCaptionBandDrawing() {
  // Positional like the struct's fields; a local is enough because SetCaptionBandDrawing copies
  // it.
  const CaptionBandDrawing drawing{CreateSurface, DrawWrappedText, SurfaceRow, DestroySurface, OemToWin};
  SetCaptionBandDrawing(&drawing);
}
