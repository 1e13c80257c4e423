// SelectFolder and the "Change Directory" form of the folder chooser. That form works
// on the process's current directory: it moves it while it is open, leaves it at the
// chosen folder after OK and at the start folder after Cancel, and relies on the setup
// hold, which it takes itself (at once when the caller already holds the engine).
#include "setup/folder_chooser_win32.h"

#include <cstdio>
#include <cstring>

#include "base/entry_checks.h"
#include "base/folder_chooser_rules.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "resources/wizards_ids.h"
#include "server/control_helpers_win32.h"
#include "server/program_shell_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "setup/setup_hold_win32.h"

namespace {

constexpr int kFolderList = 1000;
constexpr int kDriveList = 1005;
constexpr int kCreateDirButton = 1007;
constexpr int kOptionsButton = 1010;
constexpr int kDirectoryGroup = 1012;
constexpr int kOpenButton = 1094;
constexpr int kSelectCurrentButton = IDOK;
constexpr int kSelectHighlightedButton = 3;
// The same number as kCreateDirButton; the two controls sit on different dialogs.
constexpr int kDelayReadCheck = 1007;
constexpr int kRoutingGroup = 1016;
constexpr int kPromptBytes = 32;
// The shortened folder on a select button leaves this much of its width to the label.
constexpr int kSelectLabelRoom = 80;

// Stays in force for later calls until it is set again; null brings the prompt dialog back.
FolderNamePrompt g_namePrompt = nullptr;

// The current folder; false when it cannot be read or passes 255 characters (such a
// folder cannot be stored and is never chosen).
bool CurrentFolder(char* out, size_t size) {
  char folder[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  // GetCurrentDirectoryA answers 0 on failure and the needed size when the buffer is too small, so
  // one test covers failure, a folder too long to store and an output buffer without room for the
  // null. The output is then empty.
  if (length == 0 || length > kMaxPathChars || length >= size) {
    if (size) out[0] = 0;
    return false;
  }
  std::memcpy(out, folder, length + 1);
  return true;
}

// Carries the device context through the untyped context pointer of the measuring callback.
struct ButtonMeasure {
  HDC dc;
};

int MeasureOnButton(const char* text, void* context) {
  SIZE size = {};
  GetTextExtentPoint32A(static_cast<ButtonMeasure*>(context)->dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

// "Select Folder <path>" on the button, the path shortened to the button's width less
// the label's room.
void SetSelectButtonText(HWND button, const char* path) {
  char text[600];
  if (!path) {
    SetWindowTextA(button, LanguageText(IDS_SELECTFOLDER));
    return;
  }
  RECT rect;
  GetClientRect(button, &rect);
  HDC dc = GetDC(button);
  // A fresh device context holds the system font, so the button's own font is selected before
  // measuring, or the widths would not match what is drawn. The old font goes back before the
  // context is released.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0)));
  ButtonMeasure measure = {dc};
  char shortened[256];
  // A button 300 pixels wide leaves 220 for the path.
  ShortenPathToWidth(MeasureOnButton, &measure, shortened, path, (rect.right - rect.left) - kSelectLabelRoom);
  SelectObject(dc, oldFont);
  ReleaseDC(button, dc);
  std::snprintf(text, sizeof text, "%s %s", LanguageText(IDS_SELECTFOLDER), shortened);
  SetWindowTextA(button, text);
}

// The highlighted list item's folder name; false for "[..]", none or another form.
bool HighlightedSubfolder(HWND dialog, char* name, size_t size) {
  HWND list = GetDlgItem(dialog, kFolderList);
  const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return false;
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  // LB_GETTEXT takes no buffer size, so the length is checked first: at most 299 characters and
  // the null go into the 304 bytes.
  if (length == LB_ERR || length >= 300) return false;
  char item[304];
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(item));
  if (IsParentFolderItem(item)) {
    // The parent item is reported through the name although the answer is false: it cannot be
    // selected as a subfolder, but EnterHighlighted can still step up to it.
    std::snprintf(name, size, "..");
    return false;
  }
  return SubfolderOfListItem(item, name, size);
}

void SelectCurrentDrive(HWND dialog, const char* folder) {
  HWND drives = GetDlgItem(dialog, kDriveList);
  // A folder without a drive letter, such as a network path, leaves the drive list with no
  // selection.
  if (!folder[0] || folder[1] != ':') {
    SendMessageA(drives, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  char prefix[8];
  // Setting bit 0x20 turns an upper-case letter into lower case: "D:\Jobs" gives "[-d-]".
  // CB_FINDSTRING compares beginnings, so text after the closing bracket does not matter.
  std::snprintf(prefix, sizeof prefix, "[-%c-]", folder[0] | 0x20);
  const LRESULT index = SendMessageA(drives, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
  SendMessageA(drives, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
}

// The list and drive list from the current folder, then the buttons.
void Refill(HWND dialog) {
  char folder[MAX_PATH] = "";
  // A folder too long to store is still read here if the buffer can hold it, so the user sees
  // where the dialog stands and can move away.
  if (!CurrentFolder(folder, sizeof folder)) GetCurrentDirectoryA(sizeof folder, folder);
  ListSubfolders(dialog, folder, kFolderList, 0);
  ListDrives(dialog, kDriveList);
  // Needs the filled drive list to find its entry. The buttons come last because they read the
  // highlight of the refilled folder list.
  SelectCurrentDrive(dialog, folder);
  ShowFolderOnSelectButtons(dialog);
}

// Enters the highlighted folder ("[..]" the parent); false when nothing was entered.
bool EnterHighlighted(HWND dialog, bool parentAllowed) {
  char name[300];
  const bool subfolder = HighlightedSubfolder(dialog, name, sizeof name);
  if (!subfolder && !(parentAllowed && std::strcmp(name, "..") == 0)) return false;
  char folder[MAX_PATH], target[MAX_PATH];
  if (GetCurrentDirectoryA(sizeof folder, folder) == 0) return false;
  // The limit of 259 characters is above the 255 for a choice: a folder too long to be stored can
  // be passed through, with its select button grey.
  if (!JoinEntryPath(target, MAX_PATH - 1, folder, name)) return false;
  // Fails when the folder has gone or may not be entered; the callers then skip the refill and the
  // dialog stays where it was.
  return SetCurrentDirectoryA(target) != 0;
}

void ChangeDrive(HWND dialog) {
  HWND drives = GetDlgItem(dialog, kDriveList);
  const LRESULT index = SendMessageA(drives, CB_GETCURSEL, 0, 0);
  char item[400] = "";
  // The length test protects the 400 bytes, since CB_GETLBTEXT takes no buffer size. A longer
  // entry leaves the item empty.
  if (index != CB_ERR && SendMessageA(drives, CB_GETLBTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof item)) {
    SendMessageA(drives, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item));
  }
  const char letter = DriveOfListItem(item);
  if (letter) {
    // "D:" without a backslash means the folder current on that drive, not its root.
    const char drive[3] = {letter, ':', 0};
    SetCurrentDirectoryA(drive);
  }
  // Runs even when the drive could not be entered, for instance with no disk in it: the drive list
  // then goes back to the drive that is still current.
  Refill(dialog);
}

int PromptFolderName(HWND owner, char* name) {
  if (g_namePrompt) return g_namePrompt(owner, name);
  return PromptText(owner, LanguageText(IDS_CREATEDIR), LanguageText(IDS_DIRNAME), name);
}

// "Create dir": one new folder in the current folder, entered once it exists.
void CreateFolderHere(HWND dialog) {
  char name[kPromptBytes] = "";
  if (!PromptFolderName(dialog, name)) return;
  // Ends the name inside its 32 bytes whatever the prompt or a test's replacement wrote.
  name[kPromptBytes - 1] = 0;
  const char* caption = LanguageText(IDS_CREATEDIR);
  if (!IsNewFolderNameAllowed(name)) {
    ShowBadNameCharsBox(dialog, caption);
    return;
  }
  char folder[MAX_PATH], target[MAX_PATH];
  if (GetCurrentDirectoryA(sizeof folder, folder) == 0) return;
  // Refuses a full path beyond the storable length before anything is created. The box shows the
  // whole refused path, for which the buffer has room for the folder, the backslash and the name.
  if (!JoinEntryPath(target, kMaxPathChars, folder, name)) {
    char shown[MAX_PATH + kPromptBytes + 2];
    std::snprintf(shown, sizeof shown, "%s\\%s", folder, name);
    ShowBadPathBox(dialog, caption, shown);
    return;
  }
  // Also fails when the folder exists already; the current folder and the lists then stay as they
  // were.
  if (!CreateDirectoryA(target, nullptr)) {
    SetupMessageBox(dialog, target, "Failed to create directory", MB_OK | MB_ICONERROR);
    return;
  }
  SetCurrentDirectoryA(target);
  Refill(dialog);
}

void OpenOptions(HWND dialog, FolderChooserState* state) {
  const HINSTANCE module = GetModuleHandleA(nullptr);
  if (state->kind == kInputFolderOptionKind) {
    // The option dialog works on a copy, taken over after an answer of 1. Cancel and a dialog that
    // could not be opened leave the state alone.
    int32_t flag = state->options[1];
    if (DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_DELAYREADOPTION), dialog, DelayReadOptionDlgProc,
                        reinterpret_cast<LPARAM>(&flag)) == 1) {
      state->options[1] = flag;
    }
    return;
  }
  // The answer is not used, because this dialog changes no option.
  DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_CHOOSERROUTING), dialog, AutoRoutingOptionDlgProc, 0);
}

void EndWithCurrentFolder(HWND dialog, FolderChooserState* state) {
  // Without a storable current folder the dialog stays open.
  if (!CurrentFolder(state->chosen, sizeof state->chosen)) return;
  EndDialog(dialog, IDOK);
}

void InitChooser(HWND dialog, FolderChooserState* state) {
  // Stored before the controls are filled: a command that arrives while the state is still null is
  // ignored by ChangeDirectoryDlgProc.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (state->caption) SetWindowTextA(dialog, state->caption);
  SetDlgItemTextA(dialog, kDirectoryGroup, LanguageText(IDS_DIRECTORY));
  SetDlgItemTextA(dialog, kCreateDirButton, LanguageText(IDS_CREATEDIR));
  SetDlgItemTextA(dialog, IDCANCEL, LanguageText(IDS_CANCEL));
  SetDlgItemTextA(dialog, kOptionsButton,
                  LanguageText(state->kind == kInputFolderOptionKind ? IDS_OPTIONS : IDS_AUTOROUTE));
  EnableWindow(GetDlgItem(dialog, kOptionsButton), state->hasOptions);
  Refill(dialog);
  CentreWindow(dialog);
}

void OnChooserCommand(HWND dialog, FolderChooserState* state, int id, int code) {
  switch (id) {
    case kFolderList:
      if (code == LBN_SELCHANGE) ShowFolderOnSelectButtons(dialog);
      // A double click is the one way to enter "[..]"; "Open" and the second select button pass
      // false and accept subfolders alone.
      if (code == LBN_DBLCLK && EnterHighlighted(dialog, true)) Refill(dialog);
      break;
    case kDriveList:
      if (code == CBN_SELCHANGE) ChangeDrive(dialog);
      break;
    case kOpenButton:
      if (EnterHighlighted(dialog, false)) Refill(dialog);
      break;
    case kCreateDirButton:
      CreateFolderHere(dialog);
      break;
    case kOptionsButton:
      if (state->hasOptions) OpenOptions(dialog, state);
      break;
    case kSelectHighlightedButton:
      // A command can arrive without a click on an enabled button, so the button's state is
      // checked again. Entering the folder first makes it the current one, and both select buttons
      // can then end the same way.
      if (IsWindowEnabled(GetDlgItem(dialog, kSelectHighlightedButton)) && EnterHighlighted(dialog, false)) {
        EndWithCurrentFolder(dialog, state);
      }
      break;
    case kSelectCurrentButton:
      if (IsWindowEnabled(GetDlgItem(dialog, kSelectCurrentButton))) EndWithCurrentFolder(dialog, state);
      break;
    case IDCANCEL:
      // Undoes the moves made while browsing, since each step changed the process's current
      // directory.
      SetCurrentDirectoryA(state->returnFolder);
      EndDialog(dialog, 0);
      break;
    default:
      break;
  }
}

// The start folder becomes the current drive and folder; what is current then is
// where Cancel returns to.
void EnterStartFolder(FolderChooserState* state, const char* startFolder) {
  if (startFolder && startFolder[0]) {
    // The drive is changed first so that a missing folder still leads to the right drive: if
    // "D:\Jobs\Old" does not exist, the dialog opens in the folder current on D:.
    if (startFolder[1] == ':') {
      const char drive[3] = {startFolder[0], ':', 0};
      SetCurrentDirectoryA(drive);
    }
    SetCurrentDirectoryA(startFolder);
  }
  GetCurrentDirectoryA(sizeof state->returnFolder, state->returnFolder);
}

int ChooseWithChangeDirectory(HWND owner, const char* caption, const char* startFolder, char* chosen, size_t size,
                              int32_t* optionKind, int32_t* option1, int32_t* option2, int32_t* option3) {
  FolderChooserState state = {};
  state.caption = caption;
  // A null option kind counts as no options, which greys the options button. Other null variables
  // are read as 0 and skipped when the values are written back.
  state.kind = optionKind ? *optionKind : kNoFolderOptionKind;
  state.hasOptions = optionKind && *optionKind != kNoFolderOptionKind;
  int32_t* const variables[4] = {optionKind, option1, option2, option3};
  for (int i = 0; i < 4; ++i) state.options[i] = variables[i] ? *variables[i] : 0;
  EnterStartFolder(&state, startFolder);
  // An answer other than IDOK, including the -1 of a dialog that could not be created, leaves the
  // caller's variables and output untouched.
  if (DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CHANGEDIRECTORY), owner, ChangeDirectoryDlgProc,
                      reinterpret_cast<LPARAM>(&state)) != IDOK) {
    return 0;
  }
  // For the input folder only the delay-read flag comes back; other kinds pass through.
  for (int i = 0; i < 4; ++i) {
    if (variables[i] && (state.kind != kInputFolderOptionKind || i == 1)) *variables[i] = state.options[i];
  }
  std::snprintf(chosen, size, "%s", state.chosen);
  return 1;
}

}  // namespace

