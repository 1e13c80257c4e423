// Byte-level fixtures for the metadata tests, built from the documented layouts:
// IPTC datasets, Photoshop resources and carriers that free themselves.
#pragma once
#include <cstdint>
#include <string>

#include "image/metadata_carrier.h"

namespace fixtures {

using Bytes = std::string;

inline Bytes Be16(uint32_t v) { return Bytes{static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline Bytes Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

// 1C, record, number, 2-byte length, value.
inline Bytes Dataset(int number, const Bytes& value, int record = 2) {
  return Bytes{'\x1C', static_cast<char>(record), static_cast<char>(number)} + Be16(static_cast<uint32_t>(value.size())) +
         value;
}
inline Bytes Version() { return Dataset(0, Bytes("\x00\x02", 2)); }

// "8BIM", id, a name padded to even, size, data padded to even.
inline Bytes Resource(uint16_t id, const Bytes& data, const Bytes& name = "") {
  Bytes nameField = Bytes(1, static_cast<char>(name.size())) + name;
  if (nameField.size() & 1) nameField += '\0';
  Bytes out = "8BIM" + Be16(id) + nameField + Be32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) out += '\0';
  return out;
}

// The 0x0404 resource as the system writes it: the size is the IPTC length rounded up to even.
inline Bytes IptcResource(const Bytes& iptc) {
  Bytes out = "8BIM" + Be16(0x0404) + Bytes(2, '\0') + Be32(static_cast<uint32_t>(iptc.size() + (iptc.size() & 1))) + iptc;
  if (iptc.size() & 1) out += '\0';
  return out;
}

inline const uint8_t* U8(const Bytes& b) { return reinterpret_cast<const uint8_t*>(b.data()); }
inline int32_t Len(const Bytes& b) { return static_cast<int32_t>(b.size()); }

struct Carrier {
  MetadataCarrier c;
  Carrier() { InitMetadataCarrier(&c, 0, nullptr); }
  ~Carrier() { FreeMetadataCarrier(&c); }
  Carrier(const Carrier&) = delete;
  Carrier& operator=(const Carrier&) = delete;
  MetadataCarrier* operator->() { return &c; }
  MetadataCarrier* get() { return &c; }
  Bytes Iptc() const { return c.iptcLength ? Bytes(reinterpret_cast<const char*>(c.iptcData), c.iptcLength) : Bytes(); }
  Bytes Resources() const {
    return c.resourceLength ? Bytes(reinterpret_cast<const char*>(c.resourceData), c.resourceLength) : Bytes();
  }
  // Puts the bytes in without the canonical form (as a reader of a foreign file would).
  void RawIptc(const Bytes& b) { SetIptcBlock(&c, U8(b), Len(b)); }
  void RawResources(const Bytes& b) { SetPhotoshopResources(&c, U8(b), Len(b)); }
};

// The dataset numbers of a block in stored order.
inline std::string Numbers(const Bytes& block) {
  std::string out;
  size_t at = 0;
  while (at + 5 <= block.size() && block[at] == '\x1C') {
    const size_t length = (static_cast<uint8_t>(block[at + 3]) << 8) | static_cast<uint8_t>(block[at + 4]);
    if (!out.empty()) out += ' ';
    out += std::to_string(static_cast<uint8_t>(block[at + 2]));
    at += 5 + length;
  }
  return out;
}

}  // namespace fixtures
