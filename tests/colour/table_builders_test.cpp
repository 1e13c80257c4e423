/*
 * Checks the builders that turn a profile entry into lookup tables for grey, RGB and CMYK output.
 * Expected values come from the same helpers the tables rest on, such as SeparateRgbColour and
 * ExpandInvertedProfileCurve, applied to the grid's node values, so the tests verify the cell
 * layout and the wiring of curves to channels. Progress reports, cancelling and the heap balance
 * are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "base/memory.h"
#include "colour/curve_shaping.h"
#include "colour/print_model.h"
#include "colour/table_builders.h"
#include "colour_transform_fixture.h"

namespace {

using Curve = std::array<uint8_t, 256>;

Curve SmoothedIdentity() {
  Curve c;
  for (int i = 0; i < 256; ++i) c[i] = static_cast<uint8_t>(i);
  SmoothCurveMultiscale(c.data());
  return c;
}

// Collects the reported percentages. cancelAt counts calls from 1, so 3 cancels at the third
// report, and -1 never matches.
struct ProgressLog {
  std::vector<int> percents;
  int cancelAt = -1;
};

// A nonzero return asks the builder to stop. The percentage is logged first, so the cancelled call
// is in the list as well.
int Record(void* user, int percent) {
  auto* log = static_cast<ProgressLog*>(user);
  log->percents.push_back(percent);
  return static_cast<int>(log->percents.size()) == log->cancelAt ? 1 : 0;
}

class Builders : public testing::Test {
 protected:
  void SetUp() override { SetProfileEntryDefaults(&holder.t->entry, 20); }
  // The node value of v on an axis of the grid, as the builders see it.
  int Node0(int v) const { return holder.t->grid.V0[holder.t->grid.T0[v] / 4096]; }
  // The T tables hold index parts already multiplied by the axis stride, 4096, 64 or 1, so that a
  // cell is found by adding three of them. Dividing by the stride gives the node number, and V
  // gives the colour value of that node.
  int Node1(int v) const { return holder.t->grid.V1[holder.t->grid.T1[v] / 64]; }
  int Node2(int v) const { return holder.t->grid.V2[holder.t->grid.T2[v]]; }
  TransformHolder holder;
};

}  // namespace

TEST_F(Builders, GreyWithoutProfileAndWithoutToneIsTheSmoothedIdentity) {
  Curve grey;
  ASSERT_EQ(BuildGreyToGreyTable(holder.t, grey.data(), 1.0, 0.0, 0, 256), 0);
  EXPECT_EQ(grey, SmoothedIdentity());
  // The size must be 256; one byte less is refused with -1.
  EXPECT_EQ(BuildGreyToGreyTable(holder.t, grey.data(), 1.0, 0.0, 0, 255), -1);
  // Set 22 has a straight black curve, whereas set 20 from SetUp lightens the black and would not
  // stay near the identity.
  SetProfileEntryDefaults(&holder.t->entry, 22);
  ASSERT_EQ(BuildGreyToGreyTable(holder.t, grey.data(), 0, 0, 1, 256), 0);
  const Curve smooth = SmoothedIdentity();  // a neutral profile only adds the curves' rounding
  for (int i = 0; i < 256; ++i) EXPECT_LE(std::abs(grey[i] - smooth[i]), 2) << i;
}

TEST_F(Builders, RgbToGreyCurvesSetWeightsFromTheContrastCurves) {
  uint8_t* grey = holder.Table(kGreyTable, kColourTableSize);
  ASSERT_EQ(BuildRgbToGreyCurves(holder.t, grey, 1.0, 0, 0, kColourTableSize, nullptr, nullptr), 0);
  // Red counts 30 %: (30 * 255 + 50) / 100 = 77.
  EXPECT_EQ(holder.t->weights.R[255], 77);
  EXPECT_EQ(holder.t->weights.G[100], 59);
  for (int p = 0; p < 21; ++p) holder.t->entry.contrastCurves[2][p] = 50;  // green curve flat at 50 %
  ASSERT_EQ(BuildRgbToGreyCurves(holder.t, grey, 1.8, 0, 1, kColourTableSize, nullptr, nullptr), 0);
  // 50 % of 255 rounds to 128, and with the weight of 59 % and rounding this gives 7602 / 100 = 76
  // for any input, because the curve is flat.
  EXPECT_EQ(holder.t->weights.G[0], (59 * 128 + 50) / 100);
  EXPECT_EQ(holder.t->weights.G[200], (59 * 128 + 50) / 100);
  EXPECT_EQ(holder.t->weights.R[255], 77);
  EXPECT_GE(LuminanceIndex(holder.t->weights, 255, 255, 255), 255);
}

TEST_F(Builders, RgbToRgbCurvesAreTheInvertedContrastCurves) {
  for (int p = 0; p < 21; ++p) holder.t->entry.contrastCurves[1][p] = static_cast<uint8_t>(100 - 5 * p);
  Curve a, b, c, expected;
  ASSERT_EQ(BuildRgbToRgbColourTables(holder.t, a.data(), b.data(), c.data(), 1, 0, 0, 0, nullptr, nullptr), 0);
  ExpandInvertedProfileCurve(holder.t->entry.contrastCurves[1], expected.data());
  EXPECT_EQ(a, expected);
  EXPECT_EQ(a[0], 255);  // a falling curve inverts colours
  ExpandInvertedProfileCurve(holder.t->entry.contrastCurves[3], expected.data());
  EXPECT_EQ(c, expected);
}

TEST_F(Builders, RgbToCmykTablesHoldEachInkWhereThePassLooksItUp) {
  uint8_t* a = holder.Table(kTableA, kColourTableSize);
  uint8_t* b = holder.Table(kTableB, kColourTableSize);
  uint8_t* c = holder.Table(kTableC, kColourTableSize);
  uint8_t* k = holder.Table(kBlackTable, kBlackTableSmall);
  ProgressLog log;
  ASSERT_EQ(BuildRgbToCmykColourTables(holder.t, a, b, c, k, 1.8, kColourTableSize, Record, &log), 0);
  ASSERT_EQ(log.percents.size(), 128u + 256u);
  EXPECT_EQ(log.percents.front(), 0);
  // The colour passes report 128 times and share the first 95 %, so the last of them gives 12065 /
  // 128 = 94. The 256 reports of the black table cover the rest up to 100.
  EXPECT_EQ(log.percents[127], 127 * 95 / 128);
  EXPECT_EQ(log.percents[128], 95);
  EXPECT_EQ(log.percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));

  PrintModel* model = static_cast<PrintModel*>(MemAlloc(sizeof(PrintModel)));
  // Uses the same entry and gamma as the build above; with other settings the separations would
  // not match the tables.
  InitPrintModel(model, &holder.t->entry, nullptr, 1.8);
  const GridIndexTables& grid = holder.t->grid;
  // The fixed seed gives the same 300 colours on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n = 0; n < 300; ++n) {
    const int r = rng() % 256, g = rng() % 256, bl = rng() % 256;
    int cc, mm, yy, kk;
    // The axes are assigned differently in each table: T0 takes red for cyan, green for magenta
    // and blue for yellow. Each channel must be rounded to a node of the axis it is looked up on,
    // hence the changing Node calls. The fourth argument selects the ink.
    SeparateRgbColour(Node0(r), Node1(g), Node2(bl), 1, model, &cc, &mm, &yy, &kk);
    ASSERT_EQ(a[grid.T0[r] + grid.T1[g] + grid.T2[bl]], cc);
    SeparateRgbColour(Node2(r), Node0(g), Node1(bl), 2, model, &cc, &mm, &yy, &kk);
    ASSERT_EQ(b[grid.T0[g] + grid.T1[bl] + grid.T2[r]], mm);
    SeparateRgbColour(Node2(r), Node1(g), Node0(bl), 3, model, &cc, &mm, &yy, &kk);
    ASSERT_EQ(c[grid.T0[bl] + grid.T1[g] + grid.T2[r]], yy);
    // The black table is read by (max, min) of the colour: the cell of (i, j) and (j, i).
    const int hi = std::max({r, g, bl}), lo = std::min({r, g, bl});
    SeparateRgbColour(hi, lo, 0, 4, model, &cc, &mm, &yy, &kk);
    ASSERT_EQ(k[hi * 256 + lo], kk);
  }
  EXPECT_EQ(a[grid.T0[255] + grid.T1[255] + grid.T2[255]], 255);  // white takes no ink
  EXPECT_EQ(k[255 * 256 + 255], 255);
  // Tables store 255 for no ink, so a low value means that black gets plenty of it.
  EXPECT_LT(k[0], 100);
  MemFree(model);
}

TEST_F(Builders, APartialOrCancelledBuildStopsCleanly) {
  uint8_t* b = holder.Table(kTableB, kColourTableSize);
  // Taken after the table was allocated, so an equal count later means that the cancelled build
  // released its working memory.
  const int64_t blocks = GetHeapBlockCount(), bytes = GetHeapByteTotal();
  ProgressLog log;
  log.cancelAt = 3;
  EXPECT_EQ(BuildRgbToCmykColourTables(holder.t, nullptr, b, nullptr, nullptr, 0, kColourTableSize, Record, &log), 3);
  // The reports are 0, 100 / 128 = 0 and 200 / 128 = 1.
  EXPECT_EQ(log.percents, (std::vector<int>{0, 0, 1}));  // a partial build counts 100 per pass
  EXPECT_EQ(GetHeapBlockCount(), blocks);
  EXPECT_EQ(GetHeapByteTotal(), bytes);
  EXPECT_EQ(BuildRgbToCmykColourTables(holder.t, nullptr, b, nullptr, nullptr, 0, 65536, nullptr, nullptr), -1);
  uint8_t* grey = holder.Table(kGreyTable, kColourTableSize);
  log = ProgressLog{};
  log.cancelAt = 1;
  EXPECT_EQ(BuildRgbToGreyColourTable(holder.t, grey, 1, 0, 0, Record, &log), 3);
  // The one extra block is the grey table, allocated after the count was taken.
  EXPECT_EQ(GetHeapBlockCount(), blocks + 1);
}

TEST_F(Builders, RgbToGreyTableFollowsTheGreyCurveForGreys) {
  SetProfileEntryDefaults(&holder.t->entry, 22);
  uint8_t* grey = holder.Table(kGreyTable, kColourTableSize);
  ProgressLog log;
  ASSERT_EQ(BuildRgbToGreyColourTable(holder.t, grey, 1, 0, 0, Record, &log), 0);
  EXPECT_EQ(log.percents.size(), 128u);
  // This is 99: the grey build reports at the start of its steps and never announces 100.
  EXPECT_EQ(log.percents.back(), 127 * 100 / 128);
  Curve curve;
  BuildGreyCurve(holder.t->entry, curve.data(), 0, 0, 1, 1);
  const GridIndexTables& g = holder.t->grid;
  EXPECT_EQ(grey[g.T0[255] + g.T1[255] + g.T2[255]], curve[255]);
  EXPECT_EQ(grey[0], curve[0]);
  // Red lies on the T1 axis here. Its weight, (30 * 255 + 50) / 100 = 77, is the index into the
  // grey curve.
  EXPECT_EQ(grey[g.T0[0] + g.T1[255] + g.T2[0]], curve[77]);  // pure red: 30 % of 255
}

TEST_F(Builders, CmykCurvesFollowBothPolarities) {
  Curve c, m, y, k;
  struct Case {
    int source, output;
    int at0;
  };
  // Equal polarities keep the values, different ones reverse them, so input 0 gives 0 or 255 and
  // input 255 the opposite.
  for (const Case& p : {Case{0, 0, 0}, Case{1, 1, 0}, Case{0, 1, 255}, Case{1, 0, 255}}) {
    ASSERT_EQ(BuildCmykCurveTables(holder.t, c.data(), m.data(), y.data(), k.data(), 0, p.source, p.output), 0);
    EXPECT_EQ(c[0], p.at0);
    EXPECT_EQ(k[255], 255 - p.at0);
  }
  // With the profile the K table follows contrast curve 4 (set 20 lightens the black).
  ASSERT_EQ(BuildCmykCurveTables(holder.t, c.data(), m.data(), y.data(), k.data(), 1, 1, 1), 0);
  // The curve gives 43 % at 50 %, so 128 comes out near 110, while cyan keeps its 128.
  EXPECT_LT(k[128], 120);
  EXPECT_EQ(c[128], 128);
}
