// The decoded crop record of an info-block trailer, shared by the trailer reader that
// decodes it and image loading that applies it.
#pragma once
#include <cstdint>

// Reference size, a third value (the channels the writer recorded), resolution in dpi,
// angle in degrees and edges in percent (0, 0, 100, 100 without a crop).
struct TrailerCropRecord {
  int32_t referenceWidth;
  int32_t referenceHeight;
  int32_t third;
  double resolution;
  double angle;
  double left, top, right, bottom;
};
