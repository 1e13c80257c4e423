// Separating one RGB colour with a print model, and the colour corrections of RGB outputs.
#include <algorithm>
#include <cmath>

#include "colour/colour_math.h"
#include "colour/curve_shaping.h"
#include "colour/print_model.h"

namespace {

// Colour ranges 0..5: hue windows a third wide, open at both ends. Red wraps round 0 and
// is split in two; `offset` places each part on the window curve.
struct HueWindowPart {
  int range;
  // The part applies for above < h < below, with hue running 0..1. Bounds of -1 and 2 leave the
  // outer ends of red open, so hues 0 and 1 themselves still count as red.
  double above, below, origin;
  int offset;
};

// Neighbouring windows overlap by half, so a hue of 0.1 counts in ranges 0 and 1. The two red
// parts join at the middle of the curve: hue 1 reads position 127 through the second part, and hue
// 0 reads 127 through the offset of the first.
constexpr HueWindowPart kHueWindows[] = {
    {0, -1.0, 0.1667, 0.0, 127},  {0, 0.8333, 2.0, 0.8333, 0}, {1, 0.0, 0.3333, 0.0, 0},
    {2, 0.1667, 0.5, 0.1667, 0},  {3, 0.3333, 0.6667, 0.3333, 0}, {4, 0.5, 0.8333, 0.5, 0},
    {5, 0.6667, 1.0, 0.6667, 0},
};

// Rows of selectiveCorrection that follow the six hue ranges; only nearly neutral colours reach
// them.
constexpr int kDarkRange = 8, kLightRange = 6, kMiddleRange = 7;

int Index(double value) { return ClampToInt(std::trunc(value), 0, 255); }

// Adds whole percent points, cutting each share towards zero before it is summed. A correction of
// 20 with a weight of 0.5 adds 10.
void Contribute(const PrintModel* m, int range, double weight, int acc[4]) {
  for (int ink = 0; ink < 4; ++ink) acc[ink] += static_cast<int>(std::trunc(m->selectiveCorrection[range][ink] * weight));
}

double AdjustSaturation(double s, int sigma, double factor) {
  if (sigma < 0) return (sigma * factor + 1) * s;
  if (sigma > 0 && s > 0.1 && s < 0.9) {
    const double f = sigma * factor + 1;
    return s >= 0.5 ? (f - 1) * (0.9 - s) + s : (s - 0.1) * f + 0.1;
  }
  return s;
}

// A colour ready for separation: its multipliers from the colour as given, then the
// model's saturation applied.
struct PreparedColour {
  int r, g, b;
  double multiplier[4];
};

PreparedColour Prepare(const PrintModel* m, int r, int g, int b) {
  PreparedColour p{ClampInt(r, 0, 255), ClampInt(g, 0, 255), ClampInt(b, 0, 255), {}};
  double h, l, s;
  RgbToHsl(p.r, p.g, p.b, &h, &l, &s);
  // The multipliers must be taken before the saturation changes, since they depend on the colour
  // as given.
  SelectiveMultipliers(m, h, s, l, p.multiplier);
  const double adjusted = AdjustSaturation(s, m->colourSaturation, 0.01);
  if (adjusted != s) HslToRgb(h, l, adjusted, &p.r, &p.g, &p.b);
  return p;
}

// The inks before correction and their spread.
struct RawInks {
  int x0[3];
  int mn, mx, q;
};

RawInks RawInksOf(const PrintModel* m, const PreparedColour& p) {
  RawInks v;
  v.x0[0] = 255 - m->inputCurves[0][p.r];
  v.x0[1] = 255 - m->inputCurves[1][p.g];
  v.x0[2] = 255 - m->inputCurves[2][p.b];
  v.mn = std::min({v.x0[0], v.x0[1], v.x0[2]});
  v.mx = std::max({v.x0[0], v.x0[1], v.x0[2]});
  // q is a divisor and a curve index later, so a neutral colour gets 1 instead of 0.
  v.q = v.mx == v.mn ? 1 : v.mx - v.mn;
  return v;
}

// Scales and rounds the ink amount, then reads the curve from its far end, because the curve is
// indexed by lightness. An amount of 100 with multiplier 1.2 gives 120 and reads entry 135.
int InkResult(const uint8_t* curve, int amount, double multiplier) {
  const int v = std::min(255, ClampToInt(std::floor(amount * multiplier + 0.5), 0, 255));
  return curve[255 - v];
}

// One pass of the under-colour removal with ink matrix `set`: corrected inks less their
// removal, each removal limited to the ink it removes from.
void RemovalPass(const PrintModel* m, int set, const RawInks& v, double lum, const int removal[3], int out[3]) {
  const int32_t(*matrix)[3] = m->inkMatrix[set];
  int ink[3];
  for (int col = 0; col < 3; ++col) {
    // Each product is divided by 100 on its own, so the fractions are dropped three times; summing
    // first would give other results.
    const int sum = matrix[0][col] * v.x0[0] / 100 + matrix[1][col] * v.x0[1] / 100 + matrix[2][col] * v.x0[2] / 100;
    ink[col] = ClampInt(sum, 0, 511);
  }
  const int32_t* w = m->rowWeights[set];
  const int sL = (w[0] * ink[0] + w[1] * ink[1] + w[2] * ink[2]) / 255;
  // Rescales the inks so that their weighted sum comes back to lum: with lum 40 and sL 50, an ink
  // of 100 becomes 80. A sum of 0 has nothing to scale and would be a zero divisor.
  if (sL > 0) {
    for (int& x : ink) x = ClampToInt(std::floor(lum * x / sL + 0.5), 0, 1 << 20);
  }
  // The products below can reach about 2^44, hence 64 bits.
  int64_t cut[3];
  for (int x = 0; x < 3; ++x) {
    cut[x] = ClampToInt(std::floor(removal[x] * static_cast<double>(m->columnSums[set][x]) / 100 + 0.5), -(1 << 24), 1 << 24);
  }
  // When an ink is smaller than its cut, the other cuts shrink in the same ratio to keep the
  // removal balanced: an ink of 30 against cuts of 60, 50 and 40 leaves 30, 25 and 20. Later
  // rounds only bring cuts closer to zero, so limits already met still hold and no output is
  // negative.
  for (int x = 0; x < 3; ++x) {
    if (ink[x] >= cut[x]) continue;
    for (int o = 0; o < 3; ++o) {
      if (o != x) cut[o] = cut[o] * ink[x] / cut[x];
    }
    cut[x] = ink[x];
  }
  for (int x = 0; x < 3; ++x) out[x] = static_cast<int>(ink[x] - cut[x]);
}

}  // namespace

