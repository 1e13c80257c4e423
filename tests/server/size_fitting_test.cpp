#include <gtest/gtest.h>

#include <climits>

#include "server/size_fitting.h"

namespace {

struct AspectCase {
  int width, height, referenceWidth, referenceHeight;
  int expectWidth, expectHeight;
};

class FitAspectCases : public testing::TestWithParam<AspectCase> {};

TEST_P(FitAspectCases, CutsTheSideThatIsTooLong) {
  const AspectCase& c = GetParam();
  int width = -7, height = -7;
  FitAspect(c.width, c.height, c.referenceWidth, c.referenceHeight, &width, &height);
  EXPECT_EQ(width, c.expectWidth);
  EXPECT_EQ(height, c.expectHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FitAspectCases,
    testing::Values(AspectCase{400, 100, 4, 3, 133, 100},   // too wide: width cut, 133.33 rounded
                    AspectCase{100, 400, 4, 3, 100, 75},    // too tall: height cut
                    AspectCase{800, 600, 4, 3, 800, 600},   // equal proportions
                    AspectCase{640, 480, 640, 480, 640, 480},
                    AspectCase{300, 100, 2, 1, 200, 100},   // 2 + 2 x 99 / 1
                    AspectCase{101, 300, 2, 1, 101, 51},    // 1 + 1 x 99 / 2 = 50.5 rounds up
                    AspectCase{0, 100, 4, 3, 0, 0},         // no width: no box
                    AspectCase{100, 0, 4, 3, 0, 0},         // no height: nothing divides by it
                    AspectCase{100, 50, 0, 3, 100, 50},     // no reference: input back
                    AspectCase{100, 50, 4, 0, 100, 50}));

TEST(MulDivRounded, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(MulDivRounded(4, 97, 3), 129);
  EXPECT_EQ(MulDivRounded(1, 3, 2), 2);
  EXPECT_EQ(MulDivRounded(-1, 3, 2), -2);
  EXPECT_EQ(MulDivRounded(1, -3, -2), 2);
  EXPECT_EQ(MulDivRounded(INT_MAX, INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(MulDivRounded(INT_MAX, 2, 1), -1);
  EXPECT_EQ(MulDivRounded(5, 5, 0), -1);
}

TEST(ComboDropDownHeight, ShowsEveryItemUpToWhatTheScreenHolds) {
  struct Case {
    int items, textHeight, screenHeight, expect;
  } cases[] = {
      {3, 16, 1024, 13 * 4 + 20},           // 72
      {0, 16, 1024, 13 + 20},               // an empty list still gets one line
      {200, 16, 1024, (974 / 13) * 13 + 20},  // limited to (screen - 50) / line lines
      {5, 3, 1024, 1 * 6 + 20},             // a text 3 pixels high still gives 1-pixel lines
      {5, 16, 40, 13 + 20},                 // a screen too small for one line: one line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComboDropDownHeight(c.items, c.textHeight, c.screenHeight), c.expect)
        << c.items << " items, text " << c.textHeight << ", screen " << c.screenHeight;
  }
  EXPECT_EQ(ComboDropDownFullHeight(200, 16), 13 * 201 + 20);
  EXPECT_GT(ComboDropDownFullHeight(INT_MAX, INT_MAX), 0);
}

TEST(ControlWidthForText, IsThreeQuartersOfTextPlus25Truncated) {
  EXPECT_EQ(ControlWidthForText(75), 75);
  EXPECT_EQ(ControlWidthForText(76), 75);  // 75.75
  EXPECT_EQ(ControlWidthForText(0), 18);   // 18.75
}

TEST(CentredWindowOrigin, SitsTenPixelsAboveTrueCentre) {
  int x = 0, y = 0;
  CentredWindowOrigin(1280, 1024, 640, 480, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 262);  // (1024 - 480 - 20) / 2
}

}  // namespace
