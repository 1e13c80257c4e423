/*
 * Converts colours between RGB and HSL, inverts small matrices, and derives an integer ink matrix
 * from a table of ink colours. BuildInkMatrix scales its table, inverts it with InvertMatrix3 and
 * then limits and rescales the result. No state is kept between calls.
 */
#include "colour/colour_math.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "colour/curve_shaping.h"

namespace {

constexpr int kMaxInvert = 8;

// Gives one channel from its hue position: a rise over the first sixth, flat at q up to a half, a
// fall until two thirds, then p. The position wraps by one turn at most, which covers a hue of
// 0..1 shifted by a third.
double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

int ToChannel(double v) { return ClampToInt(std::floor(v * 255 + 0.5), 0, 255); }

}  // namespace

void RgbToHsl(int r, int g, int b, double* hue, double* lightness, double* saturation) {
  const double rd = r / 255.0, gd = g / 255.0, bd = b / 255.0;
  const double mx = std::fmax(rd, std::fmax(gd, bd)), mn = std::fmin(rd, std::fmin(gd, bd));
  const double l = (mx + mn) / 2;
  *lightness = l;
  // Greys must leave here, since the hue and saturation formulas divide by max - min.
  if (mx == mn) {
    *hue = 0;
    *saturation = 0;
    return;
  }
  const double d = mx - mn;
  *saturation = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double h;
  if (mx == rd) {
    h = (gd - bd) / d;
    // Hues between magenta and red come out negative and wrap: (255, 0, 128) gives about -0.5,
    // then 5.5, and a hue of about 0.92.
    if (h < 0) h += 6;
  } else if (mx == gd) {
    h = (bd - rd) / d + 2;
  } else {
    h = (rd - gd) / d + 4;
  }
  *hue = h / 6;
}

void HslToRgb(double hue, double lightness, double saturation, int* r, int* g, int* b) {
  if (saturation == 0) {
    *r = *g = *b = ToChannel(lightness);
    return;
  }
  const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double p = 2 * lightness - q;
  *r = ToChannel(HueToChannel(p, q, hue + 1.0 / 3));
  *g = ToChannel(HueToChannel(p, q, hue));
  *b = ToChannel(HueToChannel(p, q, hue - 1.0 / 3));
}

int InvertMatrix3(const double* matrix, double* inverse, int n) {
  if (!matrix || !inverse || n < 1 || n > kMaxInvert) return 0;
  // Each row holds the matrix on the left and the identity on the right; the steps that turn the
  // left half into the identity turn the right half into the inverse.
  double work[kMaxInvert][2 * kMaxInvert];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      work[i][j] = matrix[i * n + j];
      work[i][n + j] = i == j ? 1 : 0;
    }
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::fabs(work[row][col]) > std::fabs(work[pivot][col])) pivot = row;
    }
    if (pivot != col) {
      for (int j = 0; j < 2 * n; ++j) std::swap(work[col][j], work[pivot][j]);
    }
    // A singular matrix therefore yields huge entries instead of a failure; BuildInkMatrix limits
    // them afterwards.
    if (work[col][col] == 0) work[col][col] = 1e-18;
    const double scale = work[col][col];
    for (int j = 0; j < 2 * n; ++j) work[col][j] /= scale;
    for (int row = 0; row < n; ++row) {
      if (row == col) continue;
      const double factor = work[row][col];
      for (int j = 0; j < 2 * n; ++j) work[row][j] -= factor * work[col][j];
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) inverse[i * n + j] = work[i][n + j];
  }
  return 1;
}

void BuildInkMatrix(const int32_t table[3][3], int32_t out[3][3], int normalise, int strength) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) sum += table[i][j];
  }
  // Strength is the percentage of the sum's distance from 300 that is kept: a sum of 240 at
  // strength 50 becomes 270.
  if (normalise) sum = (sum - 300) * strength / 100 + 300;
  double n[9], inv[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) n[i * 3 + j] = table[i][j] * 3 / sum;
  }
  InvertMatrix3(n, inv, 3);
  // In each column only the largest positive entry stays positive.
  for (int j = 0; j < 3; ++j) {
    int largest = -1;
    for (int i = 0; i < 3; ++i) {
      if (inv[i * 3 + j] > 0 && (largest < 0 || inv[i * 3 + j] > inv[largest * 3 + j])) largest = i;
    }
    for (int i = 0; i < 3; ++i) {
      if (i != largest && inv[i * 3 + j] > 0) inv[i * 3 + j] = 0;
    }
  }
  double m = inv[0];
  for (double v : inv) m = std::fmax(m, v);
  double total = 0;
  for (double v : inv) total += v * 100 / m;
  // The first quotient works out as 3 divided by the sum of the inverse's entries, and strength
  // moves k from 1 towards it. With a sum of 2 and strength 50, 1.5 becomes 1.25.
  double k = (300 / total / m - 1) * strength / 100 + 1;
  if (!(m > 0) || total == 0 || !std::isfinite(k)) k = 1;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double value = inv[i * 3 + j];
      // Limiting comes before the scaling by k, so one runaway entry of a near-singular table
      // stays bounded.
      const double entry = std::isnan(value) ? 0 : std::fmax(-100.0, std::fmin(100.0, value));
      out[i][j] = ClampToInt(std::trunc(entry * k * 100), -1000000, 1000000);
    }
  }
}
