// The Macintosh file services of the server: their registry parameters and their
// command-line tool "MACFILE". This layer is the one place that starts the tool or
// writes the parameters. Where the services are not installed (under Wine they never
// are) it answers "not available" for every use, and callers say so and go on.
#pragma once
#include <cstddef>

constexpr const char* kMacFileParametersKey = "SYSTEM\\CurrentControlSet\\Services\\MacFile\\Parameters";
constexpr const char* kMacFileTypeCreatorsKey =
    "SYSTEM\\CurrentControlSet\\Services\\MacFile\\Parameters\\Type_Creators";
constexpr const char* kMacFileExtensionsKey = "SYSTEM\\CurrentControlSet\\Services\\MacFile\\Parameters\\Extensions";
constexpr const char* kMacFileToolName = "MACFILE.EXE";
// The longest wait for one run of the tool.
constexpr unsigned long kMacFileToolTimeoutMs = 60000;

// True when the parameters key (under HKEY_LOCAL_MACHINE) opens and the tool is found
// on the search path.
bool MacFileServicesAvailable();

enum MacFileToolResult {
  kMacFileToolRan,         // exitCode holds what it answered
  kMacFileToolMissing,     // the services or the tool are not there
  kMacFileToolNotStarted,  // CreateProcess failed
  kMacFileToolTimedOut,    // still running after the wait: ended, exitCode STILL_ACTIVE (259)
};
struct MacFileToolOutcome {
  MacFileToolResult result;
  unsigned long exitCode;
};

// Starts the tool with `arguments` (a command line whose arguments are quoted by the
// standard rules, see base/command_line_quoting.h) directly, with no shell and no
// console, and waits at most `timeoutMs` for it to end.
MacFileToolOutcome RunMacFileTool(const char* arguments, unsigned long timeoutMs);

// Writes one REG_MULTI_SZ value of `bytes` bytes under `key` (HKEY_LOCAL_MACHINE),
// which is opened with full access and never created; false when the services are
// not available or the key cannot be opened or written.
bool WriteMacFileParameter(const char* key, const char* valueName, const void* data, size_t bytes);

// Tests: run this program as the tool instead of the one the search finds; null
// searches again.
void SetMacFileToolPathForTest(const char* path);
