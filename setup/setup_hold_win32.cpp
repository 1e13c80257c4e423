/*
 * Parks the processing engine for the outermost hold and only counts nested ones, so the end of an
 * inner command does not let the engine run while the outer one is still at work.
 */
#include "setup/setup_hold_win32.h"

#include "server/processing_thread_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

DWORD g_holdTimeoutMs = 60000;
int g_holdDepth = 0;  // holds taken; a command opened under a hold holds again at once
bool g_pending = false;

}  // namespace

SetupHold::SetupHold(HWND owner) {
  if (g_holdDepth > 0) {
    held_ = true;
    ++g_holdDepth;
    return;
  }
  // Set for the length of the wait, because messages are pumped then and another command could
  // arrive.
  g_pending = true;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const bool parked = HoldProcessingEngine(g_holdTimeoutMs);
  SetCursor(previous);
  g_pending = false;
  if (!parked) {
    // The wait began by closing the run gate, so a time-out has to release it or the engine would
    // stay stopped.
    ReleaseProcessingEngine();
    ShowEngineBusyBox(owner);
    return;
  }
  held_ = true;
  outer_ = true;
  ++g_holdDepth;
}

SetupHold::~SetupHold() {
  if (!held_) return;
  --g_holdDepth;
  if (outer_) ReleaseProcessingEngine();
}

bool IsSetupHoldPending() { return g_pending; }

void SetSetupHoldTimeout(DWORD milliseconds) { g_holdTimeoutMs = milliseconds; }

DWORD SetupHoldTimeout() { return g_holdTimeoutMs; }

void ShowEngineBusyBox(HWND owner) {
  SetupMessageBox(owner, "Image Process is running. Can only change configuration when idle.", "",
                  MB_OK | MB_ICONERROR);
}
