// A transform for table-builder and cache tests: its entry, grid tables and table slots,
// all freed with the fixture.
#pragma once
#include <cstring>

#include "base/memory.h"
#include "colour/colour_transform_record.h"
#include "colour/grid_tables.h"

class TransformHolder {
 public:
  TransformHolder() {
    t = static_cast<ColourTransform*>(MemAlloc(sizeof(ColourTransform)));
    // Zeroing leaves the table slots and entryData null, so they can be freed whether or not a
    // test filled them.
    std::memset(t, 0, sizeof(*t));
    BuildGridIndexTables(&t->grid);
  }
  ~TransformHolder() {
    for (uint8_t*& table : t->tables) MemFree(table);
    MemFree(t->entryData);
    MemFree(t);
  }
  // A copy would free the same memory a second time.
  TransformHolder(const TransformHolder&) = delete;
  TransformHolder& operator=(const TransformHolder&) = delete;

  uint8_t* Table(int slot, size_t size) {
    MemFree(t->tables[slot]);
    t->tables[slot] = static_cast<uint8_t*>(MemAlloc(size));
    // The fill makes bytes a builder left unwritten show up. A second call for the slot
    // invalidates the earlier pointer.
    std::memset(t->tables[slot], 0xA5, size);
    return t->tables[slot];
  }
  // The old block is freed before the copy, so data must not point into it.
  void SetData(const uint8_t* data, size_t size) {
    MemFree(t->entryData);
    t->entryData = static_cast<uint8_t*>(MemAlloc(size));
    std::memcpy(t->entryData, data, size);
  }

  ColourTransform* t;
};
