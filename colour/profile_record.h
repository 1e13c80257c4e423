// A separation profile in memory: up to 16 entries of which one is current. The first
// 556 bytes are also the head of a profile group file, so their offsets are fixed; the
// memory-only fields follow. A record is valid while it carries the valid mark; queries
// on anything else answer a neutral value and changes are ignored.
#pragma once
#include <cstddef>
#include <cstdint>

#include "colour/profile_entry.h"

struct PrintModel;

constexpr int kMaxProfileEntries = 16;
constexpr uint32_t kProfileValidMark = 38759;  // 0x9767
constexpr uint16_t kProfileVersion = 3;        // 968-byte entries
constexpr uint16_t kProfileVersionOld = 2;     // 636-byte entries
constexpr int kProfileRecordHeadSize = 556;

// Results of the profile file operations.
enum ProfileResult {
  kProfileOk = 0,
  kProfileOutOfMemory = 2,
  kProfileFileError = 4,
  kProfileBadVersion = 6,
  kProfileInvalid = 8,
};

struct ProfileRecordHead {
  uint16_t entryCount;                                 // 0: 1..16
  uint8_t reserved2;                                   // 2
  uint8_t reserved3[16];                               // 3
  char entryNames[kMaxProfileEntries][kProfileNameSize];  // 19
  uint8_t pad547;                                      // 547
  uint16_t version;                                    // 548
  uint8_t pad550[2];                                   // 550
  uint32_t validMark;                                  // 552
};
static_assert(sizeof(ProfileRecordHead) == kProfileRecordHeadSize, "record head is 556 bytes");
static_assert(offsetof(ProfileRecordHead, entryNames) == 19, "record head layout");
static_assert(offsetof(ProfileRecordHead, version) == 548, "record head layout");
static_assert(offsetof(ProfileRecordHead, validMark) == 552, "record head layout");

struct ProfileRecord {
  ProfileRecordHead head;
  char path[128];          // file the record came from, at most 127 characters
  int16_t currentEntry;    // -1 while a group file is being read
  uint8_t modified;        // 1 after any change
  uint8_t modelRebuild;    // 1 when the print model must be rebuilt before the next preview
  ProfileEntry* entries[kMaxProfileEntries];   // owned
  uint8_t* entryData[kMaxProfileEntries];      // owned data block of each entry, or nullptr
  PrintModel* model;                           // owned work buffer of the ink preview
};

int IsValidProfileRecord(const ProfileRecord* record);
// The current entry of a valid record, or nullptr.
ProfileEntry* CurrentProfileEntry(const ProfileRecord* record);
// Where the current entry's data block pointer lives, or nullptr.
uint8_t** CurrentEntryData(ProfileRecord* record);
// Marks a change: the modified and model-rebuild flags.
void MarkProfileChanged(ProfileRecord* record);

// 0 or 2. A record with one entry "New Profile" holding default set 20.
int NewProfileRecord(ProfileRecord** out);
// Frees a valid record with its entries, blocks and work buffer, and sets the pointer to
// none; an invalid record is left alone.
void FreeProfileRecord(ProfileRecord** record);

int GetProfileCount(const ProfileRecord* record);         // -1 when invalid
int GetCurrentProfileEntry(const ProfileRecord* record);  // -1 when invalid
void SelectProfileEntry(ProfileRecord* record, int index);
const char* GetProfileEntryName(const ProfileRecord* record);  // nullptr when invalid
void SetProfileEntryName(ProfileRecord* record, const char* name);
const char* GetPhotoshopTableName(const ProfileRecord* record);
int IsPhotoshopTableProfile(const ProfileRecord* record);
int GetProfileEntryType(const ProfileRecord* record);
void SetProfileEntryType(ProfileRecord* record, int type);
// Copies a MonitorRecord (36 bytes) into the current entry.
void SetProfileJobData(ProfileRecord* record, const void* monitor);

// The ICC block of the current entry (created, 26,052 zero bytes, when the entry holds no
// block of that size). Groups 0..2, slots 0..9; out-of-range arguments store nothing and
// getters then answer 0 or an empty name.
void SetIccMode(ProfileRecord* record, int mode);
int GetIccMode(ProfileRecord* record);
void SetIccProfileChoice(ProfileRecord* record, int flag);
int GetIccProfileChoice(ProfileRecord* record);
void SetIccProfileSlot(ProfileRecord* record, const char* name, int intent, int group, int slot);
void GetIccProfileSlot(ProfileRecord* record, char* name, int* intent, int group, int slot);

// Copies one group of settings into the current entry (see profile_copy.cpp); 1 or 0.
int CopyProfileSettings(ProfileRecord* record, int source, int part, const char* path);
