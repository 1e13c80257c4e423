// The chart routines of the profile editor: ink bars, the 21-point curve chart and the
// value scale. Where marks go is computed by the core (chart_geometry.h); this file
// only draws them.
#include "profile_editor/profile_charts_win32.h"

#include <cstdio>

#include "base/chart_geometry.h"
#include "base/language_strings.h"
#include "server/panel_drawing_win32.h"

namespace {

// In the order cyan, magenta, yellow, black, matching the values array in DrawInkBars.
constexpr COLORREF kInkColours[4] = {PALETTERGB(0, 190, 240), PALETTERGB(245, 0, 160), PALETTERGB(255, 245, 5),
                                     PALETTERGB(40, 40, 40)};
constexpr COLORREF kPanelGrey = RGB(192, 192, 192);
constexpr COLORREF kGridGrey = PALETTERGB(64, 64, 64);

// Selects a solid pen and keeps what it replaced; restores and deletes on the way out.
class PenInDc {
 public:
  // The pen stays selected for the object's lifetime, so callers open a block around each group of
  // lines. The device context must outlive the object.
  PenInDc(HDC dc, COLORREF colour, int width) : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)) {
    old_ = SelectObject(dc_, pen_);
  }
  ~PenInDc() {
    // The old pen goes back first, because GDI objects must not be deleted while selected into a
    // device context.
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  // A copy would restore and delete the same pen a second time.
  PenInDc(const PenInDc&) = delete;
  PenInDc& operator=(const PenInDc&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void TextInBox(HDC dc, const char* text, int left, int top, int right, int bottom, UINT format) {
  // DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand
  // in a translated text from becoming an underline.
  RECT box = {left, top, right, bottom};
  DrawTextA(dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  // An empty or inverted box draws nothing. FillRect leaves out the right and bottom edges, so a
  // bar ending at the baseline stops just above it.
  if (right <= left || bottom <= top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  RECT box = {left, top, right, bottom};
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

}  // namespace

// Vertical distances are counted in layout units, ten percent each, upwards from the baseline.
// Panel, grid and labels go first so that the bars cover the grid lines. Text colour and
// background mode are put back at the end for the caller.
void DrawInkBars(HDC dc, int left, int top, int right, int bottom, int c, int m, int y, int k) {
  const InkBarsGeometry g = InkBarsLayout(left, top, right, bottom);
  const int u = g.unit, w = g.column, y0 = g.baseline;
  DrawBevelPanel(dc, left, top, right, bottom, 1, kPanelGrey);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  {
    PenInDc black(dc, RGB(0, 0, 0), 2);
    Line(dc, left + 2, y0, right - 2, y0);
  }
  {
    PenInDc black(dc, RGB(0, 0, 0), 1);
    Line(dc, left + 3 * w, y0 - 10 * u, right - w, y0 - 10 * u);
  }
  {
    PenInDc grid(dc, kGridGrey, 1);
    // Stops at 90 % so that the black line at 100 %, ten units up, isn't drawn over in grey.
    for (int j = 1; j <= 9; ++j) Line(dc, left + 3 * w, y0 - j * u, right - w, y0 - j * u);
  }
  char text[64];
  for (int j = 1; j <= 10; ++j) {
    std::snprintf(text, sizeof text, "%i%c", j * 10, '%');
    const int lineY = y0 - j * u;
    // The box reaches one unit above and below the line, which centres the label on it: 30 % sits
    // three units above the baseline.
    TextInBox(dc, text, left, lineY - u, left + 3 * w, lineY + u, DT_CENTER | DT_VCENTER);
  }
  const int values[4] = {c, m, y, k};
  for (int i = 0; i < 4; ++i) {
    const int height = InkBarHeight(g, values[i]);
    const int barLeft = g.barCentre[i] - w / 2;
    // A zero value gets no bar, but its "0%" text is still written below.
    if (values[i] != 0) FillBox(dc, barLeft, y0 - height, barLeft + w, y0, kInkColours[i]);
    std::snprintf(text, sizeof text, "%i%c", values[i], '%');
    TextInBox(dc, text, g.barCentre[i] - 2 * w, g.valueTop, g.barCentre[i] + 2 * w, g.valueTop + 2 * u, DT_CENTER | DT_VCENTER);
  }
  // The total is not limited to 100: four full inks give 400. A long translated word is cut to fit
  // the buffer.
  std::snprintf(text, sizeof text, "%s=%i%c", LanguageText(IDS_SUM), c + m + y + k,
                '%');
  TextInBox(dc, text, left + 4 * w, g.sumTop, left + 15 * w, g.sumTop + 2 * u, DT_CENTER | DT_VCENTER);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
}

// Both axes have 20 steps of 5 %, so curve[i] is the output for an input of 5 * i percent. With
// `grid` zero only the curve is drawn, which lets further curves be laid over a chart already on
// the surface. A null curve draws nothing, not even the grid.
void DrawCurve(HDC dc, int left, int top, int right, int bottom, const uint8_t curve[21], COLORREF colour,
               int penWidthLessOne, int grid, int highlighted) {
  if (!curve) return;
  const CurveChartGeometry g = CurveChartLayout(left, top, right, bottom);
  const int s = g.step, r = g.rowUnit;
  const int xAxis = g.x0 + 2 * s, xEnd = xAxis + 20 * s, yEnd = g.y0 - 20 * r;
  // The curve is clipped to its box, also where a value outside 0..100 would leave it.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, left, top, right, bottom);
  if (grid) {
    DrawBevelPanel(dc, left, top, right, bottom, 1, kPanelGrey);
    {
      PenInDc lines(dc, kGridGrey, 1);
      for (int j = 1; j <= 10; ++j) {
        // Two steps per line make a grid line every 10 %: j = 5 lies ten steps along, at 50 %.
        Line(dc, xAxis + 2 * j * s, g.y0, xAxis + 2 * j * s, yEnd);
        Line(dc, xAxis, g.y0 - 2 * j * r, xEnd, g.y0 - 2 * j * r);
      }
    }
    {
      PenInDc white(dc, RGB(255, 255, 255), 1);
      // The diagonal is where output equals input, a reference for judging the curve.
      Line(dc, xAxis, g.y0, xEnd, yEnd);
    }
    {
      PenInDc axes(dc, RGB(0, 0, 0), 2);
      Line(dc, xAxis, g.y0 + 3, xAxis, yEnd);
      Line(dc, xAxis - 3, g.y0, xEnd, g.y0);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    char text[16];
    for (int j = 0; j <= 5; ++j) {
      std::snprintf(text, sizeof text, "%i%c", j * 20, '%');
      // Labels come every 20 %, four steps apart: j = 3 is 60 %, twelve steps from the origin.
      const int lineY = g.y0 - 4 * j * r, lineX = xAxis + 4 * j * s;
      TextInBox(dc, text, left, lineY - r, xAxis - 3, lineY + r, DT_RIGHT | DT_VCENTER);
      TextInBox(dc, text, lineX - 2 * s, g.y0 + 3, lineX + 2 * s, g.y0 + 3 + 2 * r, DT_CENTER | DT_TOP);
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
  }
  // Starts from all 20 segments; CurveSegmentSpan may change the range for a highlighted point.
  // Each segment also reads curve[i + 1], so `last` must not exceed 20.
  int first = 0, last = 20;
  CurveSegmentSpan(highlighted, &first, &last);
  {
    PenInDc pen(dc, colour, penWidthLessOne + 1);
    for (int i = first; i < last; ++i)
      Line(dc, CurvePointX(g, i), CurvePointY(g, curve[i]), CurvePointX(g, i + 1), CurvePointY(g, curve[i + 1]));
  }
  // Lifts the clipping. The pen's block has closed by now, so its pen is already deselected and
  // deleted.
  RestoreDC(dc, saved);
}

// Row 0 lies on `y`, negative rows above it and positive rows below. A count of 3 therefore visits
// seven rows, from y - 3 * step to y + 3 * step, and ScaleStepShown decides which of them appear.
void DrawScale(HDC dc, int x, int y, int width, int height, int base, int count, int mode) {
  const int step = ScaleStep(height, mode);
  {
    PenInDc black(dc, RGB(0, 0, 0), 1);
    Line(dc, x, y, x + width, y);
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  char text[24];
  for (int i = -count; i <= count; ++i) {
    if (!ScaleStepShown(i, mode)) continue;
    const int lineY = y + i * step;
    if (mode == kScalePlain) {
      std::snprintf(text, sizeof text, "%i", ScaleLabelValue(base, i, mode));
    } else {
      std::snprintf(text, sizeof text, "%i%c", ScaleLabelValue(base, i, mode), '%');
    }
    // Labels are right-aligned in a column ending 2 pixels left of `x`, in a box 16 pixels high
    // centred on the line.
    TextInBox(dc, text, x - 60, lineY - 8, x - 2, lineY + 8, DT_RIGHT | DT_VCENTER);
    // Row 0 already has its black line, which a grey one would cover.
    if (i != 0) {
      PenInDc grid(dc, kGridGrey, 1);
      Line(dc, x, lineY, x + width, lineY);
    }
  }
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
}
