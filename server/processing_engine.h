// The hot-folder engine: the watch loop that keeps the job queue filled from the
// channels' input folders, runs the due file purging and hands the queue's head to the
// per-file pipeline. The processing thread calls RunProcessingEngine over and over; a
// call returns when a file ended in an error exit, when a stop is requested or when
// there is no configuration.
#pragma once
#include <cstdint>

#include "base/configuration_block.h"
#include "server/crash_marker.h"
#include "server/engine_system.h"
#include "server/hot_folder_scan.h"

constexpr int kQueueScanLimit = 100;           // no scanning while this many files wait
constexpr uint64_t kPurgeCheckSeconds = 120;
constexpr int kWaitSlice = 64;                 // handles per wait
constexpr uint32_t kWaitQueuedEmptyMs = 2000;
constexpr uint32_t kWaitSliceMs = 1000;
constexpr uint32_t kIdleSleepMs = 4000;
constexpr uint32_t kRunGateStepMs = 1000;
constexpr int kIdleRescanPasses = 5;
constexpr int kDamagedRecordNoticeSeconds = 30;
constexpr const char* kEngineCorruptedFormat = "%s : %s\n%s";

// Engine state that lives for the whole process.
struct EngineState {
  bool firstCallDone = false;
  PendingCrash crash{-1, {0}};
  uint64_t lastPurgeCheck = 0;
  uint8_t rescan[kMaxChannels] = {};
  uint8_t done[kMaxChannels] = {};
  RefusedInputs refused;
  // The plate files of the DCS 1.0 master in progress (in its input folder): they
  // leave with it, to the error folder or deleted after the last conversion.
  int32_t plateCount = 0;
  char plates[4][256] = {};
};
EngineState& GetEngineState();

// One call of the engine over the configuration that *configuration points to (read
// anew at every step). Returns 0.
int RunEngineLoop(ConfigurationBlock** configuration, EngineState& state, EngineSystem& system);
// The product's entry for the processing thread, over the Win32 system.
int RunProcessingEngine(ConfigurationBlock** configuration, const char* configurationPath);

// The first-call work: the crash marker is read (and deleted) once per process.
void StartEngineProcess(ConfigurationBlock* block, EngineState& state, EngineSystem& system);
// The notice for a damaged record; the record's name as caption.
void ShowCorruptedRecordNotice(EngineSystem& system, const char* name);
