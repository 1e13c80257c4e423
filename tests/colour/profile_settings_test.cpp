/*
 * Checks the setters and getters of a profile entry, the ink preview built on them and the helpers
 * for 21-point curves. A setter writes bytes of the entry and marks the record as modified and in
 * need of a new model; the preview rebuilds the model when that mark is set, clears it and
 * otherwise answers from the model it has. Scalar settings share one table-driven test, while
 * curves, bad indices and the preview have their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "colour/print_model.h"
#include "colour/profile_curves.h"
#include "colour/profile_record.h"
#include "colour/profile_settings.h"

namespace {

class Settings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NewProfileRecord(&record), 0);
    // A new record starts with both marks at 1. Clearing them makes a 1 seen later the work of the
    // setter under test.
    record->modified = record->modelRebuild = 0;
  }
  void TearDown() override { FreeProfileRecord(&record); }
  const uint8_t* Entry() const { return reinterpret_cast<const uint8_t*>(record->entries[0]); }
  ProfileRecord* record = nullptr;
};

// One setting with the byte it occupies in the entry. The stored value differs from the given one
// where the setter limits its input, and isSigned tells how to read the byte back: -33 is kept as
// 223.
struct ScalarCase {
  const char* name;
  std::function<void(ProfileRecord*, int)> set;
  std::function<int(const ProfileRecord*)> get;
  int offset;
  bool isSigned;
  int given, stored;
};

// Lambdas bind the index arguments so that all settings fit one signature. The pairs of given and
// stored values show the limits: a UCA start below 1 becomes 1, and colour balance stops at 40 and
// -40. Offsets follow from the indices, for instance 13 + 4 * 15 + 3 = 76 for selective
// correction.
const ScalarCase kScalars[] = {
    {"trapping", SetInkTrapping, GetInkTrapping, 125, true, -33, -33},
    {"gcr", SetGcrLevel, GetGcrLevel, 126, false, 99, 99},
    {"uca", SetUcaLevel, GetUcaLevel, 127, false, 12, 12},
    {"uca start 0", SetUcaStart, GetUcaStart, 128, false, 0, 1},
    {"uca start -5", SetUcaStart, GetUcaStart, 128, false, -5, 1},
    {"uca start 40", SetUcaStart, GetUcaStart, 128, false, 40, 40},
    {"saturation", SetColourSaturation, GetColourSaturation, 129, true, -20, -20},
    {"black", SetBlackLevel, GetBlackLevel, 130, false, 70, 70},
    {"balance 55", [](ProfileRecord* r, int v) { SetColourBalance(r, v, 1); },
     [](const ProfileRecord* r) { return GetColourBalance(r, 1); }, 11, true, 55, 40},
    {"balance -60", [](ProfileRecord* r, int v) { SetColourBalance(r, v, 2); },
     [](const ProfileRecord* r) { return GetColourBalance(r, 2); }, 12, true, -60, -40},
    {"ink colour", [](ProfileRecord* r, int v) { SetInkColour(r, v, 2, 1); },
     [](const ProfileRecord* r) { return GetInkColour(r, 2, 1); }, 1 + 3 * 2 + 1, false, 17, 17},
    {"selective", [](ProfileRecord* r, int v) { SetSelectiveCorrection(r, v, 15, 3); },
     [](const ProfileRecord* r) { return GetSelectiveCorrection(r, 15, 3); }, 13 + 4 * 15 + 3, true, -77, -77},
    {"curve param", [](ProfileRecord* r, int v) { SetCurveParam(r, v, 4); },
     [](const ProfileRecord* r) { return GetCurveParam(r, 4); }, 345, false, 200, 200},
};

// Settings already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ScalarSettings : public Settings, public testing::WithParamInterface<ScalarCase> {};

}  // namespace

TEST_P(ScalarSettings, StoreAtTheirEntryByteAndMarkTheRecord) {
  const ScalarCase& c = GetParam();
  c.set(record, c.given);
  const int raw = c.isSigned ? static_cast<int8_t>(Entry()[c.offset]) : Entry()[c.offset];
  EXPECT_EQ(raw, c.stored) << c.name;
  EXPECT_EQ(c.get(record), c.stored) << c.name;
  EXPECT_EQ(record->modified, 1);
  EXPECT_EQ(record->modelRebuild, 1);
  // A null record reads as 0 and must be tolerated by the setter as well.
  EXPECT_EQ(c.get(nullptr), 0);
  c.set(nullptr, c.given);  // ignored
}

// Test names may not contain spaces or minus signs, which the case names do, so the index is used;
// the readable name appears in failure messages.
INSTANTIATE_TEST_SUITE_P(Fields, ScalarSettings, testing::ValuesIn(kScalars),
                         [](const testing::TestParamInfo<ScalarCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(Settings, IndicesOutOfRangeStoreNothingAndReadZero) {
  uint8_t before[968];
  std::memcpy(before, Entry(), 968);
  // Each call is one step beyond a limit: inks and components run from 0 to 2, balance from 0 to
  // 2, selective correction to 15 and 3, parameters and curves from 0 to 4.
  SetInkColour(record, 9, 3, 0);
  SetInkColour(record, 9, 0, -1);
  SetColourBalance(record, 9, 3);
  SetSelectiveCorrection(record, 9, 16, 0);
  SetSelectiveCorrection(record, 9, 0, 4);
  SetCurveParam(record, 9, 5);
  uint8_t points[21] = {};
  SetDotGainCurve(record, points, 5);
  SetContrastCurve(record, points, -1);
  EXPECT_EQ(std::memcmp(before, Entry(), 968), 0);
  EXPECT_EQ(record->modified, 0);
  EXPECT_EQ(GetInkColour(record, 0, 3), 0);
  EXPECT_EQ(GetSelectiveCorrection(record, -1, 0), 0);
  EXPECT_EQ(GetCurveParam(record, 5), 0);
  uint8_t out[21];
  std::memset(out, 0xCC, 21);
  GetContrastCurve(record, out, 5);
  // A refused curve read leaves the caller's buffer as it was, unlike the scalar getters, which
  // return 0. Callers must not rely on the buffer being cleared.
  EXPECT_EQ(out[0], 0xCC);
}

TEST_F(Settings, CurvesAreCopiedWholeToTheirPlace) {
  uint8_t points[21];
  // A falling curve from 100 to 0 differs from the straight default, so an ignored write would
  // show.
  for (int p = 0; p < 21; ++p) points[p] = static_cast<uint8_t>(100 - 5 * p);
  SetDotGainCurve(record, points, 3);
  SetContrastCurve(record, points, 1);
  EXPECT_EQ(std::memcmp(Entry() + 131 + 63, points, 21), 0);
  EXPECT_EQ(std::memcmp(Entry() + 236 + 21, points, 21), 0);
  uint8_t out[21];
  GetDotGainCurve(record, out, 3);
  EXPECT_EQ(std::memcmp(out, points, 21), 0);
  // Returns the caller's own buffer. Its last point was 0 from the falling curve, so the 100 below
  // proves that it was overwritten.
  EXPECT_EQ(GetLinearCurve(record, out), out);
  EXPECT_EQ(out[20], 100);
  EXPECT_EQ(GetLinearCurve(nullptr, out), nullptr);
}

TEST_F(Settings, PreviewOfWhiteIsNoInkForTheDefaultSets) {
  for (int set : {20, 21, 22}) {
    SetProfileEntryDefaults(record->entries[0], set);
    // The defaults are written straight into the entry, which does not touch the record's marks.
    // Without this line the preview would keep using the model of the previous set.
    record->modelRebuild = 1;
    for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(PreviewInkPercent(record, 255, 255, 255, ink), 0) << set << " " << ink;
  }
  EXPECT_EQ(PreviewInkPercent(record, 0, 0, 0, 4), 0);
  EXPECT_EQ(PreviewInkPercent(nullptr, 0, 0, 0, 3), 0);
}

TEST_F(Settings, PreviewInksFollowTheColour) {
  record->modelRebuild = 1;
  EXPECT_GT(PreviewInkPercent(record, 0, 0, 0, 3), 50);        // black gets black ink
  EXPECT_GT(PreviewInkPercent(record, 0, 255, 255, 0), 50);    // cyan
  EXPECT_LT(PreviewInkPercent(record, 0, 255, 255, 1), 40);
  EXPECT_GT(PreviewInkPercent(record, 255, 0, 255, 1), 70);    // magenta
  EXPECT_GT(PreviewInkPercent(record, 255, 255, 0, 2), 70);    // yellow
  EXPECT_EQ(PreviewInkPercent(record, 255, 255, 0, 3), 0);
}

TEST_F(Settings, PreviewRebuildsTheModelOnlyAfterAChange) {
  record->modelRebuild = 1;
  const int first = PreviewInkPercent(record, 0, 0, 0, 3);
  EXPECT_EQ(record->modelRebuild, 0);
  // A model that is not rebuilt keeps answering from its own curves.
  std::memset(record->model->outputCurves[3], 255, 256);
  // In the output curves 255 stands for no ink, so the overwritten curve yields 0 % even for
  // black.
  EXPECT_EQ(PreviewInkPercent(record, 0, 0, 0, 3), 0);
  // Storing the value already there still sets the rebuild mark, and the rebuild replaces the
  // damaged curve.
  SetBlackLevel(record, GetBlackLevel(record));
  EXPECT_EQ(PreviewInkPercent(record, 0, 0, 0, 3), first);
}

TEST(ProfileCurveHelpers, SmoothingKeepsTheIdentity) {
  uint8_t points[21], identity[21];
  for (int p = 0; p < 21; ++p) identity[p] = points[p] = static_cast<uint8_t>(5 * p);
  SmoothCurve(points);
  EXPECT_EQ(std::memcmp(points, identity, 21), 0);
  SmoothCurveOdd(points);
  EXPECT_EQ(std::memcmp(points, identity, 21), 0);
  uint8_t bump[21] = {};
  bump[10] = 100;
  SmoothCurveOdd(bump);
  // Point 9 lies between 0 and 100 and becomes their mean, 50. Point 13 has only zeros beside it
  // and stays 0.
  EXPECT_EQ(bump[9], 50);
  EXPECT_EQ(bump[11], 50);
  EXPECT_EQ(bump[13], 0);
}

TEST(ProfileCurveHelpers, SmoothingBiasesPointsAboveTheirInputUp) {
  uint8_t points[21];
  for (int p = 0; p < 21; ++p) points[p] = static_cast<uint8_t>(5 * p);
  points[1] = 9;  // above its input of 5: (0 + 10 + 18) / 4 + 0.7
  SmoothCurve(points);
  // 28 / 4 + 0.7 is 7.7, and the fraction is dropped when the point is stored.
  EXPECT_EQ(points[1], 7);
}

TEST(ProfileCurveHelpers, InversionMirrorsARisingCurveUpToItsLastRise) {
  uint8_t identity[21], out[21];
  for (int p = 0; p < 21; ++p) identity[p] = static_cast<uint8_t>(5 * p);
  InvertCurveUpToLastRise(identity, out);
  EXPECT_EQ(std::memcmp(out, identity, 21), 0);

  uint8_t flat[21];
  std::memset(flat, 40, 21);
  InvertCurveUpToLastRise(flat, out);  // no rising point: the identity
  EXPECT_EQ(std::memcmp(out, identity, 21), 0);

  // Output 0..50 % over the whole input: the inverse reaches 100 % at 50 %.
  uint8_t half[21];
  for (int p = 0; p < 21; ++p) half[p] = static_cast<uint8_t>(5 * p / 2);
  InvertCurveUpToLastRise(half, out);
  EXPECT_EQ(out[0], 0);
  // Point 5 asks which input gives 25 %. half[10] is 25, so the answer is 50 %. An output of 50 %
  // is reached at input 100 %, and points beyond that stay at 100.
  EXPECT_EQ(out[5], 50);
  EXPECT_EQ(out[10], 100);
  EXPECT_EQ(out[20], 100);

  uint8_t wild[21];
  // Values of 250 are far outside the percent range; the inverse must still stay within 100.
  for (int p = 0; p < 21; ++p) wild[p] = static_cast<uint8_t>(p % 2 ? 250 : 0);  // falls and rises
  InvertCurveUpToLastRise(wild, out);
  for (int v : out) EXPECT_LE(v, 100);
}
