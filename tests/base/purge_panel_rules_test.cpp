// The file-purging panel's entries: typed numbers, the two limit boxes, waterfall.
#include <gtest/gtest.h>

#include <cstring>

#include "base/purge_panel_rules.h"

namespace {

// The bound itself is refused, and so is 0: with 9999 the accepted numbers run from 1 to 9998. The
// text must be digits throughout. Leading zeros do not make it octal, so "0042" is 42.
TEST(PurgeEntries, TypedNumbersWithinTheirBounds) {
  struct Case {
    const char* text;
    int32_t bound;
    bool valid;
    int32_t value;
  } cases[] = {{"250", 99999, true, 250}, {"0", 99999, false, 0},   {"99999", 99999, false, 0},
               {"99998", 99999, true, 99998}, {"12a", 99999, false, 0}, {"", 99999, false, 0},
               {"9998", 9999, true, 9998},  {"9999", 9999, false, 0}, {"-5", 9999, false, 0},
               {"0042", 9999, true, 42}};
  for (const Case& c : cases) {
    int32_t value = -1;
    EXPECT_EQ(c.valid, ParsePurgeEntry(c.text, c.bound, &value)) << c.text;
    if (c.valid) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

// Switching off the one limit still on switches the other on. Switching a limit on leaves its
// partner alone, so both may be on at the end.
TEST(PurgeEntries, LimitsNeverBothOff) {
  FilePurgeRecord record;
  std::memset(&record, 0, sizeof record);
  record.byAge = 1;
  FlipPurgeAge(&record);
  EXPECT_EQ(0, record.byAge);
  EXPECT_EQ(1, record.byLimit);
  FlipPurgeLimit(&record);
  EXPECT_EQ(0, record.byLimit);
  EXPECT_EQ(1, record.byAge);
  FlipPurgeLimit(&record);
  EXPECT_EQ(1, record.byLimit);
  EXPECT_EQ(1, record.byAge);
}

// Switching on replaces a count outside 1 to 99 with 1, while 42 is kept.
TEST(PurgeEntries, WaterfallOnTakesAUsableCount) {
  FilePurgeRecord record;
  std::memset(&record, 0, sizeof record);
  for (int32_t stored : {0, 100, -3}) {
    record.generations = 0;
    record.generationCount = stored;
    FlipWaterfall(&record);
    EXPECT_EQ(1, record.generations);
    EXPECT_EQ(1, record.generationCount) << stored;
  }
  record.generations = 0;
  record.generationCount = 42;
  FlipWaterfall(&record);
  EXPECT_EQ(42, record.generationCount);
  FlipWaterfall(&record);
  EXPECT_EQ(0, record.generations);
  // A stored count above the range is shown at the last position, 99.
  record.generationCount = 500;
  EXPECT_EQ(99, WaterfallPosition(record));
}

}  // namespace
