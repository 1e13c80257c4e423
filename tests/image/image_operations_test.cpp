/*
 * Checks the operations that work on an already loaded image record: turning, cropping, resizing,
 * colour conversion, levels, row access, merging, appending and pasting. The tests build small
 * images from a formula or a single value, run one or more operations, and compare return codes,
 * sizes and chosen samples with values worked out by hand. Failure cases also check that the image
 * is unchanged and still readable. Results that own an image are released by the test, and the
 * indexed-colour services, which are global, are removed again after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "image/image_operations.h"
#include "image/image_primitives.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// One bright pixel in the top-left corner of each plane; where it ends up identifies the turn.
uint8_t Marked(int32_t x, int32_t y, int32_t) { return static_cast<uint8_t>(x == 0 && y == 0 ? 250 : 20); }
uint8_t Ramp(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 3 + y * 5 + c * 11) % 256); }

}  // namespace

TEST(Rotate, TurnsClockwiseByTheCropAngleElseTheRotationField) {
  struct Case {
    double cropAngle;
    int32_t rotation;
    int32_t markX, markY;  // where the top-left pixel of a 6 x 4 image goes
  };
  // A quarter turn clockwise moves the corner of a 6 x 4 image to (3, 0), 270 degrees to (0, 5)
  // and 180 degrees to (5, 3). The last two cases set both fields and show that a non-zero crop
  // angle wins over the rotation field.
  for (const Case& c : {Case{90, 0, 3, 0}, Case{0, 270, 0, 5}, Case{180, 90, 5, 3}, Case{90, 270, 3, 0}}) {
    ImageRecord image = MakeImage(6, 4, 4, Marked);
    image.cropAngle = c.cropAngle;
    image.rotation = c.rotation;
    ASSERT_EQ(RotateImageByRecord(&image), 1);
    const bool quarter = c.cropAngle == 90 || (c.cropAngle == 0 && c.rotation != 180);
    EXPECT_EQ(image.width, quarter ? 4 : 6);
    EXPECT_EQ(Sample(image, c.markX, c.markY, 0), 250) << c.cropAngle << "/" << c.rotation;
    EXPECT_EQ(Sample(image, c.markX, c.markY, 3), 250);  // the K plane turned with it
    Release(&image);
  }
  ImageRecord still = MakeImage(6, 4, 1, Marked);
  // With both angles zero there is nothing to turn, and the answer is 0 as for a refusal.
  EXPECT_EQ(RotateImageByRecord(&still), 0);
  Release(&still);
}

TEST(Rotate, AnAngleTheLibraryRefusesLeavesTheImageAsItWas) {
  ImageRecord image = MakeImage(6, 4, 3, Marked);
  EXPECT_EQ(RotateImage(&image, 45), 0);
  EXPECT_EQ(image.width, 6);
  // The pixel pointer must be valid again after the refusal, as callers go on using the record.
  ASSERT_NE(image.imageBits, nullptr);
  EXPECT_EQ(Sample(image, 0, 0, 1), 250);
  EXPECT_EQ(RotateImage(&image, std::numeric_limits<double>::quiet_NaN()), 0);
  Release(&image);
  ImageRecord empty{};
  InitImageRecord(&empty);
  EXPECT_EQ(RotateImage(&empty, 90), 0);
}

TEST(CropToRect, RoundsEdgesUpAndCropsBothPlanes) {
  ImageRecord image = MakeImage(100, 50, 4, Ramp);
  image.cropLeft = 10, image.cropTop = 5, image.cropRight = 99.2, image.cropBottom = 20.5;
  // Each edge gets 0.99 added and is then truncated, so whole numbers stay: left 10.99 gives 10,
  // top 5.99 gives 5. The size is 100 - 10 by 21 - 5.
  ASSERT_EQ(CropImageToRect(&image), 1);
  EXPECT_EQ(image.width, 90);   // 99.2 + 0.99 truncated is 100
  EXPECT_EQ(image.height, 16);  // 20.5 + 0.99 truncated is 21
  EXPECT_EQ(image.channels, 4);
  EXPECT_EQ(Sample(image, 0, 0, 2), Ramp(10, 5, 2));
  // The last sample comes from the separate K plane and shows that it was cut at the same offset
  // as the colour planes.
  EXPECT_EQ(Sample(image, 89, 15, 3), Ramp(99, 20, 3));
  Release(&image);
}

TEST(CropToRect, TheWholeImageIsNotCroppedAndAnEmptyRectFails) {
  ImageRecord image = MakeImage(30, 20, 3, Ramp);
  image.cropRight = 30.7, image.cropBottom = 20;
  const int32_t handle = image.imageHandle;
  // 30.7 + 0.99 truncates to 31, which is limited to the width of 30. The rectangle is then the
  // whole image, so the answer is 0 and the handle stays the same.
  EXPECT_EQ(CropImageToRect(&image), 0);
  EXPECT_EQ(image.imageHandle, handle);
  image.cropLeft = 40, image.cropRight = 50;
  // Right is limited to 30 while left is 40, so no area remains. That gives -1, distinct from the
  // 0 for nothing to crop.
  EXPECT_EQ(CropImageToRect(&image), -1);
  EXPECT_EQ(image.width, 30);
  ASSERT_NE(image.imageBits, nullptr);
  EXPECT_EQ(Sample(image, 29, 19, 0), Ramp(29, 19, 0));
  Release(&image);
}

TEST(FittedSize, KeepsTheAspectWithRoundedMulDiv) {
  struct Case {
    int32_t w, h, box, fw, fh;
  };
  // The longer side becomes the box size and the other follows: 333 * 256 / 1000 = 85.2 gives 85.
  // Small images are enlarged, and a very flat one can come out with a side of 0: 3 * 100 / 1000
  // rounds to 0.
  for (const Case& c : {Case{400, 300, 100, 100, 75}, Case{300, 400, 100, 75, 100}, Case{333, 1000, 256, 85, 256},
                        Case{50, 50, 128, 128, 128}, Case{1000, 3, 100, 100, 0}}) {
    int32_t w, h;
    FittedSize(c.w, c.h, c.box, &w, &h);
    EXPECT_EQ(w, c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fh) << c.w << "x" << c.h;
  }
  // Halves are rounded away from zero, so 10.5 gives 11 and -10.5 gives -11. A quotient beyond 32
  // bits and a divisor of 0 both give -1.
  EXPECT_EQ(MulDivRound(7, 3, 2), 11);
  EXPECT_EQ(MulDivRound(-7, 3, 2), -11);
  EXPECT_EQ(MulDivRound(2000000000, 2000000000, 4000000000 / 4), -1);  // does not fit
  EXPECT_EQ(MulDivRound(1, 1, 0), -1);
}

TEST(FittedCopy, ScalesTheResolutionWithTheWidth) {
  ImageRecord image = MakeImage(400, 200, 3, Ramp);
  image.resolution = 300;
  ImageRecord fitted{};
  ASSERT_EQ(MakeFittedCopy(&image, &fitted, 100), 1);
  EXPECT_EQ(fitted.width, 100);
  EXPECT_EQ(fitted.height, 50);
  // 300 dpi * 100 / 400 = 75, so the printed size stays the same.
  EXPECT_DOUBLE_EQ(fitted.resolution, 75);
  Release(&fitted);
  ASSERT_EQ(MakeFittedCopyFast(&image, &fitted, 80), 1);
  EXPECT_EQ(fitted.width, 80);
  Release(&fitted);
  // Works on the record itself instead of filling a second one: 400 x 200 in a box of 60 becomes
  // 60 x 30.
  ASSERT_EQ(FitImageInBox(&image, 60), 1);
  EXPECT_EQ(image.height, 30);
  Release(&image);
}

TEST(ResampleToDpi, LargeReductionsGoThroughAQuarterSizeStep) {
  int32_t sw, sh, w, h;
  // From 300 to 30 dpi is a factor of 0.1, so a quarter-size step of 250 x 200 comes before the
  // final 100 x 80. Halving goes directly, which the step width of 0 reports.
  ASSERT_TRUE(PlanDpiResample(1000, 800, 300, 30, &sw, &sh, &w, &h));
  EXPECT_EQ(sw, 250);
  EXPECT_EQ(sh, 200);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 80);
  ASSERT_TRUE(PlanDpiResample(1000, 800, 300, 150, &sw, &sh, &w, &h));
  EXPECT_EQ(sw, 0);
  EXPECT_EQ(w, 500);
  const double bad[] = {0, -72, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  // The old resolution is a divisor, so zero, negative and non-finite values are refused before a
  // size is computed.
  for (double old : bad) EXPECT_FALSE(PlanDpiResample(1000, 800, old, 300, &sw, &sh, &w, &h)) << old;
  EXPECT_FALSE(PlanDpiResample(1000, 800, 300, 0, &sw, &sh, &w, &h));
  EXPECT_FALSE(PlanDpiResample(1000, 800, 0.001, 300, &sw, &sh, &w, &h));  // beyond 32,000 pixels
}

TEST(ResampleToDpi, ResizesAndSetsTheResolutions) {
  ImageRecord image = MakeImage(1000, 80, 1, Ramp);
  image.resolution = 300;
  ASSERT_EQ(ResampleToDpi(&image, 30), 1);
  EXPECT_EQ(image.width, 100);
  EXPECT_EQ(image.height, 8);
  EXPECT_EQ(image.resolution, 30);
  EXPECT_EQ(image.inputResolution, 30);
  // The crop resolution counts while crop valid is set; a crop resolution of 0 is
  // refused with the image unchanged.
  image.cropValid = 1;
  image.cropResolution = 0;
  // With cropValid set the old resolution is the crop's, here 0, although the image itself has a
  // usable 30.
  EXPECT_EQ(ResampleToDpi(&image, 60), 0);
  EXPECT_EQ(image.width, 100);
  image.cropResolution = 15;
  ASSERT_EQ(ResampleToDpi(&image, 60), 1);
  // The factor is 60 / 15 = 4, not 60 / 30, which shows the crop resolution at work. The call then
  // clears cropValid, so the next one would use the image's own resolution again.
  EXPECT_EQ(image.width, 400);
  EXPECT_EQ(image.cropValid, 0);
  EXPECT_EQ(image.inputResolution, 30);
  // A resolution of 0 is accepted but changes nothing: the image keeps its 60 dpi.
  EXPECT_EQ(SetImageResolution(&image, 0), 1);
  EXPECT_EQ(image.resolution, 60);
  Release(&image);
}

TEST(ColourForm, RgbToGreyAndBack) {
  ImageRecord image = MakeImage(9, 5, 3, Ramp);
  ASSERT_EQ(ConvertImageRgbToGrey(&image, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(image.channels, 1);
  // The weights are 30, 59 and 11 percent for red, green and blue, with red in plane 2. Here (30 *
  // 44 + 59 * 33 + 11 * 22) / 100 is 35 after truncation.
  EXPECT_EQ(Sample(image, 4, 2, 0), (30 * Ramp(4, 2, 2) + 59 * Ramp(4, 2, 1) + 11 * Ramp(4, 2, 0)) / 100);
  // A second conversion is refused because the image already has one channel.
  EXPECT_EQ(ConvertImageRgbToGrey(&image, nullptr, nullptr, nullptr), 0);
  const uint8_t grey = Sample(image, 4, 2, 0);
  ASSERT_EQ(ConvertGreyToRgb(&image), 1);
  EXPECT_EQ(image.channels, 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Sample(image, 4, 2, c), grey);
  EXPECT_EQ(ConvertGreyToRgb(&image), 0);
  Release(&image);
}

TEST(ColourForm, WebPaletteIsTheCubeThenRampsThenBlack) {
  const uint8_t* p = WebPalette();
  // Entries are four bytes in the order blue, green, red, zero.
  auto rgb = [&](int i, int r, int g, int b) { return p[4 * i + 2] == r && p[4 * i + 1] == g && p[4 * i] == b && p[4 * i + 3] == 0; };
  EXPECT_TRUE(rgb(0, 255, 255, 255));
  EXPECT_TRUE(rgb(1, 255, 255, 204));  // blue varies fastest
  EXPECT_TRUE(rgb(6, 255, 204, 255));
  EXPECT_TRUE(rgb(36, 204, 255, 255));  // red slowest
  // Six steps per colour make 216 entries; leaving out black ends the cube at 214. The red, green,
  // blue and grey ramps follow with ten entries each, and black takes 255.
  EXPECT_TRUE(rgb(214, 0, 0, 51));      // black of the cube left out
  EXPECT_TRUE(rgb(215, 238, 0, 0));
  EXPECT_TRUE(rgb(224, 17, 0, 0));
  EXPECT_TRUE(rgb(225, 0, 238, 0));
  EXPECT_TRUE(rgb(235, 0, 0, 238));
  EXPECT_TRUE(rgb(245, 238, 238, 238));
  EXPECT_TRUE(rgb(254, 17, 17, 17));
  EXPECT_TRUE(rgb(255, 0, 0, 0));
}

TEST(ColourForm, IndexedForms) {
  // Without the indexed-colour services the cube forms are refused, image unchanged.
  RemoveIndexedColourServices();
  // The left half is white. The right half holds blue 0, green 51, red 102, a colour of the cube,
  // so it needs no approximation.
  ImageRecord image = MakeImage(12, 6, 3, [](int32_t x, int32_t, int32_t c) { return static_cast<uint8_t>(x < 6 ? 255 : 51 * c); });
  EXPECT_EQ(ConvertRgbToCubePalette(&image), 0);
  EXPECT_EQ(image.channels, 3);
  InstallNearestCubeStandIn();
  // The dither flag must not change the palette, so both settings are checked against the same
  // table.
  for (int noDither : {0, 1}) {
    ImageRecord copy{};
    ASSERT_EQ(CopyImage(&copy, &image), 1);
    ASSERT_EQ(ConvertRgbToIndexed(&copy, noDither, 1), 1);
    EXPECT_EQ(copy.channels, 1);
    uint8_t palette[1024];
    ASSERT_EQ(LibGetPalette(copy.imageHandle, palette), 1);
    EXPECT_EQ(std::memcmp(palette, WebPalette(), 1024), 0);
    EXPECT_EQ(Sample(copy, 0, 0, 0), 0);  // white
    Release(&copy);
  }
  // Removed before the next loop, so the library's reductions are shown to work without these
  // services; later tests also start without them.
  RemoveIndexedColourServices();
  // The library's reductions keep an image of few colours exactly.
  for (int noDither : {0, 1}) {
    ImageRecord copy{};
    ASSERT_EQ(CopyImage(&copy, &image), 1);
    ASSERT_EQ(ConvertRgbToIndexed(&copy, noDither, 0), 1);
    EXPECT_EQ(copy.channels, 1);
    uint8_t palette[1024];
    LibGetPalette(copy.imageHandle, palette);
    // The order of the library's palette is not fixed, so the colour is looked up through the
    // pixel's index instead of comparing the index.
    const uint8_t* entry = palette + 4 * Sample(copy, 8, 3, 0);
    EXPECT_EQ(entry[0], 0);
    EXPECT_EQ(entry[1], 51);
    EXPECT_EQ(entry[2], 102);
    Release(&copy);
  }
  Release(&image);
}

TEST(Levels, PointsAndTables) {
  // Values spanning 10 to 200 with no clipping: 9 maps to 0 and 201 to 255.
  uint32_t h[256] = {};
  for (int v = 10; v <= 200; ++v) h[v] = 3;
  const uint32_t n = 3 * 191;
  int black, white;
  FindLevelPoints(h, n, 0, 0, &black, &white);
  // Without clipping the points lie one step outside the used range, 10 - 1 and 200 + 1. The span
  // is 192, so value 10 maps to 1.33 + 0.5, truncated to 1, and 105 to 128.
  EXPECT_EQ(black, 9);
  EXPECT_EQ(white, 201);
  uint8_t table[256];
  BuildLevelsTable(h, n, 0, 0, table);
  EXPECT_EQ(table[9], 0);
  EXPECT_EQ(table[201], 255);
  EXPECT_EQ(table[10], static_cast<uint8_t>(1.0 / 192 * 255 + 0.5));
  EXPECT_EQ(table[105], static_cast<uint8_t>(96.0 / 192 * 255 + 0.5));
  // Clips that leave the white point not above the black point: the identity.
  BuildLevelsTable(h, n, 60, 60, table);
  for (int v = 0; v < 256; ++v) ASSERT_EQ(table[v], v);
  uint32_t empty[256] = {};
  // A histogram with a count of 0 also yields the identity table.
  BuildLevelsTable(empty, 0, 1, 1, table);
  EXPECT_EQ(table[77], 77);
}

TEST(Levels, StretchImagesAndLeaveLabColourAndCmykAlone) {
  // Plane 2 is L and runs from 50 to 128. The other two hold 100 + x, so any change to the colour
  // planes would show at x = 7.
  ImageRecord lab = MakeImage(40, 40, 3, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(c == 2 ? 50 + (x + y) : 100 + x); });
  lab.labFlag = 1;
  ASSERT_EQ(AutoLevels(&lab, 0, 0, 1), 1);
  EXPECT_EQ(Sample(lab, 7, 3, 0), 107);
  EXPECT_EQ(Sample(lab, 7, 3, 1), 107);
  EXPECT_LE(Sample(lab, 2, 2, 2), 1);       // the darkest sampled L goes to black
  EXPECT_GE(Sample(lab, 37, 37, 2), 254);  // the lightest to white
  Release(&lab);
  ImageRecord cmyk = MakeUniform(10, 10, 4, 9);
  // Four-channel images are refused by both the levels and the limit check.
  EXPECT_EQ(AutoLevels(&cmyk, 0, 0, 0), 0);
  uint32_t percent[4];
  EXPECT_EQ(CheckHistogramLimits(&cmyk, 1, 1, 1, 1, 1, 1, 1, 1, 0, percent), 0);
  Release(&cmyk);
}

TEST(HistogramLimits, CountThreeSamplesPerRgbPixel) {
  // Red 0, green and blue 255: a third of the samples lie below 1.
  ImageRecord image = MakeImage(40, 40, 3, [](int32_t, int32_t, int32_t c) { return static_cast<uint8_t>(c == 2 ? 0 : 255); });
  uint32_t percent[4];
  EXPECT_EQ(CheckHistogramLimits(&image, 50, 1, 0, 254, 100, 255, 0, 0, 0, percent), 0);
  // A third and two thirds of the samples are reported as 33 and 66, so percentages are truncated.
  // Lowering the first limit to 30 gives code 1, and raising the lower bound to 70 gives code 2.
  EXPECT_EQ(percent[0], 33u);
  EXPECT_EQ(percent[1], 66u);
  EXPECT_EQ(CheckHistogramLimits(&image, 30, 1, 0, 254, 100, 255, 0, 0, 0, percent), 1);
  EXPECT_EQ(CheckHistogramLimits(&image, 50, 1, 70, 254, 100, 255, 0, 0, 0, percent), 2);
  Release(&image);
}

TEST(HistogramLimits, CountsOfLargeImagesDoNotOverflow) {
  // 10,000 x 10,000 RGB: 60,750,000 samples; x 100 overflows 32 bits.
  uint64_t h[256] = {};
  h[0] = 60000000, h[255] = 750000;
  uint32_t percent[4];
  // 60,000,000 of 60,750,000 samples are 98.77 percent, reported as 98. A first limit of 99
  // passes, while 98 already gives code 1.
  EXPECT_EQ(EvaluateHistogramLimits(h, 60750000, 99, 1, 0, 254, 100, 255, 0, 255, percent), 0);
  EXPECT_EQ(percent[0], 98u);
  EXPECT_EQ(percent[1], 1u);
  EXPECT_EQ(percent[3], 98u);
  EXPECT_EQ(EvaluateHistogramLimits(h, 60750000, 98, 1, 0, 254, 100, 255, 0, 255, percent), 1);
  EXPECT_EQ(EvaluateHistogramLimits(h, 60750000, 99, 1, 0, 254, 100, 255, 99, 255, percent), 4);
}

TEST(Rows, ReadStopsAtTheBottomWithoutMovingTheCursor) {
  ImageRecord image = MakeImage(3, 4, 3, Ramp);
  uint8_t rows[2 * 9] = {};
  SetImageRowCursor(&image, 3);
  // One of the two rows asked for exists. It is copied, but the answer is 0, the cursor stays at 3
  // and the second row of the buffer is untouched.
  EXPECT_EQ(ReadImageRows(&image, rows, 2), 0);
  EXPECT_EQ(image.rowCursor, 3);
  EXPECT_EQ(rows[0], Ramp(0, 3, 0));
  EXPECT_EQ(rows[9], 0);
  SetImageRowCursor(&image, 1);
  ASSERT_EQ(ReadImageRows(&image, rows, 2), 1);
  EXPECT_EQ(image.rowCursor, 3);
  // The buffer holds rows of 3 * 3 bytes without padding, so index 9 + 4 is pixel 1, plane 1 of
  // the second row read, which is image row 2.
  EXPECT_EQ(rows[9 + 4], Ramp(1, 2, 1));
  Release(&image);
}

TEST(Rows, CmykRowsInterleaveTheKPlane) {
  ImageRecord image = MakeUniform(2, 2, 4, 0);
  const uint8_t in[2 * 8] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  SetImageRowCursor(&image, 0);
  // Each pixel takes four bytes in the buffer, although K lives in a plane of its own. Pixel (1,
  // 0) gets 5, 6, 7, 8 and pixel (0, 1) starts at the ninth byte, so its K is 12.
  ASSERT_EQ(WriteImageRows(&image, in, 2), 1);
  EXPECT_EQ(Sample(image, 1, 0, 0), 5);
  EXPECT_EQ(Sample(image, 1, 0, 3), 8);
  EXPECT_EQ(Sample(image, 0, 1, 3), 12);
  uint8_t out[16];
  SetImageRowCursor(&image, 0);
  ASSERT_EQ(ReadImageRows(&image, out, 2), 1);
  EXPECT_EQ(std::memcmp(in, out, 16), 0);
  SetImageRowCursor(&image, 1);
  // Starting at row 1 of 2, a write of two rows would pass the bottom and is refused.
  EXPECT_EQ(WriteImageRows(&image, in, 2), 0);
  Release(&image);
}

TEST(Merge, PlanesTakeTheSmallestCommonSize) {
  ImageRecord r = MakeUniform(10, 8, 1, 11), g = MakeUniform(9, 8, 1, 22), b = MakeUniform(10, 7, 1, 33);
  const int32_t handle = MergeRgbPlanes(&r, &g, &b);
  ASSERT_GE(handle, 0);
  ImageRecord rgb{};
  InitImageRecord(&rgb);
  // The merge returns a bare handle. Storing it in a record lets it be locked for reading and
  // freed by Release.
  rgb.imageHandle = handle;
  ASSERT_EQ(LockImageDib(&rgb, 0), 1);
  EXPECT_EQ(rgb.width, 9);
  EXPECT_EQ(rgb.height, 7);
  uint8_t px[3];
  Rgb(rgb, 8, 6, px);
  EXPECT_EQ(px[0], 11);
  EXPECT_EQ(px[2], 33);
  EXPECT_EQ(MergeRgbPlanes(&r, &rgb, &b), -1);  // not a single plane
  // A smaller K plate limits the CMYK image too.
  ImageRecord k = MakeUniform(10, 5, 1, 44), cmyk{};
  InitImageRecord(&cmyk);
  ASSERT_GE(MergeCmykPlanes(&cmyk, &r, &r, &r, &k), 0);
  EXPECT_EQ(cmyk.channels, 4);
  EXPECT_EQ(cmyk.height, 5);
  EXPECT_EQ(Sample(cmyk, 9, 4, 3), 44);
  for (ImageRecord* i : {&r, &g, &b, &rgb, &k, &cmyk}) Release(i);
}

TEST(Append, JoinsBesideOrBelowAndFillsMissingRowsWhite) {
  ImageRecord image = MakeUniform(4, 3, 3, 10), band = MakeUniform(6, 2, 3, 20);
  // Takes at most 5 of the band's 6 columns, so the width grows from 4 to 9. The height stays 3
  // because the taller image decides.
  ASSERT_GE(AppendImage(&image, &band, 5, 1), 0);
  EXPECT_EQ(image.width, 9);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(Sample(image, 3, 0, 0), 10);
  EXPECT_EQ(Sample(image, 8, 1, 0), 20);
  EXPECT_EQ(Sample(image, 8, 2, 0), 255);  // the band has only 2 rows
  // With a last argument of 0 the band goes below. The limit of 100 is capped to its 2 rows, so
  // the height becomes 5.
  ASSERT_GE(AppendImage(&image, &band, 100, 0), 0);
  EXPECT_EQ(image.height, 5);
  EXPECT_EQ(image.width, 9);
  EXPECT_EQ(Sample(image, 5, 4, 2), 20);
  EXPECT_EQ(Sample(image, 7, 4, 2), 255);  // the band is narrower than the image
  ImageRecord grey = MakeUniform(4, 3, 1, 1);
  // Images with different channel counts are not joined, and the first one keeps its size.
  EXPECT_EQ(AppendImage(&image, &grey, 10, 1), -1);
  EXPECT_EQ(image.width, 9);
  // White in a Lab image is L 255 with a and b 0.
  ImageRecord lab = MakeUniform(2, 2, 3, 60), short1 = MakeUniform(2, 1, 3, 60);
  lab.labFlag = 1;
  ASSERT_GE(AppendImage(&lab, &short1, 2, 1), 0);
  EXPECT_EQ(Sample(lab, 3, 1, 0), 0);
  EXPECT_EQ(Sample(lab, 3, 1, 2), 255);
  for (ImageRecord* i : {&image, &band, &grey, &lab, &short1}) Release(i);
}

TEST(Paste, IsClippedToBothImages) {
  struct Case {
    int32_t x, y, rows;
  };
  // The answer is the number of rows pasted. At (-3, -2) two of the four rows remain, at (8, 5)
  // one; starting at the right border or ending at the top border leaves none.
  for (const Case& c : {Case{2, 1, 4}, Case{-3, -2, 2}, Case{8, 5, 1}, Case{10, 0, 0}, Case{0, -4, 0}}) {
    ImageRecord image = MakeUniform(10, 6, 1, 0), other = MakeImage(5, 4, 1, Ramp);
    EXPECT_EQ(PasteImage(&image, &other, c.x, c.y), c.rows) << c.x << "," << c.y;
    if (c.rows > 0) {
      const int32_t ix = std::max(c.x, 0), iy = std::max(c.y, 0);
      // The first visible target pixel comes from the source shifted by the offset: at (-3, -2),
      // target (0, 0) shows source (3, 2).
      EXPECT_EQ(Sample(image, ix, iy, 0), Ramp(ix - c.x, iy - c.y, 0));
    }
    Release(&image);
    Release(&other);
  }
  ImageRecord image = MakeUniform(10, 6, 1, 0), rgb = MakeUniform(5, 4, 3, 9);
  EXPECT_EQ(PasteImage(&image, &rgb, 0, 0), 0);
  Release(&image);
  Release(&rgb);
}

TEST(Whiten, SetsMaskedPixelsWhite) {
  ImageRecord image = MakeUniform(3, 2, 3, 40);
  // One byte per pixel, row after row without padding. Any non-zero value marks a pixel, so the 9
  // at index 5 whitens (2, 1).
  const uint8_t mask[6] = {0, 1, 0, 0, 0, 9};
  ASSERT_EQ(WhitenByMask(&image, mask), 1);
  EXPECT_EQ(Sample(image, 1, 0, 0), 255);
  EXPECT_EQ(Sample(image, 2, 1, 2), 255);
  EXPECT_EQ(Sample(image, 0, 0, 1), 40);
  Release(&image);
}

TEST(EmptyRecord, EveryOperationAnswersZero) {
  ImageRecord empty{};
  InitImageRecord(&empty);
  uint32_t percent[4];
  uint8_t buffer[16];
  EXPECT_EQ(RotateImageByRecord(&empty), 0);
  // Cropping differs from the rest and answers -1, the same code as for a rectangle without area.
  EXPECT_EQ(CropImageToRect(&empty), -1);
  EXPECT_EQ(ResampleToDpi(&empty, 72), 0);
  EXPECT_EQ(ConvertGreyToRgb(&empty), 0);
  EXPECT_EQ(ConvertRgbToIndexed(&empty, 0, 0), 0);
  EXPECT_EQ(AutoLevels(&empty, 0, 0, 0), 0);
  EXPECT_EQ(CheckHistogramLimits(&empty, 1, 1, 1, 1, 1, 1, 1, 1, 0, percent), 0);
  EXPECT_EQ(SharpenImage(&empty, 100, 5, 0), 0);
  EXPECT_EQ(ReadImageRows(&empty, buffer, 1), 0);
  EXPECT_EQ(FitImageInBox(&empty, 10), 0);
}
