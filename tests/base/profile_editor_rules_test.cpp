// The rules behind the profile editor's controls and charts: test tones, profile
// names, slider steps, chart coordinates and the print-result feedback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/chart_geometry.h"
#include "base/print_feedback.h"
#include "base/profile_names.h"
#include "base/slider_rules.h"
#include "base/test_tones.h"

namespace {

// c, m and y are the expected inks in percent; a case that must not parse leaves them at 0 and
// they are not compared.
struct ToneCase {
  const char* value;
  bool parsed;
  int c, m, y;
};

// Reading stops at the first character that cannot continue the list and leaves the remaining inks
// at 0, so "5x,6,7" gives 5, 0, 0. A number above 100 becomes 100, even one too long for an int,
// and a fourth number is ignored. A text that does not start with a digit is refused, which covers
// a leading blank or minus sign.
TEST(TestTones, ValuesAreReadSaturatingAndClamped) {
  const ToneCase cases[] = {
      {"0,0,0", true, 0, 0, 0},       {"100,100,100", true, 100, 100, 100}, {"50,0,0", true, 50, 0, 0},
      {"20,30", true, 20, 30, 0},     {"7", true, 7, 0, 0},                 {"150,999999999999,3", true, 100, 100, 3},
      {"5x,6,7", true, 5, 0, 0},      {"1,2,3,4", true, 1, 2, 3},           {"", false, 0, 0, 0},
      {" 1,2,3", false, 0, 0, 0},     {"-1,2,3", false, 0, 0, 0},           {"abc", false, 0, 0, 0},
  };
  for (const ToneCase& t : cases) {
    // -7 lies outside 0 to 100, so it shows whether the parser wrote a component.
    int cmy[3] = {-7, -7, -7};
    EXPECT_EQ(ParseTestToneValue(t.value, cmy), t.parsed) << t.value;
    if (t.parsed) {
      EXPECT_EQ(cmy[0], t.c) << t.value;
      EXPECT_EQ(cmy[1], t.m) << t.value;
      EXPECT_EQ(cmy[2], t.y) << t.value;
    } else {
      // A refused value must leave the caller's array as it was.
      EXPECT_EQ(cmy[0], -7) << t.value;
    }
  }
}

// Each ink takes light from one channel: cyan from red, magenta from green, yellow from blue. For
// 50 % cyan, (100 - 50) * 255 / 100 is 127.5, cut to 127. Subtracting a cut 127 from 255 would
// give 128 instead.
TEST(TestTones, InkPercentagesGiveScreenColours) {
  TestColourSlot slot;
  FillTestTone(8, "Paper", "0,0,0", &slot);
  EXPECT_TRUE(slot.named);
  EXPECT_STREQ(slot.name, "Paper");
  EXPECT_EQ(slot.r + slot.g + slot.b, 3 * 255);
  FillTestTone(9, "Solid", "100,100,100", &slot);
  EXPECT_EQ(slot.r + slot.g + slot.b, 0);
  FillTestTone(2, "", "50,0,0", &slot);
  // It is the readable value that makes the slot named, so an empty name still counts.
  EXPECT_TRUE(slot.named);
  EXPECT_STREQ(slot.name, "");
  EXPECT_EQ(slot.r, 127);
  EXPECT_EQ(slot.g, 255);
  EXPECT_EQ(slot.b, 255);
}

TEST(TestTones, WithoutValueTheFirstSevenAreBuiltInAndTheLastTwoUnnamed) {
  TestColourSlot slot;
  // An empty value does not parse, so the name passed in gives way to the built-in name and colour
  // of tone 5.
  FillTestTone(5, "ignored", "", &slot);
  EXPECT_TRUE(slot.named);
  EXPECT_STREQ(slot.name, "A Ligth Skin Color");
  EXPECT_EQ(slot.r, 205);
  EXPECT_EQ(slot.g, 155);
  EXPECT_EQ(slot.b, 105);
  // Null pointers act like an empty value here.
  FillTestTone(4, nullptr, nullptr, &slot);
  EXPECT_STREQ(slot.name, "A Ligth Gray Color");
  // "x" does not parse either, and tone 8 has no built-in colour to fall back on. The slot still
  // holds tone 4 at this point, so the zero sum shows that the call clears it.
  FillTestTone(8, "named but no value", "x", &slot);
  EXPECT_FALSE(slot.named);
  EXPECT_EQ(slot.r + slot.g + slot.b, 0);
  // A name longer than the slot is cut so that its closing NUL still fits.
  std::string longName(600, 'n');
  FillTestTone(9, longName.c_str(), "1,1,1", &slot);
  EXPECT_EQ(std::strlen(slot.name), kTestColourNameSize - 1);
}

// A profile name becomes a file name, so the Windows rules apply: no reserved characters or
// control characters, and no dot or blank at the end, which Windows would drop. Device names are
// refused in either case and with an extension too, as "con.prf" shows.
TEST(ProfileNames, OnlyPlainShortFileNamesPass) {
  // 32 characters is the longest name accepted; 33 is refused below.
  const std::string longest(32, 'x');
  const char* good[] = {"Coated A", "a", "news.v2", longest.c_str()};
  for (const char* name : good) EXPECT_TRUE(IsValidProfileName(name)) << name;
  const std::string tooLong(33, 'x');
  const char* bad[] = {"", "   ", "a\\b", "x:y", "a/b", "q?", "s*", "\"q\"", "<a>", "p|q", "tab\there",
                       "dot.", "blank ", "CON", "con.prf", "LPT1", "NUL", tooLong.c_str(), nullptr};
  for (const char* name : bad) EXPECT_FALSE(IsValidProfileName(name)) << (name ? name : "(null)");
}

// position matters for the two thumb codes; the other codes start from value, the setting before
// the step.
struct StepCase {
  SliderRange range;
  int code, value, position, expected;
};

// Thumb positions run downwards from the top, so the new value is minimum + maximum - position: 30
// on the percent slider gives 70, and 20 on the balance slider gives -50 + 50 - 20 = -20. A start
// value outside the range is pulled back by a step, so 140 plus one line becomes 100.
TEST(SliderRules, StepsAreClampedToTheRange) {
  const SliderRange percent{0, 100}, balance{-50, 50}, colour{0, 255};
  const StepCase cases[] = {
      {percent, kSliderLineUp, 40, 0, 41},      {percent, kSliderLineDown, 0, 0, 0},
      {percent, kSliderPageUp, 98, 0, 100},     {percent, kSliderPageDown, 3, 0, 0},
      {percent, kSliderThumbTrack, 0, 30, 70},  {percent, kSliderThumbPosition, 0, 0, 100},
      {percent, kSliderTop, 5, 0, 100},         {percent, kSliderBottom, 5, 0, 0},
      {balance, kSliderThumbTrack, 0, -50, 50}, {balance, kSliderThumbTrack, 0, 20, -20},
      {balance, kSliderLineDown, -50, 0, -50},  {balance, kSliderTop, 0, 0, 50},
      {colour, kSliderThumbTrack, 0, 0, 255},   {colour, kSliderPageUp, 252, 0, 255},
      {percent, kSliderLineUp, 140, 0, 100},    {balance, kSliderLineDown, -70, 0, -50},
  };
  for (const StepCase& c : cases) {
    // Reset for each case, because the function must report a change even when clamping leaves the
    // value alone, as with a line down at 0.
    bool changed = false;
    EXPECT_EQ(SliderNewValue(c.range, c.code, c.value, c.position, &changed), c.expected)
        << c.range.minimum << " code " << c.code << " value " << c.value;
    EXPECT_TRUE(changed);
  }
  // Starts as true to prove that a code without a step clears it. The value comes back unclamped,
  // 140 on a slider ending at 100.
  bool changed = true;
  EXPECT_EQ(SliderNewValue(percent, 8, 140, 0, &changed), 140);  // end of scroll: nothing
  EXPECT_FALSE(changed);
}

// The same mirror as for the thumb codes, used the other way: 0 + 100 - 40 = 60, and 0 + 255 - 200
// = 55. The ends of the position range are the plain minimum and maximum.
TEST(SliderRules, TheTopOfASliderIsItsLargestValue) {
  const SliderRange percent{0, 100}, balance{-50, 50}, colour{0, 255};
  EXPECT_EQ(SliderPosition(percent, 40), 60);
  EXPECT_EQ(SliderPosition(balance, 40), -40);
  EXPECT_EQ(SliderPosition(colour, 200), 55);
  EXPECT_EQ(SliderFirstPosition(balance), -50);
  EXPECT_EQ(SliderLastPosition(balance), 50);
  EXPECT_EQ(SliderFirstPosition(colour), 0);
  EXPECT_EQ(SliderLastPosition(colour), 255);
}

// The three calls build on each other's result. Raising red from 250 to 255 is a difference of 5,
// which takes green from 128 to 133 and blue from 0 to 5.
TEST(SliderRules, ShiftMovesAllComponentsByTheMovedOnesDifference) {
  int rgb[3] = {250, 128, 0};
  ShiftColourComponents(rgb, 0, 255);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 133);
  EXPECT_EQ(rgb[2], 5);
  // The target is clamped to 255 before the difference is taken, so the difference is 0 and the
  // other components stay.
  ShiftColourComponents(rgb, 0, 260);  // red cannot rise further
  EXPECT_EQ(rgb[1], 133);
  // Blue falls from 5 to 0, and the same -5 brings red and green back to their starting values.
  ShiftColourComponents(rgb, 2, 0);
  EXPECT_EQ(rgb[0], 250);
  EXPECT_EQ(rgb[1], 128);
  EXPECT_EQ(rgb[2], 0);
}

