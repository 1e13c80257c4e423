/*
 * Checks the conversion between Windows file times, counted in 100-nanosecond units, and a 32-bit
 * count of seconds that runs 3594 behind Unix time. The count is unsigned and wraps, so ages must
 * be taken as unsigned differences.
 */
#include <gtest/gtest.h>

#include "base/file_time.h"

TEST(FileTimeValue, IsUnixTimeMinus3594) {
  const uint64_t epoch1970 = 116444736000000000ull;  // 1 January 1970 00:00:00 UTC
  // At the Unix epoch the count is -3594, stored as 4294967296 - 3594 = 4294963702.
  EXPECT_EQ(FileTimeToSeconds(epoch1970), 4294963702u);
  EXPECT_EQ(static_cast<int32_t>(FileTimeToSeconds(epoch1970)), -3594);
  EXPECT_EQ(FileTimeToSeconds(epoch1970 + 3594 * kFileTimeUnitsPerSecond), 0u);
  // Values are unsigned: they run on past 2038 instead of turning negative.
  const uint64_t year2040 = epoch1970 + 2208988800ull * kFileTimeUnitsPerSecond;
  EXPECT_EQ(FileTimeToSeconds(year2040), 2208988800u - 3594u);
  EXPECT_EQ(SecondsToFileTime(FileTimeToSeconds(year2040)), year2040);
}

TEST(FileTimeValue, WholeSecondsRoundTripAndAgesSurviveTheSignBit) {
  for (uint64_t ft : {130000000000000000ull, 133500000000000000ull, 150000000000000000ull}) {
    // Fractions of a second are lost, so only the whole-second part comes back.
    const uint64_t whole = ft / kFileTimeUnitsPerSecond * kFileTimeUnitsPerSecond;
    EXPECT_EQ(SecondsToFileTime(FileTimeToSeconds(ft)), whole);
  }
  const FileTimeValue before = 0x7FFFFFF0u, after = 0x80000010u;
  // Hexadecimal 80000010 minus 7FFFFFF0 is 20, or 32 seconds, although the two values differ in
  // sign when read as signed.
  EXPECT_EQ(static_cast<uint32_t>(after - before), 32u);
}
