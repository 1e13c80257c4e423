// The DSC comment lines shared by the EPS bodies and the DCS master: title, creation
// date and the bounding boxes, each line within 255 characters.
#pragma once
#include <cstdint>

#include "base/civil_time.h"

class CountedBuffer;
class DateClock;

// The text after the last backslash or colon of `path` (searched from its second-last
// character down to its second), else the whole path.
const char* GetFileNamePart(const char* path);

// The title name, cut so that its comment line stays within 255 characters.
void AppendEpsTitle(CountedBuffer* out, const char* name);
// "%%CreationDate: MM/DD/YY HH:MM:SS" and `lineEnd`.
void AppendEpsCreationDate(CountedBuffer* out, const CivilTime& time, const char* lineEnd);
// "%%BoundingBox: 0 0 W H" (points rounded) and "%%HiResBoundingBox: 0 0 w h" (four
// decimals), each ending in LF.
void AppendEpsBoundingBoxes(CountedBuffer* out, int32_t width, int32_t height, double resolution);

// The local time now from `clock`, or from the build's clock when it is null.
CivilTime EpsCreationTime(const DateClock* clock);
// The build's clock: the system's in the product; natively a fixed time.
const DateClock* DefaultEpsClock();
