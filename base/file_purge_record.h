// The file-purging record: the setup of one folder that is cleaned by age, number of
// files or megabytes. The configuration file stores each record as a raw image.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kFilePurgeRecordBytes = 796;
// Every load writes 0 here, so a folder holds at most 255 characters.
constexpr uint32_t kFilePurgeFolderEnd = 288;

struct FilePurgeRecord {
  char name[33];
  char folder[351];
  int32_t enabled;
  char targetFolder[364];
  int32_t reserved752;
  int32_t byLimit;
  int32_t limit;           // files, or megabytes when limitInMegabytes is 1
  int32_t byAge;
  int32_t days;
  int32_t move;            // 1 move to the target folder, 0 delete
  int32_t includeSubfolders;
  int32_t generations;
  int32_t generationCount; // 1..99, other values: no generations
  int32_t limitInMegabytes;
  int32_t guard;
};

// Zero, then the name, the folder and the defaults: by age on with 5 days, limit 100,
// word 752 -1, the guard. Texts longer than their fields are cut.
void InitFilePurgeRecord(FilePurgeRecord* record, const char* name, const char* folder);
// Forces the ends of the name and the target folder to 0 and byte 288 to 0.
void TerminateFilePurgeTexts(FilePurgeRecord* record);

static_assert(sizeof(FilePurgeRecord) == kFilePurgeRecordBytes, "file-purging record size");
static_assert(offsetof(FilePurgeRecord, folder) == 33, "purge folder");
static_assert(offsetof(FilePurgeRecord, enabled) == 384, "purge enabled");
static_assert(offsetof(FilePurgeRecord, targetFolder) == 388, "purge target");
static_assert(offsetof(FilePurgeRecord, reserved752) == 752, "purge word 752");
static_assert(offsetof(FilePurgeRecord, byLimit) == 756, "purge by limit");
static_assert(offsetof(FilePurgeRecord, limit) == 760, "purge limit");
static_assert(offsetof(FilePurgeRecord, byAge) == 764, "purge by age");
static_assert(offsetof(FilePurgeRecord, days) == 768, "purge days");
static_assert(offsetof(FilePurgeRecord, move) == 772, "purge move");
static_assert(offsetof(FilePurgeRecord, includeSubfolders) == 776, "purge subfolders");
static_assert(offsetof(FilePurgeRecord, generations) == 780, "purge generations");
static_assert(offsetof(FilePurgeRecord, generationCount) == 784, "purge generation count");
static_assert(offsetof(FilePurgeRecord, limitInMegabytes) == 788, "purge megabytes");
static_assert(offsetof(FilePurgeRecord, guard) == 792, "purge guard");
