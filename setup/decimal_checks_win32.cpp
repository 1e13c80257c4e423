/*
 * Checks a number typed on a property page: each check reads the edit into a 64-byte buffer and
 * hands the text to a parser with the range. When the parser refuses it, the range box comes
 * first, then the page is held on the edit, and the caller gets false.
 */
#include "setup/decimal_checks_win32.h"

#include <cstdio>

#include "base/image_option_rules.h"
#include "base/language_strings.h"
#include "setup/page_checks_win32.h"
#include "setup/setup_boxes_win32.h"

void ShowDecimalRangeBox(HWND owner, const char* caption, const DecimalRange& range) {
  char text[512];
  // snprintf cuts an overlong translation at 511 characters and still terminates it.
  std::snprintf(text, sizeof text, LanguageFormat(IDS_NUMBERRANGE), range.low, range.high);
  SetupMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
}

bool CheckPageDecimal(HWND page, int editId, const DecimalRange& range, const char* pageTitle, double* value) {
  char text[64] = "";
  GetDlgItemTextA(page, editId, text, sizeof text);
  if (ParseDecimalEntry(text, range, value) == NumberEntry::kValid) return true;
  ShowDecimalRangeBox(page, pageTitle, range);
  KeepPageOnEdit(page, editId);
  return false;
}

bool CheckPageWhole(HWND page, int editId, const DecimalRange& range, const char* pageTitle, int32_t* value) {
  char text[64] = "";
  GetDlgItemTextA(page, editId, text, sizeof text);
  if (ReadWholeInRange(text, range, value)) return true;
  ShowDecimalRangeBox(page, pageTitle, range);
  KeepPageOnEdit(page, editId);
  return false;
}
