// The engine events' way to the Activity page: message 2025 (WM_ENGINE_EVENT), sent
// synchronously to the window registered as the status window, with the event and the
// block's progress percent. With no status window registered nothing is sent.
#pragma once

#include "base/configuration_block.h"

void SendEngineEventToStatusWindow(ConfigurationBlock* block, int event);
// Installs SendEngineEventToStatusWindow as the engine's event sink (start-up).
void InstallStatusWindowEventSink();
