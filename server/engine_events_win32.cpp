#include "server/engine_events_win32.h"

#include <windows.h>

#include "base/configuration_access.h"
#include "server/engine_events.h"

// The engine waits until the page has handled the event, so the page may read the
// status block and the queue meanwhile.
void SendEngineEventToStatusWindow(ConfigurationBlock* block, int event) {
  HWND window = static_cast<HWND>(GetStatusWindow(block));
  if (!window) return;
  SendMessageA(window, WM_ENGINE_EVENT, static_cast<WPARAM>(event), static_cast<LPARAM>(block->progressPercent));
}

void InstallStatusWindowEventSink() { SetEngineEventSink(SendEngineEventToStatusWindow); }
