/*
 * Looks for caption data in two named streams attached to a file: the resource fork first, and the
 * text stream only when the fork reader answers 0. The first bytes of the text stream decide how
 * it is read: as an IPTC block, as one of two line-by-line text forms, or as plain caption text.
 * Each text form has an entry function of the same signature, which serves both the lookup of a
 * single dataset and the building of a whole block. Blocks built from the text stream pass through
 * one store step that refuses empty ones.
 */
#include "side_streams.h"

#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "caption_text.h"
#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "iptc_merge.h"
#include "metadata_carrier.h"
#include "metadata_files.h"

namespace {

constexpr int32_t kMacBinaryHeader = 128;
constexpr int32_t kShortStream = 14;

// One entry of a text form: its record, dataset number and value.
struct TextEntry {
  int record;
  int number;
  // Counted from the start of the whole text, not of the entry; offset and length are both 0 when
  // `wellFormed` is false.
  int32_t valueOffset;
  int32_t valueLength;
  bool wellFormed;
};

int32_t FindFrom(const char* text, int32_t length, int32_t from, const char* what) {
  const int32_t n = static_cast<int32_t>(std::strlen(what));
  for (int32_t i = from; i + n <= length; ++i)
    if (std::memcmp(text + i, what, static_cast<size_t>(n)) == 0) return i;
  return -1;
}

// Reads up to three digits and stops at `end` or the first other character: "025" gives 25, and no
// digit at all gives -1, which is no valid dataset number.
int DecimalAt(const char* text, int32_t from, int32_t end) {
  int value = -1;
  for (int32_t i = from; i < end && i < from + 3 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
  return value;
}

// The value after the first run of `spaces` spaces from `from` on, further spaces and
// one more character below `below`; false when there is no such run.
bool ValueAfterSpaces(const char* text, int32_t from, int32_t end, int spaces, int below, int32_t* start) {
  for (int32_t i = from; i + spaces <= end; ++i) {
    int k = 0;
    while (k < spaces && text[i + k] == ' ') ++k;
    if (k < spaces) continue;
    int32_t v = i + spaces;
    while (v < end && text[v] == ' ') ++v;
    // The cast keeps characters from 128 up from counting as negative, which would skip the first
    // letter of an accented value. With 33 as the limit, one tab or line break before the value is
    // dropped.
    if (v < end && static_cast<uint8_t>(text[v]) < below) ++v;
    *start = v;
    return true;
  }
  return false;
}

// "IPTC" entries: record digit at the 6th character, number from the 8th, value after
// two spaces from the 10th, ending one character before the entry's end.
bool NextTextLine(const char* text, int32_t length, int32_t* at, TextEntry* e) {
  // "IPTC 2:120  Hello" plus a CR gives record 2, number 120 and a value at offset 12. The entry
  // ends at 18, so the length is 18 - 1 - 12 = 5, without the CR.
  const int32_t start = FindFrom(text, length, *at, "IPTC");
  if (start < 0) return false;
  int32_t end = FindFrom(text, length, start + 4, "IPTC");
  if (end < 0) end = length;
  *at = end;
  e->record = end - start > 5 ? text[start + 5] - '0' : -1;
  e->number = DecimalAt(text, start + 7, end);
  int32_t value = 0;
  e->wellFormed = ValueAfterSpaces(text, start + 9, end, 2, 33, &value);
  e->valueOffset = value;
  e->valueLength = e->wellFormed && end - 1 > value ? end - 1 - value : 0;
  return true;
}

// "2:" entries ending before a CR followed by the digit 2: number from the 3rd
// character, value after four spaces from the 4th, to the entry's end.
bool NextColonLine(const char* text, int32_t length, int32_t* at, TextEntry* e) {
  // "2:120    Hello", CR, "2:025..." ends its first entry at 14 with the value at 9, so the length
  // is 5, and the next call starts at 15. A CR before any other character stays inside the value.
  const int32_t start = *at;
  if (length - start < 2) return false;
  int32_t end = start;
  while (end < length && !(text[end] == '\r' && end + 1 < length && text[end + 1] == '2')) ++end;
  *at = end < length ? end + 1 : length;
  e->record = text[start + 1] == ':' ? text[start] - '0' : -1;
  e->number = DecimalAt(text, start + 2, end);
  int32_t value = 0;
  e->wellFormed = ValueAfterSpaces(text, start + 3, end, 4, 33, &value);
  e->valueOffset = value;
  e->valueLength = e->wellFormed ? end - value : 0;
  return true;
}

using NextEntry = bool (*)(const char*, int32_t, int32_t*, TextEntry*);

// Answers 1 with both outputs set, 0 when the first matching entry has no readable value, and -1
// when none matches. The search stops at that first match, so a later repeat is not tried.
int FindEntry(NextEntry next, int32_t length, const char* text, int record, int number, int32_t* valueLength,
              int32_t* valueOffset) {
  TextEntry e;
  int32_t at = 0;
  while (next(text, length, &at, &e)) {
    if (e.record != record || e.number != number) continue;
    if (!e.wellFormed) return 0;
    *valueLength = e.valueLength;
    *valueOffset = e.valueOffset;
    return 1;
  }
  return -1;
}

// 2:00 = 2 and the first well-formed entry of each dataset from 1 to 254, in number
// order, found in one pass; false when no entry was found.
bool BuildFromEntries(NextEntry next, const char* text, int32_t length, CountedBuffer* block) {
  TextEntry first[255] = {};
  bool seen[255] = {};
  TextEntry e;
  int32_t at = 0;
  while (next(text, length, &at, &e)) {
    if (e.record != 2 || e.number < 1 || e.number > 254 || seen[e.number]) continue;
    // The first entry claims its number even when it is malformed; the dataset is then left out
    // below, just as FindEntry answers 0 for it.
    seen[e.number] = true;
    first[e.number] = e;
  }
  block->Append(kIptcRecordVersionDataset, sizeof kIptcRecordVersionDataset);
  bool any = false;
  for (int n = 1; n <= 254; ++n) {
    if (!seen[n] || !first[n].wellFormed) continue;
    // The length field has two bytes, so longer values are cut to the short-form limit. Dataset
    // 120 with 5 characters adds 5 header bytes and the 5 characters.
    const int32_t v = first[n].valueLength < kIptcMaxShortValue ? first[n].valueLength : kIptcMaxShortValue;
    block->AppendByte(kIptcTag);
    block->AppendByte(kIptcRecord2);
    block->AppendByte(static_cast<uint8_t>(n));
    block->AppendBigEndian16(static_cast<uint32_t>(v));
    block->Append(text + first[n].valueOffset, v);
    any = true;
  }
  // With no entry the block holds nothing but the version dataset, and the false answer keeps
  // StoreTextForm from storing that.
  return any;
}

int StoreIptc(MetadataCarrier* carrier, const uint8_t* block, int32_t length) {
  if (length <= 0 || IsEmptyIptcBlock(block, length)) return 0;
  return SetIptcBlock(carrier, block, length) > 0 ? 1 : 0;
}

int StoreTextForm(MetadataCarrier* carrier, NextEntry next, const char* text, int32_t length) {
  CountedBuffer block;
  if (!BuildFromEntries(next, text, length, &block)) return 0;
  return StoreIptc(carrier, block.data(), static_cast<int32_t>(block.size()));
}

int StoreRebuilt(MetadataCarrier* carrier, const uint8_t* iptc, int32_t length) {
  MetadataCarrier stream;
  InitMetadataCarrier(&stream, 0, nullptr);
  // The temporary carrier adopts a copy because the caller keeps `iptc` and frees it itself. The
  // rebuilt bytes have their own buffer, so the carrier can be freed before they are stored.
  uint8_t* copy = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length)));
  std::memcpy(copy, iptc, static_cast<size_t>(length));
  AdoptIptcBlock(&stream, copy, length);
  CountedBuffer rebuilt(static_cast<int64_t>(length) + 7);
  const int32_t n = RebuildIptcInOrder(&stream, rebuilt.data());
  FreeMetadataCarrier(&stream);
  return StoreIptc(carrier, rebuilt.data(), n);
}

