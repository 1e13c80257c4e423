// The file record layer: every file the system reads or writes goes through a
// FileRecord. Records written to drives that are not fixed disks write overlapped, so
// a slow network share does not stall the conversion while it absorbs each block.
//
// Write failures are sticky: a failed or short write, plain or overlapped, sets the
// record's error; later writes return 0 and CloseFileRecord answers 0, so a full disk
// can never pass as a complete output.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kFileRecordOpen = 102030;
constexpr int kMaxPathChars = 255;

struct FileRecord {
  void* handle;            // Win32 file handle
  char path[256];          // path given at open or create, cut to 255 characters
  int32_t openMarker;      // kFileRecordOpen while open
  uint8_t* writeBuffer;    // overlapped mode: own copy of the block in flight (MemAlloc)
  int32_t writeBufferSize; // bytes allocated for writeBuffer
  int32_t overlapped;      // 1 when the record writes overlapped
  int32_t writePending;    // 1 while an overlapped write has not been waited for
  int32_t pendingSize;     // bytes asked of the write in flight
  int32_t writeError;      // sticky: 1 after any failed or short write
  int32_t readError;       // 1 when the last read failed outright
  // The Win32 OVERLAPPED of the record; its 64-bit offset is the file position in
  // overlapped mode. Kept opaque so that core code can hold records.
  alignas(8) unsigned char overlap[32];
};

enum FileRecordMode { kFileRead = 0, kFileWrite = 1, kFileReadWrite = 2 };
enum SeekOrigin { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// Open and create: 1 on success, 0 on failure (marker 0).
int OpenFileRecord(FileRecord* record, const char* path, int mode);
int OpenFileRecordEx(FileRecord* record, const char* path, int mode, int overlappedWanted, int shareFlag);
int CreateFileRecord(FileRecord* record, const char* path, int overlappedWanted, int shareFlag);
int CreateFileRecordWithFolders(FileRecord* record, const char* path);
int CreateFileRecordOverlapped(FileRecord* record, const char* path);

// Operations on an open record. Reads and writes of n <= 0 return 0.
int32_t ReadFileRecord(FileRecord* record, void* buffer, int32_t n);
int32_t WriteFileRecord(FileRecord* record, const void* data, int32_t n);
int64_t SeekFileRecord(FileRecord* record, int64_t offset, int origin);
// 1 when everything written reached the file and the handle closed cleanly.
int CloseFileRecord(FileRecord* record);
int IsFileRecordOpen(const FileRecord* record);
void* GetFileRecordHandle(const FileRecord* record);
int64_t GetFileRecordSize(FileRecord* record);
int GetFileRecordError(const FileRecord* record);
// Sets the last-write time only; `fileTime` is a FILETIME as a 64-bit count.
int SetFileRecordTime(FileRecord* record, uint64_t fileTime);

// Whole-file helpers.
int CopyFileRecordRange(FileRecord* destination, int64_t destinationOffset, FileRecord* source,
                        int64_t sourceOffset, void* buffer, int32_t blockSize);
int WriteWholeFile(const char* path, const void* data, int32_t n);
int32_t ReadWholeFile(const char* path, void* buffer, int32_t max);
int64_t GetFileSizeByName(const char* path);
int CopyResourceFork(const char* sourcePath, const char* destinationPath);
int64_t GetResourceForkSize(const char* path);
int GetPathDriveType(const char* path);
int IsFile(const char* path);
int IsDirectory(const char* path);

// Unique names: returns the length of the result plus one, or 0 (path unchanged)
// when no free name fits.
int MakeUniqueFileName(char* path, int maxLength, int keepEnd, int skipProbe);
int MakeUniqueFileNameDefault(char* path, int maxLength);
// The same, never cutting the last `keptChars` characters of the name (an output
// counter and what follows it; see FitUniqueFileNameKeeping).
int MakeUniqueFileNameKeeping(char* path, int maxLength, int keepEnd, int skipProbe, int keptChars);

// Moves the arriving file `name` in `folder` (found under `currentName` when that is
// not empty) to the name the character map gives it. `newName` (256 bytes) receives
// the name the file now has. 1 when no change was needed or the move succeeded.
int RenameFileWithCharMap(const char* folder, const char* name, const char* currentName, char* newName,
                          const uint8_t map[256][4]);

// Start-up sets this on systems that need the older file-size calls.
void SetUseOlderFileCalls(int on);

// The drive-type decision for overlapped writing, replaceable so that tests can
// drive the overlapped path on a local disk. Answers a Win32 drive type for a root.
using DriveTypeProbe = int (*)(const char* root);
void SetDriveTypeProbe(DriveTypeProbe probe);
