// The Lab filter set on b, a, L images, and the byte passes around resampling.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/channel_record.h"
#include "image/image_primitives.h"
#include "image/lab_filters.h"
#include "image/rank_filter.h"
#include "image_test_support.h"

namespace {

// Byte positions within a pixel, used both as the channel argument of Sample and as offsets into
// raw rows.
constexpr int kB = 0, kA = 1, kL = 2;

using Plane = std::vector<uint8_t>;

// Takes the rows with their padding, so comparing two results also notices a change in the padding
// bytes.
Plane Bytes3(const ImageRecord& image) {
  return Plane(image.imageBits, image.imageBits + PlaneRowBytes(image.width, 3) * image.height);
}

// One byte of every pixel, as a 1-byte plane with rows padded to 4.
Plane Channel(const ImageRecord& image, int byte) {
  const size_t stride = static_cast<size_t>(PlaneRowBytes(image.width, 1));
  // Padding starts as zero in each plane made here, and rows keep their storage order, so planes
  // from the same size of image can be compared directly.
  Plane p(stride * image.height, 0);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      p[stride * y + x] = image.imageBits[PlaneRowBytes(image.width, 3) * y + 3 * x + byte];
  return p;
}

// The same size and seed give the same pixels, which lets a test rebuild an image instead of
// copying it. The generator is captured by reference so that it advances from sample to sample.
ImageRecord NoisyLab(int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 rng(seed);
  ImageRecord image = MakeImage(width, height, 3, [&rng](int32_t, int32_t, int32_t) { return static_cast<uint8_t>(rng()); });
  image.labFlag = 1;
  return image;
}

// Everything but the main switch is zero, so a test turns on just the filter whose fields it sets
// afterwards.
LabFilterSet NoFilters() {
  LabFilterSet s;
  std::memset(&s, 0, sizeof s);
  s.on = 1;
  return s;
}

TEST(LabFilters, OnlyTheLightnessDustFilterFiltersOnlyLightness) {
  ImageRecord image = NoisyLab(31, 23, 1);
  const Plane a = Channel(image, kA), b = Channel(image, kB);
  Plane l = Channel(image, kL);
  // The expected plane comes from calling RankFilter directly with the radius 2 and threshold 12
  // that the filter set gets below. It works on a copy taken before ApplyLabFilters changes the
  // image.
  RankFilter(l.data(), 31, 23, 1, 2, 12, 50, kRankBrightPass | kRankDarkPass, 0);
  LabFilterSet s = NoFilters();
  s.lDustRadius = 2;
  s.lDustThreshold = 12;
  ASSERT_EQ(ApplyLabFilters(&image, &s), 1);
  EXPECT_EQ(Channel(image, kL), l);
  EXPECT_EQ(Channel(image, kA), a);
  EXPECT_EQ(Channel(image, kB), b);
  Release(&image);
}

TEST(LabFilters, LightnessBlurAmountCountsTenthsInFifths) {
  // 0.7: one full 3 x 3 blur and one at 40 percent.
  ImageRecord image = NoisyLab(19, 14, 2);
  Plane l = Channel(image, kL);
  // 0.7 is 7 tenths: 7 / 5 gives one full pass, and the remaining 2 tenths count 20 percent each,
  // which gives the 40. The order matters, because each pass rounds its result to bytes.
  WeightedBlur3x3(l.data(), 19, 14, 1, 100);
  WeightedBlur3x3(l.data(), 19, 14, 1, 40);
  LabFilterSet s = NoFilters();
  s.lBlurRadius = 0.7;
  ASSERT_EQ(ApplyLabFilters(&image, &s), 1);
  EXPECT_EQ(Channel(image, kL), l);
  Release(&image);
}

TEST(LabFilters, ColourChannelsAreFilteredAsOffsetValues) {
  // a is -1 everywhere but +1 at one pixel. Blurred as signed values around 0 it stays
  // near 0 (bytes 255, 0 or 1); blurred as the raw bytes 255 and 1 it would give
  // values near 192.
  ImageRecord image = MakeImage(9, 9, 3, [](int32_t x, int32_t y, int32_t c) {
    if (c == kA) return static_cast<uint8_t>(x == 4 && y == 4 ? 1 : 255);
    return static_cast<uint8_t>(c == kL ? 128 : 0);
  });
  image.labFlag = 1;
  LabFilterSet s = NoFilters();
  // 5 tenths make exactly one full pass under the same count of tenths in fifths.
  s.aBlurRadius = 0.5;
  ASSERT_EQ(ApplyLabFilters(&image, &s), 1);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const uint8_t a = Sample(image, x, y, kA);
      EXPECT_TRUE(a == 255 || a <= 1) << x << "," << y << " " << int(a);
      EXPECT_EQ(Sample(image, x, y, kL), 128);
      EXPECT_EQ(Sample(image, x, y, kB), 0);
    }
  // A speck in b goes with the b dust filter, in offset form as well: -100 among -1.
  ImageRecord speck = MakeImage(9, 9, 3, [](int32_t x, int32_t y, int32_t c) {
    // Byte 156 is -100 as a signed value and 255 is -1. With 128 added they become 28 and 127, a
    // difference of 99 that is well above the threshold of 10, so the speck is replaced by its
    // surroundings.
    if (c == kB) return static_cast<uint8_t>(x == 4 && y == 4 ? 156 : 255);
    return static_cast<uint8_t>(c == kL ? 128 : 0);
  });
  speck.labFlag = 1;
  LabFilterSet d = NoFilters();
  d.bDustRadius = 1;
  d.bDustThreshold = 10;
  ASSERT_EQ(ApplyLabFilters(&speck, &d), 1);
  EXPECT_EQ(Sample(speck, 4, 4, kB), 255);
  Release(&speck);
  Release(&image);
}

