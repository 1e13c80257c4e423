/*
 * Opens transforms between colour modes and checks the answer codes, the converted pixels and the
 * cache files left behind. The fixture puts a memory store in place of real files, and its read
 * and write counts show whether a file was touched. A test fills a settings record, opens it,
 * which attaches a transform, may feed samples, applies it to a row and frees it. Opening also
 * changes the caller's settings, among them the table base path, so each open here starts from a
 * fresh record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "colour/colour_transform.h"
#include "colour/profile_entry.h"
#include "colour/table_memory_cache.h"
#include "colour_test_files.h"
#include "tests/support/memory_byte_store.h"

using namespace colour_test;

namespace {

constexpr char kPrf[] = "C:\\PW\\Profiles\\News.prf";
constexpr char kBase[] = "C:\\PW\\ColorTables\\News";

// Uses the record in memory as the bytes of the file entry, which holds only while ProfileEntry is
// laid out like the entry on disk. Tests then patch single fields by their byte offset.
std::vector<uint8_t> NewsprintEntry() {
  ProfileEntry entry;
  SetProfileEntryDefaults(&entry, kNewsprintDefaultSet);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
  return std::vector<uint8_t>(bytes, bytes + sizeof entry);
}

class ColourTransformTables : public testing::Test {
 protected:
  void SetUp() override {
    // Tables kept in memory would otherwise carry over from one test to the next.
    FreeTableMemoryCache();
    store.Put(kPrf, PrfBytes("News", NewsprintEntry()));
  }
  void TearDown() override { FreeTableMemoryCache(); }

  ColourTransformSettings Settings(uint32_t in, uint32_t out, double gamma = 1.8) {
    ColourTransformSettings s{};
    std::strcpy(s.tableBasePath, kBase);
    std::strcpy(s.profilePath, kPrf);
    std::strcpy(s.profileName, "News");
    s.gamma = gamma;
    s.inputMode = in;
    s.outputMode = out;
    s.useProfile = 1;
    return s;
  }
  // The output size sets the pixel count: 8 bytes of CMYK are 2 pixels, 200 bytes of grey are 200.
  // The input must hold as many pixels in its own mode.
  static std::vector<uint8_t> Apply(ColourTransformSettings& s, std::vector<uint8_t> in, size_t outBytes) {
    std::vector<uint8_t> out(outBytes, 0xA5);
    const size_t channels = s.outputMode == kColourModeCmyk ? 4 : (s.outputMode == kColourModeGrey ? 1 : 3);
    ApplyColourTransform(&s, in.data(), out.data(), static_cast<int64_t>(outBytes / channels));
    return out;
  }

  MemoryByteStore store;
  // Declared after the store it points to, so it is destroyed first.
  ScopedColourStore scoped{&store};
};

TEST_F(ColourTransformTables, GreyInputWithAColourOutputAnswersOneAndAttachesNothing) {
  for (uint32_t out : {kColourModeRgb, kColourModeCmyk, kColourModeLab}) {
    ColourTransformSettings s = Settings(kColourModeGrey, out);
    EXPECT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformNothingToDo);
    EXPECT_EQ(s.transform, nullptr);
  }
}

TEST_F(ColourTransformTables, PairsWithoutAConversionAnswerOneInsteadOfWritingNothing) {
  const struct {
    uint32_t in, out;
  } cases[] = {{kColourModeCmyk, kColourModeLab}, {kColourModeLab, kColourModeCmyk}, {kColourModeLab, kColourModeGrey},
               {kColourModeRgb, 3}, {4, kColourModeRgb}};
  for (const auto& c : cases) {
    ColourTransformSettings s = Settings(c.in, c.out);
    EXPECT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformNothingToDo) << c.in << " " << c.out;
    EXPECT_EQ(s.transform, nullptr);
    std::vector<uint8_t> row(12, 7), out(12, 0xA5);
    // With no transform attached, applying must leave the output alone, so a caller that ignores
    // the answer gets its row back unchanged. Twelve bytes hold three pixels of up to four
    // channels.
    ApplyColourTransform(&s, row.data(), out.data(), 3);
    EXPECT_EQ(out, std::vector<uint8_t>(12, 0xA5));
  }
}

TEST_F(ColourTransformTables, AMissingProfileAnswersFourWithNothingAttached) {
  ColourTransformSettings s = Settings(kColourModeRgb, kColourModeCmyk);
  std::strcpy(s.profilePath, "C:\\PW\\Profiles\\Gone.prf");
  EXPECT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformNoProfile);
  EXPECT_EQ(s.transform, nullptr);
}

TEST_F(ColourTransformTables, NoProfileInAnyCaseBuildsCurvesWithoutReadingAFile) {
  for (const char* name : {"NoProfile", "noprofile", "NOPROFILE", "nOpRoFiLe"}) {
    ColourTransformSettings s = Settings(kColourModeRgb, kColourModeRgb, 2.2);
    // The path names no stored file, so an attempt to load it would answer kTransformNoProfile, as
    // in the test above.
    std::strcpy(s.profilePath, "C:\\PW\\Profiles\\Gone.prf");
    std::strcpy(s.profileName, name);
    s.secondTone = 1.5;
    const int reads = store.reads;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << name;
    EXPECT_EQ(store.reads, reads);
    EXPECT_EQ(s.useProfile, 0);
    // Opening clears the caller's 2.2 and 1.5 along with useProfile. The file digits follow the
    // cleared gamma, hence News0 and not News22.
    EXPECT_EQ(s.gamma, 0);
    EXPECT_EQ(s.secondTone, 0);
    EXPECT_EQ(s.transform->tableKind, 0);
    EXPECT_STREQ(s.tableBasePath, "C:\\PW\\ColorTables\\News0");
    FreeColourTransform(&s);
  }
}

// The RGB-to-CMYK set is built once here and reused from its cache file.
TEST_F(ColourTransformTables, RgbToCmykKeepsPolarityZeroTablesInTheGammaNamedCacheFile) {
  const std::string file = std::string(kBase) + "22.TC4";
  ColourTransformSettings inks = Settings(kColourModeRgb, kColourModeCmyk, 2.2);
  // The inverted polarity is built first on purpose: if the file kept tables in the polarity of
  // the pass that built them, the plain pass below would read inverted ones.
  inks.outputPolarity = 1;
  ASSERT_EQ(OpenColourTransformBasic(&inks, nullptr, nullptr), kTransformReady);
  EXPECT_STREQ(inks.tableBasePath, (std::string(kBase) + "22").c_str());
  ASSERT_TRUE(store.Has(file));
  const std::vector<uint8_t> white = {255, 255, 255, 200, 100, 50};
  const auto inkOut = Apply(inks, white, 8);
  FreeColourTransform(&inks);

  const int writes = store.writes;
  ColourTransformSettings plain = Settings(kColourModeRgb, kColourModeCmyk, 2.2);
  ASSERT_EQ(OpenColourTransformBasic(&plain, nullptr, nullptr), kTransformReady);
  EXPECT_EQ(store.writes, writes) << "the second pass reads the cache file";
  const auto plainOut = Apply(plain, white, 8);
  // The two polarities are complements: 55 in one is 200 in the other.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(inkOut[i], 255 - plainOut[i]) << i;
  // Table A in the file (after the magic, the entry and the gamma) is this pass's.
  const std::vector<uint8_t> bytes = store.Get(file);
  // Table A starts at 980: the 968-byte entry and 12 bytes for the magic and the gamma.
  ASSERT_GE(bytes.size(), 980u + kColourTableSize);
  EXPECT_EQ(std::memcmp(bytes.data() + 980, plain.transform->tables[kTableA], kColourTableSize), 0);
  FreeColourTransform(&plain);
}

// A profile with a colour saturation: RGB to grey then builds its ".TR3" table.
std::vector<uint8_t> SaturatedEntry() {
  std::vector<uint8_t> entry = NewsprintEntry();
  entry[129] = 10;
  return entry;
}

TEST_F(ColourTransformTables, AGammaThatCannotNameACacheFileBuildsWithoutOne) {
  store.Put(kPrf, PrfBytes("News", SaturatedEntry()));
  // The name carries ten times the gamma, 18 for 1.8. Converting 1e300, infinity or NaN to an
  // integer is undefined in C++, so the range has to be checked before the digits are made.
  const double gammas[] = {1e300, std::numeric_limits<double>::infinity(), std::nan(""), -0.5, 100.0};
  for (double gamma : gammas) {
    ColourTransformSettings s = Settings(kColourModeRgb, kColourModeGrey, gamma);
    const int writes = store.writes;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady) << gamma;
    // Kind 1 shows that a table was built, so the unchanged write count means it was not saved,
    // not that there was nothing to save.
    EXPECT_EQ(s.transform->tableKind, 1);
    EXPECT_EQ(store.writes, writes) << gamma;
    EXPECT_STREQ(s.tableBasePath, kBase) << gamma;
    FreeColourTransform(&s);
  }
  // The counterpart: with a gamma of 1.0 the same profile does leave a file, named with 10.
  ColourTransformSettings s = Settings(kColourModeRgb, kColourModeGrey, 1.0);
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  EXPECT_TRUE(store.Has(std::string(kBase) + "10.TR3"));
  FreeColourTransform(&s);
}

TEST_F(ColourTransformTables, ABasePathWithoutRoomForTheDigitsUsesNoCacheFile) {
  store.Put(kPrf, PrfBytes("News", SaturatedEntry()));
  ColourTransformSettings s = Settings(kColourModeRgb, kColourModeGrey, 2.2);
  // With two digits and the terminator the path would need 129 bytes. The transform must still
  // open, with the path left as it was and nothing written.
  const std::string base = "C:\\" + std::string(123, 'x');  // 126 characters: "22" would not fit
  std::strcpy(s.tableBasePath, base.c_str());
  const int writes = store.writes;
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  EXPECT_EQ(store.writes, writes);
  EXPECT_EQ(std::string(s.tableBasePath), base);
  FreeColourTransform(&s);
}

TEST_F(ColourTransformTables, ACancelledBuildAnswersThreeAndSavesNothing) {
  store.Put(kPrf, PrfBytes("News", SaturatedEntry()));
  ColourTransformSettings s = Settings(kColourModeRgb, kColourModeGrey, 1.8);
  // A non-zero answer stops the build; waiting for 10 percent lets it get under way first.
  auto cancel = [](void*, int percent) { return percent >= 10 ? 1 : 0; };
  EXPECT_EQ(OpenColourTransformBasic(&s, cancel, nullptr), kTransformFailed);
  // Unlike a missing profile, a cancelled build leaves its transform attached, so the caller has
  // to free it; that also clears the pointer.
  ASSERT_NE(s.transform, nullptr);
  EXPECT_FALSE(store.Has(std::string(kBase) + "18.TR3"));
  FreeColourTransform(&s);
  EXPECT_EQ(s.transform, nullptr);
}

TEST_F(ColourTransformTables, LabToLabCopiesOrReversesByTheByteOrderFlags) {
  const struct {
    int in, out;
    std::vector<uint8_t> expected;
  } cases[] = {{1, 0, {200, 10, 246}}, {0, 1, {200, 10, 246}}, {0, 0, {246, 10, 200}}, {1, 1, {246, 10, 200}}};
  // Only the byte order can change here. Flags that differ swap the outer bytes, 246 10 200
  // becoming 200 10 246; equal flags copy, even when both are set, because two reversals cancel
  // out.
  for (const auto& c : cases) {
    ColourTransformSettings s = Settings(kColourModeLab, kColourModeLab);
    s.inputByteOrder = c.in;
    s.outputByteOrder = c.out;
    ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
    EXPECT_EQ(Apply(s, {246, 10, 200}, 3), c.expected) << c.in << c.out;
    FreeColourTransform(&s);
  }
}

// The sample-route luminance: 30, 59 and 11 % of the plain value, green raised at 255.
struct PlainWeights {
  int r[256], g[256], b[256];
  PlainWeights() {
    for (int v = 0; v < 256; ++v) {
      // Adding 50 before dividing rounds to the nearest whole number. At 255 the three weights are
      // 77, 150 and 28, which add up to 255.
      r[v] = (30 * v + 50) / 100;
      g[v] = (59 * v + 50) / 100;
      b[v] = (11 * v + 50) / 100;
    }
    while (r[255] + g[255] + b[255] < 255) ++g[255];
  }
  int Grey(int R, int G, int B) const { return std::min(255, r[R] + g[G] + b[B]); }
};

// Opens the same conversion twice, once to RGB and once to grey, and expects each grey to be the
// weighted sum of the RGB pixel at the same place, in both source polarities.
TEST_F(ColourTransformTables, CmykToGreyWithAStandardProfileIsTheLuminanceOfTheRgbResult) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 64; ++i) {
    for (int x = 0; x < 4; ++x) samples.push_back(static_cast<uint8_t>((i * 37 + x * 91) % 256));
  }
  std::vector<uint8_t> row;
  for (int i = 0; i < 200; ++i) {
    for (int x = 0; x < 4; ++x) row.push_back(static_cast<uint8_t>((i * 53 + x * 29 + 7) % 256));
  }
  const PlainWeights w;
  for (int polarity : {0, 1}) {
    ColourTransformSettings rgb = Settings(kColourModeCmyk, kColourModeRgb), grey = Settings(kColourModeCmyk, kColourModeGrey);
    rgb.sourcePolarity = grey.sourcePolarity = polarity;
    ASSERT_EQ(OpenColourTransformBasic(&rgb, nullptr, nullptr), kTransformReady);
    ASSERT_EQ(OpenColourTransformBasic(&grey, nullptr, nullptr), kTransformReady);
    // Both transforms need the same samples, since their tables depend on what was fed; with
    // different ones the results could not be compared.
    FeedColourTransformSamples(&rgb, samples.data(), 64);
    FeedColourTransformSamples(&grey, samples.data(), 64);
    const auto colour = Apply(rgb, row, 600);
    const auto greys = Apply(grey, row, 200);
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(greys[i], w.Grey(colour[3 * i], colour[3 * i + 1], colour[3 * i + 2])) << polarity << " " << i;
    }
    FreeColourTransform(&rgb);
    FreeColourTransform(&grey);
  }
}

TEST_F(ColourTransformTables, BeforeSamplesAreFedTheTablesAreThoseOfAnAllWhiteSample) {
  std::vector<uint8_t> row;
  for (int i = 0; i < 256; ++i) row.insert(row.end(), {static_cast<uint8_t>(i), 128, static_cast<uint8_t>(255 - i), 90});
  ColourTransformSettings s = Settings(kColourModeCmyk, kColourModeRgb);
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  const auto unfed = Apply(s, row, 768);
  const std::vector<uint8_t> white(4 * 16, 255);  // polarity 0: 255 is no ink
  // Opening has to leave tables that give the same pixels as feeding blank paper, so a caller may
  // apply the transform before it has samples.
  FeedColourTransformSamples(&s, white.data(), 16);
  EXPECT_EQ(Apply(s, row, 768), unfed);
  // In polarity 0 a value of 20 is heavy ink. The changed output proves that feeding has an
  // effect, without which the equality above would say little.
  const std::vector<uint8_t> dark(4 * 16, 20);
  FeedColourTransformSamples(&s, dark.data(), 16);
  EXPECT_NE(Apply(s, row, 768), unfed);
  FreeColourTransform(&s);
}

TEST_F(ColourTransformTables, GreyLookupsStayInsideTheCurveWhenTheWeightsAddUpPast255) {
  // Red's and green's contrast curves fall at their end: green's weight of 255 is then
  // raised to make up white, and a red below 255 with full green adds up past it.
  std::vector<uint8_t> entry = NewsprintEntry();
  for (int i = 13; i < 13 + 36; ++i) entry[i] = 0;  // no selective corrections (ranges 0..8)
  entry[129] = 0;                                  // nor colour saturation: the curves route
  for (int curve : {1, 2}) {
    // The curve rises in steps of 5 to 95 at point 19, then drops to 60 at the last point. Each
    // curve has 21 points, so red starts at entry byte 257 and green at 278.
    for (int p = 0; p < 21; ++p) entry[236 + 21 * curve + p] = static_cast<uint8_t>(p < 20 ? 5 * p : 60);
  }
  store.Put(kPrf, PrfBytes("News", entry));
  ColourTransformSettings s = Settings(kColourModeRgb, kColourModeGrey);
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  ASSERT_EQ(s.transform->tableKind, 0);
  const LuminanceWeights& w = s.transform->weights;
  int largest = 0;
  for (int r = 0; r < 256; ++r) largest = std::max(largest, w.R[r] + w.G[255] + w.B[255]);
  // Checks the test's own setup: if no sum went past 255, the cap on the index would never be put
  // to use below.
  EXPECT_GT(largest, 255);
  std::vector<uint8_t> row;
  for (int r = 0; r < 256; ++r) row.insert(row.end(), {static_cast<uint8_t>(r), 255, 255});
  const auto out = Apply(s, row, 256);
  const uint8_t* grey = s.transform->tables[kGreyTable];
  // The sum is an index into the grey curve, whose last place is 255, so a larger sum must read
  // that entry and not the memory after it.
  for (int r = 0; r < 256; ++r) EXPECT_EQ(out[r], grey[std::min(255, w.R[r] + w.G[255] + w.B[255])]) << r;
  FreeColourTransform(&s);
}

TEST_F(ColourTransformTables, CmykToCmykCurvesFollowBothPolarities) {
  ColourTransformSettings s = Settings(kColourModeCmyk, kColourModeCmyk);
  // Without a profile the curves leave the ink amounts alone, so only the change of polarity
  // remains: each value becomes 255 minus itself, 100 giving 155.
  s.useProfile = 0;
  s.sourcePolarity = 0;
  s.outputPolarity = 1;
  ASSERT_EQ(OpenColourTransformBasic(&s, nullptr, nullptr), kTransformReady);
  EXPECT_EQ(Apply(s, {255, 0, 100, 200}, 4), (std::vector<uint8_t>{0, 255, 155, 55}));
  FreeColourTransform(&s);
}

}  // namespace
