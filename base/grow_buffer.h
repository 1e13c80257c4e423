// A byte buffer on the counted heap that grows as data is appended: encoders write into
// it without knowing the final size, so no output is ever cut at a guessed capacity.
#pragma once
#include <cstddef>
#include <cstdint>

struct GrowBuffer {
  uint8_t* data;    // MemAlloc block, or nullptr while empty
  size_t length;    // bytes in use
  size_t capacity;  // bytes allocated
};

// Largest buffer the system builds in memory: every image file and encoding it hands
// on has 32-bit lengths.
constexpr size_t kMaxGrowBufferBytes = 0x7FFFFFFFu;

void InitGrowBuffer(GrowBuffer* buffer);
// Makes room for `bytes` in all; 0 when that is above kMaxGrowBufferBytes.
int ReserveGrowBuffer(GrowBuffer* buffer, size_t bytes);
// Appends `n` bytes; 0 (buffer unchanged) when the result would be too large.
int AppendGrowBuffer(GrowBuffer* buffer, const void* bytes, size_t n);
// Writes `n` bytes at `offset`, growing the buffer and its length as needed.
int WriteGrowBuffer(GrowBuffer* buffer, size_t offset, const void* bytes, size_t n);
void FreeGrowBuffer(GrowBuffer* buffer);
// Hands the block to the caller (who frees it with MemFree) and empties the buffer.
uint8_t* ReleaseGrowBuffer(GrowBuffer* buffer);
