/*
 * Reads the clock in UTC and gives either a local text stamp or Unix seconds.
 */
#include "server/shell_clock.h"

#include <cstdio>
#include <cstring>

#include "base/civil_time.h"

namespace {

constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;  // 1 January 1970 in 100 ns units since 1601

}  // namespace

void FormatConfigurationStamp(const DateClock& clock, char* out) {
  const CivilTime t = FileTimeToCivil(clock.UtcToLocal(clock.GetUtcNow()));
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d_%02d_%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  // Fields of ordinary width make exactly 19 characters; the NUL fills byte 20.
  std::memcpy(out, stamp, 19);
  out[19] = 0;
}

int64_t UnixSeconds(const DateClock& clock) {
  const uint64_t now = clock.GetUtcNow();
  // Before 1970 the unsigned subtraction would wrap, so 0 is returned.
  if (now < kUnixEpochFileTime) return 0;
  return static_cast<int64_t>((now - kUnixEpochFileTime) / kFileTimeUnitsPerSecond);
}
