// Pacing of restarts after a crash: the command line, the "Restart" keys and the
// wait before the first engine call.
#include <gtest/gtest.h>

#include "server/restart_plan.h"
#include "tests/support/fake_ini_store.h"

namespace {

TEST(RestartCommandLine, OnlyExactlyMinusKRIsARestart) {
  struct Case {
    const char* line;
    bool restart;
  } cases[] = {{"-KR", true}, {"-KR ", false}, {" -KR", false}, {"-kr", false}, {"-K", false},
               {"", false},   {"-KRX", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(IsRestartCommandLine(c.line), c.restart) << (c.line ? c.line : "(null)");
}

TEST(RestartRecord, ValuesAreDecimalDigitsOrZero) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"0", 0},       {"7", 7},         {"1766851200", 1766851200}, {"", 0},
               {"-3", 0},      {"12a", 0},       {" 5", 0},                  {"0x10", 0},
               {"1.5", 0},     {"999999999999999999", 999999999999999999},    {"9999999999999999999", 0},
               {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseRestartNumber(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(RestartPlanning, CountsOnWithinHalfAnHourAndWaitsLongerEachTime) {
  const int64_t now = 1766851200;
  struct Case {
    int64_t count, time;
    int64_t expectCount;
    uint32_t waitMs;
    int minutes;
  } cases[] = {
      {0, 0, 1, 4000, 0},                       // first restart ever
      {1, now - 60, 2, 300000, 5},              // second within a minute
      {2, now - 1799, 3, 600000, 10},           // third, just inside the half hour
      {9, now - 1, 10, 600000, 10},             // and on
      {5, now - 1800, 1, 4000, 0},              // half an hour since: a new series
      {5, now - 86400, 1, 4000, 0},             // a day since
      {5, now + 600, 1, 4000, 0},               // a time in the future counts as no series
      {0, now - 10, 1, 4000, 0},                // a damaged count within the series
      {1000000000, now - 5, 1000000000, 600000, 10},  // the count stays in range
  };
  for (const Case& c : cases) {
    const RestartPlan plan = PlanRestart(c.count, c.time, now);
    EXPECT_EQ(plan.count, c.expectCount) << c.count << " " << c.time;
    EXPECT_EQ(plan.waitMs, c.waitMs) << c.count << " " << c.time;
    EXPECT_EQ(plan.waitMinutes, c.minutes) << c.count << " " << c.time;
  }
}

TEST(RestartRecord, ReadsAndWritesBackTheCountAndTime) {
  FakeIniStore ini;
  const RestartPlan first = RecordRestart(ini, 5000);
  EXPECT_EQ(first.count, 1);
  ASSERT_NE(ini.Raw("Restart", "Count"), nullptr);
  EXPECT_EQ(*ini.Raw("Restart", "Count"), "1");
  EXPECT_EQ(*ini.Raw("Restart", "Time"), "5000");

  const RestartPlan second = RecordRestart(ini, 5000 + 120);
  EXPECT_EQ(second.count, 2);
  EXPECT_EQ(second.waitMinutes, 5);
  EXPECT_EQ(*ini.Raw("Restart", "Count"), "2");
  EXPECT_EQ(*ini.Raw("Restart", "Time"), "5120");
}

TEST(RestartRecord, DamagedKeysStartANewSeries) {
  FakeIniStore ini;
  ini.Set("Restart", "Count", "lots");
  ini.Set("Restart", "Time", "5000");
  EXPECT_EQ(RecordRestart(ini, 5010).count, 1);  // count 0 + 1
  FakeIniStore badTime;
  badTime.Set("Restart", "Count", "4");
  badTime.Set("Restart", "Time", "yesterday");
  EXPECT_EQ(RecordRestart(badTime, 5010).count, 1);
}

}  // namespace
