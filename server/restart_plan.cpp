/*
 * Turns the count and time stored by the restart before into the wait of this one, and stores the
 * new pair for the next. RecordRestart does the reading and writing around PlanRestart, which
 * touches no storage and takes the clock as an argument. A missing or malformed number arrives as
 * 0, and a stored time of 0 begins a new series.
 */
#include "server/restart_plan.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxDigits = 18;  // stays inside int64_t
constexpr int64_t kMaxCount = 1000000000;

struct RestartWait {
  int64_t fromCount;
  uint32_t waitMs;
  int waitMinutes;
};

// Longest wait first: the first row whose count is reached applies.
constexpr RestartWait kRestartWaits[] = {
    {3, 10 * 60 * 1000, 10},
    {2, 5 * 60 * 1000, 5},
    {1, 4000, 0},
};

}  // namespace

bool IsRestartCommandLine(const char* commandLine) {
  return commandLine && std::strcmp(commandLine, kRestartArgument) == 0;
}

int64_t ParseRestartNumber(const char* text) {
  if (!text || !*text) return 0;
  int64_t value = 0;
  int digits = 0;
  for (const char* c = text; *c; ++c) {
    // Leading zeros count as digits too. The check comes before the multiplication, so value stays
    // below 10^18.
    if (*c < '0' || *c > '9' || ++digits > kMaxDigits) return 0;
    value = value * 10 + (*c - '0');
  }
  return value;
}

RestartPlan PlanRestart(int64_t storedCount, int64_t storedTime, int64_t now) {
  const int64_t since = now - storedTime;
  // A stored time later than `now`, as after the clock was set back, ends the series too: stored
  // 5000 and now 4000 give since = -1000 and count 1.
  const bool inSeries = storedTime > 0 && since >= 0 && since < kRestartSeriesSeconds;
  int64_t count = inSeries ? storedCount + 1 : 1;
  if (count < 1) count = 1;
  if (count > kMaxCount) count = kMaxCount;
  for (const RestartWait& wait : kRestartWaits) {
    if (count >= wait.fromCount) return {count, wait.waitMs, wait.waitMinutes};
  }
  return {count, kRestartWaits[2].waitMs, 0};
}

RestartPlan RecordRestart(IniStore& ini, int64_t now) {
  char count[32], time[32];
  ini.ReadValue(kRestartSection, kRestartCountKey, "", count, sizeof count);
  ini.ReadValue(kRestartSection, kRestartTimeKey, "", time, sizeof time);
  const RestartPlan plan = PlanRestart(ParseRestartNumber(count), ParseRestartNumber(time), now);
  std::snprintf(count, sizeof count, "%lld", static_cast<long long>(plan.count));
  std::snprintf(time, sizeof time, "%lld", static_cast<long long>(now));
  ini.WriteValue(kRestartSection, kRestartCountKey, count);
  ini.WriteValue(kRestartSection, kRestartTimeKey, time);
  return plan;
}
