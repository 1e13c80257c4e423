// The first-start wizard's own entry points beside RunSetupWizard
// (setup_dialogs_win32.h): the tree it builds on Finish and the adapter through which
// the program shell runs it.
#pragma once

#include <windows.h>

#include "base/hot_folder_tree.h"

// Builds the base folder, "Images to do", "Images done" and "Errors" below it (the
// base then becomes the common root folder), the common error and unknown-files
// folders with their file-purging records, and, when their names are not empty, the
// network share and the Macintosh volume of the base; then offers the Macintosh type
// registrations where the file services exist. The configuration is saved. 0 (and
// nothing further done) when a folder of the first two steps could not be created.
int CreateHotFolderTree(HWND owner, const char* baseFolder, const char* shareName, const char* volumeName);

// The names of the folders below the base, in the language texts.
HotFolderTreeNames LanguageTreeNames();

// The shell's first-start hook: RunSetupWizard over `owner`, answered as a
// FirstStartOutcome (completed or cancelled).
int RunFirstStartWizardForShell(HWND owner);

// Tests: what Finish runs when a channel is to be created (RunNewChannelWizard when
// null).
using NewChannelWizardRunner = void (*)(HWND owner);
void SetNewChannelWizardRunnerForTest(NewChannelWizardRunner runner);