// A full bar is ten units high, 10 * 18 = 180, and stands on a baseline two units above the
// bottom, 285 - 36 = 249. Bar centres lie two units apart.
TEST(ChartGeometry, InkBarsOfTheEditorBox) {
  const InkBarsGeometry g = InkBarsLayout(232, 45, 435, 285);
  EXPECT_EQ(g.unit, 18);
  EXPECT_EQ(g.column, 12);
  EXPECT_EQ(g.baseline, 249);
  EXPECT_EQ(g.barCentre[0], 292);
  EXPECT_EQ(g.barCentre[1], 328);
  EXPECT_EQ(g.barCentre[2], 364);
  EXPECT_EQ(g.barCentre[3], 400);
  EXPECT_EQ(InkBarHeight(g, 100), 180);
  // 55 * 180 / 100 = 99. Percentages outside 0 to 100 are clamped first, so a bar cannot leave its
  // scale.
  EXPECT_EQ(InkBarHeight(g, 55), 99);
  EXPECT_EQ(InkBarHeight(g, 250), 180);
  EXPECT_EQ(InkBarHeight(g, -3), 0);
  EXPECT_EQ(g.valueTop, 285 - 45);
  EXPECT_EQ(g.sumTop, 285 - 30);
}

// Point 0 sits two steps right of x0, 252 + 16 = 268, and each further point adds 8, so point 20
// is at 268 + 160 = 428. Vertically 100 % is twenty rows of 9, 218 - 180 = 38, and larger values
// stay on that top row.
TEST(ChartGeometry, CurvePointsOfTheCurveBox) {
  const CurveChartGeometry g = CurveChartLayout(232, 18, 455, 245);
  EXPECT_EQ(g.step, 8);
  EXPECT_EQ(g.x0, 252);
  EXPECT_EQ(g.rowUnit, 9);
  EXPECT_EQ(g.y0, 218);
  EXPECT_EQ(CurvePointX(g, 0), 268);
  EXPECT_EQ(CurvePointX(g, 20), 428);
  EXPECT_EQ(CurvePointY(g, 100), 38);
  EXPECT_EQ(CurvePointY(g, 0), 218);
  EXPECT_EQ(CurvePointY(g, 200), 38);
}

