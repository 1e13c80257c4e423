/*
 * Locates the header of an in-memory TIFF and reads entries of its first directory. OpenTiffFile
 * must succeed first, because it fills the TiffFile that the other calls work from. FindTiffEntry
 * then fills a TiffEntry, and the getters resolve it through DataSpan, which checks the whole span
 * of the entry's data before they read from it.
 */
#include "tiff_directory.h"

#include "byte_order.h"

namespace {

constexpr int32_t kHeaderSearch = 2048;

uint32_t Read16(const TiffFile* t, int64_t at) {
  return t->motorola ? ReadBigEndian16(t->data + at) : ReadLittleEndian16(t->data + at);
}
uint32_t Read32(const TiffFile* t, int64_t at) {
  return t->motorola ? ReadBigEndian32(t->data + at) : ReadLittleEndian32(t->data + at);
}

// Bytes per value for the field types 1 to 12; the 0 for other types makes DataSpan fail.
int TypeSize(uint16_t type) {
  static const int sizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return type < 13 ? sizes[type] : 0;
}

bool HeaderAt(const uint8_t* data, int32_t length, int32_t at, bool* motorola) {
  if (length - at < 8) return false;
  if (data[at] == 'I' && data[at + 1] == 'I') {
    *motorola = false;
    return ReadLittleEndian16(data + at + 2) == 42;
  }
  if (data[at] == 'M' && data[at + 1] == 'M') {
    *motorola = true;
    return ReadBigEndian16(data + at + 2) == 42;
  }
  return false;
}

bool IsMark(const uint8_t* p) { return (p[0] == 'I' && p[1] == 'I') || (p[0] == 'M' && p[1] == 'M'); }

// Where the entry's data start in `data` (the value field itself when they fit in it).
bool DataSpan(const TiffFile* t, const TiffEntry& e, int64_t* at, int64_t* bytes) {
  const int size = TypeSize(e.type);
  if (!size) return false;
  *bytes = static_cast<int64_t>(e.count) * size;
  *at = *bytes <= 4 ? e.at + 8 : t->base + static_cast<int64_t>(Read32(t, e.at + 8));
  // Both values are 64-bit, so a count near 2^32 times 8 cannot wrap past this check.
  return *at >= 0 && *at + *bytes <= t->length;
}

}  // namespace

int OpenTiffFile(const uint8_t* data, int32_t length, TiffFile* tiff) {
  if (!data || length < 8) return 0;
  int32_t base = -1;
  bool motorola = false;
  if (data[0] == 'I' && data[1] == 'I') {
    base = 0;
  } else {
    // The first mark found decides: if no valid header stands there, the open fails instead of
    // searching on.
    for (int32_t i = 0; i + 1 < length && i < kHeaderSearch; ++i)
      if (IsMark(data + i)) {
        base = i;
        break;
      }
  }
  if (base < 0 || !HeaderAt(data, length, base, &motorola)) return 0;
  tiff->data = data;
  tiff->length = length;
  tiff->base = base;
  tiff->motorola = motorola;
  // The directory offset counts from the mark, not from the start of `data`.
  const int64_t ifd = base + static_cast<int64_t>(Read32(tiff, base + 4));
  if (ifd + 2 > length) return 0;
  const int64_t declared = Read16(tiff, ifd);
  // Only whole 12-byte entries count: with 100 bytes and the directory at 8, (100 - 8 - 2) / 12 =
  // 7, so a declared 20 becomes 7.
  const int64_t fit = (length - ifd - 2) / 12;
  tiff->entries = static_cast<int32_t>(ifd + 2);
  tiff->count = static_cast<int32_t>(declared < fit ? declared : fit);
  return tiff->count > 0 ? 1 : 0;
}

int FindTiffEntry(const TiffFile* tiff, uint16_t tag, TiffEntry* entry) {
  // Goes in file order without relying on sorted tags; of duplicate tags the first wins.
  for (int32_t i = 0; i < tiff->count; ++i) {
    const int32_t at = tiff->entries + 12 * i;
    if (Read16(tiff, at) != tag) continue;
    entry->tag = tag;
    entry->type = static_cast<uint16_t>(Read16(tiff, at + 2));
    entry->count = Read32(tiff, at + 4);
    entry->at = at;
    return 1;
  }
  return 0;
}

int GetTiffValue(const TiffFile* tiff, const TiffEntry& entry, uint32_t index, uint32_t* value) {
  // With the index below the count and the whole span checked next, the indexed reads in the
  // switch stay inside the data.
  if (index >= entry.count) return 0;
  int64_t at = 0, bytes = 0;
  if (!DataSpan(tiff, entry, &at, &bytes)) return 0;
  switch (entry.type) {
    case 1:
      *value = tiff->data[at + index];
      return 1;
    case 3:
      *value = Read16(tiff, at + 2 * static_cast<int64_t>(index));
      return 1;
    case 4:
      *value = Read32(tiff, at + 4 * static_cast<int64_t>(index));
      return 1;
    default:
      return 0;
  }
}

int GetTiffTagValue(const TiffFile* tiff, uint16_t tag, uint32_t* value) {
  TiffEntry entry;
  return FindTiffEntry(tiff, tag, &entry) && GetTiffValue(tiff, entry, 0, value);
}

// The result points into the caller's buffer and lives only as long as it does. A count of 0
// succeeds with length 0.
int GetTiffEntryData(const TiffFile* tiff, const TiffEntry& entry, const uint8_t** data, int32_t* length) {
  int64_t at = 0, bytes = 0;
  if (!DataSpan(tiff, entry, &at, &bytes)) return 0;
  *data = tiff->data + at;
  *length = static_cast<int32_t>(bytes);
  return 1;
}

int GetTiffRational(const TiffFile* tiff, const TiffEntry& entry, uint32_t* numerator, uint32_t* denominator) {
  int64_t at = 0, bytes = 0;
  // A rational takes 8 bytes, so it is read from behind an offset and not from the value field.
  if (entry.type != 5 || entry.count < 1 || !DataSpan(tiff, entry, &at, &bytes)) return 0;
  *numerator = Read32(tiff, at);
  *denominator = Read32(tiff, at + 4);
  return 1;
}
