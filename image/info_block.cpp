/*
 * Appends, finds and reads the tagged blocks that follow the image data. AppendInfoBlock writes
 * the payload first and the tail last, so a reader can start from the closing magic and step
 * towards the front by each stored length. FindInfoBlockAt makes that walk; the crop, monitor and
 * copying readers rest on it and take every answer but 1 as absence. GetDataLengthWithoutTrailer
 * makes the same walk without looking at tags, to learn where the image data ends. Payload
 * pointers from the finders lie inside the caller's data, while ReadCropInfoBlock hands out heap
 * copies.
 */
#include "info_block.h"

#include <cstring>

#include "base/memory.h"
#include "byte_order.h"
#include "byte_sink.h"

namespace {

constexpr uint8_t kMagic[4] = {0xA1, 0xB2, 0xC3, 0xD4};
constexpr uint8_t kForeignMark[4] = {'A', 'X', 'S', '!'};
constexpr uint8_t kCropMarker[4] = {0x11, 0x22, 0x22, 0x11};
constexpr int32_t kForeignWindow = 34;
constexpr int32_t kForeignPositions = 28;
constexpr int32_t kForeignDirectoryScan = 200;

bool MagicAt(const uint8_t* data, int32_t length, int32_t at) {
  return at >= 0 && length - at >= 4 && std::memcmp(data + at, kMagic, 4) == 0;
}

// A block whose length has its top bit set, is below the tail's size or reaches
// before the start of the data is corrupt.
bool BadBlockLength(uint32_t d, int32_t magicAt) {
  // A block ends right behind its magic, so with the magic at 46 a length of 50 starts it at
  // offset 0 and 51 is corrupt. The lower bound makes each step of a walk at least 10 bytes, so
  // the walks end.
  return (d & 0x80000000u) || d < static_cast<uint32_t>(kInfoBlockTailLength) ||
         d > static_cast<uint32_t>(magicAt) + 4;
}

// The IPTC block of the foreign "AXS!" directory: 1 found, 0 no directory mark, -2 broken.
int FindForeignIptc(const uint8_t* data, int32_t length, const uint8_t** payload, int32_t* payloadLength,
                    int32_t baseOffset) {
  // Tries each position in the last 34 bytes where the mark and its 4-byte offset still fit. The
  // first mark met decides the answer, found or broken.
  for (int32_t k = 0; k < kForeignPositions; ++k) {
    const int32_t p = length - kForeignWindow + k;
    if (p < 0 || length - p < 8 || std::memcmp(data + p, kForeignMark, 4) != 0) continue;
    // Stored offsets count from the start of the file: with baseOffset 1000, a stored 1500 means
    // data + 500. The 64-bit type keeps large unsigned values from turning negative before the
    // range checks.
    const int64_t directory = static_cast<int64_t>(ReadBigEndian32(data + p + 4)) - baseOffset;
    if (directory < 0 || directory + 4 > p || std::memcmp(data + directory, kForeignMark, 4) != 0) return -2;
    const int64_t scanEnd = directory + kForeignDirectoryScan < p ? directory + kForeignDirectoryScan : p;
    // An entry is 12 bytes: name, size, offset. The search moves byte by byte, so entries need no
    // alignment, and scanEnd keeps a whole entry in front of the closing mark.
    for (int64_t e = directory + 4; e + 12 <= scanEnd; ++e) {
      if (std::memcmp(data + e, "IPTC", 4) != 0) continue;
      const int64_t size = ReadBigEndian32(data + e + 4);
      const int64_t at = static_cast<int64_t>(ReadBigEndian32(data + e + 8)) - baseOffset;
      // With a size of at least 1, at + size <= length also proves that data[at] can be read; 0x1C
      // opens an IPTC dataset.
      if (size < 1 || at < 0 || at + size > length || data[at] != 0x1C) return -2;
      *payload = data + at;
      *payloadLength = static_cast<int32_t>(size);
      return 1;
    }
    return -2;
  }
  return 0;
}

// The spare bytes are zeroed and are not counted in the length that TakeBlock reports.
uint8_t* CopyWithSpare(const uint8_t* data, int32_t length, int32_t spare) {
  uint8_t* copy = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length) + spare));
  std::memcpy(copy, data, static_cast<size_t>(length));
  if (spare) std::memset(copy + length, 0, static_cast<size_t>(spare));
  return copy;
}

