// The dust filter against a plain sort of every window, on random planes of odd sizes
// (rows padded to 4 bytes), and the cases where it must leave a plane alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "image/image_record.h"
#include "image/rank_filter.h"
#include "image_test_support.h"

namespace {

using Plane = std::vector<uint8_t>;

// Rounds the row up to a multiple of 4: 61 pixels of 3 channels take 183 bytes and get a stride of
// 184.
size_t StrideOf(int32_t width, int32_t channels) { return (static_cast<size_t>(width) * channels + 3) & ~size_t{3}; }

// A plane of random samples; the padding bytes are random too, and must survive.
Plane RandomPlane(int32_t width, int32_t rows, int32_t channels, std::mt19937& rng) {
  Plane p(StrideOf(width, channels) * rows);
  for (uint8_t& b : p) b = static_cast<uint8_t>(rng());
  return p;
}

// The filter as its definition reads: for every filtered sample, the window of the
// input to this pass sorted, the value at the rank, the replacement rule.
void ReferencePass(Plane& p, int32_t width, int32_t rows, int32_t channels, int32_t channel, int w, int rank,
                   bool bright, int threshold) {
  // Windows are read from this copy, so a sample already replaced in this pass does not enter the
  // windows of its neighbours.
  const Plane in = p;
  const size_t stride = StrideOf(width, channels);
  const int h = (w - 1) / 2;
  std::vector<uint8_t> window;
  for (int y = h; y < rows - h; ++y) {
    // The left margin is one column wider than the right one. At width 4 and h = 1 the loop runs
    // for x = 2 only.
    for (int x = h + 1; x < width - h; ++x) {
      window.clear();
      for (int dy = -h; dy <= h; ++dy)
        for (int dx = -h; dx <= h; ++dx) window.push_back(in[stride * (y + dy) + (x + dx) * channels + channel]);
      std::sort(window.begin(), window.end());
      const int v = window[rank];
      const int s = in[stride * y + x * channels + channel];
      // A difference equal to the threshold already replaces. The subtraction is done in int, so a
      // sample on the other side of the ranked value gives a negative difference instead of
      // wrapping round.
      if (bright ? s - v >= threshold : v - s >= threshold) p[stride * y + x * channels + channel] = static_cast<uint8_t>(v);
    }
  }
}

void Reference(Plane& p, int32_t width, int32_t rows, int32_t channels, int radius, int threshold, int percent,
               int passes, bool skip) {
  const int w = 2 * radius + 1, n = w * w;
  // The pass leaves out h + 1 columns on the left, h on the right and h rows at either end. One
  // sample to filter therefore needs 2h + 2 = w + 1 columns but only w rows.
  if (width < w + 1 || rows < w) return;
  for (int c = skip ? 2 : 0; c < channels; ++c) {
    // The bright rank counts down from the largest value, the dark rank up from the smallest. For
    // w = 3 and percent 15, 15 x 9 / 100 gives 1, so the bright pass takes index 7 and the dark
    // pass index 1 of the nine sorted values.
    if (passes & 1) ReferencePass(p, width, rows, channels, c, w, n - percent * n / 100 - 1, true, threshold);
    // ReferencePass copies the plane afresh, so with both bits set this pass sorts windows the
    // bright pass has already changed.
    if (passes & 2) ReferencePass(p, width, rows, channels, c, w, percent * n / 100, false, threshold);
  }
}

// Each radius runs on a roomy plane and on the smallest one that is filtered, w + 1 by w: 4 x 3,
// 10 x 9 and 30 x 29. Comparing the whole vectors covers the margins and the padding bytes too.
TEST(RankFilter, EqualsSortingEveryWindowOnRandomPlanes) {
  struct Case {
    int radius;  // w = 3, 9, 29
    int32_t width, rows;
  } cases[] = {{1, 23, 17}, {1, 4, 3}, {4, 41, 30}, {4, 10, 9}, {14, 47, 37}, {14, 30, 29}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    for (int32_t channels : {1, 3, 4}) {
      for (int passes : {1, 2, 3}) {
        const int threshold = static_cast<int>(rng() % 40), percent = static_cast<int>(rng() % 101);
        // Skipping starts the reference at the third channel, so it is drawn only for planes that
        // have one.
        const bool skip = channels >= 3 && rng() % 2;
        Plane ours = RandomPlane(c.width, c.rows, channels, rng);
        Plane expected = ours;
        ASSERT_EQ(RankFilter(ours.data(), c.width, c.rows, channels, c.radius, threshold, percent, passes, skip), 1);
        Reference(expected, c.width, c.rows, channels, c.radius, threshold, percent, passes, skip);
        EXPECT_EQ(ours, expected) << "w " << 2 * c.radius + 1 << " size " << c.width << "x" << c.rows << " channels "
                                  << channels << " passes " << passes << " threshold " << threshold << " percent "
                                  << percent << " skip " << skip;
      }
    }
  }
}

// At 50 percent of nine samples, 450 / 100 gives 4, and both ranks become index 4, the middle
// value. Threshold 0 lets the bright pass replace what lies above it and the dark pass what lies
// below.
TEST(RankFilter, ThresholdZeroAtFiftyPercentWithBothPassesIsTheReferenceMedian) {
  std::mt19937 rng(11);
  Plane ours = RandomPlane(61, 45, 3, rng);
  Plane expected = ours;
  RankFilter(ours.data(), 61, 45, 3, 1, 0, 50, kRankBrightPass | kRankDarkPass, 0);
  Reference(expected, 61, 45, 3, 1, 0, 50, 3, false);
  EXPECT_EQ(ours, expected);
}

// The planes are one column or row short of the window's need, or the radius gives no window.
// Threshold 0 and both passes are used because they would change a random plane almost surely if
// filtering took place.
TEST(RankFilter, LeavesSmallPlanesAndUnusableRadiiAlone) {
  struct Case {
    const char* what;
    int32_t width, rows;
    double radius;
  } cases[] = {
      {"1 x 1", 1, 1, 1},
      {"2 x 50", 2, 50, 1},
      {"50 x 2", 50, 2, 1},
      {"as wide as the window", 3, 20, 1},
      {"29 wide at radius 14", 29, 40, 14},
      {"28 rows at radius 14", 40, 28, 14},
      {"radius -3", 20, 20, -3},
      {"radius NaN", 20, 20, std::numeric_limits<double>::quiet_NaN()},
      {"radius infinite", 20, 20, std::numeric_limits<double>::infinity()},
      {"radius 0.49", 20, 20, 0.49},
      {"radius 0", 20, 20, 0},
  };
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    for (int32_t channels : {1, 3}) {
      const Plane before = RandomPlane(c.width, c.rows, channels, rng);
      Plane p = before;
      // Having nothing to filter counts as success, so the result is 1 here and 0 only for the
      // refused arguments further down.
      EXPECT_EQ(RankFilter(p.data(), c.width, c.rows, channels, c.radius, 0, 50, 3, 0), 1) << c.what;
      EXPECT_EQ(p, before) << c.what;
    }
  }
  // A side below 0, no plane or a channel count the planes do not have: refused.
  uint8_t byte = 7;
  EXPECT_EQ(RankFilter(nullptr, 10, 10, 1, 1, 0, 50, 3, 0), 0);
  EXPECT_EQ(RankFilter(&byte, -4, 10, 1, 1, 0, 50, 3, 0), 0);
  EXPECT_EQ(RankFilter(&byte, 1, 1, 5, 1, 0, 50, 3, 0), 0);
  EXPECT_EQ(RankFilter(&byte, 1, 1, 0, 1, 0, 50, 3, 0), 0);
  EXPECT_EQ(byte, 7);
}

