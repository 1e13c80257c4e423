/*
 * Makes and repairs the curves that the colour tables are computed from. Point lists are expanded
 * into entries by linear interpolation, either over given abscissae or over segments of equal
 * length. The gap fillers replace runs of equal or zero entries with ramps and hand a 256-entry
 * curve to the multiscale smoothing, which softens the joints. The functions share no state and
 * the smoothing works in place, so the order of passes inside each function decides the result.
 */
#include "colour/curve_shaping.h"

#include <cmath>
#include <cstring>
#include <utility>

const int32_t kProfileCurveAbscissae[21] = {0,   12,  25,  38,  51,  63,  76,  89,  102, 114, 127,
                                            140, 153, 165, 178, 191, 204, 216, 229, 242, 255};

namespace {

constexpr int kCurveSize = 256;

// Entry m of a ramp of k entries replacing a run between the values d before it and c
// after it.
uint8_t RampValue(int64_t m, int64_t k, int64_t c, int64_t d) {
  // The weights of c run from 2 to k + 1 out of k + 2, so the ramp never repeats c or d when they
  // lie far enough apart. With k = 2, d = 10 and c = 50 the entries are 30 and 40. The 64-bit
  // products are narrowed only after the division.
  return static_cast<uint8_t>(ClampInt(static_cast<int>(((m + 2) * c + (k - m) * d) / (k + 2)), 0, 255));
}

// Reads the entries just outside the run, so start must be at least 1 and end must be a valid
// index.
void FillRamp(uint8_t* curve, int start, int end) {
  const int64_t k = end - start;
  const int64_t d = curve[start - 1], c = curve[end];
  for (int64_t m = 0; m < k; ++m) curve[start + m] = RampValue(m, k, c, d);
}

void BuildPiecewise(const int32_t* values, int count, int percent, int scale, int32_t* out, int length) {
  if (!values || !out || length <= 0) return;
  const int64_t n = static_cast<int64_t>(length) * percent / 100;
  const int segments = count - 1;
  // Too short a curve gives a segment length of 0, which would be the divisor below; the whole
  // curve then takes the first value.
  if (n <= 0) {
    for (int i = 0; i < length; ++i) out[i] = static_cast<int32_t>(static_cast<int64_t>(values[0]) * scale / 100);
    return;
  }
  int pos = 0;
  for (int k = 0; k < segments; ++k) {
    // The last segment takes what the rounded-down length leaves over. For 256 entries and six
    // values n is 51, so four segments fill 204 entries and the last one 52. It still divides by
    // n, which keeps its slope and puts its entry t = 51 on the final value.
    const int64_t entries = k + 1 < segments ? n : length - pos;
    const int64_t base = static_cast<int64_t>(values[k]) * scale / 100;
    const int64_t d = ((static_cast<int64_t>(values[k + 1]) - values[k]) * scale + 50) / 100;
    for (int64_t t = 0; t < entries && pos < length; ++t) out[pos++] = static_cast<int32_t>(base + (n / 2 + t * d) / n);
  }
}

// One level down: pairs averaged, the curve's ends kept at both ends of the level.
void Reduce(const double* in, int n, double* out, double first, double last) {
  // The first and last averages are overwritten below, so that repeated halving does not pull the
  // curve's ends inwards.
  for (int k = 0; k < n / 2; ++k) out[k] = (in[2 * k] + in[2 * k + 1]) / 2;
  out[0] = first;
  out[n / 2 - 1] = last;
}

// One level up: each pair of neighbours gives the values a quarter and three quarters of
// the way between them; the ends are the curve's ends.
void Expand(const double* in, int n, double* out, double first, double last) {
  out[0] = first;
  out[2 * n - 1] = last;
  for (int k = 0; k + 1 < n; ++k) {
    out[2 * k + 1] = 0.75 * in[k] + 0.25 * in[k + 1];
    out[2 * k + 2] = 0.25 * in[k] + 0.75 * in[k + 1];
  }
}

int Average(int left, int right) { return (left + right + 1) / 2; }

}  // namespace

int ClampToInt(double value, int lo, int hi) {
  // NaN compares false with both limits and would otherwise reach the cast, which is undefined for
  // it. The two limit tests likewise keep infinities and oversized values away from the cast.
  if (std::isnan(value)) return ClampInt(0, lo, hi);
  if (value <= lo) return lo;
  if (value >= hi) return hi;
  return static_cast<int>(value);
}

// Entries are written one after another, not at index x: a curve whose first abscissa is above 0
// still starts at out[0], and a skipped segment leaves no gap. When the arguments are refused, out
// is left unwritten and the answer is 0.
int InterpolateCurve(const int32_t* x, const int32_t* y, int a, int b, uint8_t* out, int length, int swap,
                     int count) {
  if (swap) std::swap(x, y);
  if (!x || !y || !out || length <= 0 || count <= 0 || a == 0) return 0;
  const int top = ClampInt(b, 0, 255);
  int pos = 0, last = 0;
  for (int i = 0; i + 1 < count && pos < length; ++i) {
    const int64_t x0 = x[i], x1 = x[i + 1];
    if (x0 >= x1) continue;
    const double y0 = y[i], y1 = y[i + 1];
    const double span = static_cast<double>(a) * static_cast<double>(x1 - x0);
    // The step x1 is left to the next segment, so a shared point is written once. The 20 segments
    // of a profile curve thus give entries 0 to 254, and the closing entry below is number 255.
    // With a = 100, b = 255 and points 0 and 5 over 0..12, j = 6 gives 6.375, stored as 6.
    for (int64_t j = x0; j < x1 && pos < length; ++j) {
      const double v = std::floor(b * (y1 * static_cast<double>(j - x0) + y0 * static_cast<double>(x1 - j)) / span + 0.5);
      last = ClampToInt(v, 0, top);
      out[pos++] = static_cast<uint8_t>(last);
    }
  }
  if (pos < length) {
    last = ClampToInt(std::trunc(static_cast<double>(b) * y[count - 1] / a), 0, top);
    out[pos++] = static_cast<uint8_t>(last);
  }
  while (pos < length) out[pos++] = static_cast<uint8_t>(last);
  return last;
}

