/*
 * Creates, frees and queries the separation profile record and edits the ICC block of its current
 * entry. Nearly all access goes through one lookup that tests the valid mark and the current
 * index, so a bad record yields nullptr there and the callers turn that into a neutral answer or
 * no change. Setters finish by raising flags that tell the rest of the engine the record was
 * edited and its print model is out of date. The ICC block is raw bytes addressed by offsets, and
 * it is created on first use.
 */
#include "colour/profile_record.h"

#include <cstring>

#include "base/memory.h"
#include "colour/print_model.h"

namespace {

constexpr char kNewProfileName[] = "New Profile";

// ICC block layout.
constexpr int kIccGroupStride = 2604;
// Ten names of 256 bytes fill a group up to 2,560, ten 4-byte intents follow up to 2,600, and a
// 4-byte chain length completes the 2,604 bytes.
constexpr int kIccNameSize = 256;
constexpr int kIccIntentOffset = 2560;
constexpr int kIccChainLengthOffset = 2600;
// Mode and choice are the last two 4-byte values of the block: 26,048 + 4 = 26,052. The three
// groups end far below them, at 7,812.
constexpr int kIccModeOffset = 26044;
constexpr int kIccChoiceOffset = 26048;
constexpr int kIccGroups = 3;
constexpr int kIccSlots = 10;

// Copies the bytes so that `at` needs no alignment; the value is in the machine's own byte order.
int32_t LoadInt32(const uint8_t* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

void StoreInt32(uint8_t* at, int32_t v) { std::memcpy(at, &v, 4); }

// The current entry's ICC block. An entry without a block gets one (26,052 zero bytes).
// A block of another kind (a Photoshop table) is never read or written as an ICC block:
// getters then answer nothing, and setters, which make the entry an ICC entry, replace it.
uint8_t* IccBlock(ProfileRecord* record, bool forWriting) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  if (!entry) return nullptr;
  uint8_t** data = CurrentEntryData(record);
  // The length is what tells an ICC block from a Photoshop table; the entry's type is not
  // consulted.
  if (*data && entry->dataLength == kIccBlockSize) return *data;
  if (*data && !forWriting) return nullptr;
  // Reached with no block, or with a foreign one that a setter replaces. A getter on an entry
  // without a block also comes here, so it allocates one while the modified flag stays as it was.
  MemFree(*data);
  *data = static_cast<uint8_t*>(MemAlloc(kIccBlockSize));
  std::memset(*data, 0, kIccBlockSize);
  entry->dataLength = kIccBlockSize;
  return *data;
}

bool IsIccSlot(int group, int slot) { return group >= 0 && group < kIccGroups && slot >= 0 && slot < kIccSlots; }

}  // namespace

int IsValidProfileRecord(const ProfileRecord* record) {
  return record && record->head.validMark == kProfileValidMark ? 1 : 0;
}

// The index is tested against the array size as well as the count, because the count is not
// bounded here. It is -1 while a group file is being read, which also gives nullptr.
ProfileEntry* CurrentProfileEntry(const ProfileRecord* record) {
  if (!IsValidProfileRecord(record)) return nullptr;
  const int index = record->currentEntry;
  if (index < 0 || index >= record->head.entryCount || index >= kMaxProfileEntries) return nullptr;
  return record->entries[index];
}

// Gives the address of the pointer so that a caller can replace the block. Whoever does so must
// free the old block and bring the entry's dataLength into line, as IccBlock and
// LoadPhotoshopTable do.
uint8_t** CurrentEntryData(ProfileRecord* record) {
  if (!CurrentProfileEntry(record)) return nullptr;
  return &record->entryData[record->currentEntry];
}

// Does no test of its own: callers first obtain the current entry or its block, which proves the
// record valid.
void MarkProfileChanged(ProfileRecord* record) {
  record->modified = 1;
  record->modelRebuild = 1;
}

int NewProfileRecord(ProfileRecord** out) {
  if (!out) return kProfileOutOfMemory;
  *out = nullptr;
  auto* record = static_cast<ProfileRecord*>(MemAlloc(sizeof(ProfileRecord)));
  auto* entry = static_cast<ProfileEntry*>(MemAlloc(sizeof(ProfileEntry)));
  auto* model = static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)));
  if (!record || !entry || !model) {
    MemFree(record);
    MemFree(entry);
    MemFree(model);
    return kProfileOutOfMemory;
  }
  // Leaves entries 1 to 15, all block pointers and the path empty.
  std::memset(record, 0, sizeof(*record));
  std::memset(model, 0, sizeof(*model));
  SetProfileEntryDefaults(entry, kNewsprintDefaultSet);
  record->head.entryCount = 1;
  record->head.version = kProfileVersion;
  record->head.validMark = kProfileValidMark;
  CopyProfileText(record->head.entryNames[0], kNewProfileName, kProfileNameSize - 1);
  record->entries[0] = entry;
  record->model = model;
  record->currentEntry = 0;
  record->modified = 1;
  record->modelRebuild = 1;
  *out = record;
  return kProfileOk;
}

