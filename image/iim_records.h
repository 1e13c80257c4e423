// The records of an IPTC newsphoto (IIM) object file: the envelope (record 1), the
// image's record-2 datasets, the image parameters (record 3), and the frame of the
// object data (records 7, 8 and 9). Builders append to a growing buffer; the reader
// side takes the colour datasets of record 3.
#pragma once
#include <cstdint>

#include "base/grow_buffer.h"

struct MetadataCarrier;

enum IimImageType { kIimGrey = 0, kIimRgb = 1, kIimCmyk = 2 };

constexpr int32_t kIimMaxSide = 65500;            // the JPEG limit, for every object we write
constexpr int64_t kIimMaxObjectBytes = 0x7FFFFFFF;  // sizes are announced in 4 bytes

// The clock as read once for one output file: every object of the file carries the
// same date and time.
struct IimClock {
  int32_t year, month, day;  // local date, year with its century
  int32_t hour, minute, second;
  int32_t utcOffsetMinutes;  // local time minus UTC, daylight saving included
};

// Records 1, 2 and 3 of one object; `planeNumber` 0 puts all components in the object,
// 1.. names the one plane it holds. The carrier's record-2 datasets are written as
// they stand, but for its image type (2:130), which the envelope writes itself; a
// 2:00 record version leads when the carrier has none. The bytes appended, or -1
// (nothing appended) for a side outside 1..65,500 or an unknown image type.
int64_t BuildIimEnvelope(const MetadataCarrier* carrier, GrowBuffer* out, int32_t width, int32_t height,
                         int imageType, int planeNumber, int32_t sequenceNumber, const IimClock& clock);
// Record 7: size mode, maximum subfile size (the 8:10 record size) and object size.
int64_t BuildIimPreObjectRecord(const MetadataCarrier* carrier, GrowBuffer* out, int64_t subfileSize,
                                int64_t objectSize);
// The header of one 8:10 dataset of `size` bytes, after which the data follow: 5 or 9.
int64_t BuildIimObjectHeader(const MetadataCarrier* carrier, GrowBuffer* out, int64_t size);
// Record 9: the confirmed object size.
int64_t BuildIimPostObjectRecord(const MetadataCarrier* carrier, GrowBuffer* out, int64_t objectSize);
// (All three answer -1, nothing appended, for a size outside 0..2^31 - 1.)

// The colour layout of IIM data from 3:60 and 3:65: with more than 2 components, the
// plane index is the 0-based plane of a one-plane object (3:60 second byte 1), 20 for
// layout 2 and 10 for other layouts; otherwise plane 0 and one component. 1, or 0
// (plane 0, one component) without a 3:60 of at least 2 bytes.
int GetIimColourInfo(const uint8_t* data, int32_t length, int32_t* planeIndex, int32_t* components);
