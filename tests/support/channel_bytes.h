// A channel record as the bytes of its file image, written at the documented offsets,
// for tests that build their channel from the layout rather than from the fields.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"

class ChannelBytes {
 public:
  ChannelBytes() : bytes_(20200, 0) {}
  ChannelRecord* record() { return reinterpret_cast<ChannelRecord*>(bytes_.data()); }
  const char* At(size_t at) const { return reinterpret_cast<const char*>(bytes_.data() + at); }
  void Int(size_t at, int32_t value) { std::memcpy(bytes_.data() + at, &value, 4); }
  void Double(size_t at, double value) { std::memcpy(bytes_.data() + at, &value, 8); }
  void Byte(size_t at, uint8_t value) { bytes_[at] = value; }
  // The text and its NUL.
  void Text(size_t at, const char* text) { std::memcpy(bytes_.data() + at, text, std::strlen(text) + 1); }
  // A field of `size` bytes: zeroed, then as much of the text as fits (no NUL when it fills the field).
  void Field(size_t at, size_t size, const char* text) {
    std::memset(bytes_.data() + at, 0, size);
    std::memcpy(bytes_.data() + at, text, std::min(std::strlen(text), size));
  }
  std::string TextAt(size_t at) const { return At(at); }

 private:
  std::vector<uint8_t> bytes_;
};
