#include "colour/curve_editing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CurveEditBoxes, ThreeColumnsMapToTheirPoints) {
  const int points[kCurveEditBoxes] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 17, 18, 19, 20};
  for (int box = 0; box < kCurveEditBoxes; ++box) {
    EXPECT_EQ(CurvePointOfEditBox(box), points[box]) << box;
    EXPECT_EQ(InputPercentOfEditBox(box), 5 * points[box]) << box;
  }
  EXPECT_EQ(CurvePointOfEditBox(-1), -1);
  EXPECT_EQ(CurvePointOfEditBox(15), -1);
}

TEST(CurvePointText, IsReadWholeAndMustLieInRange) {
  struct Case {
    const char* text;
    bool accepted;
    int value;
  };
  const Case cases[] = {
      {"55", true, 55},   {" 7 ", true, 7},   {"+12", true, 12}, {"0", true, 0},     {"100", true, 100},
      {"-0", true, 0},    {"150", false, 0},  {"1000", false, 0}, {"55abc", false, 0}, {"", false, 0},
      {"-3", false, 0},   {"5 5", false, 0},  {"+", false, 0},   {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int value = -1;
    EXPECT_EQ(ParseCurvePointText(c.text, &value), c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(CurveSpinSteps, StepFromTheStoredValueAndStopAtTheEnds) {
  struct Case {
    int code, position, old, maximum;
    bool changes;
    int value;
  };
  const Case cases[] = {
      {0, 0, 40, 100, true, 41},     // one step up: the spin's own position does not count
      {1, 99, 40, 100, true, 39},    // one step down
      {0, 100, 100, 100, false, 0},  // held at 100: stays
      {1, 0, 0, 100, false, 0},      // held at 0: stays
      {0, 45, 45, 45, false, 0},     // the global dot gain stops at 45
      {1, 0, 120, 100, true, 99},    // a stored value out of range steps from the nearest end
      {0, 0, -5, 100, true, 1},
      {5, 70, 40, 100, false, 0},    // the position the page set itself
      {4, 70, 40, 100, true, 70},    // a thumb position takes the spin's position
      {4, 80, 30, 45, true, 45},     // limited to the range
      {4, 40, 40, 100, false, 0},    // no change
  };
  for (const Case& c : cases) {
    int value = -1;
    EXPECT_EQ(CurveSpinStep(c.code, c.position, c.old, c.maximum, &value), c.changes)
        << c.code << " " << c.position << " " << c.old;
    if (c.changes) {
      EXPECT_EQ(value, c.value) << c.code << " " << c.old;
    }
  }
}

TEST(CurvePointEdit, RecomputesTheMiddlePointsFromTheirNeighbours) {
  uint8_t curve[21];
  for (int i = 0; i < 21; ++i) curve[i] = static_cast<uint8_t>(5 * i);
  SetCurvePointSmoothed(curve, 8, 55);  // the 40 % box
  EXPECT_EQ(curve[7], 42);               // (30 + 55) / 2
  EXPECT_EQ(curve[8], 55);
  EXPECT_EQ(curve[9], 52);               // (55 + 50) / 2
  EXPECT_EQ(curve[6], 30);
  EXPECT_EQ(curve[16], 80);
  SetCurvePointSmoothed(curve, 21, 0);  // outside the curve: nothing
  EXPECT_EQ(curve[20], 100);
}

}  // namespace
