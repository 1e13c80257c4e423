// Monitor settings files and the monitor block of an image's info-block trailer: 20
// bytes of big-endian unsigned 16-bit values, the version 2 and then the nine values of
// a MonitorRecord in its order. Files go through the colour engine's byte store.
#pragma once
#include <cstdint>

#include "colour/monitor_record.h"

constexpr int kMonitorSettingsSize = 20;
constexpr int kMonitorSettingsVersion = 2;

// 1 when every value fits the file and describes a monitor the engine can compute with:
// gamma 75..300, each chromaticity 1..9999 and x + y at most 10000 for white and for
// each primary.
int IsValidMonitorSettings(const MonitorRecord& record);

// 1 or 0: reads the file at `path`; the record changes only on success. 0 for an empty
// path, a file that cannot be read, fewer than 20 bytes, or values that do not pass the
// checks above (version 2 first).
int ReadMonitorSettings(MonitorRecord* record, const char* path);
// The same on `length` bytes in memory (a trailer's monitor block): fewer than 20
// bytes are refused.
int ParseMonitorSettings(MonitorRecord* record, const uint8_t* bytes, int64_t length);
// 1 when the 20 bytes were written (temporary file renamed into place, missing folders
// made); 0, writing nothing, for an empty path, a record that would not read back, or a
// failed write.
int WriteMonitorSettings(const MonitorRecord* record, const char* path);
