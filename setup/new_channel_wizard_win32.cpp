// The new-channel wizard's procedure: the parent folders remembered in the INI file,
// the wizard sheet, then folders, channel and configuration file.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/configuration_block.h"
#include "base/file_record.h"
#include "base/folder_scan.h"
#include "base/folder_walk.h"
#include "base/ini_access.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "colour/profile_files.h"
#include "resources/image_options_ids.h"
#include "server/file_dialogs_win32.h"
#include "server/program_shell_win32.h"
#include "server/working_configuration.h"
#include "setup/new_channel_wizard_win32.h"
#include "setup/page_fill_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

constexpr const char* kLastPathSection = "LASTPATH";
constexpr const char* kInputFolderKey = "INPUT_FOLDER";
constexpr const char* kOutputFolderKey = "OUTPUT_FOLDER";
constexpr const char* kFolderFailedCaption = "Failed to create directory";

int DefaultChooseFolder(HWND owner, char* path, size_t bytes) {
  return SelectFolder(owner, "Select Folder", "", path, bytes, nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
}

int DefaultChooseProfileGroup(HWND owner, char* path, size_t bytes) {
  // The dialog works on a buffer of its own size and the result is then cut to the caller's. On
  // Cancel the caller's path is not touched.
  char chosen[kFileDialogPathSize] = "";
  PrepareFileDialog(owner, kFileDialogProfileGroup);
  if (!ChooseFileToOpen(owner, chosen, LanguageText(IDS_PGPFILE))) return 0;
  std::snprintf(path, bytes, "%s", chosen);
  return 1;
}

const NewChannelChoosers kDefaultChoosers = {DefaultChooseFolder, DefaultChooseProfileGroup};
// The set in use, held as a copy, so a caller of SetNewChannelChoosers need not keep its structure
// alive. Passing null there brings the default dialogs back.
NewChannelChoosers g_choosers = kDefaultChoosers;

void ResetWizardChannel(NewChannelWizardState& state) {
  // Release comes before clear, because clearing first would lose what the release has to free.
  ReleaseChannelCopy(&state.channel);
  ClearChannelCopy(&state.channel);
}

// The parent folders of this call: the INI values, else the common root's
// "Images to do" and "Images done".
void ReadParentFolders(NewChannelWizardState& state) {
  ConfigurationBlock* block = GetWorkingConfiguration();
  char root[kCommonFolderBytes] = "";
  if (block) GetCommonRootFolder(block, root);
  root[sizeof root - 1] = '\0';
  // Twice the root's size, to leave room for the backslash and the folder text after a long root.
  char fallback[2 * kCommonFolderBytes];
  std::snprintf(fallback, sizeof fallback, "%s\\%s", root, LanguageText(IDS_INPUTNAME));
  ReadIniTextOpt(kLastPathSection, kInputFolderKey, fallback, state.inputParent, kWizardFolderBytes,
                 GetProgramIniPath(), 0);
  std::snprintf(fallback, sizeof fallback, "%s\\%s", root, LanguageText(IDS_OUTPUTNAME));
  ReadIniTextOpt(kLastPathSection, kOutputFolderKey, fallback, state.outputParent, kWizardFolderBytes,
                 GetProgramIniPath(), 0);
}

// The folder is made (every missing level); false, after the box with its path, when
// it still does not exist.
bool MakeChannelFolder(HWND owner, const char* folder) {
  CreateFolderPath(folder);
  // The test on the disk decides, not the result of the creation, so a folder that already existed
  // counts as made.
  if (IsDirectory(folder)) return true;
  SetupMessageBox(owner, folder, kFolderFailedCaption, MB_OK | MB_ICONERROR);
  return false;
}

// Stores the parents for the next run of the wizard. Further channels in the same run still use
// the parents read at its start, since RunNewChannelWizard calls ReadParentFolders once, before
// its loop.
void RememberParentFolders(const ChannelRecord& record) {
  char parent[kWizardFolderBytes];
  CutAtLastChar(parent, record.inputFolder, '\\');
  WriteIniText(kLastPathSection, kInputFolderKey, parent, GetProgramIniPath());
  CutAtLastChar(parent, record.outputFolder, '\\');
  WriteIniText(kLastPathSection, kOutputFolderKey, parent, GetProgramIniPath());
}

// Folders, active flag, channel and file after a finished wizard. A channel whose
// folders could not be made is added switched off, so that the engine does not watch
// a folder that is not there.
void AddWizardChannel(HWND owner, NewChannelWizardState& state, ConfigurationBlock* block) {
  ChannelRecord& record = state.channel.record;
  const bool inputMade = MakeChannelFolder(owner, record.inputFolder);
  RememberParentFolders(record);
  const bool outputMade = MakeChannelFolder(owner, record.outputFolder);
  // There are three outcomes. A missing folder switches the channel off, an input folder without
  // files switches it on, and an input folder that already holds files leaves the flag as the
  // defaults or the copied channel set it.
  if (!inputMade || !outputMade) {
    record.active = 0;
  } else if (IsFolderWithoutFiles(record.inputFolder)) {
    record.active = 1;
  }
  AddChannel(block, &state.channel);
  // Saving comes last, so that the file holds the new channel and any purge record added when the
  // wizard finished.
  SaveConfiguration(block, GetConfigurationPath());
}

}  // namespace

