/*
 * Checks the rules for image options: crop edges, resize bounds, the chain of four unsharp-mask
 * sets, preset tables and typed decimals. The sharpening tests write and read a raw channel record
 * by byte offset while the functions under test see the same bytes as UnsharpMaskPreset, so layout
 * and behaviour are checked together. Within a test the steps build on each other, so their order
 * matters.
 */
#include "base/image_option_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "tests/support/channel_bytes.h"

namespace {

// Unsharp-mask set n of a channel, by its documented offsets (12856 + 168 n).
constexpr size_t kSetAt = 12856, kSetBytes = 168;
// Offsets inside one set, to be added to the start of the set. The limit of set 2, for example,
// lies at 12856 + 2 * 168 + 24 = 13216.
constexpr size_t kOn = 0, kAmount = 4, kRadius = 8, kThreshold = 16, kLimit = 24, kUnit = 32;

// Gives two views of one record: typed through sets(), by offset through the other methods. Set
// writes just the switch and the limit and leaves the rest of the set alone.
struct SharpenFixture {
  ChannelBytes bytes;
  void Set(int n, int32_t on, double limit) {
    bytes.Int(kSetAt + kSetBytes * n + kOn, on);
    bytes.Double(kSetAt + kSetBytes * n + kLimit, limit);
  }
  UnsharpMaskPreset* sets() { return bytes.record()->sharpenPresets; }
  int32_t On(int n) const { return IntAt(kSetAt + kSetBytes * n + kOn); }
  double Limit(int n) const {
    double value;
    std::memcpy(&value, bytes.At(kSetAt + kSetBytes * n + kLimit), 8);
    return value;
  }
  int32_t IntAt(size_t at) const {
    int32_t value;
    std::memcpy(&value, bytes.At(at), 4);
    return value;
  }
};

// None of these texts ends in a blank, so the blanks in the expected lines come from
// FormatSharpenLine.
const SharpenLineTexts kTexts = {"Unsharp Mask", "ON", "OFF", "Apply on all images",
                                 "Apply on images with size more than", "Apply on images with size less than",
                                 "Apply on images with size between", "cm"};

std::string Line(SharpenFixture& f, int n) {
  char line[256];
  FormatSharpenLine(line, sizeof line, f.sets(), n, kTexts);
  return line;
}

TEST(CropFrame, SettlesEdgesInTheOrderGiven) {
  struct Case {
    double in[4];
    double out[4];
  };
  // Edges 0 and 2 form one pair, 1 and 3 the other, and each pair must end at least 1 apart and
  // within 100. The second edge moves first: 60 and 40 give 60 and 61. Where it has no room the
  // first one yields: 100 and 100 give 99 and 100.
  const Case cases[] = {
      {{60, 10, 40, 90}, {60, 10, 61, 90}},
      {{99.5, 0, 100, 100}, {99, 0, 100, 100}},
      {{0, 50, 100, 20}, {0, 50, 100, 51}},
      {{100, 100, 100, 100}, {99, 99, 100, 100}},
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    double frame[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    SettleCropFrame(frame);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(frame[i], c.out[i]) << c.in[0] << " edge " << i;
  }
}

TEST(ResizeBounds, LeavingTheResizeValueMovesBoundsAroundIt) {
  // Both bounds start on the wrong side of 300, so each moves to the nearest whole number on its
  // own side. The pair 100 and 600 already encloses 300 and stays.
  int32_t below = 400, above = 200;
  KeepResizeBoundsAround(300, &below, &above);
  EXPECT_EQ(below, 299);
  EXPECT_EQ(above, 301);
  below = 100;
  above = 600;
  KeepResizeBoundsAround(300, &below, &above);
  EXPECT_EQ(below, 100);
  EXPECT_EQ(above, 600);
  // The first argument has to be set, and a second argument of 2 blocks the conditions even then.
  EXPECT_TRUE(AreResizeConditionsEnabled(1, 0));
  EXPECT_FALSE(AreResizeConditionsEnabled(1, 2));
  EXPECT_FALSE(AreResizeConditionsEnabled(0, 1));
}

// The sets that are on must form an unbroken run from index 0. Index 3 may go on at first because
// 0 to 2 are on; once 1 goes off it takes 2 with it, and 3 is refused until both are back.
TEST(SharpenSets, SwitchOnInOrderAndOffWithEveryLaterSet) {
  SharpenFixture f;
  f.Set(0, 1, 30);
  f.Set(1, 1, 20);
  f.Set(2, 1, 15);
  EXPECT_TRUE(CanSwitchSharpenSetOn(f.sets(), 3));
  SwitchSharpenSet(f.sets(), 1, false);  // number 2 off: 3 and 4 too
  EXPECT_EQ(f.On(0), 1);
  EXPECT_EQ(f.On(1), 0);
  EXPECT_EQ(f.On(2), 0);
  EXPECT_FALSE(CanSwitchSharpenSetOn(f.sets(), 3));
  SwitchSharpenSet(f.sets(), 3, true);  // number 4 needs number 3
  EXPECT_EQ(f.On(3), 0);
  // Goes upward from the lowest set that is off, as each switch needs the set before it to be on
  // already.
  SwitchSharpenSet(f.sets(), 1, true);
  SwitchSharpenSet(f.sets(), 2, true);
  SwitchSharpenSet(f.sets(), 3, true);
  EXPECT_EQ(CountSharpenSetsOn(f.sets()), 4);
}

TEST(SharpenSets, LinesAndLimitFieldFollowTheSetsOn) {
  SharpenFixture f;
  f.Set(0, 1, 30);
  EXPECT_EQ(Line(f, 0), "Unsharp Mask 1 ON Apply on all images");
  // A single set applies to images of any size, so there is no limit to edit and the index is -1.
  EXPECT_EQ(SharpenLimitShown(f.sets(), 0), -1);
  EXPECT_EQ(Line(f, 1), "Unsharp Mask 2 OFF ");
  f.Set(1, 1, 20);
  // Numbers 1 and 2 on: line 2 reads "less than" w0 and its field edits w0.
  EXPECT_EQ(Line(f, 0), "Unsharp Mask 1 ON Apply on images with size more than 30.0 cm");
  EXPECT_EQ(Line(f, 1), "Unsharp Mask 2 ON Apply on images with size less than 30.0 cm");
  EXPECT_EQ(SharpenLimitShown(f.sets(), 1), 0);
  EXPECT_FALSE(SharpenLimitIsLower(f.sets(), 1));
  f.Set(2, 1, 15);
  f.Set(3, 1, 10);
  EXPECT_EQ(Line(f, 1), "Unsharp Mask 2 ON Apply on images with size between 30.0 - 20.0 cm");
  EXPECT_EQ(Line(f, 2), "Unsharp Mask 3 ON Apply on images with size between 20.0 - 15.0 cm");
  EXPECT_EQ(Line(f, 3), "Unsharp Mask 4 ON Apply on images with size less than 15.0 cm");
  // Limit n is the border between sets n and n + 1, so four sets need just three limits. The last
  // set shows limit 2 again, and the 10 stored in set 3 appears in no line.
  const int shown[4] = {0, 1, 2, 2};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(SharpenLimitShown(f.sets(), n), shown[n]) << n;
}

TEST(SharpenSets, TypedLimitsRaiseTheLargerOnesAndZeroStoresNothing) {
  SharpenFixture f;
  f.Set(0, 1, 30);
  f.Set(1, 1, 20);
  f.Set(2, 1, 15);
  StoreSharpenLimit(f.sets(), 2, 0.0);
  EXPECT_DOUBLE_EQ(f.Limit(2), 15);
  StoreSharpenLimit(f.sets(), 2, 40);  // w2 40 raises w1 and w0
  EXPECT_DOUBLE_EQ(f.Limit(1), 40);
  EXPECT_DOUBLE_EQ(f.Limit(0), 40);
  // Lowering w0 is not carried down at once: the limits stand at 5, 40, 40 until
  // SettleSharpenLimits puts them in descending order.
  StoreSharpenLimit(f.sets(), 0, 5);  // a typed w0 stays as typed
  EXPECT_DOUBLE_EQ(f.Limit(0), 5);
  SettleSharpenLimits(f.sets());  // on close: w1 down to w0, then w2 to w1
  EXPECT_DOUBLE_EQ(f.Limit(1), 5);
  EXPECT_DOUBLE_EQ(f.Limit(2), 5);
}

TEST(Presets, NewsprintAndCameraDefaultsWriteTheirTables) {
  SharpenFixture f;
  LoadNewsprintSharpening(f.sets());
  const int32_t amounts[4] = {200, 200, 250, 250};
  const double radii[4] = {1.5, 1.0, 1.0, 0.5};
  const int32_t thresholds[4] = {7, 7, 10, 10};
  const double limits[4] = {30, 20, 15, 10};
  for (int n = 0; n < 4; ++n) {
    const size_t at = kSetAt + kSetBytes * n;
    EXPECT_EQ(f.IntAt(at + kOn), 1);
    EXPECT_EQ(f.IntAt(at + kAmount), amounts[n]);
    double radius;
    std::memcpy(&radius, f.bytes.At(at + kRadius), 8);
    EXPECT_DOUBLE_EQ(radius, radii[n]);
    EXPECT_EQ(f.IntAt(at + kThreshold), thresholds[n]);
    EXPECT_DOUBLE_EQ(f.Limit(n), limits[n]);
    EXPECT_EQ(f.IntAt(at + kUnit), 1);
  }
  // The offsets below count from the start of the whole channel record, so a shift of labFilter
  // inside it is caught too.
  ChannelBytes lab;
  LoadDigitalCameraLabDefaults(&lab.record()->labFilter);
  int32_t on, amount;
  double aDust;
  std::memcpy(&on, lab.At(12624), 4);
  std::memcpy(&amount, lab.At(12640), 4);
  std::memcpy(&aDust, lab.At(12696), 8);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(amount, 100);
  EXPECT_DOUBLE_EQ(aDust, 4.0);
}

TEST(DecimalEntry, ReadsDecimalsInRangeAndKeepsUneditedText) {
  struct Case {
    const char* text;
    NumberEntry verdict;
  };
  const DecimalRange radius = image_ranges::kSharpenRadius;
  // Blanks around a number are ignored. An empty text counts as out of range and not as a wrong
  // number, and exponents are refused although the C library would read them.
  const Case cases[] = {{"1.5", NumberEntry::kValid},     {" 250 ", NumberEntry::kValid},
                        {"0.1", NumberEntry::kValid},     {"0.05", NumberEntry::kOutOfRange},
                        {"", NumberEntry::kOutOfRange},   {"-1", NumberEntry::kOutOfRange},
                        {"1.2.3", NumberEntry::kNotANumber}, {"1e3", NumberEntry::kNotANumber},
                        {".", NumberEntry::kNotANumber},  {"x", NumberEntry::kNotANumber}};
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseDecimalEntry(c.text, radius, &value), c.verdict) << c.text;
  }
  // The stored value gives way only when the text differs from the way that value is displayed.
  // Parsing an untouched "1.2" would otherwise turn 1.25 into 1.2 without any edit.
  EXPECT_DOUBLE_EQ(DecimalFromEdit("1.3", 1.25, 1), 1.3);
  EXPECT_DOUBLE_EQ(DecimalFromEdit("1.2", 1.25, 1), 1.25);  // "%.1f" of 1.25 is "1.2": left alone
  // Unreadable text yields 0, the value that StoreSharpenLimit ignores.
  EXPECT_DOUBLE_EQ(DecimalTextValue("abc"), 0.0);
}

}  // namespace
