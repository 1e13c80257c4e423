/*
 * Turns a moment into text in one direction: UTC from the clock, local time through UtcToLocal,
 * calendar fields through FileTimeToCivil, then either fixed digits or the locale's wording. Each
 * operation reads the clock at most once, so the parts of one text cannot straddle a second or
 * midnight. No state is kept between calls.
 */
#include "date_texts.h"

#include <cstdio>
#include <cstring>

namespace {

// FILETIME counts 100 ns units: 60 seconds of 10,000,000 each.
constexpr int64_t kFileTimeUnitsPerMinute = 600000000;

CivilTime LocalNow(const DateClock& clock) { return FileTimeToCivil(clock.UtcToLocal(clock.GetUtcNow())); }

// Offset of local time from UTC in whole minutes, rounded to the nearest.
int64_t OffsetMinutes(uint64_t utc, uint64_t local) {
  // Subtracts the smaller from the larger, because the unsigned difference would wrap for zones
  // behind UTC.
  const int64_t units = local >= utc ? static_cast<int64_t>(local - utc) : -static_cast<int64_t>(utc - local);
  const int64_t half = kFileTimeUnitsPerMinute / 2;
  // Half a minute is added to the magnitude, so both signs round alike: 329 minutes 40 seconds
  // gives 330, and its negative gives -330.
  return units >= 0 ? (units + half) / kFileTimeUnitsPerMinute : -((-units + half) / kFileTimeUnitsPerMinute);
}

// Short date, " ", time of one moment.
void FormatDateAndTime(const DateLocale& locale, const CivilTime& time, char* out) {
  char date[kDateItemCapacity], clock[kDateItemCapacity];
  locale.FormatShortDate(time, date, sizeof date);
  locale.FormatTime(time, clock, sizeof clock);
  // Two items of at most 99 characters and a space need 200 bytes with the NUL, within
  // kDateTextCapacity.
  std::snprintf(out, kDateTextCapacity, "%s %s", date, clock);
}

}  // namespace

void FormatIptcDate(const DateClock& clock, char* out, int dayOffset) {
  const uint64_t local = clock.UtcToLocal(clock.GetUtcNow());
  // Days are added before the split into fields, so month and year ends carry over: 31 December
  // 2024 plus 1 gives "20250101".
  const CivilTime day = FileTimeToCivil(AddDaysToFileTime(local, dayOffset));
  std::snprintf(out, kDateItemCapacity, "%04d%02d%02d", day.year, day.month, day.day);
}

void FormatIptcTime(const DateClock& clock, char* out) {
  const uint64_t utc = clock.GetUtcNow();
  const uint64_t local = clock.UtcToLocal(utc);
  const CivilTime time = FileTimeToCivil(local);
  int64_t offset = OffsetMinutes(utc, local);
  // The sign is taken before the offset is made positive: -210 minutes gives '-' and then "0330".
  // Zero gets '+'.
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  if (offset > 99 * 60 + 59) offset = 99 * 60 + 59;  // keeps the four digits
  std::snprintf(out, kDateItemCapacity, "%02d%02d%02d%c%02d%02d", time.hour, time.minute, time.second, sign,
                static_cast<int>(offset / 60), static_cast<int>(offset % 60));
}

void FormatShortDate(const DateClock& clock, const DateLocale& locale, char* out, int dayOffset) {
  const uint64_t local = clock.UtcToLocal(clock.GetUtcNow());
  locale.FormatShortDate(FileTimeToCivil(AddDaysToFileTime(local, dayOffset)), out, kDateItemCapacity);
}

void FormatLocalTime(const DateClock& clock, const DateLocale& locale, char* out) {
  locale.FormatTime(LocalNow(clock), out, kDateItemCapacity);
}

void FormatDateTime(const DateClock& clock, const DateLocale& locale, char* out) {
  FormatDateAndTime(locale, LocalNow(clock), out);
}

void FormatFileTime(const DateClock& clock, const DateLocale& locale, FileTimeValue value, char* out) {
  // The value itself is converted, so the offset is the one the clock gives for that moment, not
  // for now.
  FormatDateAndTime(locale, FileTimeToCivil(clock.UtcToLocal(SecondsToFileTime(value))), out);
}

void FormatLogTimestamp(const DateClock& clock, const DateLocale& locale, char* out) {
  const CivilTime now = LocalNow(clock);
  char day[kDateItemCapacity], date[kDateItemCapacity];
  locale.FormatDayAbbreviation(now, day, sizeof day);
  locale.FormatShortDate(now, date, sizeof date);
  // Hours and minutes bypass the locale, which keeps them 24-hour under any regional setting.
  std::snprintf(out, kDateTextCapacity, "%s %s %02d:%02d", day, date, now.hour, now.minute);
}

// The result already includes the zone offset; passing it to FormatFileTime would apply the offset
// twice.
FileTimeValue GetLocalTimeSeconds(const DateClock& clock) {
  return FileTimeToSeconds(clock.UtcToLocal(clock.GetUtcNow()));
}
