/*
 * Carries out New, Open and Save as for the working configuration, and runs the first-start
 * wizard. New and Open share one path: refuse while busy, stop the processing thread, offer to
 * save, replace the configuration with the page window destroyed, then start the thread again. One
 * flag, set for as long as a command lives, keeps a second command from starting inside the first.
 */
#include "server/configuration_commands_win32.h"

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/ini_access.h"
#include "base/language_strings.h"
#include "server/file_dialogs_win32.h"
#include "server/main_window_win32.h"
#include "server/processing_thread_win32.h"
#include "server/program_services_win32.h"
#include "server/program_shell_win32.h"
#include "server/stand_ins_win32.h"
#include "server/upper_layer_hooks_win32.h"
#include "server/tab_layout.h"
#include "server/working_configuration.h"

namespace {

constexpr int kConfigurationPageButton = kFirstTabButtonId + 1;

// Message boxes and file dialogs handle messages while they are open, so another menu command can
// arrive before the first has returned.
bool g_commandRunning = false;

enum ReplaceKind { kReplaceByNew, kReplaceByOpen };

// Marks a command as running for as long as it lives.
class RunningCommand {
 public:
  RunningCommand() { g_commandRunning = true; }
  ~RunningCommand() { g_commandRunning = false; }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
};

bool RefusedWhileBusy(HWND window) {
  if (GetPendingJobCount(Shell().configuration) == 0) return false;
  MessageBoxA(window, kBusyRefusalText, "", MB_OK | MB_ICONERROR);
  return true;
}

// Asks whether to save the working configuration first and saves it where the
// operator says. False ends the command: Cancel, a cancelled dialog, a failed save.
bool OfferToSaveCurrent(HWND window, ReplaceKind kind) {
  const int answer = MessageBoxA(window, LanguageText(IDS_WANTTOSAVE), kind == kReplaceByNew ? " " : "",
                                 MB_YESNOCANCEL | MB_ICONQUESTION);
  // No goes on without saving; anything but Yes or No, such as Cancel or a closed box, ends the
  // command.
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  char path[kFileDialogPathSize] = "";
  PrepareFileDialog(window, kFileDialogConfiguration);
  const char* title = LanguageText(IDS_SAVECONFIG);
  const int chosen = kind == kReplaceByNew ? ChooseFileToSave(window, path, title)
                                           : ChooseFileToSaveIn(window, path, Shell().paths.programFolder, title);
  return chosen && SaveConfiguration(Shell().configuration, path) == 0;
}

void ReplaceByNew(HWND window) {
  // The page window is gone while the configuration is replaced, and is made anew only when the
  // replacement and the wizard are finished.
  DestroyPageWindow();
  NewWorkingConfiguration(&Shell().configuration, Shell().paths);
  GetUpperLayerHooks().runFirstStartWizard(window);  // whatever its outcome
  RecreatePageWindow(window);
}

void ReplaceByOpen(HWND window) {
  char path[kFileDialogPathSize] = "";
  PrepareFileDialog(window, kFileDialogConfiguration);
  // Cancelling returns before the page window is touched, so the present configuration and page
  // stay.
  if (!ChooseFileToOpen(window, path, LanguageText(IDS_OPENCONFIG))) return;
  DestroyPageWindow();
  // Switched off only around this one open. No return may come between the two calls, or the
  // setting would stay off.
  SetUnknownFileRefusalEndsProgram(false);
  const int result = OpenWorkingConfiguration(&Shell().configuration, path, Shell().paths, ProfileReaderStandIn());
  SetUnknownFileRefusalEndsProgram(true);
  // Every result but a failed load records the path as the last file.
  if (result != kReplaceLoadFailed) SaveLastFile(path);
  RecreatePageWindow(window);
}

// New and Open: refused while a file waits; otherwise run with the processing
// thread stopped, which is started again however the command ends.
void ReplaceConfiguration(HWND window, ReplaceKind kind) {
  // The flag is tested before RunningCommand is made: a nested instance would clear it on leaving,
  // while the outer command is still running.
  if (g_commandRunning || RefusedWhileBusy(window)) return;
  RunningCommand running;
  if (!StopProcessingThread(kProcessingStopWaitMs)) return;  // the engine did not stop: nothing changes
  // The thread already stands still when the question appears, so processing does not go on while
  // the configuration is saved or replaced. A refusal only skips the replacement; the thread is
  // started again below.
  if (OfferToSaveCurrent(window, kind)) {
    if (kind == kReplaceByNew) {
      ReplaceByNew(window);
    } else {
      ReplaceByOpen(window);
    }
  }
  StartProcessingThread();
}

}  // namespace

void OnNewConfiguration(HWND window) { ReplaceConfiguration(window, kReplaceByNew); }

void OnOpenConfiguration(HWND window) { ReplaceConfiguration(window, kReplaceByOpen); }

void OnSaveConfigurationAs(HWND window) {
  // Save as holds the same flag, so New and Open do nothing while its dialog is open, but it
  // leaves the processing thread running.
  if (g_commandRunning) return;
  RunningCommand running;
  char path[kFileDialogPathSize] = "";
  PrepareFileDialog(window, kFileDialogConfiguration);
  if (ChooseFileToSaveIn(window, path, Shell().paths.programFolder, LanguageText(IDS_SAVECONFIG))) {
    SaveConfiguration(Shell().configuration, path);
  }
}

bool IsConfigurationCommandRunning() { return g_commandRunning; }

int RunFirstStart(HWND window) {
  const int outcome = GetUpperLayerHooks().runFirstStartWizard(window);
  if (outcome == kFirstStartCompleted) {
    // Sends the command of the second tab button, as if the operator had pressed it.
    SendMessageA(window, WM_COMMAND, kConfigurationPageButton, 0);
  } else if (outcome == kFirstStartCancelled) {
    // The box comes first, while its owner window still exists. An outcome that is neither
    // completed nor cancelled shows nothing and leaves the window open.
    MessageBoxA(window, LanguageText(IDS_CANCELFIRSTTIMEWIZARD), LanguageText(IDS_QUITPROG),
                MB_OK | MB_ICONINFORMATION);
    DestroyWindow(window);
  }
  return outcome;
}
