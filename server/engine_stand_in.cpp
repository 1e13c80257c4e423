#include "server/engine_stand_in.h"

#include "base/configuration_access.h"
#include "server/engine_stop.h"

namespace {

constexpr int kGateWaitMs = 200;       // a held gate is re-checked for a stop this often
constexpr uint32_t kIdleStepMs = 1000;  // one idle pass

}  // namespace

int RunStandInEngine(ConfigurationBlock** configuration, const char*) {
  if (!configuration || !*configuration) return 0;
  ConfigurationBlock* block = *configuration;
  while (!IsEngineStopRequested()) {
    if (!WaitAtEngineRunGate(block, kGateWaitMs)) continue;
    SleepUnlessEngineStopped(kIdleStepMs);
  }
  LeaveEngineRunGate(block);
  return 0;
}