TEST(LabFilters, HostileAmountsAndRadiiNeitherHangNorOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // One row drives all three blurs and all three dust filters, but sharpening only for lightness,
  // which is the one channel given sharpen fields here. The text in what identifies the row when a
  // check fails.
  struct Case {
    const char* what;
    double blur, sharpenRadius, dustRadius;
    int32_t sharpenAmount, sharpenThreshold, dustThreshold;
    int changes;  // 0 unchanged, 1 changed, 2 either (only no fault is asked)
  } cases[] = {
      {"NaN everywhere", nan, nan, nan, 0, 0, 0, 0},
      {"negative", -5, -1, -3, 0, 0, 0, 0},
      {"minus infinity", -inf, -inf, -inf, 0, 0, 0, 0},
      {"infinite blur counts as 0", inf, 0, 0, 0, 0, 0, 0},
      {"huge blur counts as 100", 1e300, 0, 0, 0, 0, 0, 1},
      {"largest amount, smallest thresholds", 0, 1e300, 1e300, INT_MAX, INT_MIN, INT_MIN, 1},
      {"smallest amount, largest thresholds", 0, 2, 2, INT_MIN, INT_MAX, INT_MAX, 2},
  };
  for (const Case& c : cases) {
    ImageRecord image = NoisyLab(17, 13, 3);
    const Plane before = Bytes3(image);
    LabFilterSet s = NoFilters();
    s.lBlurRadius = s.aBlurRadius = s.bBlurRadius = c.blur;
    s.lSharpenRadius = c.sharpenRadius;
    s.lSharpenAmount = c.sharpenAmount;
    s.lSharpenThreshold = c.sharpenThreshold;
    s.lDustRadius = s.aDustRadius = s.bDustRadius = c.dustRadius;
    s.lDustThreshold = s.aDustThreshold = s.bDustThreshold = c.dustThreshold;
    // Odd values are not an error: the call still has to return 1, and a filter whose value is
    // unusable leaves the pixels alone.
    EXPECT_EQ(ApplyLabFilters(&image, &s), 1) << c.what;
    if (c.changes != 2) {
      // Comparing the whole buffer covers b, a and L at once, so one altered byte counts as a
      // change.
      EXPECT_EQ(Bytes3(image) != before, c.changes == 1) << c.what;
    }
    Release(&image);
  }
}

