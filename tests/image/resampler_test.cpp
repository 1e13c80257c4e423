/*
 * Drives the row-based resampler over synthetic images and compares sizes, weight tables,
 * requested rows and output samples with fixed or recomputed values. Most of the run tests share
 * one helper: it creates a state, feeds the source row whose index the previous call returned,
 * collects finished rows and destroys the state. The test for the end of a run makes its own
 * calls, because the helper stops as soon as the last target row is out. Samples lie in tight
 * interleaved rows, so a sample's offset is (y * width + x) * channels + c.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/resampler.h"

namespace {

struct Resampled {
  int32_t width, height;
  std::vector<uint8_t> pixels;  // tight rows
  // Answers in call order, including the one from the call that finished the last target row. Row
  // 0, which is fed first without being asked for, adds no entry.
  std::vector<int32_t> requested;
};

// Feeds `source` (tight rows) through the resampler the way the image primitives do and
// records every index it asks for.
Resampled Resample(const std::vector<uint8_t>& source, int32_t sw, int32_t sh, int32_t tw, int32_t th, int method,
             int channels) {
  // The size is stored before ResamplerCreate gets pointers to tw and th, so it is what the caller
  // asked for. If creation fails, the run goes back with this size and no pixels.
  Resampled run{tw, th, {}, {}};
  double scale = 0;
  ResamplerState* state = nullptr;
  EXPECT_EQ(ResamplerCreate(sw, sh, &tw, &th, &scale, method, channels, &state), kResamplerOk);
  if (!state) return run;
  run.pixels.assign(static_cast<size_t>(tw) * th * channels, 0);
  int32_t next = 0, produced = 0;
  // Calls match neither source rows nor target rows one to one, so the loop tracks both. The guard
  // turns a resampler that stops advancing into a failed row count below instead of a hang: 40x30
  // to 120x90 gets at most 10 * (30 + 90) = 1200 calls.
  for (int guard = 0; next < sh && produced < th && guard < 10 * (sh + th); ++guard) {
    int made = 0;
    // The output pointer moves by finished rows, not by calls, so a call that makes nothing leaves
    // its slot to the next one. The loop's produced < th keeps the pointer inside the buffer.
    const int32_t wanted = ResamplerProcessRow(&source[static_cast<size_t>(next) * sw * channels],
                                               &run.pixels[static_cast<size_t>(produced) * tw * channels], &made, state);
    if (wanted < 0) break;
    run.requested.push_back(wanted);
    produced += made;
    next = wanted;
  }
  EXPECT_EQ(produced, th);
  ResamplerDestroy(state);
  return run;
}

std::vector<uint8_t> Pattern(int32_t w, int32_t h, int channels, uint8_t (*f)(int32_t, int32_t, int)) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * channels);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) p[(static_cast<size_t>(y) * w + x) * channels + c] = f(x, y, c);
  return p;
}

// The x * y term keeps one row from being a plain offset of another, and the modulus keeps values
// within 0 to 250. At (2, 1) in channel 0 the sum is 146 + 151 + 2 = 299, which gives 48.
uint8_t Noise(int32_t x, int32_t y, int c) { return static_cast<uint8_t>((x * 73 + y * 151 + c * 29 + x * y) % 251); }

}  // namespace

TEST(ResamplerCreate, ScaleSetsTheTargetsAndTargetsSetTheScale) {
  int32_t w = 0, h = 0;
  // Zero targets with a scale ask for the size (100 * 2 by 80 * 2); targets with a zero scale ask
  // for the scale. The arguments are both input and output, so they are set again before each
  // call.
  double scale = 2;
  ResamplerState* s = nullptr;
  ASSERT_EQ(ResamplerCreate(100, 80, &w, &h, &scale, 3, 3, &s), kResamplerOk);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 160);
  ResamplerDestroy(s);
  w = 200, h = 160, scale = 0;
  ASSERT_EQ(ResamplerCreate(100, 80, &w, &h, &scale, 3, 3, &s), kResamplerOk);
  EXPECT_DOUBLE_EQ(scale, 2.0);
  ResamplerDestroy(s);
  // With the width unchanged the scale comes from the heights.
  w = 100, h = 40, scale = 0;
  ASSERT_EQ(ResamplerCreate(100, 80, &w, &h, &scale, 2, 1, &s), kResamplerOk);
  EXPECT_DOUBLE_EQ(scale, 0.5);
  ResamplerDestroy(s);
}

TEST(ResamplerCreate, RefusesWhatItCannotDo) {
  struct Case {
    int32_t sw, sh, tw, th;
    double scale;
    int method, channels, expected;
  };
  // These rows sit just outside the accepted ranges: 4 and 10001 are refused as widths, while the
  // uniform grey test runs with 5 and 10000. Four channels fail here with method 3 but pass there
  // with method 2.
  const Case cases[] = {
      {100, 80, 0, 0, 330, 3, 3, kResamplerTooLarge},  // 33,000 pixels wide
      {100, 80, 4, 80, 0, 3, 3, kResamplerBadSize},
      {100, 80, 10001, 80, 0, 3, 3, kResamplerBadSize},
      {4, 80, 100, 80, 0, 3, 3, kResamplerBadSize},
      {0, 80, 0, 0, 2, 3, 3, kResamplerBadSize},  // checked before anything divides by it
      {100, 0, 100, 80, 0, 2, 3, kResamplerBadSize},
      {100, 80, 50, 40, 0, 3, 2, kResamplerBadChannels},
      {100, 80, 50, 40, 0, 3, 4, kResamplerBadChannels},  // the cubic method takes 1 or 3
      {100, 80, 50, 40, 0, 1, 3, kResamplerBadMethod},
  };
  for (const Case& c : cases) {
    int32_t w = c.tw, h = c.th;
    double scale = c.scale;
    // A non-null start value shows that a refusal itself writes null; starting from null would
    // pass even if the pointer were left alone.
    ResamplerState* s = reinterpret_cast<ResamplerState*>(1);
    EXPECT_EQ(ResamplerCreate(c.sw, c.sh, &w, &h, &scale, c.method, c.channels, &s), c.expected)
        << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th << " scale " << c.scale;
    EXPECT_EQ(s, nullptr);
  }
}

TEST(ResamplerTables, CubicWeightsAreTheTabulatedPercentages) {
  // Each row sums to 100, which is what keeps a flat area flat. The table is not quite symmetric:
  // row 1 mirrored would be {-1, 10, 96, -5}, but row 7 is {0, 10, 96, -6}, so neither half can be
  // derived from the other.
  const int16_t expected[8][4] = {{0, 100, 0, 0},  {-5, 96, 10, -1}, {-8, 87, 24, -3}, {-8, 73, 40, -5},
                                  {-7, 57, 57, -7}, {-5, 40, 73, -8}, {-2, 24, 87, -9}, {0, 10, 96, -6}};
  int16_t weights[8][4];
  GetCubicEnlargeWeights(weights);
  for (int k = 0; k < 8; ++k)
    for (int t = 0; t < 4; ++t) EXPECT_EQ(weights[k][t], expected[k][t]) << "k " << k << " tap " << t;
}

TEST(ResamplerTables, LinearStepTruncatesTowardZero) {
  // The results are eighths of the difference: -10 * 1 / 8 is -1.25 and gives -1, where an
  // arithmetic right shift would give -2. Likewise -255 * 7 / 8 gives -223, not -224.
  EXPECT_EQ(LinearStep(-10, 1), -1);
  EXPECT_EQ(LinearStep(10, 1), 1);
  EXPECT_EQ(LinearStep(255, 7), 223);
  EXPECT_EQ(LinearStep(-255, 7), -223);
  EXPECT_EQ(LinearStep(100, 0), 0);
}

TEST(ResamplerRun, UniformGreyStaysExactlyUniform) {
  struct Case {
    int32_t sw, sh, tw, th;
    int method, channels;
  };
  // The sizes cover enlarging, mild and strong reduction, axes that go opposite ways, and the
  // extremes 10000 and 5 swapped between the axes.
  const Case cases[] = {
      {100, 80, 200, 160, 3, 3}, {100, 80, 73, 58, 3, 1},  {100, 80, 55, 44, 3, 3}, {100, 80, 20, 16, 3, 1},
      {100, 80, 200, 160, 2, 4}, {100, 80, 80, 64, 2, 3},  {100, 80, 40, 32, 2, 1}, {100, 80, 25, 20, 2, 3},
      {200, 100, 12, 6, 2, 1},   {300, 300, 15, 15, 2, 4}, {50, 50, 20, 300, 3, 3}, {50, 50, 300, 20, 2, 1},
      {10000, 5, 5, 10000, 3, 1},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> grey(static_cast<size_t>(c.sw) * c.sh * c.channels, 137);
    const Resampled run = Resample(grey, c.sw, c.sh, c.tw, c.th, c.method, c.channels);
    // Counting the wrong samples gives one message per case instead of one per byte.
    size_t off = 0;
    for (uint8_t v : run.pixels) off += v != 137;
    EXPECT_EQ(off, 0u) << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th << " method " << c.method;
  }
}

TEST(ResamplerRun, RowsAreAskedForInOrderAndNeverPastTheLast) {
  struct Case {
    int32_t sw, sh, tw, th;
    int method;
  };
  for (const Case& c : {Case{40, 30, 120, 90, 2}, Case{40, 30, 120, 90, 3}, Case{300, 200, 20, 13, 2},
                        Case{300, 200, 150, 100, 3}, Case{30, 40, 90, 10, 3}}) {
    const Resampled run = Resample(Pattern(c.sw, c.sh, 1, Noise), c.sw, c.sh, c.tw, c.th, c.method, 1);
    for (size_t i = 0; i < run.requested.size(); ++i) {
      // The answer from the call that finished the last row is checked too, so even then the index
      // has to stay a real row: at most 29 for 30 rows. Repeats are allowed, steps back are not.
      EXPECT_LE(run.requested[i], c.sh - 1);
      if (i) {
        EXPECT_GE(run.requested[i], run.requested[i - 1]);
      }
    }
  }
}

TEST(ResamplerRun, UnchangedWidthFiltersOnlyVertically) {
  const int32_t w = 30, h = 40, th = 70;
  const std::vector<uint8_t> source = Pattern(w, h, 1, Noise);
  const Resampled whole = Resample(source, w, h, w, th, 3, 1);
  // Each column alone, resampled the same way, gives the same column: nothing mixes
  // across columns. A 5-pixel strip stands for one column (the minimum width).
  for (int32_t x = 0; x < w; ++x) {
    // All five pixels of a strip row carry the same sample, so mixing between neighbours could not
    // alter the strip; a difference from the whole image means its columns influenced each other.
    std::vector<uint8_t> strip(static_cast<size_t>(5) * h);
    for (int32_t y = 0; y < h; ++y)
      for (int i = 0; i < 5; ++i) strip[static_cast<size_t>(y) * 5 + i] = source[static_cast<size_t>(y) * w + x];
    const Resampled column = Resample(strip, 5, h, 5, th, 3, 1);
    for (int32_t y = 0; y < th; ++y) ASSERT_EQ(whole.pixels[static_cast<size_t>(y) * w + x], column.pixels[static_cast<size_t>(y) * 5]);
  }
}

TEST(ResamplerRun, CubicEnlargingOvershootsAtAnEdgeAndIsClamped) {
  auto edge = [](uint8_t low, uint8_t high) {
    std::vector<uint8_t> p(20 * 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) p[y * 20 + x] = x < 10 ? low : high;
    return Resample(p, 20, 20, 80, 80, 3, 1).pixels;
  };
  const std::vector<uint8_t> grey = edge(50, 200);
  // The negative outer weights cause this: samples 50, 50, 50, 200 weighted -8, 87, 24, -3 percent
  // give 45.5, below either input.
  EXPECT_LT(*std::min_element(grey.begin(), grey.end()), 50);
  EXPECT_GT(*std::max_element(grey.begin(), grey.end()), 200);
  // The same weights on 0, 0, 0, 255 give about -7.7, which would wrap to a bright byte. Extremes
  // of 0 and 255 would appear even then, so the loop over column 38, just left of the enlarged
  // edge at 40, is the deciding check.
  const std::vector<uint8_t> black = edge(0, 255);
  EXPECT_EQ(*std::min_element(black.begin(), black.end()), 0);
  EXPECT_EQ(*std::max_element(black.begin(), black.end()), 255);
  // Clamped, not wrapped: the dark side next to the edge is black, not bright.
  for (int y = 0; y < 80; ++y) EXPECT_LT(black[y * 80 + 38], 64);
}

TEST(ResamplerRun, FastQuarterScaleAveragesThreeByThreeSamples) {
  const int32_t sw = 64, sh = 48, tw = 16, th = 12;
  const std::vector<uint8_t> source = Pattern(sw, sh, 1, Noise);
  const Resampled run = Resample(source, sw, sh, tw, th, 2, 1);
  // Position of target j: (s - 1) / 2 + j s with s = (source - 2) / target; the box is
  // the integer position and its two neighbours, clamped into the image.
  auto centre = [](int32_t source, int32_t target, int32_t j) {
    const double s = static_cast<double>(source - 2) / target;
    return static_cast<int32_t>(std::floor((s - 1) / 2 + j * s));
  };
  auto at = [&](int32_t x, int32_t y) {
    x = std::min(std::max(x, 0), sw - 1), y = std::min(std::max(y, 0), sh - 1);
    return source[static_cast<size_t>(y) * sw + x];
  };
  for (int32_t j = 0; j < th; ++j) {
    for (int32_t i = 0; i < tw; ++i) {
      const int32_t cx = centre(sw, tw, i), cy = centre(sh, th, j);
      int rows[3];
      // Each row is divided before the rows are added, and both divisions truncate. Row sums 2, 2
      // and 5 give 0, 0 and 1 and a result of 0, where a single division by 9 would give 1.
      for (int dy = -1; dy <= 1; ++dy) rows[dy + 1] = (at(cx - 1, cy + dy) + at(cx, cy + dy) + at(cx + 1, cy + dy)) / 3;
      EXPECT_EQ(run.pixels[static_cast<size_t>(j) * tw + i], (rows[0] + rows[1] + rows[2]) / 3) << i << "," << j;
    }
  }
}

TEST(ResamplerRun, AxesArePlannedFromTheirOwnSizes) {
  // Taller than wide, and ratios that differ between the axes: every row is filled
  // from real rows (checked under the sanitizers), a gradient stays a gradient.
  const std::vector<uint8_t> source = Pattern(40, 40, 1, [](int32_t, int32_t y, int) { return static_cast<uint8_t>(y * 6); });
  const Resampled run = Resample(source, 40, 40, 10, 200, 3, 1);
  for (int32_t y = 1; y < 200; ++y) EXPECT_GE(run.pixels[y * 10 + 5], run.pixels[(y - 1) * 10 + 5]);
  EXPECT_LE(run.pixels[5], 12);
  EXPECT_GE(run.pixels[199 * 10 + 5], 220);
}

TEST(ResamplerRun, HalvesALargeImage) {
  const int32_t sw = 2000, sh = 3000;
  const std::vector<uint8_t> source = Pattern(sw, sh, 3, Noise);
  const Resampled run = Resample(source, sw, sh, 1000, 1500, 3, 3);
  // The helper allocates this size itself; the real check is its own, that all 1500 rows were
  // produced.
  EXPECT_EQ(run.pixels.size(), static_cast<size_t>(1000) * 1500 * 3);
}

TEST(ResamplerRun, AnswersMinusOneOnceEveryRowIsOut) {
  int32_t w = 10, h = 10;
  double scale = 0;
  ResamplerState* s = nullptr;
  ASSERT_EQ(ResamplerCreate(10, 10, &w, &h, &scale, 2, 1, &s), kResamplerOk);
  std::vector<uint8_t> row(10, 9), out(10);
  int made = 0, produced = 0;
  for (int32_t next = 0; produced < 10;) {
    // Even the call that finishes the tenth row must answer with an index of 0 or more; -1 is
    // reserved for a call made after that.
    next = ResamplerProcessRow(row.data(), out.data(), &made, s);
    ASSERT_GE(next, 0);
    produced += made;
  }
  EXPECT_EQ(ResamplerProcessRow(row.data(), out.data(), &made, s), -1);
  EXPECT_EQ(made, 0);
  ResamplerDestroy(s);
}
