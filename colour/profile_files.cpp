/*
 * Moves separation profiles between files in the byte store and records in memory. A read takes a
 * fixed-size head, tests the entry, and only then allocates the data block whose length the entry
 * gives; a result is handed over once the last test has passed. Group files repeat the entry and
 * block steps inside one record, which is released as a whole when a step fails. A write works on
 * a copy of the current entry, so saving leaves the record unchanged, and passes name, entry and
 * block to the store in one call.
 */
#include "colour/profile_files.h"

#include <cstring>

#include "base/memory.h"
#include "colour/byte_store.h"
#include "colour/print_model.h"

namespace {

constexpr int64_t kPrfHeadSize = kProfileNameSize + kProfileEntrySize;  // 1,001 bytes

// Brings an entry read from a file into a form the engine can trust, or refuses it: the
// type must be known and the data length must be the one its type needs.
bool AcceptFileEntry(ProfileEntry* entry) {
  const int64_t required = RequiredDataLength(entry->type);
  if (required < 0) return false;
  // A standard entry has no block, so a stray length in its file is overwritten with 0 and not
  // refused.
  if (entry->type == kEntryStandard) entry->dataLength = 0;
  if (static_cast<int64_t>(entry->dataLength) != required) return false;
  entry->dataAddress = 0;
  // The name may fill its field without a closing zero, and GetPhotoshopTableName hands it out as
  // a C string.
  entry->tableName[sizeof(entry->tableName) - 1] = 0;
  return true;
}

// Reads the data block of an accepted entry at `offset`; nullptr when the file does not
// hold all of it or a Photoshop table lacks its mark.
uint8_t* ReadDataBlock(ByteStore* store, const char* path, int64_t offset, const ProfileEntry& entry) {
  uint8_t* block = static_cast<uint8_t*>(MemAlloc(entry.dataLength));
  // The mark is looked at only after the read succeeded, since the block holds no file bytes
  // before that.
  if (!ReadExactly(store, path, offset, block, entry.dataLength) ||
      (entry.type == kEntryPhotoshopTable && !HasPhotoshopTableMark(block, entry.dataLength))) {
    MemFree(block);
    return nullptr;
  }
  return block;
}

// Returns a pointer into `path`, not a copy. For "C:\tables\news.tab" it moves past the colon,
// then past each backslash, and ends at "news.tab"; a path without separators comes back whole,
// one ending in a separator gives an empty string.
const char* LastPathPart(const char* path) {
  const char* last = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
  }
  return last;
}

// A record shell for a group file: the head as read, the mark, a work buffer, no entries.
ProfileRecord* MakeGroupRecord(const ProfileRecordHead& head) {
  auto* record = static_cast<ProfileRecord*>(MemAlloc(sizeof(ProfileRecord)));
  auto* model = static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)));
  if (!record || !model) {
    MemFree(record);
    MemFree(model);
    return nullptr;
  }
  // Zeroing makes every entry and block pointer null, which lets FreeProfileRecord walk all 16
  // slots of a group that was read only in part.
  std::memset(record, 0, sizeof(*record));
  std::memset(model, 0, sizeof(*model));
  record->head = head;
  for (auto& name : record->head.entryNames) name[kProfileNameSize - 1] = 0;
  // Set here whatever the file held: without the mark FreeProfileRecord would ignore the record
  // and a failed read would leak it.
  record->head.validMark = kProfileValidMark;
  record->model = model;
  record->currentEntry = -1;
  return record;
}

// Reads the group's entries in order; false at the first entry that is short or damaged.
bool ReadGroupEntries(ByteStore* store, const char* path, ProfileRecord* record) {
  const int64_t entrySize = record->head.version == kProfileVersionOld ? kProfileEntrySizeV2 : kProfileEntrySize;
  // Entries and blocks lie back to back. In a version 3 file the first entry is at 556; the second
  // is at 1,524 after a standard entry, but at 27,576 after one with a 26,052-byte ICC block.
  int64_t offset = kProfileRecordHeadSize;
  for (int i = 0; i < record->head.entryCount; ++i) {
    auto* entry = static_cast<ProfileEntry*>(MemAlloc(sizeof(ProfileEntry)));
    // An old entry fills only the first 636 bytes, so the fields beyond them stay zero.
    std::memset(entry, 0, sizeof(*entry));
    // The record owns the entry before it is read, so the caller's FreeProfileRecord also releases
    // one that proves damaged.
    record->entries[i] = entry;
    if (!ReadExactly(store, path, offset, entry, entrySize) || !AcceptFileEntry(entry)) return false;
    offset += entrySize;
    if (entry->type == kEntryStandard) continue;
    record->entryData[i] = ReadDataBlock(store, path, offset, *entry);
    if (!record->entryData[i]) return false;
    offset += entry->dataLength;
  }
  return true;
}

// The data block written after an entry of type 2 that has not made its ICC block yet:
// the block as it would be created.
const uint8_t* EmptyIccBlock() {
  static const uint8_t kEmpty[kIccBlockSize] = {};
  return kEmpty;
}

}  // namespace

int ReadProfileEntryFile(const char* path, ProfileEntry* entry, uint8_t** data, int withData) {
  ByteStore* store = GetColourByteStore();
  uint8_t head[kPrfHeadSize];
  if (!path || !entry || !ReadExactly(store, path, 0, head, kPrfHeadSize)) return 0;
  ProfileEntry read;
  // The entry starts at byte 33 of the buffer, which suits no aligned access, so it is copied out.
  // The name before it is not handed on; ReadProfileFile takes the name from its caller.
  std::memcpy(&read, head + kProfileNameSize, sizeof(read));
  if (!AcceptFileEntry(&read)) return 0;
  uint8_t* block = nullptr;
  // Without `withData` the block is not looked at, so a file cut off after its entry still answers
  // 1.
  if (withData && read.type != kEntryStandard) {
    block = ReadDataBlock(store, path, kPrfHeadSize, read);
    if (!block) return 0;
  }
  *entry = read;
  if (data) *data = block;
  return 1;
}

