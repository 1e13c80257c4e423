/*
 * One process-wide stop flag, changed under a mutex, with a condition variable that cuts sleeps
 * short.
 */
#include "server/engine_stop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex g_stopMutex;
std::condition_variable g_stopChanged;
std::atomic<bool> g_stopRequested{false};

}  // namespace

void RequestEngineStop() {
  {
    // Without the lock, a request landing between a sleeper's flag check and its wait would lose
    // its wake-up.
    std::lock_guard<std::mutex> guard(g_stopMutex);
    g_stopRequested.store(true);
  }
  g_stopChanged.notify_all();
}

void ClearEngineStop() {
  std::lock_guard<std::mutex> guard(g_stopMutex);
  g_stopRequested.store(false);
}

bool IsEngineStopRequested() { return g_stopRequested.load(); }

bool SleepUnlessEngineStopped(uint32_t milliseconds) {
  std::unique_lock<std::mutex> guard(g_stopMutex);
  // A request already pending ends this at once with false.
  return !g_stopChanged.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                 [] { return g_stopRequested.load(); });
}
