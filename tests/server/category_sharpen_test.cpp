/*
 * Checks two choices made from a channel record: which category text replaces the one in an
 * image's IPTC data, and which unsharp-mask preset fits the output size. The Channel class writes
 * settings at fixed byte offsets of the record, and the functions under test then read the same
 * bytes as a ChannelRecord. Category texts go into a Carrier as dataset 2:15, are translated in
 * place and are read back in order. Learning also writes to the record, so those tests look at
 * both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "image/iptc_dataset.h"
#include "image/metadata_carrier.h"
#include "server/output_routing.h"
#include "tests/support/channel_bytes.h"

namespace {

// Channel bytes of the category list and the unsharp-mask presets.
constexpr size_t kTranslationOnAt = 4472;
// Codes and translations are parallel lists of 256 slots of 4 bytes, paired by index: 4476 + 1024
// = 5500 and 5500 + 1024 = 6524, where the learning switch follows.
constexpr size_t kCodesAt = 4476;
constexpr size_t kTranslationsAt = 5500;
constexpr size_t kLearningAt = 6524;
constexpr size_t kPresetsAt = 12856;
constexpr size_t kPresetBytes = 168;

class Channel : public ChannelBytes {
 public:
  void Code(size_t at, const char* text) { Text(at, text); }
  std::string CodeAt(size_t at) { return TextAt(at); }
  // Preset p: in use, amount, radius, threshold, size limit; the unit is preset 0's.
  void Preset(int p, int32_t on, double radius, double limit) {
    // Presets lie one after another, so preset 1 starts at 12856 + 168 = 13024.
    const size_t at = kPresetsAt + kPresetBytes * p;
    Int(at, on);
    Int(at + 4, 100);
    Double(at + 8, radius);
    Int(at + 16, 3);
    Double(at + 24, limit);
  }
};

class Carrier {
 public:
  Carrier() { InitMetadataCarrier(&carrier_, 0, nullptr); }
  ~Carrier() { FreeMetadataCarrier(&carrier_); }
  MetadataCarrier* get() { return &carrier_; }
  // Every 2:15 value in order.
  std::vector<std::string> Categories() {
    std::vector<std::string> all;
    IptcDatasetView view;
    // Occurrences are numbered from 0, and the first number that is not found ends the list.
    for (int i = 0; FindIptcOccurrence(carrier_.iptcData, carrier_.iptcLength, 2, 15, i, &view); ++i)
      all.emplace_back(reinterpret_cast<const char*>(carrier_.iptcData + view.valueOffset), view.valueLength);
    return all;
  }

 private:
  MetadataCarrier carrier_;
};

}  // namespace

TEST(CategoryTranslation, AListedCodeIsReplacedEverywhere) {
  Channel channel;
  channel.Int(kTranslationOnAt, 1);
  channel.Code(kCodesAt, "POL");
  channel.Code(kTranslationsAt, "PLT");
  channel.Code(kCodesAt + 4, "SPO");
  channel.Code(kTranslationsAt + 4, "SPT");
  Carrier carrier;
  // Lower case matches the listed "SPO" too, and the second call adds another dataset instead of
  // replacing this one. Both must change.
  SetIptcDatasetText(carrier.get(), 15, "spo");
  SetIptcDatasetText(carrier.get(), 15, "SPO");
  TranslateIptcCategory(carrier.get(), channel.record());
  EXPECT_EQ(carrier.Categories(), (std::vector<std::string>{"SPT", "SPT"}));
}

TEST(CategoryTranslation, AnEmptyTranslationEmptiesTheCategory) {
  Channel channel;
  channel.Int(kTranslationOnAt, 1);
  channel.Code(kCodesAt, "SPO");
  Carrier carrier;
  SetIptcDatasetText(carrier.get(), 15, "SPO");
  TranslateIptcCategory(carrier.get(), channel.record());
  // The dataset stays in place with an empty value; it is not removed.
  EXPECT_EQ(carrier.Categories(), (std::vector<std::string>{""}));
}

TEST(CategoryTranslation, LearningAddsAnUnknownCodeOnce) {
  Channel channel;
  channel.Int(kTranslationOnAt, 1);
  channel.Int(kLearningAt, 1);
  channel.Code(kCodesAt, "SPO");
  channel.Code(kTranslationsAt, "SPT");
  Carrier carrier;
  SetIptcDatasetText(carrier.get(), 15, "XYZ");
  TranslateIptcCategory(carrier.get(), channel.record());
  // The new code takes the first free slot, number 1, and its translation is left blank.
  EXPECT_EQ(channel.CodeAt(kCodesAt + 4), "XYZ");
  EXPECT_EQ(channel.CodeAt(kTranslationsAt + 4), "");
  EXPECT_EQ(carrier.Categories(), (std::vector<std::string>{"XYZ"}));
  TranslateIptcCategory(carrier.get(), channel.record());
  // The second run must recognise the code in slot 1, so slot 2 stays empty.
  EXPECT_EQ(channel.CodeAt(kCodesAt + 8), "");
  // A read-only record is not taught.
  Carrier other;
  SetIptcDatasetText(other.get(), 15, "ABC");
  // The const pointer selects the read-only path, which adds nothing although learning is on.
  TranslateIptcCategory(other.get(), static_cast<const ChannelRecord*>(channel.record()));
  EXPECT_EQ(channel.CodeAt(kCodesAt + 8), "");
}

TEST(CategoryTranslation, NothingIsLearntIntoAFullListOrWithTranslationOff) {
  Channel channel;
  channel.Int(kTranslationOnAt, 1);
  channel.Int(kLearningAt, 1);
  // The remainder keeps each code within three characters, "C0" to "C99", so it fits a 4-byte slot
  // with its terminator. Repeats do no harm, since only full slots matter.
  for (int i = 0; i < 256; ++i) channel.Code(kCodesAt + 4 * i, ("C" + std::to_string(i % 100)).c_str());
  Carrier carrier;
  SetIptcDatasetText(carrier.get(), 15, "XYZ");
  TranslateIptcCategory(carrier.get(), channel.record());
  for (int i = 0; i < 256; ++i) EXPECT_NE(channel.CodeAt(kCodesAt + 4 * i), "XYZ");

  Channel off;
  off.Int(kLearningAt, 1);
  off.Code(kCodesAt, "XYZ");
  off.Code(kTranslationsAt, "NEW");
  TranslateIptcCategory(carrier.get(), off.record());
  EXPECT_EQ(carrier.Categories(), (std::vector<std::string>{"XYZ"}));
  // A null carrier must be accepted and simply do nothing.
  TranslateIptcCategory(nullptr, channel.record());
}

TEST(SharpenPreset, TheOutputSizePicksThePreset) {
  Channel channel;
  channel.Preset(0, 1, 1.0, 8);
  channel.Preset(1, 1, 1.0, 0);
  const struct {
    int32_t width;
    double dpi;
    int expected;
  } cases[] = {{2400, 300, 0}, {2400, 301, 0}, {2300, 300, 0}, {2200, 300, 1}, {2200, 0, 1}, {2200, -5, 1}};
  // Width over resolution is rounded to whole inches before it meets the limit: 2300 / 300 = 7.67
  // becomes 8 and reaches preset 0, 2200 / 300 = 7.33 becomes 7 and falls to preset 1. A
  // resolution of 0 or less also ends at preset 1.
  for (const auto& c : cases) {
    EXPECT_EQ(PickSharpenPreset(channel.record(), c.dpi, c.width), c.expected) << c.width << " at " << c.dpi;
  }
}

TEST(SharpenPreset, OnlyPresetsInUseFromTheFirstCount) {
  Channel channel;
  EXPECT_EQ(PickSharpenPreset(channel.record(), 300, 100), -1);
  channel.Preset(0, 1, 1.0, 100);
  channel.Preset(2, 1, 1.0, 1);
  EXPECT_EQ(PickSharpenPreset(channel.record(), 300, 100), 0);  // preset 1 off: only preset 0 counts
  channel.Preset(1, 1, 1.0, 50);
  channel.Preset(3, 1, 1.0, 0);
  // At 1 dpi the width is the size itself: 60 misses the limit of 100 but reaches 50.
  EXPECT_EQ(PickSharpenPreset(channel.record(), 1, 60), 1);
  EXPECT_EQ(PickSharpenPreset(channel.record(), 1, 2), 2);
  EXPECT_EQ(PickSharpenPreset(channel.record(), 1, 0), 3);
  // Limits in cm: 300 pixels at 100 dpi are 7.62 cm, rounded 8.
  channel.Int(kPresetsAt + 32, 1);
  // Preset does not write the unit at offset 32, so the centimetre setting survives these calls.
  channel.Preset(0, 1, 1.0, 8);
  channel.Preset(1, 1, 1.0, 0);
  // Switching preset 2 off also takes preset 3 out of the choice. 250 pixels are then 6.35 cm,
  // rounded to 6, below the 8 of preset 0.
  channel.Preset(2, 0, 1.0, 0);
  EXPECT_EQ(PickSharpenPreset(channel.record(), 100, 300), 0);
  EXPECT_EQ(PickSharpenPreset(channel.record(), 100, 250), 1);
}

TEST(SharpenPreset, ARadiusOutOfRangeSharpensNothing) {
  Channel channel;
  // The product overflows to infinity, so the list holds a negative, a too large, an infinite and
  // a NaN radius.
  const double radii[] = {-1, 100.5, 1e300 * 1e300, std::nan("")};
  for (double radius : radii) {
    channel.Preset(0, 1, radius, 0);
    EXPECT_EQ(PickSharpenPreset(channel.record(), 300, 3000), -1) << radius;
  }
  // The upper bound itself, 100, still counts as in range.
  channel.Preset(0, 1, 100, 0);
  EXPECT_EQ(PickSharpenPreset(channel.record(), 300, 3000), 0);
  // This size overflows to infinity, which must still compare as large enough and not upset the
  // rounding.
  EXPECT_EQ(PickSharpenPreset(channel.record(), 1e-300, 2000000000), 0);
}
