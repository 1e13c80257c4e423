// The stop request of the processing thread. The user interface asks the engine to
// stop (New, Open, channel deletion, exit) and waits for the thread to end; the
// engine honours the request at its safe points: between files, between strips and
// rows, and in every wait and sleep, which end early when it is made. The thread is
// never killed in the middle of a file or while it holds a lock.
#pragma once
#include <cstdint>

// Asks the engine to stop; wakes every sleep of SleepUnlessEngineStopped.
void RequestEngineStop();
// Withdraws the request (before the thread is started again).
void ClearEngineStop();
bool IsEngineStopRequested();

// Sleeps `milliseconds`, or less when a stop is requested; true when the whole time
// passed without one.
bool SleepUnlessEngineStopped(uint32_t milliseconds);
