/*
 * Checks text shortening without a device context. Measure stands in for the drawing system with
 * fixed character widths, so each expected cut can be worked out by hand, and Ruler travels
 * through the context pointer to count the calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/text_fit.h"

namespace {

// Every character 7 pixels wide, "W" 12; counts the measurements.
struct Ruler {
  int calls = 0;
};

// Goes by count and not by a terminator, so it measures just the part of the text it is asked
// about.
int Measure(void* context, const char* text, int count) {
  ++static_cast<Ruler*>(context)->calls;
  int width = 0;
  for (int i = 0; i < count; ++i) width += text[i] == 'W' ? 12 : 7;
  return width;
}

std::string Shorten(const std::string& text, int limit, int* width = nullptr) {
  TextWorkingCopy copy;
  MakeTextWorkingCopy(&copy, text.c_str());
  Ruler ruler;
  const int w = ShortenToWidth(&copy, limit, Measure, &ruler);
  if (width) *width = w;
  // Checked on each call: the stored length and the terminator must move together when characters
  // are cut.
  EXPECT_EQ(copy.length, static_cast<int>(std::string(copy.text).size()));
  return copy.text;
}

TEST(TextShortening, CutsFromTheEndUntilItFits) {
  struct Case {
    const char* text;
    int limit;
    const char* expect;
    int width;
  } cases[] = {
      {"Statistics", 70, "Statistics", 70},  // fits exactly
      {"Statistics", 69, "Statistic", 63},
      {"Statistics", 20, "St", 14},
      {"WWW", 30, "WW", 24},
      {"W", 6, "", 0},                       // never fits: ends empty
      {"", 10, "", 0},
      {"abc", -5, "", 0},
  };
  // At limit 20, three characters need 21 pixels, so two remain with 14. "WWW" needs 36, so at
  // limit 30 it drops to 24.
  for (const Case& c : cases) {
    int width = -1;
    EXPECT_EQ(Shorten(c.text, c.limit, &width), c.expect) << c.text << " to " << c.limit;
    EXPECT_EQ(width, c.width) << c.text << " to " << c.limit;
  }
}

TEST(TextShortening, LongTextsWorkOnAtMost299Characters) {
  const std::string long1000(1000, 'a');
  TextWorkingCopy copy;
  MakeTextWorkingCopy(&copy, long1000.c_str());
  EXPECT_EQ(copy.length, 299);
  EXPECT_EQ(std::string(copy.text), long1000.substr(0, 299));

  // A text of 300 characters already loses its last one; 299 is the most a working copy holds.
  const std::string exactly300(300, 'b');
  MakeTextWorkingCopy(&copy, exactly300.c_str());
  EXPECT_EQ(copy.length, 299);

  EXPECT_EQ(Shorten(long1000, 70), std::string(10, 'a'));
  EXPECT_EQ(Shorten(long1000, 100000), std::string(299, 'a'));
}

TEST(TextShortening, ANullTextIsEmpty) {
  TextWorkingCopy copy;
  MakeTextWorkingCopy(&copy, nullptr);
  EXPECT_EQ(copy.length, 0);
  EXPECT_STREQ(copy.text, "");
  Ruler ruler;
  EXPECT_EQ(ShortenToWidth(&copy, 0, Measure, &ruler), 0);
  // An empty text has nothing to cut, so the width 0 comes back without a single measurement.
  EXPECT_EQ(ruler.calls, 0);
}

}  // namespace
