// Engine events: the engine's notices to the Activity page. The page's side installs
// the sink; until it does (and in tests that install none) events go nowhere.
#pragma once

#include "base/configuration_block.h"

enum EngineEventCode {
  ENGINE_EVENT_FILE_STARTED = 1,     // a file is taken up (status source text set)
  ENGINE_EVENT_CONVERTED = 2,        // the image is read, output about to start (target text, mode codes)
  ENGINE_EVENT_TABLE_PROGRESS = 3,   // percent changed while the colour tables are prepared
  ENGINE_EVENT_OUTPUT_PROGRESS = 4,  // percent changed while the output is written
  ENGINE_EVENT_FILE_DONE = 6,        // a file left the pipeline
  ENGINE_EVENT_QUEUED = 7,           // the job queue changed
  ENGINE_EVENT_HISTORY_DROPPED = 8,  // the full history log dropped its oldest line
  kEngineEventQueueChanged = ENGINE_EVENT_QUEUED,
  kEngineEventHistoryFull = ENGINE_EVENT_HISTORY_DROPPED,
};

// The window message the status window receives: wParam the event, lParam the block's
// progress percent.
constexpr unsigned WM_ENGINE_EVENT = 2025;

using EngineEventSink = void (*)(ConfigurationBlock* block, int event);

// Installs the sink (null for none) and answers the one it replaces.
EngineEventSink SetEngineEventSink(EngineEventSink sink);
void SendEngineEvent(ConfigurationBlock* block, int event);
