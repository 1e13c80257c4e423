/*
 * Checks the tables that turn CMYK pixels into RGB or Lab. The fixture puts the tables into a
 * transform, points the settings at it, and each build then fills those same tables in place. A
 * second build overwrites the first, so tests that compare two builds copy the first result. The
 * remaining tests cover the grid index with its weights and the Lab tables made from a Photoshop
 * table. In the sampled pixels 255 means no ink unless sourcePolarity is 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "colour/cmyk_input_tables.h"
#include "colour/table_builders.h"
#include "colour_test_files.h"
#include "colour_transform_fixture.h"

namespace {

// grey, a, b, c, p and q point at the transform's own tables, so results are read through them
// without asking the holder again.
class SampleTables : public testing::Test {
 protected:
  void SetUp() override {
    SetProfileEntryDefaults(&holder.t->entry, 20);
    grey = holder.Table(kGreyTable, 256);
    a = holder.Table(kTableA, 65536);
    b = holder.Table(kTableB, 65536);
    c = holder.Table(kTableC, 65536);
    p = holder.Table(kPairTableP, 65536);
    q = holder.Table(kPairTableQ, 65536);
    settings.transform = holder.t;
    settings.inputMode = kColourModeCmyk;
    settings.outputMode = kColourModeRgb;
  }
  // The red channel of the sample-table pass for one CMYK pixel (raw bytes).
  int Red(const uint8_t px[4]) const { return grey[a[px[3] * 256 + px[0]]]; }
  TransformHolder holder;
  ColourTransformSettings settings{};
  uint8_t *grey, *a, *b, *c, *p, *q;
};

std::vector<uint8_t> Pixels(std::initializer_list<std::array<uint8_t, 4>> list) {
  std::vector<uint8_t> v;
  for (const auto& px : list) v.insert(v.end(), px.begin(), px.end());
  return v;
}

}  // namespace

TEST_F(SampleTables, AllWhiteSamplesMapEveryColumnBelow254ToTheFirstCurveEntry) {
  const std::vector<uint8_t> white(4 * 50, 255);
  BuildCmykBlackTables(&settings, white.data(), 50);
  for (int r = 0; r < 256; ++r) {
    // Columns 254 and 255 are left out here; the corner cell is checked on its own below.
    for (int col = 0; col < 254; ++col) ASSERT_EQ(a[r * 256 + col], 0) << r << " " << col;
  }
  EXPECT_EQ(a[255 * 256 + 255], 255);  // white stays white
  // No samples at all act as all-white ones.
  std::vector<uint8_t> none(a, a + 65536);
  // none holds the tables made from the white samples, and this call overwrites a before the two
  // are compared.
  BuildCmykBlackTables(&settings, nullptr, 0);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 65536), none);
}

// Inverting both row and column turns cell n into 65535 - n, since (255 - r) * 256 + (255 - c) is
// 65535 - (r * 256 + c). Both builds describe the same inks, so their tables mirror each other.
TEST_F(SampleTables, SourcePolarityOneStoresTheSameTablesInReverseCellOrder) {
  const std::vector<uint8_t> inverted = Pixels({{20, 200, 255, 90}, {255, 255, 255, 255}, {0, 128, 60, 240}});
  BuildCmykBlackTables(&settings, inverted.data(), 3);
  const std::vector<uint8_t> forward(b, b + 65536);
  std::vector<uint8_t> amounts = inverted;
  // Turns stored values into ink amounts, for example 20 into 235.
  for (uint8_t& v : amounts) v = static_cast<uint8_t>(255 - v);
  settings.sourcePolarity = 1;
  BuildCmykBlackTables(&settings, amounts.data(), 3);
  for (int cell = 0; cell < 65536; ++cell) ASSERT_EQ(b[65535 - cell], forward[cell]) << cell;
}

// White must reach the last grey entry whether or not the samples contain cyan. An image without
// cyan gives no range for that ink, and white could turn dark there.
TEST_F(SampleTables, AChannelWithoutInkKeepsWhiteWhite) {
  // No cyan anywhere in the image (255 = no ink), dark pixels in the other inks.
  const std::vector<uint8_t> samples = Pixels({{255, 40, 60, 30}, {255, 200, 220, 250}, {255, 255, 255, 255}});
  BuildCmykBlackTables(&settings, samples.data(), 3);
  const uint8_t white[4] = {255, 255, 255, 255};
  EXPECT_EQ(Red(white), grey[255]);
  EXPECT_GT(grey[255], 200);
  const uint8_t someMagenta[4] = {255, 100, 255, 255};
  EXPECT_GT(Red(someMagenta), 200);  // still no cyan
  // With cyan in the image, white is white as well.
  const std::vector<uint8_t> cyan = Pixels({{10, 40, 60, 30}, {255, 255, 255, 255}});
  BuildCmykBlackTables(&settings, cyan.data(), 2);
  EXPECT_EQ(Red(white), grey[255]);
}

// The row number and a share from the column are added, with 255 as the ceiling. At polarity 0 the
// sum is stored inverted: 10 + 20 gives 255 - 30 = 225, and a full sum gives 0. At polarity 1 it
// is stored as it is, so a full sum gives 255.
TEST_F(SampleTables, PairTablesFollowTheSourcePolarity) {
  const std::vector<uint8_t> white(4, 255);
  BuildCmykBlackTables(&settings, white.data(), 1);
  EXPECT_EQ(p[10 * 256 + 255], 255 - 10);
  EXPECT_EQ(p[10 * 256 + 55], 255 - (10 + 20));
  EXPECT_EQ(q[250 * 256 + 0], 0);  // the sum reached 255
  settings.sourcePolarity = 1;
  BuildCmykBlackTables(&settings, white.data(), 1);
  EXPECT_EQ(p[10 * 256 + 40], 20);
  EXPECT_EQ(q[250 * 256 + 60], 255);
  // The three weights for 255 add up to exactly 255, so rounding takes nothing from white. Red has
  // 30 parts in 100.
  EXPECT_EQ(holder.t->weights.R[255] + holder.t->weights.G[255] + holder.t->weights.B[255], 255);
  EXPECT_EQ(holder.t->weights.R[100], 30);
}

TEST_F(SampleTables, APhotoshopProfileOrAMissingTableMakesNothing) {
  holder.t->photoshop = 1;
  const std::vector<uint8_t> samples(40, 0);
  BuildCmykBlackTables(&settings, samples.data(), 10);
  // 0xA5 is what the table held before the call, so nothing was written.
  EXPECT_EQ(a[1000], 0xA5);
  holder.t->photoshop = 0;
  MemFree(holder.t->tables[kTableB]);
  // The null pointer is what marks the table as missing; the freed address must not stay behind.
  holder.t->tables[kTableB] = nullptr;
  BuildCmykBlackTables(&settings, samples.data(), 10);
  EXPECT_EQ(a[1000], 0xA5);
  // Null settings must return without being read.
  BuildCmykBlackTables(nullptr, samples.data(), 10);
}

// Eight values share one grid cell, and the weight falls by 12.5 per value with halves rounded up:
// 100, 87.5 as 88, 75, 62.5 as 63. 255 would be cell 31 with weight 13, but it is put on the last
// node, 32, at full weight, so the end of the range needs no node beyond the grid.
TEST(CmyGrid, IndicesAndWeightsRepeatEveryEightValues) {
  CmyGridIndex g;
  BuildCmyGridIndex(&g);
  const int weights[8] = {100, 88, 75, 63, 50, 38, 25, 13};
  for (int v = 0; v < 255; ++v) {
    ASSERT_EQ(g.idx[v], v / 8);
    ASSERT_EQ(g.frac[v], weights[v % 8]) << v;
  }
  EXPECT_EQ(g.idx[255], 32);
  EXPECT_EQ(g.frac[255], 100);
}

TEST(PhotoshopCmykTables, GiveLabFromTheTablesGridAndFadeBlackCorrections) {
  TransformHolder holder;
  std::vector<uint8_t> table = colour_test::PhotoshopTable(255);
  // Each of the 33 * 33 * 33 nodes gets the same Lab colour, so any cell between nodes must give
  // it too. The grid stores a and b with 128 added; the built tables hold them as signed bytes,
  // 148 becoming 20 and 118 becoming -10.
  for (int n = 0; n < 33 * 33 * 33; ++n) {
    table[143748 + 3 * n] = 200;
    table[143748 + 3 * n + 1] = 128 + 20;
    table[143748 + 3 * n + 2] = 128 - 10;
  }
  holder.t->entry.type = 1;
  holder.t->entry.dataLength = 252327;
  ResetProfileCurves(&holder.t->entry);
  holder.SetData(table.data(), table.size());
  uint8_t* a = holder.Table(kTableA, kColourTableSize);
  uint8_t* b = holder.Table(kTableB, kColourTableSize);
  uint8_t* c = holder.Table(kTableC, kColourTableSize);
  uint8_t* lk = holder.Table(kBlackCorrectionL, 256);
  uint8_t* ak = holder.Table(kBlackCorrectionA, 256);
  uint8_t* bk = holder.Table(kBlackCorrectionB, 256);
  ASSERT_EQ(BuildCmykToRgbColourTables(holder.t, 1, a, b, c, lk, ak, bk, 0, kColourTableSize, nullptr, nullptr), 0);
  for (int n : {0, 4095, 300000, 524287}) {
    EXPECT_EQ(a[n], 200);
    EXPECT_EQ(static_cast<int8_t>(b[n]), 20);
    EXPECT_EQ(static_cast<int8_t>(c[n]), -10);
  }
  // The corrections for a and b fade from 100 to 60 along the black range.
  EXPECT_EQ(ak[0], 100);
  EXPECT_EQ(ak[255], 60);
  EXPECT_EQ(bk[255], 60);
  EXPECT_EQ(lk[0], 0);  // black rows of 255: no correction
  // A table size other than the full one gives -1, and an entry that is not of type 1 gives -2.
  EXPECT_EQ(BuildCmykToRgbColourTables(holder.t, 1, a, b, c, lk, ak, bk, 0, 65536, nullptr, nullptr), -1);
  holder.t->entry.type = 0;
  EXPECT_EQ(BuildCmykToRgbColourTables(holder.t, 1, a, b, c, lk, ak, bk, 0, kColourTableSize, nullptr, nullptr), -2);
}
