/*
 * Makes, smooths and inverts 21-point percent curves. The smoothers work in place and leave both
 * end points alone, while inversion goes through a 101-place table and samples it every 5 percent.
 */
#include "colour/profile_curves.h"

#include <cmath>

#include "colour/curve_shaping.h"
#include "colour/profile_record.h"

namespace {

// On the identity the weighted mean is exactly 5 * i, and truncation drops the bias again.
void SmoothPoint(uint8_t* points, int i) {
  const int old = points[i];
  const double bias = old > 5 * i ? 0.7 : 0.3;
  const double v = (points[i - 1] + points[i + 1] + 2.0 * old) * 0.25 + bias;
  points[i] = static_cast<uint8_t>(ClampToInt(std::trunc(v), 0, 255));
}

}  // namespace

uint8_t* GetLinearCurve(const ProfileRecord* record, uint8_t* out) {
  if (!IsValidProfileRecord(record) || !out) return nullptr;
  for (int p = 0; p < 21; ++p) out[p] = static_cast<uint8_t>(5 * p);
  return out;
}

void SmoothCurveOdd(uint8_t* points) {
  for (int i = 5; i <= 15; i += 2) points[i] = static_cast<uint8_t>((points[i - 1] + points[i + 1]) / 2);
}

void SmoothCurve(uint8_t* points) {
  for (int i = 1; i <= 19; i += 2) SmoothPoint(points, i);
  // This pass already sees the odd points as smoothed above.
  for (int i = 2; i <= 18; i += 2) SmoothPoint(points, i);
}

void InvertCurveUpToLastRise(const uint8_t* points, uint8_t* out) {
  int lastRise = -1;
  for (int i = 1; i < 21; ++i) {
    if (points[i] > points[i - 1]) lastRise = i;
  }
  if (lastRise < 0) {
    for (int p = 0; p < 21; ++p) out[p] = static_cast<uint8_t>(5 * p);
    return;
  }
  const int limit = 5 * lastRise;
  int32_t x[21], y[21];
  for (int i = 0; i < 21; ++i) {
    x[i] = points[i];
    // Outputs after the last rise are held at its input: if point 15 rises last, none exceeds 75.
    y[i] = 5 * i < limit ? 5 * i : limit;
  }
  uint8_t inverse[101];
  InterpolateCurve(x, y, 100, 100, inverse, 101, 0, 21);
  for (int k = 0; k < 21; ++k) out[k] = inverse[5 * k];
}
