// Where writers put their bytes: the output file of a job (the Win32 side wraps a
// FileRecord) or memory. Core code writes only through this.
#pragma once
#include <cstdint>

#include "counted_buffer.h"

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends n bytes at the current position; 1 when all were written, else 0.
  virtual int Write(const void* data, int32_t n) = 0;
  // Reads up to n bytes from the start of what the sink holds, keeping the current
  // position; the bytes read.
  virtual int32_t ReadHead(void* buffer, int32_t n) = 0;
};

// A sink into a growing counted buffer; `failAfter` bytes (when not negative) makes
// later writes fail, as a full disk would.
class MemoryByteSink : public ByteSink {
 public:
  explicit MemoryByteSink(int64_t failAfter = -1) : failAfter_(failAfter) {}
  int Write(const void* data, int32_t n) override {
    if (n < 0) return 0;
    if (failAfter_ >= 0 && bytes_.size() + n > failAfter_) return 0;
    bytes_.Append(data, n);
    return 1;
  }
  int32_t ReadHead(void* buffer, int32_t n) override {
    const int64_t have = bytes_.size() < n ? bytes_.size() : n;
    for (int64_t i = 0; i < have; ++i) static_cast<uint8_t*>(buffer)[i] = bytes_.data()[i];
    return static_cast<int32_t>(have);
  }
  const uint8_t* data() const { return bytes_.data(); }
  int64_t size() const { return bytes_.size(); }

 private:
  CountedBuffer bytes_;
  int64_t failAfter_;
};
