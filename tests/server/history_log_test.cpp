// History lines as the log holds them, and the channel statistics counters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "server/engine_events.h"
#include "server/history_log.h"
#include "tests/support/configuration_test_base.h"

namespace {

// Checks how history lines are formed and kept and how channel statistics are counted. The plain
// tests call FormatHistoryLine and MakeDayKey directly. The fixture's tests work on a new
// configuration with one input channel: they fill the block's status, job request or queue, call
// the log or statistics functions, and read the result back from the block. Engine events are
// collected in one global list, which SetUp empties before it installs the sink and which TearDown
// disconnects again.
std::vector<int> g_events;
void RecordEvent(ConfigurationBlock*, int event) { g_events.push_back(event); }

class FixedClock final : public DateClock {
 public:
  uint64_t now = 0;
  uint64_t GetUtcNow() const override { return now; }
  // Local time equals UTC here, so the day a file counts for doesn't depend on the time zone of
  // the machine.
  uint64_t UtcToLocal(uint64_t utc) const override { return utc; }
};

uint64_t At(int year, int month, int day, int hour) {
  CivilTime t{year, month, day, hour, 0, 0, 0, 0};
  return CivilToFileTime(t);
}

class HistoryLogTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
    AddInputChannel("C:\\Hot");
    // The list outlives each test, so events of an earlier one would otherwise be compared in the
    // next.
    g_events.clear();
    SetEngineEventSink(RecordEvent);
  }
  void TearDown() override {
    SetEngineEventSink(nullptr);
    ConfigurationTestBase::TearDown();
  }
  // Gives an empty string when the log has no line at the index, so a missing line shows up as a
  // failed comparison.
  std::string Line(int index) {
    char out[kHistoryLineBytes];
    return GetHistoryLogLine(block_, out, index) ? out : "";
  }
};

struct LineCase {
  int code;
  std::string expected;
};

TEST(HistoryLineForm, EachCodeFormsItsLine) {
  const std::string target = "C:\\Out\\photo.tif";
  const std::string input = "C:\\In\\photo.tif";
  // Codes 202 and 300 show the input path and 200 shows no path; the others show the target path.
  // 5 and 6 add no word after it.
  const LineCase cases[] = {
      {0, "Mon 1.2.  C:\\Out\\photo.tif  B/W"},    {1, "Mon 1.2.  C:\\Out\\photo.tif  RGB"},
      {2, "Mon 1.2.  C:\\Out\\photo.tif  Lab"},    {3, "Mon 1.2.  C:\\Out\\photo.tif  CMYK"},
      {4, "Mon 1.2.  C:\\Out\\photo.tif  UNKNOWN"}, {5, "Mon 1.2.  C:\\Out\\photo.tif"},
      {6, "Mon 1.2.  C:\\Out\\photo.tif"},         {7, "Mon 1.2.  C:\\Out\\photo.tif  NOT PROCESSED"},
      {8, "Mon 1.2.  C:\\Out\\photo.tif  ERROR"},   {100, "Mon 1.2.  C:\\Out\\photo.tif  CANCELED"},
      {200, "Mon 1.2.  *** Platewell Started ***"}, {300, "Mon 1.2.  C:\\In\\photo.tif  TO ERROR DIR"},
      {202, "Mon 1.2.  C:\\In\\photo.tif  PRINT FAILED"},
  };
  for (const LineCase& c : cases) {
    char out[kHistoryFormBytes];
    EXPECT_EQ(1, FormatHistoryLine(c.code, "Mon 1.2.", target.c_str(), input.c_str(), out, sizeof(out)));
    EXPECT_EQ(c.expected, out) << c.code;
  }
}

TEST(HistoryLineForm, CodesOutsideTheTableFormNothing) {
  // These are mostly direct neighbours of valid codes, such as 99 and 101 around 100, to catch a
  // range test where single values are meant.
  for (int code : {-1, 9, 99, 101, 201, 203, 301}) {
    // The buffer starts filled, so the empty string below proves that a refused code clears it.
    char out[kHistoryFormBytes] = "x";
    EXPECT_EQ(0, FormatHistoryLine(code, "s", "t", "i", out, sizeof(out)));
    EXPECT_STREQ("", out);
  }
}

TEST(HistoryLineForm, LongPathsKeepDriveAndTheirEnd) {
  std::string target = "C:\\" + std::string(180, 'a') + std::string(17, 'z');  // 200 characters
  std::string input = "D:\\" + std::string(60, 'b') + "\\end.tif";
  char out[kHistoryFormBytes];
  FormatHistoryLine(1, "S", target.c_str(), input.c_str(), out, sizeof(out));
  // The 200 characters become 70: the drive, two dots and the last 66, which are 49 times a and 17
  // times z.
  EXPECT_EQ("S  C:.." + target.substr(200 - 66) + "  RGB", out);
  FormatHistoryLine(300, "S", target.c_str(), input.c_str(), out, sizeof(out));
  // Input paths are cut shorter, to 30 characters: the drive, two dots and the last 26, so the
  // file name survives.
  EXPECT_EQ("S  D:.." + input.substr(input.size() - 26) + "  TO ERROR DIR", out);
  FormatHistoryLine(202, "S", target.c_str(), input.c_str(), out, sizeof(out));
  EXPECT_EQ("S  D:.." + input.substr(input.size() - 26) + "  PRINT FAILED", out);
}

