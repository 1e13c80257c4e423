/*
 * Replaces a crashed process with a fresh one. SetCrashRestart has to come before
 * InstallCrashHandlers, because the handlers take no arguments and rely on the folder and command
 * stored in the globals. The exception filter, the terminate handler and the message guard all
 * lead to RestartAfterCrash, which does not return.
 */
#include "server/crash_restart_win32.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "server/restart_plan.h"

namespace {

char g_programFolder[MAX_PATH] = "";
char g_restartCommand[MAX_PATH + 16] = "";
std::atomic<bool> g_restarting{false};

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) { RestartAfterCrash(); }

void OnTerminate() { RestartAfterCrash(); }

}  // namespace

void SetCrashRestart(const char* programFolder, const char* quotedProgramPath) {
  std::snprintf(g_programFolder, sizeof g_programFolder, "%s", programFolder);
  std::snprintf(g_restartCommand, sizeof g_restartCommand, "%s %s", quotedProgramPath, kRestartArgument);
}

void InstallCrashHandlers() {
  SetUnhandledExceptionFilter(OnUnhandledException);
  std::set_terminate(OnTerminate);
}

void RestartAfterCrash() {
  // The exchange lets one caller through; a later one sleeps until the process is ended, so two
  // crashing threads do not start two new processes.
  if (g_restarting.exchange(true)) {
    for (;;) Sleep(INFINITE);
  }
  SetCurrentDirectoryA(g_programFolder);
  // CreateProcess rather than WinExec: WinExec waits until the new process takes
  // input, and the new process first waits for this one to end.
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(nullptr, g_restartCommand, nullptr, nullptr, FALSE, 0, nullptr, g_programFolder, &startup,
                     &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Reached even when the start failed, so the crashed process ends either way, without running
  // destructors or exit handlers.
  TerminateProcess(GetCurrentProcess(), 0);
  for (;;) Sleep(INFINITE);
}

void DispatchMessageGuarded(const MSG& message) {
  try {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  } catch (...) {
    RestartAfterCrash();
  }
}
