// Counted memory: every heap block of the system is taken through MemAlloc and given
// back through MemFree, which keep live block and byte counts for the Activity page.
// A second pair of counters follows the global memory blocks that hold image pixels.
#pragma once
#include <cstddef>
#include <cstdint>

// Returns a block of `bytes` bytes; nullptr for 0 bytes. Never returns nullptr for a
// larger request: an exhausted heap ends in the out-of-memory stop.
void* MemAlloc(size_t bytes);
// Gives a block back; a null pointer is ignored (answers 0).
int MemFree(void* block);

// Heap and image-memory figures: bytes = pool size + global bytes,
// blocks = heap blocks + global blocks.
void GetMemoryTotals(int64_t* bytes, int64_t* blocks);
void RegisterMemoryTask();

// Raw counter values, for the Activity page and tests.
int64_t GetHeapBlockCount();
int64_t GetHeapByteTotal();
int64_t GetGlobalBlockCount();
int64_t GetGlobalByteTotal();

// Counting of image memory blocks. The Win32 side wraps these around its global
// allocation calls; the subtraction clamps both counters at 0.
void CountGlobalBlockAdded(int64_t bytes);
void CountGlobalBlockReleased(int64_t bytes);
void ResetGlobalBlockCounters();

// Win32 only: global allocation with counting, and the uncounting of a block that
// the image-file library is about to free. Handles are HGLOBAL values.
void* AllocateGlobalBlock(unsigned flags, size_t bytes);
void ReleaseGlobalBlockCount(void* handle);

// The out-of-memory stop: a process-wide hook that must not return. The default
// (nullptr restores it) aborts in the native build and raises the software exception
// kOutOfMemoryException in the Win32 build, which the crash handler turns into a restart.
using OutOfMemoryStop = void (*)(size_t requested);
constexpr uint32_t kOutOfMemoryException = 0xE0504D01u;
void SetOutOfMemoryStop(OutOfMemoryStop stop);
OutOfMemoryStop DefaultOutOfMemoryStop();
[[noreturn]] void RaiseOutOfMemoryStop(size_t requested);

uint32_t InvertBits(uint32_t value);
uint32_t InvertMaskBits(uint32_t value);
