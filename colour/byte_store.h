// The files of the colour engine (profiles, profile groups, Photoshop separation tables,
// colour-table cache files) are read and written through a byte store, so that the
// readers stay portable and tests can stand in for the disk. The Win32 build's default
// store works over the FileRecord layer; the native build's default store has no files.
#pragma once
#include <cstdint>

struct ByteSpan {
  const void* data;
  int64_t size;
};

// What identifies one version of a file: its last-write time (a 64-bit FILETIME count in
// the Win32 store) and its size.
struct FileStamp {
  uint64_t writeTime;
  int64_t size;
};

class ByteStore {
 public:
  virtual ~ByteStore() = default;
  // 1 with the stamp of the file at `path`, 0 when it does not exist or cannot be opened.
  virtual int Stat(const char* path, FileStamp* stamp) = 0;
  // Reads up to `n` bytes from `offset` into `buffer`; the count read, or -1 when the
  // file cannot be opened.
  virtual int64_t Read(const char* path, int64_t offset, void* buffer, int64_t n) = 0;
  // Writes the parts, in order, to a temporary file in the target folder (making missing
  // folders) and renames it over `path` once every byte is written. 1 on success; on any
  // failure the temporary file is removed and the file at `path` is left as it was.
  virtual int WriteReplacing(const char* path, const ByteSpan* parts, int count) = 0;
};

// The store every colour-engine file goes through. Set by start-up or by a test;
// nullptr restores the build's default store.
ByteStore* GetColourByteStore();
void SetColourByteStore(ByteStore* store);
ByteStore* DefaultColourByteStore();

// Reads exactly `n` bytes at `offset`; 1 when all of them were there.
int ReadExactly(ByteStore* store, const char* path, int64_t offset, void* buffer, int64_t n);
