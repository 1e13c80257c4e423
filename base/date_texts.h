// Date and time texts: the fixed IPTC forms that caption templates fill in, the history
// log stamp, and the locale forms of printed reports and the start-up log.
//
// The formatting is core code over a clock (now, and the zone's local time of a UTC
// instant) and a locale (short date, time, abbreviated day name); the Win32 build
// supplies the system's, which the overloads without a clock below use. Every operation
// writes into a caller's buffer of kDateTextCapacity bytes: each locale text is cut
// to kDateItemCapacity - 1 characters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "civil_time.h"
#include "file_time.h"

constexpr size_t kDateTextCapacity = 300;
constexpr size_t kDateItemCapacity = 100;

class DateClock {
 public:
  virtual ~DateClock() = default;
  // The current UTC time as a FILETIME count.
  virtual uint64_t GetUtcNow() const = 0;
  // The local time of a UTC instant, under the zone's rules for that instant.
  virtual uint64_t UtcToLocal(uint64_t utc) const = 0;
};

class DateLocale {
 public:
  virtual ~DateLocale() = default;
  // Each writes at most capacity - 1 characters and a NUL; an empty text on failure.
  virtual void FormatShortDate(const CivilTime& time, char* out, size_t capacity) const = 0;
  virtual void FormatTime(const CivilTime& time, char* out, size_t capacity) const = 0;
  virtual void FormatDayAbbreviation(const CivilTime& time, char* out, size_t capacity) const = 0;
};

// "yyyyMMdd" of the local date of today plus `dayOffset` days.
void FormatIptcDate(const DateClock& clock, char* out, int dayOffset);
// "HHmmss" of the local time and the offset of local time from UTC in minutes as a
// sign, two digits of hours and two of minutes ("+0530"), both from one UTC instant.
void FormatIptcTime(const DateClock& clock, char* out);
// The locale's short date of today plus `dayOffset` days.
void FormatShortDate(const DateClock& clock, const DateLocale& locale, char* out, int dayOffset);
// The locale's time of now.
void FormatLocalTime(const DateClock& clock, const DateLocale& locale, char* out);
// The locale's short date of now, " ", the locale's time.
void FormatDateTime(const DateClock& clock, const DateLocale& locale, char* out);
// A UTC-based file time value in local time: short date, " ", time.
void FormatFileTime(const DateClock& clock, const DateLocale& locale, FileTimeValue value, char* out);
// The abbreviated day name, " ", the short date, " ", the time as "HH:mm" (24-hour).
void FormatLogTimestamp(const DateClock& clock, const DateLocale& locale, char* out);
// The local wall-clock time of now taken as if it were UTC, as a file time value.
FileTimeValue GetLocalTimeSeconds(const DateClock& clock);

// The system's clock, zone and default locale, and the same operations over them
// (Win32 build).
const DateClock& GetSystemDateClock();
const DateLocale& GetSystemDateLocale();
void FormatIptcDate(char* out, int dayOffset);
void FormatIptcTime(char* out);
void FormatShortDate(char* out, int dayOffset);
void FormatLocalTime(char* out);
void FormatDateTime(char* out);
void FormatFileTime(FileTimeValue value, char* out);
void FormatLogTimestamp(char* out);
FileTimeValue GetLocalTimeSeconds();
