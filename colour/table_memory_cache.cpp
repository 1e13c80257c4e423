/*
 * Keeps whole cache files in a fixed array of slots and hands out readers that point straight into
 * a slot's content. Opening gets the file's stamp from the colour byte store, then reuses a slot
 * whose path, write time and size agree, or reads the file into an empty or evicted slot. Reads
 * and peeks then advance the reader's own position. A null content marks an empty slot, and
 * clearing a slot frees bytes that an earlier reader may still point to.
 */
#include "colour/table_memory_cache.h"

#include <cstring>

#include "base/memory.h"
#include "colour/byte_store.h"

namespace {

struct CacheSlot {
  char path[256];
  uint8_t* content;
  int64_t size;
  uint64_t writeTime;
  uint64_t lastUse;  // order of last read; 0 until the first read
};

CacheSlot g_slots[kTableCacheSlots];
uint64_t g_useClock = 0;

constexpr int64_t kHead = 4 + 968 + 8;
constexpr int64_t kPhotoshopTable = 252327;
constexpr int64_t kTable = 524288;
// The largest set is 4 * kTable: 980 + 252327 + 2097152 = 2350459, which is kLargestCacheFile. A
// larger set needs that constant raised too.
constexpr int64_t kTableSets[] = {kTable, 3 * kTable, 3 * kTable + 65536, 4 * kTable, 3 * kTable + 768};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A to Z, so slashes and accented letters must match exactly. The last test holds only
// when both strings end together: "p1" and "p18" differ.
bool SamePath(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (Lower(*a) != Lower(*b)) return false;
  }
  return *a == *b;
}

void ClearSlot(CacheSlot& slot) {
  MemFree(slot.content);
  std::memset(&slot, 0, sizeof(slot));
}

// The slot holding the current version of the file, or -1; a slot of the path that no
// longer matches the file is emptied.
int FindCurrentSlot(const char* path, const FileStamp* stamp) {
  for (int i = 0; i < kTableCacheSlots; ++i) {
    CacheSlot& slot = g_slots[i];
    if (!slot.content || !SamePath(slot.path, path)) continue;
    // Without a stamp, as for a deleted file, the slot is cleared too, so a missing file is not
    // served from memory.
    if (stamp && slot.writeTime == stamp->writeTime && slot.size == stamp->size) return i;
    ClearSlot(slot);
  }
  return -1;
}

// The first empty slot, else the one read longest ago (the first of equal ones), emptied.
int FreeSlot() {
  int oldest = 0;
  for (int i = 0; i < kTableCacheSlots; ++i) {
    if (!g_slots[i].content) return i;
    // Slots not yet read hold 0 and are evicted first; peeking does not change lastUse.
    if (g_slots[i].lastUse < g_slots[oldest].lastUse) oldest = i;
  }
  ClearSlot(g_slots[oldest]);
  return oldest;
}

void StartReader(CachedTableReader* reader, const CacheSlot& slot) {
  std::memcpy(reader->path, slot.path, sizeof(reader->path));
  reader->content = slot.content;
  reader->size = slot.size;
  reader->position = 0;
}

}  // namespace

int IsValidCacheFileSize(int64_t size) {
  for (int64_t tables : kTableSets) {
    if (size == kHead + tables || size == kHead + kPhotoshopTable + tables) return 1;
  }
  return 0;
}

int OpenCachedTableFile(CachedTableReader* reader, const char* path) {
  if (!reader) return 0;
  std::memset(reader, 0, sizeof(*reader));
  if (!path || std::strlen(path) > 255) return 0;
  ByteStore* store = GetColourByteStore();
  FileStamp stamp{};
  const bool exists = store->Stat(path, &stamp) == 1;
  const int current = FindCurrentSlot(path, exists ? &stamp : nullptr);
  if (current >= 0) {
    StartReader(reader, g_slots[current]);
    return 1;
  }
  if (!exists || stamp.size > kLargestCacheFile || !IsValidCacheFileSize(stamp.size)) return 0;
  auto* content = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(stamp.size)));
  // The bytes are read before a slot is chosen, so a short read fails without evicting another
  // file.
  if (store->Read(path, 0, content, stamp.size) != stamp.size) {
    MemFree(content);
    return 0;
  }
  CacheSlot& slot = g_slots[FreeSlot()];
  std::strcpy(slot.path, path);
  slot.content = content;
  slot.size = stamp.size;
  slot.writeTime = stamp.writeTime;
  slot.lastUse = 0;
  StartReader(reader, slot);
  return 1;
}

const uint8_t* PeekCachedTableFile(CachedTableReader* reader, int64_t n) {
  // The bytes left are compared with n because position + n could overflow for a huge n.
  if (!reader || !reader->content || n < 0 || reader->size - reader->position < n) return nullptr;
  const uint8_t* at = reader->content + reader->position;
  reader->position += n;
  return at;
}

int64_t ReadCachedTableFile(CachedTableReader* reader, void* destination, int64_t n) {
  if (!reader || !reader->content || n <= 0) return 0;
  const int64_t left = reader->size - reader->position;
  const int64_t count = n < left ? n : left;
  if (count > 0) std::memcpy(destination, reader->content + reader->position, static_cast<size_t>(count));
  reader->position += count;
  // Raised before use, so a slot that has been read is above 0. The reader keeps no slot index, so
  // its slot is found again by path.
  ++g_useClock;
  for (CacheSlot& slot : g_slots) {
    if (slot.content && SamePath(slot.path, reader->path)) slot.lastUse = g_useClock;
  }
  return count;
}

void DropCachedTableFile(const char* path) {
  if (!path) return;
  for (CacheSlot& slot : g_slots) {
    if (slot.content && SamePath(slot.path, path)) ClearSlot(slot);
  }
}

void FreeTableMemoryCache() {
  for (CacheSlot& slot : g_slots) ClearSlot(slot);
}

int CountCachedTableFiles() {
  int n = 0;
  for (const CacheSlot& slot : g_slots) n += slot.content ? 1 : 0;
  return n;
}
