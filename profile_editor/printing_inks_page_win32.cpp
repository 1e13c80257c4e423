// Printing Inks: for each of the cyan, magenta and yellow inks three sliders giving
// its red, green and blue components, a swatch of the ink above them, and the
// test-colour frame.
#include <cstdio>

#include "base/language_strings.h"
#include "colour/profile_settings.h"
#include "profile_editor/editor_frame_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/slider_pages_win32.h"
#include "server/panel_drawing_win32.h"

namespace {

constexpr int kInks = 3;
// The 72-pixel pitch leaves 8 pixels between neighbouring panels, which are 64 wide.
constexpr int kGroupX[kInks] = {8, 80, 152};  // left edge of each ink's panel
constexpr LanguageKey kInkNames[kInks] = {IDS_INKCYAN, IDS_INKMAGENTA, IDS_INKYELLOW};
constexpr COLORREF kComponentColours[3] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0)};
// Covers all three swatches with one rectangle: they run from x 6 (8 - 2) to 218 (152 + 66) and
// from y 15 to 36.
constexpr RECT kSwatchArea = {6, 15, 232, 45};
// Labels take ids 20 to 28, clear of the slider ids 0 to 8.
constexpr int kLabelIdBase = 20;

struct InksPageState {
  HWND selector;
  // Indexed 3 * ink + component, which is also the control id, so a slider's index alone gives
  // back both numbers.
  EditorSlider sliders[kInks * 3];
  HBRUSH panelBrush;
};

InksPageState g_inks;

// The stored percentage is how much of a primary the ink absorbs, so it runs against screen
// brightness: 0 gives 255, 100 gives 0 and 30 gives 70 * 255 / 100 = 178. Clamping first keeps the
// result within a byte for RGB.
int ComponentToScreen(int percent) {
  const int v = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  return (100 - v) * 255 / 100;
}

void CreateInksPage(HWND page) {
  g_inks.selector = CreateTestColourSelector(page, 150);
  g_inks.panelBrush = CreateSolidBrush(kEditorPanelGrey);
  const bool standard = EditedProfileIsStandard();
  for (int ink = 0; ink < kInks; ++ink) {
    for (int component = 0; component < 3; ++component) {
      const int id = 3 * ink + component;
      const int x = kGroupX[ink] + 6 + 20 * component;
      // For magenta's third component, x is 80 + 6 + 40 = 126 and the id is 5. The label is 20
      // wide, equal to the slider pitch, so neighbouring labels touch without overlapping.
      const SliderPlace place = {x, 45, 12, 203, x - 4, 258, 20, 23};
      CreateEditorSlider(page, &g_inks.sliders[id], place, id, kLabelIdBase + id, SliderRange{0, 100},
                         kComponentColours[component], false);
      ShowSliderValue(g_inks.sliders[id], GetInkColour(EditedProfile(), ink, component));
      // In other entry types the sliders still show the stored values but can't be moved.
      if (!standard) EnableWindow(g_inks.sliders[id].bar, FALSE);
    }
  }
}

void PaintInksPage(HDC dc) {
  PagePaint paint(dc);
  for (int ink = 0; ink < kInks; ++ink) {
    const int x = kGroupX[ink];
    DrawBevelPanel(dc, x, 43, x + 64, 285, 0, kEditorPanelGrey);
    // Colours are read from the record at each paint, not from the sliders, so a swatch shows
    // whatever was last stored.
    const int r = ComponentToScreen(GetInkColour(EditedProfile(), ink, 0));
    const int g = ComponentToScreen(GetInkColour(EditedProfile(), ink, 1));
    const int b = ComponentToScreen(GetInkColour(EditedProfile(), ink, 2));
    FillRectWithPen(dc, x - 2, 15, x + 66, 36, RGB(r, g, b), RGB(255, 255, 255));
    DrawCentredText(dc, LanguageText(kInkNames[ink]), x, 15, x + 64, 36, RGB(0, 0, 0));
  }
  PaintTestColourFrame(dc, g_inks.selector);
  DrawPhotoshopNote(dc);
}

void ScrollInksPage(HWND page, WPARAM wParam, HWND bar) {
  const int id = FindSlider(g_inks.sliders, kInks * 3, bar);
  // A scroll bar that isn't one of the nine sliders is ignored.
  if (id < 0) return;
  const int ink = id / 3, component = id % 3;
  int value = 0;
  if (!StepEditorSlider(g_inks.sliders[id], wParam, GetInkColour(EditedProfile(), ink, component), &value)) return;
  // The record is written before the repaints because painting reads the ink colours back from it.
  SetInkColour(EditedProfile(), value, ink, component);
  RepaintArea(page, kInkBarsBox);
  RepaintArea(page, kSwatchArea);
}

}  // namespace

LRESULT CALLBACK PrintingInksPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PaintPageMessage(page, message, wParam, PaintInksPage)) return 0;
  switch (message) {
    case WM_CREATE:
      CreateInksPage(page);
      // The sheet hands this result back for WM_INITDIALOG, where TRUE lets the dialog manager set
      // the initial focus.
      return TRUE;
    case WM_DESTROY:
      for (EditorSlider& slider : g_inks.sliders) DestroySliderBrush(&slider);
      if (g_inks.panelBrush) DeleteObject(g_inks.panelBrush);
      // Clearing the handles keeps later messages from using a deleted brush or a destroyed
      // selector.
      g_inks.panelBrush = nullptr;
      g_inks.selector = nullptr;
      return 0;
    case WM_VSCROLL:
      ScrollInksPage(page, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kTestColourSelectorId && HIWORD(wParam) == CBN_SELCHANGE) RepaintArea(page, kSelectorArea);
      return 0;
    case WM_CTLCOLORSCROLLBAR: {
      const int id = FindSlider(g_inks.sliders, kInks * 3, reinterpret_cast<HWND>(lParam));
      // Returning 0 leaves an unknown bar with its default colours.
      return id < 0 ? 0 : reinterpret_cast<LRESULT>(g_inks.sliders[id].brush);
    }
    case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lParam);
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The selector is asked first; a null brush means the static is treated as a value label.
      if (HBRUSH brush = SelectorColours(g_inks.selector, control, dc, false)) return reinterpret_cast<LRESULT>(brush);
      // The value labels stand on the ink panels.
      SetBkColor(dc, kEditorPanelGrey);
      return reinterpret_cast<LRESULT>(g_inks.panelBrush);
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
      return reinterpret_cast<LRESULT>(
          SelectorColours(g_inks.selector, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), false));
  }
  return 0;
}