// Starts each ink at 100 percent, adds the shares of the ranges the colour falls in, and answers
// factors held to 0.5..1.5.
void SelectiveMultipliers(const PrintModel* m, double h, double s, double l, double out[4]) {
  int acc[4] = {100, 100, 100, 100};
  const int saturationWeight = m->saturationWeight[Index(s * 255)];
  for (const HueWindowPart& w : kHueWindows) {
    if (!(h > w.above && h < w.below)) continue;
    const int position = ClampInt(Index((h - w.origin) * 765) + w.offset, 0, 255);
    Contribute(m, w.range, m->hueWindow[position] * saturationWeight * 0.0001, acc);
  }
  // Below a saturation of 0.1 the lightness ranges join in; s * 2550 spreads that narrow band over
  // the whole weight table. The dark range reads the window from its middle at lightness 0, the
  // light range reaches the middle at 1, and the middle range has it at 0.5.
  if (s < 0.1) {
    const int n = m->neutralWeight[Index(s * 2550)];
    if (l < 0.5) {
      Contribute(m, kDarkRange, m->hueWindow[ClampInt(127 + Index(l * 255), 0, 255)] * n * 0.0001, acc);
    } else {
      Contribute(m, kLightRange, m->hueWindow[Index((l - 0.5) * 255)] * n * 0.0001, acc);
    }
    Contribute(m, kMiddleRange, m->hueWindow[Index(l * 255)] * n * 0.0001, acc);
  }
  for (int ink = 0; ink < 4; ++ink) out[ink] = ClampInt(acc[ink], 50, 150) * 0.01;
}

