#include "colour/cmyk_input_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "colour/curve_shaping.h"
#include "colour/print_model.h"
#include "colour/table_passes.h"

namespace {

constexpr int kCells = 65536;

// The darkest sample and the lightest ink of each channel over all samples, as
// v = 255 - ink. No samples act as all-white ones.
struct SampleExtremes {
  int kMin = 256;
  int darkest[3] = {255, 255, 255};
  int minimum[3] = {255, 255, 255};
};

SampleExtremes ScanSamples(const uint8_t* samples, int64_t count, int sourcePolarity) {
  SampleExtremes s;
  const int flip = sourcePolarity == 1 ? 255 : 0;
  for (int64_t n = 0; samples && n < count; ++n) {
    const uint8_t* p = samples + 4 * n;
    int v[4];
    for (int x = 0; x < 4; ++x) v[x] = flip ? 255 - p[x] : p[x];
    if (v[3] < s.kMin) {
      s.kMin = v[3];
      for (int x = 0; x < 3; ++x) s.darkest[x] = v[x];
    }
    for (int x = 0; x < 3; ++x) s.minimum[x] = std::min(s.minimum[x], v[x]);
  }
  s.kMin = std::min(s.kMin, 254);
  return s;
}

// 255 - dg(c(255 - i)) for dot-gain curve `dotGain` and contrast curve `contrast`.
void ScreenCurve(const ProfileEntry& e, int dotGain, int contrast, uint8_t* out) {
  uint8_t dg[256], c[256];
  ExpandProfileCurve(e.dotGainCurves[dotGain], dg);
  ExpandProfileCurve(e.contrastCurves[contrast], c);
  for (int i = 0; i < 256; ++i) out[i] = static_cast<uint8_t>(255 - dg[c[255 - i]]);
}

// One black-removal table: row = black value, column = ink value (both 255 - ink). Rows
// from the darkest sample's black upwards take off a floor blended from that sample's ink
// (at its black) to the image's lightest ink of the channel (at no black); the floor is
// never more than the cell's own ink, so a channel without ink stays without ink.
void FillRemovalTable(uint8_t* table, const uint8_t* curve, const SampleExtremes& s, int ink, bool reversed) {
  for (int r = 0; r < 256; ++r) {
    const int e = r < s.kMin ? 0 : (r - s.kMin) * 255 / (255 - s.kMin);
    const int f = 255 - e;
    const int floor = (e * s.minimum[ink] + s.darkest[ink] * f) / 255;
    for (int c = 0; c < 256; ++c) {
      const int value = c < s.kMin ? curve[0] : curve[std::max(0, c - std::min(floor, 255 - c))];
      const int cell = r * 256 + c;
      table[reversed ? kCells - 1 - cell : cell] = static_cast<uint8_t>(value);
    }
  }
}

void FillPairTables(uint8_t* p, uint8_t* q, int sourcePolarity) {
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) {
      int pv, qv;
      if (sourcePolarity == 1) {
        pv = std::min(255, i + j / 4);
        qv = std::min(255, i + j / 3);
      } else {
        const int ps = i + (255 - j) / 10, qs = i + (255 - j) / 3;
        pv = ps >= 255 ? 0 : 255 - ps;
        qv = qs >= 255 ? 0 : 255 - qs;
      }
      p[i * 256 + j] = static_cast<uint8_t>(pv);
      q[i * 256 + j] = static_cast<uint8_t>(qv);
    }
  }
}

struct GridBlend {
  int low, high, weight;  // weight of the low node, percent
};

GridBlend Place(int value, const CmyGridIndex& index) {
  const int v = 255 - ClampInt(value, 0, 255);
  return {index.idx[v], std::min(index.idx[v] + 1, 32), index.frac[v]};
}

// Channel `ch` (0 L, 1 a + 128, 2 b + 128) of the CMY grid blended at a position.
double BlendGrid(const uint8_t* grid, const GridBlend& c, const GridBlend& m, const GridBlend& y, int ch) {
  auto node = [&](int i, int j, int k) { return static_cast<double>(grid[(i * 1089 + j * 33 + k) * 3 + ch]); };
  auto alongY = [&](int i, int j) { return (node(i, j, y.low) * y.weight + node(i, j, y.high) * (100 - y.weight)) * 0.01; };
  auto alongM = [&](int i) { return (alongY(i, m.low) * m.weight + alongY(i, m.high) * (100 - m.weight)) * 0.01; };
  return (alongM(c.low) * c.weight + alongM(c.high) * (100 - c.weight)) * 0.01;
}

