/*
 * Keeps an image's IPTC and Photoshop resource blocks and edits single datasets. An edit does not
 * patch the stored block: it assembles a complete new one and hands it to InstallIptcBlock, which
 * brings it to canonical form, replaces the old IPTC and carries the result into the resource
 * block. SetIptcBlock, NormaliseIptc and the Adopt functions change one block only and do not keep
 * the two in step. A carrier must be initialised before it is filled, since storing a block frees
 * what its pointers hold.
 */
#include "metadata_carrier.h"

#include <cstring>

#include "base/memory.h"
#include "byte_sink.h"
#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "photoshop_resource_block.h"

namespace {

uint8_t* CopyBlock(const uint8_t* data, int32_t length) {
  uint8_t* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length)));
  std::memcpy(block, data, static_cast<size_t>(length));
  return block;
}

void ReleaseIptc(MetadataCarrier* carrier) {
  MemFree(carrier->iptcData);
  carrier->iptcData = nullptr;
  carrier->iptcLength = 0;
}

bool HasIptc(const MetadataCarrier* carrier) { return carrier->iptcLength > 0 && carrier->iptcData; }

// Keeps resource 0x0404 equal to `iptc`, or removes it when `iptc` is empty.
void SyncIptcResource(MetadataCarrier* carrier, const uint8_t* iptc, int32_t iptcLength) {
  if (carrier->resourceLength <= 0 || !carrier->resourceData) return;
  CountedBuffer block;
  if (iptcLength > 0) {
    if (!RewriteIptcResource(carrier->resourceData, carrier->resourceLength, iptc, iptcLength, &block)) return;
  } else {
    RemoveIptcResource(carrier->resourceData, carrier->resourceLength, &block);
  }
  const int32_t length = static_cast<int32_t>(block.size());
  // The new block was built from the old resources, so those can be freed only here.
  FreePhotoshopResources(carrier);
  if (length > 0) AdoptPhotoshopResources(carrier, block.Release(), length);
}

// The first place of a dataset number in the insertion order, or -1.
int OrderPlace(int number) {
  for (int i = 0; i < 23; ++i)
    if (IptcDatasetOrder[i] == number) return i;
  return -1;
}

// Where a new 2:N goes in a block that holds 2:00.
int32_t InsertPosition(const uint8_t* block, int32_t length, int number) {
  // Picks the place in this order: after the last existing 2:N; for a number without a place in
  // the order table, before the first higher number or else at the end; otherwise after the first
  // occurrence of the nearest earlier table number that is present, or before the nearest later
  // one. If 150 had no place and the block held 2:120 and 2:200, it would go in front of 2:200.
  int32_t firstStart[256], firstEnd[256];
  for (int i = 0; i < 256; ++i) firstStart[i] = firstEnd[i] = -1;
  int32_t lastOfN = -1, above = -1, at = 0, next = 0;
  IptcDatasetView view;
  while (ReadIptcDataset(block, length, at, &view, &next) == kIptcStepOk) {
    if (view.record == kIptcRecord2) {
      if (firstStart[view.number] < 0) {
        firstStart[view.number] = at;
        firstEnd[view.number] = next;
      }
      if (view.number == number) lastOfN = next;
      if (above < 0 && view.number > number) above = at;
    }
    at = next;
  }
  if (lastOfN >= 0) return lastOfN;
  const int place = OrderPlace(number);
  if (place < 0) return above >= 0 ? above : at;
  for (int j = place - 1; j >= 0; --j) {
    const int other = IptcDatasetOrder[j];
    // A number repeated in the table counts only at its first place.
    if (OrderPlace(other) == j && firstEnd[other] >= 0) return firstEnd[other];
  }
  for (int j = place + 1; j < 23; ++j) {
    const int other = IptcDatasetOrder[j];
    if (OrderPlace(other) == j && firstStart[other] >= 0) return firstStart[other];
  }
  return firstEnd[0] >= 0 ? firstEnd[0] : at;
}

