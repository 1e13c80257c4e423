// The cooperative engine hold: the user interface closes the run gate and waits
// until the processing thread reports that it sits at its run-gate check, where it
// holds no lock and has no file open. The thread is never suspended.
#include <chrono>

#include "base/configuration_access.h"
#include "base/configuration_internal.h"

namespace {

using Guard = std::unique_lock<std::mutex>;

std::chrono::milliseconds Milliseconds(int ms) { return std::chrono::milliseconds(ms > 0 ? ms : 0); }

}  // namespace

void SetEngineRunState(ConfigurationBlock* block, int state) {
  if (!block) return;
  ConfigurationLive* live = LiveOf(block);
  {
    Guard guard(live->gateMutex);
    live->runGate.store(state ? 1 : 0);
  }
  live->gateChanged.notify_all();
}

int GetEngineRunState(const ConfigurationBlock* block) { return block ? LiveOf(block)->runGate.load() : 0; }

int WaitForEngineHold(ConfigurationBlock* block, int milliseconds) {
  if (!block) return 0;
  ConfigurationLive* live = LiveOf(block);
  Guard guard(live->gateMutex);
  return live->gateChanged.wait_for(guard, Milliseconds(milliseconds), [live] { return live->engineAtGate; }) ? 1 : 0;
}

int WaitAtEngineRunGate(ConfigurationBlock* block, int milliseconds) {
  if (!block) return 1;
  ConfigurationLive* live = LiveOf(block);
  Guard guard(live->gateMutex);
  if (live->runGate.load()) {
    live->engineAtGate = false;
    return 1;
  }
  if (!live->engineAtGate) {
    live->engineAtGate = true;
    live->gateChanged.notify_all();
  }
  if (!live->gateChanged.wait_for(guard, Milliseconds(milliseconds), [live] { return live->runGate.load() != 0; })) {
    return 0;
  }
  live->engineAtGate = false;
  return 1;
}

void LeaveEngineRunGate(ConfigurationBlock* block) {
  if (!block) return;
  ConfigurationLive* live = LiveOf(block);
  Guard guard(live->gateMutex);
  live->engineAtGate = false;
}
