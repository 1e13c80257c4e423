// The job queue and the history log: the processing thread adds and removes, the
// Activity page reads, cancels and reorders, both from their own threads. Every
// accessor here takes the one queue-and-history lock; none shows a box or sends a
// message while it holds it.
#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/configuration_internal.h"
#include "base/memory.h"

namespace {

using Hold = std::lock_guard<std::mutex>;

// Keeps a count outside the array's range from being used as a bound. Callers hold the queue lock,
// since the count may change at any moment without it.
int QueueCount(const ConfigurationBlock* block) {
  const int32_t count = block->jobQueueCount;
  return count < 0 ? 0 : (count > kMaxJobQueueEntries ? kMaxJobQueueEntries : count);
}

// Lines fill the slots from 0 without gaps, so the first empty slot is also the number of lines; a
// full log gives kHistoryLogSlots.
int FirstEmptySlot(const ConfigurationLive* live) {
  int n = 0;
  while (n < kHistoryLogSlots && live->history[n]) ++n;
  return n;
}

// The line of an entry: its channel's input folder, "\\", the name, and two blanks and
// "CANCELED" for a cancelled entry.
void FormatEntryLine(const ConfigurationBlock* block, const JobQueueEntry& entry, char* out) {
  // An entry may name a channel that is not configured, as the queue only checks against
  // kMaxChannels. The folder is then empty and the line starts with the backslash: "\scan.tif".
  const char* folder = entry.channel < block->channelCount ? LiveOf(block)->channels[entry.channel]->record.inputFolder : "";
  // The precisions bound how much of each text is read. The longest line has 349 + 1 + 249 + 10 =
  // 609 characters, and out must have room for kFormattedQueueEntryBytes.
  std::snprintf(out, kFormattedQueueEntryBytes, "%.349s\\%.249s%s", folder, entry.name,
                entry.state == kJobQueueCancelled ? "  CANCELED" : "");
}

// Entry `index` (a waiting one, never the file in progress) still holds the shown file.
bool HoldsShownEntry(const ConfigurationBlock* block, int index, const JobQueueEntry* shown) {
  // A page acts on a copy it took earlier, and the queue may have moved since. Channel and name
  // must both match; the state is left out, so an entry whose state changed is still found.
  if (!shown || index < 1 || index >= QueueCount(block)) return false;
  const JobQueueEntry& entry = block->jobQueue[index];
  return entry.channel == shown->channel && std::strncmp(entry.name, shown->name, sizeof entry.name) == 0;
}

// With A B C D and n = 3, D is set aside, B and C move one place back, and D goes to index 1: A D
// B C. The ranges overlap, hence memmove. The caller holds the lock and has checked that n is at
// least 1 and below the count.
void MoveBehindHead(ConfigurationBlock* block, int n) {
  const JobQueueEntry moved = block->jobQueue[n];
  std::memmove(&block->jobQueue[2], &block->jobQueue[1], static_cast<size_t>(n - 1) * sizeof(JobQueueEntry));
  block->jobQueue[1] = moved;
}

}  // namespace

int GetJobQueueCount(const ConfigurationBlock* block) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  return QueueCount(block);
}

int GetPendingJobCount(const ConfigurationBlock* block) { return GetJobQueueCount(block); }

char* FormatJobQueueEntry(const ConfigurationBlock* block, char* out, int index) {
  // Emptied before any check, so a caller that ignores the null result still has a valid, blank
  // text.
  out[0] = 0;
  if (!block) return nullptr;
  Hold hold(QueueHistoryLock());
  if (index < 0 || index >= QueueCount(block)) return nullptr;
  FormatEntryLine(block, block->jobQueue[index], out);
  return out;
}

// Only marks the entry. It keeps its place until RemoveJobQueueSlot takes it out, so no index
// shifts. Index 0 is the file in progress and is refused.
int CancelJobQueueEntry(ConfigurationBlock* block, int index) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  if (index < 1 || index >= QueueCount(block)) return 0;
  block->jobQueue[index].state = kJobQueueCancelled;
  return 1;
}

