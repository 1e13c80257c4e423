// Platewell start-up and shutdown: the checks of the environment, the program's
// paths, texts and configuration, the main window, the processing thread and the
// message loop; at the end the configuration is saved (with a dated backup when it
// changed) and everything is freed.
#include <windows.h>

#include <cstdio>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/date_texts.h"
#include "base/ini_access.h"
#include "base/language_strings.h"
#include "base/memory.h"
#include "image/format_services.h"
#include "server/app_palette_win32.h"
#include "server/case_fold.h"
#include "server/configuration_commands_win32.h"
#include "server/crash_restart_win32.h"
#include "server/engine_events_win32.h"
#include "server/file_dialogs_win32.h"
#include "server/logo_window_win32.h"
#include "server/main_window_geometry.h"
#include "server/main_window_win32.h"
#include "server/name_fold.h"
#include "server/processing_thread_win32.h"
#include "server/program_fonts_win32.h"
#include "server/program_services_win32.h"
#include "server/program_shell_win32.h"
#include "server/restart_plan.h"
#include "server/shell_clock.h"
#include "server/shell_history_lines.h"
#include "server/single_instance_win32.h"
#include "server/stand_ins_win32.h"
#include "server/upper_layer_hooks_win32.h"
#include "server/window_classes_win32.h"
#include "server/working_configuration.h"

namespace {

constexpr int kStartupLogoWidth = 450;
constexpr int kStartupLogoHeight = 250;
constexpr char kLogoCaption[] = "Setup";
constexpr char kWin32sText[] = "Cannot run under Win32s!";
constexpr char kFolderTooLongText[] = "The program folder's path is too long:\n%s";

HANDLE g_runMutex = nullptr;

// Only one instance runs: a window of a running one is brought to the front; the
// instance mutex catches a start during the other's first seconds. A restarted
// process waits for the crashed one to let go of the mutex.
bool BecomeTheInstance(bool restarted) {
  if (!restarted && BringRunningInstanceToFront(0)) return false;
  if (TakeInstanceMutex(restarted ? kInstanceWaitMs : 0)) return true;
  if (!restarted) BringRunningInstanceToFront(kInstanceWaitMs);
  return false;
}

void StoreQuotedProgramPath(ProgramShell& shell) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::snprintf(shell.quotedProgramPath, sizeof shell.quotedProgramPath, "%c%s%c", '"', path, '"');
}

// False on Win32s, after telling so.
bool ChooseProgramShell(ProgramShell& shell) {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  const int platform = version.dwPlatformId == VER_PLATFORM_WIN32_NT        ? kPlatformWindowsNt
                       : version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? kPlatformWindows9x
                                                                             : kPlatformWin32s;
  const ShellChoice choice = ChooseShell(platform, static_cast<int>(version.dwMajorVersion));
  if (choice.generation == 0) {
    MessageBoxA(nullptr, kWin32sText, "", MB_OK | MB_ICONERROR);
    return false;
  }
  shell.shellGeneration = choice.generation;
  shell.oldFileCalls = choice.oldFileCalls;
  SetFileDialogShellGeneration(choice.generation);
  return true;
}

// The program folder is the current directory; false when its paths do not fit.
bool FormShellPaths(ProgramShell& shell) {
  char folder[MAX_PATH] = "";
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  if (length > 0 && length < sizeof folder && FormProgramPaths(folder, &shell.paths)) return true;
  char text[MAX_PATH + 64];
  std::snprintf(text, sizeof text, kFolderTooLongText, folder);
  MessageBoxA(nullptr, text, "", MB_OK | MB_ICONERROR);
  return false;
}

// The logo is up while start-up goes on and closes itself; the wait for its first
// paint is bounded.
void ShowStartupLogo(HINSTANCE instance) {
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND logo = CreateLogoWindow(instance, screen, kStartupLogoWidth, kStartupLogoHeight, kLogoCaption);
  if (!logo) return;
  WaitForLogoPaint(logo, kLogoPaintWaitMs);
  if (IsWindow(logo)) SetForegroundWindow(logo);
}

void CreateProgramFolders(const ProgramPaths& paths) {
  for (const char* name : kProgramFolderNames) {
    char folder[kProgramPathBytes];
    if (FormProgramSubfolder(paths.programFolder, name, folder, sizeof folder)) CreateDirectoryA(folder, nullptr);
  }
}

