// The routing child pages of single values: numbered folders (type 4), image quality
// (5) and text search (8).
#include <windows.h>

#include <string>

#include "base/language_strings.h"
#include "resources/channel_options_ids.h"
#include "server/routing_lines.h"
#include "setup/channel_options_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"
#include "setup/routing_child_common_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

// Type 4.
enum : int {
  kBaseName = 1203,
  kLimit = 1146,
  kLimitUnit = 1204,
  kFolderCount = 1148,
  kWhenFull = 1205,
  kShowMessage = 1361,
  kEmptyFirst = 1364,
  kChooseOutput = 1206,
  kNextOutput = 1207,
};
// Filled by OpenSeriesPage and completed by CloseSeriesPage, so flag bits that no control covers
// go back as they were read. Being a global, it serves one open page at a time.
FolderSeriesForm g_series;
// What the two lists showed on opening; CloseSeriesPage compares with these to see whether the
// user chose something else.
int g_unitShown = 0;
int g_actionShown = -1;

FolderSeriesRouting* SeriesArea() { return reinterpret_cast<FolderSeriesRouting*>(RoutingWorkArea(kRouteByFolderSeries)); }

// The output controls show only for kSeriesMoveChannel and the empty-first box only for
// kSeriesStartAgain. Hiding does not clear them: CloseSeriesPage reads them whether shown or not.
void ShowSeriesChoices(HWND page) {
  const int action = ItemListSelection(page, kWhenFull);
  ShowItem(page, kChooseOutput, action == kSeriesMoveChannel);
  ShowItem(page, kNextOutput, action == kSeriesMoveChannel);
  ShowItem(page, kEmptyFirst, action == kSeriesStartAgain);
}

void OpenSeriesPage(HWND page) {
  ReadFolderSeriesForm(*SeriesArea(), &g_series);
  SetItemTexts(page, {{IDC_AR_LABEL_FIRST + 0, IDS_BASEFOLDERNAME}, {IDC_AR_LABEL_FIRST + 1, IDS_FOLDERSIZE},
                      {IDC_AR_LABEL_FIRST + 2, IDS_NUMFOLDERS}, {IDC_AR_LABEL_FIRST + 3, IDS_WHENFULL},
                      {kShowMessage, IDS_SHOWMSG}, {kEmptyFirst, IDS_EMPTYFIRST}});
  LimitItemText(page, kBaseName, kRoutingFolderChars);
  LimitNumberEdit(page, kLimit, 999999);
  LimitNumberEdit(page, kFolderCount, 999);
  SetItemString(page, kBaseName, g_series.baseName);
  SetItemNumber(page, kLimit, g_series.limit);
  SetItemNumber(page, kFolderCount, g_series.folderCount);
  // Any non-zero unit shows as entry 1; a stored 7 left alone is written back as 7, because
  // KeptChoice sees no change.
  g_unitShown = g_series.limitUnit ? 1 : 0;
  FillItemList(page, kLimitUnit, {IDS_FILESINFOLDER, IDS_MEGSINFOLDER}, g_unitShown);
  const uint32_t action = g_series.flags & kSeriesActionMask;
  // The list index is the stored action itself, so the entries below must keep the order of the
  // action values. A value above kSeriesMoveChannel shows no selection.
  g_actionShown = action <= kSeriesMoveChannel ? static_cast<int>(action) : -1;
  FillItemList(page, kWhenFull, {IDS_STOPPROCESS, IDS_STARTFROMTOP, IDS_CONTINUETOFILL, IDS_CHANGEOUTPUT},
               g_actionShown);
  CheckItem(page, kShowMessage, (g_series.flags & kSeriesShowMessage) != 0);
  CheckItem(page, kEmptyFirst, (g_series.flags & kSeriesEmptyFull) != 0);
  SetItemString(page, kNextOutput, g_series.nextOutputFolder);
  // Selecting a list entry from code sends no CBN_SELCHANGE, so the first state is set here, after
  // the list is filled. The page is shown last, with its contents in place.
  ShowSeriesChoices(page);
  PlaceRouteChild(page);
}

// The tests stop at the first failure, so one refused entry is dealt with at a time. The lower
// bound of 1 refuses a limit or folder count of 0.
bool CheckSeriesPage(HWND page) {
  int64_t value = 0;
  return CheckPageSubfolderText(page, kBaseName, AutoRoutingTitle()) &&
         CheckPageNumber(page, kLimit, 1, 999999, AutoRoutingTitle(), &value) &&
         CheckPageNumber(page, kFolderCount, 1, 999, AutoRoutingTitle(), &value);
}