// Moves waiting entry n right behind the file in progress; entries 1..n-1 move back.
int PromoteJobQueueEntry(ConfigurationBlock* block, int n) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  // Entry 1 already stands behind the head, so there is nothing to move and the answer is 0;
  // PromoteShownJobQueueEntry answers 1 in that case.
  if (n < 2 || n >= QueueCount(block)) return 0;
  MoveBehindHead(block, n);
  return 1;
}

// Gives a page one consistent picture of the queue under a single lock. It may be out of date as
// soon as the lock is released, which is why the calls for shown entries compare before they act.
int CopyJobQueueEntries(const ConfigurationBlock* block, JobQueueEntry* out, int maxEntries) {
  if (!block || !out || maxEntries <= 0) return 0;
  Hold hold(QueueHistoryLock());
  int count = QueueCount(block);
  if (count > maxEntries) count = maxEntries;
  std::memcpy(out, block->jobQueue, static_cast<size_t>(count) * sizeof(JobQueueEntry));
  return count;
}

char* FormatJobQueueEntryText(const ConfigurationBlock* block, const JobQueueEntry* entry, char* out) {
  out[0] = 0;
  if (!block || !entry) return nullptr;
  // Works on the caller's entry and not on the queue, so it takes no lock. The name is ended in a
  // copy because the entry itself is const.
  JobQueueEntry copy = *entry;
  copy.name[sizeof copy.name - 1] = 0;
  FormatEntryLine(block, copy, out);
  return out;
}

int CancelShownJobQueueEntry(ConfigurationBlock* block, int index, const JobQueueEntry* shown) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  // The comparison and the change happen under one lock, so the queue cannot move between them. If
  // it moved earlier, the answer is 0 and no other file gets cancelled.
  if (!HoldsShownEntry(block, index, shown)) return 0;
  block->jobQueue[index].state = kJobQueueCancelled;
  return 1;
}

// The first waiting entry already stands behind the head: it stays (answer 1).
int PromoteShownJobQueueEntry(ConfigurationBlock* block, int index, const JobQueueEntry* shown) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  if (!HoldsShownEntry(block, index, shown)) return 0;
  if (index >= 2) MoveBehindHead(block, index);
  return 1;
}

int AppendJobQueueEntry(ConfigurationBlock* block, const char* name, int channel) {
  if (!block || !name || channel < 0 || channel >= kMaxChannels) return 0;
  // A name that is too long is refused, not cut, since a shortened name would denote another file.
  // This check also makes the strcpy below fit.
  if (std::strlen(name) >= sizeof(JobQueueEntry::name)) return 0;
  Hold hold(QueueHistoryLock());
  const int count = QueueCount(block);
  if (count >= kMaxJobQueueEntries) return 0;
  JobQueueEntry& entry = block->jobQueue[count];
  // Removes what an earlier entry left in the slot; the save copies the whole array into the file,
  // including bytes after the name.
  std::memset(&entry, 0, sizeof entry);
  std::strcpy(entry.name, name);
  entry.channel = static_cast<uint8_t>(channel);
  entry.state = kJobQueueNew;
  block->jobQueueCount = count + 1;
  return 1;
}

int RemoveJobQueueSlot(ConfigurationBlock* block, int index) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  const int count = QueueCount(block);
  if (index < 0 || index >= count) return 0;
  // With 4 entries and index 1, the 4 - 1 - 1 = 2 entries behind it move forward and slot 3 is
  // cleared. For the last entry the length is 0.
  std::memmove(&block->jobQueue[index], &block->jobQueue[index + 1],
               static_cast<size_t>(count - 1 - index) * sizeof(JobQueueEntry));
  std::memset(&block->jobQueue[count - 1], 0, sizeof(JobQueueEntry));
  block->jobQueueCount = count - 1;
  return 1;
}

int GetJobQueueEntry(const ConfigurationBlock* block, int index, JobQueueEntry* out) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  if (index < 0 || index >= QueueCount(block)) return 0;
  *out = block->jobQueue[index];
  return 1;
}

