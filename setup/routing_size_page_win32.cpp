// The image-size routing child page (type 6): intervals of width or resolution and
// their folders. Each line keeps its exact bounds beside it; the "%.1f" text is only
// what the list shows.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/language_strings.h"
#include "resources/channel_options_ids.h"
#include "server/routing_lines.h"
#include "setup/channel_options_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"
#include "setup/routing_child_common_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

enum : int { kMinimum = 1225, kMaximum = 1201, kUnit = 1204 };
constexpr int kBoundChars = 9;
const LanguageKey kUnits[] = {IDS_PIXPERINCH, IDS_PIXPERCM, IDS_PIXPERLINE, IDS_INCH, IDS_CM};

// The page's working copy: OpenPage fills it, the handlers change it and ClosePage writes it back.
// List line n stands for intervals[n], so each change to the vector is followed by ShowLines.
SizeForm g_size;
int g_unitShown = -1;
HWND g_page = nullptr;

SizeRouting* SizeArea() { return reinterpret_cast<SizeRouting*>(RoutingWorkArea(kRouteBySize)); }

const char* UnitText() {
  const int unit = ItemListSelection(g_page, kUnit);
  return unit >= 0 ? LanguageText(kUnits[unit]) : "";
}

// Gives -1 for no selection and for a line past the end of the vector, so a result of 0 or above
// can index g_size.intervals.
int Selection() {
  const LRESULT selected = SendDlgItemMessageA(g_page, IDC_AR_LIST, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR || selected >= static_cast<LRESULT>(g_size.intervals.size()) ? -1
                                                                                         : static_cast<int>(selected);
}

// Refills the whole list, since each line carries the unit text. LB_SETCURSEL with -1 clears the
// selection, and setting it from code sends no LBN_SELCHANGE, so the edits keep their text.
void ShowLines(int selected) {
  HWND list = GetDlgItem(g_page, IDC_AR_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const SizeInterval& interval : g_size.intervals)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SizeLineText(interval, UnitText()).c_str()));
  SendMessageA(list, LB_SETCURSEL, selected, 0);
}

void UpdateButtons() {
  const bool filled = !ItemString(g_page, kMinimum).empty() && !ItemString(g_page, kMaximum).empty() &&
                      !ItemString(g_page, IDC_AR_FOLDER).empty();
  const bool selected = Selection() >= 0;
  // Only Add needs room under kSizeLineLimit; Replace takes a line out before it puts one in, so
  // it works on a full list.
  EnableItem(g_page, IDC_AR_ADD, filled && g_size.intervals.size() < kSizeLineLimit);
  EnableItem(g_page, IDC_AR_REPLACE, filled && selected);
  EnableItem(g_page, IDC_AR_DELETE, selected);
  if (filled) SendMessageA(g_page, DM_SETDEFID, IDC_AR_ADD, 0);
}

void RefuseBound(int editId) {
  ShowNumberRangeBox(g_page, LanguageText(IDS_BADSIZEINTERVAL), 0, static_cast<int64_t>(kSizeBoundMaximum));
  KeepPageOnEdit(g_page, editId);
}

// Adds the interval of the edits, in place of line `replaced` when it is 0 or above.
// A refused interval changes nothing.
void AddInterval(int replaced) {
  double minimum = 0, maximum = 0;
  if (!ParseSizeBound(ItemString(g_page, kMinimum).c_str(), &minimum)) return RefuseBound(kMinimum);
  if (!ParseSizeBound(ItemString(g_page, kMaximum).c_str(), &maximum)) return RefuseBound(kMaximum);
  if (!CheckPageSubfolderText(g_page, IDC_AR_FOLDER, AutoRoutingTitle())) return;
  // Works on a copy so that a refusal leaves g_size as it was. The line to be replaced comes out
  // first, or its old bounds could count as an overlap with the new ones.
  std::vector<SizeInterval> others = g_size.intervals;
  if (replaced >= 0) others.erase(others.begin() + replaced);
  int overlap = -1;
  switch (CheckSizeInterval(others, &minimum, &maximum, &overlap)) {
    case SizeIntervalVerdict::kAccepted:
      break;
    case SizeIntervalVerdict::kOutOfRange:
      return RefuseBound(kMinimum);
    case SizeIntervalVerdict::kOverlaps: {
      // The index belongs to others, not to g_size.intervals; once a replaced line is taken out,
      // the lines after it have different indexes in the two.
      const std::string text = others[overlap].folder + " " + LanguageText(IDS_ALREADYCOVERS);
      SetupMessageBox(g_page, text.c_str(), LanguageText(IDS_BADSIZEINTERVAL), MB_OK | MB_ICONWARNING);
      return;
    }
    case SizeIntervalVerdict::kListFull:
      return;
  }
  // The bounds were passed by address, so these are the values the check left in them. The index
  // serves both the vector and the list line to select.
  const size_t at = SizeIntervalInsertIndex(others, maximum);
  others.insert(others.begin() + at, SizeInterval{minimum, maximum, ItemString(g_page, IDC_AR_FOLDER)});
  g_size.intervals = others;
  ShowLines(static_cast<int>(at));
  for (int id : {static_cast<int>(kMinimum), static_cast<int>(kMaximum), IDC_AR_FOLDER}) SetItemString(g_page, id, "");
  SetFocus(GetDlgItem(g_page, kMinimum));
  UpdateButtons();
}