// The black corrections: how much lighter the CMY part of each grey is than the grey
// itself, by the black the table gives it.
void BuildBlackCorrections(PrintModel* m, const CmyGridIndex& index, uint8_t* lk, uint8_t* ak, uint8_t* bk) {
  const uint8_t* rows = m->photoshopTable + kPhotoshopBlackRowsOffset;
  const uint8_t* grid = m->photoshopTable + kPhotoshopLabGridOffset;
  uint8_t t[256] = {};
  for (int g = 0; g < 256; ++g) {
    double l, a, b;
    RgbToLab(&m->colourModel, g, g, g, &l, &a, &b);
    int c, mm, y, k;
    SeparatePhotoshopAll(m, g, g, g, &c, &mm, &y, &k);
    const int lcmy = InterpolateLightnessFromCmy(255 - c, 255 - mm, 255 - y, grid, index);
    const int kb = rows[ClampInt(k, 0, 255) * 3];
    if (kb != 255) t[ClampInt(k, 0, 255)] = ClampToByte(std::trunc(std::fmin(255.0, (lcmy - l * 2.55) / (255 - kb) * 255)));
  }
  FillCurveZeroRuns(t, 256);
  if (lk) {
    for (int i = 0; i < 256; ++i) lk[i] = static_cast<uint8_t>(t[255 - i] * (255 - rows[(255 - i) * 3]) / 255);
    FillCurveZeroRuns(lk, 256);
  }
  for (int i = 0; i < 256; ++i) {
    const uint8_t fade = static_cast<uint8_t>(100 - (40 * i) / 255);
    if (ak) ak[i] = fade;
    if (bk) bk[i] = fade;
  }
}

}  // namespace

void BuildCmyGridIndex(CmyGridIndex* grid) {
  for (int v = 0; v < 255; ++v) {
    grid->idx[v] = v / 8;
    grid->frac[v] = 100 - static_cast<int>(std::trunc((v * 0.125 - grid->idx[v]) * 100));
  }
  grid->idx[255] = 32;
  grid->frac[255] = 100;
}

void InterpolateLabFromCmy(int c, int m, int y, const PrintModel* model, int* l, int* a, int* b,
                           const CmyGridIndex& index) {
  const uint8_t* grid = model->photoshopTable + kPhotoshopLabGridOffset;
  const GridBlend pc = Place(c, index), pm = Place(m, index), py = Place(y, index);
  *l = static_cast<int>(BlendGrid(grid, pc, pm, py, 0));
  *a = static_cast<int>(BlendGrid(grid, pc, pm, py, 1)) - 128;
  *b = static_cast<int>(BlendGrid(grid, pc, pm, py, 2)) - 128;
}

int InterpolateLightnessFromCmy(int c, int m, int y, const uint8_t* labGrid, const CmyGridIndex& index) {
  return static_cast<int>(std::floor(BlendGrid(labGrid, Place(c, index), Place(m, index), Place(y, index), 0) + 0.5));
}

void BuildCmykBlackTables(ColourTransformSettings* settings, const uint8_t* samples, int64_t count) {
  ColourTransform* t = settings ? settings->transform : nullptr;
  if (!t || t->photoshop) return;
  uint8_t** tables = t->tables;
  if (!tables[kGreyTable] || !tables[kTableA] || !tables[kTableB] || !tables[kTableC]) return;
  const SampleExtremes s = ScanSamples(samples, count < 0 ? 0 : count, settings->sourcePolarity);
  const bool reversed = settings->sourcePolarity == 1;
  uint8_t curves[3][256];
  for (int x = 0; x < 3; ++x) {
    if (settings->useProfile) {
      ScreenCurve(t->entry, x + 1, x + 1, curves[x]);
    } else {
      SetIdentityCurve(curves[x]);
    }
    FillRemovalTable(tables[kTableA + x], curves[x], s, x, reversed);
  }
  if (settings->useProfile) {
    ScreenCurve(t->entry, 0, 3, tables[kGreyTable]);
  } else {
    SetIdentityCurve(tables[kGreyTable]);
  }
  BuildLuminanceWeights(&t->weights, nullptr, nullptr, nullptr);
  // Grey output is the luminance of the RGB result, so it needs the pair tables too.
  const bool screen = settings->outputMode == kColourModeRgb || settings->outputMode == kColourModeGrey;
  if (screen && tables[kPairTableP] && tables[kPairTableQ]) {
    FillPairTables(tables[kPairTableP], tables[kPairTableQ], settings->sourcePolarity);
  }
}

int BuildCmykToRgbColourTables(ColourTransform* t, int colourOutput, uint8_t* a, uint8_t* b, uint8_t* c, uint8_t* lk,
                               uint8_t* ak, uint8_t* bk, double gamma, int size, TableProgress progress, void* user) {
  if (size != kColourTableSize) return -1;
  auto* m = static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)));
  if (!m) return -2;
  InitPrintModel(m, &t->entry, t->entryData, gamma);
  if (m->type != kEntryPhotoshopTable || !m->hasPhotoshopTable) {
    MemFree(m);
    return -2;
  }
  CmyGridIndex index;
  BuildCmyGridIndex(&index);
  BuildBlackCorrections(m, index, lk, ak, bk);
  int result = 0;
  for (int i = 0; a && i < kFirstAxisNodes; ++i) {
    if (ProgressCancels(progress, user, i * 100 / kFirstAxisNodes)) {
      result = 3;
      break;
    }
    // A is indexed by (c, m, y), B by (m, c, y) and C by (y, m, c), as the pass reads them.
    auto lab = [&](int c0, int m0, int y0, int channel) {
      int v[3];
      InterpolateLabFromCmy(c0, m0, y0, m, &v[0], &v[1], &v[2], index);
      return v[channel];
    };
    FillTablePlane(t->grid, a, i, [&](int x, int y, int z) { return lab(x, y, z, 0); });
    if (b) FillTablePlane(t->grid, b, i, [&](int x, int y, int z) { return lab(y, x, z, 1); });
    if (c) FillTablePlane(t->grid, c, i, [&](int x, int y, int z) { return lab(z, y, x, 2); });
  }
  MemFree(m);
  return result;
}
