// The crash marker "ERRORFOLDER" in the home folder: it exists while the engine works on
// a file or scans a folder and is deleted afterwards, so finding it at start means the
// previous process died there. Bytes 0-3 hold the channel index (little-endian int32);
// the pipeline writes the file's name after them, NUL-terminated, so that after a crash
// exactly that file, not merely the next one of its folder, goes to the error folder. A
// 4-byte marker (written by a folder scan) names only the channel.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr const char* kCrashMarkerName = "ERRORFOLDER";
constexpr size_t kCrashMarkerNameLimit = 254;  // the name's NUL lies within this many bytes
constexpr size_t kCrashMarkerBytes = 4 + kCrashMarkerNameLimit;

// The crash met at start, until the scan has marked its file.
struct PendingCrash {
  int32_t channel;  // -1 when none
  char name[kCrashMarkerNameLimit];  // empty: the first file of the channel's folder
};

void ClearPendingCrash(PendingCrash* crash);
// Reads a marker's bytes. 1 with `out` filled when they name a channel below
// `channelCount` (and, beyond 4 bytes, a name with its NUL within 254 bytes); 0 when
// the marker is to be ignored (`out` cleared).
int ParseCrashMarker(const uint8_t* bytes, size_t length, int channelCount, PendingCrash* out);
// The marker of `channel` and `name` (null or empty: channel only) into `out`
// (kCrashMarkerBytes); answers the length, 0 when the name does not fit.
size_t BuildCrashMarker(int channel, const char* name, uint8_t* out);