// Copies a found block into *out (when asked for); true when found.
bool TakeBlock(const uint8_t* data, int32_t length, int tag, int32_t spare, uint8_t** out, int32_t* outLength) {
  const uint8_t* payload = nullptr;
  int32_t payloadLength = 0;
  // An empty payload counts as absent. The outputs stay untouched then, so the caller must preset
  // them.
  if (FindInfoBlock(data, length, tag, &payload, &payloadLength) != 1 || payloadLength < 1) return false;
  if (out) {
    *out = CopyWithSpare(payload, payloadLength, spare);
    if (outLength) *outLength = payloadLength;
  }
  return true;
}

int32_t SignedAt(const uint8_t* p) { return static_cast<int32_t>(ReadBigEndian32(p)); }

void DecodeCrop(const uint8_t* p, TrailerCropRecord* crop) {
  crop->referenceWidth = SignedAt(p);
  crop->referenceHeight = SignedAt(p + 4);
  crop->third = SignedAt(p + 8);
  crop->resolution = SignedAt(p + 12) * 0.001;
  crop->angle = SignedAt(p + 16) * 0.01;
  // The full frame is set first because both early returns below rely on it: one when the marker
  // is missing, one when an edge lies outside 0 to 100 or left is not below right.
  crop->left = crop->top = 0;
  crop->right = crop->bottom = 100;
  if (std::memcmp(p + 20, kCropMarker, 4) != 0) return;
  // Edges are stored in thousandths: 12500 reads as 12.5.
  const double left = SignedAt(p + 24) * 0.001, top = SignedAt(p + 28) * 0.001;
  const double right = SignedAt(p + 32) * 0.001, bottom = SignedAt(p + 36) * 0.001;
  auto inside = [](double v) { return v >= 0 && v <= 100; };
  if (!inside(left) || !inside(top) || !inside(right) || !inside(bottom) || !(left < right)) return;
  crop->left = left;
  crop->top = top;
  crop->right = right;
  crop->bottom = bottom;
}

}  // namespace

int AppendInfoBlock(ByteSink* file, int tag, const uint8_t* data, int32_t length) {
  char head[3] = {0, 0, 0};
  if (file->ReadHead(head, 3) == 3 && std::memcmp(head, "%!P", 3) == 0) return 1;
  if (length < 0) length = 0;
  uint8_t tail[kInfoBlockTailLength];
  WriteBigEndian16(tail, static_cast<uint32_t>(tag));
  WriteBigEndian32(tail + 2, static_cast<uint32_t>(length) + kInfoBlockTailLength);
  std::memcpy(tail + 6, kMagic, 4);
  // When the payload write fails no tail follows, so no magic marks a partial payload as a block.
  if (length > 0 && !file->Write(data, length)) return 0;
  return file->Write(tail, kInfoBlockTailLength);
}

