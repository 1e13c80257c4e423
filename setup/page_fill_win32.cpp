/*
 * Carries a page's values from the edited channel to its controls and back. RunPageForm is the
 * frame: it turns the dialog messages into the fill, command, check and read calls of a PageForm,
 * and the item helpers do the transfer such calls need. FillSheetPages comes earlier, describing
 * the pages before a sheet is created from them.
 */
#include "setup/page_fill_win32.h"

#include <cstdio>
#include <cstring>

#include "base/decimal_entry.h"
#include "base/entry_checks.h"
#include "base/language_strings.h"
#include "server/control_helpers_win32.h"
#include "setup/edited_channel_win32.h"

void SetLabelTexts(HWND dialog, const LabelText* labels, int count) {
  for (int i = 0; i < count; ++i) SetDlgItemTextA(dialog, labels[i].id, LanguageText(labels[i].key));
}

void SetItemWhole(HWND dialog, int id, int32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
  SetDlgItemTextA(dialog, id, text);
}

void SetItemDecimal(HWND dialog, int id, double value, int decimals) {
  char text[64];
  FormatDecimal(text, value, decimals);
  SetDlgItemTextA(dialog, id, text);
}

int32_t ItemWhole(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  int64_t value = 0;
  // Every refused entry becomes 0, which the caller cannot tell from a typed 0, so a page that
  // must reject bad text has to check it before reading. The upper bound keeps the cast below from
  // losing digits.
  if (ParseNumberEntry(text, 0, INT32_MAX, &value) != NumberEntry::kValid) return 0;
  return static_cast<int32_t>(value);
}

double ItemDecimal(HWND dialog, int id, double stored, int decimals) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return DecimalFromEdit(text, stored, decimals);
}

void SetItemCheck(HWND dialog, int id, int32_t on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

int32_t ItemCheck(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void EnableItems(HWND dialog, const int* ids, int count, bool enable) {
  for (int i = 0; i < count; ++i) EnableWindow(GetDlgItem(dialog, ids[i]), enable ? TRUE : FALSE);
}

void FillUnitList(HWND dialog, int id, const LanguageKey* keys, int count, int32_t selected) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(keys[i])));
  SendMessageA(list, CB_SETCURSEL, selected >= 0 && selected < count ? selected : -1, 0);
  FitComboDropDown(list);
}

void ReadUnitList(HWND dialog, int id, int32_t* field) {
  const LRESULT selected = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (selected != CB_ERR) *field = static_cast<int32_t>(selected);
}

void FitCheckToText(HWND control) {
  if (!control) return;
  FitControlToText(control);
  char text[256] = "";
  GetWindowTextA(control, text, sizeof text);
  HDC dc = GetDC(control);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
  // WM_GETFONT answers null for a control that uses the system font, which a fresh device context
  // already holds.
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(control, dc);
  const int needed = extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
  RECT box;
  GetWindowRect(control, &box);
  if (box.right - box.left >= needed) return;
  SetWindowPos(control, nullptr, 0, 0, needed, box.bottom - box.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FillSheetPages(PROPSHEETPAGEA* pages, const SheetPageEntry* entries, int count) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (int i = 0; i < count; ++i) {
    // Clears the members not set below, since the caller's array may hold anything.
    pages[i] = PROPSHEETPAGEA();
    pages[i].dwSize = sizeof pages[i];
    // Without this flag the sheet takes the title from the dialog template and ignores pszTitle.
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = instance;
    pages[i].pszTemplate = MAKEINTRESOURCEA(entries[i].dialog);
    pages[i].pszTitle = LanguageText(entries[i].title);
    pages[i].pfnDlgProc = entries[i].procedure;
  }
}

INT_PTR RunPageForm(const PageForm& form, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (EditedChannel()) form.fill(page);
      return TRUE;
    case WM_COMMAND:
      // Setting a single-line edit sends EN_CHANGE, so command can be called while fill is still
      // running, not only after an action of the user.
      if (EditedChannel()) form.command(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code != PSN_KILLACTIVE) return FALSE;
      // A refused entry has set the answer TRUE already and keeps the page.
      if (!EditedChannel() || form.check(page)) SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
      return TRUE;
    case WM_DESTROY:
      // A sheet normally creates a page when it is first shown, so a page that was not opened is
      // not read and leaves the record as it was. The read does not depend on how the sheet was
      // closed.
      if (EditedChannel()) form.read(page);
      return FALSE;
    default:
      return FALSE;
  }
}
