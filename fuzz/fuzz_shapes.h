// Turns random fuzz bytes into inputs with the shape of the formats the image readers
// take (IPTC runs, resource blocks, JPEG segment chains), so that generated runs get
// past the first signature check and reach the walks behind it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_shapes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// A run of IPTC datasets, some well formed, some swapped, some with extended or
// overlong lengths, between stray bytes.
inline Bytes ShapeIptc(const uint8_t* d, size_t n) {
  Bytes out;
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < n ? d[i++] : 0; };
  while (i < n) {
    const uint8_t op = next();
    const uint8_t number = next();
    const uint32_t length = op >> 3;
    switch (op & 7) {
      case 5:  // extended length of 0 to 5 bytes
        out.insert(out.end(), {0x1C, 0x02, number});
        Put16(out, 0x8000 | (length % 6));
        for (uint32_t k = 0; k < length % 6; ++k) out.push_back(next() & 0x0F);
        break;
      case 6:  // tag pair and length swapped
        out.insert(out.end(), {0x02, 0x1C, number, static_cast<uint8_t>(length), 0});
        break;
      case 7:
        out.push_back(number);
        continue;
      default:
        out.insert(out.end(), {0x1C, static_cast<uint8_t>(op & 1 ? 2 : 1 + (op & 2)), number});
        Put16(out, length);
        break;
    }
    for (uint32_t k = 0; k < length && i < n; ++k) out.push_back(next());
  }
  return out;
}

// Photoshop resources around shaped IPTC: ids from the bytes, names of any length,
// sizes that may run past the end.
inline Bytes ShapeResources(const uint8_t* d, size_t n) {
  Bytes out;
  size_t i = 0;
  while (i + 4 <= n) {
    const uint8_t kind = d[i], nameLength = d[i + 1] & 7;
    const size_t take = d[i + 2] % 64, lie = d[i + 3];
    i += 4;
    const uint32_t ids[] = {0x0404, 0x03ED, 0x0BB7, 0x07D0, 0x07D1, 0x0406};
    out.insert(out.end(), {'8', 'B', 'I', 'M'});
    Put16(out, ids[kind % 6]);
    out.push_back(nameLength);
    for (uint8_t k = 0; k < nameLength; ++k) out.push_back('P');
    if (!(nameLength & 1)) out.push_back(0);
    const size_t have = take < n - i ? take : n - i;
    Bytes data = kind % 6 == 0 ? ShapeIptc(d + i, have) : Bytes(d + i, d + i + have);
    Put32(out, static_cast<uint32_t>(data.size() + (lie & 0x80 ? lie : 0)));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
    i += have;
  }
  return out;
}

// SOI, then segments of the given markers with lengths that are sometimes wrong,
// then the rest of the bytes as entropy data.
inline Bytes ShapeJpegSegments(const uint8_t* d, size_t n, const Bytes& payloadFront) {
  Bytes out = {0xFF, 0xD8};
  size_t i = 0;
  while (i + 3 <= n && d[i] != 0) {
    const uint8_t markers[] = {0xE0, 0xED, 0xED, 0xEC, 0xDB, 0xC0, 0xDA, 0xFE};
    const uint8_t marker = markers[d[i] % 8];
    const size_t take = d[i + 1] % 96;
    const bool lie = d[i + 2] & 1;
    i += 3;
    Bytes payload = marker == 0xED && (d[i - 1] & 2) ? payloadFront : Bytes();
    const size_t have = take < n - i ? take : n - i;
    payload.insert(payload.end(), d + i, d + i + have);
    i += have;
    out.push_back(0xFF);
    out.push_back(marker);
    Put16(out, static_cast<uint32_t>(payload.size() + 2 + (lie ? d[i - 1] : 0)));
    out.insert(out.end(), payload.begin(), payload.end());
  }
  out.insert(out.end(), d + i, d + n);
  return out;
}

}  // namespace fuzz_shapes
