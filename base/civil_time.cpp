/*
 * Splits a FILETIME count into whole days and a remainder within the day, and converts each part
 * on its own. DaysFromCivil and CivilFromDays are inverses that count from 1970, so the public
 * functions shift by kDays1601To1970 between the two starting dates.
 */
#include "civil_time.h"

namespace {

// Days from 1 January 1601 to 1 January 1970, and to 31 December 9999.
constexpr int64_t kDays1601To1970 = 134774;
constexpr int64_t kLastDay = 3067670;

// Days since 1 January 1970 of a date, and back (eras of 400 years of 146,097 days).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month formula regular.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days are counted from 1 March: 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, CivilTime& out) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days, so the last day of a leap year does not spill into the
  // next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

}  // namespace

CivilTime FileTimeToCivil(uint64_t fileTime) {
  CivilTime civil{};
  const uint64_t days = fileTime / kFileTimeUnitsPerDay;
  const uint64_t inDay = fileTime % kFileTimeUnitsPerDay;
  CivilFromDays(static_cast<int64_t>(days) - kDays1601To1970, civil);
  // Units below a millisecond are dropped, so a round trip through CivilTime can return a smaller
  // count.
  const uint64_t ms = inDay / 10000;
  civil.hour = static_cast<int>(ms / 3600000);
  civil.minute = static_cast<int>(ms / 60000 % 60);
  civil.second = static_cast<int>(ms / 1000 % 60);
  civil.milliseconds = static_cast<int>(ms % 1000);
  civil.dayOfWeek = static_cast<int>((days + 1) % 7);  // 1 January 1601 was a Monday
  return civil;
}

uint64_t CivilToFileTime(const CivilTime& civil) {
  const int64_t days = DaysFromCivil(civil.year, civil.month, civil.day) + kDays1601To1970;
  const int64_t ms = ((civil.hour * 60LL + civil.minute) * 60 + civil.second) * 1000 + civil.milliseconds;
  return static_cast<uint64_t>(days) * kFileTimeUnitsPerDay + static_cast<uint64_t>(ms) * 10000;
}

uint64_t AddDaysToFileTime(uint64_t fileTime, int days) {
  int64_t day = static_cast<int64_t>(fileTime / kFileTimeUnitsPerDay) + days;
  if (day < 0) day = 0;
  if (day > kLastDay) day = kLastDay;
  return static_cast<uint64_t>(day) * kFileTimeUnitsPerDay + fileTime % kFileTimeUnitsPerDay;
}
