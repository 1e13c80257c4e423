/*
 * Runs an external tool with a time limit and writes registry values for its services. Both uses
 * first require that the parameters key opens and the tool can be found, so either one missing
 * stops them. The path set for tests is shared by these checks and is not locked.
 */
#include "platform/mac_file_services/mac_file_services.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// Empty means the search path is used.
char g_testToolPath[MAX_PATH] = "";

bool ParametersKeyOpens() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMacFileParametersKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The tool's full path, found on the search path (or the test's tool); false when
// there is none.
bool FindTool(char* path, size_t size) {
  if (g_testToolPath[0]) {
    std::snprintf(path, size, "%s", g_testToolPath);
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  }
  char* filePart = nullptr;
  const DWORD length = SearchPathA(nullptr, kMacFileToolName, nullptr, static_cast<DWORD>(size), path, &filePart);
  // SearchPathA answers 0 when nothing is found and the size it needs when the buffer is too
  // small, so a length of `size` or more is a failure too.
  return length > 0 && length < size;
}

}  // namespace

bool MacFileServicesAvailable() {
  char tool[MAX_PATH];
  return ParametersKeyOpens() && FindTool(tool, sizeof tool);
}

MacFileToolOutcome RunMacFileTool(const char* arguments, unsigned long timeoutMs) {
  char tool[MAX_PATH];
  if (!ParametersKeyOpens() || !FindTool(tool, sizeof tool)) return {kMacFileToolMissing, 0};
  // The command line: the quoted tool path, then the arguments as given.
  char commandLine[2048];
  const int length = std::snprintf(commandLine, sizeof commandLine, "\"%s\" %s", tool, arguments ? arguments : "");
  // A command line that does not fit is refused, so the tool never runs with cut-off arguments.
  if (length < 0 || static_cast<size_t>(length) >= sizeof commandLine) return {kMacFileToolNotStarted, 0};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(tool, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    // Here exitCode carries the Windows error code, not an answer of the tool.
    return {kMacFileToolNotStarted, GetLastError()};
  }
  // Closing this handle does not stop the thread; the wait needs only the process handle.
  CloseHandle(process.hThread);
  MacFileToolOutcome outcome = {kMacFileToolRan, 0};
  // A failed wait takes this path as well as an expired one.
  if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    // Given up on: its code is the one of a process still running (STILL_ACTIVE).
    DWORD code = STILL_ACTIVE;
    // Read before TerminateProcess, which would make the code 1.
    GetExitCodeProcess(process.hProcess, &code);
    outcome.exitCode = code;
    TerminateProcess(process.hProcess, 1);
    // Termination completes asynchronously, so the process gets up to five seconds to be gone
    // before the handle is closed.
    WaitForSingleObject(process.hProcess, 5000);
    outcome.result = kMacFileToolTimedOut;
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.exitCode = code;
  }
  CloseHandle(process.hProcess);
  return outcome;
}

bool WriteMacFileParameter(const char* key, const char* valueName, const void* data, size_t bytes) {
  if (!MacFileServicesAvailable()) return false;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return false;
  // The bytes are stored as given, so `data` must already hold the list's closing null characters
  // and `bytes` must count them.
  const LONG result = RegSetValueExA(opened, valueName, 0, REG_MULTI_SZ, static_cast<const BYTE*>(data),
                                     static_cast<DWORD>(bytes));
  RegCloseKey(opened);
  return result == ERROR_SUCCESS;
}

void SetMacFileToolPathForTest(const char* path) {
  std::snprintf(g_testToolPath, sizeof g_testToolPath, "%s", path ? path : "");
}
