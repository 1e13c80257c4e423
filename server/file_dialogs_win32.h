// The program's open and save dialogs: one shared set-up, prepared for a kind of file
// right before every use. On shell generation 1 (older systems, and Wine) they are
// the old-style dialogs with the program's grey look; on generation 2 Explorer-style.
#pragma once

#include <windows.h>

#include "file_dialog_kinds.h"

constexpr int kFileDialogPathSize = 260;

// Which dialogs to show: 2 for the new shell, 1 otherwise. Start-up sets it from the
// Windows version; until then it is 1.
void SetFileDialogShellGeneration(int generation);
int GetFileDialogShellGeneration();

// Fills the shared dialog set-up for `owner` and `kind` (FileDialogKind): the kind's
// filter (none for a kind without filter pairs) and default extension; initial folder,
// title and flags cleared.
void PrepareFileDialog(HWND owner, int kind);

// The open dialog: 1 with the chosen file's full path in `path` (260 characters, in
// and out), 0 when cancelled.
int ChooseFileToOpen(HWND owner, char* path, const char* title);
// The save dialog (asking before it overwrites): non-zero when a name was chosen.
int ChooseFileToSave(HWND owner, char* path, const char* title);
// The save dialog starting in `folder`.
int ChooseFileToSaveIn(HWND owner, char* path, const char* folder, const char* title);

// The hook of the old-style dialogs: grey background, black button and white static
// texts on it; on the save dialog a name typed without extension gets the kind's
// default extension before the dialog checks it.
UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
