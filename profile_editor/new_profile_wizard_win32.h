// The new-profile wizard: profile name, profile type, and the source of the settings.
// Its answers stay for the process, so the next run opens on the type chosen last.
#pragma once

#include <windows.h>

#include "base/path_helpers.h"
#include "colour/profile_entry.h"

enum NewProfileType {
  kNewStandardProfile = 1,
  kNewPhotoshopProfile = 2,
  kNewIccProfile = 3,
  kNewCopiedProfile = 4,
};

struct NewProfileWizardState {
  int type;                       // NewProfileType; 2 at program start
  char name[kProfileNameSize];    // a name IsValidProfileName accepts
  char copyFrom[256];             // full path of the ".prf" file to copy settings from
  char photoshopPath[256];        // Photoshop separation table
  int defaultSet;                 // 0 newsprint default, 1 coated default
};

NewProfileWizardState& NewProfileWizard();

// Shows the wizard for a profile to be written into `profilesFolder` (with its trailing
// "\"): non-zero after Finish, 0 after Cancel.
int RunNewProfileWizard(HWND parent, const char* profilesFolder);

// 1 when `path` is a Photoshop separation table the profile can take: it begins
// 01 2C 01 and holds the whole table.
int IsUsablePhotoshopTable(const char* path);

// The box "<last part of path> <text>" with the caption "Error" and the error icon.
void ShowFileErrorBox(HWND owner, const char* path, const char* text);