void ShowFolderOnSelectButtons(HWND dialog) {
  char folder[MAX_PATH];
  const bool storable = CurrentFolder(folder, sizeof folder);
  HWND current = GetDlgItem(dialog, kSelectCurrentButton);
  HWND highlighted = GetDlgItem(dialog, kSelectHighlightedButton);
  // The too-long folder is shown all the same, on a button that is then disabled.
  if (!storable) GetCurrentDirectoryA(sizeof folder, folder);
  SetSelectButtonText(current, folder);
  EnableWindow(current, storable);

  char name[300], target[MAX_PATH];
  const bool subfolder = HighlightedSubfolder(dialog, name, sizeof name);
  // The order of the tests matters: the join runs on a name and folder that are known to be
  // filled, and the target is used below after it succeeded. A folder of 250 characters with
  // "Scans" makes 256, so the select button is grey while "Open" stays enabled.
  const bool fits = subfolder && storable && JoinEntryPath(target, kMaxPathChars, folder, name);
  EnableWindow(GetDlgItem(dialog, kOpenButton), subfolder);
  EnableWindow(highlighted, fits);
  SetSelectButtonText(highlighted, fits ? target : nullptr);
}

INT_PTR CALLBACK ChangeDirectoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<FolderChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      InitChooser(dialog, reinterpret_cast<FolderChooserState*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (state) OnChooserCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK DelayReadOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Keeps the pointer to the caller's flag, which must live until the dialog ends; OpenOptions
      // passes a local and waits for the modal dialog.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetWindowTextA(dialog, LanguageText(IDS_OPTIONS));
      SetDlgItemTextA(dialog, IDOK, LanguageText(IDS_OK));
      SetDlgItemTextA(dialog, IDCANCEL, LanguageText(IDS_CANCEL));
      SetDlgItemTextA(dialog, kDelayReadCheck, LanguageText(IDS_DELAYREAD));
      const auto* flag = reinterpret_cast<const int32_t*>(lParam);
      CheckDlgButton(dialog, kDelayReadCheck, flag && *flag ? BST_CHECKED : BST_UNCHECKED);
      CentreWindow(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* flag = reinterpret_cast<int32_t*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // The flag is written at OK alone and becomes exactly 0 or 1.
        if (flag) *flag = IsDlgButtonChecked(dialog, kDelayReadCheck) == BST_CHECKED ? 1 : 0;
        EndDialog(dialog, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK AutoRoutingOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowTextA(dialog, LanguageText(IDS_AUTOROUTETITLE));
      SetDlgItemTextA(dialog, kRoutingGroup, LanguageText(IDS_AUTOROUTE));
      CentreWindow(dialog);
      return TRUE;
    case WM_COMMAND:
      // No buttons: Enter ends with OK, Escape with Cancel.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void SetFolderNamePromptForTest(FolderNamePrompt prompt) { g_namePrompt = prompt; }

int SelectFolder(HWND owner, const char* caption, const char* startFolder, char* outFolder, size_t outBytes,
                 int32_t* optionKind, int32_t* option1, int32_t* option2, int32_t* option3) {
  if (!outFolder || outBytes == 0) return 0;
  // Taken before the current directory is touched and kept to the end of the function, so it also
  // covers the message boxes below.
  SetupHold hold(owner);
  if (!hold.Held()) return 0;
  char chosen[MAX_PATH] = "";
  int result = 0;
  if (GetShellGeneration() >= 2) {
    // The new shell's form offers no options: the caller's variables stay as they are.
    std::snprintf(chosen, sizeof chosen, "%s", startFolder ? startFolder : "");
    result = SelectFolderExplorer(owner, chosen, sizeof chosen, caption);
  } else {
    result = ChooseWithChangeDirectory(owner, caption, startFolder, chosen, sizeof chosen, optionKind, option1,
                                       option2, option3);
  }
  if (!result) return 0;
  // The dialogs fill a local buffer, and the caller's is written after both tests pass. The length
  // test comes first and needs room for the null: 64 bytes take 63 characters. For a longer path
  // CheckStorablePath is not run, so the box is shown here.
  if (std::strlen(chosen) >= outBytes || !CheckStorablePath(owner, chosen, caption, false)) {
    if (std::strlen(chosen) >= outBytes && IsStorablePath(chosen, false)) ShowBadPathBox(owner, caption, chosen);
    return 0;
  }
  std::memcpy(outFolder, chosen, std::strlen(chosen) + 1);
  return 1;
}