int SeparateStandardBlack(const PrintModel* m, int r, int g, int b) {
  const PreparedColour p = Prepare(m, r, g, b);
  const RawInks v = RawInksOf(m, p);
  // The negative divisor subtracts the black from 255: factors 50 and 80 give -40, so k is 215 and
  // the ink amount 40. The curve takes the true spread here, 0 for neutrals, not q.
  const int k = ClampInt(255 + (m->curveD[v.mx - v.mn] * m->blackGeneration[v.mn]) / -100, 0, 255);
  return InkResult(m->outputCurves[3], 255 - k, p.multiplier[3]);
}

void SeparateStandardCmy(const PrintModel* m, int r, int g, int b, int* c, int* mOut, int* y) {
  const PreparedColour p = Prepare(m, r, g, b);
  const RawInks v = RawInksOf(m, p);
  const double lum = (0.3 * v.x0[0] + 0.59 * v.x0[1] + 0.11 * v.x0[2]) * 100 / 255;
  const int grey = (m->curveC[v.mx] * m->gcrLevel + 50) / 100;
  const int uca = m->ucaCurve[v.mn];
  const int start = m->blackStart;
  // Grows evenly from 0 at the start point to ucaAmount at 255. With amount 20, start 55 and mn
  // 155 it is 10. The test also keeps the divisor above 0, since mn is at most 255.
  const int startRemoval = v.mn > start ? m->ucaAmount * (v.mn - start) / (255 - start) : 0;
  const int k1 = m->curveA[v.q] * m->chromaStrength / 100;
  int removal[3];
  for (int x = 0; x < 3; ++x) {
    // The position is 0 for the strongest ink and 100 for the weakest; a neutral colour gives 0
    // for all three.
    const int f = m->curveB[ClampInt((v.mx - v.x0[x]) * 100 / v.q, 0, 100)];
    const int rx = ((((100 - (k1 * f + 50) / 100) * grey + 50) / 100) * uca + 50) / 100 - startRemoval;
    removal[x] = rx > 0 ? rx : 0;
  }
  int first[3], second[3];
  RemovalPass(m, 0, v, lum, removal, first);
  RemovalPass(m, 1, v, lum, removal, second);
  const int mA = first[1];
  // The first pass's magenta decides the mix of the two matrices: up to 25 only the first counts,
  // above 230 only the second. A magenta of 125 gives the second 48 percent.
  const int w = mA < 25 ? 0 : (mA > 230 ? 100 : std::min(100, static_cast<int>(std::trunc((mA - 25) * 0.4878))));
  int* outs[3] = {c, mOut, y};
  for (int x = 0; x < 3; ++x) {
    const int ink = ClampInt((second[x] * w + first[x] * (100 - w)) / 100, 0, 255);
    *outs[x] = InkResult(m->outputCurves[x], ink, p.multiplier[x]);
  }
}

// Interpolates one ink between the eight surrounding grid nodes, first over a* and b*, then over
// L*. The model is not const because the grid placement is remembered in it.
int SeparatePhotoshopInk(PrintModel* m, int r, int g, int b, int ink) {
  const PreparedColour p = Prepare(m, r, g, b);
  LabGridPlace at;
  RgbToLabGrid(&m->colourModel, p.r, p.g, p.b, &at);
  const int channel = ClampInt(ink, 0, 3);
  auto node = [&](int i, int j, int k) {
    return static_cast<int>(m->photoshopTable[kPhotoshopCmykGridOffset + ((i * kLabGridNodes + j) * kLabGridNodes + k) * 4 + channel]);
  };
  const int fa = at.aFraction, fb = at.bFraction, fl = at.lFraction;
  auto plane = [&](int i) {
    return ((node(i, at.aLow, at.bLow) * (100 - fa) + node(i, at.aHigh, at.bLow) * fa) * (100 - fb) +
            (node(i, at.aLow, at.bHigh) * (100 - fa) + node(i, at.aHigh, at.bHigh) * fa) * fb) / 10000;
  };
  // The table holds 255 for no ink, so the value is turned into an amount before the multiplier is
  // applied.
  const int v = 255 - (plane(at.lLow) * (100 - fl) + plane(at.lHigh) * fl) / 100;
  return InkResult(m->outputCurves[channel], v, p.multiplier[channel]);
}

