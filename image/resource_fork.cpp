// Caption data in a Macintosh resource fork. Many applications stored IPTC in
// resources of their own, so the fork is searched for the shapes they left.
#include <cstring>

#include "byte_order.h"
#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "iptc_merge.h"
#include "metadata_carrier.h"
#include "side_streams.h"

namespace {

constexpr int32_t kFirstResourceData = 256;
constexpr int32_t kMaxForkCaption = 1999;
constexpr char kPhotoshopName[] = "Adobe Photoshop";

enum ScanResult { kGoOn, kDoneNothing, kStored };

bool At(const uint8_t* fork, int32_t length, int32_t p, const void* bytes, int32_t n) {
  return p >= 0 && length - p >= n && std::memcmp(fork + p, bytes, static_cast<size_t>(n)) == 0;
}

bool IsTextChar(uint8_t c) { return c == '\r' || c == '\n' || c >= 32; }

bool AllText(const uint8_t* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!IsTextChar(p[i])) return false;
  return true;
}

// Stores an IPTC block in canonical form unless it is empty or the built-in block.
bool Store(MetadataCarrier* carrier, const uint8_t* block, int32_t length) {
  if (length <= 0 || IsEmptyIptcBlock(block, length)) return false;
  SetIptcBlock(carrier, block, length);
  return true;
}

// The resource data length in the two bytes before p (p of at least 2), clipped to the fork.
int32_t LengthBefore(const uint8_t* fork, int32_t length, int32_t p, int32_t from) {
  const int32_t l = static_cast<int32_t>(ReadBigEndian16(fork + p - 2));
  return l < length - from ? l : length - from;
}

// A record-2 run beginning at p, rebuilt in the fixed order.
ScanResult StoreCaptionRun(MetadataCarrier* carrier, const uint8_t* fork, int32_t length, int32_t p) {
  CountedBuffer copy;
  copy.Append(fork + p, length - p);
  int32_t n = length - p, start = 0, run = 0;
  if (!NormaliseIptcRecord(copy.data(), &n, kIptcRecord2, &start, &run) || start != 0) return kGoOn;
  MetadataCarrier temp;
  InitMetadataCarrier(&temp, 0, nullptr);
  SetIptcBlock(&temp, copy.data(), run);
  CountedBuffer rebuilt(static_cast<int64_t>(temp.iptcLength) + 7);
  const int32_t m = RebuildIptcInOrder(&temp, rebuilt.data());
  FreeMetadataCarrier(&temp);
  Store(carrier, rebuilt.data(), m);
  return kStored;
}

ScanResult ScanAt(MetadataCarrier* carrier, const uint8_t* fork, int32_t length, int32_t* p) {
  const int32_t at = *p;
  static const uint8_t kVersion[5] = {0x1C, 0x02, 0x00, 0x00, 0x02};
  static const uint8_t kCaption[3] = {0x1C, 0x02, 0x78};
  if (at >= 2 && At(fork, length, at, kVersion, 5)) {
    const int32_t l = LengthBefore(fork, length, at, at);
    if (ReadBigEndian16(fork + at - 2) == 0) return kDoneNothing;
    Store(carrier, fork + at, l);
    return kStored;
  }
  if (At(fork, length, at, kCaption, 3) && fork[at + 3] < 8) {
    const ScanResult r = StoreCaptionRun(carrier, fork, length, at);
    if (r != kGoOn) return r;
  }
  if (at >= 2 && At(fork, length, at, "ANPA", 4) && fork[at + 4] == kIptcTag) {
    const int32_t l = static_cast<int32_t>(ReadBigEndian16(fork + at - 2)) - 4;
    if (l < 1) return kDoneNothing;
    Store(carrier, fork + at + 4, l < length - at - 4 ? l : length - at - 4);
    return kStored;
  }
  const int32_t name = static_cast<int32_t>(sizeof kPhotoshopName) - 1;
  if (At(fork, length, at, kPhotoshopName, name) && length - at > 20) {
    for (int32_t q = at + name; q < at + name + 20 && q + 3 <= length; ++q) {
      if (fork[q] == kIptcTag && fork[q + 1] == kIptcRecord2 && fork[q + 2] == 0) {
        Store(carrier, fork + q, LengthBefore(fork, length, q, q));
        return kStored;
      }
    }
    *p = at + name - 1;
  }
  return kGoOn;
}

// A text stored with its length in front of `s` (the position 4 bytes after the text):
// the low length byte below 32 right before the text, or a 16-bit length whose low byte
// is 32 or above. The text's start and length, or false.
bool TextInFront(const uint8_t* fork, int32_t length, int32_t s, int32_t from, int32_t* start, int32_t* n) {
  int32_t g = from;
  while (g >= 0 && fork[g] >= 32) --g;
  if (g < 1 || g + 1 >= length) return false;
  const int32_t atG = static_cast<int32_t>(ReadBigEndian16(fork + g));
  const int32_t beforeG = static_cast<int32_t>(ReadBigEndian16(fork + g - 1));
  if (s == g + 6 + atG) {
    *start = g + 2;
    *n = atG;
  } else if (s == g + 5 + beforeG) {
    *start = g + 1;
    *n = beforeG;
  } else {
    return false;
  }
  return *start + *n <= length;
}