int SetJobQueueEntryState(ConfigurationBlock* block, int index, int state) {
  // The range test relies on the state values running without a break from kJobQueueNew to
  // kJobQueueToErrorFolder.
  if (!block || state < kJobQueueNew || state > kJobQueueToErrorFolder) return 0;
  Hold hold(QueueHistoryLock());
  if (index < 0 || index >= QueueCount(block)) return 0;
  block->jobQueue[index].state = static_cast<uint8_t>(state);
  return 1;
}

int SetJobQueueEntryChannel(ConfigurationBlock* block, int index, int channel) {
  if (!block || channel < 0 || channel >= kMaxChannels) return 0;
  Hold hold(QueueHistoryLock());
  if (index < 0 || index >= QueueCount(block)) return 0;
  block->jobQueue[index].channel = static_cast<uint8_t>(channel);
  return 1;
}

// Compares with case and returns the first match when a name is queued twice. The index holds only
// until another thread changes the queue.
int FindJobQueueEntry(const ConfigurationBlock* block, const char* name) {
  if (!block || !name) return -1;
  Hold hold(QueueHistoryLock());
  const int count = QueueCount(block);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(block->jobQueue[i].name, name) == 0) return i;
  }
  return -1;
}

void ClearHistoryLog(ConfigurationBlock* block) {
  if (!block) return;
  ConfigurationLive* live = LiveOf(block);
  Hold hold(QueueHistoryLock());
  // Empty slots are what makes the log count as empty. The block's historyCount is left alone
  // because the save counts the lines anew.
  for (auto& line : live->history) {
    MemFree(line);
    line = nullptr;
  }
}

int GetHistoryLogLine(const ConfigurationBlock* block, char* out, int index) {
  out[0] = 0;
  if (!block || index < 0 || index >= kHistoryLogSlots) return 0;
  const ConfigurationLive* live = LiveOf(block);
  Hold hold(QueueHistoryLock());
  if (!live->history[index]) return 0;
  // Lines in memory can be longer than a line of the file and are cut to fit. strncpy fills the
  // rest with zeros, so out must really have kHistoryLineBytes bytes.
  std::strncpy(out, live->history[index], kHistoryLineBytes - 1);
  out[kHistoryLineBytes - 1] = 0;
  return 1;
}

int CopyHistoryLogLines(const ConfigurationBlock* block, char (*out)[kHistoryLineBytes], int capacity) {
  if (!block || !out || capacity <= 0) return 0;
  const ConfigurationLive* live = LiveOf(block);
  Hold hold(QueueHistoryLock());
  int n = 0;
  for (; n < capacity && n < kHistoryLogSlots && live->history[n]; ++n) {
    std::strncpy(out[n], live->history[n], kHistoryLineBytes - 1);
    out[n][kHistoryLineBytes - 1] = 0;
  }
  return n;
}

int GetHistoryLogCount(const ConfigurationBlock* block) {
  if (!block) return 0;
  Hold hold(QueueHistoryLock());
  return FirstEmptySlot(LiveOf(block));
}

// Answers 1 for an added line and 2 when the log was full and its oldest line had to go. The copy
// is allocated before the lock is taken and the dropped line freed after it is released, so other
// threads wait only for the pointer moves.
int AppendHistoryLogText(ConfigurationBlock* block, const char* text) {
  if (!block || !text) return 0;
  ConfigurationLive* live = LiveOf(block);
  const size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MemAlloc(length));
  std::memcpy(copy, text, length);
  char* dropped = nullptr;
  {
    Hold hold(QueueHistoryLock());
    int slot = FirstEmptySlot(live);
    if (slot == kHistoryLogSlots) {
      // Slot 0 holds the oldest line. The others move down one slot, which keeps the log in order
      // and frees the last slot for the new line.
      dropped = live->history[0];
      std::memmove(&live->history[0], &live->history[1], (kHistoryLogSlots - 1) * sizeof(char*));
      slot = kHistoryLogSlots - 1;
    }
    live->history[slot] = copy;
  }
  MemFree(dropped);
  return dropped ? 2 : 1;
}
