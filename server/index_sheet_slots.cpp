/*
 * Keeps a table of per-channel sets that are made on first request, found again by channel name
 * and freed together.
 */
#include "server/index_sheet_slots.h"

#include <cstring>

#include "base/memory.h"

namespace {

IndexSheetSet* g_sets[kIndexSheetSets] = {};

}  // namespace

IndexSheetSet* GetIndexSheetSet(const char* name, size_t nameBytes) {
  // At most 63 bytes, so the zeroed 64-byte name stays terminated; longer names that agree in
  // these bytes share one set.
  const size_t length = strnlen(name, nameBytes < 63 ? nameBytes : 63);
  for (IndexSheetSet*& set : g_sets) {
    if (set && std::strlen(set->channelName) == length && std::memcmp(set->channelName, name, length) == 0) return set;
  }
  // Only after the whole table was searched, as a free place may come before the wanted set.
  for (IndexSheetSet*& set : g_sets) {
    if (set) continue;
    set = static_cast<IndexSheetSet*>(MemAlloc(sizeof(IndexSheetSet)));
    std::memset(set, 0, sizeof(IndexSheetSet));
    std::memcpy(set->channelName, name, length);
    for (IndexSheetSlot& slot : set->slots) InitImageRecord(&slot.image);
    return set;
  }
  return nullptr;
}

IndexSheetSet* GetIndexSheetSetAt(int index) {
  return index >= 0 && index < kIndexSheetSets ? g_sets[index] : nullptr;
}

void EmptyIndexSheetSet(IndexSheetSet* set) {
  if (!set) return;
  for (IndexSheetSlot& slot : set->slots) {
    FreeImage(&slot.image);  // thumbnails own no data blocks
    InitImageRecord(&slot.image);
    slot.text[0] = 0;
  }
  set->count = 0;
}

void FreeIndexSheetSets() {
  for (IndexSheetSet*& set : g_sets) {
    if (!set) continue;
    EmptyIndexSheetSet(set);
    MemFree(set);
    set = nullptr;
  }
}
