// The system's zone and locale. Run with LANG=en_US.UTF-8; the SystemZone tests run
// once per zone with TZ set (see tests/CMakeLists.txt) and are skipped without one.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/date_texts.h"
#include "base/monotonic_clock.h"

namespace {

constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;
constexpr uint64_t FromUnix(int64_t seconds) { return kUnixEpochFileTime + static_cast<uint64_t>(seconds) * 10000000ull; }
constexpr int64_t k2024Jan15_1200 = 1705320000;  // Monday, UTC
constexpr int64_t k2024Jul15_1200 = 1721044800;
constexpr int64_t k2024Jan15_2000 = 1705348800;

// A fixed instant under the system's zone, or under UTC when `systemZone` is false.
class FixedClock : public DateClock {
 public:
  FixedClock(int64_t unixUtc, bool systemZone) : now_(FromUnix(unixUtc)), systemZone_(systemZone) {}
  uint64_t GetUtcNow() const override { return now_; }
  // Borrows only the zone conversion from the system clock; the instant stays the fixed one. This
  // lets the tests ask for winter and summer offsets on whatever day they run.
  uint64_t UtcToLocal(uint64_t utc) const override {
    return systemZone_ ? GetSystemDateClock().UtcToLocal(utc) : utc;
  }

 private:
  uint64_t now_;
  bool systemZone_;
};

struct ZoneCase {
  const char* tz;
  const char* january;  // IPTC time at 12:00 UTC on 15 January 2024
  const char* july;     // and on 15 July 2024
  const char* januaryEvening;  // IPTC date at 20:00 UTC on 15 January 2024
};
// Kolkata keeps one offset all year, while New York moves by an hour in summer. At 20:00 UTC it is
// 01:30 the next day in Kolkata but still 15:00 of the same day in New York, hence the two dates.
const ZoneCase kZones[] = {
    {"Asia/Kolkata", "173000+0530", "173000+0530", "20240116"},
    {"America/New_York", "070000-0500", "080000-0400", "20240115"},
};

// Returns null when TZ is unset or names a zone that is not in the table, and the zone test then
// skips itself.
const ZoneCase* CurrentZone() {
  const char* tz = std::getenv("TZ");
  for (const ZoneCase& zone : kZones) {
    if (tz && std::strcmp(tz, zone.tz) == 0) return &zone;
  }
  return nullptr;
}

std::string IptcTime(const DateClock& clock) {
  char out[kDateTextCapacity];
  FormatIptcTime(clock, out);
  return out;
}

}  // namespace

TEST(SystemZone, IptcTimeCarriesTheZonesOffsetOfTheInstant) {
  const ZoneCase* zone = CurrentZone();
  if (!zone) GTEST_SKIP() << "no TZ of the zone table";
  EXPECT_EQ(IptcTime(FixedClock(k2024Jan15_1200, true)), zone->january);
  // The offset must belong to the instant being formatted. Using today's offset would fail for one
  // of the two seasons in New York.
  EXPECT_EQ(IptcTime(FixedClock(k2024Jul15_1200, true)), zone->july);
  char out[kDateTextCapacity];
  FormatIptcDate(FixedClock(k2024Jan15_2000, true), out, 0);
  EXPECT_STREQ(out, zone->januaryEvening);

  // Now, through the system clock: the offset is the zone's for today.
  FormatIptcTime(out);
  // Six digits of time, a sign and four digits of offset make 11 characters, so the offset starts
  // at index 6.
  ASSERT_EQ(std::strlen(out), 11u);
  const std::string offset = std::string(out).substr(6);
  // Which of the two offsets holds today depends on the season of the run, so either is accepted.
  EXPECT_TRUE(offset == std::string(zone->january).substr(6) || offset == std::string(zone->july).substr(6)) << out;
}

TEST(SystemLocale, EnglishTextsOfAMonday) {
  // Uses UTC as local time, so the expected hours do not depend on the machine's zone. The log
  // text keeps a 24-hour clock, while the date and time text follows the locale and shows 2:05:09
  // PM.
  const FixedClock clock(k2024Jan15_1200 + 2 * 3600 + 5 * 60 + 9, false);  // 14:05:09
  const DateLocale& locale = GetSystemDateLocale();
  char out[kDateTextCapacity];
  FormatLogTimestamp(clock, locale, out);
  EXPECT_STREQ(out, "Mon 1/15/2024 14:05");
  FormatDateTime(clock, locale, out);
  EXPECT_STREQ(out, "1/15/2024 2:05:09 PM");
  FormatShortDate(clock, locale, out, 31);
  EXPECT_STREQ(out, "2/15/2024");
}

// These overloads take no clock or locale and use the system's, so the exact text is unknown. Only
// its length and shape are checked.
TEST(SystemLocale, TextsOfNow) {
  char out[kDateTextCapacity];
  FormatIptcDate(out, 0);
  EXPECT_EQ(std::strlen(out), 8u);
  EXPECT_EQ(std::strspn(out, "0123456789"), 8u);
  FormatLogTimestamp(out);
  EXPECT_GT(std::strlen(out), 10u);
  FormatLocalTime(out);
  EXPECT_GT(std::strlen(out), 4u);
  FormatShortDate(out, -1);
  EXPECT_GT(std::strlen(out), 5u);
  FormatDateTime(out);
  EXPECT_NE(std::strchr(out, ' '), nullptr);
  // The instant is noon in mid-January, so the year is the same in whatever zone the machine has.
  FormatFileTime(static_cast<FileTimeValue>(k2024Jan15_1200 - 3594), out);  // Unix time minus 3,594 s
  EXPECT_NE(std::strstr(out, "2024"), nullptr) << out;
}

TEST(SystemClock, LocalTimeSecondsMatchTheLocalWallClock) {
  SYSTEMTIME st;
  FILETIME ft;
  GetLocalTime(&st);
  // Treats the local fields as if they were UTC, which is the same reading of the wall clock that
  // GetLocalTimeSeconds gives.
  SystemTimeToFileTime(&st, &ft);
  const FileTimeValue before = FileTimeToSeconds((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  const FileTimeValue seconds = GetLocalTimeSeconds();
  // The difference is taken as unsigned, so a result earlier than the first reading would wrap to
  // a huge number and fail too. Two seconds allow for the time between the calls.
  EXPECT_LE(static_cast<uint32_t>(seconds - before), 2u);
}

TEST(SystemClock, MonotonicSecondsFollowTheTickCount) {
  // The value is bracketed by two readings of the tick count, both cut to whole seconds, so the
  // check holds even if a second passes in between.
  const uint64_t before = GetTickCount64() / 1000;
  const uint64_t seconds = GetMonotonicSeconds();
  const uint64_t after = GetTickCount64() / 1000;
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  EXPECT_GE(GetMonotonicSeconds(), seconds);
}
