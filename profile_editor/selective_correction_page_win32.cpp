// Selective Correction: a list of nine colour ranges, four signed sliders for the
// cyan, magenta, yellow and black correction of the current range, and the
// test-colour frame.
#include <cstdio>

#include "base/language_strings.h"
#include "colour/profile_settings.h"
#include "profile_editor/editor_colours_win32.h"
#include "profile_editor/editor_frame_win32.h"
#include "profile_editor/profile_charts_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/slider_pages_win32.h"

namespace {

constexpr int kRanges = 9;
constexpr int kRangeListId = 10;
// The position in this list is the range number passed to GetSelectiveCorrection and kept as the
// current range. Reordering it would put the names on other ranges' corrections.
constexpr LanguageKey kRangeNames[kRanges] = {IDS_SCRED,     IDS_SCYELLOW, IDS_SCGREEN, IDS_SCCYAN, IDS_SCBLUE,
                                              IDS_SCMAGENTA, IDS_SCLGRAY,  IDS_SCGRAY,  IDS_SCDGRAY};
constexpr int kBarX[4] = {47, 87, 127, 167};
constexpr COLORREF kBarColours[4] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)};
constexpr int kBarHeight = 213;
constexpr RECT kRangeArea = {6, 15, 232, 45};

struct CorrectionPageState {
  HWND selector;
  HWND ranges;
  EditorSlider sliders[4];
};

CorrectionPageState g_correction;

// The range names, "* " marking a range with any correction.
void FillRangeList() {
  HWND list = g_correction.ranges;
  // This runs on every paint, so an open list is left alone: a reset would empty it while the
  // operator is choosing. A null handle, as after WM_DESTROY, also ends here.
  if (!list || SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0)) return;
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  char line[300];
  for (int range = 0; range < kRanges; ++range) {
    bool corrected = false;
    // One non-zero ink is enough and its sign does not matter: magenta at -5 with the other three
    // at 0 marks the range.
    for (int ink = 0; ink < 4; ++ink) corrected = corrected || GetSelectiveCorrection(EditedProfile(), range, ink) != 0;
    std::snprintf(line, sizeof line, corrected ? "* %s" : "   %s", LanguageText(kRangeNames[range]));
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  // The reset dropped the selection, so it is put back from the stored range. CB_SETCURSEL sends
  // no CBN_SELCHANGE, so this does not lead into ChooseRange.
  SendMessageA(list, CB_SETCURSEL, SelectiveCorrectionRange(), 0);
}

void ShowRangeValues() {
  for (int ink = 0; ink < 4; ++ink)
    ShowSliderValue(g_correction.sliders[ink], GetSelectiveCorrection(EditedProfile(), SelectiveCorrectionRange(), ink));
}

void CreateCorrectionPage(HWND page) {
  g_correction.selector = CreateTestColourSelector(page, 150);
  // Without CBS_SORT the items keep the order they are added in, which lets ChooseRange take the
  // item index as the range number. The height of 200 includes the dropped list.
  g_correction.ranges =
      CreatePageChild(page, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 47, 15, 132, 200, kRangeListId);
  for (int ink = 0; ink < 4; ++ink) {
    const SliderPlace place = {kBarX[ink], 55, 12, kBarHeight, kBarX[ink] - 10, 272, 31, 21};
    CreateEditorSlider(page, &g_correction.sliders[ink], place, ink, 20 + ink, SliderRange{-100, 100},
                       kBarColours[ink], false);
  }
  FillRangeList();
  ShowRangeValues();
}

void PaintCorrectionPage(HDC dc) {
  // Refilled before the page is drawn, so that the marks match the corrections of the moment.
  FillRangeList();
  PagePaint paint(dc);
  DrawScale(dc, 35, 162, 159, kBarHeight - 34, 0, 10, 2);
  PaintTestColourFrame(dc, g_correction.selector);
  DrawPhotoshopNote(dc);
}

void ScrollCorrectionPage(HWND page, WPARAM wParam, HWND bar) {
  const int ink = FindSlider(g_correction.sliders, 4, bar);
  if (ink < 0) return;
  const int range = SelectiveCorrectionRange();
  int value = 0;
  if (!StepEditorSlider(g_correction.sliders[ink], wParam, GetSelectiveCorrection(EditedProfile(), range, ink), &value))
    return;
  SetSelectiveCorrection(EditedProfile(), value, range, ink);
  RepaintArea(page, kInkBarsBox);
  // Updates the list by way of the paint, which refills it: cyan moved from 0 to 5 in an otherwise
  // uncorrected range turns its leading spaces into "* ".
  RepaintArea(page, kRangeArea);
}

void ChooseRange() {
  const LRESULT item = SendMessageA(g_correction.ranges, CB_GETCURSEL, 0, 0);
  if (item == CB_ERR) return;  // no selection changes nothing
  SetSelectiveCorrectionRange(static_cast<int>(item));
  // Until this call the four sliders still show the corrections of the range chosen before.
  ShowRangeValues();
}

}  // namespace

LRESULT CALLBACK SelectiveCorrectionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PaintPageMessage(page, message, wParam, PaintCorrectionPage)) return 0;
  switch (message) {
    case WM_CREATE:
      CreateCorrectionPage(page);
      return TRUE;
    case WM_DESTROY:
      for (EditorSlider& slider : g_correction.sliders) DestroySliderBrush(&slider);
      // With null handles a later FillRangeList returns at once instead of sending messages to a
      // destroyed window.
      g_correction.selector = g_correction.ranges = nullptr;
      return 0;
    case WM_VSCROLL:
      ScrollCorrectionPage(page, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kRangeListId && HIWORD(wParam) == CBN_SELCHANGE) ChooseRange();
      // A new test colour changes nothing in the profile, so a repaint is enough:
      // PaintTestColourFrame is handed the selector each time.
      if (LOWORD(wParam) == kTestColourSelectorId && HIWORD(wParam) == CBN_SELCHANGE) RepaintArea(page, kSelectorArea);
      return 0;
    case WM_CTLCOLORSCROLLBAR: {
      const int ink = FindSlider(g_correction.sliders, 4, reinterpret_cast<HWND>(lParam));
      return ink < 0 ? 0 : reinterpret_cast<LRESULT>(g_correction.sliders[ink].brush);
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(SelectorColours(g_correction.selector, reinterpret_cast<HWND>(lParam),
                                                       reinterpret_cast<HDC>(wParam), false));
  }
  return 0;
}
