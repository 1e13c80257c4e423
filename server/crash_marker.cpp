/*
 * Turns a channel index and an optional file name into marker bytes and back. The reader clears
 * its output first and sets the channel last, so a refused marker leaves no pending crash.
 */
#include "server/crash_marker.h"

#include <cstring>

void ClearPendingCrash(PendingCrash* crash) {
  crash->channel = -1;
  crash->name[0] = 0;
}

int ParseCrashMarker(const uint8_t* bytes, size_t length, int channelCount, PendingCrash* out) {
  ClearPendingCrash(out);
  if (bytes == nullptr || length < 4) return 0;
  const uint32_t raw = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  const int32_t channel = static_cast<int32_t>(raw);
  if (channel < 0 || channel >= channelCount) return 0;
  if (length > 4) {
    // The search for the NUL stays within both the data and the name field: 10 bytes in all leave
    // 6 to search.
    const size_t room = length - 4 < kCrashMarkerNameLimit ? length - 4 : kCrashMarkerNameLimit;
    const void* end = std::memchr(bytes + 4, 0, room);
    if (end == nullptr) return 0;
    const size_t nameLength = static_cast<const uint8_t*>(end) - (bytes + 4);
    std::memcpy(out->name, bytes + 4, nameLength);
    out->name[nameLength] = 0;
  }
  out->channel = channel;
  return 1;
}

size_t BuildCrashMarker(int channel, const char* name, uint8_t* out) {
  const uint32_t raw = static_cast<uint32_t>(channel);
  // Low byte first on any host: channel 258 gives 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(raw >> (8 * i));
  if (name == nullptr || name[0] == 0) return 4;
  const size_t length = std::strlen(name);
  // The NUL counts towards the limit, so 253 characters fit and 254 answer 0.
  if (length + 1 > kCrashMarkerNameLimit) return 0;
  std::memcpy(out + 4, name, length + 1);
  return 4 + length + 1;
}
