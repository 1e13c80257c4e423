/*
 * Computes 256-entry byte curves from a gamma, a second-tone value or a profile's curve parameter.
 * The two basic curves are closed formulas; the density curve chains them, and the dot-gain curve
 * bends an expanded 21-point base with the second-tone curve before blending it with the identity.
 * Parameters that ask for no change give the identity.
 */
#include "colour/tone_curves.h"

#include <cmath>

#include "colour/curve_shaping.h"

namespace {

constexpr uint8_t kBaseStrong[21] = {0, 16, 30, 42, 52, 60, 68, 74, 80, 84, 87, 89, 91, 93, 94, 95, 96, 97, 98, 99, 100};
constexpr uint8_t kBaseMild[21] = {0, 10, 20, 28, 37, 46, 53, 60, 65, 70, 75, 80, 84, 88, 91, 94, 96, 97, 98, 99, 100};
constexpr uint8_t kBaseLighter[21] = {0, 3, 5, 7, 10, 13, 16, 18, 22, 25, 29, 33, 37, 41, 46, 51, 56, 62, 69, 77, 100};

constexpr int kNoChange = 30;

// The base curve of a dot-gain parameter and its blend weight (not limited to 100).
const uint8_t* DotGainBase(int parameter, int* weight) {
  // The weight falls to 0 towards 30 and grows again above it: 0 gives 100, 14 gives 53, 15 gives
  // 100 of the milder base, 29 gives 6, 45 gives 100 and 60 gives 200.
  if (parameter < 15) {
    *weight = (30 - parameter) * 100 / 30;
    return kBaseStrong;
  }
  if (parameter < 30) {
    *weight = (30 - parameter) * 100 / 15;
    return kBaseMild;
  }
  *weight = (parameter - 30) * 100 / 15;
  return kBaseLighter;
}

// The divisor of the tone-curve exponent for a curve parameter.
double ToneDivisor(int b) {
  // The pieces meet at their limits (1.4 at 11, 2.52 at 26, 3.08 at 30, 4.2 at 35), so changing
  // one slope means moving the later starts.
  if (b <= 11) return 1 + 0.03636363636363637 * b;
  if (b <= 26) return 1.4 + 0.07466666666666667 * (b - 11);
  if (b <= 30) return 2.52 + 0.14 * (b - 26);
  if (b <= 35) return 3.08 + 0.224 * (b - 30);
  return 4.2 + 0.5 * (b - 35);
}

}  // namespace

void BuildGammaCurve(uint8_t* out, double gamma) {
  // Written as a negation so that NaN also gives the identity.
  if (!(gamma > 1)) {
    SetIdentityCurve(out);
    return;
  }
  const double norm = std::log10(39.99082568807339);
  for (int i = 0; i < 256; ++i) {
    // Dividing by norm brings input 255 to 255. For gamma 2, input 128 gives about 164.7.
    const double c = 255 * std::log10(1 + 38.99082568807339 * std::pow(i / 255.0, gamma)) / norm;
    out[i] = ClampToByte(i < c ? c + 0.4 : c + 0.9);
  }
}

void BuildSecondToneCurve(double value, uint8_t* out) {
  if (!(value > 1)) {
    SetIdentityCurve(out);
    return;
  }
  const double e = std::pow(10.0, -1.6);
  for (int i = 0; i < 256; ++i) {
    const double v = (std::pow(10.0, 1.6 * (i - 255) / 255.0) - e) / (1 - e);
    // Rounding can leave v just below 0 at i = 0, where pow would return NaN. For value 1.8, input
    // 128 gives 85.
    out[i] = ClampToByte(std::floor(255 * std::pow(v < 0 ? 0 : v, 1 / value) + 0.5));
  }
}

void BuildDensityCurve(uint8_t* out, double gamma, double secondTone) {
  uint8_t density[256], second[256];
  BuildGammaCurve(density, gamma);
  BuildSecondToneCurve(secondTone, second);
  for (int i = 0; i < 256; ++i) out[i] = second[density[i]];
  FillCurveFlatRuns(out, 256);
}

void BuildDotGainCurve(const ProfileEntry* entry, uint8_t* out, int curve) {
  if (!entry || curve < 0 || curve >= kProfileCurveCount || entry->curveParams[curve] == kNoChange) {
    SetIdentityCurve(out);
    return;
  }
  int weight = 0;
  const uint8_t* base = DotGainBase(entry->curveParams[curve], &weight);
  uint8_t expanded[256], second[256], composed[256];
  ExpandProfileCurve(base, expanded);
  BuildSecondToneCurve(1.8, second);
  for (int j = 0; j < 256; ++j) composed[j] = expanded[second[j]];
  SmoothCurveFine(composed);
  // A weight above 100 extrapolates: at 200 the result is 2 * composed - i, so composed 40 at i =
  // 128 gives -48, limited to 0.
  for (int i = 0; i < 256; ++i) out[i] = static_cast<uint8_t>(ClampInt((composed[i] * weight + i * (100 - weight)) / 100, 0, 255));
}

void BuildToneCurve(const ProfileEntry* entry, uint8_t* out, int curve, double gamma) {
  if (!entry || curve < 0 || curve >= kProfileCurveCount || gamma == 0) {
    SetIdentityCurve(out);
    return;
  }
  // Parameter 11 leaves the exponent equal to gamma. Parameter 30 with gamma 2.2 gives 2.2 / 3.08
  // * 1.4 = 1, a straight line. A gamma of 0 would make the whole curve 0, hence the early return.
  const double exponent = gamma / ToneDivisor(entry->curveParams[curve]) * 1.4;
  for (int i = 0; i < 256; ++i) out[i] = ClampToByte((1 - std::pow((255 - i) / 255.0, exponent)) * 255);
}