// The carrier's IPTC with 2:00 = 2 in front when it lacks a 2:00.
void StartBlockWithVersion(const MetadataCarrier* carrier, CountedBuffer* block) {
  int32_t valueLength = 0, valueOffset = 0;
  // With no IPTC at all the block is just the version dataset, so an insertion has a 2:00 to start
  // from.
  if (!HasIptc(carrier) ||
      FindIptcDataset(carrier->iptcLength, carrier->iptcData, kIptcRecord2, 0, &valueLength, &valueOffset) != 1)
    block->Append(kIptcRecordVersionDataset, sizeof kIptcRecordVersionDataset);
  if (HasIptc(carrier)) block->Append(carrier->iptcData, carrier->iptcLength);
}

// Writes a five-byte header and the value. The length takes two bytes, high byte first, so 300
// becomes 01 2C; it is cut before the header is written so that header and value agree.
void AppendDataset(CountedBuffer* out, int number, const uint8_t* data, int32_t length) {
  if (length < 0) length = 0;
  if (length > kIptcMaxShortValue) length = kIptcMaxShortValue;
  out->AppendByte(kIptcTag);
  out->AppendByte(kIptcRecord2);
  out->AppendByte(static_cast<uint8_t>(number));
  out->AppendBigEndian16(static_cast<uint32_t>(length));
  out->Append(data, length);
}

}  // namespace

// Overwrites the pointers without freeing, so a carrier that still owns blocks must be freed
// first. A given table must have 256 bytes.
void InitMetadataCarrier(MetadataCarrier* carrier, int32_t conversionDirection, const uint8_t* characterTable) {
  carrier->iptcLength = 0;
  carrier->iptcData = nullptr;
  carrier->resourceLength = 0;
  carrier->resourceData = nullptr;
  carrier->conversionDirection = conversionDirection;
  if (characterTable)
    std::memcpy(carrier->characterTable, characterTable, sizeof carrier->characterTable);
  else
    std::memset(carrier->characterTable, 0, sizeof carrier->characterTable);
}

void CopyMetadataCarrier(MetadataCarrier* destination, const MetadataCarrier* source) {
  // Without this test, copying a carrier onto itself would free the source before it is read.
  if (destination == source) return;
  FreeMetadataCarrier(destination);
  if (HasIptc(source)) AdoptIptcBlock(destination, CopyBlock(source->iptcData, source->iptcLength), source->iptcLength);
  if (source->resourceLength > 0 && source->resourceData)
    AdoptPhotoshopResources(destination, CopyBlock(source->resourceData, source->resourceLength),
                            source->resourceLength);
}

void FreeMetadataCarrier(MetadataCarrier* carrier) {
  ReleaseIptc(carrier);
  FreePhotoshopResources(carrier);
}

void FreePhotoshopResources(MetadataCarrier* carrier) {
  MemFree(carrier->resourceData);
  carrier->resourceData = nullptr;
  carrier->resourceLength = 0;
}

int32_t SetIptcBlock(MetadataCarrier* carrier, const uint8_t* data, int32_t length) {
  // Missing or built-in empty input leaves the present IPTC in place; input that yields nothing
  // canonical removes it.
  if (length < 1 || !data) return 0;
  if (IsEmptyIptcBlock(data, length)) return length;
  uint8_t* block = CopyBlock(data, length);
  const int32_t stored = MakeCanonicalIptc(block, length);
  ReleaseIptc(carrier);
  if (stored > 0)
    AdoptIptcBlock(carrier, block, stored);
  else
    MemFree(block);
  return stored;
}

void SetPhotoshopResources(MetadataCarrier* carrier, const uint8_t* data, int32_t length) {
  if (length < 1 || !data) {
    FreePhotoshopResources(carrier);
    return;
  }
  // The copy is made first, so `data` may point into the carrier's own resources.
  uint8_t* block = CopyBlock(data, length);
  FreePhotoshopResources(carrier);
  AdoptPhotoshopResources(carrier, block, length);
}

