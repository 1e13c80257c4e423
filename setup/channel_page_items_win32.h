// Control helpers private to the IPTC, Auto Printing and Text Block pages: texts from
// the language strings, checks, enabling and list filling. Internal linkage, so each
// page file holds its own.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <string>

#include "base/language_strings.h"

namespace {

struct PageText {
  int id;
  LanguageKey key;
};

template <size_t N>
void SetPageTexts(HWND dialog, const PageText (&texts)[N]) {
  for (const PageText& text : texts) SetDlgItemTextA(dialog, text.id, LanguageText(text.key));
}

inline std::string ItemText(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline void SetChecked(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
inline void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
inline void Show(HWND dialog, int id, bool on) { ShowWindow(GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

// Fills a drop-down list with the language texts and selects `selected` (none when it
// is outside the list).
template <size_t N>
void FillList(HWND dialog, int id, const LanguageKey (&keys)[N], int selected) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (LanguageKey key : keys) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(key)));
  SendMessageA(list, CB_SETCURSEL, selected >= 0 && selected < static_cast<int>(N) ? selected : -1, 0);
}

inline int ListSelection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// The selection, or `keep` when nothing is selected.
inline int ListSelectionOr(HWND dialog, int id, int keep) {
  const int selected = ListSelection(dialog, id);
  return selected >= 0 ? selected : keep;
}

// Answers the sheet's notifications to a page: PSN_KILLACTIVE runs `check` (null: the
// page always lets go), PSN_APPLY runs `write`. FALSE for every other notification.
inline INT_PTR AnswerSheetNotify(HWND page, LPARAM lParam, bool (*check)(HWND), void (*write)(HWND)) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == PSN_KILLACTIVE) {
    if (!check || check(page)) SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
    return TRUE;
  }
  if (header->code == PSN_APPLY) {
    write(page);
    SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

}  // namespace