int ReadProfileFile(ProfileRecord** out, const char* path, const char* name) {
  if (!out) return 0;
  *out = nullptr;
  ProfileRecord* record = nullptr;
  if (NewProfileRecord(&record) != kProfileOk) return 0;
  // The new record already has entry 0 with default settings and no block, so the file's entry
  // overwrites it and nothing has to be freed first.
  if (!ReadProfileEntryFile(path, record->entries[0], &record->entryData[0], 1)) {
    FreeProfileRecord(&record);
    return 0;
  }
  CopyProfileText(record->path, path, sizeof(record->path) - 1);
  CopyProfileText(record->head.entryNames[0], name, kProfileNameSize - 1);
  *out = record;
  return 1;
}

int ReadProfileGroupFile(ProfileRecord** out, const char* path) {
  if (!out) return kProfileFileError;
  *out = nullptr;
  ByteStore* store = GetColourByteStore();
  ProfileRecordHead head;
  if (!path || !ReadExactly(store, path, 0, &head, sizeof(head))) return kProfileFileError;
  if (head.version != kProfileVersion && head.version != kProfileVersionOld) return kProfileBadVersion;
  // The count drives the loop over the 16-slot arrays, so it must be bounded before
  // ReadGroupEntries runs.
  if (head.entryCount < 1 || head.entryCount > kMaxProfileEntries) return kProfileFileError;
  ProfileRecord* record = MakeGroupRecord(head);
  if (!record) return kProfileOutOfMemory;
  if (!ReadGroupEntries(store, path, record)) {
    FreeProfileRecord(&record);
    return kProfileFileError;
  }
  // Until now the index was -1 and CurrentProfileEntry answered nullptr; entry 0 exists because
  // the count is at least 1.
  record->currentEntry = 0;
  record->modified = 0;
  record->modelRebuild = 1;
  CopyProfileText(record->path, path, sizeof(record->path) - 1);
  *out = record;
  return kProfileOk;
}

int WriteProfileFile(ProfileRecord* record, const char* path) {
  ProfileEntry* current = CurrentProfileEntry(record);
  if (!current) return kProfileInvalid;
  const char* target = path && *path ? path : record->path;
  ProfileEntry entry = *current;
  entry.dataAddress = 0;
  const uint8_t* data = record->entryData[record->currentEntry];
  // SetProfileEntryType can leave a block behind on a standard entry; it is kept out of the file.
  if (entry.type == kEntryStandard) {
    entry.dataLength = 0;
    data = nullptr;
  } else if (entry.type == kEntryIccProfiles && !data) {
    entry.dataLength = kIccBlockSize;
    data = EmptyIccBlock();
  } else if (!EntryDataFits(entry, data)) {
    return kProfileInvalid;
  }
  char name[kProfileNameSize] = {};
  CopyProfileText(name, record->head.entryNames[record->currentEntry], kProfileNameSize - 1);
  // A standard profile gives 33 + 968 = 1,001 bytes, an ICC profile 1,001 + 26,052 = 27,053.
  const ByteSpan parts[] = {{name, kProfileNameSize}, {&entry, kProfileEntrySize}, {data, data ? entry.dataLength : 0}};
  // The target is empty when no path was given and the record has none of its own, as with a new
  // record.
  if (!*target || !GetColourByteStore()->WriteReplacing(target, parts, 3)) return kProfileFileError;
  return kProfileOk;
}

int LoadPhotoshopTable(ProfileRecord* record, const char* path) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  if (!entry || !path) return kProfileFileError;
  // A temporary entry with just type and length makes ReadDataBlock read a full table from offset
  // 0 and test its mark.
  ProfileEntry shape{};
  shape.type = kEntryPhotoshopTable;
  shape.dataLength = kPhotoshopTableSize;
  uint8_t* table = ReadDataBlock(GetColourByteStore(), path, 0, shape);
  if (!table) return kProfileFileError;
  uint8_t** data = CurrentEntryData(record);
  // The old block goes only now that the new table is complete, so a failed load keeps the
  // previous one.
  MemFree(*data);
  *data = table;
  entry->type = kEntryPhotoshopTable;
  entry->dataLength = kPhotoshopTableSize;
  CopyProfileText(entry->tableName, LastPathPart(path), sizeof(entry->tableName) - 1);
  ResetProfileCurves(entry);
  MarkProfileChanged(record);
  return kProfileOk;
}

int IsPhotoshopTableFile(const char* path) {
  // Only three bytes are read, so 1 does not promise a complete table; LoadPhotoshopTable can
  // still refuse the file.
  uint8_t mark[3];
  return path && ReadExactly(GetColourByteStore(), path, 0, mark, 3) && HasPhotoshopTableMark(mark, 3) ? 1 : 0;
}

int WriteNeutralProfileFile(const char* path) {
  constexpr int kStandardSettings = 22;  // the settings set and part of a plain separation
  constexpr int kWholeSettings = 9;
  ProfileRecord* record = nullptr;
  if (NewProfileRecord(&record) != kProfileOk || record == nullptr) return 8;
  CopyProfileSettings(record, kStandardSettings, kWholeSettings, nullptr);
  SetProfileEntryName(record, "NoProfile");
  // The answer is kept in a variable because the record must be freed whether or not the write
  // succeeded.
  const int written = WriteProfileFile(record, path);
  FreeProfileRecord(&record);
  return written;
}