TEST_F(HistoryLogTest, LineIsFormedFromTheBlockStatus) {
  std::strcpy(block_->status.targetText, "C:\\Out\\a.tif");
  std::strcpy(block_->jobRequest.inputPath, "C:\\Hot\\a.tif");
  EXPECT_EQ(1, AddHistoryLogLineStamped(block_, 1, "Tue 2.3. 10:00"));
  EXPECT_EQ(1, AddHistoryLogLineStamped(block_, kHistoryToErrorFolder, "Tue 2.3. 10:01"));
  // An unknown code answers 0 and stores nothing, which is why the count below is 2 and not 3.
  EXPECT_EQ(0, AddHistoryLogLineStamped(block_, 42, "Tue"));
  EXPECT_EQ(2, GetHistoryLogCount(block_));
  EXPECT_EQ("Tue 2.3. 10:00  C:\\Out\\a.tif  RGB", Line(0));
  EXPECT_EQ("Tue 2.3. 10:01  C:\\Hot\\a.tif  TO ERROR DIR", Line(1));
  EXPECT_TRUE(g_events.empty());
}

TEST_F(HistoryLogTest, UnterminatedStatusFieldStaysInsideItsField) {
  // Both fields are filled to the last byte with no terminator, so the reader has to stop at the
  // size of the field.
  std::memset(block_->status.targetText, 'x', sizeof(block_->status.targetText));
  std::memset(block_->jobRequest.inputPath, 'y', sizeof(block_->jobRequest.inputPath));
  EXPECT_EQ(1, AddHistoryLogLineStamped(block_, 0, "S"));
  // The cut keeps the first two characters whatever they are, here xx in place of a drive.
  EXPECT_EQ("S  xx.." + std::string(66, 'x') + "  B/W", Line(0));
}

TEST_F(HistoryLogTest, The257thLineDropsTheOldestAndSendsEvent8) {
  for (int i = 1; i <= 257; ++i) {
    std::snprintf(block_->status.targetText, sizeof(block_->status.targetText), "C:\\%d", i);
    ASSERT_EQ(1, AddHistoryLogLineStamped(block_, 5, "S"));
  }
  EXPECT_EQ(256, GetHistoryLogCount(block_));
  EXPECT_EQ("S  C:\\2", Line(0));
  EXPECT_EQ("S  C:\\257", Line(255));
  EXPECT_EQ(std::vector<int>{kEngineEventHistoryFull}, g_events);
}

TEST(DayKey, YearsSince1900AndDayOfYear) {
  EXPECT_EQ(124000, MakeDayKey(CivilTime{2024, 1, 1, 0, 0, 0, 0, 0}));
  // The key is (year - 1900) * 1000 plus the day of the year counted from 0: 31 + 29 days lie
  // before 1 March 2024, which gives 124060.
  EXPECT_EQ(124060, MakeDayKey(CivilTime{2024, 3, 1, 0, 0, 0, 0, 0}));  // leap year
  EXPECT_EQ(123059, MakeDayKey(CivilTime{2023, 3, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(124365, MakeDayKey(CivilTime{2024, 12, 31, 0, 0, 0, 0, 0}));
}

TEST_F(HistoryLogTest, StatisticsCountFilesBytesAndDays) {
  FixedClock clock;
  // The statistics take an index into the job queue, and this entry leads them to channel 0.
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "a.tif", 0));
  clock.now = At(2026, 5, 4, 9);
  UpdateChannelStatistics(clock, block_, 0, 1, 3000000);
  clock.now = At(2026, 5, 4, 18);
  UpdateChannelStatistics(clock, block_, 0, 1, 1500000);
  UpdateChannelStatistics(clock, block_, 0, 3, 0);
  UpdateChannelStatistics(clock, block_, 0, 4, 500000);  // copied on: bytes, no file
  ChannelRecord* channel = GetChannelPointer(block_, 0);
  EXPECT_EQ(0, channel->filesFromBw);
  EXPECT_EQ(2, channel->filesFromRgb);
  EXPECT_EQ(0, channel->filesFromLab);
  EXPECT_EQ(1, channel->filesFromCmyk);
  // A megabyte is a million bytes here: 3.0 + 1.5 + 0 + 0.5 make 5.0.
  EXPECT_DOUBLE_EQ(5.0, channel->megabytesWritten);
  // Four updates at 9 and 18 o'clock on the same date count as one active day.
  EXPECT_EQ(1, channel->activeDays);
  clock.now = At(2026, 5, 5, 1);
  UpdateChannelStatistics(clock, block_, 0, 0, 0);
  EXPECT_EQ(2, channel->activeDays);
  // 5 May 2026 has 31 + 28 + 31 + 30 + 4 = 124 days before it, and 2026 gives 126.
  EXPECT_EQ(126124, channel->lastDayKey);
  EXPECT_EQ(1, channel->filesFromBw);
}

TEST_F(HistoryLogTest, StatisticsOfAMissingEntryChangeNothing) {
  FixedClock clock;
  // The queue is still empty, so index 0 names no entry; the second call finds an entry whose
  // channel doesn't exist.
  UpdateChannelStatistics(clock, block_, 0, 1, 1000000);
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "orphan.tif", 9));  // no channel 9
  UpdateChannelStatistics(clock, block_, 0, 1, 1000000);
  EXPECT_EQ(0, GetChannelPointer(block_, 0)->filesFromRgb);
  EXPECT_EQ(0.0, GetChannelPointer(block_, 0)->megabytesWritten);
}

}  // namespace
