// One instance of the program at a time. The running instance owns the named mutex
// "Platewell" from its first moments (before the logo, the configuration load and the
// main window), so a second start made during those seconds is caught as well as one
// made later, when the main window can be brought to the front.
#pragma once

#include <windows.h>

constexpr char kInstanceMutexName[] = "Platewell";
constexpr DWORD kInstanceWaitMs = 10000;

// Brings the main window of a running instance to the front, looking for it for at
// most `timeoutMs`; true when it was found.
bool BringRunningInstanceToFront(DWORD timeoutMs);

// Takes the instance mutex, waiting at most `waitMs` (a restarted process waits for
// the crashed one to end); true when this process is now the instance.
bool TakeInstanceMutex(DWORD waitMs);
// Gives it up at exit.
void ReleaseInstanceMutex();
