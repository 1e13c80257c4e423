/*
 * Supplies the Windows clock and locale behind DateClock and DateLocale, and the short overloads
 * that pass them to the portable formatting. Times cross the boundary as 64-bit FILETIME counts or
 * CivilTime and are repacked into the Win32 structures just before each call. Failures are not
 * reported: a failed zone conversion gives the UTC value back, and a failed locale call gives an
 * empty text.
 */
#include <windows.h>

#include <cstring>

#include "date_texts.h"

namespace {

// Split by halves because FILETIME is two 32-bit words, with weaker alignment than a uint64_t may
// need.
FILETIME ToFileTime(uint64_t value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

// The high half is widened before the shift; shifting a 32-bit value by 32 is undefined.
uint64_t FromFileTime(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The fields must be in calendar range: Windows rejects a month 13, for example, and FormatCut
// then yields an empty text.
SYSTEMTIME ToSystemTime(const CivilTime& time) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(time.year);
  st.wMonth = static_cast<WORD>(time.month);
  st.wDay = static_cast<WORD>(time.day);
  st.wDayOfWeek = static_cast<WORD>(time.dayOfWeek);
  st.wHour = static_cast<WORD>(time.hour);
  st.wMinute = static_cast<WORD>(time.minute);
  st.wSecond = static_cast<WORD>(time.second);
  st.wMilliseconds = static_cast<WORD>(time.milliseconds);
  return st;
}

class SystemDateClock : public DateClock {
 public:
  uint64_t GetUtcNow() const override {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FromFileTime(ft);
  }

  // Converted under the zone's rules for the instant itself (not today's bias); the
  // fraction below a millisecond is kept.
  uint64_t UtcToLocal(uint64_t utc) const override {
    const FILETIME ft = ToFileTime(utc);
    SYSTEMTIME utcTime, localTime;
    FILETIME localFt;
    // The zone call works on SYSTEMTIME, hence the detour through it; the null argument selects
    // the current zone. When a step fails, local equals UTC, and FormatIptcTime prints "+0000".
    if (!FileTimeToSystemTime(&ft, &utcTime) || !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime) ||
        !SystemTimeToFileTime(&localTime, &localFt)) {
      return utc;
    }
    // SYSTEMTIME stops at milliseconds, which are 10000 units each. A count ending in 1234567
    // comes back without its last 4567 units, which are added again here.
    return FromFileTime(localFt) + utc % 10000;
  }
};

// Runs one locale call into a room of its own and copies the result cut to the
// caller's capacity; an empty text when the call fails.
template <typename Call>
void FormatCut(Call call, char* out, size_t capacity) {
  // With capacity 0 there is no room for the NUL, and capacity - 1 below would wrap to a huge
  // number.
  if (!capacity) return;
  // The Windows calls fail when the text does not fit, so they get a larger buffer and the cut
  // happens afterwards. Capacity 4 turns "12/31/2024" into "12/".
  char room[256];
  const int written = call(room, static_cast<int>(sizeof room));
  // The returned count includes the NUL, so the length is measured instead.
  size_t n = written > 0 ? std::strlen(room) : 0;
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(out, room, n);
  out[n] = 0;
}

class SystemDateLocale : public DateLocale {
 public:
  void FormatShortDate(const CivilTime& time, char* out, size_t capacity) const override {
    const SYSTEMTIME st = ToSystemTime(time);
    // Uses the system's locale, not the signed-in user's. Capturing st by reference is fine
    // because FormatCut runs the call before it returns.
    FormatCut([&](char* room, int n) { return GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &st, nullptr, room, n); },
              out, capacity);
  }
  void FormatTime(const CivilTime& time, char* out, size_t capacity) const override {
    const SYSTEMTIME st = ToSystemTime(time);
    FormatCut([&](char* room, int n) { return GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &st, nullptr, room, n); }, out,
              capacity);
  }
  void FormatDayAbbreviation(const CivilTime& time, char* out, size_t capacity) const override {
    const SYSTEMTIME st = ToSystemTime(time);
    // The flags must be 0 here: Windows refuses DATE_SHORTDATE together with a format string such
    // as "ddd".
    FormatCut([&](char* room, int n) { return GetDateFormatA(LOCALE_SYSTEM_DEFAULT, 0, &st, "ddd", room, n); }, out,
              capacity);
  }
};

}  // namespace

const DateClock& GetSystemDateClock() {
  // Built on the first call, so it also works from other globals' constructors; the reference
  // stays valid until the program exits.
  static const SystemDateClock clock;
  return clock;
}

const DateLocale& GetSystemDateLocale() {
  static const SystemDateLocale locale;
  return locale;
}

// The clock argument selects the overload from date_texts.cpp, so this does not call itself; the
// same holds for those below.
void FormatIptcDate(char* out, int dayOffset) { FormatIptcDate(GetSystemDateClock(), out, dayOffset); }
void FormatIptcTime(char* out) { FormatIptcTime(GetSystemDateClock(), out); }
void FormatShortDate(char* out, int dayOffset) {
  FormatShortDate(GetSystemDateClock(), GetSystemDateLocale(), out, dayOffset);
}
void FormatLocalTime(char* out) { FormatLocalTime(GetSystemDateClock(), GetSystemDateLocale(), out); }
void FormatDateTime(char* out) { FormatDateTime(GetSystemDateClock(), GetSystemDateLocale(), out); }
void FormatFileTime(FileTimeValue value, char* out) {
  FormatFileTime(GetSystemDateClock(), GetSystemDateLocale(), value, out);
}
void FormatLogTimestamp(char* out) { FormatLogTimestamp(GetSystemDateClock(), GetSystemDateLocale(), out); }
FileTimeValue GetLocalTimeSeconds() { return GetLocalTimeSeconds(GetSystemDateClock()); }
