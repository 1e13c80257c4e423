/*
 * Supplies the parts from which the editor's pages build their children, answer scrolling and
 * paint themselves. A page finds the slider of a scroll message with FindSlider and passes it to
 * StepEditorSlider, which moves thumb and label but leaves storing the new value to the page. The
 * test-colour selector writes its choice to the shared state only when PaintTestColourFrame runs,
 * so a changed selection takes effect with the next repaint. The edited profile is fetched anew on
 * each use and may be null.
 */
#include "profile_editor/editor_frame_win32.h"

#include <cstdio>

#include "base/language_strings.h"
#include "colour/profile_record.h"
#include "colour/profile_settings.h"
#include "profile_editor/editor_colours_win32.h"
#include "profile_editor/profile_charts_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "server/app_palette_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/program_fonts_win32.h"

HWND CreatePageChild(HWND page, const char* className, const char* text, DWORD style, int x, int y, int width,
                     int height, int id) {
  HWND child = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  // A new control starts with the system font, so the editor's font has to be sent to each child.
  if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetProgramFont(kFont9First)), FALSE);
  return child;
}

HWND CreateTestColourSelector(HWND page, int listHeight) {
  HWND selector = CreatePageChild(page, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 232, 15, 135,
                                  listHeight, kTestColourSelectorId);
  const TestColourSlot* slots = TestColourTable();
  for (int slot = 0; slot < kTestColourSlots; ++slot) {
    if (!slots[slot].named) continue;
    const LRESULT item = SendMessageA(selector, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(slots[slot].name));
    if (item < 0) continue;
    // Unnamed slots are skipped, so item and slot numbers can differ: with only slots 0 and 2
    // named, item 1 stands for slot 2. The slot therefore travels as item data.
    SendMessageA(selector, CB_SETITEMDATA, item, slot);
    if (slot == SelectedTestColour()) SendMessageA(selector, CB_SETCURSEL, item, 0);
  }
  return selector;
}

HBRUSH SelectorColours(HWND selector, HWND control, HDC dc, bool blackText) {
  // Created on the first call and shared by all later ones. Windows does not free a brush returned
  // for a colour message, so callers must not delete it either.
  static HBRUSH listGrey = CreateSolidBrush(kEditorListGrey);
  if (!selector || !control) return nullptr;
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  // If this fails, both handles in the zeroed struct stay null and only the selector itself can
  // still match.
  GetComboBoxInfo(selector, &info);
  const bool field = control == selector || control == info.hwndItem;
  const bool list = control == info.hwndList;
  // A null answer leaves the control to the default colours; with white text that includes the
  // dropped list.
  if (!field && !(list && blackText)) return nullptr;
  SetTextColor(dc, blackText ? RGB(0, 0, 0) : RGB(255, 255, 255));
  SetBkColor(dc, kEditorListGrey);
  return listGrey;
}

void PaintInkBarsOf(HDC dc, int r, int g, int b) {
  ProfileRecord* record = EditedProfile();
  int inks[4];
  // Without an edited profile the four bars are drawn at 0 instead of being left out.
  for (int ink = 0; ink < 4; ++ink) inks[ink] = record ? PreviewInkPercent(record, r, g, b, ink) : 0;
  DrawInkBars(dc, kInkBarsBox.left, kInkBarsBox.top, kInkBarsBox.right, kInkBarsBox.bottom, inks[0], inks[1], inks[2],
              inks[3]);
}

void PaintTestColourFrame(HDC dc, HWND selector) {
  CopySampleColourToSlot0();
  const LRESULT item = selector ? SendMessageA(selector, CB_GETCURSEL, 0, 0) : CB_ERR;
  // With no selector or no selected item, the test colour chosen earlier stays in force and is the
  // one painted.
  if (item != CB_ERR) {
    const LRESULT slot = SendMessageA(selector, CB_GETITEMDATA, item, 0);
    if (slot != CB_ERR) SetSelectedTestColour(static_cast<int>(slot));
  }
  const TestColourSlot& slot = TestColourTable()[SelectedTestColour()];
  FillRectWithPen(dc, 367, 15, 434, 36, RGB(slot.r, slot.g, slot.b), RGB(0, 0, 0));
  PaintInkBarsOf(dc, slot.r, slot.g, slot.b);
}

