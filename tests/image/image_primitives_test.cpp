/*
 * Compares the pixel routines for lookup tables, grey conversion, histograms, blur, sharpening and
 * resampling with results worked out independently in the tests. Most cases build a padded plane
 * from a formula, keep a copy, run the routine in place and compare sample by sample through the
 * same row stride. Pixels are stored blue, green, red, so byte 2 is red, or L where the image
 * holds L, a and b. Sharpening takes the original rows and a blurred copy, which is why the blur
 * has to be right before the unsharp mask can be.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory.h"
#include "image/image_operations.h"
#include "image/image_primitives.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// The x * y term keeps the pattern from being a plain gradient, which a symmetric blur would leave
// almost unchanged.
uint8_t Noise(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + x * y * 7) % 256); }

// A plane in memory order with `channels`, padded rows, from a pattern.
Bytes Plane(int32_t w, int32_t h, int32_t channels, uint8_t (*f)(int32_t, int32_t, int32_t)) {
  const size_t stride = static_cast<size_t>(PlaneRowBytes(w, channels));
  // Padding is filled with 0xAB, so a routine that writes beyond the used bytes of a row is caught
  // when whole planes are compared.
  Bytes p(stride * h, 0xAB);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < channels; ++c) p[y * stride + x * channels + c] = f(x, y, c);
  return p;
}

uint8_t At(const Bytes& p, int32_t w, int32_t channels, int32_t x, int32_t y, int32_t c) {
  return p[y * PlaneRowBytes(w, channels) + x * channels + c];
}

// The 3 x 3 weighted blur of one sample, from the values before the pass.
int BlurredSample(const Bytes& p, int32_t w, int32_t ch, int32_t x, int32_t y, int32_t c, int centre, int divisor) {
  // Reaches one pixel to each side, so callers must leave out the border. The weights add up to
  // centre + 8 + 4, which equals the divisor in each case used below.
  auto v = [&](int dx, int dy) { return At(p, w, ch, x + dx, y + dy, c); };
  const int edges = v(-1, 0) + v(1, 0) + v(0, -1) + v(0, 1);
  const int corners = v(-1, -1) + v(1, -1) + v(-1, 1) + v(1, 1);
  return (centre * v(0, 0) + 2 * edges + corners) / divisor;
}

}  // namespace

TEST(LookupTables, TouchOnlyTheUsedBytesOfEveryRow) {
  Bytes plane = Plane(5, 3, 1, Noise);  // rows of 8 bytes, 3 of them padding
  uint8_t invert[256];
  for (int i = 0; i < 256; ++i) invert[i] = static_cast<uint8_t>(255 - i);
  const Bytes before = plane;
  ApplyLut(plane.data(), 5, 3, 1, invert);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(plane[y * 8 + x], 255 - before[y * 8 + x]);
    for (int32_t x = 5; x < 8; ++x) EXPECT_EQ(plane[y * 8 + x], 0xAB);
  }
}

TEST(LookupTables, ChannelTablesWithIdentityForAAndBChangeLOnly) {
  Bytes plane = Plane(4, 4, 3, Noise);
  const Bytes before = plane;
  uint8_t identity[256], invert[256];
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<uint8_t>(i), invert[i] = static_cast<uint8_t>(255 - i);
  ApplyChannelLuts(plane.data(), 4, 4, 3, invert, identity, identity);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(At(plane, 4, 3, x, y, 0), At(before, 4, 3, x, y, 0));
      EXPECT_EQ(At(plane, 4, 3, x, y, 1), At(before, 4, 3, x, y, 1));
      // The first table passed belongs to byte 2 of the pixel, the last one stored.
      EXPECT_EQ(At(plane, 4, 3, x, y, 2), 255 - At(before, 4, 3, x, y, 2));
    }
}

TEST(RgbToGrey, WeighsRedGreenAndBlueThirtyFiftyNineEleven) {
  const Bytes rgb = Plane(3, 2, 3, Noise);
  Bytes grey(PlaneRowBytes(3, 1) * 2, 0);
  ASSERT_EQ(RgbRowsToGrey(rgb.data(), grey.data(), 3, 2, nullptr, nullptr, nullptr), 1);
  uint8_t half[256];
  for (int i = 0; i < 256; ++i) half[i] = static_cast<uint8_t>(i / 2);
  Bytes halved(grey.size(), 0);
  ASSERT_EQ(RgbRowsToGrey(rgb.data(), halved.data(), 3, 2, half, half, half), 1);
  Bytes ignored(grey.size(), 0);
  ASSERT_EQ(RgbRowsToGrey(rgb.data(), ignored.data(), 3, 2, half, nullptr, half), 1);  // not all three: none
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      const int b = At(rgb, 3, 3, x, y, 0), g = At(rgb, 3, 3, x, y, 1), r = At(rgb, 3, 3, x, y, 2);
      EXPECT_EQ(grey[y * 4 + x], (30 * r + 59 * g + 11 * b) / 100);
      // The tables act before the weighing. At x = 1, y = 0 the samples are r 143, g 90, b 37:
      // halved first they give 4983 / 100 = 49, while halving the finished grey of 100 would give
      // 50.
      EXPECT_EQ(halved[y * 4 + x], (30 * (r / 2) + 59 * (g / 2) + 11 * (b / 2)) / 100);
      EXPECT_EQ(ignored[y * 4 + x], grey[y * 4 + x]);
    }
}

TEST(Histograms, SampleEverySecondRowAndColumnInsideAFivePercentBorder) {
  ImageRecord grey = MakeUniform(100, 100, 1, 7);
  uint32_t counts[4][256];
  uint32_t samples = 0;
  ComputeHistograms(&grey, counts, &samples);
  EXPECT_EQ(samples, 45u * 45u);
  // Five pixels go on each side, leaving 90, and every second one makes 45. The array starts
  // uninitialised, so an exact count also requires that the function clears it.
  EXPECT_EQ(counts[0][7], 45u * 45u);
  Release(&grey);
  ImageRecord rgb = MakeImage(40, 20, 3, [](int32_t, int32_t, int32_t c) { return static_cast<uint8_t>(10 * (c + 1)); });
  samples = 0;
  ComputeHistograms(&rgb, counts, &samples);
  // Borders of 1 row and 2 columns: 9 rows of 18 pixels.
  EXPECT_EQ(samples, 9u * 18u);
  EXPECT_EQ(counts[0][30], samples);  // red: byte 2
  EXPECT_EQ(counts[1][20], samples);
  EXPECT_EQ(counts[2][10], samples);  // blue: byte 0
  Release(&rgb);
}

TEST(Blur, IsTheWeightedThreeByThreeSumOfTheValuesBeforeThePass) {
  struct Case {
    int strength, centre, divisor;
  };
  for (const Case& c : {Case{100, 4, 16}, Case{50, 12, 24}, Case{40, 14, 26}, Case{0, 20, 32}, Case{-30, 20, 32},
                        Case{900, 4, 16}}) {
    const int32_t w = 9, h = 7, ch = 3;
    const Bytes before = Plane(w, h, ch, Noise);
    Bytes plane = before;
    // The expected centre weights fit 20 - 16 * strength / 100 in whole numbers: strength 40 gives
    // 20 - 6 = 14. Strengths outside 0 to 100 act like the nearest end, so -30 behaves as 0 and
    // 900 as 100.
    WeightedBlur3x3(plane.data(), w, h, ch, c.strength);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        for (int32_t k = 0; k < ch; ++k) {
          const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
          // Border samples stay as they were. Inner ones are computed from the untouched copy, so
          // a pass that read its own already blurred neighbours would fail.
          const int expected = edge ? At(before, w, ch, x, y, k) : BlurredSample(before, w, ch, x, y, k, c.centre, c.divisor);
          ASSERT_EQ(At(plane, w, ch, x, y, k), expected) << "strength " << c.strength << " at " << x << "," << y;
        }
  }
  Bytes a = Plane(9, 7, 1, Noise), b = a;
  Blur3x3(a.data(), 9, 7, 1);
  WeightedBlur3x3(b.data(), 9, 7, 1, 100);
  EXPECT_EQ(a, b);
}

namespace {

// One pixel v between neighbours v - d (left) and v elsewhere, sharpened against a
// blurred value b; the pixel after the step.
int SharpenOne(int v, int d, int b, int amount, int threshold) {
  // The routine gets a pointer to the middle row because it also looks at the rows above and
  // below. Index 4 is that row's left pixel and index 5 the one under test.
  Bytes rows(3 * 4, static_cast<uint8_t>(v));  // 3 rows of 3 grey pixels (stride 4)
  rows[4] = static_cast<uint8_t>(v - d);
  Bytes blurred(3 * 4, static_cast<uint8_t>(b));
  SharpenWithThreshold(rows.data() + 4, blurred.data() + 4, amount, threshold, 3, 1, 1, 0);
  return rows[5];
}

}  // namespace

TEST(Sharpen, GainFollowsTheThresholdRamp) {
  // Amount 120 is a gain of 256: a pixel 10 above its blurred value gains 10.
  EXPECT_EQ(SharpenOne(100, 40, 90, 120, 20), 110);
  struct Case {
    int d, expected;
  };
  // Threshold 20, pixel 100 above its blurred value: below 20 nothing, at 20 the full
  // gain, falling to one fifteenth (17 / 256) at 34, full again from 35.
  for (const Case& c : {Case{19, 120}, Case{20, 220}, Case{27, 120 + (8 * 256 / 15) * 100 / 256}, Case{34, 126},
                        Case{35, 220}}) {
    // At difference 27 the gain is (35 - 27) * 256 / 15 = 136, and 136 * 100 / 256 adds 53, giving
    // 173. Both divisions drop the remainder.
    EXPECT_EQ(SharpenOne(120, c.d, 20, 120, 20), c.expected) << "difference " << c.d;
  }
}

TEST(Sharpen, HugeAmountsClampInsteadOfLeavingTheTable) {
  // A gain this large takes the product far outside 0 to 255, upwards here and downwards where the
  // blurred value is higher. Both ends must clamp, with and without a threshold.
  EXPECT_EQ(SharpenOne(200, 50, 0, 100000, 0), 255);
  EXPECT_EQ(SharpenOne(10, 5, 255, 100000, 0), 0);
  EXPECT_EQ(SharpenOne(200, 50, 0, 100000, 5), 255);
  EXPECT_EQ(SharpenOne(10, 5, 255, 100000, 5), 0);
}

TEST(Sharpen, LOnlyChangesByteTwoOfEveryPixel) {
  const Bytes before = Plane(4, 3, 3, Noise);
  Bytes rows = before;
  const Bytes blurred(rows.size(), 128);
  SharpenWithThreshold(rows.data() + 12, blurred.data() + 12, 120, 0, 4, 1, 3, 1);
  for (int32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(At(rows, 4, 3, x, 1, 0), At(before, 4, 3, x, 1, 0));
    EXPECT_EQ(At(rows, 4, 3, x, 1, 1), At(before, 4, 3, x, 1, 1));
    const int v = At(before, 4, 3, x, 1, 2);
    // With gain 256 the pixel moves by its full distance from 128. At x = 0 the value 197 would
    // become 266 and is held at 255; at x = 3, 73 becomes 18.
    EXPECT_EQ(At(rows, 4, 3, x, 1, 2), std::min(255, std::max(0, v + ((256 * (v - 128)) >> 8))));
  }
}

TEST(Sharpen, UnsharpMaskWithRadiusSevenBlursOnceFullyAndOnceAtForty) {
  const int32_t w = 12, h = 9;
  const Bytes source = Plane(w, h, 3, Noise);
  Bytes viaMask = source;
  ASSERT_EQ(UnsharpMask(viaMask.data(), w, h, 24, 150, 7, 4), 1);
  Bytes band = source, manual = source;
  WeightedBlur3x3(band.data(), w, h, 3, 100);
  WeightedBlur3x3(band.data(), w, h, 3, 40);
  const size_t stride = static_cast<size_t>(PlaneRowBytes(w, 3));
  // Both blurs run on one band while the source stays unblurred. Sharpening starts at row 1 and
  // covers h - 2 rows, so the first and last rows keep their values.
  SharpenWithThresholdAllChannels(manual.data() + stride, band.data() + stride, 150, 4, w, h - 2, 3);
  EXPECT_EQ(viaMask, manual);
}

TEST(Sharpen, RowsLongerThanTheBandStillFinish) {
  // Rows of 6,000,000 bytes: bands of 3 rows, each sharpening one row.
  ImageRecord wide = MakeImage(2000000, 4, 3, [](int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>((x + y) % 2 ? 200 : 50); });
  ASSERT_GE(wide.imageHandle, 0);
  // Three rows are the least that contain a row with neighbours above and below; a smaller band
  // would have nothing to sharpen.
  EXPECT_EQ(SharpenBandRows(6000000), 3);
  const uint8_t before = Sample(wide, 1000, 1, 0);
  EXPECT_EQ(SharpenImage(&wide, 100, 10, 10), 1);
  EXPECT_NE(Sample(wide, 1000, 1, 0), before);
  Release(&wide);
}

TEST(Sharpen, CmykWithRadiusZeroIsSharpenedAgainstItselfAndStaysTheSame) {
  ImageRecord cmyk = MakeImage(20, 10, 4, Noise);
  ImageRecord copy{};
  ASSERT_EQ(CopyImage(&copy, &cmyk), 1);
  // Radius 0 leaves the blurred copy equal to the source, so the difference is zero and the amount
  // has nothing to multiply.
  ASSERT_EQ(SharpenImage(&cmyk, 200, 0, 0), 1);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x)
      for (int32_t c = 0; c < 4; ++c) ASSERT_EQ(Sample(cmyk, x, y, c), Sample(copy, x, y, c));
  Release(&cmyk);
  Release(&copy);
}

TEST(ResampleImage, ResizesBothPlanesOfCmyk) {
  ImageRecord cmyk = MakeImage(50, 40, 4, [](int32_t, int32_t, int32_t c) { return static_cast<uint8_t>(40 * (c + 1)); });
  ImageRecord small{};
  ASSERT_EQ(ResampleImage(&cmyk, &small, 25, 20, 0), 1);
  ASSERT_EQ(LockImageDib(&small, 0), 1);
  EXPECT_EQ(small.channels, 4);
  EXPECT_EQ(small.width, 25);
  // Each channel is constant, so interpolation cannot alter it. Channel 3 comes from the separate
  // K plane and must read 160.
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(Sample(small, 12, 10, c), 40 * (c + 1));
  Release(&small);
  Release(&cmyk);
}

TEST(ResampleImage, ARefusedSizeKeepsTheSourceAndLeavesNothing) {
  ImageRecord image = MakeUniform(50, 40, 3, 99);
  const int images = LibCountImages();
  const int64_t blocks = GetGlobalBlockCount();
  ImageRecord out{};
  // Handles count from 0, so a merely zeroed record would look as if it owned image 0.
  InitImageRecord(&out);
  EXPECT_EQ(ResampleImage(&image, &out, 3, 40, 0), 0);  // below the resampler's 5 pixels
  EXPECT_EQ(out.imageHandle, -1);
  EXPECT_EQ(LibCountImages(), images);
  EXPECT_EQ(GetGlobalBlockCount(), blocks);
  EXPECT_EQ(ResizeImage(&image, 20000, 40), 0);
  EXPECT_EQ(image.width, 50);
  // Reading the last pixel shows that the refused resize left the old bitmap in place and still
  // accessible.
  EXPECT_EQ(Sample(image, 49, 39, 2), 99);
  // The same size is a copy.
  ASSERT_EQ(ResampleImage(&image, &out, 50, 40, 1), 1);
  EXPECT_NE(out.imageHandle, image.imageHandle);
  EXPECT_EQ(Sample(out, 10, 10, 1), 99);
  Release(&out);
  Release(&image);
}