TEST(RankFilter, TheSmallestPlaneItFiltersHasOneFilteredSample) {
  // 4 x 3 at radius 1: only row 1, column 2 is filtered.
  Plane p(4 * 3, 100);
  p[4 * 1 + 2] = 250;
  p[4 * 1 + 1] = 251;  // column 1 is never filtered (the first h + 1 columns stay)
  // The window holds seven samples of 100, the 250 and the 251. Index 9 - 4 - 1 = 4 is 100, and
  // 250 - 100 reaches the threshold of 10, so the sample becomes 100.
  ASSERT_EQ(RankFilter(p.data(), 4, 3, 1, 1, 10, 50, kRankBrightPass, 0), 1);
  EXPECT_EQ(p[4 * 1 + 2], 100);
  EXPECT_EQ(p[4 * 1 + 1], 251);
}

// A mid-grey 9 x 9 field with one sample at the centre.
struct Speck {
  // Nine samples a row are padded to a stride of 12, so row 4, column 4 is byte 12 x 4 + 4.
  Plane p = Plane(12 * 9, 128);
  explicit Speck(uint8_t centre) { p[12 * 4 + 4] = centre; }
  uint8_t centre() const { return p[12 * 4 + 4]; }
};

// A single speck fills only one end of the sorted window, so at 15 percent index 7 and index 1 are
// both 128. A speck of 148 is 20 above that and goes; 147 is 19 above and stays. Seen from the
// pass of the other kind the difference is negative, and the speck stays.
TEST(RankFilter, RemovesSpecksBeyondTheThresholdOnly) {
  struct Case {
    const char* what;
    uint8_t speck;
    int passes, threshold;
    uint8_t after;
  } cases[] = {
      {"white speck, bright pass", 255, kRankBrightPass, 20, 128},
      {"black speck, bright pass", 0, kRankBrightPass, 20, 0},
      {"black speck, dark pass", 0, kRankDarkPass, 20, 128},
      {"white speck, dark pass", 255, kRankDarkPass, 20, 255},
      {"19 above at threshold 20", 147, kRankBrightPass, 20, 147},
      {"20 above at threshold 20", 148, kRankBrightPass, 20, 128},
      {"19 below at threshold 20", 109, kRankDarkPass, 20, 109},
      {"white speck, both passes", 255, 3, 20, 128},
      {"no pass", 255, 0, 20, 255},
  };
  for (const Case& c : cases) {
    Speck s(c.speck);
    ASSERT_EQ(RankFilter(s.p.data(), 9, 9, 1, 1, c.threshold, 15, c.passes, 0), 1) << c.what;
    EXPECT_EQ(s.centre(), c.after) << c.what;
  }
}

