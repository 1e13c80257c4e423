// Calendar arithmetic on FILETIME counts (100 ns units since 1 January 1601, the
// proleptic Gregorian calendar), so that day offsets cross month and year ends.
#pragma once
#include <cstdint>

constexpr uint64_t kFileTimeUnitsPerDay = 864000000000ull;

// A moment broken into its calendar fields. dayOfWeek counts from 0 for Sunday.
struct CivilTime {
  int year;
  int month;  // 1-12
  int day;    // 1-31
  int hour;
  int minute;
  int second;
  int milliseconds;
  int dayOfWeek;
};

CivilTime FileTimeToCivil(uint64_t fileTime);
// The FILETIME count of a date from 1601 on and a time of day (dayOfWeek is not read).
uint64_t CivilToFileTime(const CivilTime& civil);

// The moment `days` days later (earlier when negative), keeping the time of day. The
// result stays between 1 January 1601 and 31 December 9999.
uint64_t AddDaysToFileTime(uint64_t fileTime, int days);
