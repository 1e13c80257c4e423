// Bitmaps from the program's resources, their palettes on 8-bit displays, and copies of
// bitmaps into a device context. Copies go through one shared memory DC made for the
// screen; copies into a printer or other non-display DC use a memory DC made for it.
#pragma once

#include <windows.h>

// Bits per pixel of the screen.
int DisplayBitsPerPixel();

// The palette of a DIB of at most 8 bits per pixel: its colour table (after the info
// header, biClrUsed entries when that is non-zero, else 1 << bit count) as a logical
// palette. `entryCount` gets the count; deeper DIBs give 0 and no palette.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* header, int* entryCount);

// A bitmap made from the RT_BITMAP resource `name` of `module`, with its palette (null
// when it has none) in `palette`; when there is one it is selected and realized in the
// screen DC first. No bitmap when the resource is missing or damaged.
HBITMAP LoadResourceDib(HMODULE module, const char* name, HPALETTE* palette);

// Copies the whole bitmap to (x, y).
void BlitBitmap(HDC dc, int x, int y, HBITMAP bitmap);
// Selects and realizes `palette` in `dc`, where it stays, then copies as BlitBitmap.
void BlitBitmapWithPalette(HDC dc, int x, int y, HBITMAP bitmap, HPALETTE palette);
// Bitmap resource `resourceId` of the program inside a 1-pixel black outline at (x, y),
// the bitmap at (x + 1, y + 1); with its own palette on 8-bit displays.
void DrawResourceBitmapFramed(HDC dc, int resourceId, int x, int y);
// Bitmap "CROSS" (crossed non-zero) or "NOCROSS" of the program, centred in the box.
void DrawCrossMark(HDC dc, int left, int top, int right, int bottom, int crossed);