// The plane after one call with these arguments.
Plane Filtered(const Plane& before, double radius, int32_t threshold, int32_t percent, int32_t passes) {
  // Size and channel count are fixed in the call below, so `before` has to be a 40 x 35 plane of
  // one channel. Its rows need no padding, as 40 is a multiple of 4.
  Plane p = before;
  RankFilter(p.data(), 40, 35, 1, radius, threshold, percent, passes, 0);
  return p;
}

TEST(RankFilter, ArgumentsOutsideTheirRangeActAsTheNearestEnd) {
  struct Arguments {
    double radius;
    int32_t threshold, percent, passes;
  };
  struct Case {
    const char* what;
    Arguments given, same;
  } cases[] = {
      {"threshold -50, bright pass", {2, -50, 15, 1}, {2, 0, 15, 1}},
      {"threshold -50, dark pass", {2, -50, 15, 2}, {2, 0, 15, 2}},
      {"threshold 100000", {2, 100000, 15, 3}, {2, 255, 15, 3}},
      {"percent -20", {1, 0, -20, 3}, {1, 0, 0, 3}},
      {"percent 400", {1, 0, 400, 3}, {1, 0, 100, 3}},
      {"radius 20", {20, 5, 30, 3}, {14, 5, 30, 3}},
      {"radius 1.5 rounds up", {1.5, 5, 30, 3}, {2, 5, 30, 3}},
      {"radius 1.49 rounds down", {1.49, 5, 30, 3}, {1, 5, 30, 3}},
  };
  std::mt19937 rng(5);
  // This size holds the window of 29 that radius 14 needs. A radius of 20 taken as given would
  // need 41 rows and leave the plane untouched, which the comparison would show.
  const Plane before = RandomPlane(40, 35, 1, rng);
  for (const Case& c : cases) {
    const Arguments& g = c.given;
    const Arguments& s = c.same;
    EXPECT_EQ(Filtered(before, g.radius, g.threshold, g.percent, g.passes),
              Filtered(before, s.radius, s.threshold, s.percent, s.passes))
        << c.what;
  }
  // A window of 29 is not one of 27.
  EXPECT_NE(Filtered(before, 20, 5, 30, 3), Filtered(before, 13, 5, 30, 3));
  // With a negative threshold the bright pass never raises a sample, the dark pass
  // never lowers one.
  const Plane bright = Filtered(before, 2, -50, 15, kRankBrightPass), dark = Filtered(before, 2, -50, 15, kRankDarkPass);
  for (size_t i = 0; i < before.size(); ++i) {
    // Taken as it stands, -50 would let a sample of 100 under a ranked value of 140 pass the test,
    // since -40 >= -50, and be raised. At 0 a replacement can only be equal or lower.
    EXPECT_LE(bright[i], before[i]);
    EXPECT_GE(dark[i], before[i]);
  }
}

