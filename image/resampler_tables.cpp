/*
 * Works out the weights that mix source samples into target samples, for positions in eighths of a
 * pixel. The linear steps and the enlarging weights do not depend on the scale, so each is a
 * static inside its accessor, filled on first use and then shared. The reducing weights do depend
 * on it and are computed on each call into the caller's struct.
 */
#include "resampler_tables.h"

#include <cmath>

#include "resampler.h"

namespace {

// Row k holds the differences -255..255, so k = 3 with d = -5 sits at 3 x 511 + 250 = 1783 and
// holds -15 / 8 = -1.
struct LinearSteps {
  int16_t values[8 * 511];
  LinearSteps() {
    for (int k = 0; k < 8; ++k) {
      for (int d = -255; d <= 255; ++d) values[k * 511 + d + 255] = static_cast<int16_t>(d * k / 8);
    }
  }
};

// Cubic convolution with a = -0.6.
double CubicKernel(double x) {
  x = std::fabs(x);
  if (x <= 1) return 1.4 * x * x * x - 2.4 * x * x + 1;
  if (x < 2) return -0.6 * x * x * x + 3 * x * x - 4.8 * x + 2.4;
  return 0;
}

// Truncation toward zero that does not lose a whole number to rounding noise.
int16_t TruncatePercent(double v) { return static_cast<int16_t>(std::trunc(v + (v < 0 ? -1e-9 : 1e-9))); }

struct EnlargeWeights {
  int16_t values[8][4];
  EnlargeWeights() {
    for (int k = 0; k < 8; ++k) {
      const double f = k / 8.0;
      values[k][0] = TruncatePercent(100 * CubicKernel(1 + f));
      values[k][1] = TruncatePercent(100 * CubicKernel(f));
      values[k][2] = TruncatePercent(100 * CubicKernel(1 - f));
      // The last weight takes the remainder, so each row sums to 100 despite the truncation: for k
      // = 1 the first three are -5, 96 and 10, which leaves -1.
      values[k][3] = static_cast<int16_t>(100 - values[k][0] - values[k][1] - values[k][2]);
    }
  }
};

// The reducing kernel with parameter m: (m + 2)x^3 - (m + 3)x^2 + 1 below 1,
// m(x^3 - 5x^2 + 8x - 4) from 1 to 2, 0 beyond.
double ReduceKernel(double x, double m) {
  if (x < 1) return (m + 2) * x * x * x - (m + 3) * x * x + 1;
  if (x < 2) return m * (x * x * x - 5 * x * x + 8 * x - 4);
  return 0;
}

const LinearSteps& Steps() {
  static const LinearSteps steps;
  return steps;
}

}  // namespace

const int16_t* LinearTable() { return Steps().values; }

const int16_t (&CubicEnlargeTable())[8][4] {
  static const EnlargeWeights weights;
  return weights.values;
}

void BuildReduceWeights(double s, int taps, ReduceWeights* out) {
  const double m = s >= 0.75 ? s - 1.75 : s >= 0.5 ? -1.0 : -0.5 - s;
  const double stretch = s >= 0.4 ? s : 0.5 * s + 0.2;
  const int unit = (128 / taps) * 2;  // 64, 42 or 32
  // The kernel at every distance in eighths of a source pixel, 0 .. taps / 2 pixels.
  int32_t table[8 * 4 + 1];
  for (int d = 0; d <= 4 * taps; ++d) table[d] = static_cast<int32_t>(ReduceKernel(d / 8.0 * stretch, m) * unit);
  out->taps = taps;
  int32_t largest = 0;
  for (int k = 0; k < 8; ++k) {
    out->sums[k] = 0;
    for (int t = 0; t < taps; ++t) {
      const int offset = t - taps / 2 + 1;
      // The distance reaches at most 4 x taps, the last entry filled above; the array sizes limit
      // taps to 8.
      out->weights[k][t] = static_cast<int16_t>(table[std::abs(8 * offset - k)]);
      out->sums[k] += out->weights[k][t];
    }
    if (out->sums[k] > largest) largest = out->sums[k];
  }
  // One factor serves all fractions: with a largest sum of 160, a weight of 20 becomes 16. The
  // division truncates, so the sums are added up again.
  if (largest > 128) {
    for (int k = 0; k < 8; ++k) {
      out->sums[k] = 0;
      for (int t = 0; t < taps; ++t) {
        out->weights[k][t] = static_cast<int16_t>(out->weights[k][t] * 128 / largest);
        out->sums[k] += out->weights[k][t];
      }
    }
  }
  for (int k = 0; k < 8; ++k) {
    if (out->sums[k] <= 0) out->sums[k] = 1;
  }
}

void GetCubicEnlargeWeights(int16_t weights[8][4]) {
  for (int k = 0; k < 8; ++k) {
    for (int t = 0; t < 4; ++t) weights[k][t] = CubicEnlargeTable()[k][t];
  }
}

int LinearStep(int difference, int eighths) {
  if (difference < -255 || difference > 255 || eighths < 0 || eighths > 7) return 0;
  return LinearTable()[eighths * 511 + difference + 255];
}