void CloseSeriesPage(HWND page) {
  g_series.baseName = ItemString(page, kBaseName);
  g_series.limit = static_cast<uint32_t>(ItemNumber(page, kLimit));
  g_series.limitUnit = KeptChoice(g_series.limitUnit, g_unitShown, ItemListSelection(page, kLimitUnit));
  g_series.folderCount = static_cast<int32_t>(ItemNumber(page, kFolderCount));
  // Only the two box bits are cleared, so other bits survive. The action bits are replaced only by
  // a new choice: an action the list could not show (-1) stays stored until an entry is picked.
  uint32_t flags = g_series.flags & ~(kSeriesShowMessage | kSeriesEmptyFull);
  const int action = ItemListSelection(page, kWhenFull);
  if (action >= 0 && action != g_actionShown) flags = (flags & ~kSeriesActionMask) | static_cast<uint32_t>(action);
  if (IsItemChecked(page, kShowMessage)) flags |= kSeriesShowMessage;
  if (IsItemChecked(page, kEmptyFirst)) flags |= kSeriesEmptyFull;
  g_series.flags = flags;
  g_series.nextOutputFolder = ItemString(page, kNextOutput);
  WriteFolderSeriesForm(g_series, SeriesArea());
}

// The folder goes only into the control, from which CloseSeriesPage takes it. A cancelled chooser
// or a refused path leaves the earlier text.
void ChooseNextOutput(HWND page) {
  char folder[MAX_PATH] = "";
  if (!SelectFolder(page, LanguageText(IDS_SELECTFOLDER), nullptr, folder, sizeof folder, nullptr, nullptr, nullptr,
                    nullptr))
    return;
  if (CheckStorablePath(page, folder, AutoRoutingTitle(), false)) SetItemString(page, kNextOutput, folder);
}

// Type 5: the edits in field order from +132 (levels and percentages).
struct QualityEdit {
  int id;
  int field;  // index into QualityForm::values
  int maximum;
};
// The rows run by control id, while field gives the place in values: 1007 edits values[1] and 1008
// edits values[0]. Odd places go up to 100, even ones to 255. Opening, checking and closing loop
// over this table, so a value without a row would be neither shown nor saved.
const QualityEdit kQualityEdits[] = {
    {1007, 1, 100}, {1008, 0, 255}, {1009, 3, 100}, {1010, 2, 255},
    {1011, 7, 100}, {1012, 6, 255}, {1013, 5, 100}, {1014, 4, 255},
};
// kAddToCaption has the same number as an edit of the image-size page; control ids need to be
// unique only within one dialog.
enum : int { kPassFolder = 1015, kLowFolder = 1223, kAddToCaption = 1225 };
QualityForm g_quality;
QualityRouting* QualityArea() { return reinterpret_cast<QualityRouting*>(RoutingWorkArea(kRouteByQuality)); }

void OpenQualityPage(HWND page) {
  ReadQualityForm(*QualityArea(), &g_quality);
  SetItemTexts(page, {{IDC_AR_LABEL_FIRST + 0, IDS_HIGHQUALITYIMAGE}, {IDC_AR_LABEL_FIRST + 1, IDS_SUBFOLDERNAME},
                      {IDC_AR_LABEL_FIRST + 2, IDS_LOWQUALITYIMAGE},  {IDC_AR_LABEL_FIRST + 3, IDS_SUBFOLDERNAME},
                      {IDC_AR_LABEL_FIRST + 4, IDS_TOODARKIF},        {IDC_AR_LABEL_FIRST + 5, IDS_MORETHAN},
                      {IDC_AR_LABEL_FIRST + 6, IDS_ISBELOW},          {IDC_AR_LABEL_FIRST + 7, IDS_ORLESS},
                      {IDC_AR_LABEL_FIRST + 8, IDS_ISABOVE},          {IDC_AR_LABEL_FIRST + 9, IDS_TOOLIGHTIF},
                      {IDC_AR_LABEL_FIRST + 10, IDS_MORETHAN},        {IDC_AR_LABEL_FIRST + 11, IDS_ISABOVE},
                      {IDC_AR_LABEL_FIRST + 12, IDS_ORLESS},          {IDC_AR_LABEL_FIRST + 13, IDS_ISBELOW},
                      {kAddToCaption, IDS_ADDQTEXT}});
  LimitItemText(page, kPassFolder, kRoutingFolderChars);
  LimitItemText(page, kLowFolder, kRoutingFolderChars);
  SetItemString(page, kPassFolder, g_quality.passFolder);
  SetItemString(page, kLowFolder, g_quality.lowQualityFolder);
  for (const QualityEdit& edit : kQualityEdits) {
    // The same maximum serves the edit's limit here and the range test in CheckQualityPage, so
    // both change together.
    LimitNumberEdit(page, edit.id, edit.maximum);
    SetItemNumber(page, edit.id, g_quality.values[edit.field]);
  }
  CheckItem(page, kAddToCaption, g_quality.addToCaption != 0);
  PlaceRouteChild(page);
}

// Folders are tested first, then the numbers in table order, up to the first failure. Unlike the
// counts of the series page, each number may be 0. The values are not compared with one another.
bool CheckQualityPage(HWND page) {
  if (!CheckPageSubfolderText(page, kPassFolder, AutoRoutingTitle()) ||
      !CheckPageSubfolderText(page, kLowFolder, AutoRoutingTitle()))
    return false;
  for (const QualityEdit& edit : kQualityEdits) {
    int64_t value = 0;
    if (!CheckPageNumber(page, edit.id, 0, edit.maximum, AutoRoutingTitle(), &value)) return false;
  }
  return true;
}

