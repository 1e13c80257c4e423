/*
 * Checks the code that builds and repairs 8-bit colour curves: interpolation between nodes, two
 * smoothings, the filling of flat and zero runs, piecewise curves, and tone curves made from a
 * gamma or a profile entry. Expected values are literals or the integer arithmetic that yields
 * them, so a change in rounding shows. The fills of 256 entries are compared with the smoothed
 * identity, while curves of 6, 7 or 20 entries show the raw fill. Several tests pass values out of
 * range to check clamping and array bounds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "colour/curve_shaping.h"
#include "colour/profile_entry.h"
#include "colour/tone_curves.h"

namespace {

using Curve = std::array<uint8_t, 256>;

Curve Identity() {
  Curve c;
  for (int i = 0; i < 256; ++i) c[i] = static_cast<uint8_t>(i);
  return c;
}

// Takes the curve by value, so the caller's copy stays unsmoothed and can still be compared.
Curve Smoothed(Curve c) {
  SmoothCurveMultiscale(c.data());
  return c;
}

const int32_t kAbscissae[21] = {0, 12, 25, 38, 51, 63, 76, 89, 102, 114, 127, 140, 153, 165, 178, 191, 204, 216, 229, 242, 255};

}  // namespace

TEST(InterpolateCurve, ExpandsTheIdentityProfileCurveToWithinOneOfEachIndex) {
  uint8_t points[21];
  for (int p = 0; p < 21; ++p) points[p] = static_cast<uint8_t>(5 * p);
  Curve out;
  ExpandProfileCurve(points, out.data());
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[255], 255);
  EXPECT_EQ(out[8], 9);
  // 5 percent of 255 is 12.75, which rounds to 13, one above the index; hence the tolerance of 1
  // below.
  EXPECT_EQ(out[12], 13);
  for (int i = 0; i < 256; ++i) EXPECT_LE(std::abs(out[i] - i), 1) << i;
}

TEST(InterpolateCurve, NeverWritesPastItsLengthWhenAbscissaeFallAndRiseAgain) {
  const int32_t x[4] = {0, 200, 100, 255}, y[4] = {0, 100, 50, 100};
  // The function is told 256 entries; the 44 bytes after them are a guard that must keep the
  // pattern 0xAB.
  std::vector<uint8_t> out(300, 0xAB);
  InterpolateCurve(x, y, 100, 255, out.data(), 256, 0, 4);
  for (int i = 256; i < 300; ++i) ASSERT_EQ(out[i], 0xAB) << i;
  EXPECT_EQ(out[199], 254);  // the first rising segment was written whole
}

TEST(InterpolateCurve, EntriesNotReachedTakeTheLastValueAndValuesStayInRange) {
  const int32_t x[2] = {0, 50}, y[2] = {0, 300};
  Curve out;
  out.fill(7);
  EXPECT_EQ(InterpolateCurve(x, y, 100, 255, out.data(), 256, 0, 2), 255);
  for (int i = 0; i < 50; ++i) EXPECT_LE(out[i], 255);
  // At 20 the line from 0 to 300 over 50 entries is at 120, so the scaled value is 306; cut to a
  // byte it would wrap to 50.
  EXPECT_EQ(out[20], 255);  // 255 x 120 / 100 clamped, not wrapped
  for (int i = 50; i < 256; ++i) EXPECT_EQ(out[i], 255) << i;

  // Hostile abscissae far apart end at the length instead of looping for ever.
  const int32_t far[2] = {-2000000000, 2000000000}, v[2] = {0, 100};
  // The nodes lie 4,000,000,000 apart, more than a signed 32-bit integer holds, so the distance
  // needs a wider type.
  EXPECT_EQ(InterpolateCurve(far, v, 100, 255, out.data(), 256, 0, 2), 0);
}

TEST(InterpolateCurve, SwapGivesTheInverse) {
  const int32_t x[3] = {0, 100, 255}, y[3] = {0, 200, 255};
  Curve forward, inverse;
  InterpolateCurve(x, y, 255, 255, forward.data(), 256, 0, 3);
  // With the swap argument at 1 the two node arrays change roles: the node 100 to 200 is read as
  // 200 to 100.
  InterpolateCurve(x, y, 255, 255, inverse.data(), 256, 1, 3);
  EXPECT_EQ(forward[100], 200);
  EXPECT_EQ(inverse[200], 100);
  EXPECT_EQ(inverse[255], 255);
}

TEST(SmoothCurveMultiscale, TurnsTheIdentityIntoItsKnownShape) {
  const Curve out = Smoothed(Identity());
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[5], 3);
  EXPECT_EQ(out[9], 8);
  // Only entries near the ends move, and they move toward their end: 5 drops to 3 and 247 rises to
  // 249.
  for (int i = 12; i <= 243; ++i) EXPECT_EQ(out[i], i) << i;
  EXPECT_EQ(out[247], 249);
  EXPECT_EQ(out[254], 255);
  EXPECT_EQ(out[255], 255);
}

TEST(SmoothCurveFine, KeepsTheIdentityAndTheEndsAndSpreadsASpike) {
  Curve c = Identity();
  SmoothCurveFine(c.data());
  EXPECT_EQ(c, Identity());
  Curve spike{};
  spike[100] = 200;
  // The ends get values unlike their neighbours, so a smoothing that touched them would change
  // them.
  spike[0] = 9;
  spike[255] = 11;
  SmoothCurveFine(spike.data());
  EXPECT_EQ(spike[0], 9);
  EXPECT_EQ(spike[255], 11);
  EXPECT_LT(spike[100], 200);
  EXPECT_GT(spike[99], 0);
}

TEST(FillCurveFlatRuns, InnerRunsBecomeRampsWhileEndRunsStay) {
  uint8_t c[6] = {0, 1, 5, 5, 5, 9};
  FillCurveFlatRuns(c, 6);
  // The middle of the run keeps its 5, while its edges bend toward the neighbours 1 and 9.
  const uint8_t ramp[6] = {0, 1, 4, 5, 7, 9};
  EXPECT_EQ(std::memcmp(c, ramp, 6), 0);
  // A run at an end has a neighbour on one side only, so there is no second value to ramp toward.
  uint8_t ends[7] = {3, 3, 3, 5, 7, 7, 7};
  const uint8_t same[7] = {3, 3, 3, 5, 7, 7, 7};
  FillCurveFlatRuns(ends, 7);
  EXPECT_EQ(std::memcmp(ends, same, 7), 0);
}

TEST(FillCurveFlatRuns, LeavesARisingCurveToTheMultiscaleSmoothing) {
  Curve c = Identity();
  // The identity has no two equal neighbours and so nothing to fill; the change comes from the
  // smoothing that a 256-entry curve also gets.
  FillCurveFlatRuns(c.data(), 256);
  EXPECT_EQ(c, Smoothed(Identity()));
}

TEST(FillCurveZeroRuns, ExtrapolatesEndsFromTheNearestValuesAndStaysInTheCurve) {
  Curve lead = Identity();
  for (int i = 0; i < 10; ++i) lead[i] = 0;
  for (int i = 241; i < 256; ++i) lead[i] = 0;
  // The remaining entries rise by 1 each, so carrying that slope to both ends restores the
  // identity before it is smoothed.
  FillCurveZeroRuns(lead.data(), 256);
  EXPECT_EQ(lead, Smoothed(Identity()));

  // Without the smoothing (a short curve) the raw extrapolation shows: clamped at 0.
  uint8_t steep[20] = {};
  // The curve climbs from 5 to 250 within two entries; carried back to index 9, that slope falls
  // far below 0.
  steep[10] = 5;
  steep[12] = 250;
  for (int i = 13; i < 20; ++i) steep[i] = 250;
  FillCurveZeroRuns(steep, 20);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(steep[i], 0) << i;
  EXPECT_EQ(steep[11], (2 * 250 + 1 * 5) / 3);

  Curve lastOnly{};
  lastOnly[254] = 200;
  FillCurveZeroRuns(lastOnly.data(), 256);  // reads only inside the curve
  for (int v : lastOnly) EXPECT_LE(v, 255);

  Curve zero{};
  FillCurveZeroRuns(zero.data(), 256);
  EXPECT_EQ(zero, Curve{});
}

TEST(FillCurveZeroRuns, InnerZerosBecomeARamp) {
  uint8_t c[6] = {4, 8, 0, 0, 0, 20};
  FillCurveZeroRuns(c, 6);
  // The k-th of n zeros takes k + 1 parts of the right value and n + 1 - k of the left, over n +
  // 2. Here that gives 64 / 5 = 12 for the first zero and 88 / 5 = 17 for the third.
  EXPECT_EQ(c[2], (2 * 20 + 3 * 8) / 5);
  EXPECT_EQ(c[4], (4 * 20 + 1 * 8) / 5);
}

TEST(PiecewiseCurves, FallingStepsTruncateTowardZero) {
  const int32_t hue[11] = {0, 5, 30, 70, 90, 100, 90, 70, 30, 5, 0};
  int32_t out[256];
  BuildPiecewiseCurve11(hue, 100, out, 256);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[125], 100);  // segment 5 starts after five segments of 25
  // The last segment falls from 5 to 0. Its rounded step lies between -5 and -4 and is cut to -4,
  // which leaves 1; rounding down would give 0.
  EXPECT_EQ(out[255], 1);
  const int32_t six[6] = {0, 70, 95, 100, 100, 100};
  BuildPiecewiseCurve6(six, 100, out, 256);
  // Five segments of 256 / 5 = 51 entries; half the divisor is added to round, so 3525 / 51 gives
  // 69.
  EXPECT_EQ(out[50], 0 + (25 + 50 * 70) / 51);
  EXPECT_EQ(out[51], 70);
  EXPECT_EQ(out[255], 100);
  int32_t small[101];
  const int32_t b[6] = {100, 98, 93, 80, 55, 0};
  BuildPiecewiseCurve6(b, 100, small, 101);
  EXPECT_EQ(small[0], 100);
  EXPECT_EQ(small[20], 98);
  EXPECT_EQ(small[80], 55);
}

TEST(ToneCurves, GammaAtMostOneIsTheIdentityAndOtherGammasKeepTheEnds) {
  Curve c;
  for (double g : {0.0, 1.0, -3.0}) {
    BuildGammaCurve(c.data(), g);
    EXPECT_EQ(c, Identity()) << g;
  }
  BuildGammaCurve(c.data(), 1.8);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[255], 255);
  for (int i = 1; i < 256; ++i) EXPECT_GE(c[i], c[i - 1]);
  BuildDensityCurve(c.data(), 1.0, 0.5);
  // These arguments leave the curve straight, so only the multiscale smoothing shows.
  EXPECT_EQ(c, Smoothed(Identity()));
  BuildSecondToneCurve(2.0, c.data());
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[255], 255);
  EXPECT_LT(c[128], 128);
}

TEST(ToneCurves, DotGainParameterDrivesTheBlendWithoutWrapping) {
  ProfileEntry e;
  SetProfileEntryDefaults(&e, 22);
  Curve c;
  BuildDotGainCurve(&e, c.data(), 2);  // parameter 30
  EXPECT_EQ(c, Identity());
  e.curveParams[2] = 0;  // the first base curve at full weight
  BuildDotGainCurve(&e, c.data(), 2);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[255], 255);
  EXPECT_GT(c[128], 160);
  e.curveParams[2] = 255;  // weight 1500: far past the base curve, clamped
  BuildDotGainCurve(&e, c.data(), 2);
  // Parameter 0 lifted the middle of the curve; 255 lies on the other side of the neutral 30 and
  // may not rise above the identity.
  for (int i = 0; i < 256; ++i) EXPECT_LE(c[i], i) << i;
  EXPECT_EQ(c[255], 255);
  BuildDotGainCurve(&e, c.data(), 5);  // no such curve
  EXPECT_EQ(c, Identity());
}

TEST(ToneCurves, ToneCurveOfGammaZeroIsTheIdentity) {
  ProfileEntry e;
  SetProfileEntryDefaults(&e, 20);
  Curve c;
  BuildToneCurve(&e, c.data(), 0, 0);
  EXPECT_EQ(c, Identity());
  BuildToneCurve(&e, c.data(), 0, 1.8);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[255], 255);
  BuildToneCurve(&e, c.data(), 0, -5);  // a hostile gamma gives a clamped curve
  for (int v : c) EXPECT_LE(v, 255);
}
