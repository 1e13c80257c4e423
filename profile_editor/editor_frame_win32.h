// What the profile editor's pages share: the test-colour selector with its swatch and
// ink bars, the Photoshop-table note band, the vertical value sliders with their
// labels, and the children's font. Positions are in pixels of the page's client area.
#pragma once

#include <windows.h>

#include "base/slider_rules.h"

struct ProfileRecord;

constexpr COLORREF kEditorCyan = PALETTERGB(0, 190, 240);
constexpr COLORREF kEditorMagenta = PALETTERGB(245, 0, 160);
constexpr COLORREF kEditorYellow = PALETTERGB(255, 245, 5);
constexpr COLORREF kEditorNoteRed = PALETTERGB(200, 100, 100);
constexpr COLORREF kEditorPanelGrey = RGB(192, 192, 192);
constexpr COLORREF kEditorListGrey = RGB(128, 128, 128);

// The ink-bar box every page repaints whole, and the area of the selector's change.
constexpr RECT kInkBarsBox = {232, 45, 435, 285};
constexpr RECT kSelectorArea = {232, 15, 435, 285};

constexpr int kTestColourSelectorId = 9;

// A child of the page with the editor's font ("MS Sans Serif", height 9, normal).
HWND CreatePageChild(HWND page, const char* className, const char* text, DWORD style, int x, int y, int width,
                     int height, int id);

// The test-colour selector (control 9) at (232, 15), 135 wide: the named slots in slot
// order, each item carrying its slot; the selected test colour selected.
HWND CreateTestColourSelector(HWND page, int listHeight);
// Colours of the selector on list grey: black text (its dropped list too) or white text
// (the dropped list keeping the system's colours). Answers the brush when `control` is
// the selector or its list, else null.
HBRUSH SelectorColours(HWND selector, HWND control, HDC dc, bool blackText);

// The frame's paint: slot 0 takes the sample colour, the selector's item becomes the
// selected test colour, its swatch at (367, 15)-(434, 36) and its ink bars.
void PaintTestColourFrame(HDC dc, HWND selector);
// The ink bars of a colour in the ink-bar box, from the edited profile.
void PaintInkBarsOf(HDC dc, int r, int g, int b);
// The note band of a Photoshop-table profile at (10, 295)-(435, 315); nothing otherwise.
void DrawPhotoshopNote(HDC dc);

// Paints: the program palette selected, the editor's font, a transparent background;
// all restored by the destructor.
class PagePaint {
 public:
  explicit PagePaint(HDC dc);
  ~PagePaint();
  PagePaint(const PagePaint&) = delete;
  PagePaint& operator=(const PagePaint&) = delete;

 private:
  HDC dc_;
  HPALETTE palette_;
  HGDIOBJ font_;
  int mode_;
};

// Black text centred in a box.
void DrawCentredText(HDC dc, const char* text, int left, int top, int right, int bottom, COLORREF colour);

// A vertical slider: a scroll bar with its range, its brush and its value label.
struct EditorSlider {
  HWND bar;
  HWND label;
  SliderRange range;
  HBRUSH brush;
  bool percentLabel;  // "%i%" rather than "%i"
};

struct SliderPlace {
  int x, y, width, height;
  int labelX, labelY, labelWidth, labelHeight;
};

// Creates the scroll bar (id `id`), its label (id `labelId`) and its brush.
void CreateEditorSlider(HWND page, EditorSlider* slider, const SliderPlace& place, int id, int labelId,
                        SliderRange range, COLORREF colour, bool percentLabel);
void DestroySliderBrush(EditorSlider* slider);
// Thumb at the value's position and the label showing the value.
void ShowSliderValue(const EditorSlider& slider, int value);
// A scroll notification for the slider holding `value` (read fresh from the profile):
// true with `*newValue` (clamped) when the notification changes anything; the thumb
// and label are then moved to it.
bool StepEditorSlider(const EditorSlider& slider, WPARAM wParam, int value, int* newValue);
// The index of the slider whose bar is `bar`, or -1.
int FindSlider(const EditorSlider* sliders, int count, HWND bar);

// WM_PAINT and WM_PRINTCLIENT (whose DC is in wParam): `paint` draws the page. True when
// the message was one of them.
bool PaintPageMessage(HWND page, UINT message, WPARAM wParam, void (*paint)(HDC dc));

// Repaints part of a page without erasing it first.
void RepaintArea(HWND page, const RECT& area);

// The record being edited is a standard profile (type 0).
bool EditedProfileIsStandard();
