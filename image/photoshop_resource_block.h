// Walking and building a Photoshop image-resource block: a run of resources, each
// "8BIM", a 2-byte big-endian id, a name as a length-prefixed string padded to an even
// length, a 4-byte big-endian data size and the data padded to an even length.
#pragma once
#include <cstdint>

class CountedBuffer;

constexpr uint16_t kIptcResourceId = 0x0404;
constexpr uint16_t kResolutionResourceId = 0x03ED;
constexpr uint16_t kClippingPathNameResourceId = 0x0BB7;
constexpr uint16_t kFirstPathResourceId = 0x07D0;
constexpr uint16_t kLastPathResourceId = 0x07FF;

struct PhotoshopResourceView {
  int32_t offset;       // of "8BIM"
  uint16_t id;
  int32_t nameOffset;   // of the name's length byte
  uint8_t nameLength;
  uint32_t declaredSize;
  int32_t dataOffset;
  int32_t dataLength;   // declaredSize clipped to the block
  int32_t totalLength;  // header, data and padding, clipped to the block
};

// The resource at `offset`: 1 with the view filled, 0 when no resource header fits there.
int ReadPhotoshopResource(const uint8_t* block, int32_t length, int32_t offset, PhotoshopResourceView* view);
// The first resource with the id, walking from the start; 1 found.
int FindPhotoshopResource(const uint8_t* block, int32_t length, uint16_t id, PhotoshopResourceView* view);
// The offset of the first "8BIM" bytes of the block, or -1.
int32_t FindFirstPhotoshopSignature(const uint8_t* block, int32_t length);

// Appends one resource with the empty name.
void AppendPhotoshopResource(CountedBuffer* out, uint16_t id, const uint8_t* data, int32_t length);

// The block with its first 0x0404 replaced by one holding `iptc` (or, without 0x0404,
// with the new resource in front of the first resource). 1 with the new block in
// `out`, 0 when the block holds no "8BIM" at all.
int RewriteIptcResource(const uint8_t* block, int32_t length, const uint8_t* iptc, int32_t iptcLength,
                        CountedBuffer* out);
// The block without its first 0x0404 (the same bytes when it has none).
void RemoveIptcResource(const uint8_t* block, int32_t length, CountedBuffer* out);
