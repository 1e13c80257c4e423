// The File name page of the channel options sheet (dialog 307) and the next-number
// dialog (179) it opens.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "base/channel_option_rules.h"
#include "base/ini_access.h"
#include "base/language_strings.h"
#include "server/output_naming.h"
#include "server/program_shell_win32.h"
#include "resources/channel_options_ids.h"
#include "setup/channel_options_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

enum : int {
  kGroup = 1328,
  kMaximumLabel = 1066,
  kMaximumLength = 1065,
  kMaximumUpDown = 1327,
  kMaximumUnit = 1329,
  kCutFromLeft = 1091,
  kCharacterMap = 1085,
  kOverwrite = 1036,
  kHandlingLabel = 1355,
  kHandling = 1356,
  kNumbering = 1308,
  kKeepAll = 1313,
  kKeepPart = 1314,
  kKeepNone = 1316,
  kKeepLabel = 1311,
  kKept = 1312,
  kKeptUpDown = 1325,
  kKeptUnit = 1317,
  kSetNumber = 1326,
};

const ItemText kTexts[] = {
    {kGroup, IDS_GENERALFILENAMEOPTIONS}, {kMaximumLabel, IDS_MAXNAME},   {kMaximumUnit, IDS_NUMBERCHARACTERS},
    {kCutFromLeft, IDS_CUTNAMEINFRONT},   {kCharacterMap, IDS_FILEMAP},   {kOverwrite, IDS_OVERWRITE},
    {kHandlingLabel, IDS_OBJECTNAMEHANDLING}, {kNumbering, IDS_USEAUTONUMFILENAME}, {kKeepAll, IDS_KEEPALL},
    {kKeepPart, IDS_KEEPPART},            {kKeepNone, IDS_KEEPNONE},      {kKeepLabel, IDS_KEEP},
    {kKeptUnit, IDS_NUMBERCHARACTERS},    {kSetNumber, IDS_SETNUMBER},
};
// The list position is the number that NameHandlingIndex yields and ApplyNameHandling takes, so
// the order must match theirs.
const LanguageKey kHandlings[] = {IDS_DONOTHING, IDS_SWAPOBJECT, IDS_COPYOBJECT, IDS_COPYFILENAME};
// The position in this array is the stored namePartKept: 0 keeps all, 1 a part, 2 nothing.
const int kModeRadios[] = {kKeepAll, kKeepPart, kKeepNone};

// The range of "Keep" is fixed when the page opens.
int g_keptLimit = 31;

const char* Title() { return LanguageText(IDS_FILENAMEOPTIONS); }

void SetUpDown(HWND page, int id, int lower, int upper, int position) {
  // The range goes first, because the control limits a new position to the range it has at that
  // moment. The other way round, a length of 200 could be cut to the old upper bound.
  SendDlgItemMessageA(page, id, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
  SendDlgItemMessageA(page, id, UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}

// An up-down control with a buddy edit takes its position from the edit's text, so typed numbers
// count as well as arrow clicks.
int UpDownPosition(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessageA(page, id, UDM_GETPOS32, 0, 0));
}

// Works on two levels: numbering enables the mode buttons, and the count needs numbering and "Keep
// part" together. With numbering off, a checked "Keep part" still leaves the count disabled, which
// CheckPage relies on.
void EnableDependants(HWND page) {
  const bool numbering = IsItemChecked(page, kNumbering);
  for (int id : {kKeepAll, kKeepPart, kKeepNone, kSetNumber}) EnableItem(page, id, numbering);
  const bool part = numbering && IsItemChecked(page, kKeepPart);
  for (int id : {kKeepLabel, kKept, kKeptUpDown, kKeptUnit}) EnableItem(page, id, part);
}

void OpenPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetItemTexts(page, kTexts);
  const int maximum = ClampNameLength(r.maxOutputNameLength);
  // Derived from the clamped length, not the raw record value, so the limit fits the number that
  // the page shows.
  g_keptLimit = KeptCharactersLimit(maximum);
  LimitNumberEdit(page, kMaximumLength, 256);
  LimitNumberEdit(page, kKept, g_keptLimit);
  SetUpDown(page, kMaximumUpDown, 8, 256, maximum);
  // A stored count above the limit is shown as the limit. With a limit of 31, a stored 40 appears
  // as 31, and ClosePage then stores 31 even if the operator changes nothing.
  SetUpDown(page, kKeptUpDown, 0, g_keptLimit, r.charactersKept > g_keptLimit ? g_keptLimit : r.charactersKept);
  CheckItem(page, kCutFromLeft, r.cutNamesFromLeft != 0);
  CheckItem(page, kOverwrite, r.overwriteOutput != 0);
  FillItemList(page, kHandling, kHandlings, NameHandlingIndex(r.fileFlags));
  CheckItem(page, kNumbering, r.automaticNumbering != 0);
  // A stored mode outside 0 to 2 checks no button; unless the operator picks one, ClosePage leaves
  // that value as it was.
  for (int mode = 0; mode < 3; ++mode) CheckItem(page, kModeRadios[mode], r.namePartKept == mode);
  EnableDependants(page);
}

