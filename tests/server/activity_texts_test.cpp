// The Activity page's texts that need no window.
#include <gtest/gtest.h>

#include <string>

#include "server/activity_texts.h"

namespace {

TEST(ConversionPhase, FromTextOfTheInputAndToTextOfTheOutput) {
  struct Case {
    int in, out;
    const char* text;
  };
  // The two halves are formed separately: a number without a name leaves its half empty and the
  // joining space remains, as in " To CMYK" for 7, 3 and "From RGB " for 1, 8.
  const Case cases[] = {
      {1, 3, "From RGB To CMYK"}, {0, 0, "From B/W To B/W"},   {2, 1, "From Lab To RGB"},
      {3, 2, "From CMYK To Lab"}, {4, 4, "File moved  "},      {7, 3, " To CMYK"},
      {1, 8, "From RGB "},        {-1, 5, " "},
  };
  for (const Case& c : cases) {
    char text[kPhaseTextBytes];
    FormatConversionPhase(c.in, c.out, text, sizeof text);
    EXPECT_EQ(c.text, std::string(text)) << c.in << " " << c.out;
  }
}

TEST(MemoryLines, FiguresInMegabytesAndPercentWithTheirHighest) {
  struct Step {
    int64_t bytes;
    uint64_t free;
    const char* memory;
    const char* load;
  };
  // The rows run in order on one MemoryPeaks, so the bracketed highest values carry over. The load
  // is used / (used + free): 3000 / 4000 MB gives 75%. A negative figure counts as 0, and 0 of 0
  // gives 0% instead of a division by zero.
  const Step steps[] = {
      {12345678, 87654322, " 12.3 (12.3) MByte", " 12% (12%)"},
      {1000000, 99000000, " 1.0 (12.3) MByte", " 1% (12%)"},
      {50000000, 50000000, " 50.0 (50.0) MByte", " 50% (50%)"},
      {0, 0, " 0.0 (50.0) MByte", " 0% (50%)"},
      {-5, 100, " 0.0 (50.0) MByte", " 0% (50%)"},
      {3000000000LL, 1000000000ULL, " 3000.0 (3000.0) MByte", " 75% (75%)"},
  };
  MemoryPeaks peaks;
  for (const Step& s : steps) {
    char memory[kMemoryLineBytes], load[kMemoryLineBytes];
    FormatMemoryLines(s.bytes, s.free, &peaks, memory, load);
    EXPECT_EQ(s.memory, std::string(memory)) << s.bytes;
    EXPECT_EQ(s.load, std::string(load)) << s.bytes;
  }
}

// 12 lines give 12 - 5 = 7; five or fewer give 0.
TEST(HistoryScroll, TopLineIsTheFifthFromTheEnd) {
  const int cases[][2] = {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {12, 7}, {256, 251}};
  for (const auto& c : cases) EXPECT_EQ(c[1], HistoryTopIndex(c[0])) << c[0];
}

}  // namespace
