// Walking the marker segments of a JPEG stream's header, from SOI up to SOS, each
// segment skipped by its length and never past the end of the bytes held.
#pragma once
#include <cstdint>

constexpr uint8_t kJpegMarkerSoi = 0xD8;
constexpr uint8_t kJpegMarkerSos = 0xDA;
constexpr uint8_t kJpegMarkerApp0 = 0xE0;
constexpr uint8_t kJpegMarkerApp13 = 0xED;

struct JpegSegment {
  int32_t offset;  // of the FF of the marker
  uint8_t marker;
  int32_t dataOffset;  // after the length field
  int32_t dataLength;  // the length field minus 2
  int32_t end;         // offset after the segment
};

// The offset of the first FF D8 in the bytes, or -1.
int32_t FindJpegStart(const uint8_t* data, int32_t length);
// The segment at `offset` (fill bytes FF before a marker are skipped): 1 with the
// segment filled; 0 at SOS, at a marker without a length, or when the segment does
// not fit in the bytes. SOS itself is reported with 0 and its offset in `segment`.
int ReadJpegSegment(const uint8_t* data, int32_t length, int32_t offset, JpegSegment* segment);
