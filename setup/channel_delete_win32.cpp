// Deleting a channel (command 4 of the channel panel), inside the caller's engine
// hold: the queue is checked while the engine is held, the processing thread is
// stopped before the channel array shrinks and started again on every way out, and
// folders are removed only after the channel was deleted, and only folders that are
// the channel's own.
#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/file_record.h"
#include "base/folder_ownership.h"
#include "base/folder_walk.h"
#include "base/language_strings.h"
#include "server/processing_thread_win32.h"
#include "server/program_shell_win32.h"
#include "setup/channel_panel_win32.h"
#include "setup/setup_hold_win32.h"
#include "setup/setup_panel_common_win32.h"

namespace {

constexpr int kDeleteFolders = 2;

struct FolderMarks {
  char folders[kDeleteFolders][MAX_PATH + 1] = {};
  bool offered[kDeleteFolders] = {};
  bool marked[kDeleteFolders] = {};
};

// The folder of the configuration file.
void ConfigurationFolder(char* out, size_t outBytes) {
  std::snprintf(out, outBytes, "%s", GetConfigurationPath());
  char* slash = std::strrchr(out, '\\');
  if (slash) *slash = 0;
}

// Which of the channel's two folders may be offered for removal.
void OfferFolders(ConfigurationBlock* block, int index, FolderMarks* marks) {
  const ChannelRecord* channel = GetChannelPointer(block, index);
  CopyFieldText(marks->folders[0], sizeof marks->folders[0], channel->inputFolder, sizeof channel->inputFolder);
  CopyFieldText(marks->folders[1], sizeof marks->folders[1], channel->outputFolder, sizeof channel->outputFolder);
  char configuration[MAX_PATH + 1];
  ConfigurationFolder(configuration, sizeof configuration);
  const ProgramFolders program = {GetProgramFolder(), configuration};
  for (int i = 0; i < kDeleteFolders; ++i) {
    const char* folder = marks->folders[i];
    marks->offered[i] = IsDirectory(folder) && IsChannelOwnFolder(block, index, folder, program);
  }
}

// Asks about each offered folder: false when the operator cancelled.
bool AskAboutFolders(HWND window, FolderMarks* marks) {
  if (!marks->offered[0] && !marks->offered[1]) return true;
  const char* caption = LanguageText(IDS_DELETEFOLDER);
  const int answer = GetPanelDialogs().askYesNoCancel(window, LanguageText(IDS_REMOVEREALFOLDERS), caption);
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  for (int i = 0; i < kDeleteFolders; ++i) {
    if (!marks->offered[i]) continue;
    if (IsFolderWithoutEntries(marks->folders[i])) {
      marks->marked[i] = true;
      continue;
    }
    char text[1024];
    std::snprintf(text, sizeof text, "%s %s\n%s", marks->folders[i], LanguageText(IDS_NOTEMPTY),
                  LanguageText(IDS_DELETEALLFILES));
    const int each = GetPanelDialogs().askYesNoCancel(window, text, caption);
    if (each == IDCANCEL) return false;
    marks->marked[i] = each == IDYES;
  }
  return true;
}

void RemoveMarkedFolders(const FolderMarks& marks) {
  char configuration[MAX_PATH + 1];
  ConfigurationFolder(configuration, sizeof configuration);
  for (int i = 0; i < kDeleteFolders; ++i) {
    if (!marks.marked[i]) continue;
    DeleteFolderTree(marks.folders[i]);
    SetCurrentDirectoryA(configuration);
    RemoveDirectoryA(marks.folders[i]);
  }
}

// Starts the processing thread again when it ran before the deletion stopped it.
struct ThreadRestart {
  bool wasRunning = IsProcessingThreadRunning();
  ~ThreadRestart() {
    if (wasRunning) StartProcessingThread();
  }
};

}  // namespace

int DeleteSelectedChannel(HWND window, ChannelPanelControls* c, int* selected) {
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = *selected;
  if (GetPendingJobCount(block) > 0) {
    ShowEngineBusyBox(window);
    return 0;
  }
  const ChannelRecord* channel = GetChannelPointer(block, index);
  char name[sizeof channel->name + 1];
  CopyFieldText(name, sizeof name, channel->name, sizeof channel->name);
  char question[256];
  std::snprintf(question, sizeof question, "%s %s ?", LanguageText(IDS_DELETESURE), name);
  if (!GetPanelDialogs().askYesNo(window, question, LanguageText(IDS_DELETEFOLDER))) return 0;

  ThreadRestart restart;
  if (restart.wasRunning && !KillProcessingThread()) {
    ShowEngineBusyBox(window);
    return 0;
  }
  FolderMarks marks;
  OfferFolders(block, index, &marks);
  if (!AskAboutFolders(window, &marks)) return 0;
  if (!DeleteChannel(block, index)) {
    ShowEngineBusyBox(window);
    return 0;
  }
  RemoveMarkedFolders(marks);
  SaveWorkingConfigurationNow();
  const int count = GetChannelCount(block);
  if (*selected > count - 1) *selected = count - 1;
  RebuildChannelList(c, *selected);
  EnableChannelPanelControls(c, count > 0);
  RepaintFormatGroup(c);
  return 1;
}
