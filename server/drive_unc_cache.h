// The drive-letter to network-path cache: which share a connected network drive
// stands for, so that paths on mapped drives can be shown and compared in their
// network form without asking the network each time.
#pragma once
#include <cstdint>

#include "server/case_fold.h"

constexpr int kDriveUncRows = 64;
constexpr int kDriveUncTextBytes = 256;

struct DriveUncRow {
  char network[kDriveUncTextBytes];  // "\\server\share"
  char drive[kDriveUncTextBytes];    // "X:"
};
struct DriveUncCache {
  int32_t count;
  DriveUncRow rows[kDriveUncRows];
};

void ClearDriveUncCache(DriveUncCache* cache);
// Remembers the pair; a row of the same drive is replaced (the drive was connected
// to another share since), a full cache takes no new drive. Texts longer than 255
// characters are not remembered.
void RememberDriveUncPair(DriveUncCache* cache, const char* network, const char* drive);
// Forgets the row of the drive.
void ForgetDriveUncRow(DriveUncCache* cache, const char* drive);
// With a non-empty network path: a cached network path that begins it (ignoring case,
// before '\' or the end) gives the cached drive plus the rest in drivePath. With an
// empty network path: a cached drive that begins drivePath gives the network path,
// a '\' unless the rest begins with one, and the rest, in network. Both texts are
// 256 bytes. 1 when found and the result fits 255 characters; 0 leaves both as they were.
int LookUpDriveUncCache(const DriveUncCache* cache, char* network, char* drivePath, const CaseFoldTable& fold);

// Win32 build: the network form of a path on a connected network drive ("X:\..."),
// upper-cased, into out (256 bytes); 1 when mapped. Cached rows are checked against
// the drive's present connection and replaced when it changed.
int MapDriveToUnc(char* out, const char* path);
