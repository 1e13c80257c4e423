/*
 * Opens colour transforms that run through ICC profiles, applies them to a few pixels and compares
 * many of the results with the same conversion done directly by the colour engine. Settings stores
 * a .prf file that names the test profiles, an open call builds the chain, Apply converts, and
 * FreeColourTransform releases what a ready or failed open left attached. An open that answers
 * nothing-to-do attaches nothing. Later tests cover the monitor chains, which work from a profile
 * file, given monitor data or defaults. Byte comparisons with the engine allow a difference of 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "builtin_profile_files.h"
#include "colour/colour_transform.h"
#include "colour/icc_chains.h"
#include "icc_profile_files.h"
#include "platform/colour_management/cm_internal.h"
#include "tests/support/icc_test_profiles.h"
#include "tests/support/memory_byte_store.h"
#include "tests/support/stream_byte_store.h"

using namespace colour_test;

namespace {

// Files of this run only: test runs of other trees may share the temporary folder.
std::string TestFile(const std::string& name) {
  // Static, so the number is drawn once and SetUp, the tests and TearDown all build the same
  // names.
  static const std::string run = std::to_string(std::random_device{}());
  return testing::TempDir() + "pw_icc_" + run + "_" + name;
}

int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Bytes differ by 255 at most, so 1000 cannot pass for a small difference when the sizes
  // disagree.
  if (a.size() != b.size()) return 1000;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// Turns ink amounts into the opposite polarity and back: 40 becomes 215, and 215 becomes 40 again.
std::vector<uint8_t> Inverted(std::vector<uint8_t> v) {
  for (uint8_t& b : v) b = static_cast<uint8_t>(255 - b);
  return v;
}

std::vector<uint8_t> SwapFirstAndThird(std::vector<uint8_t> v) {
  // The bound i + 2 leaves an incomplete last pixel alone. Swapping twice restores the row, so the
  // same helper prepares input and undoes the order of output.
  for (size_t i = 0; i + 2 < v.size(); i += 3) std::swap(v[i], v[i + 2]);
  return v;
}

class IccTransform : public testing::Test {
 protected:
  void SetUp() override {
    // The bytes stay in memory for the engine's reference conversion, while the files serve the
    // transform under test; both must hold the same profile.
    scanner = icc_test::RgbProfile(1.8, true, 0.66, "Test scanner");
    display = icc_test::RgbProfile(2.4, false, 0.64, "Test display");
    press = icc_test::CmykProfile();
    ASSERT_TRUE(icc_test::WriteFile(TestFile("scanner.icc"), scanner));
    ASSERT_TRUE(icc_test::WriteFile(TestFile("display.icc"), display));
    ASSERT_TRUE(icc_test::WriteFile(TestFile("press.icc"), press));
  }
  void TearDown() override {
    // A test that wrote no profile.prf is fine here, as the result of remove is ignored.
    for (const char* name : {"scanner.icc", "display.icc", "press.icc", "profile.prf"}) std::remove(TestFile(name).c_str());
  }

  // Settings for a pass through the ICC profile of `slots`.
  ColourTransformSettings Settings(int mode, int choice, const std::vector<IccSlot>& slots, uint32_t in, uint32_t out) {
    const std::vector<uint8_t> prf = IccPrf(mode, choice, slots);
    // A view into prf, which must live until the write below is done.
    const ByteSpan part = {prf.data(), static_cast<int64_t>(prf.size())};
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return.
    EXPECT_EQ(store.WriteReplacing(TestFile("profile.prf").c_str(), &part, 1), 1);
    // Zeroed, so byte orders, polarities and the monitor path start at 0 or empty, and a test sets
    // just what it needs.
    ColourTransformSettings s{};
    std::snprintf(s.profilePath, sizeof s.profilePath, "%s", TestFile("profile.prf").c_str());
    std::snprintf(s.profileName, sizeof s.profileName, "ICC");
    s.inputMode = in;
    s.outputMode = out;
    s.useProfile = 1;
    return s;
  }
  std::vector<uint8_t> Apply(ColourTransformSettings& s, std::vector<uint8_t> in, size_t outBytes) {
    // The filler 0xA5 marks bytes the transform did not write; two tests rely on it.
    std::vector<uint8_t> out(outBytes, 0xA5);
    // The count is in pixels: 16 bytes of CMYK are 4 pixels, 12 bytes of RGB are 4 as well.
    ApplyColourTransform(&s, in.data(), out.data(), static_cast<int64_t>(outBytes / OutChannels(s)));
    return out;
  }
  // RGB and Lab both fall to the last case of 3 bytes a pixel.
  static size_t OutChannels(const ColourTransformSettings& s) {
    return s.outputMode == kColourModeCmyk ? 4 : (s.outputMode == kColourModeGrey ? 1 : 3);
  }

  StreamByteStore store;
  // Takes the address of store, so store must be declared before it and is destroyed after it.
  ScopedColourStore scoped{&store};
  BuiltInProfiles builtIns;
  std::vector<uint8_t> scanner, display, press;
  // Four pixels: two colours with white and black between them, so both ends of the range are
  // covered.
  const std::vector<uint8_t> rgbPixels = {200, 100, 50, 255, 255, 255, 0, 0, 0, 30, 160, 240};
};

TEST_F(IccTransform, RgbThroughTwoProfilesMatchesTheEngineInEitherByteOrder) {
  const std::vector<uint8_t> expected =
      icc_test::EngineConvert({scanner, display}, TYPE_RGB_8, TYPE_RGB_8, INTENT_PERCEPTUAL, rgbPixels, 3, 3);
  ASSERT_FALSE(expected.empty());
  for (int order : {0, 1}) {
    // In mode 0 slot 0 of group 0 is the source profile and slot 1 the destination.
    ColourTransformSettings s = Settings(0, 1, {{0, 0, TestFile("scanner.icc"), 0}, {0, 1, TestFile("display.icc"), 0}},
                                         kColourModeRgb, kColourModeRgb);
    s.inputByteOrder = s.outputByteOrder = order;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << s.transform->chainMessage;
    EXPECT_EQ(s.transform->chainMode, 1);
    // With the order set to 1 the first and third bytes change places on both sides, so input is
    // swapped beforehand and output swapped back before the comparison.
    const auto in = order ? SwapFirstAndThird(rgbPixels) : rgbPixels;
    const auto out = Apply(s, in, in.size());
    EXPECT_LE(MaxDifference(order ? SwapFirstAndThird(out) : out, expected), 1) << order;
    FreeColourTransform(&s);
    // Freeing also clears the pointer, so the settings can be opened again.
    EXPECT_EQ(s.transform, nullptr);
  }
}

TEST_F(IccTransform, RgbToCmykGivesInkAmountsForPolarityOneAndTheirInverseForZero) {
  const std::vector<uint8_t> expected =
      icc_test::EngineConvert({display, press}, TYPE_RGB_8, TYPE_CMYK_8, INTENT_PERCEPTUAL, rgbPixels, 3, 4);
  ASSERT_FALSE(expected.empty());
  for (int polarity : {1, 0}) {
    ColourTransformSettings s = Settings(1, 1, {{1, 0, TestFile("press.icc"), 0}, {1, 1, TestFile("display.icc"), 0}},
                                         kColourModeRgb, kColourModeCmyk);
    s.outputPolarity = polarity;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << s.transform->chainMessage;
    // 12 bytes of RGB are 4 pixels, hence 16 bytes of CMYK.
    const auto out = Apply(s, rgbPixels, rgbPixels.size() / 3 * 4);
    EXPECT_LE(MaxDifference(out, polarity ? expected : Inverted(expected)), 1) << polarity;
    FreeColourTransform(&s);
  }
}

TEST_F(IccTransform, AMissingDestinationProfileFailsTheOpenAndConvertsNothing) {
  ColourTransformSettings s = Settings(1, 1, {{1, 0, TestFile("absent.icc"), 0}, {1, 1, TestFile("display.icc"), 0}},
                                       kColourModeRgb, kColourModeCmyk);
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformFailed);
  // A failed open still leaves a transform attached, from which the message can be read, so it has
  // to be freed like a ready one.
  ASSERT_NE(s.transform, nullptr);
  EXPECT_EQ(s.transform->link.transform, nullptr);
  // Applying it must leave all 16 output bytes at the filler.
  EXPECT_EQ(Apply(s, rgbPixels, 16), std::vector<uint8_t>(16, 0xA5));
  FreeColourTransform(&s);
  EXPECT_EQ(s.transform, nullptr);
}

TEST_F(IccTransform, ProfilesOfTheWrongColourSpaceForTheirPlaceFailTheOpen) {
  // The press profile as the source of RGB rows; the display profile as the press.
  for (const auto& slots : {std::vector<IccSlot>{{1, 0, TestFile("press.icc"), 0}, {1, 1, TestFile("press.icc"), 0}},
                            std::vector<IccSlot>{{1, 0, TestFile("display.icc"), 0}, {1, 1, TestFile("display.icc"), 0}}}) {
    // Both files exist and are valid profiles; the open fails because their colour space does not
    // fit the place they are named for.
    ColourTransformSettings s = Settings(1, 1, slots, kColourModeRgb, kColourModeCmyk);
    EXPECT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformFailed);
    FreeColourTransform(&s);
  }
}

TEST_F(IccTransform, CmykOfPolarityZeroIsTurnedIntoInkAmountsBeforeTheChain) {
  // Four pixels: no ink, full first ink, a mixture, and full black.
  const std::vector<uint8_t> ink = {0, 0, 0, 0, 255, 0, 0, 0, 40, 200, 90, 10, 0, 0, 0, 255};
  const std::vector<uint8_t> expected =
      icc_test::EngineConvert({press, display}, TYPE_CMYK_8, TYPE_RGB_8, INTENT_PERCEPTUAL, ink, 4, 3);
  ASSERT_FALSE(expected.empty());
  for (int polarity : {1, 0}) {
    ColourTransformSettings s = Settings(1, 1, {{1, 0, TestFile("press.icc"), 0}, {1, 1, TestFile("display.icc"), 0}},
                                         kColourModeCmyk, kColourModeRgb);
    s.sourcePolarity = polarity;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << s.transform->chainMessage;
    // The inverted input with polarity 0 describes the same inks, so both passes share one
    // expected result.
    EXPECT_LE(MaxDifference(Apply(s, polarity ? ink : Inverted(ink), 12), expected), 1) << polarity;
    FreeColourTransform(&s);
  }
}

TEST_F(IccTransform, UnknownModesAndPairsAModeDoesNotServeAnswerOneWithNothingAttached) {
  // Modes 5 and -1 do not exist. Mode 0 serves no CMYK on either side, mode 2 does not take Lab to
  // CMYK, and the last case has an output mode beyond CMYK.
  const struct {
    int mode;
    uint32_t in, out;
  } cases[] = {{5, kColourModeRgb, kColourModeCmyk}, {-1, kColourModeRgb, kColourModeRgb},
               {0, kColourModeCmyk, kColourModeRgb}, {0, kColourModeRgb, kColourModeCmyk},
               {2, kColourModeLab, kColourModeCmyk}, {1, kColourModeCmyk, kColourModeCmyk + 3}};
  for (const auto& c : cases) {
    ColourTransformSettings s = Settings(c.mode, 1, {{1, 0, TestFile("press.icc"), 0}}, c.in, c.out);
    // Nothing is attached, so these cases need no call to free.
    EXPECT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformNothingToDo) << c.mode;
    EXPECT_EQ(s.transform, nullptr);
  }
}

TEST_F(IccTransform, StoredIntentsMapToChainIntentsAndStrayOnesAreTakenAsPerceptual) {
  const struct {
    int32_t stored;
    int chain;
  } cases[] = {{0, 1}, {1, 3}, {2, 2}, {3, 4}, {4, 1}, {-7, 1}};
  // Stored 1 and 2 cross over: 1 becomes 3 while 2 stays 2. Values outside 0 to 3 become 1, the
  // same as stored 0.
  for (const auto& c : cases) EXPECT_EQ(ChainIntentOf(c.stored), c.chain) << c.stored;
  std::vector<uint8_t> outputs[2];
  for (int i = 0; i < 2; ++i) {
    // The second pass stores intent 9, which must give the same bytes as intent 0.
    ColourTransformSettings s = Settings(1, 1, {{1, 0, TestFile("press.icc"), i ? 9 : 0}, {1, 1, TestFile("display.icc"), 0}},
                                         kColourModeRgb, kColourModeCmyk);
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
    EXPECT_EQ(s.transform->link.intents[1], kCmIntentPerceptual);
    outputs[i] = Apply(s, rgbPixels, 16);
    FreeColourTransform(&s);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST_F(IccTransform, AnIccProfileForRgbToGreyUsesTheGreyCurvesAndNoChain) {
  // The named file does not exist, so the open could not be ready if it tried to build the chain.
  ColourTransformSettings s = Settings(1, 1, {{1, 0, TestFile("absent.icc"), 0}}, kColourModeRgb, kColourModeGrey);
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  EXPECT_EQ(s.transform->chainMode, 0);
  EXPECT_EQ(s.transform->tableKind, 0);
  EXPECT_EQ(GetColourTransformProfileType(&s), 0);
  FreeColourTransform(&s);
}

TEST_F(IccTransform, TheImagesOwnProfileComesFirstAndABrokenOneFailsTheOpen) {
  const std::vector<uint8_t> expected =
      icc_test::EngineConvert({scanner, display}, TYPE_RGB_8, TYPE_RGB_8, INTENT_PERCEPTUAL, rgbPixels, 3, 3);
  // Slot 0 names a missing file, so the open can succeed only if the embedded profile takes its
  // place.
  ColourTransformSettings s = Settings(0, 1, {{0, 0, TestFile("absent.icc"), 0}, {0, 1, TestFile("display.icc"), 0}},
                                       kColourModeRgb, kColourModeRgb);
  // Copied to a block of its own size: the library must read no further.
  std::vector<uint8_t> own(scanner);
  const ByteSpan embedded = {own.data(), static_cast<int64_t>(own.size())};
  ASSERT_EQ(OpenColourTransform(&s, nullptr, nullptr, nullptr, &embedded), kTransformReady);
  EXPECT_LE(MaxDifference(Apply(s, rgbPixels, 12), expected), 1);
  FreeColourTransform(&s);

  ColourTransformSettings cut = Settings(0, 1, {{0, 0, TestFile("scanner.icc"), 0}, {0, 1, TestFile("display.icc"), 0}},
                                         kColourModeRgb, kColourModeRgb);
  // Half a profile is damaged data. Slot 0 names a good file here, yet the open must fail and not
  // fall back to it.
  const ByteSpan half = {own.data(), static_cast<int64_t>(own.size() / 2)};
  EXPECT_EQ(OpenColourTransform(&cut, nullptr, nullptr, nullptr, &half), kTransformFailed);
  FreeColourTransform(&cut);
}

TEST_F(IccTransform, RgbToLabFromTheSourceProfileAloneEndsInLab) {
  ColourTransformSettings s = Settings(0, 1, {{0, 0, TestFile("scanner.icc"), 0}, {0, 1, TestFile("display.icc"), 0}},
                                       kColourModeRgb, kColourModeLab);
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << s.transform->chainMessage;
  // The display profile in slot 1 is not part of the link: for Lab output the chain has the source
  // profile alone.
  EXPECT_EQ(s.transform->link.count, 1);
  // White then black. L runs from 0 to 255, and a and b are signed bytes, so neutral is 0 and not
  // 128.
  const auto out = Apply(s, {255, 255, 255, 0, 0, 0}, 6);
  EXPECT_GE(out[0], 254);
  EXPECT_LE(std::abs(static_cast<int8_t>(out[1])), 1) << "a is signed again";
  EXPECT_LE(std::abs(static_cast<int8_t>(out[2])), 1);
  EXPECT_LE(out[3], 1);
  FreeColourTransform(&s);
}

TEST_F(IccTransform, CmykToGreyIsTheLuminanceOfTheChainsRgb) {
  ColourTransformSettings s = Settings(1, 1, {{1, 0, TestFile("press.icc"), 0}, {1, 1, TestFile("display.icc"), 0}},
                                       kColourModeCmyk, kColourModeGrey);
  s.sourcePolarity = 1;
  s.useProfile = 1;
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << s.transform->chainMessage;
  // Two pixels, no ink and full black. The result is one byte for each: the first must be light,
  // the second dark.
  const std::vector<uint8_t> ink = {0, 0, 0, 0, 0, 0, 0, 255};
  const auto out = Apply(s, ink, 2);
  EXPECT_GT(out[0], 200);
  EXPECT_LT(out[1], 60);
  FreeColourTransform(&s);
}

// Monitor conversions of any pass: the settings' monitor profile when its file exists,
// else the profile generated from the monitor data, the defaults when there is none.
class MonitorChain : public IccTransform {
 protected:
  // Names no .prf file and no monitor profile, so a test adds only the source it wants to examine.
  ColourTransformSettings Plain(uint32_t in, uint32_t out) {
    ColourTransformSettings s{};
    s.inputMode = in;
    s.outputMode = out;
    return s;
  }
};

TEST_F(MonitorChain, WithoutMonitorDataTheDefaultsAreUsed) {
  ColourTransformSettings basic = Plain(kColourModeRgb, kColourModeLab);
  ASSERT_EQ(OpenColourTransformBasic(&basic, nullptr, nullptr), kTransformReady) << basic.transform->chainMessage;
  // Kept before the transform is freed, to compare with the result of passing the default record
  // explicitly.
  const auto fromBasic = Apply(basic, rgbPixels, 12);
  FreeColourTransform(&basic);
  ColourTransformSettings explicitDefaults = Plain(kColourModeRgb, kColourModeLab);
  explicitDefaults.useProfile = 0;
  const MonitorRecord defaults = DefaultMonitorRecord();
  ASSERT_EQ(OpenColourTransform(&explicitDefaults, nullptr, nullptr, &defaults, nullptr), kTransformReady);
  EXPECT_EQ(Apply(explicitDefaults, rgbPixels, 12), fromBasic);
  FreeColourTransform(&explicitDefaults);
  // The second pixel of rgbPixels is white, and byte 3 is its L.
  EXPECT_GE(fromBasic[3], 254) << "white is L 100";
}

TEST_F(MonitorChain, AnExistingMonitorProfileFileIsUsedAndAMissingOneIsGenerated) {
  const std::vector<uint8_t> lab = icc_test::AbstractLabProfile();
  const std::vector<uint8_t> expected =
      icc_test::EngineConvert({display, lab}, TYPE_RGB_8, TYPE_Lab_8, INTENT_PERCEPTUAL, rgbPixels, 3, 3);
  ColourTransformSettings s = Plain(kColourModeRgb, kColourModeLab);
  std::snprintf(s.monitorProfilePath, sizeof s.monitorProfilePath, "%s", TestFile("display.icc").c_str());
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  std::vector<uint8_t> out = Apply(s, rgbPixels, 12);
  // Flipping the top bit turns the signed form into the engine's offset form: 0 becomes 128, and
  // -1 (255) becomes 127. L is left as it is.
  for (size_t i = 0; i < out.size(); i += 3) out[i + 1] ^= 0x80, out[i + 2] ^= 0x80;  // back to offset form
  EXPECT_LE(MaxDifference(out, expected), 1);
  FreeColourTransform(&s);

  // The same settings are opened again after the free; only the path has changed, and it now names
  // a file that does not exist.
  std::snprintf(s.monitorProfilePath, sizeof s.monitorProfilePath, "%s", TestFile("gone.icc").c_str());
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  // The first profile of the link is the generated monitor, not a path.
  EXPECT_EQ(s.transform->link.profiles[0][0], kKcmsGeneratedMonitor);
  FreeColourTransform(&s);
}

TEST_F(MonitorChain, LabWhiteShowsAsMonitorWhiteInEitherByteOrder) {
  for (int order : {0, 1}) {
    ColourTransformSettings s = Plain(kColourModeLab, kColourModeRgb);
    s.inputByteOrder = order;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
    // Order 1 puts L last, so white is 0, 0, 255. Black is all zeros and reads the same either
    // way.
    const std::vector<uint8_t> lab = order ? std::vector<uint8_t>{0, 0, 255, 0, 0, 0} : std::vector<uint8_t>{255, 0, 0, 0, 0, 0};
    const auto out = Apply(s, lab, 6);
    for (int i = 0; i < 3; ++i) EXPECT_GE(out[i], 250) << order;
    for (int i = 3; i < 6; ++i) EXPECT_LE(out[i], 5) << order;
    FreeColourTransform(&s);
  }
}

TEST_F(MonitorChain, APhotoshopTableTakesCmykThroughLabToTheMonitorForRgbAndGrey) {
  const std::vector<uint8_t> prf = PrfBytes("Table", EntryBytes(1, kTable), PhotoshopTable(0x80));
  const ByteSpan part = {prf.data(), static_cast<int64_t>(prf.size())};
  ASSERT_EQ(store.WriteReplacing(TestFile("profile.prf").c_str(), &part, 1), 1);
  const std::vector<uint8_t> cmyk = {255, 255, 255, 255, 10, 200, 30, 90};
  std::vector<uint8_t> greys;
  // One CMYK input of two pixels is sent to three output modes, so the table pass runs with and
  // without a chain behind it.
  for (uint32_t out : {kColourModeRgb, kColourModeGrey, kColourModeLab}) {
    ColourTransformSettings s = Plain(kColourModeCmyk, out);
    std::snprintf(s.profilePath, sizeof s.profilePath, "%s", TestFile("profile.prf").c_str());
    s.useProfile = 1;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << out;
    // The table itself ends in Lab, so Lab output needs no chain; RGB and grey go on to the
    // monitor through chain mode 2.
    EXPECT_EQ(s.transform->chainMode, out == kColourModeLab ? 0 : 2);
    const auto result = Apply(s, cmyk, 2 * OutChannels(s));
    // A filler byte left in the result would mean that part of the output was not written.
    EXPECT_EQ(std::count(result.begin(), result.end(), 0xA5), 0) << out;
    if (out == kColourModeGrey) greys = result;
    FreeColourTransform(&s);
  }
  EXPECT_EQ(greys.size(), 2u) << "grey output stays one byte a pixel";
}

TEST_F(MonitorChain, WithoutTheBuiltInProfilesTheMonitorChainsFail) {
  // Takes away the built-in profiles after the fixture has set them up; the profile files in the
  // temporary folder are still there but are not named by Plain.
  SetBuiltInProfileSource(NoBuiltInProfiles);
  for (uint32_t in : {kColourModeRgb, kColourModeLab}) {
    // Each input mode is paired with the other as output, so both directions between RGB and Lab
    // are tried.
    ColourTransformSettings s = Plain(in, in == kColourModeRgb ? kColourModeLab : kColourModeRgb);
    EXPECT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformFailed);
    FreeColourTransform(&s);
  }
}

}  // namespace
