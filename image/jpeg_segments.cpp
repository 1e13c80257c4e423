/*
 * Finds a JPEG's start and reads single marker segments; a walk begins two bytes after that start
 * and passes each segment's `end` as the next offset until 0 is returned.
 */
#include "jpeg_segments.h"

#include "byte_order.h"

int32_t FindJpegStart(const uint8_t* data, int32_t length) {
  for (int32_t i = 0; data && i + 1 < length; ++i)
    if (data[i] == 0xFF && data[i + 1] == kJpegMarkerSoi) return i;
  return -1;
}

int ReadJpegSegment(const uint8_t* data, int32_t length, int32_t offset, JpegSegment* segment) {
  if (!data || offset < 0 || offset >= length || data[offset] != 0xFF) return 0;
  int32_t at = offset;
  while (at + 1 < length && data[at + 1] == 0xFF) ++at;
  if (length - at < 2) return 0;
  segment->offset = at;
  segment->marker = data[at + 1];
  segment->dataOffset = segment->end = at + 2;
  segment->dataLength = 0;
  const uint8_t m = segment->marker;
  if (m == kJpegMarkerSos || m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD9)) return 0;
  if (length - at < 4) return 0;
  const int32_t field = static_cast<int32_t>(ReadBigEndian16(data + at + 2));
  // The field counts its own two bytes: at 20, a field of 16 gives 14 data bytes from 24 and an
  // end of 38.
  if (field < 2 || field > length - at - 2) return 0;
  segment->dataOffset = at + 4;
  segment->dataLength = field - 2;
  segment->end = at + 2 + field;
  return 1;
}
