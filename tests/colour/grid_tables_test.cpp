/*
 * Checks the tables that turn byte values into offsets in a 128 x 64 x 64 grid, and the weights
 * that turn an RGB pixel into a grey index. T0 to T2 map a value to its node times the axis stride
 * (4096, 64 and 1), V0 to V2 map a node back to its value, and O0 to O2 give a node's offset.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "colour/grid_tables.h"

TEST(GridIndexTables, PlaceValuesOnTheirNearestNodes) {
  GridIndexTables g;
  BuildGridIndexTables(&g);
  EXPECT_EQ(g.T0[0], 0);
  EXPECT_EQ(g.T0[1], 0);
  // 127 steps cover 255 values, about 2.008 each, so 1 still belongs to node 0 and 2 to node 1.
  EXPECT_EQ(g.T0[2], 4096);
  EXPECT_EQ(g.T0[128], 64 * 4096);
  EXPECT_EQ(g.T0[255], 127 * 4096);
  EXPECT_EQ(g.T1[2], 0);
  EXPECT_EQ(g.T1[3], 64);
  EXPECT_EQ(g.T1[255], 63 * 64);
  EXPECT_EQ(g.T2[3], 1);
  EXPECT_EQ(g.T2[255], 63);
  EXPECT_EQ(g.V0[0], 0);
  EXPECT_EQ(g.V0[127], 255);
  EXPECT_EQ(g.V1[63], 255);
  EXPECT_EQ(g.V2[63], 255);
  EXPECT_EQ(g.O0[127], 127 * 4096);
  EXPECT_EQ(g.O1[63], 63 * 64);
  EXPECT_EQ(g.O2[63], 63);
  for (int v = 0; v < 256; ++v) {
    const int node = g.T0[v] / 4096;
    // Node values are whole numbers, so the chosen node may lose to another by 1 through rounding.
    for (int other = 0; other < 128; ++other) ASSERT_LE(std::abs(g.V0[node] - v), std::abs(g.V0[other] - v) + 1) << v;
    const int n1 = g.T1[v] / 64;
    for (int other = 0; other < 64; ++other) ASSERT_LE(std::abs(g.V1[n1] - v), std::abs(g.V1[other] - v) + 1) << v;
  }
}

TEST(GridIndexTables, InvertingBytesTwiceRestoresThem) {
  uint8_t b[4] = {0, 1, 128, 255};
  InvertTableBytes(b, 4);
  EXPECT_EQ(b[0], 255);
  EXPECT_EQ(b[2], 127);
  InvertTableBytes(b, 4);
  EXPECT_EQ(b[3], 255);
}

TEST(LuminanceWeights, ReachFullGreyAndNeverIndexPastTheCurve) {
  LuminanceWeights w;
  BuildLuminanceWeights(&w, nullptr, nullptr, nullptr);
  EXPECT_EQ(w.R[255], 77);
  EXPECT_EQ(w.G[255], 150);
  EXPECT_EQ(w.B[255], 28);
  // 77 + 150 + 28 is exactly 255, the last index of a curve.
  EXPECT_EQ(LuminanceIndex(w, 255, 255, 255), 255);
  EXPECT_EQ(LuminanceIndex(w, 0, 0, 0), 0);

  // Contrast curves that fall at their end: W_G[255] is raised a long way.
  uint8_t falling[256];
  for (int i = 0; i < 256; ++i) falling[i] = static_cast<uint8_t>(i < 200 ? i : 100);
  BuildLuminanceWeights(&w, falling, falling, falling);
  EXPECT_GE(w.R[255] + w.G[255] + w.B[255], 255);
  for (int r = 0; r < 256; r += 5) {
    for (int b = 0; b < 256; b += 5) ASSERT_LE(LuminanceIndex(w, r, 255, b), 255);
  }
}