// Owns `data` from the call on, even when it is not kept: with length 0 the block is freed. It
// must not be the carrier's present block, which is released first.
void AdoptIptcBlock(MetadataCarrier* carrier, uint8_t* data, int32_t length) {
  ReleaseIptc(carrier);
  if (length > 0 && data) {
    carrier->iptcData = data;
    carrier->iptcLength = length;
  } else {
    MemFree(data);
  }
}

void AdoptPhotoshopResources(MetadataCarrier* carrier, uint8_t* data, int32_t length) {
  FreePhotoshopResources(carrier);
  if (length > 0 && data) {
    carrier->resourceData = data;
    carrier->resourceLength = length;
  } else {
    MemFree(data);
  }
}

int32_t GetIptcLength(const MetadataCarrier* carrier) { return carrier->iptcLength; }
const uint8_t* GetIptcData(const MetadataCarrier* carrier) { return carrier->iptcData; }
int32_t GetPhotoshopResourcesLength(const MetadataCarrier* carrier) { return carrier->resourceLength; }

void NormaliseIptc(MetadataCarrier* carrier) {
  if (!HasIptc(carrier)) return;
  // Works in place: the result stays in the same allocation and only the length is updated.
  const int32_t length = MakeCanonicalIptc(carrier->iptcData, carrier->iptcLength);
  if (length > 0)
    carrier->iptcLength = length;
  else
    ReleaseIptc(carrier);
}

int WriteIptcToFile(const MetadataCarrier* carrier, ByteSink* file) {
  return HasIptc(carrier) ? file->Write(carrier->iptcData, carrier->iptcLength) : 1;
}

int WritePhotoshopResourcesToFile(const MetadataCarrier* carrier, ByteSink* file) {
  return carrier->resourceLength > 0 && carrier->resourceData
             ? file->Write(carrier->resourceData, carrier->resourceLength)
             : 1;
}

void InstallIptcBlock(MetadataCarrier* carrier, const uint8_t* data, int32_t length) {
  CountedBuffer block;
  // Working on a copy lets `data` point into the carrier's own IPTC, which is released below.
  block.Append(data, length);
  const int32_t canonical = length > 0 ? MakeCanonicalIptc(block.data(), length) : 0;
  ReleaseIptc(carrier);
  if (canonical > 0 && !IsEmptyIptcBlock(block.data(), canonical)) {
    AdoptIptcBlock(carrier, CopyBlock(block.data(), canonical), canonical);
  }
  // Uses the local canonical block, so the resource is also brought up to date when nothing was
  // adopted; a length of 0 removes 0x0404.
  SyncIptcResource(carrier, block.data(), canonical);
}

int MergeIptcIntoPhotoshopResources(MetadataCarrier* carrier, const MetadataCarrier* source) {
  if (!HasIptc(source)) return 0;
  if (source->iptcLength <= 12 && carrier->iptcLength > 12) return 0;
  const bool hadResources = carrier->resourceLength > 0;
  InstallIptcBlock(carrier, source->iptcData, source->iptcLength);
  // By now the IPTC is installed; this 0 reports only that no Photoshop signature was found in the
  // resources.
  if (hadResources && FindFirstPhotoshopSignature(carrier->resourceData, carrier->resourceLength) < 0) return 0;
  return 1;
}

int32_t GetIptcDatasetText(const MetadataCarrier* carrier, int number, char* out, int32_t capacity) {
  if (capacity < 1) return 0;
  out[0] = 0;
  if (!HasIptc(carrier)) return 0;
  // One byte is kept back for the NUL: a capacity of 10 takes at most 9 bytes of the value.
  const int32_t n = GetIptcDataset(carrier->iptcLength, kIptcRecord2, number, carrier->iptcData,
                                   reinterpret_cast<uint8_t*>(out), capacity - 1, 0);
  if (n < 0) return 0;
  out[n] = 0;
  return n;
}

