// How a restarted process ("-KR", started by the crash handler) paces itself: the
// restarts are counted in the program's INI file, section "Restart", keys "Count" and
// "Time" (seconds since 1970). A restart within 30 minutes of the one before counts
// on; otherwise the count begins again at 1. The more restarts in a row, the longer
// the first engine call waits, so that a file that crashes the program every time
// cannot make it restart hot for ever.
#pragma once
#include <cstdint>

#include "base/ini_store.h"

constexpr const char* kRestartSection = "Restart";
constexpr const char* kRestartCountKey = "Count";
constexpr const char* kRestartTimeKey = "Time";
constexpr int64_t kRestartSeriesSeconds = 30 * 60;

// The command line of a restarted process.
constexpr const char* kRestartArgument = "-KR";

// True only for exactly "-KR" (also "-KR " and "-kr" are normal starts).
bool IsRestartCommandLine(const char* commandLine);

struct RestartPlan {
  int64_t count;     // this restart's place in the series, from 1
  uint32_t waitMs;   // before the first engine call: 4 s, 5 or 10 minutes
  int waitMinutes;   // 0 for the short wait, else 5 or 10
};

// A value of the "Restart" keys: decimal digits only (at most 18), anything else 0.
int64_t ParseRestartNumber(const char* text);

// The plan for a restart at `now` after the stored count and time.
RestartPlan PlanRestart(int64_t storedCount, int64_t storedTime, int64_t now);

// Reads the stored count and time, plans this restart and writes the new count and
// `now` back.
RestartPlan RecordRestart(IniStore& ini, int64_t now);
