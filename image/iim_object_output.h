// The pieces of one IPTC newsphoto output file: the object with its frame, written to
// a sink in large blocks; the companion names of a three-plane picture; the clock read
// once per file; and the envelope and picture numbers.
#pragma once
#include <cstdint>

#include "iim_records.h"

class ByteSink;
class DateClock;
class IimFileMaker;
struct MetadataCarrier;

constexpr int32_t kIimRecordSize = 256;  // 8:10 record size of format 10

struct IimObject {
  const MetadataCarrier* carrier;  // record 2 of the envelope
  int32_t width, height;
  int imageType;                   // IimImageType
  int planeNumber;                 // 0 all components, 1.. the plane held
  int32_t sequenceNumber;
  IimClock clock;
  const uint8_t* data;             // the JPEG stream
  int64_t length;
  int64_t recordSize;              // bytes of each 8:10 record (the last may be shorter)
};

// The envelope, record 7 (7:20 = the record size), the data in 8:10 records and
// record 9. 1 when all was written; 0 for an empty object, a size the records cannot
// announce, or a failed write.
int WriteIimObject(ByteSink* sink, const IimObject& object);

// The companion of `outputPath`: its folder, its name without extension, `tag` ("_M"
// or "_Y") and ".IIM". Fitted into `maxLength` (the name alone below 13, name and
// extension from 13 up) and the 255-character path by shortening the part before the
// tag; a taken name gets a counter before the tag ("photo-2_M.IIM"). Into `out` (256
// bytes): 1, or 0 when no free name fits.
int MakeIimCompanionPath(const char* outputPath, const char* tag, int maxLength, IimFileMaker* files, char* out);

// The local date and time and the UTC offset of one clock reading.
IimClock ReadIimClock(const DateClock& clock, int64_t* unixSeconds);

// The number of the first file from the time in whole seconds: a generator seeded
// with the seconds' low 12 bits, its first value in 0..32767 scaled to 0..999.
int32_t FirstIimSequenceNumber(int64_t unixSeconds);
// The envelope and picture number of the next output file: the first of the process
// from the time, every later one the previous plus 1, 999 followed by 0.
int32_t TakeIimSequenceNumber(int64_t unixSeconds);
// Makes the next file the first again (tests).
void ResetIimSequenceNumbers();