TEST(RankFilter, TheDarkPassWorksOnTheBrightPassResult) {
  std::mt19937 rng(17);
  const Plane before = RandomPlane(33, 21, 3, rng);
  Plane both = before, sequence = before, darkOnly = before;
  RankFilter(both.data(), 33, 21, 3, 1, 8, 40, kRankBrightPass | kRankDarkPass, 0);
  RankFilter(sequence.data(), 33, 21, 3, 1, 8, 40, kRankBrightPass, 0);
  RankFilter(sequence.data(), 33, 21, 3, 1, 8, 40, kRankDarkPass, 0);
  RankFilter(darkOnly.data(), 33, 21, 3, 1, 8, 40, kRankDarkPass, 0);
  EXPECT_EQ(both, sequence);
  // If the bright pass had changed nothing, the equality above would say nothing about the order
  // of the passes.
  EXPECT_NE(both, darkOnly);
}

TEST(ApplyRankFilter, FiltersEveryChannelOrOnlyLightness) {
  std::mt19937 rng(19);
  auto noise = [&rng](int32_t, int32_t, int32_t) { return static_cast<uint8_t>(rng()); };
  // RGB: the result of RankFilter at percent 15 over all channels.
  ImageRecord rgb = MakeImage(21, 17, 3, noise);
  Plane expected(rgb.imageBits, rgb.imageBits + StrideOf(21, 3) * 17);
  // Radius 2 gives 25 samples, and 15 x 25 / 100 gives 3, so the ranks are index 21 and index 3.
  Reference(expected, 21, 17, 3, 2, 10, 15, 3, false);
  EXPECT_EQ(ApplyRankFilter(&rgb, 2, 10, 1, 1), 1);
  EXPECT_EQ(Plane(rgb.imageBits, rgb.imageBits + expected.size()), expected);
  Release(&rgb);
  // Lab: only the L byte (the third) changes.
  ImageRecord lab = MakeImage(21, 17, 3, noise);
  lab.labFlag = 1;
  const Plane labBefore(lab.imageBits, lab.imageBits + StrideOf(21, 3) * 17);
  EXPECT_EQ(ApplyRankFilter(&lab, 1, 0, 0, 1), 1);
  const Plane labAfter(lab.imageBits, lab.imageBits + labBefore.size());
  bool lightnessChanged = false;
  for (size_t i = 0; i < labBefore.size(); ++i) {
    const size_t inRow = i % StrideOf(21, 3);
    // A row has 63 sample bytes and one padding byte. Positions 2, 5 and so on up to 62 are the L
    // bytes; the others, padding included, have to stay.
    if (inRow % 3 != 2 || inRow >= 63) EXPECT_EQ(labAfter[i], labBefore[i]) << i;
    else lightnessChanged |= labAfter[i] != labBefore[i];
  }
  EXPECT_TRUE(lightnessChanged);
  Release(&lab);
}

TEST(ApplyRankFilter, RefusesCmykAndARequestForNeitherKind) {
  ImageRecord cmyk = MakeImage(12, 12, 4, [](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(x == 5 && y == 5 ? 255 : 90); });
  // Refusal must come before any sample is touched: the speck is checked in the first byte and in
  // the K plane.
  EXPECT_EQ(ApplyRankFilter(&cmyk, 1, 0, 1, 1), 0);
  EXPECT_EQ(Sample(cmyk, 5, 5, 0), 255);
  EXPECT_EQ(Sample(cmyk, 5, 5, 3), 255);
  Release(&cmyk);
  ImageRecord grey = MakeImage(12, 12, 1, [](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(x == 5 && y == 5 ? 255 : 90); });
  EXPECT_EQ(ApplyRankFilter(&grey, 1, 0, 0, 0), 0);
  EXPECT_EQ(Sample(grey, 5, 5, 0), 255);
  // The same image is now filtered with the last argument alone set. The white speck of 255 drops
  // to 90, so this argument is the one that asks for the bright pass.
  EXPECT_EQ(ApplyRankFilter(&grey, 1, 0, 0, 1), 1);
  EXPECT_EQ(Sample(grey, 5, 5, 0), 90);
  Release(&grey);
  ImageRecord empty{};
  InitImageRecord(&empty);
  EXPECT_EQ(ApplyRankFilter(&empty, 1, 0, 1, 1), 0);
}

}  // namespace
