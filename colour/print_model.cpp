// Building the print model from a profile entry.
#include "colour/print_model.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "colour/colour_math.h"
#include "colour/curve_shaping.h"
#include "colour/profile_curves.h"
#include "colour/tone_curves.h"

namespace {

// The entry's settings, each clamped to the range the editor keeps, so that no value from
// a file reaches a division or a table index outside its range.
struct ModelSettings {
  int32_t ink[3][3];
  int balance[3];
  int trapping;
  int gcr, uca, ucaStart, saturation, black;
};

ModelSettings ClampSettings(const ProfileEntry& e) {
  ModelSettings s;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s.ink[i][j] = ClampInt(e.inkColour[i][j], 0, 100);
    s.balance[i] = ClampInt(e.colourBalance[i], -40, 40);
  }
  // Keeps 2 * trapping + 200, a divisor in SetInkMatrices, between 100 and 300.
  s.trapping = ClampInt(e.trapping, -50, 50);
  s.gcr = ClampInt(e.gcrLevel, 0, 100);
  s.uca = ClampInt(e.ucaLevel, 0, 100);
  // At least 1, because SetBlackCurves divides 10000 by it.
  s.ucaStart = ClampInt(e.ucaStart, 1, 100);
  s.saturation = ClampInt(e.colourSaturation, -50, 50);
  s.black = ClampInt(e.blackLevel, 0, 100);
  return s;
}

// These tables are the same for every entry. curveB has 101 places because it is looked up by
// percent; the others are looked up by a byte.
void SetFixedCurves(PrintModel* m) {
  static constexpr int32_t kA[6] = {0, 70, 95, 100, 100, 100};
  static constexpr int32_t kB[6] = {100, 98, 93, 80, 55, 0};
  static constexpr int32_t kC[6] = {70, 90, 100, 100, 100, 100};
  static constexpr int32_t kD[6] = {100, 85, 80, 80, 80, 80};
  static constexpr int32_t kHue[11] = {0, 5, 30, 70, 90, 100, 90, 70, 30, 5, 0};
  static constexpr int32_t kSaturation[11] = {0, 5, 80, 100, 100, 100, 100, 100, 100, 100, 100};
  static constexpr int32_t kNeutral[11] = {100, 95, 85, 70, 50, 30, 15, 5, 0, 0, 0};
  BuildPiecewiseCurve6(kA, 100, m->curveA, 256);
  BuildPiecewiseCurve6(kB, 100, m->curveB, 101);
  BuildPiecewiseCurve6(kC, 100, m->curveC, 256);
  BuildPiecewiseCurve6(kD, 100, m->curveD, 256);
  BuildPiecewiseCurve11(kHue, 100, m->hueWindow, 256);
  BuildPiecewiseCurve11(kSaturation, 100, m->saturationWeight, 256);
  BuildPiecewiseCurve11(kNeutral, 100, m->neutralWeight, 256);
}

// Each product is truncated before the sum, so the result can fall below the rounded luminance: a
// row of 96, 22, 5 gives 28 + 12 + 0 = 40, though the exact sum is 42.33.
void RowWeights(const int32_t table[3][3], int32_t out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = static_cast<int32_t>(std::trunc(0.11 * table[i][2]) + std::trunc(0.30 * table[i][0]) +
                                  std::trunc(0.59 * table[i][1]));
  }
}

void SetInkMatrices(PrintModel* m, const ModelSettings& s) {
  // Balance only ever takes ink away: the ink with the lowest setting keeps 100 percent and the
  // others lose their distance from it. Balances 10, 0, -5 keep 85, 95 and 100 percent.
  const int smallest = std::min({100, s.balance[0], s.balance[1], s.balance[2]});
  int32_t balanced[3][3], trapped[3][3];
  for (int i = 0; i < 3; ++i) {
    const int keep = 100 - (s.balance[i] - smallest);
    for (int j = 0; j < 3; ++j) balanced[i][j] = static_cast<int32_t>(std::trunc(keep * s.ink[i][j] * 0.01));
  }
  std::memcpy(trapped, balanced, sizeof(balanced));
  // The second table differs only in magenta's blue component. With 100 percent kept and a
  // component of 40, trapping -50 leaves 40, trapping 0 gives 4000 / 200 = 20 and trapping 50
  // gives 13.
  trapped[1][2] = (100 - (s.balance[1] - smallest)) * s.ink[1][2] / (2 * s.trapping + 200);
  const int32_t(*tables[2])[3] = {balanced, trapped};
  for (int set = 0; set < 2; ++set) {
    BuildInkMatrix(tables[set], m->inkMatrix[set], 1, 50);
    RowWeights(tables[set], m->rowWeights[set]);
    for (int j = 0; j < 3; ++j) {
      m->columnSums[set][j] = m->inkMatrix[set][0][j] + m->inkMatrix[set][1][j] + m->inkMatrix[set][2][j];
    }
  }
}

