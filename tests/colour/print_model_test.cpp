/*
 * Checks the model that turns RGB into the four inks, from colour correction and ink matrices to
 * curves and Lab tables. Tests change a profile entry, build the model from it and then separate
 * or correct colours; a later change to the entry needs another build. Ink outputs run the
 * opposite way to ink amounts, so 255 is no ink. Besides exact results, the tests feed extreme
 * entries and singular matrices, and require output that stays finite and within range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "base/memory.h"
#include "colour/colour_math.h"
#include "colour/curve_shaping.h"
#include "colour/print_model.h"
#include "colour_test_files.h"

namespace {

// The model comes from MemAlloc and no constructor runs on it, so a test has to call Build before
// it uses the model. A gamma of 0 and no table data are the defaults of Build.
class Model : public testing::Test {
 protected:
  void SetUp() override {
    model = static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)));
    SetProfileEntryDefaults(&entry, 22);
  }
  void TearDown() override { MemFree(model); }
  void Build(double gamma = 0, const uint8_t* data = nullptr) { InitPrintModel(model, &entry, data, gamma); }
  void Multipliers(double h, double s, double l, double out[4]) { SelectiveMultipliers(model, h, s, l, out); }
  ProfileEntry entry;
  PrintModel* model = nullptr;
};

}  // namespace

// Steps of 15 include both 0 and 255, giving 18 values for each channel. The match must be exact,
// so not even a rounding step may show when no correction is set.
TEST_F(Model, ColourCorrectionWithoutSettingsLeavesEveryColourAlone) {
  Build();
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        int rr = r, gg = g, bb = b;
        ApplyColourCorrection(model, &rr, &gg, &bb);
        ASSERT_EQ(rr, r);
        ASSERT_EQ(gg, g);
        ASSERT_EQ(bb, b);
      }
    }
  }
}

TEST_F(Model, HueZeroFallsInTheRedWindowOnlyAndOneSixthInTheYellowOnly) {
  // Each range gets its own correction, 10 for range 0 up to 60 for range 5, so the multiplier
  // tells which window was used. A neighbouring window that also took part would shift the value
  // away from 1 + correction / 100.
  for (int range = 0; range < 6; ++range) entry.selectiveCorrection[range][0] = static_cast<int8_t>(10 * (range + 1));
  Build();
  double m[4];
  Multipliers(0.0, 1.0, 0.5, m);
  EXPECT_DOUBLE_EQ(m[0], 1.10);  // red window centre: full weight, correction 10
  Multipliers(0.1667, 1.0, 0.5, m);
  EXPECT_DOUBLE_EQ(m[0], 1.20);  // yellow window centre, correction 20
  Multipliers(0.5, 1.0, 0.5, m);
  EXPECT_DOUBLE_EQ(m[0], 1.40);  // cyan
  // Only column 0 was set, so the multiplier of the fourth ink stays at 1.
  EXPECT_DOUBLE_EQ(m[3], 1.00);
}

TEST_F(Model, GreysTakeOnlyTheNeutralRangesAndAccumulatorsStopAt150) {
  // Set on the six hue ranges only. A grey has hue 0 by convention and would land in the red
  // window if its saturation were ignored.
  for (int range = 0; range < 6; ++range) entry.selectiveCorrection[range][3] = 100;
  Build();
  double m[4];
  Multipliers(0.0, 0.0, 0.5, m);  // a grey: hue 0, saturation 0
  EXPECT_DOUBLE_EQ(m[3], 1.0);
  entry.selectiveCorrection[7][3] = 100;  // middle greys
  entry.selectiveCorrection[8][1] = -100;  // dark greys
  Build();
  Multipliers(0.0, 0.0, 0.5, m);
  // By the rule 1 + correction / 100, a correction of 100 would give 2.0 and -100 would give 0;
  // 1.5 and 0.5 are the stops.
  EXPECT_DOUBLE_EQ(m[3], 1.5);
  Multipliers(0.0, 0.0, 0.0, m);
  EXPECT_DOUBLE_EQ(m[1], 0.5);
  // More black makes the middle grey darker, while equal red and green show that it takes on no
  // tint between these two.
  int r = 128, g = 128, b = 128;
  ApplyColourCorrection(model, &r, &g, &b);
  EXPECT_LT(r, 128);
  EXPECT_EQ(r, g);
}

TEST_F(Model, TrappingZeroHalvesMagentasBlueInTheSecondMatrix) {
  entry.inkColour[1][2] = 50;
  Build();
  // Row weight of magenta: 0.11 x blue + 0.30 x red + 0.59 x green, each truncated.
  EXPECT_EQ(model->rowWeights[0][1], 5 + 0 + 59);
  // Trapping 0 halves the blue of 50 to 25. 0.11 x 25 = 2.75 is cut to 2, where the first matrix
  // has 0.11 x 50 = 5.5 cut to 5.
  EXPECT_EQ(model->rowWeights[1][1], 2 + 0 + 59);
}

TEST_F(Model, GammasUpToOneLeaveTheInputCurvesTheInvertedContrastCurves) {
  // A bent curve from 0 to 100, so a result that ignored it would not match. Contrast curve 2
  // feeds input curve 1; the two arrays are offset by one.
  for (int p = 0; p < 21; ++p) entry.contrastCurves[2][p] = static_cast<uint8_t>(p * p / 4);
  uint8_t inverted[256];
  ExpandInvertedProfileCurve(entry.contrastCurves[2], inverted);
  for (double gamma : {0.0, 0.7, 1.0}) {
    Build(gamma);
    EXPECT_EQ(std::memcmp(model->inputCurves[1], inverted, 256), 0) << gamma;
  }
  // Above 1 the gamma is worked into the curve, so the plain inverted curve must no longer come
  // out.
  Build(1.8);
  EXPECT_NE(std::memcmp(model->inputCurves[1], inverted, 256), 0);
}

// Steps of 17 give 16 values for each channel, 4096 colours in all, including the greys where hue
// has no meaning. Hue stays below 1, because a full turn is the same as 0. Note the order of the
// outputs: hue, lightness, saturation.
TEST_F(Model, HslRoundTripsEveryGridColour) {
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        double h, l, s;
        RgbToHsl(r, g, b, &h, &l, &s);
        ASSERT_GE(h, 0);
        ASSERT_LT(h, 1);
        int rr, gg, bb;
        HslToRgb(h, l, s, &rr, &gg, &bb);
        ASSERT_EQ(rr, r);
        ASSERT_EQ(gg, g);
        ASSERT_EQ(bb, b);
      }
    }
  }
}

TEST(InkMatrix, PureInksGiveTheIdentityAndSingularTablesStayFinite) {
  // Percentages: each ink absorbs only its own primary, so 100 on the diagonal of the result
  // stands for 1.
  const int32_t pure[3][3] = {{100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
  int32_t out[3][3];
  BuildInkMatrix(pure, out, 1, 50);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(out[i][j], i == j ? 100 : 0);
  }
  const int32_t zero[3][3] = {};
  BuildInkMatrix(zero, out, 1, 50);  // all-zero table: no undefined conversion
  // Three equal rows have no inverse. The entries may become large but must stay bounded, so that
  // converting them to int is defined.
  const int32_t same[3][3] = {{50, 50, 50}, {50, 50, 50}, {50, 50, 50}};
  BuildInkMatrix(same, out, 1, 50);
  for (auto& row : out) {
    for (int v : row) EXPECT_LE(std::abs(v), 1000000);
  }
}

TEST(InkMatrix, InversionReplacesAZeroPivot) {
  const double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 0.5};
  double inv[9];
  ASSERT_EQ(InvertMatrix3(m, inv, 3), 1);
  EXPECT_DOUBLE_EQ(inv[0], 0.5);
  EXPECT_DOUBLE_EQ(inv[4], 0.25);
  EXPECT_DOUBLE_EQ(inv[8], 2);
  // A zero pivot is replaced by a tiny one, as the 1e18 = 1 / 1e-18 shows, and the call still
  // answers 1. The return value therefore does not tell a caller that the matrix was singular.
  const double singular[4] = {0, 0, 0, 0};
  ASSERT_EQ(InvertMatrix3(singular, inv, 2), 1);
  EXPECT_DOUBLE_EQ(inv[0], 1e18);
  // The arrays hold nine numbers, but size 9 would need 81, so the call has to refuse before it
  // reads or writes them.
  EXPECT_EQ(InvertMatrix3(m, inv, 9), 0);
}

TEST_F(Model, BlackCurvesThatEndAtZeroOrMeetNoBlackDivideByNothing) {
  // The K contrast curve ends at 0 %: the compressed curve is 0 below the model's black.
  std::memset(entry.contrastCurves[4], 0, 21);
  Build();
  // Starts outside 0 to 255, so the check also proves that the call wrote it. Selector 4 asks for
  // black alone, and the other three outputs may then be null.
  int k = -1;
  SeparateRgbColour(128, 128, 128, 4, model, nullptr, nullptr, nullptr, &k);
  EXPECT_EQ(k, 255);
  // No grey-component replacement and black level 0: pure black gets no black at all.
  SetProfileEntryDefaults(&entry, 20);
  // With both levels at 0 no black is generated even for RGB black, so the amount to scale by is
  // itself 0.
  entry.gcrLevel = 0;
  entry.blackLevel = 0;
  Build();
  SeparateRgbColour(0, 0, 0, 4, model, nullptr, nullptr, nullptr, &k);
  EXPECT_EQ(k, 255);
}

TEST_F(Model, HostileEntriesSeparateInsideTheirRanges) {
  // Each function spoils one group of fields. Several values sit at the limits of their type, such
  // as -128 (0x80 in a signed byte) and INT_MIN, which have no positive counterpart and would
  // overflow when negated. A hue rotation of 725 is more than two full turns.
  const std::vector<std::function<void(ProfileEntry&)>> hostile = {
      [](ProfileEntry& e) { e.ucaStart = 0; },
      [](ProfileEntry& e) { e.trapping = -100; },
      [](ProfileEntry& e) { e.colourSaturation = 127; },
      [](ProfileEntry& e) { e.colourSaturation = -128; },
      [](ProfileEntry& e) { e.colourBalance[0] = -128, e.colourBalance[2] = 127; },
      [](ProfileEntry& e) { std::memset(e.dotGainCurves, 255, sizeof(e.dotGainCurves)); },
      [](ProfileEntry& e) { std::memset(e.contrastCurves, 255, sizeof(e.contrastCurves)); },
      [](ProfileEntry& e) { std::memset(e.inkColour, 0, sizeof(e.inkColour)); },
      [](ProfileEntry& e) { std::memset(e.inkColour, 255, sizeof(e.inkColour)); },
      [](ProfileEntry& e) { e.gcrLevel = e.ucaLevel = e.blackLevel = 255; },
      [](ProfileEntry& e) { std::memset(e.selectiveCorrection, 0x80, sizeof(e.selectiveCorrection)); },
      [](ProfileEntry& e) { std::memset(e.curveParams, 255, sizeof(e.curveParams)); },
      [](ProfileEntry& e) { e.rgbAdjustFlag = 1, e.hueRotation = INT_MIN, e.saturationChange = INT_MAX, e.lightnessChange = INT_MIN; },
      [](ProfileEntry& e) { e.rgbAdjustFlag = -1, e.hueRotation = 725, e.saturationChange = INT_MIN, e.lightnessChange = INT_MAX; },
      [](ProfileEntry& e) { e.type = 1; },  // no table at all
      [](ProfileEntry& e) { e.type = 1, e.monitor = MonitorRecord{300, 9999, 1, 1, 9999, 5000, 5000, 1, 1}; },
      [](ProfileEntry& e) { e.type = 200; },
  };
  for (size_t i = 0; i < hostile.size(); ++i) {
    // Defaults are restored first, so the cases do not add up.
    SetProfileEntryDefaults(&entry, 20);
    hostile[i](entry);
    for (double gamma : {0.0, 1.8, -4.0}) {
      Build(gamma);
      for (int r = 0; r < 256; r += 51) {
        for (int g = 0; g < 256; g += 51) {
          for (int b = 0; b < 256; b += 51) {
            // The -1 values fail the range check unless a call replaces them, so outputs left
            // unwritten are caught as well as values out of range.
            int v[4] = {-1, -1, -1, -1};
            SeparateRgbColour(r, g, b, 1, model, &v[0], &v[1], &v[2], &v[3]);
            SeparateRgbColour(r, g, b, 4, model, &v[0], &v[1], &v[2], &v[3]);
            SeparateRgbColour(r, g, b, 0, model, &v[0], &v[1], &v[2], &v[3]);
            for (int x : v) ASSERT_TRUE(x >= 0 && x <= 255) << i;
            int rr = r, gg = g, bb = b;
            ApplyColourCorrection(model, &rr, &gg, &bb);
            ASSERT_TRUE(rr >= 0 && rr <= 255 && gg >= 0 && gg <= 255 && bb >= 0 && bb <= 255) << i;
          }
        }
      }
    }
  }
}

TEST_F(Model, ATableModelWithoutMonitorDataUsesTheDefaultMonitor) {
  const std::vector<uint8_t> table = colour_test::PhotoshopTable(0x80);
  entry.type = 1;
  entry.dataLength = 252327;
  Build(0, table.data());
  EXPECT_EQ(model->hasPhotoshopTable, 1);
  // Copied out because the second Build overwrites the same model.
  const RgbColourModel zero = model->colourModel;
  entry.monitor = DefaultMonitorRecord();
  Build(0, table.data());
  // The default monitor stores its gamma as 180, in hundredths.
  EXPECT_DOUBLE_EQ(zero.gamma, 1.8);
  for (int v = 0; v < 256; v += 5) {
    double l1, a1, b1, l2, a2, b2;
    RgbToLab(&zero, v, 255 - v, v / 2, &l1, &a1, &b1);
    RgbToLab(&model->colourModel, v, 255 - v, v / 2, &l2, &a2, &b2);
    EXPECT_DOUBLE_EQ(l1, l2);
    EXPECT_DOUBLE_EQ(a1, a2);
    EXPECT_DOUBLE_EQ(b1, b2);
  }
}

TEST_F(Model, ATableModelSeparatesThroughItsLabGrid) {
  // The ink grid comes first in the table: 33 x 33 x 33 Lab nodes of four bytes each. With one ink
  // set in nearly all nodes, the result does not depend on how the colour is interpolated.
  std::vector<uint8_t> table = colour_test::PhotoshopTable(0);
  // Every Lab node holds the same inks: C 255 - 40, M 255 - 80, Y 255, K 255 - 200.
  for (int n = 0; n < 33 * 33 * 33; ++n) {
    table[4 * n + 0] = 215;
    table[4 * n + 1] = 175;
    table[4 * n + 2] = 255;
    table[4 * n + 3] = 55;
  }
  table[0] = 0x01;  // the table's mark is the first node's cyan, magenta and yellow
  table[1] = 0x2C;
  table[2] = 0x01;
  entry.type = 1;
  entry.dataLength = 252327;
  // Neutral curves are needed for the node values to pass through to the output unchanged.
  ResetProfileCurves(&entry);
  Build(0, table.data());
  int v[4];
  SeparateRgbColour(10, 200, 90, 0, model, &v[0], &v[1], &v[2], &v[3]);
  // Through identity output curves (after the multiscale smoothing) the nodes come back.
  EXPECT_NEAR(v[0], 215, 1);
  EXPECT_NEAR(v[1], 175, 1);
  EXPECT_EQ(v[2], 255);
  EXPECT_NEAR(v[3], 55, 1);
  // Asking for black alone must agree with the call that returns all four inks.
  int k = -1;
  SeparateRgbColour(10, 200, 90, 4, model, nullptr, nullptr, nullptr, &k);
  EXPECT_EQ(k, v[3]);
}
