// Engine events: the engine's notices to the Activity page. The page's side installs
// the sink; until it does (and in tests that install none) events go nowhere.
#pragma once

#include "base/configuration_block.h"

enum EngineEventCode { kEngineEventQueueChanged = 7, kEngineEventHistoryFull = 8 };

using EngineEventSink = void (*)(ConfigurationBlock* block, int event);

// Installs the sink (null for none) and answers the one it replaces.
EngineEventSink SetEngineEventSink(EngineEventSink sink);
void SendEngineEvent(ConfigurationBlock* block, int event);