// Two 0 bytes, a non-zero 16-bit length and that many text characters at p.
bool TextAfter(const uint8_t* fork, int32_t length, int32_t p, int32_t* start, int32_t* n) {
  if (p < 0 || length - p < 4 || fork[p] || fork[p + 1]) return false;
  const int32_t t = static_cast<int32_t>(ReadBigEndian16(fork + p + 2));
  if (t == 0 || p + 4 + t > length || !AllText(fork + p + 4, t)) return false;
  *start = p + 4;
  *n = t;
  return true;
}

bool StoreMerged(MetadataCarrier* carrier, const uint8_t* iptc, int32_t iptcLength, const uint8_t* text,
                 int32_t textLength) {
  CountedBuffer out(static_cast<int64_t>(iptcLength) + textLength + 20);
  const int32_t n =
      MergeTextIntoCaption(iptcLength, iptc, textLength, reinterpret_cast<const char*>(text), out.data());
  return Store(carrier, out.data(), n);
}

// A record-2 run at s (length m) in the repaired copy of the fork: with a caption text
// after it or in front of it the text joins its caption; without, the fork's own
// resource layout decides.
int WithRun(MetadataCarrier* carrier, const uint8_t* fork, int32_t length, const uint8_t* repaired,
            int32_t repairedLength, int32_t s, int32_t m) {
  int32_t start = 0, n = 0;
  const bool text = TextAfter(repaired, repairedLength, s + m, &start, &n) ||
                    (s >= 5 && TextInFront(repaired, repairedLength, s, s - 5, &start, &n));
  if (!text) return ReadIptcFromResourceData(carrier, fork, length);
  StoreMerged(carrier, repaired + s, m, repaired + start, n);
  return 1;
}

int WithoutRun(MetadataCarrier* carrier, const uint8_t* fork, int32_t length) {
  if (ReadIptcFromResourceData(carrier, fork, length)) return 1;
  int32_t start = 0, n = 0;
  const int32_t end = static_cast<int32_t>(ReadBigEndian16(fork + 6)) - 1;
  bool found = false;
  if (end > 0 && end < length) {
    int32_t g = end;
    while (g > 0 && fork[g] >= 32) --g;
    if (g == 0) return 0;
    found = TextInFront(fork, length, end + 5, end, &start, &n);
    if (found && !AllText(fork + start, n)) return 0;
  }
  if (!found && length >= kFirstResourceData + 4 && fork[256] == 0 && fork[257] == 0) {
    const int32_t t = static_cast<int32_t>(ReadBigEndian16(fork + 258));
    if (t > 0 && 260 + t <= length && AllText(fork + 260, t)) {
      start = 260;
      n = t;
      found = true;
    }
  }
  if (!found || n < 1 || n > kMaxForkCaption) return 0;
  return StoreMerged(carrier, nullptr, 0, fork + start, n) ? 1 : 0;
}

}  // namespace

int ReadIptcFromFork(MetadataCarrier* carrier, const uint8_t* fork, int32_t length) {
  if (!fork || length <= 255) return 0;
  for (int32_t p = 0; length - p > 10; ++p) {
    const ScanResult r = ScanAt(carrier, fork, length, &p);
    if (r != kGoOn) return 1;
  }
  CountedBuffer repaired;
  repaired.Append(fork, length);
  int32_t n = length, s = 0, m = 0;
  if (NormaliseIptcRecord(repaired.data(), &n, kIptcRecord2, &s, &m))
    return WithRun(carrier, fork, length, repaired.data(), n, s, m);
  return WithoutRun(carrier, fork, length);
}

int ReadIptcFromResourceData(MetadataCarrier* carrier, const uint8_t* fork, int32_t length) {
  if (!fork || length < 263 || fork[256] || fork[257] || fork[258]) return 0;
  const int32_t k = fork[259];
  if (k == 0 || 263 + k > length || fork[260 + k] || fork[261 + k] || fork[262 + k]) return 0;
  CountedBuffer block;
  for (int64_t entry = kFirstResourceData; entry + 12 <= length;) {
    const uint32_t e = ReadBigEndian32(fork + entry);
    if (e > static_cast<uint32_t>(length) || (e & 0x80000000u)) return 0;
    const uint8_t type = fork[entry + 4], number = fork[entry + 5];
    const uint32_t v = ReadBigEndian32(fork + entry + 8);
    if (type == 3) break;
    if (type == 2) {
      if (v > static_cast<uint32_t>(length - entry - 12)) break;
      const int32_t value = static_cast<int32_t>(v < static_cast<uint32_t>(kIptcMaxShortValue) ? v : kIptcMaxShortValue);
      block.AppendByte(kIptcTag);
      block.AppendByte(kIptcRecord2);
      block.AppendByte(number);
      block.AppendBigEndian16(static_cast<uint32_t>(value));
      block.Append(fork + entry + 12, value);
    }
    entry += static_cast<int64_t>(e) + 4;
  }
  if (block.size() == 0) return 0;
  if (IsEmptyIptcBlock(block.data(), static_cast<int32_t>(block.size()))) return 1;
  SetIptcBlock(carrier, block.data(), static_cast<int32_t>(block.size()));
  return 1;
}
