/*
 * Passes events to the one installed sink, on the sender's own thread.
 */
#include "server/engine_events.h"

#include <atomic>

namespace {
std::atomic<EngineEventSink> g_sink{nullptr};
}  // namespace

EngineEventSink SetEngineEventSink(EngineEventSink sink) { return g_sink.exchange(sink); }

void SendEngineEvent(ConfigurationBlock* block, int event) {
  // Loaded once, so the null test and the call use the same sink even if another is installed in
  // between.
  EngineEventSink sink = g_sink.load();
  if (sink != nullptr) sink(block, event);
}
