// Free-space and drive queries that guard output writing and place default folders.
#pragma once
#include <cstdint>

constexpr int32_t kFreeBytesCeiling = 2147483647;

// Answers the bytes free to the caller on the disk that holds `folder` ("" for the
// current directory's disk); false when the folder cannot be asked about.
using FreeSpaceQuery = bool (*)(const char* folder, uint64_t* freeBytes, void* context);

// The free bytes for the path's parent folder (GetParentPath); when that folder does
// not exist yet (routing and CreateFileRecordWithFolders make it later), its nearest
// ancestor that answers, up to the root ("X:\" or "\\server\share\"). Free space that
// does not fit a non-negative 32-bit value gives 2,147,483,647; 0 when nothing answers.
int32_t GetFreeDiskBytes(const char* path, FreeSpaceQuery query, void* context);
int32_t GetFreeDiskBytes(const char* path);

// The letter of the fixed drive with the largest capacity; capacity[i] is the
// capacity of drive 'A' + i, negative for drives that are missing or not fixed. The
// first of equal drives wins; 'C' when there is none.
char PickLargestDrive(const double capacity[26]);
// The same over the drives of this machine (DRIVE_FIXED, bytes per sector x sectors
// per cluster x total clusters).
char FindLargestFixedDrive();