TEST(LabFilters, RefuseImagesThatAreNotThreeChannel) {
  LabFilterSet s = NoFilters();
  // A real blur is requested, so an unchanged image shows a refusal and not merely an empty filter
  // set.
  s.lBlurRadius = 1;
  ImageRecord grey = MakeImage(8, 8, 1, [](int32_t x, int32_t, int32_t) { return static_cast<uint8_t>(x * 30); });
  EXPECT_EQ(ApplyLabFilters(&grey, &s), 0);
  // Column 3 was built as 3 * 30 = 90, so this value shows that the refused image was not touched.
  EXPECT_EQ(Sample(grey, 3, 3, 0), 90);
  Release(&grey);
  ImageRecord cmyk = MakeUniform(8, 8, 4, 10);
  EXPECT_EQ(ApplyLabFilters(&cmyk, &s), 0);
  Release(&cmyk);
}

TEST(LabPasses, ChromaOffsetGoesAndComesBackOnLabImagesOnly) {
  ImageRecord lab = NoisyLab(7, 5, 4);
  const Plane before = Bytes3(lab);
  EXPECT_EQ(FlipLabChromaOffset(&lab), 1);
  const Plane flipped = Bytes3(lab);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) {
      const size_t at = static_cast<size_t>(PlaneRowBytes(7, 3)) * y + 3 * x;
      // Adding 128 modulo 256 flips the top bit: 200 becomes 72, and a second pass brings 200
      // back. The cast is needed because the sum is an int and would otherwise stay 328.
      EXPECT_EQ(flipped[at + kB], static_cast<uint8_t>(before[at + kB] + 128));
      EXPECT_EQ(flipped[at + kA], static_cast<uint8_t>(before[at + kA] + 128));
      EXPECT_EQ(flipped[at + kL], before[at + kL]);
    }
  EXPECT_EQ(RestoreLabChromaOffset(&lab), 1);
  EXPECT_EQ(Bytes3(lab), before);
  Release(&lab);
  // Size and seed match the Lab image above, so before describes these pixels too and only the
  // flag differs. Both passes still return 1 when they have nothing to do.
  ImageRecord rgb = NoisyLab(7, 5, 4);
  rgb.labFlag = 0;
  EXPECT_EQ(FlipLabChromaOffset(&rgb), 1);
  EXPECT_EQ(Bytes3(rgb), before);
  EXPECT_EQ(RestoreLabChromaOffset(&rgb), 1);
  EXPECT_EQ(Bytes3(rgb), before);
  Release(&rgb);
}

TEST(LabPasses, SwapRedBlueExchangesTheOuterBytesOfThreeByteImages) {
  // The largest value is 160 + 20 + 2 = 182, so nothing wraps, and the three bytes of a pixel
  // always differ, which makes the exchange visible.
  ImageRecord rgb = MakeImage(5, 3, 3, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * 40 + y * 10 + c); });
  EXPECT_EQ(SwapRedBlue(&rgb), 1);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(Sample(rgb, x, y, 0), x * 40 + y * 10 + 2);
      EXPECT_EQ(Sample(rgb, x, y, 1), x * 40 + y * 10 + 1);
      EXPECT_EQ(Sample(rgb, x, y, 2), x * 40 + y * 10);
    }
  Release(&rgb);
  ImageRecord grey = MakeImage(5, 3, 1, [](int32_t x, int32_t, int32_t) { return static_cast<uint8_t>(x); });
  // A one-byte image counts as success and keeps its pixels.
  EXPECT_EQ(SwapRedBlue(&grey), 1);
  EXPECT_EQ(Sample(grey, 4, 1, 0), 4);
  Release(&grey);
}

}  // namespace