NewChannelWizardState& WizardState() {
  // Made on the first call and kept until the program ends. ResetWizardChannel clears only the
  // channel, so the check boxes carry over between wizards; unknown files go to the output folder
  // until the user unchecks that box.
  static NewChannelWizardState state = [] {
    NewChannelWizardState initial = {};
    initial.unknownToOutput = 1;
    return initial;
  }();
  return state;
}

void SetNewChannelChoosers(const NewChannelChoosers* choosers) { g_choosers = choosers ? *choosers : kDefaultChoosers; }

const NewChannelChoosers& NewChannelChoosersInUse() { return g_choosers; }

int ShowNewChannelWizard(HWND owner) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  // The name page must come first, because its Next builds the record that the other pages fill
  // in. The last entry is chosen on each call by the shell generation, and both templates share
  // one procedure.
  const SheetPageEntry kPages[] = {
      {IDD_NEWCHANNELNAME, IDS_NEWCHANNELWIZARDTITLE1, NewChannelNamePageProc},
      {IDD_NEWCHANNELINPUT, IDS_NEWCHANNELWIZARDTITLE2, NewChannelInputPageProc},
      {IDD_NEWCHANNELOUTPUT, IDS_NEWCHANNELWIZARDTITLE3, NewChannelOutputPageProc},
      {GetShellGeneration() == 2 ? IDD_NEWCHANNELFORMAT : IDD_NEWCHANNELFORMATPLAIN, IDS_NEWCHANNELWIZARDTITLE4,
       NewChannelFormatPageProc},
  };
  PROPSHEETPAGEA pages[4];
  FillSheetPages(pages, kPages, 4);
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE says that ppsp points to page structures and not to page handles.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD;
  header.hwndParent = owner;
  header.hInstance = GetModuleHandleA(nullptr);
  header.nPages = 4;
  header.nStartPage = 0;
  header.ppsp = pages;
  // A cancelled sheet gives 0 and a failed one -1, and both count as not finished.
  return PropertySheetA(&header) > 0 ? 1 : 0;
}

void RunNewChannelWizard(HWND owner) {
  ConfigurationBlock* block = GetWorkingConfiguration();
  if (!block || GetChannelCount(block) >= kMaxChannels) return;
  NewChannelWizardState& state = WizardState();
  ResetWizardChannel(state);
  ReadParentFolders(state);
  for (;;) {
    // Cancel ends the run, but channels added in earlier rounds stay, as each was saved at once.
    if (!ShowNewChannelWizard(owner)) break;
    AddWizardChannel(owner, state, block);
    // The count is read again because the round just added a channel. With one place left at the
    // start, the wizard ends after one channel even if another was asked for.
    if (!state.createAnother || GetChannelCount(block) >= kMaxChannels) break;
    ResetWizardChannel(state);
  }
  // Also frees the channel of a cancelled wizard, which was built on the name page but never
  // added.
  ResetWizardChannel(state);
}

// Writes the group's entries as single profile files and returns how many were written; 0 can also
// mean that the group could not be read.
int ConvertProfileGroup(const char* path) {
  ProfileRecord* group = nullptr;
  if (ReadProfileGroupFile(&group, path) != kProfileOk || !group) return 0;
  int written = 0;
  const int count = GetProfileCount(group);
  for (int i = 0; i < count && i < kMaxProfileEntries; ++i) {
    const char* name = group->head.entryNames[i];
    if (!IsExportableProfileName(name, sizeof group->head.entryNames[i])) continue;
    char target[MAX_PATH];
    const int length = std::snprintf(target, sizeof target, "%s\\Profiles\\%s.prf", GetProgramFolder(), name);
    // An existing profile of the same name is kept, not overwritten. The length is what the full
    // path would need, so the limit of 255 also catches a path cut off in the buffer.
    if (length < 0 || length > 255 || IsFile(target)) continue;
    // WriteProfileFile is given only the group, so the entry to write has to be selected first.
    SelectProfileEntry(group, i);
    if (WriteProfileFile(group, target) == kProfileOk) ++written;
  }
  FreeProfileRecord(&group);
  return written;
}
