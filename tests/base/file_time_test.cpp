#include <gtest/gtest.h>

#include "base/file_time.h"

TEST(FileTimeValue, UnixEpochIsMinus3594AndRoundTrips) {
  const uint64_t epoch1970 = 116444736000000000ull;  // 1 January 1970 00:00:00 UTC
  EXPECT_EQ(FileTimeToSeconds(epoch1970), 4294963702u);
  EXPECT_EQ(static_cast<int32_t>(FileTimeToSeconds(epoch1970)), -3594);
  EXPECT_EQ(SecondsToFileTime(FileTimeToSeconds(epoch1970)), epoch1970);
}

TEST(FileTimeValue, WholeSecondsRoundTripAndAgesSurviveTheSignBit) {
  for (uint64_t ft : {130000000000000000ull, 133500000000000000ull, 150000000000000000ull}) {
    const uint64_t whole = ft / kFileTimeUnitsPerSecond * kFileTimeUnitsPerSecond;
    EXPECT_EQ(SecondsToFileTime(FileTimeToSeconds(ft)), whole);
  }
  const FileTimeValue before = 0x7FFFFFF0u, after = 0x80000010u;
  EXPECT_EQ(static_cast<uint32_t>(after - before), 32u);
}
