/*
 * Draws panels, frames and button faces straight into the caller's DC with GDI. The larger shapes
 * are built from the smaller ones: a button is a bevel panel, then its outlines, then its label.
 * That order matters, because each step paints over part of the one before. Pens and brushes that
 * must be selected are held by scope objects for the length of one drawing step.
 */
#include "panel_drawing_win32.h"

#include "gdi_scope_win32.h"
#include "text_drawing_win32.h"

namespace {

// LineTo leaves out its end point, so `to` lies one pixel past the last one painted.
struct Line {
  POINT from;
  POINT to;
};

template <size_t N>
void DrawLines(HDC dc, COLORREF colour, const Line (&lines)[N]) {
  ScopedPen pen(dc, colour);
  for (const Line& line : lines) {
    MoveToEx(dc, line.from.x, line.from.y, nullptr);
    LineTo(dc, line.to.x, line.to.y);
  }
}

void FillArea(HDC dc, int left, int top, int right, int bottom, COLORREF fill) {
  // FillRect takes the brush as an argument, so it is never selected into the DC and can be
  // deleted straight afterwards.
  HBRUSH brush = CreateSolidBrush(fill);
  const RECT area = {left, top, right, bottom};
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void Outline(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  ScopedPen pen(dc, colour);
  // Rectangle also fills its inside with the selected brush; the hollow one keeps what is already
  // drawn there.
  ScopedHollowBrush hollow(dc);
  Rectangle(dc, left, top, right, bottom);
}

// A raised panel is light at the top left and dark at the bottom right; sunken swaps the two, so
// both functions must change together.
COLORREF TopLeftPen(int sunken) { return sunken ? kDarkEdge : kLightEdge; }
COLORREF BottomRightPen(int sunken) { return sunken ? kLightEdge : kDarkEdge; }

void DrawButtonLabel(HDC dc, int x, int y, int width, int height, int pressed, int enabled, const char* text) {
  TextWorkingCopy label;
  MakeTextWorkingCopy(&label, text);
  // Shortened before it is measured, because the centring below needs the width of the text really
  // drawn. A text 40 wide on a button 80 wide starts at x + 20, or x + 21 when pressed.
  ShortenTextInDc(dc, &label, width - 6);
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, label.text, label.length, &size);
  const int offset = pressed ? 1 : 0;
  const int textX = x + 1 + offset + (width - 2 - size.cx) / 2;
  const int textY = y + 1 + offset + (height - 2 - size.cy) / 2;
  // The shadow shows only when the label is drawn without a background box.
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextShadow);
  TextOutA(dc, textX + 1, textY + 1, label.text, label.length);
  SetTextColor(dc, enabled ? kFrameBlack : kDisabledText);
  TextOutA(dc, textX, textY, label.text, label.length);
  SetBkMode(dc, previousMode);
}

}  // namespace

void DrawBevelPanel(HDC dc, int left, int top, int right, int bottom, int sunken, COLORREF fill) {
  FillArea(dc, left, top, right, bottom, fill);
  // The inner lines start or stop a pixel short of the outer ones, so that the two colours meet on
  // a diagonal at the top right and bottom left corners and no pixel is painted in both.
  const Line topLeft[] = {
      {{left, top}, {right, top}},
      {{left, top + 1}, {right - 1, top + 1}},
      {{left, top}, {left, bottom}},
      {{left + 1, top}, {left + 1, bottom - 1}},
  };
  const Line bottomRight[] = {
      {{left + 1, bottom - 1}, {right, bottom - 1}},
      {{left + 2, bottom - 2}, {right, bottom - 2}},
      {{right - 1, top + 1}, {right - 1, bottom}},
      {{right - 2, top + 2}, {right - 2, bottom}},
  };
  DrawLines(dc, TopLeftPen(sunken), topLeft);
  DrawLines(dc, BottomRightPen(sunken), bottomRight);
}

void DrawThinBevel(HDC dc, int left, int top, int right, int bottom, int sunken, COLORREF fill) {
  if (fill != kNoFill) FillArea(dc, left, top, right, bottom, fill);
  // These lines stop a pixel early, which gives the top right and bottom left corners to the
  // bottom-right colour.
  const Line topLeft[] = {
      {{left, top}, {right - 1, top}},
      {{left, top}, {left, bottom - 1}},
  };
  const Line bottomRight[] = {
      {{left, bottom - 1}, {right, bottom - 1}},
      {{right - 1, top}, {right - 1, bottom}},
  };
  DrawLines(dc, TopLeftPen(sunken), topLeft);
  DrawLines(dc, BottomRightPen(sunken), bottomRight);
}

void DrawFramedPanel(HDC dc, int left, int top, int right, int bottom, int sunken, COLORREF fill) {
  DrawBevelPanel(dc, left, top, right, bottom, sunken, fill);
  // The outline covers the outer pixel of the bevel, leaving one pixel of each edge visible.
  Outline(dc, left, top, right, bottom, kFrameBlack);
}

void FillRectWithPen(HDC dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF outline) {
  ScopedPen pen(dc, outline);
  ScopedBrush brush(dc, fill);
  Rectangle(dc, left, top, right, bottom);
}

void DrawFrame(HDC dc, int left, int top, int right, int bottom, COLORREF colour, int thickness) {
  if (thickness <= 0) return;
  ScopedPen pen(dc, colour);
  ScopedHollowBrush hollow(dc);
  for (int i = 0; i < thickness; ++i) Rectangle(dc, left + i, top + i, right - i, bottom - i);
}

void DoMoveTo(HDC dc, int x, int y) { MoveToEx(dc, x, y, nullptr); }

void DoLineTo(HDC dc, int x, int y) { LineTo(dc, x, y); }

void DrawButtonFace(HDC dc, int x, int y, int width, int height, int pressed, int enabled, int isDefault,
                    COLORREF fill, const char* text) {
  // The panel ends one pixel short of the outline on the right and bottom, while on the left and
  // top the outline covers its outer pixel. The default button's extra outline is the ring outside
  // both.
  DrawBevelPanel(dc, x + 1, y + 1, x + width - 2, y + height - 2, pressed, fill);
  if (isDefault) Outline(dc, x, y, x + width, y + height, kFrameBlack);
  Outline(dc, x + 1, y + 1, x + width - 1, y + height - 1, kFrameBlack);
  if (text) DrawButtonLabel(dc, x, y, width, height, pressed, enabled, text);
}

void DrawFramedButtonFace(HDC dc, int x, int y, int width, int height, int pressed, COLORREF fill, const char* text) {
  DrawButtonFace(dc, x, y, width, height, pressed, 1, 0, fill, text);
}
