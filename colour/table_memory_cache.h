// The memory cache of colour-table cache files: the five most recently used files are
// kept whole, so that a busy channel does not reread them for every image. A slot is
// used only while its file's last-write time and size are both unchanged. Process-wide;
// used by the processing thread only.
#pragma once
#include <cstdint>

constexpr int kTableCacheSlots = 5;
constexpr int64_t kLargestCacheFile = 2350459;  // RGB-to-CMYK tables with a Photoshop table

struct CachedTableReader {
  char path[256];
  const uint8_t* content;  // the slot's copy of the file; valid until the next open
  int64_t size;
  int64_t position;
};

// 1 when `size` is the size of some valid cache file.
int IsValidCacheFileSize(int64_t size);

// 1 with the reader at the start of the file's content, 0 when the file is missing, of no
// valid cache size, or could not be read whole.
int OpenCachedTableFile(CachedTableReader* reader, const char* path);
// Copies min(n, bytes left) bytes and marks the file as just used; the count copied.
int64_t ReadCachedTableFile(CachedTableReader* reader, void* destination, int64_t n);
// The next n bytes in place (advancing), or nullptr when fewer are left.
const uint8_t* PeekCachedTableFile(CachedTableReader* reader, int64_t n);

// Forgets the slot of a path (before the file is rewritten).
void DropCachedTableFile(const char* path);
// Empties every slot (at exit, and for tests).
void FreeTableMemoryCache();
// The number of slots in use (for tests and the Activity page).
int CountCachedTableFiles();
