/*
 * Parses resources one at a time into views made of offsets, and builds changed blocks by copying
 * the bytes around one resource. Lookups and edits share a single walk that advances by each
 * view's clipped total length. Views hold no pointers, so they are meaningful only with the block
 * they were read from.
 */
#include "photoshop_resource_block.h"

#include <cstring>

#include "byte_order.h"
#include "counted_buffer.h"

namespace {

constexpr uint8_t kSignature[4] = {'8', 'B', 'I', 'M'};

int32_t Even(int64_t n) { return static_cast<int32_t>(n + (n & 1)); }

}  // namespace

int ReadPhotoshopResource(const uint8_t* block, int32_t length, int32_t offset, PhotoshopResourceView* view) {
  if (!block || offset < 0 || length - offset < 12 || std::memcmp(block + offset, kSignature, 4) != 0) return 0;
  // The length byte counts towards the padding: an empty name takes 2 bytes and "abc" takes 4,
  // giving headers of 12 and 14 bytes.
  const int32_t nameField = Even(1 + block[offset + 6]);
  const int32_t header = 6 + nameField + 4;
  if (length - offset < header) return 0;
  view->offset = offset;
  view->id = static_cast<uint16_t>(ReadBigEndian16(block + offset + 4));
  view->nameOffset = offset + 6;
  view->nameLength = block[offset + 6];
  view->declaredSize = ReadBigEndian32(block + offset + 6 + nameField);
  view->dataOffset = offset + header;
  const int64_t room = length - view->dataOffset;
  const int64_t padded = static_cast<int64_t>(view->declaredSize) + (view->declaredSize & 1);
  // A size running past the end is clipped rather than refused, so a truncated last resource stays
  // readable and the walk cannot leave the block.
  view->dataLength = static_cast<int32_t>(view->declaredSize < room ? view->declaredSize : room);
  view->totalLength = static_cast<int32_t>(header + (padded < room ? padded : room));
  return 1;
}

int FindPhotoshopResource(const uint8_t* block, int32_t length, uint16_t id, PhotoshopResourceView* view) {
  int32_t at = 0;
  while (ReadPhotoshopResource(block, length, at, view)) {
    if (view->id == id) return 1;
    // The total is at least the 12-byte header, so the walk moves forward until no header fits.
    at += view->totalLength;
  }
  return 0;
}

int32_t FindFirstPhotoshopSignature(const uint8_t* block, int32_t length) {
  for (int32_t i = 0; block && i + 4 <= length; ++i)
    if (std::memcmp(block + i, kSignature, 4) == 0) return i;
  return -1;
}

void AppendPhotoshopResource(CountedBuffer* out, uint16_t id, const uint8_t* data, int32_t length) {
  out->Append(kSignature, 4);
  out->AppendBigEndian16(id);
  out->AppendBigEndian16(0);
  // The stored size includes the padding: 5 data bytes are written as size 6 followed by a zero,
  // and read back as 6.
  out->AppendBigEndian32(static_cast<uint32_t>(Even(length)));
  out->Append(data, length);
  if (length & 1) out->AppendByte(0);
}

int RewriteIptcResource(const uint8_t* block, int32_t length, const uint8_t* iptc, int32_t iptcLength,
                        CountedBuffer* out) {
  PhotoshopResourceView old;
  int32_t before = 0, after = 0;
  if (FindPhotoshopResource(block, length, kIptcResourceId, &old)) {
    before = old.offset;
    after = old.offset + old.totalLength;
  } else {
    // Equal offsets make this a pure insertion, and bytes in front of the first signature stay in
    // front.
    before = after = FindFirstPhotoshopSignature(block, length);
    if (before < 0) return 0;
  }
  out->Clear();
  // 13 is the 12-byte header with an empty name plus one possible padding byte.
  out->Reserve(length + iptcLength + 13);
  out->Append(block, before);
  AppendPhotoshopResource(out, kIptcResourceId, iptc, iptcLength);
  out->Append(block + after, length - after);
  return 1;
}

void RemoveIptcResource(const uint8_t* block, int32_t length, CountedBuffer* out) {
  out->Clear();
  PhotoshopResourceView old;
  if (!FindPhotoshopResource(block, length, kIptcResourceId, &old)) {
    out->Append(block, length);
    return;
  }
  out->Append(block, old.offset);
  out->Append(block + old.offset + old.totalLength, length - old.offset - old.totalLength);
}
