// Entry points of the profile editor.
#pragma once

#include <windows.h>

#include "colour/monitor_record.h"

// Edits the profile file `path` (<home>\Profiles\<name>.prf). `name` (33 bytes) holds
// the profile name and receives the saved entry name. Non-zero after OK with the
// profile written; 0 after Cancel, an unreadable profile or a write given up.
int EditProfile(HWND parent, const char* path, char* name, MonitorRecord* monitor);
// Runs the new-profile wizard, writes the new profile into `profilesFolder` (with its
// trailing "\") and opens the editor on it. `nameOut` (33 bytes) receives its name.
// Non-zero after the editor's OK; 0 when the wizard was cancelled or nothing was saved.
int CreateNewProfile(HWND parent, const char* profilesFolder, char* nameOut, MonitorRecord* monitor);
