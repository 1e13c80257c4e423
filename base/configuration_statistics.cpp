// The channels' statistics counters: the processing thread counts finished files, the
// Statistics page reads and resets them from the user-interface thread; both under
// the queue and history lock.
#include <cstring>
#include <limits>

#include "base/configuration_access.h"
#include "base/configuration_internal.h"

namespace {

using Hold = std::lock_guard<std::mutex>;

// Takes no lock itself: callers hold QueueHistoryLock for as long as they use the pointer. The
// test against kMaxChannels bounds the index even if channelCount is larger.
ChannelRecord* ChannelAt(const ConfigurationBlock* block, int index) {
  if (!block || index < 0 || index >= block->channelCount || index >= kMaxChannels) return nullptr;
  ChannelCopy* copy = LiveOf(block)->channels[index];
  return copy ? &copy->record : nullptr;
}

// With lastDayKey back at 0, the next file with a nonzero day key counts as the first active day.
// The channel's name stays.
void Clear(ChannelRecord& record) {
  record.filesFromBw = record.filesFromRgb = record.filesFromLab = record.filesFromCmyk = 0;
  record.megabytesWritten = 0.0;
  record.activeDays = 0;
  record.lastDayKey = 0;
}

}  // namespace

int GetChannelStatistics(const ConfigurationBlock* block, int index, ChannelStatistics* out) {
  // Cleared before the lookup, so a caller that gets 0 back still reads zeros and an empty name.
  std::memset(out, 0, sizeof(*out));
  Hold hold(QueueHistoryLock());
  const ChannelRecord* record = ChannelAt(block, index);
  if (!record) return 0;
  out->files[0] = record->filesFromBw;
  out->files[1] = record->filesFromRgb;
  out->files[2] = record->filesFromLab;
  out->files[3] = record->filesFromCmyk;
  out->megabytes = record->megabytesWritten;
  out->activeDays = record->activeDays;
  out->lastDayKey = record->lastDayKey;
  std::memcpy(out->name, record->name, sizeof record->name);
  // The stored name may fill its field without a NUL, so one is set just behind the copied bytes.
  out->name[sizeof record->name] = 0;
  return 1;
}

void CountChannelStatistics(ConfigurationBlock* block, int index, int modeCode, double megabytes, int32_t dayKey) {
  Hold hold(QueueHistoryLock());
  ChannelRecord* record = ChannelAt(block, index);
  if (!record) return;
  int32_t* const counters[4] = {&record->filesFromBw, &record->filesFromRgb, &record->filesFromLab,
                                &record->filesFromCmyk};
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  // Codes 0 to 3 follow the order of files[] in GetChannelStatistics. Any other code counts no
  // file, though its megabytes and day still count. A full counter stays at 2147483647.
  if (modeCode >= 0 && modeCode <= 3 && *counters[modeCode] < kMost) ++*counters[modeCode];
  record->megabytesWritten += megabytes;
  // Compares with the last key only: after a reset, keys 5, 5, 6, 5 give three active days.
  if (dayKey != record->lastDayKey) {
    if (record->activeDays < kMost) ++record->activeDays;
    record->lastDayKey = dayKey;
  }
}

void ResetChannelStatistics(ConfigurationBlock* block) {
  if (!block) return;
  // One hold covers the whole loop, so no file is counted between two channels' resets.
  Hold hold(QueueHistoryLock());
  for (int i = 0; i < block->channelCount && i < kMaxChannels; ++i) {
    ChannelRecord* record = ChannelAt(block, i);
    if (record) Clear(*record);
  }
}
