/*
 * Measures with GDI and draws with TextOutA at places worked out from the measured size. The two
 * clipped functions cut a working copy and leave the caller's text alone; the other two draw the
 * text whole, even past the box.
 */
#include "text_drawing_win32.h"

#include <climits>
#include <cstring>

namespace {

// Adapts GDI measuring to the TextMeasure callback, with the device context as its context.
int MeasureInDc(void* context, const char* text, int count) {
  SIZE size = {0, 0};
  GetTextExtentPoint32A(static_cast<HDC>(context), text, count, &size);
  return size.cx;
}

SIZE Extent(HDC dc, const char* text, int count) {
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, count, &size);
  return size;
}

int Length(const char* text) {
  // GDI takes int counts, so a greater length is capped.
  const size_t length = std::strlen(text);
  return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

}  // namespace

int TextWidth(HDC dc, const char* text) { return text ? Extent(dc, text, Length(text)).cx : 0; }

// n must not exceed the text's length, since GDI reads n characters without looking for the
// terminator.
int TextWidthN(HDC dc, const char* text, int n) { return text && n > 0 ? Extent(dc, text, n).cx : 0; }

int ShortenTextInDc(HDC dc, TextWorkingCopy* copy, int limit) { return ShortenToWidth(copy, limit, MeasureInDc, dc); }

void DrawTextCentredClipped(HDC dc, int x, int y, int width, int height, const char* text) {
  if (!text) return;
  TextWorkingCopy copy;
  MakeTextWorkingCopy(&copy, text);
  ShortenTextInDc(dc, &copy, width - 4);
  // Measured after cutting, so that what is left is centred: 60 pixels in a width of 100 begin at
  // x + 20.
  const SIZE size = Extent(dc, copy.text, copy.length);
  TextOutA(dc, x + (width - size.cx) / 2, y + (height - size.cy) / 2, copy.text, copy.length);
}

void DrawTextLeftClipped(HDC dc, int x, int y, int width, int height, const char* text) {
  if (!text) return;
  TextWorkingCopy copy;
  MakeTextWorkingCopy(&copy, text);
  const int offset = (height - Extent(dc, copy.text, copy.length).cy) / 2;
  ShortenTextInDc(dc, &copy, width - 4);
  TextOutA(dc, x, y + offset, copy.text, copy.length);
}

void DrawTextRightAligned(HDC dc, int right, int y, int, int height, const char* text) {
  if (!text) return;
  const int length = Length(text);
  const SIZE size = Extent(dc, text, length);
  TextOutA(dc, right - size.cx, y + (height - size.cy) / 2, text, length);
}

void DrawTextVCentred(HDC dc, int x, int y, int, int height, const char* text) {
  if (!text) return;
  const int length = Length(text);
  const SIZE size = Extent(dc, text, length);
  TextOutA(dc, x, y + (height - size.cy) / 2, text, length);
}
