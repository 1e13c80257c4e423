#include "server/message_pump_win32.h"

#include "server/crash_restart_win32.h"

namespace {

struct QuitSeen {
  bool seen = false;
  int code = 0;
};

// Handles the waiting messages; a quit message is kept for later.
void HandleWaitingMessages(QuitSeen* quit) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit->seen = true;
      quit->code = static_cast<int>(message.wParam);
      continue;
    }
    DispatchMessageGuarded(message);
  }
}

// What is left of the wait; INFINITE stays INFINITE, 0 when it is over.
DWORD Remaining(ULONGLONG start, DWORD timeoutMs) {
  if (timeoutMs == INFINITE) return INFINITE;
  const ULONGLONG spent = GetTickCount64() - start;
  return spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
}

}  // namespace

bool WaitHandlingMessages(HANDLE handle, DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  QuitSeen quit;
  bool signalled = false;
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, Remaining(start, timeoutMs), QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_ABANDONED_0) {
      signalled = true;
      break;
    }
    if (woke != WAIT_OBJECT_0 + 1) break;  // timed out or failed
    HandleWaitingMessages(&quit);
    if (Remaining(start, timeoutMs) == 0) {
      signalled = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
      break;
    }
  }
  if (quit.seen) PostQuitMessage(quit.code);
  return signalled;
}
