// Thread-safe heap with the services the counted allocator relies on: allocate,
// allocate zeroed, resize, free, the size of a block and the total pool size.
// Block sizes are requests rounded up to a multiple of 4 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// Registers the calling task with the heap; called once at start-up.
void PoolRegisterTask();

// Returns a block of at least `bytes` bytes, or nullptr when the heap is exhausted.
void* PoolAlloc(size_t bytes);
void* PoolAllocZeroed(size_t bytes);
// Resizes a block; nullptr (with the old block intact) when it cannot.
void* PoolRealloc(void* block, size_t bytes);
// Frees a block; returns 1, or 0 for a null pointer.
int PoolFree(void* block);
// The size the heap holds for a block (the rounded request); 0 for nullptr.
size_t PoolBlockSize(const void* block);
// Sum of the sizes of all live blocks.
uint64_t PoolTotalSize();

// Test hook: the next `count` allocations fail as if the heap were exhausted.
void PoolFailNextAllocations(int count);
