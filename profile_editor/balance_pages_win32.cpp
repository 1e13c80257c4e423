// Color Balance, GCR Levels and Advanced GCR: three sliders over cyan, magenta and
// yellow strips, a value scale, and the test-colour frame with its ink bars.
#include "base/language_strings.h"
#include "colour/profile_settings.h"
#include "profile_editor/editor_frame_win32.h"
#include "profile_editor/profile_charts_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/slider_pages_win32.h"
#include "server/panel_drawing_win32.h"

namespace {

using SliderGetter = int (*)(const ProfileRecord* record, int slider);
using SliderSetter = void (*)(ProfileRecord* record, int slider, int value);

// One value scale beside the bars. Only the horizontal place, the base and the count vary;
// PaintBalancePage gives all scales the same top and height.
struct ScalePlace {
  int x, width, base, count;
};

// Everything in which the three pages differ, so that one window procedure can serve them all. The
// getter and setter take the slider number 0 to 2, which lets a page spread its sliders over
// unrelated profile settings.
struct BalanceDesign {
  int pageIndex;
  LanguageKey titles[3];
  SliderRange ranges[3];
  COLORREF barColour[3];
  ScalePlace scales[2];
  // Only this many entries of scales are drawn; the zero-filled second entry of the first two
  // pages is never reached.
  int scaleCount;
  SliderGetter get;
  SliderSetter set;
  int alwaysUsable;  // the slider usable also on a profile that is not standard, or -1
};

int GetBalance(const ProfileRecord* r, int i) { return GetColourBalance(r, i); }
// SetColourBalance takes the value before the index, the reverse of SliderSetter, so the arguments
// change places here.
void SetBalance(ProfileRecord* r, int i, int v) { SetColourBalance(r, v, i); }

// Any index other than 0 or 1 reads the black level, while the setter below ignores an index
// outside 0 to 2. The page passes only 0 to 2.
int GetGcrSetting(const ProfileRecord* r, int i) {
  return i == 0 ? GetGcrLevel(r) : i == 1 ? GetUcaLevel(r) : GetBlackLevel(r);
}
void SetGcrSetting(ProfileRecord* r, int i, int v) {
  if (i == 0) SetGcrLevel(r, v);
  if (i == 1) SetUcaLevel(r, v);
  if (i == 2) SetBlackLevel(r, v);
}

int GetAdvancedSetting(const ProfileRecord* r, int i) {
  return i == 0 ? GetUcaStart(r) : i == 1 ? GetColourSaturation(r) : GetInkTrapping(r);
}
void SetAdvancedSetting(ProfileRecord* r, int i, int v) {
  if (i == 0) SetUcaStart(r, v);
  if (i == 1) SetColourSaturation(r, v);
  if (i == 2) SetInkTrapping(r, v);
}

constexpr SliderRange kSigned{-50, 50};
constexpr SliderRange kPercent{0, 100};

// g_pages runs parallel to this table: entry i here describes the page whose controls are in
// g_pages[i], so both keep the same order.
const BalanceDesign kDesigns[3] = {
    {kColorBalancePage,
     {IDS_CBALANCE, IDS_MBALANCE, IDS_YBALANCE},
     {kSigned, kSigned, kSigned},
     {kEditorCyan, kEditorMagenta, kEditorYellow},
     {{35, 159, 0, 3}, {0, 0, 0, 0}},
     1,
     GetBalance,
     SetBalance,
     -1},
    {kGcrLevelsPage,
     {IDS_GCRLEVEL, IDS_UCALEVEL, IDS_BLKLEVEL},
     {kPercent, kPercent, kPercent},
     {kEditorNoteRed, kEditorNoteRed, kEditorNoteRed},
     {{35, 159, 50, 5}, {0, 0, 0, 0}},
     1,
     GetGcrSetting,
     SetGcrSetting,
     -1},
    {kAdvancedGcrPage,
     {IDS_SPLEVEL, IDS_CSLEVEL, IDS_INKTRAPPING},
     {kPercent, kSigned, kSigned},
     {kEditorNoteRed, kEditorNoteRed, kEditorNoteRed},
     {{35, 31, 50, 5}, {99, 95, 0, 5}},
     2,
     GetAdvancedSetting,
     SetAdvancedSetting,
     1},
};

// Left edges of the bars, from which the strip, title and value box are placed. The bar at 45 has
// its strip from 43 to 58, its title centred between 13 and 93 and its value box at 37.
constexpr int kBarX[3] = {45, 109, 173};
constexpr int kBarHeight = 223;
constexpr COLORREF kStripColours[3] = {kEditorCyan, kEditorMagenta, kEditorYellow};

struct BalancePageState {
  HWND selector;
  EditorSlider sliders[3];
};

BalancePageState g_pages[3];

// An unknown page index yields entry 0, so the result can always index kDesigns and g_pages.
int DesignOf(int pageIndex) {
  for (int i = 0; i < 3; ++i)
    if (kDesigns[i].pageIndex == pageIndex) return i;
  return 0;
}

void CreateBalancePage(HWND page, const BalanceDesign& design, BalancePageState* state) {
  state->selector = CreateTestColourSelector(page, 200);
  const bool standard = EditedProfileIsStandard();
  for (int i = 0; i < 3; ++i) {
    const SliderPlace place = {kBarX[i], 45, 11, kBarHeight, kBarX[i] - 8, 272, 32, 23};
    CreateEditorSlider(page, &state->sliders[i], place, i, 4 + i, design.ranges[i], design.barColour[i], true);
    ShowSliderValue(state->sliders[i], design.get(EditedProfile(), i));
    // On a profile that is not standard the bars are disabled but still show their values. With
    // alwaysUsable at -1 no slider matches and all three go grey; Advanced GCR keeps slider 1, the
    // colour saturation.
    if (!standard && i != design.alwaysUsable) EnableWindow(state->sliders[i].bar, FALSE);
  }
}

void PaintBalancePage(HDC dc, const BalanceDesign& design, const BalancePageState& state) {
  PagePaint paint(dc);
  for (int i = 0; i < 3; ++i) {
    DrawBevelPanel(dc, kBarX[i] - 2, 43, kBarX[i] + 13, 270, 0, kStripColours[i]);
    DrawCentredText(dc, LanguageText(design.titles[i]), kBarX[i] - 32, 15, kBarX[i] + 48, 35, RGB(0, 0, 0));
  }
  for (int s = 0; s < design.scaleCount; ++s) {
    const ScalePlace& scale = design.scales[s];
    DrawScale(dc, scale.x, 156, scale.width, kBarHeight - 42, scale.base, scale.count, 1);
  }
  PaintTestColourFrame(dc, state.selector);
  DrawPhotoshopNote(dc);
}

// The paint callback receives nothing but the device context, so the page is looked up again from
// the editor's current index.
void PaintCurrentBalancePage(HDC dc) {
  const int which = DesignOf(EditorPageIndex());
  PaintBalancePage(dc, kDesigns[which], g_pages[which]);
}

// The profile is the only store of the value: the step starts from what the getter returns and the
// result goes straight back. An unknown bar or a refused step changes nothing, and a real one
// repaints just the ink bars.
void ScrollBalancePage(HWND page, const BalanceDesign& design, BalancePageState* state, WPARAM wParam, HWND bar) {
  const int i = FindSlider(state->sliders, 3, bar);
  if (i < 0) return;
  int value = 0;
  if (!StepEditorSlider(state->sliders[i], wParam, design.get(EditedProfile(), i), &value)) return;
  design.set(EditedProfile(), i, value);
  RepaintArea(page, kInkBarsBox);
}

// The design and the state are picked by EditorPageIndex, not by the window, so the index must
// already name this page when its messages arrive, WM_CREATE included.
LRESULT BalancePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  const int which = DesignOf(EditorPageIndex());
  const BalanceDesign& design = kDesigns[which];
  BalancePageState* state = &g_pages[which];
  if (PaintPageMessage(page, message, wParam, PaintCurrentBalancePage)) return 0;
  switch (message) {
    case WM_CREATE:
      CreateBalancePage(page, design, state);
      return TRUE;
    case WM_DESTROY:
      for (EditorSlider& slider : state->sliders) DestroySliderBrush(&slider);
      state->selector = nullptr;
      return 0;
    case WM_VSCROLL:
      ScrollBalancePage(page, design, state, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kTestColourSelectorId && HIWORD(wParam) == CBN_SELCHANGE) RepaintArea(page, kSelectorArea);
      return 0;
    case WM_CTLCOLORSCROLLBAR: {
      const int i = FindSlider(state->sliders, 3, reinterpret_cast<HWND>(lParam));
      // Windows paints the bar's track with the returned brush, which stays owned by the slider
      // until WM_DESTROY; zero for a bar that is not one of the three.
      return i < 0 ? 0 : reinterpret_cast<LRESULT>(state->sliders[i].brush);
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(
          SelectorColours(state->selector, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), true));
  }
  return 0;
}

}  // namespace

// The three exported procedures are identical because BalancePageProc finds out by itself which
// page is current.
LRESULT CALLBACK ColorBalancePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return BalancePageProc(page, message, wParam, lParam);
}

LRESULT CALLBACK GcrLevelsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return BalancePageProc(page, message, wParam, lParam);
}

LRESULT CALLBACK AdvancedGcrPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return BalancePageProc(page, message, wParam, lParam);
}
