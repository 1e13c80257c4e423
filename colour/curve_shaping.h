// The curve toolkit: every table of the engine is made from 256-entry curves. Piecewise
// linear curves through points, fixed-shape piecewise curves, and the smoothing and
// gap-filling passes that keep curves free of steps. Every writer here is bounded by the
// length it is given and keeps its values inside the curve's range.
#pragma once
#include <cstdint>

// The abscissae a 21-point profile curve is expanded over: floor(255 * p / 20).
extern const int32_t kProfileCurveAbscissae[21];

// A piecewise-linear curve through `count` points: for each rising segment, one entry per
// step, round(b * (y1 * (j - x0) + y0 * (x1 - j)) / (a * (x1 - x0))); segments that do
// not rise are skipped; then one last entry, trunc(b * y[last] / a). With `swap` the
// roles of x and y are exchanged (the inverse curve). Never writes past `length`; entries
// not reached take the last value written; values are kept in 0..b (at most 255).
// Answers the last value written.
int InterpolateCurve(const int32_t* x, const int32_t* y, int a, int b, uint8_t* out, int length, int swap,
                     int count);

// Expands a 21-point percent curve into 256 entries of 0..255 (points clamped to 0..100).
void ExpandProfileCurve(const uint8_t* points, uint8_t* out);
// The inverted expanded curve: out[i] = 255 - X[255 - i].
void ExpandInvertedProfileCurve(const uint8_t* points, uint8_t* out);

// Fixed-shape curves through six or eleven values (scale 100 = percent kept as given),
// in integer steps; the last segment fills the rest of `length`.
void BuildPiecewiseCurve6(const int32_t* values, int scale, int32_t* out, int length);
void BuildPiecewiseCurve11(const int32_t* values, int scale, int32_t* out, int length);

void SmoothCurveFine(uint8_t* curve);        // 256 entries; ends untouched
void SmoothCurveMultiscale(uint8_t* curve);  // 256 entries; ends kept
// Inner runs of equal values become ramps between their neighbours; then, for a curve of
// 256 entries, the multiscale smoothing.
void FillCurveFlatRuns(uint8_t* curve, int length);
// Runs of zeros become ramps (inner) or extrapolations (ends); then the multiscale
// smoothing for a curve of 256 entries.
void FillCurveZeroRuns(uint8_t* curve, int length);

void SetIdentityCurve(uint8_t* curve);  // 256 entries

// Conversions of computed values into table values and indices: clamped to lo..hi, NaN
// giving lo (never an undefined conversion).
int ClampToInt(double value, int lo, int hi);
inline uint8_t ClampToByte(double value) { return static_cast<uint8_t>(ClampToInt(value, 0, 255)); }
inline int ClampInt(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }
