/*
 * Tests what was typed into a page's edits and turns a bad entry into a refusal. The number, name
 * and subfolder checks read the edit, ask a rule function and, if it refuses, show a box before
 * KeepPageOnEdit returns the focus and sets the sheet's answer. The page procedure must still
 * return TRUE for that answer to count.
 */
#include "setup/page_checks_win32.h"

#include "base/entry_checks.h"
#include "setup/setup_boxes_win32.h"

void LimitNumberEdit(HWND dialog, int editId, int64_t maximum) {
  HWND edit = GetDlgItem(dialog, editId);
  if (!edit) return;
  SetWindowLongPtrA(edit, GWL_STYLE, GetWindowLongPtrA(edit, GWL_STYLE) | ES_NUMBER);
  // This limits length, not value: with a maximum of 500 the user can still type 999, so
  // CheckPageNumber has to test the range.
  SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(DigitsOf(maximum)), 0);
}

void KeepPageOnEdit(HWND page, int editId) {
  HWND edit = GetDlgItem(page, editId);
  if (edit) {
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
  }
  SetWindowLongPtrA(page, DWLP_MSGRESULT, TRUE);
}

bool CheckPageNumber(HWND page, int editId, int64_t minimum, int64_t maximum, const char* pageTitle, int64_t* value) {
  char text[64] = "";
  GetDlgItemTextA(page, editId, text, sizeof text);
  if (ParseNumberEntry(text, minimum, maximum, value) == NumberEntry::kValid) return true;
  ShowNumberRangeBox(page, pageTitle, minimum, maximum);
  KeepPageOnEdit(page, editId);
  return false;
}

bool CheckPageNameText(HWND page, int editId, const char* pageTitle) {
  char text[512] = "";
  GetDlgItemTextA(page, editId, text, sizeof text);
  if (IsNameTextAllowed(text)) return true;
  ShowBadNameCharsBox(page, pageTitle);
  KeepPageOnEdit(page, editId);
  return false;
}

bool CheckPageSubfolderText(HWND page, int editId, const char* pageTitle) {
  char text[512] = "";
  GetDlgItemTextA(page, editId, text, sizeof text);
  if (IsSubfolderTextAllowed(text)) return true;
  ShowBadNameCharsBox(page, pageTitle);
  KeepPageOnEdit(page, editId);
  return false;
}

bool CheckStorablePath(HWND owner, const char* path, const char* caption, bool emptyAllowed) {
  if (IsStorablePath(path, emptyAllowed)) return true;
  ShowBadPathBox(owner, caption, path);
  return false;
}
