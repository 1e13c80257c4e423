/*
 * Turns the format pages' tables of control ids, plain bools and list indexes into dialog messages
 * and back. FillList empties a list before adding, so filling it again does not double the
 * entries, and ListSelection answers -1 for no selection, the same value FillList takes for it.
 */
#include "setup/format_page_texts_win32.h"

#include "server/control_helpers_win32.h"

void SetControlTexts(HWND page, const ControlText* texts, int count) {
  for (int i = 0; i < count; ++i) SetDlgItemTextA(page, texts[i].id, LanguageText(texts[i].text));
}

void SetCheck(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// An indeterminate box counts as unchecked.
bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void EnableControls(HWND page, const int* ids, int count, bool on) {
  for (int i = 0; i < count; ++i) EnableWindow(GetDlgItem(page, ids[i]), on ? TRUE : FALSE);
}

void FillList(HWND page, int id, const LanguageKey* texts, int count, int selection) {
  HWND list = GetDlgItem(page, id);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(texts[i])));
  SendMessageA(list, CB_SETCURSEL, selection, 0);
  FitComboDropDown(list);
}

int ListSelection(HWND page, int id) {
  const LRESULT selection = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  return selection == CB_ERR ? -1 : static_cast<int>(selection);
}
