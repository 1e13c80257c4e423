/*
 * Checks the decisions of a job as plain calculations: values go in and a choice, a number or a
 * refusal comes out, without files or images. Colour modes, crops and resampling run through
 * tables whose rows carry a name, so that a failure tells which row broke. The remaining tests pin
 * single results, mostly at the edges: the value on a bound, the first one past it, and products
 * beyond 32 bits. The tests share no state and can run in any order.
 */
#include "server/job_decisions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Colour modes: the table of decisions by image kind, Lab flag and target.
struct ColourCase {
  const char* name;
  // Targets count 0 grey, 1 RGB, 2 Lab and 3 CMYK, while the modes use 0 grey, 1 RGB, 2 CMYK and 7
  // Lab. RGB to CMYK is therefore target 3 but outputMode 2. The report codes follow the numbering
  // of the targets.
  int32_t channels, labFlag, keepsCopy, target, icc;
  int32_t prePass, rgbToGrey, neutral;
  uint32_t sourceMode, outputMode;
  int32_t sourceInk, outputInk, reportInput, reportOutput;
};

// A pre-pass changes the source mode but not the reported input: Lab to CMYK without ICC is
// converted to RGB first, so sourceMode is 1 while reportInput stays 2. With ICC it goes straight
// from 7 to 2. Source ink amounts belong to four-channel inputs, output ink amounts to a CMYK
// output made from RGB or Lab. A kept copy overrides target 3 and leaves the image RGB, and a
// four-channel image with the unknown target 9 is treated as CMYK.
const ColourCase kColourCases[] = {
    {"GreyAnyTarget", 1, 0, 0, 3, 0, kPrePassNone, 0, 0, 0, 0, 0, 0, 0, 0},
    {"RgbToBw", 3, 0, 0, 0, 0, kPrePassNone, 1, 0, 0, 0, 0, 0, 1, 0},
    {"RgbToRgb", 3, 0, 0, 1, 0, kPrePassNone, 0, 0, 1, 1, 0, 0, 1, 1},
    {"RgbToLab", 3, 0, 0, 2, 0, kPrePassNone, 0, 0, 1, 7, 0, 0, 1, 2},
    {"RgbToCmyk", 3, 0, 0, 3, 0, kPrePassNone, 0, 0, 1, 2, 0, 1, 1, 3},
    {"RgbWithJpegCopyStaysRgb", 3, 0, 1, 3, 0, kPrePassNone, 0, 0, 1, 1, 0, 0, 1, 1},
    {"LabToRgbFirst", 3, 1, 0, 1, 0, kPrePassLabToRgb, 0, 0, 1, 1, 0, 0, 2, 1},
    {"LabStaysLab", 3, 1, 0, 2, 0, kPrePassNone, 0, 0, 7, 7, 0, 0, 2, 2},
    {"LabToCmykThroughIcc", 3, 1, 0, 3, 1, kPrePassNone, 0, 0, 7, 2, 0, 1, 2, 3},
    {"LabToCmykWithoutIccGoesThroughRgb", 3, 1, 0, 3, 0, kPrePassLabToRgb, 0, 0, 1, 2, 0, 1, 2, 3},
    {"LabToBwGoesThroughRgb", 3, 1, 0, 0, 0, kPrePassLabToRgb, 1, 0, 0, 0, 0, 0, 2, 0},
    {"PhotoCdLabToRgbWithNeutralProfile", 3, 2, 0, 3, 0, kPrePassPhotoCdToRgb, 0, 1, 1, 2, 0, 1, 2, 3},
    {"CmykToBw", 4, 0, 0, 0, 0, kPrePassNone, 0, 0, 2, 0, 1, 0, 3, 0},
    {"CmykToRgb", 4, 0, 0, 1, 0, kPrePassNone, 0, 0, 2, 1, 1, 0, 3, 1},
    {"CmykToLab", 4, 0, 0, 2, 0, kPrePassNone, 0, 0, 2, 7, 1, 0, 3, 2},
    {"CmykToCmyk", 4, 0, 0, 3, 0, kPrePassNone, 0, 0, 2, 2, 1, 0, 3, 3},
    {"CmykOtherTargetIsCmyk", 4, 0, 0, 9, 0, kPrePassNone, 0, 0, 2, 2, 1, 0, 3, 3},
};

