/*
 * Fills the lookup tables of a colour transform, either as 256-entry curves or as
 * three-dimensional tables computed plane by plane. The three-dimensional builders make a
 * temporary print model from the transform's entry, then run each grid colour through the
 * correction or separation functions. Which source colour lies on which axis differs from table to
 * table, and the code that reads a table must use the same order. Progress is asked before each
 * plane, so a cancelled build leaves its tables partly filled.
 */
#include "colour/table_builders.h"

#include <cstring>

#include "base/memory.h"
#include "colour/curve_shaping.h"
#include "colour/print_model.h"
#include "colour/table_passes.h"
#include "colour/tone_curves.h"

namespace {

constexpr int kCurveSize = 256;

// A print model for one build, freed when the build ends however it ends.
class BuildModel {
 public:
  // A failed allocation leaves the pointer null, so each builder must test get() before using the
  // model.
  BuildModel(const ColourTransform& t, double gamma) : model_(static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)))) {
    if (model_) InitPrintModel(model_, &t.entry, t.entryData, gamma);
  }
  ~BuildModel() { MemFree(model_); }
  // The destructor frees the model, so a copy would free it twice.
  BuildModel(const BuildModel&) = delete;
  BuildModel& operator=(const BuildModel&) = delete;
  PrintModel* get() const { return model_; }

 private:
  PrintModel* model_;
};

// Input curves of RGB passes: the inverted contrast curves 1, 2, 3 with a profile, else
// the job's tone curve for all three.
void RgbInputCurves(const ProfileEntry& e, int useProfile, double gamma, double secondTone, uint8_t curves[3][256]) {
  if (useProfile) {
    BuildInvertedContrastTables(&e, curves[0], curves[1], curves[2]);
    return;
  }
  BuildDensityCurve(curves[0], gamma, secondTone);
  std::memcpy(curves[1], curves[0], kCurveSize);
  std::memcpy(curves[2], curves[0], kCurveSize);
}

// Rounds each weighted part by itself, so the result can differ by a step from rounding the sum.
// White gives 150 + 28 + 77 = 255.
int GreyIndex(int r, int g, int b) {
  const int sum = (59 * g + 50) / 100 + (11 * b + 50) / 100 + (30 * r + 50) / 100;
  return sum < 255 ? sum : 255;
}

// Progress of the three-dimensional part: c grows by `step` per pass, percent c / 128.
int PassPercent(int pass, int step) { return pass * step / kFirstAxisNodes; }

}  // namespace

void BuildGreyCurve(const ProfileEntry& e, uint8_t* grey, double gamma, double secondTone, int useProfile,
                    int rgbInput) {
  // Without a profile the gamma comes first and the second tone is applied to its result; swapping
  // the two lookups would give another curve.
  if (!useProfile) {
    uint8_t density[kCurveSize], second[kCurveSize];
    BuildGammaCurve(density, gamma);
    BuildSecondToneCurve(secondTone, second);
    for (int i = 0; i < kCurveSize; ++i) grey[i] = second[density[i]];
    return;
  }
  uint8_t d[kCurveSize], t[kCurveSize], p[kCurveSize], q[kCurveSize];
  // The gamma must enter only once. Here it is applied as its own curve ahead of the dot gain; in
  // the other branch the first curve is the identity and the tone curve takes the gamma in.
  if (e.type == kEntryStandard && (!rgbInput || gamma != 0)) {
    BuildGammaCurve(d, gamma);
    BuildDotGainCurve(&e, t, 0);
  } else {
    SetIdentityCurve(d);
    BuildToneCurve(&e, t, 0, gamma);
  }
  ExpandProfileCurve(e.contrastCurves[0], p);
  ExpandProfileCurve(e.dotGainCurves[0], q);
  // The profile curves work on ink amounts, so the value is inverted on the way in and again on
  // the way out. Contrast comes first, then dot gain or tone, then the profile's own curve. If all
  // of them were identities, grey[i] would be i.
  for (int i = 0; i < kCurveSize; ++i) grey[i] = static_cast<uint8_t>(255 - q[t[p[255 - d[i]]]]);
}

void BuildInvertedContrastTables(const ProfileEntry* entry, uint8_t* c, uint8_t* m, uint8_t* y) {
  uint8_t* out[3] = {c, m, y};
  for (int x = 0; x < 3; ++x) {
    // A null table is skipped. Contrast curve 0 belongs to the grey curve, so the channels start
    // at 1.
    if (out[x]) ExpandInvertedProfileCurve(entry->contrastCurves[x + 1], out[x]);
  }
}

