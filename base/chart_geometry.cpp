/*
 * Computes chart positions from a bounding rectangle, in integers throughout. The ink bar and
 * curve layouts derive their units once, and the bar and point functions then work from the
 * returned struct, which must come from the rectangle being drawn. The value scale functions need
 * no struct.
 */
#include "chart_geometry.h"

namespace {

int Limit(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

InkBarsGeometry InkBarsLayout(int left, int top, int right, int bottom) {
  InkBarsGeometry g;
  g.unit = (bottom - top) / 13;
  g.column = (right - left) / 16;
  g.baseline = bottom - 2 * g.unit;
  const int centres[4] = {5, 8, 11, 14};
  for (int i = 0; i < 4; ++i) g.barCentre[i] = left + centres[i] * g.column;
  g.valueTop = bottom - (g.unit * 5) / 2;
  g.sumTop = bottom - (g.unit * 17) / 10;
  return g;
}

// Multiplying before dividing keeps the precision: 55 per cent at unit 7 gives 385 / 10 = 38,
// where 55 / 10 * 7 would give 35.
int InkBarHeight(const InkBarsGeometry& g, int percent) { return Limit(percent, 0, 100) * g.unit / 10; }

CurveChartGeometry CurveChartLayout(int left, int top, int right, int bottom) {
  CurveChartGeometry g;
  const int column = (right - left) / 24;
  g.step = column - 1;
  g.x0 = left + (column * 23) / 10;
  g.rowUnit = (bottom - top) / 24;
  g.y0 = bottom - 3 * g.rowUnit;
  return g;
}

int CurvePointX(const CurveChartGeometry& g, int index) { return g.x0 + (index + 2) * g.step; }

int CurvePointY(const CurveChartGeometry& g, int value) { return g.y0 - Limit(value, 0, 100) * g.rowUnit / 5; }

void CurveSegmentSpan(int highlighted, int* first, int* last) {
  int from = 0, to = 20;
  if (highlighted >= 0) {
    const int e = highlighted > 20 ? 20 : highlighted;
    from = e - 1 > 0 ? e - 1 : 0;
    // In the middle of the curve the span is one segment wider on each side: point 10 gives 8 and
    // 12, point 2 gives 1 and 3.
    if (e > 4 && e <= 16) --from;
    to = e + 1 < 20 ? e + 1 : 20;
    if (e >= 4 && e < 16) ++to;
  }
  *first = from < 0 ? 0 : from;
  *last = to > 20 ? 20 : to;
}

int ScaleStep(int height, int mode) {
  if (mode == kScaleEverySecond) return height / 20;
  if (mode == kScalePercent) return height / 10;
  return height / 8;
}

int ScaleLabelValue(int base, int index, int mode) { return mode == kScalePlain ? base - 32 * index : base - 10 * index; }

bool ScaleStepShown(int index, int mode) { return mode != kScaleEverySecond || index % 2 == 0; }
