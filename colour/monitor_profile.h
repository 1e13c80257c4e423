// The generated monitor profile: the built-in generic display profile patched with a
// job's monitor data (colorants adapted to D50, gamma curves, media white point).
#pragma once
#include <cstdint>

#include "colour/monitor_record.h"
#include "platform/colour_management/colour_management.h"

struct XyzValue {
  double x, y, z;
};

// 0 with the profile open in `session`, or -1 (nothing open) when the template is
// missing or unreadable, or the monitor's primaries are collinear or its white lies on
// the edge of the chromaticity triangle. No record, or one that does not pass the
// monitor-file checks, gives the channel defaults (180, 3127, 3290, 6250, 3400, 2800,
// 5950, 1550, 700).
int MakeMonitorIccProfile(CmSession session, CmProfile* out, const MonitorRecord* monitor);

// Writes the rXYZ, gXYZ and bXYZ tags: the primaries scaled so that they add up to the
// white, adapted to D50 in the Hunt-Pointer-Estevez cone space. 0, or -1 (no tag
// written) when the primaries are collinear or a row sum (the white's X, Y, Z) is not
// positive.
int SetMonitorColorants(CmProfile profile, const CmProfileHeader* header, const XyzValue& red, const XyzValue& green,
                        const XyzValue& blue, const XyzValue& white);

// The colour of a chromaticity pair (x 10000) with Y = 1.
XyzValue ChromaticityToXyz(int32_t x, int32_t y);
// The TRC entry of a gamma x 100: unsigned 8.8, truncated (460 for 180).
uint16_t GammaCurveEntry(int32_t gamma);