int BuildGreyToGreyTable(ColourTransform* t, uint8_t* grey, double gamma, double secondTone, int useProfile, int size) {
  if (size != kCurveSize || !grey) return -1;
  BuildGreyCurve(t->entry, grey, gamma, secondTone, useProfile, 0);
  FillCurveFlatRuns(grey, kCurveSize);
  return 0;
}

int BuildRgbToGreyCurves(ColourTransform* t, uint8_t* grey, double gamma, double secondTone, int useProfile, int size,
                         TableProgress, void*) {
  if (size < kCurveSize || !grey) return -1;
  BuildGreyCurve(t->entry, grey, gamma, secondTone, useProfile, 1);
  // Without a profile the weights are built with no channel curves, and the flat runs of the grey
  // curve are filled. With one, contrast curves 1 to 3 go into the weights and the grey curve is
  // left as built.
  if (!useProfile) {
    FillCurveFlatRuns(grey, kCurveSize);
    BuildLuminanceWeights(&t->weights, nullptr, nullptr, nullptr);
    return 0;
  }
  uint8_t red[kCurveSize], green[kCurveSize], blue[kCurveSize];
  ExpandProfileCurve(t->entry.contrastCurves[1], red);
  ExpandProfileCurve(t->entry.contrastCurves[2], green);
  ExpandProfileCurve(t->entry.contrastCurves[3], blue);
  BuildLuminanceWeights(&t->weights, red, green, blue);
  return 0;
}

int BuildRgbToGreyColourTable(ColourTransform* t, uint8_t* table, int useProfile, double gamma, double secondTone,
                              TableProgress progress, void* user) {
  uint8_t curves[3][kCurveSize], grey[kCurveSize];
  RgbInputCurves(t->entry, useProfile, gamma, secondTone, curves);
  // The job's gamma already goes into the curves, so the model is made with 1.0.
  BuildModel model(*t, 1.0);
  if (!model.get()) return -2;
  BuildGreyCurve(t->entry, grey, gamma, secondTone, useProfile, 1);
  const PrintModel* m = model.get();
  for (int i = 0; i < kFirstAxisNodes; ++i) {
    if (ProgressCancels(progress, user, PassPercent(i, 100))) return 3;
    FillTablePlane(t->grid, table, i, [&](int x, int y, int z) {
      // Green lies on the finer 128-level axis here, with red and blue on the others. The input
      // curves act before the correction, and the grey curve comes last, on the weighted sum.
      int g = curves[1][x], r = curves[0][y], b = curves[2][z];
      ApplyColourCorrection(m, &r, &g, &b);
      return grey[GreyIndex(r, g, b)];
    });
  }
  return 0;
}

int BuildRgbToRgbColourTables(ColourTransform* t, uint8_t* a, uint8_t* b, uint8_t* c, int useProfile, double gamma,
                              double secondTone, int threeDimensional, TableProgress progress, void* user) {
  uint8_t curves[3][kCurveSize];
  RgbInputCurves(t->entry, useProfile, gamma, secondTone, curves);
  uint8_t* out[3] = {a, b, c};
  // Plain curves need no print model, and no colour correction is applied on this path, since it
  // mixes the channels and one curve per channel cannot hold that.
  if (!threeDimensional) {
    for (int x = 0; x < 3; ++x) {
      if (out[x]) std::memcpy(out[x], curves[x], kCurveSize);
    }
    return 0;
  }
  BuildModel model(*t, 1.0);
  if (!model.get()) return -2;
  const PrintModel* m = model.get();
  for (int i = 0; i < kFirstAxisNodes; ++i) {
    if (ProgressCancels(progress, user, PassPercent(i, 100))) return 3;
    // Each output colour's own input lies on the 128-level axis.
    if (a) FillTablePlane(t->grid, a, i, [&](int x, int y, int z) {
      // Unlike the grey table, the correction sees the raw colour and the curve is applied to its
      // result. The correction answers 0..255, so the curve index stays in range.
      int r = x, g = y, bb = z;
      ApplyColourCorrection(m, &r, &g, &bb);
      return curves[0][r];
    });
    if (b) FillTablePlane(t->grid, b, i, [&](int x, int y, int z) {
      int r = y, g = x, bb = z;
      ApplyColourCorrection(m, &r, &g, &bb);
      return curves[1][g];
    });
    if (c) FillTablePlane(t->grid, c, i, [&](int x, int y, int z) {
      int r = z, g = y, bb = x;
      ApplyColourCorrection(m, &r, &g, &bb);
      return curves[2][bb];
    });
  }
  return 0;
}

