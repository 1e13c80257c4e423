/*
 * Puts a header holding the rounded size in front of each block taken from the C heap and keeps an
 * atomic sum of those sizes. Callers receive the address just past the header, and freeing,
 * resizing and size queries step back from that address to reach it, so they need a pointer that
 * was handed out here. A shared countdown can make allocations and resizes fail before the C heap
 * is touched.
 */
#include "pool_heap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Every block carries a header with its rounded size, aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
  size_t size;
};

std::atomic<uint64_t> g_poolSize{0};
std::atomic<int> g_failCount{0};

constexpr size_t kMaxRequest = (size_t(1) << 46);

// Adding 3 and clearing the two low bits rounds up: 5 becomes 8, 8 stays 8.
size_t RoundedSize(size_t bytes) { return (bytes + 3) & ~size_t(3); }

BlockHeader* HeaderOf(const void* block) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block))) - 1;
}

bool ShouldFail() {
  int n = g_failCount.load();
  while (n > 0) {
    // A failed exchange reloads n, so concurrent callers each use up a separate failure.
    if (g_failCount.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}

void* AllocateBlock(size_t bytes, bool zeroed) {
  if (bytes > kMaxRequest || ShouldFail()) return nullptr;
  size_t size = RoundedSize(bytes == 0 ? 1 : bytes);
  void* raw = zeroed ? std::calloc(1, sizeof(BlockHeader) + size) : std::malloc(sizeof(BlockHeader) + size);
  if (!raw) return nullptr;
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = size;
  g_poolSize.fetch_add(size);
  return header + 1;
}

}  // namespace

void PoolRegisterTask() {}

void* PoolAlloc(size_t bytes) { return AllocateBlock(bytes, false); }

void* PoolAllocZeroed(size_t bytes) { return AllocateBlock(bytes, true); }

void* PoolRealloc(void* block, size_t bytes) {
  if (!block) return PoolAlloc(bytes);
  if (bytes > kMaxRequest || ShouldFail()) return nullptr;
  BlockHeader* old = HeaderOf(block);
  // Must be read before realloc, which may release the old header.
  size_t oldSize = old->size;
  size_t size = RoundedSize(bytes == 0 ? 1 : bytes);
  void* raw = std::realloc(old, sizeof(BlockHeader) + size);
  if (!raw) return nullptr;
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = size;
  g_poolSize.fetch_add(size);
  g_poolSize.fetch_sub(oldSize);
  return header + 1;
}

int PoolFree(void* block) {
  if (!block) return 0;
  BlockHeader* header = HeaderOf(block);
  g_poolSize.fetch_sub(header->size);
  std::free(header);
  return 1;
}

size_t PoolBlockSize(const void* block) { return block ? HeaderOf(block)->size : 0; }

uint64_t PoolTotalSize() { return g_poolSize.load(); }

void PoolFailNextAllocations(int count) { g_failCount.store(count); }
