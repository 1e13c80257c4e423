#include "memory.h"

#include <atomic>
#include <cstdlib>

#include "platform/heap/pool_heap.h"

namespace {

// 64-bit counters: a server that runs for years must not wrap them.
std::atomic<int64_t> g_heapBlocks{0};
std::atomic<int64_t> g_heapBytes{0};
std::atomic<int64_t> g_globalBlocks{0};
std::atomic<int64_t> g_globalBytes{0};

std::atomic<OutOfMemoryStop> g_outOfMemoryStop{nullptr};

// Lowers a counter by `amount` but never below 0.
void SubtractClamped(std::atomic<int64_t>& counter, int64_t amount) {
  int64_t current = counter.load();
  int64_t next;
  do {
    next = current > amount ? current - amount : 0;
  } while (!counter.compare_exchange_weak(current, next));
}

}  // namespace

void SetOutOfMemoryStop(OutOfMemoryStop stop) {
  g_outOfMemoryStop.store(stop);
}

void RaiseOutOfMemoryStop(size_t requested) {
  OutOfMemoryStop stop = g_outOfMemoryStop.load();
  (stop ? stop : DefaultOutOfMemoryStop())(requested);
  std::abort();  // a hook that returns still must not let the caller go on
}

void* MemAlloc(size_t bytes) {
  if (bytes == 0) return nullptr;
  void* block = PoolAlloc(bytes);
  if (!block) RaiseOutOfMemoryStop(bytes);
  // Both sides count the size the heap holds, so the total returns to where it was.
  g_heapBlocks.fetch_add(1);
  g_heapBytes.fetch_add(static_cast<int64_t>(PoolBlockSize(block)));
  return block;
}

int MemFree(void* block) {
  if (!block) return 0;
  g_heapBytes.fetch_sub(static_cast<int64_t>(PoolBlockSize(block)));
  g_heapBlocks.fetch_sub(1);
  return PoolFree(block);
}

void GetMemoryTotals(int64_t* bytes, int64_t* blocks) {
  if (bytes) *bytes = static_cast<int64_t>(PoolTotalSize()) + g_globalBytes.load();
  if (blocks) *blocks = g_globalBlocks.load() + g_heapBlocks.load();
}

void RegisterMemoryTask() { PoolRegisterTask(); }

int64_t GetHeapBlockCount() { return g_heapBlocks.load(); }
int64_t GetHeapByteTotal() { return g_heapBytes.load(); }
int64_t GetGlobalBlockCount() { return g_globalBlocks.load(); }
int64_t GetGlobalByteTotal() { return g_globalBytes.load(); }

void CountGlobalBlockAdded(int64_t bytes) {
  g_globalBlocks.fetch_add(1);
  g_globalBytes.fetch_add(bytes);
}

void CountGlobalBlockReleased(int64_t bytes) {
  SubtractClamped(g_globalBlocks, 1);
  SubtractClamped(g_globalBytes, bytes);
}

void ResetGlobalBlockCounters() {
  g_globalBlocks.store(0);
  g_globalBytes.store(0);
}

uint32_t InvertBits(uint32_t value) { return ~value; }
uint32_t InvertMaskBits(uint32_t value) { return ~value; }
