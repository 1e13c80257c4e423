// Where the profile editor's charts put their marks: the ink bars, the 21-point curve
// chart and the value scale. Integer divisions round toward zero, as the pages are laid
// out for them. Core: rectangles in, coordinates out.
#pragma once

// Ink bars in (left, top)-(right, bottom): unit u = height / 13, column w = width / 16,
// baseline y0 = bottom - 2u; the 100 % line lies 10u above it.
struct InkBarsGeometry {
  int unit;
  int column;
  int baseline;
  int barCentre[4];   // C, M, Y, K at left + 5w, 8w, 11w, 14w
  int valueTop;       // top of the value labels: bottom - trunc(2.5u)
  int sumTop;         // top of the sum label: bottom - trunc(1.7u)
};
InkBarsGeometry InkBarsLayout(int left, int top, int right, int bottom);
// The height of the bar of a percentage (limited to 0..100 first): trunc(v x u / 10).
int InkBarHeight(const InkBarsGeometry& g, int percent);

// Curve chart: step s = width / 24 - 1, x0 = left + trunc(2.3 x (width / 24)),
// r = height / 24, y0 = bottom - 3r; point i at (x0 + (i + 2)s, y0 - trunc(v x r / 5)).
struct CurveChartGeometry {
  int step;
  int x0;
  int rowUnit;
  int y0;
};
CurveChartGeometry CurveChartLayout(int left, int top, int right, int bottom);
int CurvePointX(const CurveChartGeometry& g, int index);
// The y of a value, limited to 0..100 first.
int CurvePointY(const CurveChartGeometry& g, int value);
// The segments (point i to i + 1 for i in [*first, *last)) that redrawing point
// `highlighted` touches; all twenty when it is below 0.
void CurveSegmentSpan(int highlighted, int* first, int* last);

// Value scale: the distance between labels, height / 20 (mode 2), / 10 (mode 1), / 8
// (mode 0); the label of step i: base - 10i in the per-cent modes, base - 32i in mode 0.
enum ScaleMode { kScalePlain = 0, kScalePercent = 1, kScaleEverySecond = 2 };
int ScaleStep(int height, int mode);
int ScaleLabelValue(int base, int index, int mode);
// Mode 2 labels and lines only even steps.
bool ScaleStepShown(int index, int mode);
