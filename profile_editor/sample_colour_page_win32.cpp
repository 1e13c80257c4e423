// Sample Color: three sliders for the red, green and blue of the editor's sample
// colour (with Shift all three move together), its swatch and its ink bars. The page
// stores nothing in the profile.
#include "base/language_strings.h"
#include "profile_editor/editor_colours_win32.h"
#include "profile_editor/editor_frame_win32.h"
#include "profile_editor/profile_charts_win32.h"
#include "profile_editor/slider_pages_win32.h"
#include "server/panel_drawing_win32.h"

namespace {

constexpr int kBarX[3] = {45, 109, 173};
constexpr int kBarHeight = 223;
constexpr COLORREF kColours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
constexpr LanguageKey kTitles[3] = {IDS_REDAMOUNT, IDS_GREENAMOUNT, IDS_BLUEAMOUNT};
// Repainted after a slider move. It must keep covering the swatch, drawn from (232, 15) to (434,
// 36), or the old colour would stay on screen.
constexpr RECT kColourArea = {232, 15, 435, 285};

struct SamplePageState {
  EditorSlider sliders[3];
};

SamplePageState g_sample;

void ShowSample() {
  int rgb[3];
  GetSampleColour(rgb);
  for (int i = 0; i < 3; ++i) ShowSliderValue(g_sample.sliders[i], rgb[i]);
}

void CreateSamplePage(HWND page) {
  for (int i = 0; i < 3; ++i) {
    const SliderPlace place = {kBarX[i], 45, 11, kBarHeight, kBarX[i] - 11, 272, 32, 23};
    CreateEditorSlider(page, &g_sample.sliders[i], place, i, 4 + i, SliderRange{0, 255}, kColours[i], false);
  }
  ShowSample();
}

void PaintSamplePage(HDC dc) {
  PagePaint paint(dc);
  for (int i = 0; i < 3; ++i) {
    // The bevel stands 2 pixels outside the bar: the first bar, 11 wide and 223 high from (45,
    // 45), gets a panel from (43, 43) to (58, 270).
    DrawBevelPanel(dc, kBarX[i] - 2, 43, kBarX[i] + 13, 270, 0, kColours[i]);
    DrawCentredText(dc, LanguageText(kTitles[i]), kBarX[i] - 32, 15, kBarX[i] + 48, 35, RGB(0, 0, 0));
  }
  DrawScale(dc, 35, 156, 159, kBarHeight - 46, 128, 4, 0);
  int rgb[3];
  GetSampleColour(rgb);
  FillRectWithPen(dc, 232, 15, 434, 36, RGB(rgb[0], rgb[1], rgb[2]), RGB(0, 0, 0));
  PaintInkBarsOf(dc, rgb[0], rgb[1], rgb[2]);
  DrawPhotoshopNote(dc);
}

// Finds the slider by its window handle and works out the new value from the colour now held. The
// colour is stored before anything is shown, because ShowSample and the painting both read it back
// through GetSampleColour. A bar that is none of the three, or a scroll code that yields no step,
// changes nothing.
void ScrollSamplePage(HWND page, WPARAM wParam, HWND bar) {
  const int i = FindSlider(g_sample.sliders, 3, bar);
  if (i < 0) return;
  int rgb[3];
  GetSampleColour(rgb);
  int value = 0;
  if (!StepEditorSlider(g_sample.sliders[i], wParam, rgb[i], &value)) return;
  // GetKeyState is negative while the key is down.
  if (GetKeyState(VK_SHIFT) < 0) {
    ShiftColourComponents(rgb, i, value);
  } else {
    rgb[i] = value;
  }
  SetSampleColour(rgb);
  ShowSample();
  RepaintArea(page, kColourArea);
}

}  // namespace

LRESULT CALLBACK SampleColorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PaintPageMessage(page, message, wParam, PaintSamplePage)) return 0;
  switch (message) {
    case WM_CREATE:
      CreateSamplePage(page);
      return TRUE;
    case WM_DESTROY:
      // WM_CTLCOLORSCROLLBAR hands these brushes to the system, which does not free them, so they
      // live as long as the page and go with it.
      for (EditorSlider& slider : g_sample.sliders) DestroySliderBrush(&slider);
      return 0;
    case WM_VSCROLL:
      ScrollSamplePage(page, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CTLCOLORSCROLLBAR: {
      const int i = FindSlider(g_sample.sliders, 3, reinterpret_cast<HWND>(lParam));
      return i < 0 ? 0 : reinterpret_cast<LRESULT>(g_sample.sliders[i].brush);
    }
  }
  return 0;
}