bool CheckPage(HWND page) {
  int64_t value = 0;
  if (!CheckPageNumber(page, kMaximumLength, 8, 256, Title(), &value)) return false;
  // The enabled state stands for "numbering on and part kept". A disabled count is not checked, so
  // it cannot hold the operator on the page.
  if (IsWindowEnabled(GetDlgItem(page, kKept)) && !CheckPageNumber(page, kKept, 0, g_keptLimit, Title(), &value))
    return false;
  return true;
}

void ClosePage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  r.maxOutputNameLength = UpDownPosition(page, kMaximumUpDown);
  // The up-down range ends at g_keptLimit, which must stay within 255 for the byte to hold the
  // number.
  r.charactersKept = static_cast<uint8_t>(UpDownPosition(page, kKeptUpDown));
  for (int mode = 0; mode < 3; ++mode)
    if (IsItemChecked(page, kModeRadios[mode])) r.namePartKept = mode;
  const int handling = ItemListSelection(page, kHandling);
  // A list without a selection gives a negative index, and the flags then keep their present
  // handling.
  if (handling >= 0) r.fileFlags = ApplyNameHandling(r.fileFlags, handling);
  r.cutNamesFromLeft = IsItemChecked(page, kCutFromLeft);
  r.overwriteOutput = IsItemChecked(page, kOverwrite);
  r.automaticNumbering = IsItemChecked(page, kNumbering);
}

void OnCommand(HWND page, int id) {
  switch (id) {
    case kNumbering:
    case kKeepAll:
    case kKeepPart:
    case kKeepNone:
      EnableDependants(page);
      break;
    case kCharacterMap:
      // Gets the edited channel itself, while the page's own controls reach the record only in
      // ClosePage.
      EditCharSubstitution(page, LanguageText(IDS_FILEMAP), EditedChannel());
      break;
    case kSetNumber:
      // The box is modal and stores the counter in an ini file when accepted, not in the channel,
      // so cancelling the sheet afterwards does not undo it.
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_NEXTNUMBER), page, NextFileNumberDlgProc, 0);
      break;
    default:
      break;
  }
}

// Reading and writing both build the path here, so they use the same file in the program folder.
std::string CounterFilePath() { return std::string(GetProgramFolder()) + "\\" + kCounterFileName; }

void OpenNextNumber(HWND dialog) {
  SetItemTexts(dialog, {{IDC_NEXTNUMBER_LABEL, IDS_NEXTNUMBER}});
  SetWindowTextA(dialog, LanguageText(IDS_SETNUMBER));
  char stored[64] = "";
  // The temporary path string lives until the end of the full expression, so the pointer from
  // c_str stays valid during the read.
  ProfileIniStore(CounterFilePath().c_str()).ReadValue(kCounterSection, kCounterKey, kFirstCounter, stored, sizeof stored);
  // Nine digits fit a 32-bit integer, whose largest value is 2147483647. The range box in
  // AcceptNextNumber names the same bound.
  LimitNumberEdit(dialog, IDC_NEXTNUMBER_EDIT, 999999999);
  SetItemString(dialog, IDC_NEXTNUMBER_EDIT, NextNumberShown(stored));
}

void AcceptNextNumber(HWND dialog) {
  std::string store;
  // A refused entry leaves the dialog open and the stored counter unchanged.
  if (!NextNumberToStore(ItemString(dialog, IDC_NEXTNUMBER_EDIT).c_str(), &store)) {
    ShowNumberRangeBox(dialog, LanguageText(IDS_SETNUMBER), 0, 999999999);
    HWND edit = GetDlgItem(dialog, IDC_NEXTNUMBER_EDIT);
    SetFocus(edit);
    // Selects the whole text, so the next key typed replaces the refused number.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return;
  }
  ProfileIniStore(CounterFilePath().c_str()).WriteValue(kCounterSection, kCounterKey, store.c_str());
  EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK FileNamingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OpenPage(page);
      return TRUE;
    case WM_COMMAND:
      OnCommand(page, LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_KILLACTIVE) {
        // Only acceptance is answered here. After a refusal, DWLP_MSGRESULT stays as the failed
        // check left it, and TRUE tells the sheet to use it.
        if (CheckPage(page)) SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Reads the controls while they still exist; this message comes however the sheet is closed.
      if (EditedChannel()) ClosePage(page);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK NextFileNumberDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OpenNextNumber(dialog);
      return TRUE;
    case WM_COMMAND:
      // AcceptNextNumber ends the dialog itself, and only after the number was accepted. Escape
      // and the close button arrive as IDCANCEL, which writes nothing.
      if (LOWORD(wParam) == IDOK) AcceptNextNumber(dialog);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