class ColourModes : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourModes, FollowTheDecisionTable) {
  const ColourCase& k = GetParam();
  const JobColourChoice c = DecideJobColourModes(k.channels, k.labFlag, k.keepsCopy, k.target, k.icc);
  EXPECT_EQ(c.prePass, k.prePass);
  EXPECT_EQ(c.rgbToGrey, k.rgbToGrey);
  // Has no column of its own because it has to equal the grey flag in every row.
  EXPECT_EQ(c.noProfileName, k.rgbToGrey);
  EXPECT_EQ(c.neutralProfile, k.neutral);
  EXPECT_EQ(c.sourceMode, k.sourceMode);
  EXPECT_EQ(c.outputMode, k.outputMode);
  EXPECT_EQ(c.sourceInkAmounts, k.sourceInk);
  EXPECT_EQ(c.outputInkAmounts, k.outputInk);
  EXPECT_EQ(c.reportInput, k.reportInput);
  EXPECT_EQ(c.reportOutput, k.reportOutput);
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ColourModes, testing::ValuesIn(kColourCases),
                         [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// The crop asked of the loader.
struct OverrideValues {
  // -1 marks a value that was not given. Slots 3 to 6 are left, top, right and bottom in
  // hundredths of a percent, slot 7 is the width and slot 8 the angle.
  int32_t v[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Returns the object itself so that calls can be chained. The cases below copy the result before
  // the temporary ends.
  OverrideValues& Set(int i, int32_t value) {
    v[i] = value;
    return *this;
  }
};

TEST(CropRequestFromOverride, WithoutOverrideTheChannelFrameGivesHundredthsTruncated) {
  const OverrideValues none;
  // The frame is in percent: 12.349 gives 1234.9 and is cut to 1234, 87.655 gives 8765.5 and is
  // cut to 8765.
  const double frame[4] = {12.349, 0.5, 87.655, 100.0};
  CropRequest crop;
  ASSERT_TRUE(MakeJobCropRequest(none.v, 1, frame, &crop));
  EXPECT_EQ(crop.left, 1234);
  EXPECT_EQ(crop.top, 50);
  EXPECT_EQ(crop.right, 8765);
  EXPECT_EQ(crop.bottom, 10000);
  EXPECT_EQ(crop.targetWidth, 0);
  EXPECT_EQ(crop.angle, 0);
  // With neither an override nor a channel frame there is no crop to ask for; a null override
  // counts as none given.
  EXPECT_FALSE(MakeJobCropRequest(none.v, 0, frame, &crop));
  EXPECT_FALSE(MakeJobCropRequest(nullptr, 0, frame, &crop));
}

TEST(CropRequestFromOverride, AFrameOfHostileValuesStaysInRange) {
  // NaN and the huge negative value end at 0, the huge positive one and infinity at 10000, so no
  // edge leaves the image.
  const double frame[4] = {std::nan(""), -5e300, 1e300, std::numeric_limits<double>::infinity()};
  CropRequest crop;
  ASSERT_TRUE(MakeJobCropRequest(nullptr, 1, frame, &crop));
  EXPECT_EQ(crop.left, 0);
  EXPECT_EQ(crop.top, 0);
  EXPECT_EQ(crop.right, 10000);
  EXPECT_EQ(crop.bottom, 10000);
}

struct CropCase {
  const char* name;
  OverrideValues values;
  double left, top, right, bottom, width, angle;
};

// One crop, width or angle value is enough to drop the channel's frame, and edges not given then
// come from the whole image, 0 to 10000. A right edge that is 0, above 10000 or not past the left
// edge falls back to 10000: with left 5000 and right 5000 the crop runs from 5000 to 10000.
TEST(CropRequestFromOverride, EdgesReplaceTheWholeImageOnlyWhenTheyMakeSense) {
  const CropCase cases[] = {
      {"rotation alone", OverrideValues().Set(8, 90), 0, 0, 10000, 10000, 0, 90},
      {"left and top", OverrideValues().Set(3, 1000).Set(4, 2000), 1000, 2000, 10000, 10000, 0, 0},
      {"right 0 kept whole", OverrideValues().Set(5, 0), 0, 0, 10000, 10000, 0, 0},
      {"right above 10000 kept whole", OverrideValues().Set(5, 10001), 0, 0, 10000, 10000, 0, 0},
      {"right not past left ignored", OverrideValues().Set(3, 5000).Set(5, 5000), 5000, 0, 10000, 10000, 0, 0},
      {"bottom not past top ignored", OverrideValues().Set(4, 7000).Set(6, 6000), 0, 7000, 10000, 10000, 0, 0},
      {"all four", OverrideValues().Set(3, 100).Set(4, 200).Set(5, 9000).Set(6, 9500), 100, 200, 9000, 9500, 0, 0},
      {"width taken", OverrideValues().Set(7, 4000), 0, 0, 10000, 10000, 4000, 0},
  };
  // Would give 1000 to 9000 on both axes, so a case that wrongly lets the frame through shows up.
  const double frame[4] = {10, 10, 90, 90};
  for (const CropCase& k : cases) {
    CropRequest crop;
    ASSERT_TRUE(MakeJobCropRequest(k.values.v, 1, frame, &crop)) << k.name;
    EXPECT_EQ(crop.left, k.left) << k.name;
    EXPECT_EQ(crop.top, k.top) << k.name;
    EXPECT_EQ(crop.right, k.right) << k.name;
    EXPECT_EQ(crop.bottom, k.bottom) << k.name;
    EXPECT_EQ(crop.targetWidth, k.width) << k.name;
    EXPECT_EQ(crop.angle, k.angle) << k.name;
  }
}

TEST(CropRequestFromOverride, AnOverrideOfQualityOnlyLeavesTheChannelFrame) {
  // Slots 0 to 2 say nothing about the crop, so the frame still applies and its left edge of 1
  // percent becomes 100.
  const OverrideValues values = OverrideValues().Set(0, 1).Set(1, 0).Set(2, 300);
  const double frame[4] = {1, 2, 3, 4};
  CropRequest crop;
  ASSERT_TRUE(MakeJobCropRequest(values.v, 1, frame, &crop));
  EXPECT_EQ(crop.left, 100);
  EXPECT_EQ(crop.bottom, 400);
}

// Quality values.
TEST(QualityTable, TheLevelPicksTheChannelsValueAndStaysInTheTable) {
  // A level outside 0 to 5 is brought to the nearest end before the lookup: -1 reads entry 0,
  // while 6 and 1 << 30 read entry 5.
  const int32_t table[6] = {0, 95, 85, 75, 70, 65};
  EXPECT_EQ(LookUpJobQuality(table, 0), 0);
  EXPECT_EQ(LookUpJobQuality(table, 2), 85);
  EXPECT_EQ(LookUpJobQuality(table, 5), 65);
  EXPECT_EQ(LookUpJobQuality(table, -1), 0);
  EXPECT_EQ(LookUpJobQuality(table, 6), 65);
  EXPECT_EQ(LookUpJobQuality(table, 1 << 30), 65);
}

// Resampling.
JobResampleInput DpiChannel() {
  // Zeroes all fields, and a width, size or resolution limit of 0 sets no condition. The cases
  // below switch on one at a time.
  JobResampleInput in{};
  in.resizeOn = 1;
  in.mode = 0;
  in.target = 180;
  in.lower = 170;
  in.upper = 190;
  // -1 means no override, so the channel's own target and bounds count.
  in.overrideDpi = -1;
  in.width = 1000;
  in.height = 800;
  in.inputResolution = 72;
  in.outputMode = 1;
  return in;
}

struct ResampleCase {
  const char* name;
  JobResampleInput in;
  int32_t action, value;
};

// Works on its own copy, so base stays the same for every row. The lambdas capture nothing, which
// lets them convert to a plain function pointer.
JobResampleInput With(JobResampleInput in, void (*change)(JobResampleInput&)) {
  change(in);
  return in;
}

// The target is capped at four times the input: 72 dpi allows 288, so 180 stands, but 40 dpi
// allows only 160. The bounds are exclusive at the lower end: 180 keeps its size, 170 is resized.
// A target of 100 pixel/cm is 254 dpi.
TEST(Resampling, ConditionsAndBoundsDecideWhetherAndHowTheImageIsResized) {
  // 1000 pixels at 72 dpi are 13.9 inches or 35.3 cm, which is why width limits of 13 inches and
  // 35 cm stop the resize and 36 cm does not. At 180 dpi the output is 2500 x 2000 x 3 =
  // 15,000,000 bytes, between the size limits 14 and 16. A resolution limit of 29 pixel/cm is 73.7
  // dpi and so above 72.
  const JobResampleInput base = DpiChannel();
  const ResampleCase cases[] = {
      {"to the target, at most four times the input", base, kResampleToDpi, 180},
      {"within the bounds", With(base, [](JobResampleInput& i) { i.inputResolution = 180; }), kResampleKeepSize, 0},
      {"on the lower bound", With(base, [](JobResampleInput& i) { i.inputResolution = 170; }), kResampleToDpi, 180},
      {"off", With(base, [](JobResampleInput& i) { i.resizeOn = 0; }), kResampleOff, 0},
      {"no input resolution", With(base, [](JobResampleInput& i) { i.inputResolution = 0; }), kResampleOff, 0},
      {"four times the input caps", With(base, [](JobResampleInput& i) { i.inputResolution = 40; }), kResampleToDpi,
       160},
      {"override 300 on 295 dpi", With(base, [](JobResampleInput& i) {
         // An override resizes even with resizeOn at 0, but 295 dpi is near enough to 300 to keep
         // the size. From 72 dpi the same override is capped at 288.
         i.resizeOn = 0, i.overrideDpi = 300, i.inputResolution = 295;
       }),
       kResampleKeepSize, 0},
      {"override 300 on 72 dpi", With(base, [](JobResampleInput& i) { i.resizeOn = 0, i.overrideDpi = 300; }),
       kResampleToDpi, 288},
      {"pixel/cm 100 on 72 dpi", With(base, [](JobResampleInput& i) { i.mode = 1, i.target = 100; }), kResampleToDpi,
       254},
      {"wider than the limit (cm)", With(base, [](JobResampleInput& i) { i.widthLimit = 35, i.widthUnit = 1; }),
       kResampleOff, 0},
      {"narrower than the limit (cm)", With(base, [](JobResampleInput& i) { i.widthLimit = 36, i.widthUnit = 1; }),
       kResampleToDpi, 180},
      {"wider than the limit (inch)", With(base, [](JobResampleInput& i) { i.widthLimit = 13; }), kResampleOff, 0},
      {"output larger than the size limit", With(base, [](JobResampleInput& i) { i.sizeLimit = 14; }), kResampleOff,
       0},
      {"output within the size limit", With(base, [](JobResampleInput& i) { i.sizeLimit = 16; }), kResampleToDpi, 180},
      {"no size test for Lab", With(base, [](JobResampleInput& i) { i.sizeLimit = 1, i.outputMode = 7; }),
       kResampleToDpi, 180},
      {"input resolution below the limit", With(base, [](JobResampleInput& i) { i.resolutionLimit = 100; }),
       kResampleOff, 0},
      {"input resolution above the limit", With(base, [](JobResampleInput& i) { i.resolutionLimit = 70; }),
       kResampleToDpi, 180},
      {"limit in pixel/cm", With(base, [](JobResampleInput& i) { i.resolutionLimit = 29, i.resolutionUnit = 1; }),
       kResampleOff, 0},
      {"limit in pixels", With(base, [](JobResampleInput& i) { i.resolutionLimit = 1001, i.resolutionUnit = 2; }),
       kResampleOff, 0},
      {"box: inside", With(base, [](JobResampleInput& i) { i.mode = 2, i.target = 900, i.lower = 500, i.upper = 1200; }),
       kResampleKeepSize, 0},
      {"box: too large, conditions skipped", With(base, [](JobResampleInput& i) {
         // The longer side of 1000 exceeds the upper bound of 900, so the image is fitted to 600.
         // The width limit of 1 would stop a resize by dpi but is not looked at here.
         i.mode = 2, i.target = 600, i.lower = 500, i.upper = 900, i.widthLimit = 1;
       }),
       kResampleFitBox, 600},
      {"box with override resamples by dpi", With(base, [](JobResampleInput& i) {
         // The override takes the place of the box, and 144 is below the cap of 288.
         i.mode = 2, i.target = 600, i.overrideDpi = 144;
       }),
       kResampleToDpi, 144},
  };
  for (const ResampleCase& k : cases) {
    // For kResampleOff and kResampleKeepSize the value has to be 0, not a leftover target.
    const JobResamplePlan plan = PlanJobResampling(k.in);
    EXPECT_EQ(plan.action, k.action) << k.name;
    EXPECT_EQ(plan.value, k.value) << k.name;
  }
}

// The fixed-size stamp.
TEST(Stamp, EachUnitGivesItsResolutionAndANonPositiveValueSkipsIt) {
  // The -1 shows whether a call wrote a result: refused calls must leave dpi alone, which the last
  // line of the test checks.
  double dpi = -1;
  ASSERT_TRUE(JobStampResolution(0, 300, 3000, &dpi));
  EXPECT_DOUBLE_EQ(dpi, 300);
  ASSERT_TRUE(JobStampResolution(1, 100, 3000, &dpi));
  EXPECT_DOUBLE_EQ(dpi, 254);
  // 3000 / 7 is 428.57, cut to whole dots per inch.
  ASSERT_TRUE(JobStampResolution(2, 7, 3000, &dpi));  // 3000 pixels over 7 inch
  EXPECT_DOUBLE_EQ(dpi, 428);
  // Unit 3 is a width in centimetres: 3000 / 20 = 150 pixel/cm, times 2.54 is 381.
  ASSERT_TRUE(JobStampResolution(3, 20, 3000, &dpi));  // 150 pixel/cm
  EXPECT_DOUBLE_EQ(dpi, 381);
  dpi = -1;
  for (double value : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    for (int unit = 0; unit < 4; ++unit) EXPECT_FALSE(JobStampResolution(unit, value, 3000, &dpi));
  }
  EXPECT_FALSE(JobStampResolution(4, 300, 3000, &dpi));
  // 3000 / 5000 is 0.6, which leaves no whole dot per inch.
  EXPECT_FALSE(JobStampResolution(2, 5000, 3000, &dpi));  // under one pixel per inch
  EXPECT_EQ(dpi, -1);
}

// The done text.
TEST(DoneText, WordsAreAddedWithThreeBlanksWhileTheyFit) {
  char done[kDoneTextBytes] = {};
  EXPECT_TRUE(AppendDoneWord(done, "Processing done:"));
  EXPECT_TRUE(AppendDoneWord(done, "Resize"));
  EndDoneText(done);
  // The three blanks follow each word, so they also stand between the last word and the line end.
  EXPECT_STREQ(done, "Processing done:   Resize   \n");
}

TEST(DoneText, NeverPassesItsLimitAndDropsAWordThatWouldNot) {
  // Not initialised: the fill and the zero at index 1990 make it a string of exactly 1990
  // characters.
  char done[kDoneTextBytes];
  std::memset(done, 'x', 1990);
  done[1990] = 0;
  EXPECT_TRUE(AppendDoneWord(done, "Dust"));  // 1990 + 7 = 1997
  EXPECT_EQ(std::strlen(done), 1997u);
  EXPECT_FALSE(AppendDoneWord(done, "A"));  // 1997 + 4 would pass 1999
  EndDoneText(done);
  // The line end needs one character only, so it still fits where the shortest word did not.
  EXPECT_EQ(std::strlen(done), 1998u);
  EXPECT_EQ(done[1997], '\n');
  EndDoneText(done);  // 1998 characters: no room for another
  EXPECT_EQ(std::strlen(done), 1998u);
}

// Sizes and codes.
TEST(OutputBytes, AreCountedIn64BitsWithTheChannelsOfTheMode) {
  // 50000 x 50000 x 4 channels is more than 32 bits can hold. Mode 0 counts one channel, modes 1
  // and 7 three, and a negative side gives 0 bytes.
  EXPECT_EQ(JobOutputBytes(50000, 50000, 2), 10000000000ull);
  EXPECT_EQ(JobOutputBytes(60000, 30000, 1), 5400000000ull);
  EXPECT_EQ(JobOutputBytes(100, 10, 0), 1000u);
  EXPECT_EQ(JobOutputBytes(100, 10, 7), 3000u);
  EXPECT_EQ(JobOutputBytes(-5, 10, 1), 0u);
}

TEST(LogCodes, MapColourModesToTheHistoryCodes) {
  // CMYK and Lab change places: mode 2 becomes code 3 and mode 7 becomes code 2.
  EXPECT_EQ(LogCodeOfColourMode(0), 0);
  EXPECT_EQ(LogCodeOfColourMode(1), 1);
  EXPECT_EQ(LogCodeOfColourMode(2), 3);
  EXPECT_EQ(LogCodeOfColourMode(7), 2);
}

TEST(StripBuffers, AreAtLeastTheSampleBufferAndRefuseWidthsBeyondTheRowCalls) {
  int64_t a = 0, b = 0;
  // 32 bytes per pixel of width give 3,200, so the first buffer is raised to the 131,072 of the
  // sample buffer while the second is not. From width 10000 on both are 320,000 or more.
  ASSERT_TRUE(PlanStripBuffers(100, &a, &b));
  EXPECT_EQ(a, 131072);
  EXPECT_EQ(b, 3200);
  ASSERT_TRUE(PlanStripBuffers(10000, &a, &b));
  EXPECT_EQ(a, 320000);
  EXPECT_EQ(b, 320000);
  EXPECT_FALSE(PlanStripBuffers(0, &a, &b));
  // 100,000,000 x 32 would pass the largest signed 32-bit value.
  EXPECT_FALSE(PlanStripBuffers(100000000, &a, &b));
}

TEST(EpsPreview, TheBoxFollowsTheInputResolutionDownTo72Dpi) {
  // The longer side is scaled to 72 dpi: 3000 x 72 / 300 = 720. An input below 72 dpi is not
  // enlarged, so 50 dpi keeps 3000.
  EXPECT_EQ(EpsPreviewBox(4, 1, 0, 3000, 2000, 300), 720);
  EXPECT_EQ(EpsPreviewBox(5, 2, 0, 3000, 2000, 50), 3000);
  EXPECT_EQ(EpsPreviewBox(6, 1, 0, 2000, 3000, 144), 1500);
  // The last three calls change one of the first three arguments each, and any of these changes
  // alone is enough for no preview.
  EXPECT_EQ(EpsPreviewBox(0, 1, 0, 3000, 2000, 300), 0);
  EXPECT_EQ(EpsPreviewBox(4, 0, 0, 3000, 2000, 300), 0);
  EXPECT_EQ(EpsPreviewBox(4, 1, 1, 3000, 2000, 300), 0);
}

TEST(CmykSamples, EveryPlannedRowFitsTheSampleBuffer) {
  // 32768 pixels of four bytes fill the 131,072 bytes exactly, and 32769 is the first width of
  // which no row fits.
  for (int32_t width : {1, 3, 5, 7, 100, 333, 1000, 4097, 16383, 32768, 32769, 60000}) {
    for (int32_t height : {1, 2, 10, 1000, 40000}) {
      // Static because 160,000 bytes are much for the stack. It keeps rows of earlier rounds, so
      // only the first n entries may be read.
      static int32_t rows[40000];
      const int32_t n = PlanSampleRows(width, height, rows, 40000);
      // Widened before the multiplication, so that the product itself cannot overflow and hide a
      // plan that is too large.
      EXPECT_LE(static_cast<int64_t>(n) * SampleBytesOfRow(width), kJobSampleBufferBytes) << width << "x" << height;
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_LT(rows[i], height);
        if (i) {
          // Equal neighbours are allowed; only going backwards is not.
          EXPECT_GE(rows[i], rows[i - 1]);
        }
      }
    }
  }
  int32_t rows[64];
  EXPECT_EQ(PlanSampleRows(1000, 3300, rows, 64), 32);  // 131,072 / 4,000
  // 32 rows leave 33 gaps in a height of 3300, each 100 rows high.
  EXPECT_EQ(rows[0], 100);
  // One row of 40000 pixels takes 160,000 bytes, more than the buffer, so nothing is planned.
  EXPECT_EQ(PlanSampleRows(40000, 100, rows, 64), 0);
}

TEST(DiskSpace, AKnownShortageStopsTheJobButTheCeilingMeansEnough) {
  // A free space equal to the ceiling means "at least this much". That is why a job of
  // 10,000,000,000 bytes is not refused on it, and neither on -1, where the free space is not
  // known.
  const int64_t ceiling = 2147483647;
  EXPECT_TRUE(JobDiskTooFull(1000, ceiling, 4000));
  EXPECT_TRUE(JobDiskTooFull(0, ceiling, 1));
  EXPECT_FALSE(JobDiskTooFull(4000, ceiling, 4000));
  EXPECT_FALSE(JobDiskTooFull(-1, ceiling, 4000));
  EXPECT_FALSE(JobDiskTooFull(ceiling, ceiling, 10000000000ull));
  // Result 1 blames a full disk, which needs a known shortage: 10 bytes free for 4000. With enough
  // room the same failed write is result 2.
  EXPECT_EQ(JobWriteFailureResult(10, ceiling, 4000), 1);
  EXPECT_EQ(JobWriteFailureResult(ceiling, ceiling, 4000), 2);
  EXPECT_EQ(JobWriteFailureResult(1 << 30, ceiling, 4000), 2);
}

TEST(CompositeResolution, PixelPerCentimetreBecomesDpi) {
  EXPECT_EQ(DpiOfResolution(144, 0), 144);
  // Unit 1 is pixel per centimetre, 100 x 2.54 = 254; unit 0 passes the value through.
  EXPECT_EQ(DpiOfResolution(100, 1), 254);
}

}  // namespace
