// The history log and statistics on the system's clock and locale.
#include "server/history_log.h"

int AddHistoryLogLine(ConfigurationBlock* block, int code) {
  char stamp[kDateTextCapacity];
  FormatLogTimestamp(stamp);
  return AddHistoryLogLineStamped(block, code, stamp);
}

void UpdateChannelStatistics(ConfigurationBlock* block, int queueIndex, int modeCode, uint64_t outputBytes) {
  UpdateChannelStatistics(GetSystemDateClock(), block, queueIndex, modeCode, outputBytes);
}