int GetIptcCategory(const MetadataCarrier* carrier, char out[4]) {
  std::memset(out, 0, 4);
  if (!HasIptc(carrier)) return 0;
  // At most 3 bytes are taken, so the fourth stays 0 as terminator. The result is not looked at: a
  // carrier with IPTC answers 1 whether or not it has a 2:15.
  GetIptcDataset(carrier->iptcLength, kIptcRecord2, 15, carrier->iptcData, reinterpret_cast<uint8_t*>(out), 3, 0);
  // The cast matters where char is signed: a byte such as E9 would otherwise be negative and be
  // cleared.
  for (int i = 0; i < 4; ++i)
    if (static_cast<uint8_t>(out[i]) <= 32) out[i] = 0;
  return 1;
}

void InsertIptcDataset(MetadataCarrier* carrier, int number, const uint8_t* data, int32_t length) {
  CountedBuffer block;
  StartBlockWithVersion(carrier, &block);
  const int32_t at = InsertPosition(block.data(), static_cast<int32_t>(block.size()), number);
  // The 5 is the dataset header: a block of 50 bytes and a value of 20 need 75.
  CountedBuffer out(block.size() + length + 5);
  out.Append(block.data(), at);
  AppendDataset(&out, number, data, length);
  out.Append(block.data() + at, block.size() - at);
  InstallIptcBlock(carrier, out.data(), static_cast<int32_t>(out.size()));
}

void SetIptcDatasetText(MetadataCarrier* carrier, int number, const char* text) {
  // Goes through the insertion, so datasets of this number already present are not taken out
  // first.
  InsertIptcDataset(carrier, number, reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(std::strlen(text)));
}

int ReplaceIptcDatasetOccurrence(MetadataCarrier* carrier, int number, int32_t occurrence, const uint8_t* data,
                                 int32_t length) {
  IptcDatasetView view;
  if (!HasIptc(carrier) ||
      !FindIptcOccurrence(carrier->iptcData, carrier->iptcLength, kIptcRecord2, number, occurrence, &view))
    return 0;
  // The old header is dropped with the value, as the new length needs its own: with the dataset at
  // 30, its value at 35 and 10 bytes long, copying resumes at 45.
  const int32_t end = view.valueOffset + view.valueLength;
  CountedBuffer out(carrier->iptcLength + length + 5);
  out.Append(carrier->iptcData, view.offset);
  AppendDataset(&out, number, data, length);
  out.Append(carrier->iptcData + end, carrier->iptcLength - end);
  InstallIptcBlock(carrier, out.data(), static_cast<int32_t>(out.size()));
  return 1;
}

void ReplaceIptcDataset(MetadataCarrier* carrier, int number, const char* text) {
  ReplaceIptcDatasetOccurrence(carrier, number, 0, reinterpret_cast<const uint8_t*>(text),
                               static_cast<int32_t>(std::strlen(text)));
}

void DeleteIptcDataset(MetadataCarrier* carrier, int number) {
  if (number == 0 || !HasIptc(carrier)) return;
  // Leaves early so that a block without the dataset is not rebuilt and reinstalled.
  if (CountIptcDataset(carrier->iptcLength, kIptcRecord2, number, carrier->iptcData) == 0) return;
  CountedBuffer out(carrier->iptcLength);
  IptcDatasetView view;
  int32_t at = 0, next = 0;
  while (ReadIptcDataset(carrier->iptcData, carrier->iptcLength, at, &view, &next) == kIptcStepOk) {
    if (view.record != kIptcRecord2 || view.number != number) out.Append(carrier->iptcData + at, next - at);
    at = next;
  }
  // Bytes after the last readable dataset are passed on as they are; the canonical step in
  // InstallIptcBlock then works on the whole.
  out.Append(carrier->iptcData + at, carrier->iptcLength - at);
  InstallIptcBlock(carrier, out.data(), static_cast<int32_t>(out.size()));
}
