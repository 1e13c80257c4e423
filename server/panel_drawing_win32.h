// Grey 3-D panels, frames and owner-drawn push-button faces. Rectangles are left, top,
// right, bottom with right and bottom exclusive; every pen is solid and 1 pixel wide;
// the pens and brushes made here are deleted and the DC's own selected back.
#pragma once

#include <windows.h>

// Palette-relative colours of the program's look.
constexpr COLORREF kLightEdge = PALETTERGB(235, 235, 235);
constexpr COLORREF kDarkEdge = PALETTERGB(64, 64, 64);
constexpr COLORREF kFrameBlack = PALETTERGB(0, 0, 0);
constexpr COLORREF kTextShadow = PALETTERGB(255, 255, 255);
constexpr COLORREF kDisabledText = PALETTERGB(128, 128, 128);
constexpr COLORREF kPageBlueGrey = PALETTERGB(80, 80, 130);
constexpr COLORREF kFaceGrey = RGB(192, 192, 192);  // what the windows pass as fill
constexpr COLORREF kNoFill = static_cast<COLORREF>(-1);

// A raised (sunken 0) or sunken panel with 2-pixel edges, filled with `fill`.
void DrawBevelPanel(HDC dc, int left, int top, int right, int bottom, int sunken, COLORREF fill);
// The same with 1-pixel edges; kNoFill paints no background.
void DrawThinBevel(HDC dc, int left, int top, int right, int bottom, int sunken, COLORREF fill);
// DrawBevelPanel, then a 1-pixel black outline of the same rectangle.
void DrawFramedPanel(HDC dc, int left, int top, int right, int bottom, int sunken, COLORREF fill);
// Rectangle filled with `fill` and outlined in `outline`.
void FillRectWithPen(HDC dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF outline);
// `thickness` nested hollow outlines: outline i is the rectangle inset by i.
void DrawFrame(HDC dc, int left, int top, int right, int bottom, COLORREF colour, int thickness);

void DoMoveTo(HDC dc, int x, int y);  // MoveToEx without the old position
void DoLineTo(HDC dc, int x, int y);  // LineTo: the end point is not painted

// An owner-drawn push-button face of width x height at (x, y): a bevel panel (sunken
// when pressed) in `fill`, a black outline (two for the default button), and the text
// cut from its end to width - 6, in black (PALETTERGB(128,128,128) when disabled) over
// a white shadow, one pixel right and down when pressed. The DC's text colour is left
// at the label's colour. A null text draws no label.
void DrawButtonFace(HDC dc, int x, int y, int width, int height, int pressed, int enabled, int isDefault,
                    COLORREF fill, const char* text);
// DrawButtonFace enabled and not default.
void DrawFramedButtonFace(HDC dc, int x, int y, int width, int height, int pressed, COLORREF fill, const char* text);
