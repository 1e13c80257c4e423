/*
 * Checks the date and time texts and the calendar conversion at chosen instants, independent of
 * the machine's clock, zone and language. Unix seconds are turned into FILETIME counts and handed
 * to a fake clock, which supplies both the current UTC time and the conversion to local time. The
 * formatters read that clock, take locale-dependent parts from a fake locale and write into a
 * buffer of kDateTextCapacity bytes. Other fakes move the clock, switch the zone or fill all the
 * room given, to test single readings and buffer limits. The last test works on file times
 * directly and converts them to calendar fields and back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/civil_time.h"
#include "base/date_texts.h"

namespace {

// FILETIME counts built from Unix times (seconds since 1970 UTC).
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;
// FILETIME counts 100 ns units from 1601, so a second is 10,000,000 of them. One second after the
// Unix epoch is the constant above plus 10,000,000.
constexpr uint64_t FromUnix(int64_t seconds) { return kUnixEpochFileTime + static_cast<uint64_t>(seconds) * 10000000ull; }

// Unix times of a few moments, in UTC.
constexpr int64_t k1998Dec31_2230 = 915143400;  // 31 Dec 1998 22:30:00
constexpr int64_t k2024Jan15_1200 = 1705320000;  // Monday 15 January 2024 12:00:00
constexpr int64_t k2024Jan31_2200 = 1706738400;  // 31 January 2024 22:00:00

// A fixed zone offset, and a clock that moves on by `stepMinutes` on every reading.
class FakeClock : public DateClock {
 public:
  // With the default step of 0 the clock stands still, and repeated readings give the same
  // instant.
  FakeClock(int64_t unixUtc, int offsetMinutes, int stepMinutes = 0)
      : now_(FromUnix(unixUtc)), offset_(offsetMinutes), step_(stepMinutes) {}
  // Returns the present value and moves on afterwards, so the first reading is exactly the instant
  // given. now_ is mutable because the interface makes this method const. A minute is 600,000,000
  // units.
  uint64_t GetUtcNow() const override {
    const uint64_t now = now_;
    now_ += static_cast<uint64_t>(step_) * 600000000ull;
    return now;
  }
  // The offset is multiplied as a signed number and then added modulo 2^64, so a negative one
  // subtracts: -300 minutes takes off five hours.
  uint64_t UtcToLocal(uint64_t utc) const override { return utc + static_cast<int64_t>(offset_) * 600000000; }

 private:
  mutable uint64_t now_;
  int offset_, step_;
};

// A zone that moves from +1 h to +2 h at a given instant, like a daylight-saving start.
class SwitchingZoneClock : public DateClock {
 public:
  SwitchingZoneClock(int64_t unixUtc, int64_t unixSwitch) : now_(FromUnix(unixUtc)), switch_(FromUnix(unixSwitch)) {}
  uint64_t GetUtcNow() const override { return now_; }
  // The switch instant itself already counts as +2 h; one unit earlier is still +1 h.
  uint64_t UtcToLocal(uint64_t utc) const override { return utc + (utc < switch_ ? 60 : 120) * 600000000ull; }

 private:
  uint64_t now_, switch_;
};

// M/D/YYYY, HH:mm:ss and English day names, so that the tests can read the results.
class FakeLocale : public DateLocale {
 public:
  void FormatShortDate(const CivilTime& t, char* out, size_t capacity) const override {
    std::snprintf(out, capacity, "%d/%d/%04d", t.month, t.day, t.year);
  }
  void FormatTime(const CivilTime& t, char* out, size_t capacity) const override {
    std::snprintf(out, capacity, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  }
  void FormatDayAbbreviation(const CivilTime& t, char* out, size_t capacity) const override {
    static const char* const names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // dayOfWeek counts from 0 for Sunday and must lie within 0 to 6, since it indexes the table
    // directly.
    std::snprintf(out, capacity, "%s", names[t.dayOfWeek]);
  }
};

// A locale whose every text fills all the room it is given.
class VerboseLocale : public DateLocale {
 public:
  void FormatShortDate(const CivilTime&, char* out, size_t capacity) const override { Fill(out, capacity); }
  void FormatTime(const CivilTime&, char* out, size_t capacity) const override { Fill(out, capacity); }
  void FormatDayAbbreviation(const CivilTime&, char* out, size_t capacity) const override { Fill(out, capacity); }

 private:
  // Writes capacity - 1 characters and a terminator, the most a locale may return. The capacity
  // must be at least 1, as 0 would wrap around in the subtraction.
  static void Fill(char* out, size_t capacity) {
    std::memset(out, 'w', capacity - 1);
    out[capacity - 1] = 0;
  }
};

std::string IptcTime(const DateClock& clock) {
  char out[kDateTextCapacity];
  FormatIptcTime(clock, out);
  return out;
}

std::string IptcDate(const DateClock& clock, int dayOffset) {
  char out[kDateTextCapacity];
  FormatIptcDate(clock, out, dayOffset);
  return out;
}

}  // namespace

// The text is local time followed by the signed offset as hours and minutes. 330 minutes is 5 h 30
// min, so 12:00 UTC becomes 173000+0530; -570 is 9 h 30 min behind, giving 023000-0930. 825 and
// 840 check offsets beyond twelve hours, and 3599 seconds checks the last second of an hour.
TEST(FormatIptcTime, LocalTimeAndUtcOffsetInMinutes) {
  struct Case {
    int64_t utc;
    int offset;
    const char* text;
  };
  const Case cases[] = {
      {k1998Dec31_2230, 60, "233000+0100"},
      {k1998Dec31_2230, 120, "003000+0200"},  // local time is already the next day
      {k2024Jan15_1200, -300, "070000-0500"},
      {k2024Jan15_1200, 330, "173000+0530"},
      {k2024Jan15_1200, -570, "023000-0930"},
      {k2024Jan15_1200, 825, "014500+1345"},
      {k2024Jan15_1200, 840, "020000+1400"},
      {k2024Jan15_1200, -720, "000000-1200"},
      {k2024Jan15_1200, 0, "120000+0000"},
      {k2024Jan15_1200 + 3599, 0, "125959+0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(IptcTime(FakeClock(c.utc, c.offset)), c.text) << c.offset;
}

// The time and its offset come from one reading of the clock: a clock that moves on an
// hour between readings must not change the offset.
TEST(FormatIptcTime, OneClockReading) {
  // Each reading moves the clock on by 59 minutes. Had the offset been taken from two readings, it
  // would come out as 389 or 271 minutes instead of 330.
  EXPECT_EQ(IptcTime(FakeClock(k2024Jan15_1200, 330, 59)), "173000+0530");
  // Across a zone change, the offset is the one of the instant that was read.
  EXPECT_EQ(IptcTime(SwitchingZoneClock(k2024Jan15_1200, k2024Jan15_1200 + 1)), "130000+0100");
  // The zone switches at the very instant read, so the +2 h side applies to both the time and the
  // offset.
  EXPECT_EQ(IptcTime(SwitchingZoneClock(k2024Jan15_1200, k2024Jan15_1200)), "140000+0200");
}

// Days are added to the local date, not to the UTC one. At 22:30 UTC a zone of +120 is already in
// the next day, so 0 days gives 1 January. In a leap year, 31 January plus 29 days is 29 February
// and plus 30 is 1 March. Extreme day counts stop at the first or last date of the supported range
// instead of overflowing.
TEST(FormatIptcDate, LocalDatePlusDaysCrossesMonthAndYearEnds) {
  struct Case {
    int64_t utc;
    int offset;
    int days;
    const char* text;
  };
  const Case cases[] = {
      {k1998Dec31_2230, 60, 0, "19981231"},   // 23:30 local
      {k1998Dec31_2230, 60, 1, "19990101"},
      {k1998Dec31_2230, 120, 0, "19990101"},  // the local date, not the UTC one
      {k1998Dec31_2230, 60, -365, "19971231"},
      {k2024Jan31_2200, 0, 29, "20240229"},
      {k2024Jan31_2200, 0, 30, "20240301"},
      {k2024Jan31_2200, -300, 1, "20240201"},
      {k2024Jan31_2200, 0, 366, "20250131"},
      {k2024Jan31_2200, 0, INT_MAX, "99991231"},  // stays within the calendar
      {k2024Jan31_2200, 0, INT_MIN, "16010101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IptcDate(FakeClock(c.utc, c.offset), c.days), c.text) << c.days << " days, zone " << c.offset;
  }
}

TEST(LocaleDateTexts, TextsOfOneLocalMoment) {
  // Noon plus 2:05:09 is 14:05:09 UTC, and the zone adds one hour.
  const FakeClock clock(k2024Jan15_1200 + 2 * 3600 + 5 * 60 + 9, 60);  // 15:05:09 local
  const FakeLocale locale;
  char out[kDateTextCapacity];
  FormatShortDate(clock, locale, out, 0);
  EXPECT_STREQ(out, "1/15/2024");
  // 15 January plus 17 days passes the end of the month and gives 1 February.
  FormatShortDate(clock, locale, out, 17);
  EXPECT_STREQ(out, "2/1/2024");
  FormatLocalTime(clock, locale, out);
  EXPECT_STREQ(out, "15:05:09");
  FormatDateTime(clock, locale, out);
  EXPECT_STREQ(out, "1/15/2024 15:05:09");
  // The log form puts the weekday in front and leaves out the seconds, unlike the date and time
  // text above.
  FormatLogTimestamp(clock, locale, out);
  EXPECT_STREQ(out, "Mon 1/15/2024 15:05");
}

TEST(LocaleDateTexts, FileTimeValueIsShownInLocalTime) {
  // The value to format is passed in, so only the clock's zone matters here and its instant can be
  // 0. Five hours behind UTC, 12:00 becomes 07:00 and 22:30 becomes 17:30.
  const FakeClock clock(0, -300);
  const FakeLocale locale;
  char out[kDateTextCapacity];
  // A file time value is the Unix time minus 3,594 seconds.
  FormatFileTime(clock, locale, static_cast<FileTimeValue>(k2024Jan15_1200 - 3594), out);
  EXPECT_STREQ(out, "1/15/2024 07:00:00");
  FormatFileTime(clock, locale, static_cast<FileTimeValue>(k1998Dec31_2230 - 3594), out);
  EXPECT_STREQ(out, "12/31/1998 17:30:00");
}

TEST(LocaleDateTexts, EveryResultFitsTheDocumentedBuffer) {
  const FakeClock clock(k2024Jan15_1200, 0);
  const VerboseLocale locale;
  char out[kDateTextCapacity + 1];
  // A guard byte one past the documented size; a formatter that wrote too far would change it.
  out[kDateTextCapacity] = 'G';
  // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
  // so without it the list would have no common element type.
  for (auto format : {+[](const DateClock& c, const DateLocale& l, char* o) { FormatDateTime(c, l, o); },
                      +[](const DateClock& c, const DateLocale& l, char* o) { FormatLogTimestamp(c, l, o); },
                      +[](const DateClock& c, const DateLocale& l, char* o) { FormatLocalTime(c, l, o); },
                      +[](const DateClock& c, const DateLocale& l, char* o) { FormatShortDate(c, l, o, 3); }}) {
    format(clock, locale, out);
    EXPECT_LT(std::strlen(out), kDateTextCapacity);
    EXPECT_EQ(out[kDateTextCapacity], 'G');
  }
}

// The zone offset is added to the seconds as if local time were UTC. The result therefore differs
// from the UTC value by 3600 for +60 minutes and by -18000 for -300.
TEST(GetLocalTimeSeconds, LocalWallClockTakenAsUtc) {
  EXPECT_EQ(GetLocalTimeSeconds(FakeClock(k2024Jan15_1200, 60)), static_cast<FileTimeValue>(k2024Jan15_1200 + 3600 - 3594));
  EXPECT_EQ(GetLocalTimeSeconds(FakeClock(k2024Jan15_1200, -300)),
            static_cast<FileTimeValue>(k2024Jan15_1200 - 5 * 3600 - 3594));
}

// The expected fields are year, month, day, hour, minute, second, milliseconds and weekday. The
// cases include the zero count, two leap days and the last second of year 9999. An extra 1,234,567
// units is 123 ms, with the remainder dropped.
TEST(CivilTime, CalendarFieldsOfFileTimes) {
  struct Case {
    uint64_t fileTime;
    CivilTime civil;
  };
  const Case cases[] = {
      {0, {1601, 1, 1, 0, 0, 0, 0, 1}},  // a Monday
      {kUnixEpochFileTime, {1970, 1, 1, 0, 0, 0, 0, 4}},
      {FromUnix(951782400) + 1234567, {2000, 2, 29, 0, 0, 0, 123, 2}},
      {FromUnix(1709210096) + 7890000, {2024, 2, 29, 12, 34, 56, 789, 4}},
      {FromUnix(4102444799), {2099, 12, 31, 23, 59, 59, 0, 4}},
      {FromUnix(253402300799), {9999, 12, 31, 23, 59, 59, 0, 5}},
  };
  for (const Case& c : cases) {
    const CivilTime t = FileTimeToCivil(c.fileTime);
    EXPECT_EQ(t.year, c.civil.year);
    EXPECT_EQ(t.month, c.civil.month);
    EXPECT_EQ(t.day, c.civil.day);
    EXPECT_EQ(t.hour, c.civil.hour);
    EXPECT_EQ(t.minute, c.civil.minute);
    EXPECT_EQ(t.second, c.civil.second);
    EXPECT_EQ(t.milliseconds, c.civil.milliseconds);
    EXPECT_EQ(t.dayOfWeek, c.civil.dayOfWeek) << t.year;
    // A millisecond is 10,000 units and anything finer is lost, so the way back gives the count
    // rounded down: a remainder of 1,234,567 returns as 1,230,000.
    EXPECT_EQ(CivilToFileTime(t), c.fileTime / 10000 * 10000);
  }
}
