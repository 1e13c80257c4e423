/*
 * Walks, edits and repairs IPTC datasets in a flat byte block. The lookups share one loop:
 * ReadIptcDataset decodes the dataset at an offset and gives the next offset, until it answers
 * something other than kIptcStepOk. Each accepted dataset is at least 5 bytes long, so these loops
 * always move on and end. The repair functions change the caller's buffer in place and only ever
 * shorten it, so the returned or updated length must be used afterwards. MakeCanonicalIptc first
 * runs NormaliseIptcRecord and then walks the cleaned run.
 */
#include "iptc_dataset.h"

#include <cstring>

#include "byte_order.h"

const uint8_t EmptyIptcBlock[14] = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02,
                                    0x1C, 0x02, 0x78, 0x00, 0x02, 0x20, 0x20};
const uint8_t kIptcRecordVersionDataset[7] = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02};
const uint8_t IptcDatasetOrder[23] = {120, 122, 105, 40, 80, 85, 110, 115, 5, 55, 90, 95,
                                      101, 103, 15,  20,  10, 25, 116, 110, 22, 65, 75};

namespace {

constexpr uint8_t kDataset240 = 240;

// The range from at to at + count must lie inside the block. Bytes behind the new length keep
// their old content.
void RemoveBytes(uint8_t* block, int32_t* length, int32_t at, int32_t count) {
  std::memmove(block + at, block + at + count, static_cast<size_t>(*length - at - count));
  *length -= count;
}

void SwapBytes(uint8_t* a, uint8_t* b) {
  const uint8_t t = *a;
  *a = *b;
  *b = t;
}

// Step 1 of the repair: pairs stored as r, 0x1C are turned round until the first
// offset holding 0x1C, r with a plausible length high byte; -1 when there is none.
int32_t FindRecordStart(uint8_t* block, int32_t length, uint8_t record) {
  for (int32_t i = 0; i + 5 <= length; ++i) {
    // A pair followed by 1 is left alone, since 1C 01 there can be the start of a record-1 dataset
    // behind a value that ends in the record byte. Swaps made here remain in the block even when
    // no start is found.
    if (block[i] == record && block[i + 1] == kIptcTag && block[i + 2] != 1) SwapBytes(&block[i], &block[i + 1]);
    // A high byte below 8 means a value shorter than 2048 bytes, so a dataset with an extended
    // length is not taken as the start.
    if (block[i] == kIptcTag && block[i + 1] == record && block[i + 3] < 8) return i;
  }
  return -1;
}

// Step 2 at one dataset: removes a stray 0x74 marker, turns round a swapped tag pair
// and a swapped length. Answers true when bytes were removed (look again).
bool RepairDatasetAt(uint8_t* block, int32_t* length, int32_t p, uint8_t record) {
  // The caller guarantees 5 readable bytes at p. For record 2, 1C 02 74 1C 02 78 00 05 becomes 1C
  // 02 78 00 05.
  if (block[p] == kIptcTag && block[p + 1] == record && block[p + 2] == 0x74 && block[p + 3] == kIptcTag &&
      block[p + 4] == record) {
    RemoveBytes(block, length, p + 2, 3);
    return true;
  }
  if (block[p] == record && block[p + 1] == kIptcTag) {
    SwapBytes(&block[p], &block[p + 1]);
    // The tag pair may also stand twice, both times reversed: 02 1C 02 1C 02 78 is now 1C 02 02 1C
    // 02 78, and dropping three bytes gives 1C 02 78.
    if (block[p + 2] == 2 && block[p + 3] == kIptcTag) {
      RemoveBytes(block, length, p + 2, 3);
      return true;
    }
    // The length is examined only where the tag pair was reversed: 05 00 becomes 00 05.
    if (block[p + 3] != 0 && block[p + 4] < 16) SwapBytes(&block[p + 3], &block[p + 4]);
  }
  return false;
}

}  // namespace

bool IsEmptyIptcBlock(const uint8_t* block, int32_t length) {
  return block && length == kEmptyIptcBlockLength && std::memcmp(block, EmptyIptcBlock, kEmptyIptcBlockLength) == 0;
}

int FindIptcDataset(int32_t length, const uint8_t* block, int record, int number, int32_t* valueLength,
                    int32_t* valueOffset) {
  IptcDatasetView view;
  int32_t at = 0, next = 0;
  for (;;) {
    // In a well-formed block a failed search ends exactly at the block length and gives -1; 0
    // tells that stray bytes stopped the walk.
    const int step = ReadIptcDataset(block, length, at, &view, &next);
    if (step != kIptcStepOk) return step;
    if (view.record == record && view.number == number) {
      *valueLength = view.valueLength;
      *valueOffset = view.valueOffset;
      return 1;
    }
    at = next;
  }
}

int FindIptcOccurrence(const uint8_t* block, int32_t length, int record, int number, int32_t n, IptcDatasetView* view) {
  int32_t at = 0, next = 0;
  while (ReadIptcDataset(block, length, at, view, &next) == kIptcStepOk) {
    // n is counted down only on a match, because && evaluates n-- last. When the answer is 0, view
    // may hold some other dataset and must not be used.
    if (view->record == record && view->number == number && n-- == 0) return 1;
    at = next;
  }
  return 0;
}