namespace {

// The three-dimensional part of an RGB-to-CMYK build, with the separation chosen once.
template <typename Cyan, typename Magenta, typename Yellow, typename Black>
int FillCmykPlanes(const GridIndexTables& g, uint8_t* const out[4], int step, TableProgress progress, void* user,
                   Cyan cyan, Magenta magenta, Yellow yellow, Black black) {
  for (int i = 0; i < kFirstAxisNodes; ++i) {
    if (ProgressCancels(progress, user, PassPercent(i, step))) return 3;
    // Tables are indexed as the pass reads them: C by (r, g, b), M by (g, b, r), Y by
    // (b, g, r), a three-dimensional black by (g, b, r).
    if (out[0]) FillTablePlane(g, out[0], i, [&](int x, int y, int z) { return cyan(x, y, z); });
    if (out[1]) FillTablePlane(g, out[1], i, [&](int x, int y, int z) { return magenta(z, x, y); });
    if (out[2]) FillTablePlane(g, out[2], i, [&](int x, int y, int z) { return yellow(z, y, x); });
    if (out[3]) FillTablePlane(g, out[3], i, [&](int x, int y, int z) { return black(z, x, y); });
  }
  return 0;
}

// The 256 x 256 black table of a standard entry, indexed max(r, g, b) x 256 + min(r, g, b):
// cell (i, j), i >= j, holds the black of (i, j, 0).
int FillBlackTable(const PrintModel* m, uint8_t* black, bool partial, TableProgress progress, void* user) {
  // Cells whose second index exceeds the first are not computed below and keep this 255.
  std::memset(black, 255, kBlackTableSmall);
  for (int i = 0; i < 256; ++i) {
    // In a full build the planes have used the scale up to 95, so the black rows cover 95 to 100.
    // A partial build gives them the whole scale.
    if (ProgressCancels(progress, user, partial ? i * 100 / 255 : i * 5 / 255 + 95)) return 3;
    for (int j = 0; j <= i; ++j) black[i * 256 + j] = static_cast<uint8_t>(SeparateStandardBlack(m, i, j, 0));
  }
  return 0;
}

}  // namespace

int BuildRgbToCmykColourTables(ColourTransform* t, uint8_t* a, uint8_t* b, uint8_t* c, uint8_t* black, double gamma,
                               int size, TableProgress progress, void* user) {
  if (size != kColourTableSize) return -1;
  BuildModel model(*t, gamma);
  PrintModel* m = model.get();
  if (!m) return -2;
  // Any missing table makes the build partial, which alters only the progress scale, not the
  // values.
  const bool partial = !a || !b || !c || !black;
  const bool photoshop = m->type == kEntryPhotoshopTable;
  const int step = partial || photoshop ? 100 : 95;
  if (photoshop) {
    uint8_t* const out[4] = {a, b, c, black};
    // The callables hold the bare model pointer. That is enough because the filling ends before
    // the model goes out of scope.
    auto ink = [m](int n) { return [m, n](int r, int g, int bl) { return SeparatePhotoshopInk(m, r, g, bl, n); }; };
    return FillCmykPlanes(t->grid, out, step, progress, user, ink(0), ink(1), ink(2), ink(3));
  }
  // A standard entry keeps its black in the small table, so the fourth slot stays null and the
  // fourth callable passed below is never run.
  uint8_t* const out[4] = {a, b, c, nullptr};
  auto cmy = [m](int n) {
    return [m, n](int r, int g, int bl) {
      int v[3];
      // The three inks share one calculation, so each call works out all of them and keeps one.
      SeparateStandardCmy(m, r, g, bl, &v[0], &v[1], &v[2]);
      return v[n];
    };
  };
  const int result = FillCmykPlanes(t->grid, out, step, progress, user, cmy(0), cmy(1), cmy(2), cmy(0));
  // A cancelled fill must return at once, or the black table would still be built after the user
  // stopped.
  if (result != 0 || !black) return result;
  return FillBlackTable(m, black, partial, progress, user);
}

int BuildCmykCurveTables(ColourTransform* t, uint8_t* c, uint8_t* m, uint8_t* y, uint8_t* k, int useProfile,
                         int sourcePolarity, int outputPolarity) {
  uint8_t* out[4] = {c, m, y, k};
  for (int ink = 0; ink < 4; ++ink) {
    if (!out[ink]) continue;
    uint8_t curve[kCurveSize];
    if (useProfile) {
      ExpandProfileCurve(t->entry.contrastCurves[ink + 1], curve);
    } else {
      SetIdentityCurve(curve);
    }
    for (int i = 0; i < kCurveSize; ++i) {
      // Polarity 1 takes bytes as they are and any other value flips them, on the input and the
      // output side separately. With an identity curve, 10 becomes 245 when one side is flipped
      // and stays 10 when both are.
      const int in = sourcePolarity == 1 ? i : 255 - i;
      const int v = curve[in];
      out[ink][i] = static_cast<uint8_t>(outputPolarity == 1 ? v : 255 - v);
    }
  }
  return 0;
}
