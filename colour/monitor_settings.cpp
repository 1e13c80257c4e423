/*
 * Converts monitor records to and from their 20-byte big-endian form. Reading fetches the bytes
 * from the byte store and hands them to the parser. Parsing and writing share one validity check,
 * so a record that was written passes it again when read back.
 */
#include "colour/monitor_settings.h"

#include "colour/byte_store.h"

namespace {

bool IsPoint(int32_t x, int32_t y) {
  return x >= 1 && x <= 9999 && y >= 1 && y <= 9999 && static_cast<int64_t>(x) + y <= 10000;
}

// Indexes the nine fields as one array; this relies on them being adjacent int32_t members with
// gamma first.
int32_t* Values(MonitorRecord& r) { return &r.gamma; }
const int32_t* Values(const MonitorRecord& r) { return &r.gamma; }

}  // namespace

int IsValidMonitorSettings(const MonitorRecord& r) {
  return r.gamma >= 75 && r.gamma <= 300 && IsPoint(r.whiteX, r.whiteY) && IsPoint(r.redX, r.redY) &&
                 IsPoint(r.greenX, r.greenY) && IsPoint(r.blueX, r.blueY)
             ? 1
             : 0;
}

int ParseMonitorSettings(MonitorRecord* record, const uint8_t* bytes, int64_t length) {
  if (!record || !bytes || length < kMonitorSettingsSize) return 0;
  auto value = [bytes](int i) { return static_cast<int32_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]); };
  if (value(0) != kMonitorSettingsVersion) return 0;
  // Filled and checked as a local, so a refused block leaves the caller's record untouched.
  MonitorRecord parsed;
  for (int i = 0; i < 9; ++i) Values(parsed)[i] = value(i + 1);
  if (!IsValidMonitorSettings(parsed)) return 0;
  *record = parsed;
  return 1;
}

int ReadMonitorSettings(MonitorRecord* record, const char* path) {
  if (!record || !path || !*path) return 0;
  uint8_t bytes[kMonitorSettingsSize];
  if (!ReadExactly(GetColourByteStore(), path, 0, bytes, sizeof bytes)) return 0;
  return ParseMonitorSettings(record, bytes, sizeof bytes);
}

int WriteMonitorSettings(const MonitorRecord* record, const char* path) {
  if (!record || !path || !*path || !IsValidMonitorSettings(*record)) return 0;
  uint8_t bytes[kMonitorSettingsSize] = {0, kMonitorSettingsVersion};
  for (int i = 0; i < 9; ++i) {
    const int32_t v = Values(*record)[i];
    // High byte first: 3127 becomes 12 and 55. Validated values never exceed 9999, so 16 bits hold
    // them.
    bytes[2 + 2 * i] = static_cast<uint8_t>(v >> 8);
    bytes[3 + 2 * i] = static_cast<uint8_t>(v);
  }
  const ByteSpan part = {bytes, sizeof bytes};
  return GetColourByteStore()->WriteReplacing(path, &part, 1) == 1 ? 1 : 0;
}