// Points of a black curve, clamped to percent, smoothed three times and expanded over
// abscissae that were smoothed the same way.
void ExpandBlackCurve(int32_t y[21], const uint8_t abscissae[21], uint8_t* out) {
  uint8_t points[21];
  // The lines passed in start below zero; without the clamp, -15 would wrap to 241 in a byte.
  for (int j = 0; j < 21; ++j) points[j] = static_cast<uint8_t>(ClampInt(y[j], 0, 100));
  for (int pass = 0; pass < 3; ++pass) SmoothCurve(points);
  int32_t x[21], v[21];
  for (int j = 0; j < 21; ++j) {
    x[j] = abscissae[j];
    v[j] = points[j];
  }
  InterpolateCurve(x, v, 100, 255, out, 256, 0, 21);
}

// Both curves are straight lines over 21 points from the negative value rise, so low ink levels
// get none; one climbs to end, the other to 100. With black level 50, GCR 60 and UCA start 80,
// rise would be 10 and is lowered to -15, and end is 60 * 75 / 100 - 50 + 100 = 95. The black line
// then passes -4 at point 2 and 2 at point 3.
void SetBlackCurves(PrintModel* m, const ModelSettings& s) {
  const int r = 100 - s.black, g = s.gcr;
  int rise = r * g / 50 - r;
  if (rise > -15) rise = -15;
  const int end = g * (10000 / s.ucaStart + r - 100) / 100 - r + 100;
  uint8_t abscissae[21];
  for (int j = 0; j < 21; ++j) abscissae[j] = static_cast<uint8_t>(255 * j / 20);
  // Smoothing never moves points 0 and 20, so the abscissae still span 0 to 255.
  for (int pass = 0; pass < 3; ++pass) SmoothCurve(abscissae);
  int32_t black[21], uca[21];
  for (int j = 0; j < 21; ++j) {
    black[j] = (20 - j) * rise / 20 + end * j / 20;
    uca[j] = (20 - j) * rise / 20 + 5 * j;
  }
  ExpandBlackCurve(black, abscissae, m->blackGeneration);
  ExpandBlackCurve(uca, abscissae, m->ucaCurve);
}

void SetInputCurves(PrintModel* m, const ProfileEntry& e, double gamma) {
  BuildGammaCurve(m->gammaCurve, gamma);
  for (int x = 0; x < 3; ++x) {
    uint8_t contrast[256];
    ExpandProfileCurve(e.contrastCurves[x + 1], contrast);
    // The contrast curve works on ink amounts, so the value is inverted before the lookup and back
    // after it; an identity contrast curve leaves just the gamma curve.
    for (int v = 0; v < 256; ++v) m->inputCurves[x][v] = static_cast<uint8_t>(255 - contrast[255 - m->gammaCurve[v]]);
  }
}

// out[w] = 255 - dg(t(c(255 - w))) for a standard entry; dg and t are the identity for the
// other types.
void SetOutputCurve(uint8_t* out, const ProfileEntry& e, int curve, const uint8_t* contrast) {
  uint8_t tone[256], dotGain[256];
  if (e.type == kEntryStandard) {
    BuildDotGainCurve(&e, tone, curve);
    ExpandProfileCurve(e.dotGainCurves[curve], dotGain);
  } else {
    SetIdentityCurve(tone);
    SetIdentityCurve(dotGain);
  }
  for (int w = 0; w < 256; ++w) {
    // Cyan, magenta and yellow pass no contrast curve here, since SetInputCurves has already
    // applied theirs. With identity curves throughout, out[w] is w.
    const int inner = contrast ? contrast[255 - w] : 255 - w;
    out[w] = static_cast<uint8_t>(255 - dotGain[tone[inner]]);
  }
  FillCurveFlatRuns(out, 256);
}

// The K contrast curve squeezed into 0..255 - W, where W is the inverted K byte the model
// gives pure black, so that the curve's full range maps onto the black the model makes.
void CompressBlackCurve(uint8_t* curve, int white) {
  if (white <= 0) return;
  const int span = 255 - white;
  uint8_t original[256];
  std::memcpy(original, curve, 256);
  for (int m = 0; m < 256; ++m) {
    // Positions beyond the span map to themselves. With white 55 the span is 200: position 100
    // reads original[127], position 200 reads original[255] and so gives exactly 200. The next
    // branch keeps both divisors from being zero.
    if (m > span) {
      curve[m] = static_cast<uint8_t>(m);
    } else if (span == 0 || original[255] == 0) {
      curve[m] = 0;
    } else {
      const int index = ClampToInt(std::trunc(static_cast<double>(m) / span * 255), 0, 255);
      curve[m] = ClampToByte(std::trunc(static_cast<double>(span) * original[index] / original[255]));
    }
  }
}

