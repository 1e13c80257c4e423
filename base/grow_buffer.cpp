/*
 * Keeps bytes in one heap block that is replaced by a larger one when it runs out of room.
 * Appending is a write at the current length, and each write reserves its room first. A pointer
 * into the block holds only until the next growth.
 */
#include "grow_buffer.h"

#include <cstring>

#include "memory.h"

void InitGrowBuffer(GrowBuffer* buffer) { *buffer = GrowBuffer{nullptr, 0, 0}; }

int ReserveGrowBuffer(GrowBuffer* buffer, size_t bytes) {
  if (bytes <= buffer->capacity) return 1;
  if (bytes > kMaxGrowBufferBytes) return 0;
  // Doubling keeps appends amortised linear.
  size_t capacity = buffer->capacity < 4096 ? 4096 : buffer->capacity;
  while (capacity < bytes) capacity = capacity > kMaxGrowBufferBytes / 2 ? kMaxGrowBufferBytes : capacity * 2;
  auto* block = static_cast<uint8_t*>(MemAlloc(capacity));
  if (buffer->length) std::memcpy(block, buffer->data, buffer->length);
  MemFree(buffer->data);
  buffer->data = block;
  buffer->capacity = capacity;
  return 1;
}

int WriteGrowBuffer(GrowBuffer* buffer, size_t offset, const void* bytes, size_t n) {
  // Subtracting instead of adding keeps offset + n from wrapping round.
  if (offset > kMaxGrowBufferBytes || n > kMaxGrowBufferBytes - offset) return 0;
  const size_t end = offset + n;
  if (!ReserveGrowBuffer(buffer, end)) return 0;
  // A write past the end zeroes the gap: length 10 and offset 14 clear bytes 10 to 13.
  if (offset > buffer->length) std::memset(buffer->data + buffer->length, 0, offset - buffer->length);
  if (n) std::memcpy(buffer->data + offset, bytes, n);
  if (end > buffer->length) buffer->length = end;
  return 1;
}

int AppendGrowBuffer(GrowBuffer* buffer, const void* bytes, size_t n) {
  return WriteGrowBuffer(buffer, buffer->length, bytes, n);
}

void FreeGrowBuffer(GrowBuffer* buffer) {
  MemFree(buffer->data);
  InitGrowBuffer(buffer);
}

uint8_t* ReleaseGrowBuffer(GrowBuffer* buffer) {
  uint8_t* data = buffer->data;
  InitGrowBuffer(buffer);
  return data;
}
