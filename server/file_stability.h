// File stability: with a channel's "delay until the file stops growing" option, a file
// is queued only by a scan that comes more than 10 s after the scan that last saw its
// size key (data size plus resource stream size) change. Times are monotonic seconds,
// so a wall-clock jump neither holds a file back nor lets a growing one through.
//
// The table is process-wide and used by the processing thread only. Entries of files
// that vanish are freed by the next scan of their channel once not seen for 10
// minutes; a full table gives its least recently seen entry to the new file, which
// then counts as new, so a growing file never passes for want of room.
#pragma once
#include <cstdint>

constexpr int kStabilityEntries = 1024;
constexpr uint64_t kStableAfterSeconds = 10;
constexpr uint64_t kStabilityForgetSeconds = 600;

struct FileStabilityEntry {
  char name[256];
  int32_t active;
  int32_t channel;
  uint32_t sizeKey;
  uint64_t firstSeen;  // monotonic seconds when this size key was first seen
  uint64_t lastSeen;   // monotonic seconds of the last check of the file
};

struct FileStabilityTable {
  FileStabilityEntry entries[kStabilityEntries];
};

// The process's table; ClearFileStabilityTable frees every entry (configuration load).
FileStabilityTable& GetFileStabilityTable();
void ClearFileStabilityTable(FileStabilityTable& table);

// 1 when the file may be queued, -1 while it is new or still growing. With
// `delayUntilStable` 0 always 1. Names compare ignoring case, within one channel.
int CheckFileStable(FileStabilityTable& table, int delayUntilStable, const char* name, uint32_t sizeKey,
                    int channel, uint64_t now);

// Frees the channel's entries not seen for more than kStabilityForgetSeconds.
void ForgetStaleStabilityEntries(FileStabilityTable& table, int channel, uint64_t now);
