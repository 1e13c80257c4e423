// Profile files: ".prf" (a 33-byte name, one 968-byte entry and its data block), old
// profile group files ".pgp" (read only, to convert them) and Photoshop separation table
// files. All go through the colour engine's byte store. Every length and count in a file
// is checked before it is used: a damaged file is refused, never half read.
#pragma once
#include <cstdint>

#include "colour/profile_record.h"

// Reads the ".prf" file at `path` into `entry` and, when `withData` is set and the type
// needs one, a newly allocated data block (*data; nullptr for type 0). 1 on success; 0,
// with `entry` and `*data` untouched, when the file is missing, short, or carries a type
// other than 0..2 or a data length that does not fit its type (type 1 must hold a
// 252,327-byte table beginning 01 2C 01, type 2 a 26,052-byte block; type 0 is given
// length 0).
int ReadProfileEntryFile(const char* path, ProfileEntry* entry, uint8_t** data, int withData);

// 1 or 0. A new record whose entry is read from the file, named `name` (cut to 32
// characters), with `path` stored. On 0 the pointer is none.
int ReadProfileFile(ProfileRecord** out, const char* path, const char* name);
// 0, 2, 4 (missing, short, damaged, or a count of 0 or above 16) or 6 (version not 2 or 3).
int ReadProfileGroupFile(ProfileRecord** out, const char* path);
// Writes the current entry as a ".prf" file at `path`, or at the record's own path when
// `path` is none or empty. 0; 8 for an invalid record or an entry whose type lacks its
// data block; 4 when the file could not be written (the previous file is kept).
int WriteProfileFile(ProfileRecord* record, const char* path);
// Writes the neutral profile "NoProfile" (one entry of the standard settings) at `path`;
// what WriteProfileFile answers, or 8 when no record could be made.
int WriteNeutralProfileFile(const char* path);
// 0 or 4. Makes the current entry a Photoshop-table entry from the table file at `path`.
// The whole table is read and checked before anything changes.
int LoadPhotoshopTable(ProfileRecord* record, const char* path);
int IsPhotoshopTableFile(const char* path);
