#include "server/processing_thread_win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "base/configuration_access.h"
#include "server/auto_print.h"
#include "server/crash_restart_win32.h"
#include "server/engine_stand_in.h"
#include "server/processing_engine.h"
#include "server/engine_stop.h"
#include "server/message_pump_win32.h"

namespace {

// The engine the thread runs: the hot-folder engine, or what a test sets in its place.
ProcessingEngineEntry g_processingEngine = RunProcessingEngine;

constexpr DWORD kPauseBetweenCallsMs = 500;
constexpr DWORD kHoldPollMs = 50;

struct ProcessingThreadState {
  ConfigurationBlock** configuration = nullptr;
  char configurationPath[MAX_PATH] = "";
  HANDLE runMutex = nullptr;
  HANDLE thread = nullptr;
  ULONGLONG firstCallAt = 0;  // tick count before which the first engine call waits
  std::atomic<bool> firstCallMade{false};
};

ProcessingThreadState g_processing;

ConfigurationBlock* Working() { return g_processing.configuration ? *g_processing.configuration : nullptr; }

// The first engine call of the process waits until its time. The wait is a safe
// point: a stop ends it (after a restart of the thread the rest is kept), and while
// the run gate is closed the thread reports itself parked at it.
void WaitForFirstCall() {
  constexpr ULONGLONG kStepMs = 200;
  while (!g_processing.firstCallMade.load() && !IsEngineStopRequested()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= g_processing.firstCallAt) {
      g_processing.firstCallMade.store(true);
      return;
    }
    const auto step = static_cast<uint32_t>(std::min(kStepMs, g_processing.firstCallAt - now));
    ConfigurationBlock* block = Working();
    if (block && !GetEngineRunState(block)) {
      WaitAtEngineRunGate(block, static_cast<int>(step));
    } else {
      SleepUnlessEngineStopped(step);
    }
  }
}

// False when the thread is to end: a stop was requested or the run mutex came free.
bool PauseBetweenCalls() {
  if (IsEngineStopRequested()) return false;
  if (!g_processing.runMutex) return SleepUnlessEngineStopped(kPauseBetweenCallsMs);
  const DWORD woke = WaitForSingleObject(g_processing.runMutex, kPauseBetweenCallsMs);
  if (woke == WAIT_TIMEOUT) return !IsEngineStopRequested();
  if (woke == WAIT_OBJECT_0 || woke == WAIT_ABANDONED) ReleaseMutex(g_processing.runMutex);
  return false;
}

void RunProcessingLoop() {
  for (;;) {
    WaitForFirstCall();
    if (IsEngineStopRequested()) return;
    g_processingEngine(g_processing.configuration, g_processing.configurationPath);
    if (!PauseBetweenCalls()) return;
  }
}

}  // namespace

void ConfigureProcessingThread(ConfigurationBlock** configuration, const char* configurationPath, HANDLE runMutex,
                               uint32_t firstCallWaitMs) {
  g_processing.configuration = configuration;
  std::snprintf(g_processing.configurationPath, sizeof g_processing.configurationPath, "%s", configurationPath);
  g_processing.runMutex = runMutex;
  g_processing.firstCallAt = GetTickCount64() + firstCallWaitMs;
  g_processing.firstCallMade.store(firstCallWaitMs == 0);
}

void SetProcessingEngineEntry(ProcessingEngineEntry entry) {
  g_processingEngine = entry ? entry : RunProcessingEngine;
}

void StartProcessingThread() {
  if (IsProcessingThreadRunning()) return;
  if (g_processing.thread) {
    CloseHandle(g_processing.thread);
    g_processing.thread = nullptr;
  }
  ClearEngineStop();
  g_processing.thread = CreateThread(nullptr, 0, ProcessingThreadMain, nullptr, 0, nullptr);
}

bool StopProcessingThread(DWORD timeoutMs) {
  if (!g_processing.thread) return true;
  RequestEngineStop();
  if (!WaitHandlingMessages(g_processing.thread, timeoutMs)) return false;
  CloseHandle(g_processing.thread);
  g_processing.thread = nullptr;
  return true;
}

bool KillProcessingThread() { return StopProcessingThread(kProcessingStopWaitMs); }

bool IsProcessingThreadRunning() {
  return g_processing.thread && WaitForSingleObject(g_processing.thread, 0) == WAIT_TIMEOUT;
}

bool HoldProcessingEngine(DWORD timeoutMs) {
  ConfigurationBlock* block = Working();
  SetEngineRunState(block, 0);
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (!IsProcessingThreadRunning() || WaitForEngineHold(block, 0)) return true;
    DWORD step = kHoldPollMs;
    if (timeoutMs != INFINITE) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= timeoutMs) return false;
      step = static_cast<DWORD>(std::min<ULONGLONG>(step, timeoutMs - spent));
    }
    WaitHandlingMessages(g_processing.thread, step);
  }
}

void ReleaseProcessingEngine() { SetEngineRunState(Working(), 1); }

DWORD WINAPI ProcessingThreadMain(void*) {
  try {
    RunProcessingLoop();
    // A normal stop (exit, New, Open): the index sheets still waiting print partly.
    PrintWaitingIndexSheets();
  } catch (...) {
    RestartAfterCrash();
  }
  return 1;
}
