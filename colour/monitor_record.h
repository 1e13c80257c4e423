// The monitor data of a job: the gamma and the chromaticities of white and of the three
// phosphors for which an image was judged. Stored inside profile entries and colour-table
// cache files as nine little-endian signed 32-bit values.
#pragma once
#include <cstddef>
#include <cstdint>

struct MonitorRecord {
  int32_t gamma;   // gamma x 100
  int32_t whiteX;  // chromaticities x 10000
  int32_t whiteY;
  int32_t redX;
  int32_t redY;
  int32_t greenX;
  int32_t greenY;
  int32_t blueX;
  int32_t blueY;
};
static_assert(sizeof(MonitorRecord) == 36, "MonitorRecord is 36 bytes");
static_assert(offsetof(MonitorRecord, whiteX) == 4 && offsetof(MonitorRecord, blueY) == 32,
              "MonitorRecord field order");

// The monitor data a new channel starts with: gamma 1.8 and D65 white with the usual
// phosphors (180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700).
MonitorRecord DefaultMonitorRecord();

// 1 when the data describes a usable monitor: gamma 75..300, every chromaticity 1..9999
// with x + y at most 10000, and the three primaries not on one line (the colorimetric
// model divides by the determinant they span).
int IsUsableMonitorRecord(const MonitorRecord& monitor);