int32_t GetIptcDataset(int32_t length, int record, int number, const uint8_t* block, uint8_t* out, int32_t capacity,
                       int pad) {
  if (pad) {
    // The value later overwrites the front of this field: "Paris" with capacity 34 gives 5
    // letters, 28 spaces and the CR, and the answer is 5. When the dataset is absent the blank
    // field remains.
    const int32_t field = capacity < 34 ? capacity : 34;
    for (int32_t i = 0; i < field; ++i) out[i] = i == 33 ? '\r' : ' ';
  }
  int32_t valueLength = 0, valueOffset = 0;
  if (FindIptcDataset(length, block, record, number, &valueLength, &valueOffset) != 1 || valueLength == 0) return -1;
  const int32_t n = valueLength < capacity ? valueLength : capacity;
  if (n > 0) std::memcpy(out, block + valueOffset, static_cast<size_t>(n));
  return n;
}

int32_t GetIptcDatasetN(int32_t length, int record, int number, const uint8_t* block, char* out, int32_t n) {
  out[0] = 0;
  IptcDatasetView view;
  // A dataset that is present but empty answers 0 here, whereas GetIptcDataset answers -1 for it.
  if (!FindIptcOccurrence(block, length, record, number, n, &view)) return -1;
  // The answer is the length after this cut, so a 3000-byte value returns 2048.
  const int32_t copied = view.valueLength < kIptcTextValueMax ? view.valueLength : kIptcTextValueMax;
  std::memcpy(out, block + view.valueOffset, static_cast<size_t>(copied));
  out[copied] = 0;
  return copied;
}

int32_t CountIptcDataset(int32_t length, int record, int number, const uint8_t* block) {
  IptcDatasetView view;
  int32_t at = 0, next = 0, count = 0;
  while (ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk) {
    if (view.record == record && view.number == number) ++count;
    at = next;
  }
  return count;
}

int32_t FindIptcRecord(int32_t length, int record, const uint8_t* block) {
  IptcDatasetView view;
  int32_t at = 0, next = 0;
  while (ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk) {
    if (view.record == record) return at;
    at = next;
  }
  return -1;
}

int32_t WriteIptcDatasetData(uint8_t* out, int record, int number, const uint8_t* data, int32_t length) {
  if (length < 0) length = 0;
  // Longer values would set bit 15 of the length field and be read back as an extended length.
  if (length > kIptcMaxShortValue) length = kIptcMaxShortValue;
  out[0] = kIptcTag;
  out[1] = static_cast<uint8_t>(record);
  out[2] = static_cast<uint8_t>(number);
  WriteBigEndian16(out + 3, static_cast<uint32_t>(length));
  // The value may overlap the output, but it must not cover the first five bytes of out, which the
  // header has already overwritten.
  if (length) std::memmove(out + 5, data, static_cast<size_t>(length));
  return length + 5;
}

int32_t WriteIptcDatasetBytes(uint8_t* out, int record, int number, const uint8_t* bytes, int count) {
  if (count > 6) count = 6;
  return WriteIptcDatasetData(out, record, number, bytes, count);
}

int32_t WriteIptcDatasetString(uint8_t* out, int record, int number, const char* text) {
  // The limit is tested before the character, so a text without a terminator is read for at most
  // 2048 bytes.
  int32_t length = 0;
  while (length < kIptcTextValueMax && text[length]) ++length;
  return WriteIptcDatasetData(out, record, number, reinterpret_cast<const uint8_t*>(text), length);
}

void SetIptcRecordVersion2(int32_t length, uint8_t* block) {
  int32_t valueLength = 0, valueOffset = 0;
  if (FindIptcDataset(length, block, kIptcRecord2, 0, &valueLength, &valueOffset) == 1 && valueLength >= 2)
    block[valueOffset + 1] = 2;
}

int NormaliseIptcRecord(uint8_t* block, int32_t* length, int record, int32_t* runStart, int32_t* runLength) {
  const uint8_t r = static_cast<uint8_t>(record);
  const int32_t start = FindRecordStart(block, *length, r);
  if (start < 0) return 0;
  int32_t p = start;
  while (*length - p >= 5) {
    // After a removal, new bytes stand at p and need the same checks. Each removal takes 3 bytes,
    // so the repetition ends.
    if (RepairDatasetAt(block, length, p, r)) continue;
    // Unlike FindIptcRun, the run ends at the first dataset of another record.
    if (block[p] != kIptcTag || block[p + 1] != r) break;
    IptcDatasetView view;
    int32_t next = 0;
    if (ReadIptcDataset(block, *length, p, &view, &next) != kIptcStepOk) break;
    p = next;
  }
  *runStart = start;
  *runLength = p - start;
  return 1;
}

int32_t MakeCanonicalIptc(uint8_t* block, int32_t length) {
  int32_t start = 0, run = 0;
  if (NormaliseIptcRecord(block, &length, kIptcRecord2, &start, &run)) {
    std::memmove(block, block + start, static_cast<size_t>(run));
    length = run;
  }
  IptcDatasetView view;
  int32_t at = 0, next = 0;
  while (ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk) {
    if (view.record == kIptcRecord2 && view.number == kDataset240) {
      // The next dataset has moved down to at, so at must not advance; otherwise adjacent 2:240
      // datasets would be skipped.
      RemoveBytes(block, &length, at, next - at);
      continue;
    }
    at = next;
  }
  return length;
}

int32_t FindIptcRun(const uint8_t* block, int32_t length, int32_t* start) {
  for (int32_t s = 0; s + 1 < length; ++s) {
    if (block[s] != kIptcTag || block[s + 1] != kIptcRecord2) continue;
    IptcDatasetView view;
    int32_t at = s, next = 0, end = s;
    while (ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk) {
      // Other records between record-2 datasets are included, trailing ones are not: with record 2
      // at 10 to 20, record 3 to 30, record 2 to 42 and record 1 to 50, the run is 32 bytes.
      if (view.record == kIptcRecord2) end = next;
      at = next;
    }
    *start = s;
    return end - s;
  }
  *start = 0;
  return 0;
}