// -1 asks for the whole curve, points 0 to 20. In the middle a span can reach two points to a
// side, as 5 gives 3 to 7, while near the ends it is one point, cut off at 0 and 20.
TEST(ChartGeometry, RedrawingAPointTouchesItsNeighbours) {
  struct Span {
    int e, first, last;
  } spans[] = {{-1, 0, 20}, {0, 0, 1}, {3, 2, 4}, {4, 3, 6}, {5, 3, 7}, {16, 14, 17}, {17, 16, 18}, {20, 19, 20}};
  for (const Span& s : spans) {
    int first = -1, last = -1;
    CurveSegmentSpan(s.e, &first, &last);
    EXPECT_EQ(first, s.first) << s.e;
    EXPECT_EQ(last, s.last) << s.e;
  }
}

TEST(ChartGeometry, ScaleStepsAndLabels) {
  EXPECT_EQ(ScaleStep(189, kScaleEverySecond), 9);
  EXPECT_EQ(ScaleStep(181, kScalePercent), 18);
  EXPECT_EQ(ScaleStep(177, kScalePlain), 22);
  // Labels fall as the step number rises: the centre value minus 10 per step, or 32 per step on
  // the plain scale. So 0 + 10 * 10 = 100 and 128 + 4 * 32 = 256.
  EXPECT_EQ(ScaleLabelValue(0, -10, kScaleEverySecond), 100);
  EXPECT_EQ(ScaleLabelValue(50, 5, kScalePercent), 0);
  EXPECT_EQ(ScaleLabelValue(128, -4, kScalePlain), 256);
  EXPECT_EQ(ScaleLabelValue(128, 4, kScalePlain), 0);
  // This scale shows its even steps, also below zero; the percent scale shows odd ones too.
  EXPECT_TRUE(ScaleStepShown(-2, kScaleEverySecond));
  EXPECT_FALSE(ScaleStepShown(-3, kScaleEverySecond));
  EXPECT_TRUE(ScaleStepShown(3, kScalePercent));
}

