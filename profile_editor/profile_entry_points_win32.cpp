// The entry points of the profile editor: EditProfile opens an existing ".prf" file in
// the editor sheet, CreateNewProfile runs the new-profile wizard, writes the new file
// and opens it. The record lives only inside one call; a file is written only whole
// (through the colour layer's temporary name) and the caller's name buffer changes only
// after a write that succeeded.
#include <cstdio>
#include <cstring>

#include "base/language_strings.h"
#include "base/path_helpers.h"
#include "base/profile_names.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "profile_editor/new_profile_wizard_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/profile_editor_sheet_win32.h"
#include "profile_editor/profile_editor_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

constexpr int kNameBufferBytes = kProfileNameSize;  // the callers' name buffers hold 33 bytes
constexpr int kWholeProfile = 9;                    // CopyProfileSettings: every group
constexpr int kCopyFromFile = 30;                   // CopyProfileSettings: source is a ".prf" file

void CopyName(char* out, const char* name) {
  if (out) std::snprintf(out, kNameBufferBytes, "%s", name ? name : "");
}

// Writes the profile, offering Retry until it is written or the operator cancels.
bool WriteProfileWithRetry(HWND parent, ProfileRecord* record, const char* path) {
  for (;;) {
    if (WriteProfileFile(record, path) == kProfileOk) return true;
    char text[600];
    std::snprintf(text, sizeof text, "%s\n%s", LanguageText(IDS_PROFILENOTSAVED), path);
    if (SetupMessageBox(parent, text, LanguageText(IDS_PROFILENAME), MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
      return false;
  }
}

// Runs the sheet over the record with the channel's monitor data stored in it.
int RunEditorOn(HWND parent, ProfileRecord* record, const char* name, MonitorRecord* monitor) {
  if (monitor) SetProfileJobData(record, monitor);
  SetEditedProfile(record);
  const int result = RunProfileEditorSheet(parent, name);
  SetEditedProfile(nullptr);
  return result;
}

// The settings the wizard chose, in the new record; false (after its box) when the
// source could not be used.
bool FillNewProfile(HWND parent, ProfileRecord* record, const NewProfileWizardState& state) {
  switch (state.type) {
    case kNewStandardProfile:
      CopyProfileSettings(record, state.defaultSet == 1 ? kCoatedDefaultSet : kNewsprintDefaultSet, kWholeProfile,
                          nullptr);
      return true;
    case kNewPhotoshopProfile:
      if (LoadPhotoshopTable(record, state.photoshopPath) == kProfileOk) return true;
      ShowFileErrorBox(parent, state.photoshopPath, LanguageText(IDS_BADPSFILE));
      return false;
    case kNewIccProfile:
      SetProfileEntryType(record, kEntryIccProfiles);
      SetIccMode(record, 0);
      return true;
    default:
      if (CopyProfileSettings(record, kCopyFromFile, kWholeProfile, state.copyFrom)) return true;
      ShowFileErrorBox(parent, state.copyFrom, LanguageText(IDS_BADPROFILE));
      return false;
  }
}

}  // namespace

int EditProfile(HWND parent, const char* path, char* name, MonitorRecord* monitor) {
  ProfileRecord* record = nullptr;
  if (!path || !name || !IsValidProfileName(name) || !ReadProfileFile(&record, path, name)) {
    ShowFileErrorBox(parent, path, LanguageText(IDS_BADPROFILE));
    return 0;
  }
  int result = RunEditorOn(parent, record, name, monitor);
  // The profile goes back to the file it was read from, under the name it was given.
  if (result && !WriteProfileWithRetry(parent, record, path)) result = 0;
  FreeProfileRecord(&record);
  return result;
}

int CreateNewProfile(HWND parent, const char* profilesFolder, char* nameOut, MonitorRecord* monitor) {
  if (!profilesFolder || !RunNewProfileWizard(parent, profilesFolder)) return 0;
  const NewProfileWizardState& state = NewProfileWizard();
  char filePath[600];
  std::snprintf(filePath, sizeof filePath, "%s%s.prf", profilesFolder, state.name);

  ProfileRecord* record = nullptr;
  if (NewProfileRecord(&record) != kProfileOk) return 0;
  if (!FillNewProfile(parent, record, state)) {
    FreeProfileRecord(&record);
    return 0;
  }
  SetProfileEntryName(record, state.name);
  if (!WriteProfileWithRetry(parent, record, filePath)) {
    FreeProfileRecord(&record);
    return 0;
  }
  CopyName(nameOut, state.name);

  int result = RunEditorOn(parent, record, state.name, monitor);
  if (result) {
    // Names are at most 32 characters, so the entry name is the file's own name.
    char target[600];
    char parentFolder[256];
    GetParentPath(parentFolder, filePath);
    std::snprintf(target, sizeof target, "%s\\%s.prf", parentFolder, GetProfileEntryName(record));
    if (WriteProfileWithRetry(parent, record, target)) {
      CopyName(nameOut, GetProfileEntryName(record));
    } else {
      result = 0;
    }
  }
  FreeProfileRecord(&record);
  return result;
}
