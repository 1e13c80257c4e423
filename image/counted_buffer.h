// A growable byte buffer on the counted heap, for blocks that metadata code builds
// a part at a time. Release() hands the block to the caller (who frees it with MemFree).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/memory.h"

class CountedBuffer {
 public:
  CountedBuffer() = default;
  explicit CountedBuffer(int64_t capacity) { Reserve(capacity); }
  ~CountedBuffer() { MemFree(data_); }
  CountedBuffer(const CountedBuffer&) = delete;
  CountedBuffer& operator=(const CountedBuffer&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  int64_t size() const { return size_; }

  // Makes room for at least `capacity` bytes in all, doubling as it grows.
  void Reserve(int64_t capacity) {
    if (capacity <= capacity_) return;
    int64_t grown = capacity_ ? capacity_ : 256;
    while (grown < capacity) grown *= 2;
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(grown)));
    if (size_) std::memcpy(block, data_, static_cast<size_t>(size_));
    MemFree(data_);
    data_ = block;
    capacity_ = grown;
  }
  void Append(const void* bytes, int64_t n) {
    if (n <= 0) return;
    Reserve(size_ + n);
    std::memcpy(data_ + size_, bytes, static_cast<size_t>(n));
    size_ += n;
  }
  void AppendByte(uint8_t b) { Append(&b, 1); }
  void AppendBigEndian16(uint32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    Append(b, 2);
  }
  void AppendBigEndian32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    Append(b, 4);
  }
  void Clear() { size_ = 0; }
  // The block and its ownership; the buffer is left empty. Null when nothing was added.
  uint8_t* Release() {
    uint8_t* block = data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    return block;
  }

 private:
  uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
};
