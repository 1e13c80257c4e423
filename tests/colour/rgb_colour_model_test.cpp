/*
 * Tests the conversion from monitor RGB to Lab, the placing of a colour on the Lab grid and the
 * check of monitor data. A model is initialised from the primaries, white point and gamma, then
 * queried; the grid lookup also stores its last colour and place in the model, so it needs a model
 * it can change.
 */
#include <gtest/gtest.h>

#include "colour/monitor_record.h"
#include "colour/rgb_colour_model.h"

namespace {

// Chromaticities of red, green, blue and white, then gamma, in the order InitRgbColourModel takes
// them.
struct Monitor {
  double xr, yr, xg, yg, xb, yb, xw, yw, gamma;
};

const Monitor kMonitors[] = {
    {0.625, 0.340, 0.280, 0.595, 0.155, 0.070, 0.3127, 0.3290, 1.8},
    {0.640, 0.330, 0.210, 0.710, 0.150, 0.060, 0.3457, 0.3585, 2.2},
    {0.670, 0.330, 0.210, 0.710, 0.140, 0.080, 0.3101, 0.3162, 1.0},
};

RgbColourModel Make(const Monitor& m) {
  RgbColourModel model;
  InitRgbColourModel(&model, m.xr, m.yr, m.xg, m.yg, m.xb, m.yb, m.xw, m.yw, m.gamma);
  return model;
}

}  // namespace

// Full RGB is the monitor's own white, so it must come out neutral for each of the three white
// points.
TEST(RgbColourModel, WhiteIsLightness100WithoutColourForAnyPrimaries) {
  for (const Monitor& m : kMonitors) {
    const RgbColourModel model = Make(m);
    double l, a, b;
    RgbToLab(&model, 255, 255, 255, &l, &a, &b);
    EXPECT_NEAR(l, 100, 1e-9);
    EXPECT_NEAR(a, 0, 1e-9);
    EXPECT_NEAR(b, 0, 1e-9);
    RgbToLab(&model, 0, 0, 0, &l, &a, &b);
    EXPECT_EQ(l, 0);
    EXPECT_NEAR(a, 0, 1e-9);
  }
}

TEST(RgbColourModel, PrimariesGoWhereTheyShould) {
  const RgbColourModel model = Make(kMonitors[0]);
  double l, a, b;
  RgbToLab(&model, 255, 0, 0, &l, &a, &b);
  EXPECT_GT(a, 40);
  RgbToLab(&model, 0, 0, 255, &l, &a, &b);
  EXPECT_LT(b, -60);
  RgbToLab(&model, 0, 255, 0, &l, &a, &b);
  EXPECT_LT(a, -60);
  EXPECT_GT(l, 70);
}

TEST(RgbColourModel, NodesOfTheGridHaveEqualIndicesAndNoFraction) {
  RgbColourModel model = Make(kMonitors[0]);
  LabGridPlace p;
  RgbToLabGrid(&model, 255, 255, 255, &p);
  // Lightness 0 to 100 maps to indices 0 to 32, and neutral a and b to 16. On a node the upper
  // index equals the lower one, which keeps white from pointing to an index 33.
  EXPECT_EQ(p.lLow, 32);
  EXPECT_EQ(p.lHigh, 32);
  EXPECT_EQ(p.lFraction, 0);
  EXPECT_EQ(p.aLow, 16);
  EXPECT_EQ(p.aHigh, 16);
  EXPECT_EQ(p.bLow, 16);
  RgbToLabGrid(&model, 0, 0, 0, &p);
  EXPECT_EQ(p.lLow, 0);
  EXPECT_EQ(p.lHigh, 0);
  RgbToLabGrid(&model, 100, 140, 30, &p);
  EXPECT_EQ(p.lHigh, p.lLow + 1);
  EXPECT_GE(p.lFraction, 0);
  EXPECT_LE(p.lFraction, 100);
}

TEST(RgbColourModel, TheSameColourTwiceIsPlacedOnceAndANewModelForgetsIt) {
  RgbColourModel model = Make(kMonitors[0]);
  LabGridPlace first, again;
  RgbToLabGrid(&model, 90, 120, 200, &first);
  for (double& v : model.lin) v = 0;  // anything computed now would be black
  RgbToLabGrid(&model, 90, 120, 200, &again);
  EXPECT_EQ(again.lLow, first.lLow);
  EXPECT_EQ(again.bFraction, first.bFraction);
  // One step in red misses the remembered colour, so the place is computed again, now from the
  // zeroed table, and lands on black.
  RgbToLabGrid(&model, 91, 120, 200, &again);
  EXPECT_EQ(again.lLow, 0);
  InitRgbColourModel(&model, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 2.2);
  EXPECT_EQ(model.placeValid, 0);
}

TEST(MonitorRecordCheck, RefusesDataTheModelCannotUse) {
  EXPECT_EQ(IsUsableMonitorRecord(DefaultMonitorRecord()), 1);
  MonitorRecord zero{};
  EXPECT_EQ(IsUsableMonitorRecord(zero), 0);
  MonitorRecord m = DefaultMonitorRecord();
  m.gamma = 74;
  EXPECT_EQ(IsUsableMonitorRecord(m), 0);
  // Starting again from the defaults leaves one fault per case, so a refusal can be traced to it.
  m = DefaultMonitorRecord();
  m.redX = 9000;  // red x + y above 10000
  EXPECT_EQ(IsUsableMonitorRecord(m), 0);
  m = DefaultMonitorRecord();
  m.greenX = m.redX, m.greenY = m.redY;
  // Three primaries on one point span no colour triangle, and the equations for the RGB matrix
  // have no unique solution.
  m.blueX = m.redX, m.blueY = m.redY;  // all primaries on one point
  EXPECT_EQ(IsUsableMonitorRecord(m), 0);
}
