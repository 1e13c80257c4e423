/*
 * Pins down the rules for text typed into entry fields: whole numbers with a range, file name
 * parts, subfolders and full paths. ParseNumberEntry gives a verdict and hands the number back
 * through a pointer, while the other checks answer yes or no. Most cases sit right at a limit, so
 * a shift of one shows up.
 */
#include "base/entry_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
  const char* text;
  int64_t minimum;
  int64_t maximum;
  NumberEntry verdict;
  int64_t value;
};

// Text that is no number and a number outside the range get different verdicts. Spaces around the
// digits are accepted, but not between them. The 23-digit case exceeds 64 bits and must still be
// out of range rather than wrap into it.
TEST(NumberEntry, ReadsWholeNumbersInRangeOnly) {
  const NumberCase cases[] = {
      {"200", 16, 4096, NumberEntry::kValid, 200},
      {" 16 ", 16, 4096, NumberEntry::kValid, 16},
      {"", 0, 100, NumberEntry::kValid, 0},  // empty counts as 0
      {"", 16, 4096, NumberEntry::kOutOfRange, 0},
      {"0", 16, 4096, NumberEntry::kOutOfRange, 0},
      {"4097", 16, 4096, NumberEntry::kOutOfRange, 0},
      {"999999999", 0, 999999999, NumberEntry::kValid, 999999999},
      {"99999999999999999999999", 0, 999999999, NumberEntry::kOutOfRange, 0},
      {"-5", 0, 100, NumberEntry::kNotANumber, 0},
      {"12a", 0, 100, NumberEntry::kNotANumber, 0},
      {"1 2", 0, 100, NumberEntry::kNotANumber, 0},
  };
  for (const NumberCase& c : cases) {
    // Starting at -1, which no valid case expects, shows that the parser really stored a value.
    // After another verdict the value is not checked.
    int64_t value = -1;
    EXPECT_EQ(ParseNumberEntry(c.text, c.minimum, c.maximum, &value), c.verdict) << '"' << c.text << '"';
    if (c.verdict == NumberEntry::kValid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(NumberEntry, EditLimitIsTheMaximumsDigits) {
  EXPECT_EQ(DigitsOf(9), 1);
  EXPECT_EQ(DigitsOf(360), 3);
  EXPECT_EQ(DigitsOf(4096), 4);
  EXPECT_EQ(DigitsOf(999999999), 9);
}

TEST(NameEntry, RefusesCharactersThatLeaveTheFolder) {
  EXPECT_TRUE(IsNameTextAllowed(""));
  EXPECT_TRUE(IsNameTextAllowed(".tif"));
  EXPECT_TRUE(IsNameTextAllowed("_hi res"));
  for (const char* bad : {"a\\b", "a/b", "c:", "*", "?", "\"", "<", ">", "|", "tab\there"}) {
    EXPECT_FALSE(IsNameTextAllowed(bad)) << bad;
  }
}

// Each level between backslashes must be a real name, so a leading, trailing or doubled backslash
// fails, as do the levels "." and "..". A name such as c.d may contain a dot.
TEST(NameEntry, SubfoldersAllowLevelsButNotEscapes) {
  for (const char* good : {"", "Sport", "Sport\\Football", "a b\\c.d"}) EXPECT_TRUE(IsSubfolderTextAllowed(good)) << good;
  for (const char* bad : {"\\Sport", "Sport\\", "a\\\\b", ".", "..", "a\\..\\b", "a\\.\\b", "a:b", "a/b"}) {
    EXPECT_FALSE(IsSubfolderTextAllowed(bad)) << bad;
  }
}

TEST(PathEntry, TakesFullPathsThatFitTheField) {
  EXPECT_TRUE(IsStorablePath("C:\\Templates\\page.txt", false));
  EXPECT_TRUE(IsStorablePath("\\\\server\\share\\logo.bmp", false));
  EXPECT_TRUE(IsStorablePath("", true));
  EXPECT_FALSE(IsStorablePath("", false));
  EXPECT_FALSE(IsStorablePath("relative\\name.txt", false));
  const std::string fits = "C:\\" + std::string(252, 'a');
  const std::string tooLong = fits + "b";
  EXPECT_TRUE(IsStorablePath(fits.c_str(), false));
  EXPECT_FALSE(IsStorablePath(tooLong.c_str(), false));
}

}  // namespace