void CloseQualityPage(HWND page) {
  g_quality.passFolder = ItemString(page, kPassFolder);
  g_quality.lowQualityFolder = ItemString(page, kLowFolder);
  for (const QualityEdit& edit : kQualityEdits) g_quality.values[edit.field] = static_cast<int32_t>(ItemNumber(page, edit.id));
  g_quality.addToCaption = KeptFlag(g_quality.addToCaption, IsItemChecked(page, kAddToCaption));
  WriteQualityForm(g_quality, QualityArea());
}

// Type 8.
enum : int { kNotFoundFolder = 1350, kFoundFolder = 1351, kSearchWord = 1343, kSearchField = 1342 };
TextSearchForm g_search;
int g_fieldShown = -1;
TextSearchRouting* SearchArea() { return reinterpret_cast<TextSearchRouting*>(RoutingWorkArea(kRouteByTextSearch)); }

void OpenSearchPage(HWND page) {
  ReadTextSearchForm(*SearchArea(), &g_search);
  SetItemTexts(page, {{IDC_AR_LABEL_FIRST + 0, IDS_SEARCHTEXT}, {IDC_AR_LABEL_FIRST + 1, IDS_NOTFOUNDFOLDER},
                      {IDC_AR_LABEL_FIRST + 2, IDS_SEARCHCRITERIA}, {IDC_AR_LABEL_FIRST + 3, IDS_FOUNDFOLDER},
                      {IDC_AR_LABEL_FIRST + 4, IDS_SEARCHWORD}, {IDC_AR_LABEL_FIRST + 5, IDS_INFIELD}});
  LimitItemText(page, kNotFoundFolder, kRoutingFolderChars);
  LimitItemText(page, kFoundFolder, kRoutingFolderChars);
  LimitItemText(page, kSearchWord, kSearchWordChars);
  SetItemString(page, kNotFoundFolder, g_search.notFoundFolder);
  SetItemString(page, kFoundFolder, g_search.foundFolder);
  SetItemString(page, kSearchWord, g_search.word);
  // A stored field outside 0 to 4 shows no selection; a stored 9 is written back as 9 unless an
  // entry is chosen.
  g_fieldShown = g_search.field >= 0 && g_search.field <= 4 ? g_search.field : -1;
  FillItemList(page, kSearchField,
               {IDS_SEARCHFIELD1, IDS_SEARCHFIELD2, IDS_SEARCHFIELD3, IDS_SEARCHFIELD4, IDS_SEARCHFIELD5}, g_fieldShown);
  PlaceRouteChild(page);
}

// The search word is not tested here, so an empty one passes; only its length is limited, when the
// page opens.
bool CheckSearchPage(HWND page) {
  return CheckPageSubfolderText(page, kNotFoundFolder, AutoRoutingTitle()) &&
         CheckPageSubfolderText(page, kFoundFolder, AutoRoutingTitle());
}

void CloseSearchPage(HWND page) {
  g_search.notFoundFolder = ItemString(page, kNotFoundFolder);
  g_search.foundFolder = ItemString(page, kFoundFolder);
  g_search.word = ItemString(page, kSearchWord);
  g_search.field = KeptChoice(g_search.field, g_fieldShown, ItemListSelection(page, kSearchField));
  WriteTextSearchForm(g_search, SearchArea());
}

// Runs a page from its three functions. Closing writes the entries to the work area without
// calling check, so a host that needs valid entries has to send kRouteChildCheck before it
// destroys the page.
INT_PTR ValuePageProc(HWND page, UINT message, void (*open)(HWND), void (*close)(HWND), bool (*check)(HWND)) {
  switch (message) {
    case WM_INITDIALOG:
      open(page);
      return TRUE;
    case kRouteChildCheck:
      return AnswerRouteCheck(page, check(page));
    case WM_DESTROY:
      // WM_DESTROY reaches the page while its child controls still exist, so this is the last
      // point at which close can read them.
      close(page);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK ArFoldDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  // Only this page reacts to its controls before closing, so it takes WM_COMMAND itself; the other
  // two read their controls when checked or closed.
  if (message == WM_COMMAND) {
    if (LOWORD(wParam) == kWhenFull && HIWORD(wParam) == CBN_SELCHANGE) ShowSeriesChoices(page);
    if (LOWORD(wParam) == kChooseOutput) ChooseNextOutput(page);
    return TRUE;
  }
  return ValuePageProc(page, message, OpenSeriesPage, CloseSeriesPage, CheckSeriesPage);
}

INT_PTR CALLBACK ArQualDlgProc(HWND page, UINT message, WPARAM, LPARAM) {
  return ValuePageProc(page, message, OpenQualityPage, CloseQualityPage, CheckQualityPage);
}

INT_PTR CALLBACK ArTextDlgProc(HWND page, UINT message, WPARAM, LPARAM) {
  return ValuePageProc(page, message, OpenSearchPage, CloseSearchPage, CheckSearchPage);
}
