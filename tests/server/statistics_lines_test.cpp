// The texts of the Statistics page and of the printed statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server/statistics_lines.h"
#include "tests/server/statistics_line_text.h"

namespace {

// Every character 6 pixels wide, a tab none.
int SixPixels(const char* text, void*) {
  // Counts bytes, which makes expected widths simple multiples of six. The second parameter is the
  // caller's context pointer, not needed here.
  int width = 0;
  for (; *text; ++text) width += *text == '\t' ? 0 : 6;
  return width;
}

ChannelStatistics Sport() {
  ChannelStatistics statistics = {};
  statistics.files[0] = 12;
  statistics.files[1] = 3;
  statistics.files[2] = 0;
  statistics.files[3] = 5;
  statistics.megabytes = 40.0;
  statistics.activeDays = 4;
  std::strcpy(statistics.name, "Sport");
  return statistics;
}

TEST(StatisticsLine, CountersPerDayAndPixelPadding) {
  char line[kStatisticsLineBytes];
  FormatStatisticsLineWith(SixPixels, nullptr, Sport(), 0, line);
  EXPECT_EQ("1  Sport\tNumber files: 12 / 3 / 0 / 5\t5 Files per day\t 10.0 MByte/Day", WithoutPadding(line));
  const std::string text = line;
  const size_t firstTab = text.find('\t'), secondTab = text.find('\t', firstTab + 1);
  EXPECT_EQ(27u, firstTab);  // 27 x 6 = 162, the first width of at least 160 pixels
  // The cut keeps the first tab, which measures nothing, so 67 is the number of visible characters
  // before the second tab.
  EXPECT_EQ(SixPixels(text.substr(0, secondTab).c_str(), nullptr) / 6, 67);  // 402 pixels
}

TEST(StatisticsLine, NoActiveDayEndsInZeroMegabytes) {
  ChannelStatistics statistics = Sport();
  // Zero and negative day counts must both avoid the division: the files-per-day part is dropped
  // and the rate reads 0.0. Index 4 is shown as 5, since the numbering starts at one.
  for (int days : {0, -3}) {
    statistics.activeDays = days;
    char line[kStatisticsLineBytes];
    FormatStatisticsLineWith(SixPixels, nullptr, statistics, 4, line);
    EXPECT_EQ("5  Sport\tNumber files: 12 / 3 / 0 / 5\t0.0 MByte/Day", WithoutPadding(line)) << days;
  }
}

TEST(StatisticsLine, HugeValuesStayInTheLine) {
  ChannelStatistics statistics = Sport();
  for (int32_t& files : statistics.files) files = 2147483647;
  statistics.megabytes = 1e300;
  statistics.activeDays = 1;
  std::memset(statistics.name, 'N', sizeof statistics.name - 1);
  // Eight spare bytes filled with 'x' lie behind the allowed size, so a write just past the line
  // is caught without damaging other memory.
  char line[kStatisticsLineBytes + 8];
  std::memset(line, 'x', sizeof line);
  FormatStatisticsLineWith(SixPixels, nullptr, statistics, 255, line);
  EXPECT_LT(std::strlen(line), kStatisticsLineBytes);
  EXPECT_EQ('x', line[kStatisticsLineBytes]);
  // 4 x 2147483647 = 8589934588 does not fit in 32 bits, so the sum must be widened before adding.
  EXPECT_NE(nullptr, std::strstr(line, "8589934588 Files per day"));  // the 64-bit sum
  // A measure that never grows stops the padding past 198 characters.
  FormatStatisticsLineWith([](const char*, void*) { return 0; }, nullptr, Sport(), 0, line);
  EXPECT_EQ(199u, std::string(line).find('\t'));
}

TEST(StatisticsLine, PrintLinesAlignByCharacters) {
  char line[kStatisticsLineBytes];
  FormatStatisticsPrintLineFrom(Sport(), 0, line);
  // The first column is 8 characters plus 22 blanks, 30 in all. The counters take 28 more, and 7
  // blanks bring the rest to column 65.
  const std::string expected = std::string("1  Sport") + std::string(22, ' ') + "Number files: 12 / 3 / 0 / 5" +
                               std::string(65 - 30 - 28, ' ') + "5 Files per day 10.0 MByte/Day";
  EXPECT_EQ(expected, line);
  ChannelStatistics idle = Sport();
  idle.activeDays = 0;
  FormatStatisticsPrintLineFrom(idle, 1, line);
  EXPECT_EQ(std::string("2  Sport") + std::string(22, ' ') + "Number files: 12 / 3 / 0 / 5" + std::string(7, ' ') +
                "0.0 MByte/Day",
            line);
}

TEST(StatisticsDetails, TotalsAndTitle) {
  char first[kStatisticsLineBytes], second[kStatisticsLineBytes], title[kStatisticsLineBytes];
  FormatStatisticsDetailLines(Sport(), first, second);
  // Compared with its trailing blanks, unlike the list lines, so the padding is part of the
  // expected text.
  EXPECT_EQ("From B/W: 12   From RGB: 3   From Lab: 0   From CMYK: 5            ", std::string(first));
  EXPECT_EQ("20 Files and 40.0 Mbyte on 4 days                  ", std::string(second));
  ChannelStatistics none = {};
  std::strcpy(none.name, "Empty");
  FormatStatisticsDetailLines(none, first, second);
  EXPECT_EQ(" Files and 0.0 Mbyte on 0 days                  ", std::string(second));  // no digits for 0
  FormatStatisticsGroupTitle(Sport(), title);
  EXPECT_STREQ("Sport DETAILS", title);
}

}  // namespace
