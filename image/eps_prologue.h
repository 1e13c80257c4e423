// The PostScript prologue of every EPS body: it makes the image print on Level 1 and
// Level 2 devices, composite, monochrome (through the grey band) and separating ones,
// and installs the halftone screens. It sits between the "%ImageData" line (and the
// resource block) and the byte-count comment; the clipping path's code follows the
// scale line.
#pragma once
#include <cstdint>

#include "eps_screens.h"

class CountedBuffer;

struct EpsPrologueSetup {
  int32_t width, height;  // pixels
  int32_t channels;       // 1, 3 or 4
  int32_t lab;            // three channels are CIE Lab
  int32_t jpeg;           // JPEG data (ASCII85)
  int32_t hex;            // uncompressed data as hexadecimal text
  int32_t plateNumber;    // 0 composite, 1..4 DCS plates (which grey screen applies)
  double widthPoints, heightPoints;  // image size in points
  const char* clipCode;   // PostScript clip code in the unit square, or null
  int32_t clipCodeLength;
  const EpsScreenSettings* screens;  // null: no screens
};

void AppendEpsPrologue(CountedBuffer* out, const EpsPrologueSetup& setup);
