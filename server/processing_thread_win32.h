// The processing thread: it runs the engine over the working configuration, pausing
// 500 ms between engine calls on the run mutex, which the main thread holds for the
// life of the process. Holding and stopping are cooperative: the engine parks at its
// run gate or ends at its next safe point; the thread is never suspended or killed.
// Every wait here handles the main thread's messages meanwhile.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/configuration_block.h"
#include "server/engine_stand_in.h"

constexpr DWORD kProcessingStopWaitMs = 30000;  // the longest wait for the thread to end

// Set once before the thread is first started: the working configuration pointer
// (the engine reads it through its address), the configuration path, the run mutex,
// and how long the first engine call of the process waits (a restarted process).
void ConfigureProcessingThread(ConfigurationBlock** configuration, const char* configurationPath, HANDLE runMutex,
                               uint32_t firstCallWaitMs);

// Tests: the engine the thread runs from its next start (null: the hot-folder engine).
void SetProcessingEngineEntry(ProcessingEngineEntry entry);

// Starts ProcessingThreadMain unless it runs; withdraws an earlier stop request.
void StartProcessingThread();
// Asks the engine to stop and waits at most `timeoutMs` for the thread to end. True
// when it ended (or was not running); false when it is still running.
bool StopProcessingThread(DWORD timeoutMs);
// StopProcessingThread with the longest wait; used before a channel is deleted.
bool KillProcessingThread();
bool IsProcessingThreadRunning();

// Closes the run gate and waits at most `timeoutMs` until the engine reports that it
// is parked at a safe point (true; also when the thread is not running). On false the
// gate stays closed until ReleaseProcessingEngine.
bool HoldProcessingEngine(DWORD timeoutMs = INFINITE);
// Opens the run gate.
void ReleaseProcessingEngine();

// The body of the processing thread.
DWORD WINAPI ProcessingThreadMain(void* unused);
