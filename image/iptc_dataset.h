// IPTC datasets at the level of a block of bytes: walking, finding and reading
// datasets, writing them, and repairing a block into its record-2 run.
//
// A dataset is the tag byte 0x1C, the record and dataset numbers, then a 2-byte
// big-endian length below 0x8000 and the value, or an extended length: a 2-byte field
// with bit 15 set whose low bits give the number (1 to 4) of big-endian length bytes
// that follow. A block ends where a byte other than 0x1C stands where a dataset should
// begin. Every reader here stays inside the block it is given.
#pragma once
#include <cstdint>

#include "byte_order.h"

constexpr uint8_t kIptcTag = 0x1C;
constexpr int kIptcRecord2 = 2;
// Longest value written with a 2-byte length (bit 15 would read as an extended length).
constexpr int32_t kIptcMaxShortValue = 32767;
// Longest value handed out as a text by the occurrence readers.
constexpr int32_t kIptcTextValueMax = 2048;

// 2:00 record version 2, and 2:120 caption of two spaces: counts as no IPTC.
extern const uint8_t EmptyIptcBlock[14];
constexpr int32_t kEmptyIptcBlockLength = 14;
// The block that a carrier without IPTC starts from: 2:00 = 00 02.
extern const uint8_t kIptcRecordVersionDataset[7];
// The order in which inserted datasets are placed (110 stands twice; its first place counts).
extern const uint8_t IptcDatasetOrder[23];

bool IsEmptyIptcBlock(const uint8_t* block, int32_t length);

// One dataset as found in a block.
struct IptcDatasetView {
  int32_t offset;        // of the 0x1C
  int32_t headerLength;  // 5, or 5 + the extended length bytes
  uint8_t record;
  uint8_t number;
  int64_t declaredLength;  // the value length the header gives
  int32_t valueOffset;
  int32_t valueLength;  // declaredLength clipped to the block
};

enum IptcStep { kIptcStepEnd = -1, kIptcStepStop = 0, kIptcStepOk = 1 };
// Reads the dataset at `offset`: kIptcStepOk with the view filled; kIptcStepStop when a
// byte other than 0x1C stands there or the extended length is not 1 to 4 bytes;
// kIptcStepEnd at or past the end, or when the header does not fit. A value running
// past the end is clipped (`next` is then the block length).
// Inline: the walkers step over tens of thousands of datasets a file, and the view
// stays in registers where it is read.
inline int ReadIptcDataset(const uint8_t* block, int32_t length, int32_t offset, IptcDatasetView* view, int32_t* next) {
  if (!block || offset < 0 || offset >= length) return kIptcStepEnd;
  if (block[offset] != kIptcTag) return kIptcStepStop;
  if (length - offset < 5) return kIptcStepEnd;
  const uint32_t field = ReadBigEndian16(block + offset + 3);
  int32_t header = 5;
  int64_t declared = field;
  if (field & 0x8000) {
    const uint32_t bytes = field & 0x7FFF;
    if (bytes < 1 || bytes > 4) return kIptcStepStop;
    if (length - offset - 5 < static_cast<int32_t>(bytes)) return kIptcStepEnd;
    declared = 0;
    for (uint32_t i = 0; i < bytes; ++i) declared = declared << 8 | block[offset + 5 + i];
    header += static_cast<int32_t>(bytes);
  }
  view->offset = offset;
  view->headerLength = header;
  view->record = block[offset + 1];
  view->number = block[offset + 2];
  view->declaredLength = declared;
  view->valueOffset = offset + header;
  const int64_t room = length - view->valueOffset;
  view->valueLength = static_cast<int32_t>(declared < room ? declared : room);
  *next = view->valueOffset + view->valueLength;
  return kIptcStepOk;
}

// 1 found, 0 when a byte other than 0x1C comes first, -1 when the walk runs past the end.
int FindIptcDataset(int32_t length, const uint8_t* block, int record, int number, int32_t* valueLength,
                    int32_t* valueOffset);
// The n-th occurrence (from 0); 1 found with its view, else 0.
int FindIptcOccurrence(const uint8_t* block, int32_t length, int record, int number, int32_t n, IptcDatasetView* view);

// The first occurrence's value cut to the capacity (no terminator), or -1; an empty
// value counts as absent. With the pad flag the output is first filled with 33
// spaces and a CR, as far as the capacity reaches (a 34-byte form field).
int32_t GetIptcDataset(int32_t length, int record, int number, const uint8_t* block, uint8_t* out, int32_t capacity,
                       int pad);
// The n-th occurrence's value (from 0) as a NUL-terminated text of at most 2,048
// bytes; `out` holds 2,049 bytes. The value length, or -1 when there is no such occurrence.
int32_t GetIptcDatasetN(int32_t length, int record, int number, const uint8_t* block, char* out, int32_t n);
int32_t CountIptcDataset(int32_t length, int record, int number, const uint8_t* block);
// Offset of the first dataset of the record, or -1.
int32_t FindIptcRecord(int32_t length, int record, const uint8_t* block);

// Dataset writers with 2-byte lengths; values over 32,767 bytes are cut. Return the
// bytes written (5 + value length).
int32_t WriteIptcDatasetBytes(uint8_t* out, int record, int number, const uint8_t* bytes, int count);
int32_t WriteIptcDatasetData(uint8_t* out, int record, int number, const uint8_t* data, int32_t length);
// At most 2,048 characters of the text.
int32_t WriteIptcDatasetString(uint8_t* out, int record, int number, const char* text);

// Sets the second value byte of the first 2:00 to 2.
void SetIptcRecordVersion2(int32_t length, uint8_t* block);

// Repairs the block in place (the length may shrink) and finds the run of the
// record's datasets: 1 with its start and length, 0 when the record has no plausible start.
int NormaliseIptcRecord(uint8_t* block, int32_t* length, int record, int32_t* runStart, int32_t* runLength);

// The canonical form in place: only the record-2 run (the whole block when it has no
// plausible start), no dataset 2:240. Returns the new length.
int32_t MakeCanonicalIptc(uint8_t* block, int32_t length);

// Bytes from the first 1C 02 to the end of the last record-2 dataset met while
// stepping over datasets from there; 0 when there is no 1C 02.
int32_t FindIptcRun(const uint8_t* block, int32_t length, int32_t* start);
