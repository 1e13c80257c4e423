// Input file sets: the bytes of one input file, or of a small group of files that
// belong together, in memory for the readers, with the offset where the image data
// starts. Each file is shared through a named file mapping guarded by a mutex named
// after it, so every reader of the same file takes its turn; a file that cannot be
// mapped, or whose mutex stays held, is read into memory instead.
#pragma once
#include <cstddef>
#include <cstdint>

#include "file_record.h"
#include "input_detect.h"

struct SharedFileMapping {
  uint32_t flags;     // bit 1 read, bit 2 write (sets always read)
  int64_t size;       // bytes mapped
  const uint8_t* view;
  void* mapping;      // file mapping handle
  void* file;         // the file handle; owned by the set's FileRecord, never closed here
  void* mutex;        // named mutex
  int32_t lockCount;  // how often this set holds the mutex
};

struct InputFileSet {
  const uint8_t* data[kMaxSetFiles];   // each file's bytes + the data offset
  const uint8_t* bytes[kMaxSetFiles];  // mapped view or memory copy
  SharedFileMapping* mappings[kMaxSetFiles];
  FileRecord files[kMaxSetFiles];
  int32_t sizes[kMaxSetFiles];  // bytes from the data start to the end
  int32_t dataOffset;
  int32_t count;  // 0 when closed
  char* paths[kMaxSetFiles];
  int32_t copied[kMaxSetFiles];  // 1 for a file read into memory
};

// Opens the set named by a C-string path (one file).
int OpenInputFileSet(InputFileSet* set, const char* path);
// Opens the set named by a path buffer that may be a packed group of names.
int OpenInputFileSetBytes(InputFileSet* set, const char* path, size_t pathBytes);
int CloseInputFileSet(InputFileSet* set);

// Maps `mapping->file` (size set) under the name derived from `path`; 1 when mapped,
// else 0 with everything it made undone. The file handle stays open.
int MapSharedFile(SharedFileMapping* mapping, const char* path);

// Longest a set waits for another reader's mutex before it copies the file instead.
void SetInputMutexWaitMs(uint32_t milliseconds);
// Open attempts for a missing or locked input, and the pause between them.
void SetInputOpenRetries(int attempts, uint32_t pauseMs);
// Times a set found a mutex abandoned by a reader that ended without releasing it.
int64_t GetAbandonedInputMutexCount();
