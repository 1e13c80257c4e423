// Tables of the resampler, built once: the sample clamp, the linear steps, the cubic
// weights of enlarging and the scaled-kernel weights of reducing.
#pragma once
#include <cstdint>

// Any integer to a sample: below 0 gives 0, above 255 gives 255.
inline uint8_t ClampSample(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// (d x k) / 8 truncated toward zero, d in -255..255, k in 0..7; row k starts at
// LinearTable() + k x 511 + 255.
const int16_t* LinearTable();

// Percent weights of taps floor - 1 .. floor + 2 for each fraction k / 8.
const int16_t (&CubicEnlargeTable())[8][4];

// Weights of an n-tap reducing kernel for the scale s: weights[k][t] for tap t at
// floor - n/2 + 1 + t, and each fraction's sum.
struct ReduceWeights {
  int taps;
  int16_t weights[8][8];
  int32_t sums[8];
};
void BuildReduceWeights(double scale, int taps, ReduceWeights* out);
