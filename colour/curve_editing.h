// The editing rules of the profile editor's curve pages, apart from their windows: which
// curve point an edit box holds, how a typed text and a spin step become a point value,
// and what a point edit does to the curve.
#pragma once
#include <cstdint>

constexpr int kCurveEditBoxes = 15;   // three columns of five
constexpr int kGlobalDotGainSpin = 15;  // the spin after the fifteen point spins
constexpr int kGlobalDotGainMaximum = 45;

// The curve point of edit box k (0..14): k for k < 5, 2k - 4 for 5 <= k < 10, k + 6 above;
// -1 outside 0..14.
int CurvePointOfEditBox(int box);
// The input percentage of edit box k (the point times 5); -1 outside 0..14.
int InputPercentOfEditBox(int box);

// A curve box's text read whole: blanks around, an optional sign, then digits only.
// True with *value set when it is such a number within 0..100; false for anything else
// ("55abc", "", "150", "1000", "-3").
bool ParseCurvePointText(const char* text, int* value);

// A spin notification for a value of 0..maximum. Codes 0 (one step up) and 1 (one step
// down) step the old value, an old value outside the range from its nearest end, and a
// step leaving the range changes nothing; any other code but 5 takes `position`, the
// spin's own, limited to the range. Code 5 (the position set by the page) is ignored. True with *value set when the value changes and stays in range.
bool CurveSpinStep(int code, int position, int old, int maximum, int* value);

// Stores `value` at `point` of the 21-point curve and recomputes the six middle points
// (25, 35, ..., 75 %) as the mean of their neighbours.
void SetCurvePointSmoothed(uint8_t* curve, int point, int value);
