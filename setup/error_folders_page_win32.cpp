// The Error Folders page of the channel options sheet (dialog 302): where failed and
// unknown files of the channel go.
#include <windows.h>
#include <prsht.h>

#include <cstring>
#include <string>

#include "base/channel_option_rules.h"
#include "base/language_strings.h"
#include "setup/channel_options_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

enum : int {
  kErrorGroup = 1264,
  kUseCommonError = 1266,
  kSelectError = 1267,
  kErrorFolder = 1270,
  kUnknownGroup = 1265,
  // The three destination buttons need consecutive ids, 1357 to 1359, because CheckRadioButton
  // clears the whole range between the first and the last.
  kUnknownCommon = 1357,
  kUnknownOutput = 1358,
  kUnknownOther = 1359,
  kSelectUnknown = 1269,
  kUnknownFolder = 1271,
};

const ItemText kTexts[] = {
    {kErrorGroup, IDS_FRAMEERROR},        {kUseCommonError, IDS_USECOMMONFOLDER}, {kSelectError, IDS_SELECTFOLDER},
    {kUnknownGroup, IDS_FRAMEUNKNOWN},    {kUnknownCommon, IDS_USECOMMONFOLDER},  {kUnknownOutput, IDS_USEOUTPUTFOLDER},
    {kUnknownOther, IDS_USECUSTOMFOLDER}, {kSelectUnknown, IDS_SELECTFOLDER},
};

// Works from the buttons' present state alone, so it can be run at any time. Disabled folders keep
// their text, and ClosePage still stores it.
void EnableDependants(HWND page) {
  const bool ownError = !IsItemChecked(page, kUseCommonError);
  EnableItem(page, kSelectError, ownError);
  EnableItem(page, kErrorFolder, ownError);
  const bool other = IsItemChecked(page, kUnknownOther);
  EnableItem(page, kSelectUnknown, other);
  EnableItem(page, kUnknownFolder, other);
}

void OpenPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetItemTexts(page, kTexts);
  CheckItem(page, kUseCommonError, r.useCommonErrorFolder != 0);
  // 1 selects the common folder, 2 the output folder and anything else the channel's own.
  // ClosePage writes 0 for the last, so a stored 7 comes back as 0.
  const int radio = r.unknownFilesDestination == 1 ? kUnknownCommon
                    : r.unknownFilesDestination == 2 ? kUnknownOutput
                                                     : kUnknownOther;
  CheckRadioButton(page, kUnknownCommon, kUnknownOther, radio);
  // The shown text is derived from the input folder and the stored folder; StoreFolder converts it
  // back with the same input folder.
  SetItemString(page, kErrorFolder, ShownChannelFolder(r.inputFolder, r.errorFolder));
  SetItemString(page, kUnknownFolder, ShownChannelFolder(r.inputFolder, r.unknownFilesFolder));
  // Has to follow the check boxes and radio buttons, whose state it reads.
  EnableDependants(page);
}

void ChooseFolder(HWND page, int textId) {
  char folder[MAX_PATH] = "";
  if (!SelectFolder(page, LanguageText(IDS_SELECTFOLDER), nullptr, folder, sizeof folder, nullptr, nullptr, nullptr,
                    nullptr))
    return;
  // A cancelled or refused choice leaves the old text. An accepted one changes only the control;
  // the record follows in ClosePage.
  if (!CheckStorablePath(page, folder, LanguageText(IDS_ERRORFILEOPTIONS), false)) return;
  SetItemString(page, textId, folder);
}

// N is taken from the field itself, so one body serves folder fields of different sizes.
template <size_t N>
void StoreFolder(const char* inputFolder, char (&field)[N], const std::string& shown) {
  std::string store;
  if (!ChannelFolderToStore(inputFolder, field, shown.c_str(), &store)) return;
  // Reads at most N - 1 characters, so a field without a terminating zero is not overrun. An
  // unchanged folder is not rewritten.
  if (store == std::string(field, strnlen(field, N - 1))) return;
  // Clears the rest of a longer old path: writing "C:\in" over "C:\input" would otherwise leave
  // "put" behind it.
  std::memset(field, 0, N);
  std::memcpy(field, store.data(), store.size());
}

void ClosePage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  r.useCommonErrorFolder = IsItemChecked(page, kUseCommonError);
  r.unknownFilesDestination = IsItemChecked(page, kUnknownCommon) ? 1 : IsItemChecked(page, kUnknownOutput) ? 2 : 0;
  StoreFolder(r.inputFolder, r.errorFolder, ItemString(page, kErrorFolder));
  StoreFolder(r.inputFolder, r.unknownFilesFolder, ItemString(page, kUnknownFolder));
}

void OnCommand(HWND page, int id) {
  switch (id) {
    case kSelectError:
      ChooseFolder(page, kErrorFolder);
      break;
    case kSelectUnknown:
      ChooseFolder(page, kUnknownFolder);
      break;
    // Clicks on the check box and the radio buttons end here. Other notifications do too, and
    // merely set the same enabled state again.
    default:
      EnableDependants(page);
      break;
  }
}

}  // namespace

INT_PTR CALLBACK ErrorFoldersPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OpenPage(page);
      return TRUE;
    case WM_COMMAND:
      OnCommand(page, LOWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      // The child controls still exist during WM_DESTROY, so their state can be read. Without an
      // edited channel there is nowhere to write.
      if (EditedChannel()) ClosePage(page);
      return FALSE;
    default:
      return FALSE;
  }
}
