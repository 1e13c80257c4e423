// Profile and table files for tests, built byte by byte from the documented layout:
// a ".prf" is a 33-byte name, a 968-byte entry (type at entry byte 0, data length at
// entry byte 628) and its data block; a group file a 556-byte head (count at 0, names at
// 19 + 33 i, version at 548, mark 38759 at 552) and its entries.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace colour_test {

constexpr size_t kName = 33;
constexpr size_t kEntry = 968;
constexpr size_t kTable = 252327;
constexpr size_t kIcc = 26052;

inline void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t GetLe32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// A Photoshop separation table: the mark 01 2C 01 and a recognisable filling.
inline std::vector<uint8_t> PhotoshopTable(uint8_t fill = 0x55) {
  std::vector<uint8_t> t(kTable, fill);
  t[0] = 0x01;
  t[1] = 0x2C;
  t[2] = 0x01;
  return t;
}

// One entry with a type, a stored data length and a GCR level (entry byte 126) to tell
// entries apart.
inline std::vector<uint8_t> EntryBytes(uint8_t type, uint32_t length, uint8_t gcr = 60, size_t size = kEntry) {
  std::vector<uint8_t> e(size, 0);
  e[0] = type;
  e[126] = gcr;
  e[128] = 80;  // UCA start
  for (int c = 0; c < 5; ++c) {
    for (int p = 0; p < 21; ++p) {
      e[131 + 21 * c + p] = static_cast<uint8_t>(5 * p);
      e[236 + 21 * c + p] = static_cast<uint8_t>(5 * p);
    }
    e[341 + c] = 30;
  }
  PutLe32(e, 628, length);
  return e;
}

inline std::vector<uint8_t> PrfBytes(const std::string& name, const std::vector<uint8_t>& entry,
                                     const std::vector<uint8_t>& data = {}) {
  std::vector<uint8_t> f(kName, 0);
  std::memcpy(f.data(), name.data(), name.size() < 32 ? name.size() : 32);
  f.insert(f.end(), entry.begin(), entry.end());
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

inline std::vector<uint8_t> GroupHead(uint16_t count, uint16_t version) {
  std::vector<uint8_t> h(556, 0);
  h[0] = static_cast<uint8_t>(count);
  h[1] = static_cast<uint8_t>(count >> 8);
  for (int i = 0; i < 16; ++i) {
    const std::string name = "Entry " + std::to_string(i);
    std::memcpy(&h[19 + 33 * i], name.data(), name.size());
  }
  h[548] = static_cast<uint8_t>(version);
  h[549] = static_cast<uint8_t>(version >> 8);
  PutLe32(h, 552, 38759);
  return h;
}

inline void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

}  // namespace colour_test
