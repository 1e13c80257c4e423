/*
 * Supplies the starting monitor data and decides whether a record can feed the colorimetric model,
 * first by ranges, then by the determinant of its primaries.
 */
#include "colour/monitor_record.h"

#include "colour/rgb_colour_model.h"

namespace {

bool IsUsablePoint(int32_t x, int32_t y) {
  return x >= 1 && x <= 9999 && y >= 1 && y <= 9999 && static_cast<int64_t>(x) + y <= 10000;
}

}  // namespace

MonitorRecord DefaultMonitorRecord() { return MonitorRecord{180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700}; }

int IsUsableMonitorRecord(const MonitorRecord& m) {
  if (m.gamma < 75 || m.gamma > 300) return 0;
  if (!IsUsablePoint(m.whiteX, m.whiteY) || !IsUsablePoint(m.redX, m.redY) || !IsUsablePoint(m.greenX, m.greenY) ||
      !IsUsablePoint(m.blueX, m.blueY)) {
    return 0;
  }
  // The range checks above leave every y at 0.0001 or more by now; only an exact zero determinant
  // is refused.
  const double d = RgbModelDeterminant(m.redX / 10000.0, m.redY / 10000.0, m.greenX / 10000.0, m.greenY / 10000.0,
                                       m.blueX / 10000.0, m.blueY / 10000.0, m.whiteY / 10000.0);
  return d != 0 ? 1 : 0;
}