// A comma works as the decimal point and outer blanks are allowed, but anything else left over
// makes the whole reading 0. Digits after the fifteenth are dropped, which turns the 19-digit text
// into 123456789012345.
TEST(PrintFeedback, ReadingsAreReadWhole) {
  struct Reading {
    const char* text;
    double value;
  } readings[] = {{"1.45", 1.45}, {"0,08", 0.08}, {" 12 ", 12.0}, {"-0.5", -0.5}, {"55abc", 0.0}, {"1.2.3", 0.0},
                  {"", 0.0},      {"-", 0.0},     {".", 0.0},     {"7.", 7.0},    {"1 2", 0.0},   {"1234567890123456789", 123456789012345.0}};
  for (const Reading& r : readings) EXPECT_DOUBLE_EQ(ParseFeedbackReading(r.text), r.value) << r.text;
}

// The first and last readings, 0.1 and 1.1, become 0 and 100, and the others are scaled between
// them: (0.6 - 0.1) / 1.0 gives 50. 1.3 would give 120 and 0.0 would give -10, so both are
// clamped. Results go to entry percent / 5.
TEST(PrintFeedback, ReadingsAreScaledBetweenTheEnds) {
  double readings[kFeedbackReadings];
  for (int k = 0; k < kFeedbackReadings; ++k) readings[k] = 0.1 + FeedbackInputPercent(k) / 100.0;
  readings[7] = 0.6;   // 50 %
  readings[13] = 1.3;  // 95 %, above the 100 % reading
  readings[1] = 0.0;   // 5 %, below the 0 % reading
  uint8_t table[21];
  std::memset(table, 77, sizeof table);
  NormaliseFeedbackReadings(readings, table);
  EXPECT_EQ(table[10], 50);
  EXPECT_EQ(table[19], 100);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[20], 100);
  EXPECT_EQ(table[4], 20);
  // No reading is taken at these percentages, so their entries keep the 77 set before the call.
  for (int entry : {5, 7, 9, 11, 13, 15}) EXPECT_EQ(table[entry], 77) << entry;
}

// With equal ends there is no span to divide by, so each measured entry becomes 0, even the one
// for the reading of 9.0.
TEST(PrintFeedback, EqualEndsGiveZero) {
  double readings[kFeedbackReadings];
  for (double& r : readings) r = 2.0;
  readings[7] = 9.0;
  uint8_t table[21];
  std::memset(table, 5, sizeof table);
  NormaliseFeedbackReadings(readings, table);
  for (int k = 0; k < kFeedbackReadings; ++k) EXPECT_EQ(table[FeedbackInputPercent(k) / 5], 0);
  EXPECT_EQ(table[5], 5);
}

}  // namespace
