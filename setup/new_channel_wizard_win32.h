// The new-channel wizard: name, input folder, output folder, format and profile. It
// builds one channel record, then creates its folders, adds it to the working
// configuration and saves it; on request it starts again for another channel.
// RunNewChannelWizard is declared with the cross-module entry points.
#pragma once

#include <windows.h>

#include "base/channel_record.h"
#include "base/new_channel_rules.h"

// What the wizard remembers for the process and the channel it builds.
struct NewChannelWizardState {
  char inputParent[kWizardFolderBytes];
  char outputParent[kWizardFolderBytes];
  char folderName[kWizardNameBytes];  // the sanitized channel name
  int32_t purgeOutput;                // set up file purging for the output folder
  int32_t unknownToOutput;            // send unknown files to the output folder
  int32_t createAnother;
  ChannelCopy channel;                // the wizard channel
};
NewChannelWizardState& WizardState();

// One run of the wizard sheet on WizardState().channel: non-zero after Finish, 0 after
// Cancel.
int ShowNewChannelWizard(HWND owner);

// The folder and file choices of the wizard. The defaults are the folder chooser
// (SelectFolder) and the open dialog for ".pgp" files; tests replace them. Each
// returns 1 with the path in `path` (`bytes` bytes), 0 when cancelled.
struct NewChannelChoosers {
  int (*chooseFolder)(HWND owner, char* path, size_t bytes);
  int (*chooseProfileGroup)(HWND owner, char* path, size_t bytes);
};
// Null restores the defaults.
void SetNewChannelChoosers(const NewChannelChoosers* choosers);
const NewChannelChoosers& NewChannelChoosersInUse();

// Writes every entry of the profile group at `path` whose name may become a file as
// "<program folder>\Profiles\<name>.prf"; existing profiles are kept. The number written.
int ConvertProfileGroup(const char* path);

// The page procedures.
INT_PTR CALLBACK NewChannelNamePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewChannelInputPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewChannelOutputPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewChannelFormatPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
