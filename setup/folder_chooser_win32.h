// The two forms of the folder chooser behind SelectFolder (setup_dialogs_win32.h): the
// open-file dialog in Explorer style on the new shell, the program's own "Change
// Directory" dialog (173) otherwise, and the input-folder and routing option dialogs
// the latter opens.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The new shell's form: `folder` (folderBytes, at least 256) holds the start folder and
// receives the chosen one ("X:\" for a drive root). Non-zero when a folder was chosen.
int SelectFolderExplorer(HWND owner, char* folder, size_t folderBytes, const char* caption);
UINT_PTR CALLBACK SelectFolderHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

// What one call of the "Change Directory" dialog works on (its lParam).
struct FolderChooserState {
  const char* caption;
  bool hasOptions;        // the caller gave an option kind other than -1
  int32_t kind;           // 100: the input folder's delay-read flag; others: routing
  int32_t options[4];     // kind, option 1..3 as the caller gave them
  char returnFolder[MAX_PATH];  // the current folder to go back to on Cancel
  char chosen[MAX_PATH];        // the current folder after OK
};
INT_PTR CALLBACK ChangeDirectoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The texts and states of the two select buttons, "Open", after every change.
void ShowFolderOnSelectButtons(HWND dialog);

// Dialog 118 on an int32_t delay-read flag (lParam): 1 after OK with the new state.
INT_PTR CALLBACK DelayReadOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The routing dialog: shows its controls and reads none.
INT_PTR CALLBACK AutoRoutingOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Tests: the name "Create dir" asks for, in place of the prompt dialog (null: the
// prompt). Answers 1 with `name` (32 bytes) filled, 0 when cancelled.
using FolderNamePrompt = int (*)(HWND owner, char* name);
void SetFolderNamePromptForTest(FolderNamePrompt prompt);
