/*
 * Loads the program's bitmap resources and copies them to a device context by way of a memory DC.
 * A draw call first loads the bitmap, with a palette of its own only on an 8-bit screen, then
 * picks a source DC that suits the target, selects the bitmap there and blits it. The shared
 * memory DC outlives each call, so whatever is selected into it has to be taken out again before
 * the bitmap or palette is deleted. Palettes and bitmaps returned by the loaders belong to the
 * caller.
 */
#include "bitmap_drawing_win32.h"

#include <cstdint>
#include <vector>

#include "dib_layout.h"
#include "gdi_scope_win32.h"
#include "panel_drawing_win32.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;
constexpr int kPaletteDisplayBits = 8;

// Made once for the screen and kept for the life of the process; the UI thread only.
HDC SharedMemoryDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

bool IsDisplayDc(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY; }

// The memory DC a copy into `target` goes through: the shared one for the screen and
// screen-compatible memory DCs, a temporary one made for any other device.
class SourceDc {
 public:
  explicit SourceDc(HDC target) {
    // A memory DC reports the technology of the device it was made for, so a screen-compatible one
    // counts as a display here. If the temporary DC cannot be made, own_ stays null and the shared
    // DC serves instead.
    if (!IsDisplayDc(target)) own_ = CreateCompatibleDC(target);
    dc_ = own_ ? own_ : SharedMemoryDc();
  }
  ~SourceDc() {
    // Only the temporary DC is deleted; the shared one must survive for later copies.
    if (own_) DeleteDC(own_);
  }
  SourceDc(const SourceDc&) = delete;
  SourceDc& operator=(const SourceDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC own_ = nullptr;
  HDC dc_ = nullptr;
};

bool BitmapSize(HBITMAP bitmap, SIZE* size) {
  BITMAP info = {};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return false;
  size->cx = info.bmWidth;
  size->cy = info.bmHeight;
  return true;
}

void CopyThrough(HDC target, HDC source, int x, int y, HBITMAP bitmap) {
  SIZE size;
  if (!source || !BitmapSize(bitmap, &size)) return;
  ScopedObject selected(source, bitmap, false);
  // A bitmap can be selected in only one DC at a time, so the selection can fail, and then nothing
  // is copied.
  if (selected.selected()) BitBlt(target, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
}

HBITMAP LoadProgramBitmap(int resourceId, HPALETTE* palette) {
  HMODULE module = GetModuleHandleA(nullptr);
  *palette = nullptr;
  if (DisplayBitsPerPixel() == kPaletteDisplayBits) return LoadResourceDib(module, MAKEINTRESOURCEA(resourceId), palette);
  return LoadBitmapA(module, MAKEINTRESOURCEA(resourceId));
}

}  // namespace

int DisplayBitsPerPixel() {
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bits;
}

HPALETTE CreateDibPalette(const BITMAPINFOHEADER* header, int* entryCount) {
  const uint32_t count = DibPaletteEntryCount(header->biBitCount, header->biClrUsed);
  *entryCount = static_cast<int>(count);
  if (count == 0) return nullptr;
  // LOGPALETTE already contains one entry, so the buffer has room for one more than needed.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = static_cast<WORD>(count);
  // The colour table is found through biSize, not sizeof, because longer header variants push it
  // further back.
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
  for (uint32_t i = 0; i < count; ++i) {
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the entries are copied field by
    // field, not as a block.
    palette->palPalEntry[i].peRed = table[i].rgbRed;
    palette->palPalEntry[i].peGreen = table[i].rgbGreen;
    palette->palPalEntry[i].peBlue = table[i].rgbBlue;
    palette->palPalEntry[i].peFlags = 0;
  }
  return CreatePalette(palette);
}

HBITMAP LoadResourceDib(HMODULE module, const char* name, HPALETTE* palette) {
  *palette = nullptr;
  HRSRC resource = FindResourceA(module, name, RT_BITMAP);
  if (!resource) return nullptr;
  HGLOBAL loaded = LoadResource(module, resource);
  const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  DibLayout layout;
  if (!bytes || !ReadDibLayout(bytes, SizeofResource(module, resource), &layout)) return nullptr;

  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
  int entries = 0;
  *palette = CreateDibPalette(header, &entries);
  HDC screen = GetDC(nullptr);
  HPALETTE previous = nullptr;
  if (*palette) {
    // CreateDIBitmap converts the pixels to the colours of this DC, so the palette has to be in
    // place before the call.
    previous = SelectPalette(screen, *palette, FALSE);
    RealizePalette(screen);
  }
  HBITMAP bitmap = CreateDIBitmap(screen, header, CBM_INIT, bytes + layout.bitsOffset,
                                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
  if (previous) SelectPalette(screen, previous, FALSE);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void BlitBitmap(HDC dc, int x, int y, HBITMAP bitmap) {
  SourceDc source(dc);
  CopyThrough(dc, source.get(), x, y, bitmap);
}

void BlitBitmapWithPalette(HDC dc, int x, int y, HBITMAP bitmap, HPALETTE palette) {
  if (palette) {
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  SourceDc source(dc);
  // The source DC gets the same palette as the target, so that both sides of the blit agree on
  // what a pixel value means.
  HPALETTE previous = palette ? SelectPalette(source.get(), palette, FALSE) : nullptr;
  if (palette) RealizePalette(source.get());
  CopyThrough(dc, source.get(), x, y, bitmap);
  // The shared DC outlives the palette: it must not keep it selected.
  if (previous) SelectPalette(source.get(), previous, FALSE);
}

void DrawResourceBitmapFramed(HDC dc, int resourceId, int x, int y) {
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LoadProgramBitmap(resourceId, &palette);
  SIZE size;
  // A load can fail after its palette was made, so each of the two is freed separately.
  if (!BitmapSize(bitmap, &size)) {
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    return;
  }
  // The old palette is noted here because BlitBitmapWithPalette selects the same palette again and
  // does not hand back the earlier one.
  HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  {
    ScopedPen pen(dc, kFrameBlack);
    ScopedHollowBrush hollow(dc);
    // Rectangle leaves out its right and bottom edge. A 10 x 10 bitmap at (5, 5) gives the corner
    // (17, 17): the outline runs through pixels 5 and 16, and the bitmap fills 6 to 15.
    Rectangle(dc, x, y, x + size.cx + 2, y + size.cy + 2);
  }
  if (palette) {
    BlitBitmapWithPalette(dc, x + 1, y + 1, bitmap, palette);
  } else {
    BlitBitmap(dc, x + 1, y + 1, bitmap);
  }
  DeleteObject(bitmap);
  if (palette) {
    // The palette has to leave the DC before it is deleted.
    if (previous) SelectPalette(dc, previous, FALSE);
    DeleteObject(palette);
  }
}

void DrawCrossMark(HDC dc, int left, int top, int right, int bottom, int crossed) {
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), crossed ? "CROSS" : "NOCROSS");
  SIZE size;
  if (BitmapSize(bitmap, &size)) {
    // With left 10, right 50 and a bitmap 16 wide, x is 10 + (40 - 16) / 2 = 22. A bitmap larger
    // than the box sticks out on both sides.
    BlitBitmap(dc, left + (right - left - size.cx) / 2, top + (bottom - top - size.cy) / 2, bitmap);
  }
  if (bitmap) DeleteObject(bitmap);
}
