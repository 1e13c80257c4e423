/*
 * Decides whether a file's size has stood still long enough, from what earlier scans left in a
 * fixed table. CheckFileStable looks the file up by name and channel, restarts its wait when the
 * size key differs, and frees the entry once it reports the file stable. A file without an entry
 * takes a free or the longest unseen one. Callers pass the time in, and it must not run backwards,
 * since ages are unsigned differences.
 */
#include "server/file_stability.h"

#include <cstring>

namespace {

// Folds only ASCII a to z; other bytes must match exactly.
bool SameNameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

FileStabilityEntry* FindEntry(FileStabilityTable& table, const char* name, int channel) {
  for (FileStabilityEntry& entry : table.entries) {
    if (entry.active && entry.channel == channel && SameNameIgnoringCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

// A free entry, or the one seen longest ago when all are in use.
FileStabilityEntry& EntryForNewFile(FileStabilityTable& table) {
  FileStabilityEntry* oldest = &table.entries[0];
  for (FileStabilityEntry& entry : table.entries) {
    if (!entry.active) return entry;
    if (entry.lastSeen < oldest->lastSeen) oldest = &entry;
  }
  return *oldest;
}

}  // namespace

FileStabilityTable& GetFileStabilityTable() {
  static FileStabilityTable table{};
  return table;
}

void ClearFileStabilityTable(FileStabilityTable& table) { std::memset(&table, 0, sizeof(table)); }

int CheckFileStable(FileStabilityTable& table, int delayUntilStable, const char* name, uint32_t sizeKey,
                    int channel, uint64_t now) {
  if (!delayUntilStable) return 1;
  FileStabilityEntry* found = FindEntry(table, name, channel);
  if (found != nullptr) {
    // Refreshed before the size test, so a file that keeps growing is neither forgotten nor the
    // first to be displaced.
    found->lastSeen = now;
    if (found->sizeKey != sizeKey) {
      found->sizeKey = sizeKey;
      found->firstSeen = now;
      return -1;
    }
    // First seen at 100, the file is still held at 110 and passes at 111. Its entry is then freed,
    // so a later check of the same name starts a new wait.
    if (now - found->firstSeen > kStableAfterSeconds) {
      found->active = 0;
      return 1;
    }
    return -1;
  }
  FileStabilityEntry& entry = EntryForNewFile(table);
  std::memset(&entry, 0, sizeof(entry));
  std::strncpy(entry.name, name, sizeof(entry.name) - 1);
  entry.active = 1;
  entry.channel = channel;
  entry.sizeKey = sizeKey;
  entry.firstSeen = now;
  entry.lastSeen = now;
  return -1;
}

void ForgetStaleStabilityEntries(FileStabilityTable& table, int channel, uint64_t now) {
  for (FileStabilityEntry& entry : table.entries) {
    // An entry last seen 600 seconds ago stays; at 601 it goes.
    if (entry.active && entry.channel == channel && now - entry.lastSeen > kStabilityForgetSeconds) entry.active = 0;
  }
}
