// The crash handler: any exception that escapes a window message on the main thread
// or the processing thread's loop, any fault no one handles (also the out-of-memory
// stop of the counted heap) and any call of std::terminate ends in the same restart:
// the program is started again from its folder with "-KR" and this process ends at
// once with exit code 0. Nothing is saved; the restarted process paces itself
// (restart_plan.h).
#pragma once

#include <windows.h>

// What the restart runs: the program folder becomes the current directory and the
// quoted program path followed by " -KR" is started.
void SetCrashRestart(const char* programFolder, const char* quotedProgramPath);

// Installs the unhandled-exception filter and the terminate handler.
void InstallCrashHandlers();

// Starts the program again and ends this process; a second caller (the other thread
// crashing at the same time) waits for the end.
[[noreturn]] void RestartAfterCrash();

// Translates and dispatches one message under the crash handler.
void DispatchMessageGuarded(const MSG& message);