void SeparatePhotoshopAll(PrintModel* m, int r, int g, int b, int* c, int* mOut, int* y, int* k) {
  *c = SeparatePhotoshopInk(m, r, g, b, 0);
  *mOut = SeparatePhotoshopInk(m, r, g, b, 1);
  *y = SeparatePhotoshopInk(m, r, g, b, 2);
  *k = SeparatePhotoshopInk(m, r, g, b, 3);
}

int SeparateRgbColour(int r, int g, int b, int channel, PrintModel* model, int* c, int* m, int* y, int* k) {
  if (model->type == kEntryPhotoshopTable) {
    int* outs[4] = {c, m, y, k};
    if (channel == 0) {
      SeparatePhotoshopAll(model, r, g, b, c, m, y, k);
    } else if (channel >= 1 && channel <= 4) {
      *outs[channel - 1] = SeparatePhotoshopInk(model, r, g, b, channel - 1);
    }
    return 1;
  }
  // Any of channels 1 to 3 writes c, m and y together, for they come out of one calculation; black
  // is worked out apart and only for channel 4.
  if (channel >= 1 && channel <= 3) SeparateStandardCmy(model, r, g, b, c, m, y);
  if (channel == 4) *k = SeparateStandardBlack(model, r, g, b);
  return 1;
}

void ApplyColourCorrection(const PrintModel* model, int* r, int* g, int* b) {
  double h, l, s;
  RgbToHsl(ClampInt(*r, 0, 255), ClampInt(*g, 0, 255), ClampInt(*b, 0, 255), &h, &l, &s);
  // The factor is twice the one used when separating, so the same setting acts more strongly on
  // RGB outputs.
  double adjusted = AdjustSaturation(s, model->colourSaturation, 0.02);
  bool changed = adjusted != s;
  s = adjusted;
  if (model->hueRotation != 0) {
    double degrees = std::fmod(h * 360 + model->hueRotation, 360.0);
    // fmod keeps the sign, so a negative rotation can fall below 0: hue 0 turned by -30 becomes
    // 330 degrees.
    if (degrees < 0) degrees += 360;
    h = degrees / 360;
    // Adding 360 to a tiny negative angle can round to a full turn, which must count as hue 0.
    if (!(h >= 0 && h < 1)) h = 0;
    changed = true;
  }
  if (model->saturationChange != 0) {
    s = std::clamp((model->saturationChange + 100) * s * 0.01, 0.0, 1.0);
    changed = true;
  }
  if (model->lightnessChange != 0) {
    l = std::clamp((model->lightnessChange + 100) * l * 0.01, 0.0, 1.0);
    changed = true;
  }
  int rr = *r, gg = *g, bb = *b;
  // With no change the given values are kept, sparing them a trip through HSL and back.
  if (changed) HslToRgb(h, l, s, &rr, &gg, &bb);
  double mult[4];
  SelectiveMultipliers(model, h, s, l, mult);
  const int in[3] = {ClampInt(rr, 0, 255), ClampInt(gg, 0, 255), ClampInt(bb, 0, 255)};
  int* outs[3] = {r, g, b};
  // Works on the complement, as if it were ink: the black multiplier acts on all three channels
  // and the cyan, magenta and yellow ones on red, green and blue. An input of 155 with factors 1.5
  // and 1 gives 105, while 255 stays 255.
  for (int x = 0; x < 3; ++x) *outs[x] = ClampToInt(std::trunc(255 - (255 - in[x]) * mult[3] * mult[x]), 0, 255);
}
