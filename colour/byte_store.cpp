/*
 * Hands out the one byte store the colour engine reads and writes through, falling back to the
 * build's default while none is set. The pointer is atomic but not owned, so an installed store
 * has to outlive its use.
 */
#include "colour/byte_store.h"

#include <atomic>

namespace {
std::atomic<ByteStore*> g_store{nullptr};
}  // namespace

ByteStore* GetColourByteStore() {
  ByteStore* store = g_store.load();
  return store ? store : DefaultColourByteStore();
}

void SetColourByteStore(ByteStore* store) { g_store.store(store); }

int ReadExactly(ByteStore* store, const char* path, int64_t offset, void* buffer, int64_t n) {
  if (!store || !path || n < 0) return 0;
  if (n == 0) return 1;
  return store->Read(path, offset, buffer, n) == n ? 1 : 0;
}
