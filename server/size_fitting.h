// Size arithmetic of the control helpers: boxes of a fixed aspect, drop-down heights,
// control widths for a text and centred window positions. Plain integer work, so the
// Win32 side only measures and moves.
#pragma once

#include <cstdint>

// a x b / c rounded to the nearest integer, halves away from zero, computed in 64
// bits; -1 when c is 0 or the result does not fit 32 bits (as the Win32 MulDiv).
int32_t MulDivRounded(int32_t a, int32_t b, int32_t c);

// The largest box of the reference proportions within width x height: the side that
// is relatively too long is cut, the other kept. Equal proportions, or a reference
// side of 0 or less, give width x height back.
void FitAspect(int width, int height, int referenceWidth, int referenceHeight, int* outWidth, int* outHeight);

// The total height a drop-down combo box needs to show itemCount items when its text
// "ABCjgp" is textHeight pixels high: line x (items + 1) + 20 with line = textHeight - 3
// (at least 1), the line count limited to what (screenHeight - 50) holds (at least 1).
int ComboDropDownHeight(int itemCount, int textHeight, int screenHeight);
// The same without the screen limit: the height a combo box already fitted shows.
int ComboDropDownFullHeight(int itemCount, int textHeight);

// The width of a check box, radio button or button for a text textWidth pixels wide:
// (textWidth + 25) x 0.75, truncated toward zero.
int ControlWidthForText(int textWidth);

// Where a window of the given size goes to sit centred on the screen, 10 pixels above
// true centre.
void CentredWindowOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight, int* x, int* y);