int WriteCropInfoBlock(ByteSink* file, int32_t width, int32_t height, int32_t channels, double resolution,
                       double angle, double left, double top, double right, double bottom) {
  uint8_t payload[kCropInfoPayloadLength] = {};
  WriteBigEndian32(payload, static_cast<uint32_t>(width));
  WriteBigEndian32(payload + 4, static_cast<uint32_t>(height));
  WriteBigEndian32(payload + 8, static_cast<uint32_t>(channels));
  WriteBigEndian32(payload + 12, static_cast<uint32_t>(static_cast<int32_t>(resolution * 1000)));
  // The step through int32_t keeps negative values: an angle of -1.5 becomes -150, stored as FF FF
  // FF 6A, and SignedAt reads -150 again. Digits beyond the stored precision are cut towards zero.
  WriteBigEndian32(payload + 16, static_cast<uint32_t>(static_cast<int32_t>(angle * 100)));
  if (right != 0 || bottom != 0) {
    std::memcpy(payload + 20, kCropMarker, 4);
    const double edges[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
      WriteBigEndian32(payload + 24 + 4 * i, static_cast<uint32_t>(static_cast<int32_t>(edges[i] * 1000)));
  }
  return AppendInfoBlock(file, kInfoBlockCrop, payload, kCropInfoPayloadLength);
}

int FindInfoBlock(const uint8_t* data, int32_t length, int tag, const uint8_t** payload, int32_t* payloadLength) {
  return FindInfoBlockAt(data, length, tag, payload, payloadLength, 0);
}

int FindInfoBlockAt(const uint8_t* data, int32_t length, int tag, const uint8_t** payload, int32_t* payloadLength,
                    int32_t baseOffset) {
  *payload = nullptr;
  *payloadLength = 0;
  if (!data || length < kInfoBlockTailLength) return 0;
  // The foreign directory is tried only when the data does not end in the magic, and only for the
  // IPTC tag.
  if (!MagicAt(data, length, length - 4))
    return tag == kInfoBlockIptc ? FindForeignIptc(data, length, payload, payloadLength, baseOffset) : 0;
  int32_t p = length - 4;
  for (;;) {
    // p is the offset of a magic, with the length 4 bytes and the tag 6 bytes before it. For a
    // 40-byte payload d is 50 and the payload starts at p - 46.
    const uint32_t d = ReadBigEndian32(data + p - 4);
    if (BadBlockLength(d, p)) return -1;
    // The walk starts at the end, so of two blocks with the same tag the one appended last is
    // found, and damage further forward goes unnoticed.
    if (static_cast<int>(ReadBigEndian16(data + p - 6)) == tag) {
      *payload = data + p + 4 - static_cast<int32_t>(d);
      *payloadLength = static_cast<int32_t>(d) - kInfoBlockTailLength;
      return 1;
    }
    // One whole block back from this magic lies the magic of the block before it, if there is one.
    p -= static_cast<int32_t>(d);
    if (p <= kInfoBlockTailLength || !MagicAt(data, length, p)) return 0;
  }
}

int ReadCropInfoBlock(const uint8_t* data, int32_t length, TrailerCropRecord* crop, uint8_t** iptc, int32_t* iptcLength,
                      uint8_t** thumbnail, int32_t* thumbnailLength, uint8_t** preview, int32_t* previewLength) {
  bool found = false;
  const uint8_t* payload = nullptr;
  int32_t payloadLength = 0;
  if (FindInfoBlock(data, length, kInfoBlockCrop, &payload, &payloadLength) == 1 &&
      payloadLength >= kCropInfoPayloadLength) {
    if (crop) DecodeCrop(payload, crop);
    found = true;
  }
  // The |= does not short-circuit, so each block is looked up and copied even when an earlier one
  // was found.
  found |= TakeBlock(data, length, kInfoBlockIptc, 0, iptc, iptcLength);
  found |= TakeBlock(data, length, kInfoBlockThumbnail, kInfoBlockImageSpare, thumbnail, thumbnailLength);
  found |= TakeBlock(data, length, kInfoBlockPreview, kInfoBlockImageSpare, preview, previewLength);
  return found ? 1 : 0;
}

int FindMonitorInfoBlock(const uint8_t* data, int32_t length, uint8_t out[kMonitorInfoPayloadLength]) {
  const uint8_t* payload = nullptr;
  int32_t payloadLength = 0;
  if (FindInfoBlock(data, length, kInfoBlockMonitor, &payload, &payloadLength) != 1 ||
      payloadLength < kMonitorInfoPayloadLength)
    return 0;
  std::memcpy(out, payload, kMonitorInfoPayloadLength);
  return 1;
}

int32_t GetDataLengthWithoutTrailer(const uint8_t* data, int32_t length) {
  if (!data || length < 4) return length < 0 ? 0 : length;
  int32_t a = length - 4;
  // For 1000 image bytes and one 50-byte block, a goes from 1046 to 996, where no magic stands,
  // and the answer is 1000. A block with a corrupt length ends the walk and stays counted as data.
  while (a >= 4 && MagicAt(data, length, a)) {
    const uint32_t d = ReadBigEndian32(data + a - 4);
    if (BadBlockLength(d, a)) break;
    a -= static_cast<int32_t>(d);
    if (a <= kInfoBlockTailLength) break;
  }
  return a + 4;
}