int MoveFileAside(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) ? 1 : 0; }

void LoadWorkingConfiguration(ProgramShell& shell) {
  InitConfigurationLock();
  SetStandardConfigurationPath(shell.paths.configuration);
  LoadStartupConfiguration(&shell.configuration, shell.paths, MoveFileAside, ProfileReaderStandIn());
  SetHomeFolder(shell.configuration, shell.paths.programFolder);
}

// A restarted process counts the restart in the INI file and learns how long its
// first engine call waits.
RestartPlan RecordThisRestart(const ProgramPaths& paths) {
  ProfileIniStore ini(paths.ini);
  return RecordRestart(ini, UnixSeconds(GetSystemDateClock()));
}

void AddShellHistoryLine(ConfigurationBlock* block, bool restarted, int waitMinutes) {
  char stamp[kDateTextCapacity];
  FormatLogTimestamp(stamp);
  char line[kShellHistoryLineBytes];
  if (restarted) {
    FormatRestartedLine(stamp, waitMinutes, line, sizeof line);
  } else {
    FormatStartedLine(stamp, line, sizeof line);
  }
  AppendHistoryLogText(block, line);
}

void StartProcessing(ProgramShell& shell, uint32_t firstCallWaitMs) {
  g_runMutex = CreateMutexA(nullptr, TRUE, nullptr);
  ConfigureProcessingThread(&shell.configuration, shell.paths.configuration, g_runMutex, firstCallWaitMs);
  StartProcessingThread();
}

int RunMessageLoop() {
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageGuarded(message);
  return static_cast<int>(message.wParam);
}

// The engine is asked to stop and given its time; a thread that does not end by then
// is left as after a crash: the process ends without saving, so that no lock the
// thread may hold is waited on.
int Shutdown(ProgramShell& shell, int exitCode) {
  if (!StopProcessingThread(kProcessingStopWaitMs)) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  if (g_runMutex) {
    ReleaseMutex(g_runMutex);
    CloseHandle(g_runMutex);
    g_runMutex = nullptr;
  }
  char dateTime[kDateTextCapacity];
  FormatDateTime(dateTime);
  SaveWorkingConfigurationAtExit(shell.configuration, shell.paths, IsConfigurationChanged(), dateTime);
  FreeConfiguration(shell.configuration);
  shell.configuration = nullptr;
  DeleteAppPalette();
  FreeWindowStrings();
  DeleteProgramFonts();
  ReleaseInstanceMutex();
  return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  RegisterMemoryTask();
  ProgramShell& shell = Shell();
  shell.instance = instance;
  shell.restarted = IsRestartCommandLine(commandLine);
  if (!BecomeTheInstance(shell.restarted)) return 0;
  StoreQuotedProgramPath(shell);
  if (!ChooseProgramShell(shell)) return 0;
  if (!FormShellPaths(shell)) return 1;
  SetCrashRestart(shell.paths.programFolder, shell.quotedProgramPath);
  InstallCrashHandlers();
  InstallProgramServices(instance);
  InstallImageFormatServices();
  InstallSystemNameFold();
  InstallSystemCaseFold();
  SetProgramIniFolder(shell.paths.programFolder);

  CreateProgramFonts();
  LoadStartupStrings();
  InstallUpperLayers();
  RegisterWindowClasses(instance);
  InstallStatusWindowEventSink();
  if (!shell.restarted) ShowStartupLogo(instance);
  CreateProgramFolders(shell.paths);
  LoadWorkingConfiguration(shell);

  HWND window = CreateMainWindow(instance, shell.shellGeneration);
  if (!window) return Shutdown(shell, 1);
  shell.mainWindow = window;
  SetNoticeOwner(window);
  BuildMainMenuAndStrings(window);
  RegisterSpinControlStandIn(instance);
  const RestartPlan restart = shell.restarted ? RecordThisRestart(shell.paths) : RestartPlan{0, 0, 0};
  AddShellHistoryLine(shell.configuration, shell.restarted, restart.waitMinutes);

  ShowWindow(window, show);
  UpdateWindow(window);
  PrepareFileDialog(window, kFileDialogConfiguration);
  char root[kCommonFolderBytes];
  if (!GetCommonRootFolder(shell.configuration, root)[0]) RunFirstStart(window);
  if (IsWindow(window)) StartProcessing(shell, restart.waitMs);
  return Shutdown(shell, RunMessageLoop());
}