void FreeProfileRecord(ProfileRecord** record) {
  if (!record || !IsValidProfileRecord(*record)) return;
  ProfileRecord* r = *record;
  // Goes through all 16 slots and not just the counted ones; unused slots are null since the
  // record was zeroed when made.
  for (int i = 0; i < kMaxProfileEntries; ++i) {
    MemFree(r->entryData[i]);
    MemFree(r->entries[i]);
  }
  MemFree(r->model);
  r->head.validMark = 0;
  MemFree(r);
  *record = nullptr;
}

int GetProfileCount(const ProfileRecord* record) {
  return IsValidProfileRecord(record) ? record->head.entryCount : -1;
}

int GetCurrentProfileEntry(const ProfileRecord* record) {
  return IsValidProfileRecord(record) ? record->currentEntry : -1;
}

// A refused index keeps the previous selection. Selecting is not an edit, so only the rebuild flag
// is set: the print model is built from the current entry.
void SelectProfileEntry(ProfileRecord* record, int index) {
  if (!IsValidProfileRecord(record) || index < 0 || index >= record->head.entryCount) return;
  if (index >= kMaxProfileEntries || !record->entries[index]) return;
  record->currentEntry = static_cast<int16_t>(index);
  record->modelRebuild = 1;
}

// The pointer leads into the record itself, so it ends with the record and shows later renames.
const char* GetProfileEntryName(const ProfileRecord* record) {
  if (!CurrentProfileEntry(record)) return nullptr;
  return record->head.entryNames[record->currentEntry];
}

void SetProfileEntryName(ProfileRecord* record, const char* name) {
  if (!CurrentProfileEntry(record)) return;
  CopyProfileText(record->head.entryNames[record->currentEntry], name, kProfileNameSize - 1);
  // The name is no input of the print model, so no rebuild is asked for.
  record->modified = 1;
}

const char* GetPhotoshopTableName(const ProfileRecord* record) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  return entry ? entry->tableName : nullptr;
}

int IsPhotoshopTableProfile(const ProfileRecord* record) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  return entry && entry->type == kEntryPhotoshopTable ? 1 : 0;
}

// 0 is also the standard type, so the answer alone does not reveal an invalid record;
// GetProfileCount does, with -1.
int GetProfileEntryType(const ProfileRecord* record) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  return entry ? entry->type : 0;
}

// Changes the type alone; block and dataLength stay. An entry set to type 1 with no table loaded
// is therefore refused by WriteProfileFile until LoadPhotoshopTable supplies one.
void SetProfileEntryType(ProfileRecord* record, int type) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  if (!entry || type < 0 || type > kEntryIccProfiles) return;
  entry->type = static_cast<uint8_t>(type);
  MarkProfileChanged(record);
}

void SetProfileJobData(ProfileRecord* record, const void* monitor) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  if (!entry || !monitor) return;
  std::memcpy(&entry->monitor, monitor, sizeof(MonitorRecord));
  MarkProfileChanged(record);
}

void SetIccMode(ProfileRecord* record, int mode) {
  // Tested before IccBlock, which could otherwise replace a Photoshop table for a call that stores
  // nothing.
  if (mode < 0 || mode > 2) return;
  uint8_t* block = IccBlock(record, true);
  if (!block) return;
  StoreInt32(block + kIccModeOffset, mode);
  // Mode 2 stores a chain length of 3, modes 0 and 1 store 2, and only in group 0.
  StoreInt32(block + kIccChainLengthOffset, mode == 2 ? 3 : 2);
  MarkProfileChanged(record);
}

int GetIccMode(ProfileRecord* record) {
  uint8_t* block = IccBlock(record, false);
  return block ? LoadInt32(block + kIccModeOffset) : 0;
}

void SetIccProfileChoice(ProfileRecord* record, int flag) {
  uint8_t* block = IccBlock(record, true);
  if (!block) return;
  StoreInt32(block + kIccChoiceOffset, flag);
  MarkProfileChanged(record);
}

int GetIccProfileChoice(ProfileRecord* record) {
  uint8_t* block = IccBlock(record, false);
  return block ? LoadInt32(block + kIccChoiceOffset) : 0;
}

void SetIccProfileSlot(ProfileRecord* record, const char* name, int intent, int group, int slot) {
  if (!IsIccSlot(group, slot)) return;
  uint8_t* block = IccBlock(record, true);
  if (!block) return;
  // Group 2, slot 9 puts the name at 2 * 2,604 + 9 * 256 = 7,512 and the intent at 5,208 + 2,560 +
  // 36 = 7,804.
  CopyProfileText(reinterpret_cast<char*>(block + kIccGroupStride * group + kIccNameSize * slot), name, kIccNameSize - 1);
  StoreInt32(block + kIccGroupStride * group + kIccIntentOffset + 4 * slot, intent);
  MarkProfileChanged(record);
}

void GetIccProfileSlot(ProfileRecord* record, char* name, int* intent, int group, int slot) {
  // Both outputs are cleared first, so every early return leaves an empty name and intent 0.
  // Either pointer may be null; `name` needs room for 256 bytes.
  if (name) name[0] = 0;
  if (intent) *intent = 0;
  if (!IsIccSlot(group, slot)) return;
  uint8_t* block = IccBlock(record, false);
  if (!block) return;
  if (name) CopyProfileText(name, reinterpret_cast<const char*>(block + kIccGroupStride * group + kIccNameSize * slot), kIccNameSize - 1);
  if (intent) *intent = LoadInt32(block + kIccGroupStride * group + kIccIntentOffset + 4 * slot);
}