void StreamPath(char* out, size_t size, const char* path, const char* stream) {
  std::snprintf(out, size, "%s%s", path, stream);
}

}  // namespace

int FindIptcTextLine(int32_t length, const char* text, int record, int number, int32_t* valueLength,
                     int32_t* valueOffset) {
  return FindEntry(NextTextLine, length, text, record, number, valueLength, valueOffset);
}

int FindIptcColonLine(int32_t length, const char* text, int record, int number, int32_t* valueLength,
                      int32_t* valueOffset) {
  return FindEntry(NextColonLine, length, text, record, number, valueLength, valueOffset);
}

int ReadIptcFromTextStream(MetadataCarrier* carrier, const uint8_t* bytes, int32_t n, const char* path) {
  if (!bytes || n <= 0) return 0;
  const char* text = reinterpret_cast<const char*>(bytes);
  // A recognised form settles the answer: if it yields nothing, the bytes are not tried again as
  // plain text. Up to 14 bytes count as plain text whatever they begin with, so a short caption
  // such as "2:1 win" is kept as a caption.
  if (n > kShortStream && bytes[0] == kIptcTag) return StoreRebuilt(carrier, bytes, n);
  if (n > kShortStream && text[0] == '2' && text[1] == ':') return StoreTextForm(carrier, NextColonLine, text, n);
  if (n > kShortStream && std::memcmp(text, "IPTC", 4) == 0) return StoreTextForm(carrier, NextTextLine, text, n);
  // The same text form behind a 128-byte header; the pointer and the length move together, so the
  // entry offsets count from behind the header.
  if (n > kMacBinaryHeader + kShortStream && std::memcmp(text + kMacBinaryHeader, "IPTC", 4) == 0)
    return StoreTextForm(carrier, NextTextLine, text + kMacBinaryHeader, n - kMacBinaryHeader);
  const int32_t applied = n < kCaptionFileMaxBytes ? n : kCaptionFileMaxBytes;
  return ApplyCaptionText(carrier, bytes, applied, 1, 1, nullptr);
}

int ReadMetadataFromResourceFork(MetadataCarrier* carrier, const char* path) {
  char stream[300];
  StreamPath(stream, sizeof stream, path, ":AFP_Resource");
  uint8_t* fork = nullptr;
  const int32_t length = ReadWholeMetadataFile(stream, kMaxSideStreamBytes, &fork);
  // ReadIptcFromFork refuses 255 bytes or fewer, and a failed read ends here too. The buffer
  // belongs to this function and is freed after the parsing.
  const int result = length > 255 ? ReadIptcFromFork(carrier, fork, length) : 0;
  MemFree(fork);
  return result;
}

int ReadMetadataFromStreams(MetadataCarrier* carrier, const char* path) {
  if (!path || !path[0]) return 0;
  // The fork reader can answer 1 without storing anything, for example when it meets a version
  // dataset with a zero length in front; the text stream is then left unread as well.
  if (ReadMetadataFromResourceFork(carrier, path)) return 1;
  char stream[300];
  StreamPath(stream, sizeof stream, path, ":TEXT");
  uint8_t* text = nullptr;
  const int32_t n = ReadWholeMetadataFile(stream, kMaxSideStreamBytes, &text);
  const int result = n > 0 ? ReadIptcFromTextStream(carrier, text, n, stream) : 0;
  MemFree(text);
  return result;
}