void SetBlackOutputCurve(PrintModel* m, const ProfileEntry& e) {
  uint8_t contrast[256];
  ExpandProfileCurve(e.contrastCurves[4], contrast);
  if (e.type == kEntryStandard) {
    // The black is measured on the model under construction, so its matrices and curves must
    // already be set. The K output curve is the identity meanwhile, not the zeros left by the
    // memset, and is replaced by the final one below.
    SetIdentityCurve(m->outputCurves[3]);
    CompressBlackCurve(contrast, SeparateStandardBlack(m, 0, 0, 0));
  }
  SetOutputCurve(m->outputCurves[3], e, 4, contrast);
}

// The monitor a type-1 model's Lab refers to: the entry's data when it describes a usable
// monitor, else the defaults.
MonitorRecord ModelMonitor(const ProfileEntry& e) {
  return IsUsableMonitorRecord(e.monitor) ? e.monitor : DefaultMonitorRecord();
}

void SetPhotoshopPart(PrintModel* m, const ProfileEntry& e, const uint8_t* data, double gamma) {
  const MonitorRecord monitor = ModelMonitor(e);
  // An explicit gamma wins over the monitor's; 0 takes the stored value, 180 becoming 1.8.
  const double g = gamma == 0 ? monitor.gamma / 100.0 : gamma;
  InitRgbColourModel(&m->colourModel, monitor.redX / 10000.0, monitor.redY / 10000.0, monitor.greenX / 10000.0,
                     monitor.greenY / 10000.0, monitor.blueX / 10000.0, monitor.blueY / 10000.0,
                     monitor.whiteX / 10000.0, monitor.whiteY / 10000.0, g);
  // Also 0 for a null block; the table then keeps its zeros and the copy is skipped.
  m->hasPhotoshopTable = EntryDataFits(e, data);
  if (m->hasPhotoshopTable) std::memcpy(m->photoshopTable, data, kPhotoshopTableSize);
}

void SetRgbAdjustment(PrintModel* m, const ProfileEntry& e) {
  // Without the flag the three adjustments stay at the zeros InitPrintModel wrote.
  if (!e.rgbAdjustFlag) return;
  // The remainder keeps its sign: -400 degrees becomes -40.
  m->hueRotation = std::fmod(static_cast<double>(e.hueRotation), 360.0);
  m->saturationChange = e.saturationChange;
  m->lightnessChange = e.lightnessChange;
}

}  // namespace

int InitPrintModel(PrintModel* model, const ProfileEntry* entry, const uint8_t* data, double gamma) {
  // Later steps leave fields unset when they don't apply, so they depend on this clearing.
  std::memset(model, 0, sizeof(*model));
  const ModelSettings s = ClampSettings(*entry);
  model->type = entry->type;
  model->gcrLevel = s.gcr;
  // UCA is scaled by GCR and then to bytes: 55 and 60 give 33 percent, then 84. Full settings
  // would reach 255 and are held at 254.
  model->ucaAmount = std::min(254, s.uca * s.gcr / 100 * 255 / 100);
  model->blackStart = s.ucaStart * 255 / 100;
  model->chromaStrength = 85;
  model->colourSaturation = s.saturation;
  for (int r = 0; r < 16; ++r) {
    for (int k = 0; k < 4; ++k) model->selectiveCorrection[r][k] = static_cast<int8_t>(ClampInt(entry->selectiveCorrection[r][k], -100, 100));
  }
  SetFixedCurves(model);
  SetInkMatrices(model, s);
  SetBlackCurves(model, s);
  SetRgbAdjustment(model, *entry);
  double effectiveGamma = gamma;
  if (model->type == kEntryPhotoshopTable) {
    SetPhotoshopPart(model, *entry, data, gamma);
    // Reads back the gamma the colour model holds, so a type-1 model with gamma 0 gets input
    // curves for the monitor's gamma. This is why the Photoshop part precedes SetInputCurves.
    effectiveGamma = model->colourModel.gamma;
  }
  SetInputCurves(model, *entry, effectiveGamma);
  for (int x = 0; x < 3; ++x) SetOutputCurve(model->outputCurves[x], *entry, x + 1, nullptr);
  // Must come last, as it runs a separation through the model built so far.
  SetBlackOutputCurve(model, *entry);
  return 0;
}
