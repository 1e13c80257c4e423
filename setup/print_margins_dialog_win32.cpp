// The page setup dialog (191) of the Auto Printing page: the four print margins and
// their unit. OK writes them into the edited channel; Cancel writes nothing.
#include <windows.h>

#include "base/channel_page_rules.h"
#include "resources/channel_pages_ids.h"
#include "setup/channel_page_items_win32.h"
#include "setup/channel_pages_win32.h"
#include "setup/edited_channel_win32.h"

namespace {

// The margin edits in field order: left, top, right, bottom.
const int kMarginEdits[] = {1338, 1340, 1342, 1007};
const int kUnitLabels[] = {1001, 1015, 1017, IDC_MARGIN_BOTTOMUNIT};
const LanguageKey kMarginUnits[] = {IDS_INCH, IDS_CM};
const PageText kMarginTexts[] = {
    {IDC_MARGIN_LEFTLABEL, IDS_LEFTMARGIN},     {IDC_MARGIN_TOPLABEL, IDS_TOPMARGIN},
    {IDC_MARGIN_RIGHTLABEL, IDS_RIGHTMARGIN},   {IDC_MARGIN_BOTTOMLABEL, IDS_BOTTOMMARGIN},
    {IDC_MARGIN_UNITLABEL, IDS_UNIT},
};

void ShowUnitName(HWND dialog) {
  const int unit = ListSelection(dialog, 1204);
  const char* name = unit >= 0 && unit < 2 ? LanguageText(kMarginUnits[unit]) : "";
  for (int id : kUnitLabels) SetDlgItemTextA(dialog, id, name);
}

void FillMargins(HWND dialog) {
  const ChannelRecord& r = EditedChannel()->record;
  SetWindowTextA(dialog, LanguageText(IDS_PAGESETUP));
  SetPageTexts(dialog, kMarginTexts);
  for (int i = 0; i < 4; ++i) SetDlgItemTextA(dialog, kMarginEdits[i], MarginText(r.printMargins[i]).c_str());
  FillList(dialog, 1204, kMarginUnits, r.marginUnit);
  ShowUnitName(dialog);
}

// Every margin must be 0..99.9; the first that is not gets the range box and the focus.
bool StoreMargins(HWND dialog) {
  ChannelRecord& r = EditedChannel()->record;
  double margins[4];
  for (int i = 0; i < 4; ++i) {
    if (ParseMargin(ItemText(dialog, kMarginEdits[i]).c_str(), r.printMargins[i], &margins[i]) != NumberEntry::kValid) {
      ShowDecimalRangeBox(dialog, LanguageText(IDS_PAGESETUP), "0", "99.9");
      HWND edit = GetDlgItem(dialog, kMarginEdits[i]);
      SetFocus(edit);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) r.printMargins[i] = margins[i];
  r.marginUnit = ListSelectionOr(dialog, 1204, r.marginUnit);
  return true;
}

}  // namespace

INT_PTR CALLBACK PrintMarginsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (!EditedChannel()) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 0);
    return FALSE;
  }
  switch (message) {
    case WM_INITDIALOG:
      FillMargins(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 1204:
          if (HIWORD(wParam) == CBN_SELCHANGE) ShowUnitName(dialog);
          break;
        case IDOK:
          if (StoreMargins(dialog)) EndDialog(dialog, 1);
          break;
        case IDCANCEL:
          EndDialog(dialog, 0);
          break;
        default:
          break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}