void ExpandProfileCurve(const uint8_t* points, uint8_t* out) {
  int32_t y[21];
  for (int p = 0; p < 21; ++p) y[p] = ClampInt(points[p], 0, 100);
  InterpolateCurve(kProfileCurveAbscissae, y, 100, 255, out, kCurveSize, 0, 21);
}

void ExpandInvertedProfileCurve(const uint8_t* points, uint8_t* out) {
  uint8_t x[kCurveSize];
  ExpandProfileCurve(points, x);
  // Reversing and complementing together keep a rising curve rising. A 50 % point raised to 60
  // gives x[127] = 153 and so out[128] = 102.
  for (int i = 0; i < kCurveSize; ++i) out[i] = static_cast<uint8_t>(255 - x[255 - i]);
}

void BuildPiecewiseCurve6(const int32_t* values, int scale, int32_t* out, int length) {
  BuildPiecewise(values, 6, 20, scale, out, length);
}

void BuildPiecewiseCurve11(const int32_t* values, int scale, int32_t* out, int length) {
  BuildPiecewise(values, 11, 10, scale, out, length);
}

// Each pass reads what the earlier ones wrote, so their order matters: the second uses the new
// entries 2, 7, 12 and so on, the odd entries then follow their even neighbours, and the even
// entries follow the new odd ones.
void SmoothCurveFine(uint8_t* curve) {
  for (int p = 2; p <= 252; p += 5) curve[p] = static_cast<uint8_t>(Average(curve[p - 2], curve[p + 2]));
  for (int p = 4; p <= 249; p += 5) curve[p] = static_cast<uint8_t>(Average(curve[p - 2], curve[p + 2]));
  for (int p = 1; p <= 253; p += 2) curve[p] = static_cast<uint8_t>(Average(curve[p - 1], curve[p + 1]));
  for (int p = 2; p <= 254; p += 2) curve[p] = static_cast<uint8_t>(Average(curve[p - 1], curve[p + 1]));
}

// Going down to 32 levels averages groups of eight entries, so detail finer than that is lost on
// the way back up. All steps are weighted means, which keeps the values within the range of the
// input.
void SmoothCurveMultiscale(uint8_t* curve) {
  double l256[256], l128[128], l64[64], l32[32];
  const double first = curve[0], last = curve[255];
  for (int i = 0; i < 256; ++i) l256[i] = curve[i];
  Reduce(l256, 256, l128, first, last);
  Reduce(l128, 128, l64, first, last);
  Reduce(l64, 64, l32, first, last);
  Expand(l32, 32, l64, first, last);
  Expand(l64, 64, l128, first, last);
  Expand(l128, 128, l256, first, last);
  for (int i = 0; i < 256; ++i) curve[i] = ClampToByte(std::floor(l256[i] + 0.5));
}

void FillCurveFlatRuns(uint8_t* curve, int length) {
  if (!curve || length <= 0) return;
  int start = 1;
  while (start < length && curve[start] == curve[0]) ++start;  // the leading run stays
  while (start < length) {
    int end = start + 1;
    while (end < length && curve[end] == curve[start]) ++end;
    if (end == length) break;  // the trailing run stays
    // A single entry is no run and stays. The value before the run may be the end of a ramp just
    // written, so neighbouring runs join up.
    if (end - start >= 2) FillRamp(curve, start, end);
    start = end;
  }
  if (length == kCurveSize) SmoothCurveMultiscale(curve);
}

void FillCurveZeroRuns(uint8_t* curve, int length) {
  if (!curve || length <= 0) return;
  int first = 0;
  while (first < length && curve[first] == 0) ++first;
  if (first < length) {
    int lastNonZero = length - 1;
    while (curve[lastNonZero] == 0) --lastNonZero;
    // The scan for the end of a gap needs no length test, because lastNonZero stops it. Inner gaps
    // are filled before the ends are extrapolated, since the slopes below may be taken from filled
    // entries.
    for (int i = first + 1; i < lastNonZero; ++i) {
      if (curve[i] != 0) continue;
      int end = i;
      while (curve[end] == 0) ++end;
      FillRamp(curve, i, end);
      i = end;
    }
    const int f = curve[first], g = curve[first + 2 < length ? first + 2 : length - 1];
    // Continues the slope over two entries outwards: with first = 3, f = 20 and g = 24, the
    // entries become 14, 16 and 18.
    for (int m = 0; m < first; ++m) curve[m] = static_cast<uint8_t>(ClampInt(f + (f - g) * (first - m) / 2, 0, 255));
    const int lf = curve[lastNonZero], lg = curve[lastNonZero >= 2 ? lastNonZero - 2 : 0];
    for (int m = lastNonZero + 1; m < length; ++m) {
      curve[m] = static_cast<uint8_t>(ClampInt(lf + (lf - lg) * (m - lastNonZero) / 2, 0, 255));
    }
  }
  if (length == kCurveSize) SmoothCurveMultiscale(curve);
}

void SetIdentityCurve(uint8_t* curve) {
  for (int i = 0; i < kCurveSize; ++i) curve[i] = static_cast<uint8_t>(i);
}