void DrawPhotoshopNote(HDC dc) {
  ProfileRecord* record = EditedProfile();
  if (!record || !IsPhotoshopTableProfile(record)) return;
  DrawBevelPanel(dc, 10, 295, 435, 315, 0, kEditorNoteRed);
  char text[512];
  const char* table = GetPhotoshopTableName(record);
  // A text longer than 511 characters is cut here, not written past the buffer.
  std::snprintf(text, sizeof text, "%s : %s", LanguageText(IDS_THISISPHOTO), table ? table : "");
  DrawCentredText(dc, text, 10, 295, 435, 315, RGB(255, 255, 0));
}

// Saves what it replaces so that the destructor can put it back. The object must end before the DC
// is released; a local in the paint callback of PaintPageMessage does, since EndPaint comes after
// the callback.
PagePaint::PagePaint(HDC dc) : dc_(dc) {
  palette_ = SelectAppPaletteBg(dc);
  font_ = SelectObject(dc, GetProgramFont(kFont9First));
  mode_ = SetBkMode(dc, TRANSPARENT);
}

PagePaint::~PagePaint() {
  SetBkMode(dc_, mode_);
  SelectObject(dc_, font_);
  if (palette_) SelectPalette(dc_, palette_, FALSE);
}

void DrawCentredText(HDC dc, const char* text, int left, int top, int right, int bottom, COLORREF colour) {
  RECT box = {left, top, right, bottom};
  const COLORREF old = SetTextColor(dc, colour);
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a
  // name from turning into an underline.
  DrawTextA(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, old);
}

void CreateEditorSlider(HWND page, EditorSlider* slider, const SliderPlace& place, int id, int labelId,
                        SliderRange range, COLORREF colour, bool percentLabel) {
  slider->range = range;
  slider->percentLabel = percentLabel;
  // The slider owns this brush. DestroySliderBrush has to release it before the struct is filled
  // again, because the handle is overwritten here.
  slider->brush = CreateSolidBrush(colour);
  slider->bar = CreatePageChild(page, "SCROLLBAR", "", SBS_VERT, place.x, place.y, place.width, place.height, id);
  SetScrollRange(slider->bar, SB_CTL, SliderFirstPosition(range), SliderLastPosition(range), FALSE);
  slider->label = CreatePageChild(page, "STATIC", "", SS_CENTER, place.labelX, place.labelY, place.labelWidth,
                                  place.labelHeight, labelId);
}

void DestroySliderBrush(EditorSlider* slider) {
  if (slider->brush) DeleteObject(slider->brush);
  slider->brush = nullptr;
}

void ShowSliderValue(const EditorSlider& slider, int value) {
  SetScrollPos(slider.bar, SB_CTL, SliderPosition(slider.range, value), TRUE);
  char text[24];
  if (slider.percentLabel) {
    std::snprintf(text, sizeof text, "%i%c", value, '%');
  } else {
    std::snprintf(text, sizeof text, "%i", value);
  }
  SetWindowTextA(slider.label, text);
}

bool StepEditorSlider(const EditorSlider& slider, WPARAM wParam, int value, int* newValue) {
  const int code = LOWORD(wParam);
  // The scroll position arrives as 16 bits and is read as signed, so 0xFFFF means -1 and not
  // 65535.
  const int position = static_cast<short>(HIWORD(wParam));
  bool known = false;
  const int next = SliderNewValue(slider.range, code, value, position, &known);
  // For a code that SliderNewValue does not know, *newValue, the thumb and the label all stay
  // untouched.
  if (!known) return false;
  *newValue = next;
  ShowSliderValue(slider, next);
  return true;
}

int FindSlider(const EditorSlider* sliders, int count, HWND bar) {
  for (int i = 0; i < count; ++i)
    if (sliders[i].bar == bar) return i;
  return -1;
}

bool PaintPageMessage(HWND page, UINT message, WPARAM wParam, void (*paint)(HDC dc)) {
  // Here the DC comes from the sender, so it is neither opened nor released, unlike the WM_PAINT
  // branch. There BeginPaint also validates the area; without it WM_PAINT would keep coming.
  if (message == WM_PRINTCLIENT) {
    paint(reinterpret_cast<HDC>(wParam));
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(page, &ps);
  paint(dc);
  EndPaint(page, &ps);
  return true;
}

void RepaintArea(HWND page, const RECT& area) { InvalidateRect(page, &area, FALSE); }

bool EditedProfileIsStandard() {
  ProfileRecord* record = EditedProfile();
  // No edited profile counts as not standard, so callers need no null check of their own.
  return record && GetProfileEntryType(record) == kEntryStandard;
}
