// Copying one group of settings (or a whole entry) into a record's current entry, from
// another entry of the record, from a ".prf" file or from a default set.
#include <cstddef>
#include <cstring>

#include "base/memory.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"

namespace {

constexpr int kWholeEntry = 9;
constexpr int kFileSourceAbove = 29;  // sources above this read the ".prf" file at the path

struct ByteRange {
  uint16_t offset;
  uint16_t length;
};

struct SettingsPart {
  int part;
  ByteRange ranges[2];
};

// The entry bytes of each settings group. Selective corrections, trapping and the curve
// parameters belong to no group.
constexpr SettingsPart kParts[] = {
    {0, {{10, 3}, {0, 0}}},     // colour balance
    {1, {{126, 2}, {130, 1}}},  // GCR, UCA and black level
    {2, {{131, 105}, {0, 0}}},  // dot-gain curves
    {3, {{236, 105}, {0, 0}}},  // contrast curves
    {5, {{1, 9}, {0, 0}}},      // ink colour table
    {6, {{129, 1}, {0, 0}}},    // colour saturation
    {7, {{128, 1}, {0, 0}}},    // UCA start
    {8, {{512, 116}, {0, 0}}},  // extended block
};

const SettingsPart* FindPart(int part) {
  for (const auto& p : kParts) {
    if (p.part == part) return &p;
  }
  return nullptr;
}

bool IsRecordEntry(const ProfileRecord* record, int source) {
  return source >= 0 && source < record->head.entryCount && source < kMaxProfileEntries && record->entries[source];
}

// The entry settings are taken from (without any data block).
bool SourceEntry(const ProfileRecord* record, int source, const char* path, ProfileEntry* out) {
  if (IsRecordEntry(record, source)) {
    *out = *record->entries[source];
    return true;
  }
  if (source > kFileSourceAbove) return ReadProfileEntryFile(path, out, nullptr, 0) == 1;
  return SetProfileEntryDefaults(out, source) == 1;
}

uint8_t* CopyBlock(const uint8_t* block, uint32_t length) {
  if (!block || length == 0) return nullptr;
  auto* copy = static_cast<uint8_t*>(MemAlloc(length));
  std::memcpy(copy, block, length);
  return copy;
}

// Replaces the whole current entry. The new entry and block are complete before the old
// block is freed, so a failed read or a copy of the entry onto itself changes nothing.
bool CopyWholeEntry(ProfileRecord* record, int source, const char* path) {
  const int current = record->currentEntry;
  ProfileEntry entry;
  uint8_t* block = nullptr;
  if (source > kFileSourceAbove) {
    if (!ReadProfileEntryFile(path, &entry, &block, 1)) return false;
  } else if (IsRecordEntry(record, source)) {
    if (source == current) return true;
    entry = *record->entries[source];
    block = CopyBlock(record->entryData[source], entry.dataLength);
    if (!block) entry.dataLength = 0;
  } else {
    SetProfileEntryDefaults(&entry, source);
  }
  MemFree(record->entryData[current]);
  record->entryData[current] = block;
  *record->entries[current] = entry;
  return true;
}

}  // namespace

int CopyProfileSettings(ProfileRecord* record, int source, int part, const char* path) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  if (!entry || record->head.entryCount >= kMaxProfileEntries) return 0;
  if (part == kWholeEntry) {
    if (!CopyWholeEntry(record, source, path)) return 0;
    MarkProfileChanged(record);
    return 1;
  }
  const SettingsPart* group = FindPart(part);
  ProfileEntry from;
  if (!group || !SourceEntry(record, source, path, &from)) return 0;
  auto* to = reinterpret_cast<uint8_t*>(entry);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&from);
  for (const ByteRange& range : group->ranges) {
    if (range.length) std::memcpy(to + range.offset, bytes + range.offset, range.length);
  }
  MarkProfileChanged(record);
  return 1;
}
