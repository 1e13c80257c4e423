/*
 * Finds a running instance by its window and keeps the held mutex in g_instanceMutex between
 * taking and releasing it.
 */
#include "server/single_instance_win32.h"

#include "server/window_classes_win32.h"

namespace {

constexpr DWORD kSearchStepMs = 100;

HANDLE g_instanceMutex = nullptr;

}  // namespace

bool BringRunningInstanceToFront(DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND window = FindWindowA(kMainWindowClass, kMainWindowTitle);
    if (window) {
      if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
      SetForegroundWindow(window);
      return true;
    }
    // Checked after the search, so a timeout of 0 still looks once.
    if (GetTickCount64() - start >= timeoutMs) return false;
    Sleep(kSearchStepMs);
  }
}

bool TakeInstanceMutex(DWORD waitMs) {
  if (g_instanceMutex) return true;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
  if (!mutex) return true;  // no mutex to be had: the window test alone guards
  const DWORD taken = WaitForSingleObject(mutex, waitMs);
  // An abandoned mutex, whose owner ended without releasing it, is owned by this thread all the
  // same.
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
    g_instanceMutex = mutex;
    return true;
  }
  CloseHandle(mutex);
  return false;
}

void ReleaseInstanceMutex() {
  if (!g_instanceMutex) return;
  // Windows accepts the release only from the thread that took the mutex.
  ReleaseMutex(g_instanceMutex);
  CloseHandle(g_instanceMutex);
  g_instanceMutex = nullptr;
}