void OnSelect() {
  const int selected = Selection();
  if (selected < 0) return;
  const SizeInterval& interval = g_size.intervals[selected];
  char bound[64];
  SetItemString(g_page, IDC_AR_FOLDER, interval.folder);
  // Ten significant digits instead of the list's one decimal: 8.26 is listed as 8.3 but returns to
  // the edit as 8.26, so a Replace does not round it.
  std::snprintf(bound, sizeof bound, "%.10g", interval.minimum);
  SetItemString(g_page, kMinimum, bound);
  std::snprintf(bound, sizeof bound, "%.10g", interval.maximum);
  SetItemString(g_page, kMaximum, bound);
  UpdateButtons();
}

void OnDelete() {
  const int selected = Selection();
  if (selected < 0) return;
  g_size.intervals.erase(g_size.intervals.begin() + selected);
  ShowLines(g_size.intervals.empty() ? -1 : selected > 0 ? selected - 1 : 0);
  UpdateButtons();
}

// g_page is set first because the helpers find their controls through it, and the unit list is
// filled before ShowLines reads its text.
void OpenPage(HWND page) {
  g_page = page;
  ReadSizeForm(*SizeArea(), &g_size);
  SetItemTexts(page, {{IDC_AR_GROUP, IDS_SIZEASSOCIATE}, {IDC_AR_LABEL_FIRST + 0, IDS_MINROUTESIZE},
                      {IDC_AR_LABEL_FIRST + 1, IDS_MAXROUTESIZE}, {IDC_AR_FOLDERLABEL, IDS_SUBFOLDERNAME},
                      {IDC_AR_ADD, IDS_ADD}, {IDC_AR_REPLACE, IDS_REPLACE}, {IDC_AR_DELETE, IDS_DELETE}});
  LimitItemText(page, kMinimum, kBoundChars);
  LimitItemText(page, kMaximum, kBoundChars);
  LimitItemText(page, IDC_AR_FOLDER, kRoutingFolderChars);
  g_unitShown = g_size.measure >= 0 && g_size.measure <= 4 ? g_size.measure : -1;
  FillItemList(page, kUnit, kUnits, g_unitShown);
  ShowLines(-1);
  UpdateButtons();
  PlaceRouteChild(page);
}

// A stored measure of 7 was shown as no selection (-1) and stays 7 unless a unit is chosen. g_page
// is cleared last, since the unit list is read through it.
void ClosePage() {
  g_size.measure = KeptChoice(g_size.measure, g_unitShown, ItemListSelection(g_page, kUnit));
  WriteSizeForm(g_size, SizeArea());
  g_page = nullptr;
}

void OnCommand(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_AR_LIST:
      if (HIWORD(wParam) == LBN_SELCHANGE) OnSelect();
      break;
    case kMinimum:
    case kMaximum:
    case IDC_AR_FOLDER:
      if (HIWORD(wParam) == EN_CHANGE) UpdateButtons();
      break;
    case kUnit:
      // Selection() is evaluated before ShowLines empties the list, so the selected line survives
      // the change of unit.
      if (HIWORD(wParam) == CBN_SELCHANGE) ShowLines(Selection());
      break;
    case IDC_AR_ADD:
      // The enabled state carries the conditions worked out in UpdateButtons, and a WM_COMMAND can
      // arrive without a click on the button.
      if (IsWindowEnabled(GetDlgItem(g_page, IDC_AR_ADD))) AddInterval(-1);
      break;
    case IDC_AR_REPLACE:
      if (IsWindowEnabled(GetDlgItem(g_page, IDC_AR_REPLACE)) && Selection() >= 0) AddInterval(Selection());
      break;
    case IDC_AR_DELETE:
      OnDelete();
      break;
    default:
      break;
  }
}

}  // namespace

INT_PTR CALLBACK ArSizeDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OpenPage(page);
      return TRUE;
    case WM_COMMAND:
      OnCommand(wParam);
      return TRUE;
    case kRouteChildCheck:
      // Intervals added here passed their checks in AddInterval, and text left in the edits is not
      // kept, so nothing is tested now.
      return AnswerRouteCheck(page, true);
    case WM_DESTROY:
      ClosePage();
      return FALSE;
    default:
      return FALSE;
  }
}
