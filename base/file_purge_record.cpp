/*
 * Fills a record's raw image and bounds its texts: initialise a new record before setting further
 * fields, and terminate a stored one before reading its texts as strings.
 */
#include "base/file_purge_record.h"

#include <cstring>

#include "base/configuration_block.h"

namespace {

void SetText(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  for (size_t i = 0; text && i + 1 < size && text[i]; ++i) field[i] = text[i];
}

}  // namespace

void InitFilePurgeRecord(FilePurgeRecord* record, const char* name, const char* folder) {
  std::memset(record, 0, sizeof *record);
  SetText(record->name, sizeof record->name, name);
  // The size is 288 - 33 + 1 = 256 bytes: up to 255 characters in record bytes 33 to 287, then the
  // zero in byte 288.
  SetText(record->folder, kFilePurgeFolderEnd - 33 + 1, folder);
  record->reserved752 = -1;
  record->limit = 100;
  record->byAge = 1;
  record->days = 5;
  record->guard = kRecordGuard;
}

void TerminateFilePurgeTexts(FilePurgeRecord* record) {
  record->name[sizeof record->name - 1] = 0;
  reinterpret_cast<uint8_t*>(record)[kFilePurgeFolderEnd] = 0;
  record->targetFolder[sizeof record->targetFolder - 1] = 0;
}
