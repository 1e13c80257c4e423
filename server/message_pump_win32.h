// Waits of the user-interface thread that keep its windows answering: the engine
// sends its events to the main window synchronously and shows boxes owned by it, so
// a wait that did not handle messages could wait for ever on a thread that waits
// for it.
#pragma once

#include <windows.h>

// Waits for `handle` (a thread, an event) for at most `timeoutMs` (INFINITE allowed),
// handling this thread's messages meanwhile. True when the handle was signalled. A
// quit message met on the way is posted again when the wait ends.
bool WaitHandlingMessages(HANDLE handle, DWORD timeoutMs);
