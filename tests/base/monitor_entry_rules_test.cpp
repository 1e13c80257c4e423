/*
 * Checks the conversion between stored monitor numbers and the texts of an entry form, in both
 * directions. Gamma is held in hundredths and chromaticities in ten-thousandths. Each read starts
 * from the same stored set, which lets the tests tell a replaced value from a kept one. A refused
 * entry must name its field, give the allowed range and leave the whole set as it was.
 */
#include "base/monitor_entry_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gamma comes first, then four x, y pairs: pair p lies at 1 + 2p and 2 + 2p, so pair 1 is 6250 and
// 3400 at indexes 3 and 4.
const int32_t kStored[kMonitorValues] = {180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700};

struct Texts {
  std::string gamma = "1.8";
  std::string x[4] = {"0.3127", "0.6250", "0.2800", "0.1550"};
  std::string y[4] = {"0.3290", "0.3400", "0.5950", "0.0700"};
  // The view only points into these strings, so the object must outlive it and stay unchanged
  // while it is used.
  MonitorTexts View() const {
    return {gamma.c_str(), {x[0].c_str(), x[1].c_str(), x[2].c_str(), x[3].c_str()},
            {y[0].c_str(), y[1].c_str(), y[2].c_str(), y[3].c_str()}};
  }
};

int Read(const Texts& texts, int32_t values[kMonitorValues], DecimalRange* range, bool keepNone = false) {
  for (int i = 0; i < kMonitorValues; ++i) values[i] = kStored[i];
  return ReadMonitorTexts(texts.View(), "NONE", keepNone, values, range);
}

TEST(MonitorTexts, ShowGammaAndChromaticities) {
  char text[32];
  FormatGammaText(text, sizeof text, 180, "NONE");
  EXPECT_STREQ(text, "1.8");
  EXPECT_EQ(GammaUpDownPosition(180), 18);
  FormatGammaText(text, sizeof text, 100, "NONE");
  EXPECT_STREQ(text, "NONE");
  FormatGammaPosition(text, sizeof text, 10, "NONE");
  EXPECT_STREQ(text, "NONE");
  FormatGammaPosition(text, sizeof text, 22, "NONE");
  EXPECT_STREQ(text, "2.2");
  FormatChromaticity(text, sizeof text, 3127);
  EXPECT_STREQ(text, "0.3127");
  // The space after \xB0 also ends the hex escape in the literal.
  EXPECT_STREQ(kWhitePointPresetTable[2].text, "6500\xB0 K");
}

TEST(MonitorTexts, ShownValuesReadBackUnchanged) {
  // Every chromaticity shown with four decimals reads back as the same number.
  for (int32_t v = 1; v < 10000; ++v) {
    Texts texts;
    char shown[32];
    FormatChromaticity(shown, sizeof shown, v);
    texts.x[1] = shown;
    // The smallest accepted y keeps x + y at 1.0000 or less even for v = 9999; a larger sum is
    // refused.
    texts.y[1] = "0.0001";
    int32_t values[kMonitorValues];
    DecimalRange range{};
    ASSERT_EQ(Read(texts, values, &range), kMonitorTextsValid) << v;
    ASSERT_EQ(values[3], v);
  }
  Texts texts;
  texts.gamma = "2.3";
  int32_t values[kMonitorValues];
  DecimalRange range{};
  ASSERT_EQ(Read(texts, values, &range), kMonitorTextsValid);
  // In binary floating point 2.3 * 100 falls just below 230, so plain truncation would give 229.
  EXPECT_EQ(values[0], 230);
}

TEST(MonitorTexts, RefusesWhatTheEngineCannotUse) {
  struct Case {
    const char* gamma;
    int pair;
    const char* x;
    const char* y;
    int field;
    const char* low;
    const char* high;
  };
  // The field number is the index of the refused value: a bad x in pair 1 gives 3, a bad y in pair
  // 2 gives 6. In the last case each number is valid alone, but y = 0.4 leaves at most 0.6000 for
  // x.
  const Case cases[] = {
      {"5.0", 0, "0.3127", "0.3290", kMonitorGammaField, "0.75", "3.00"},
      {"0", 0, "0.3127", "0.3290", kMonitorGammaField, "0.75", "3.00"},
      {"abc", 0, "0.3127", "0.3290", kMonitorGammaField, "0.75", "3.00"},
      {"1.8", 1, "1.5", "0.3", 3, "0.0001", "0.9999"},
      {"1.8", 2, "0.3", "x", 6, "0.0001", "0.9999"},
      {"1.8", 0, "0.7", "0.4", 1, "0.0001", "0.6000"},
  };
  for (const Case& c : cases) {
    Texts texts;
    texts.gamma = c.gamma;
    texts.x[c.pair] = c.x;
    texts.y[c.pair] = c.y;
    int32_t values[kMonitorValues];
    DecimalRange range{};
    EXPECT_EQ(Read(texts, values, &range), c.field) << c.gamma << " " << c.x;
    EXPECT_STREQ(range.low, c.low);
    EXPECT_STREQ(range.high, c.high);
    for (int i = 0; i < kMonitorValues; ++i) EXPECT_EQ(values[i], kStored[i]);  // nothing changes
  }
}

TEST(MonitorTexts, NoneStoresOneAndAPairWithAZeroKeepsItsValues) {
  Texts texts;
  texts.gamma = "none";
  texts.y[1] = "";  // red y cleared
  texts.x[2] = "0.3000";
  texts.y[2] = "0.6000";
  int32_t values[kMonitorValues];
  DecimalRange range{};
  ASSERT_EQ(Read(texts, values, &range), kMonitorTextsValid);
  EXPECT_EQ(values[0], 100);
  EXPECT_EQ(values[3], 6250);
  EXPECT_EQ(values[4], 3400);
  EXPECT_EQ(values[5], 3000);
  EXPECT_EQ(values[6], 6000);
  // The Save form keeps the stored gamma for "NONE".
  ASSERT_EQ(Read(texts, values, &range, true), kMonitorTextsValid);
  // Read put 180 back before the call, so this shows that gamma was left alone and not set to 100.
  EXPECT_EQ(values[0], 180);
}

}  // namespace
