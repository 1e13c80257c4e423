// The crash marker as found at start: any bytes, any channel count.
#include <cstdint>
#include <cstring>

#include "server/crash_marker.h"

// Takes the first byte as the channel count and the rest as a marker. An accepted marker must name
// an existing channel and survive being rebuilt and parsed again; a rejected one must leave
// channel -1 and an empty name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int channelCount = data[0];
  PendingCrash crash;
  if (ParseCrashMarker(data + 1, size - 1, channelCount, &crash)) {
    // With a channel count of 0 no channel number can pass, so every marker must be rejected.
    if (crash.channel < 0 || crash.channel >= channelCount) __builtin_trap();
    const size_t length = std::strlen(crash.name);
    if (length >= kCrashMarkerNameLimit) __builtin_trap();
    uint8_t rebuilt[kCrashMarkerBytes];
    const size_t written = BuildCrashMarker(crash.channel, crash.name, rebuilt);
    PendingCrash again;
    if (written == 0 || !ParseCrashMarker(rebuilt, written, channelCount, &again)) __builtin_trap();
    if (again.channel != crash.channel || std::strcmp(again.name, crash.name) != 0) __builtin_trap();
  } else if (crash.channel != -1 || crash.name[0] != 0) {
    __builtin_trap();
  }
  return 0;
}
