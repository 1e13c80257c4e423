/*
 * Moves values between dialog controls and C++ types, so that pages need no text buffers or window
 * messages of their own. Nothing is remembered between calls: the control is looked up by its id
 * each time, except in FitTitleCheck, which is given the window. The list helpers speak in
 * positions, with -1 for no selection.
 */
#include "setup/page_controls_win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/language_strings.h"
#include "server/control_helpers_win32.h"

void SetItemTexts(HWND dialog, const ItemText* items, size_t count) {
  for (size_t i = 0; i < count; ++i) SetDlgItemTextA(dialog, items[i].id, LanguageText(items[i].key));
}

std::string ItemString(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void SetItemString(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

void SetItemNumber(HWND dialog, int id, int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  SetDlgItemTextA(dialog, id, text);
}

// Reading stops at the first character that is not part of a number: "12 cm" gives 12 and an empty
// edit gives 0.
int64_t ItemNumber(HWND dialog, int id) { return std::strtoll(ItemString(dialog, id).c_str(), nullptr, 10); }

bool IsItemChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void CheckItem(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void EnableItem(HWND dialog, int id, bool on) {
  HWND item = GetDlgItem(dialog, id);
  if (item) EnableWindow(item, on);
}

void ShowItem(HWND dialog, int id, bool on) {
  HWND item = GetDlgItem(dialog, id);
  if (item) ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

void LimitItemText(HWND dialog, int id, int characters) {
  SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void FillItemList(HWND dialog, int id, const LanguageKey* keys, size_t count, int selected) {
  HWND list = GetDlgItem(dialog, id);
  if (!list) return;
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  // A position in the list equals the key's index only while the list does not sort its items.
  for (size_t i = 0; i < count; ++i)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(keys[i])));
  SendMessageA(list, CB_SETCURSEL, selected >= 0 && static_cast<size_t>(selected) < count ? selected : -1, 0);
  FitComboDropDown(list);
}

int ItemListSelection(HWND dialog, int id) {
  const LRESULT selected = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void FitTitleCheck(HWND check) {
  if (!check) return;
  FitControlToText(check);
  char text[256] = "";
  GetWindowTextA(check, text, sizeof text);
  HDC dc = GetDC(check);
  // A fresh device context holds the system font, so the control's own font must be selected
  // before measuring.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(check, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &extent);
  SelectObject(dc, old);
  ReleaseDC(check, dc);
  // Room for the text, the check mark and a gap. A text of 120 pixels with a mark of 15 needs 143,
  // so a control 130 wide is widened and one 150 wide is left alone.
  const int needed = extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
  RECT rect;
  GetWindowRect(check, &rect);
  if (rect.right - rect.left < needed)
    SetWindowPos(check, nullptr, 0, 0, needed, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
