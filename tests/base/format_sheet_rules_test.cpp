/*
 * Checks the rules that carry settings between the raw bytes of a record and the states of its
 * pages. A test puts values at byte offsets, reads a page into a state, writes it back and looks
 * at the bytes again. A number that a list cannot show must survive this round trip, while flag
 * words are built anew from their checks. Writing therefore relies on the old record, which still
 * holds what the state could not express.
 */
#include "base/format_sheet_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/channel_bytes.h"

namespace {

// The record's bytes before and after: the offsets that differ.
std::vector<size_t> ChangedOffsets(const ChannelBytes& before, const ChannelBytes& after) {
  std::vector<size_t> changed;
  // Bytes behind a text's NUL are compared too, so an empty result means that none of these 20200
  // bytes changed.
  for (size_t i = 0; i < 20200; ++i) {
    if (*before.At(i) != *after.At(i)) changed.push_back(i);
  }
  return changed;
}

int32_t IntAt(const ChannelBytes& bytes, size_t at) {
  int32_t value;
  std::memcpy(&value, bytes.At(at), 4);
  return value;
}

// Entries count from 0, so a list of 7 shows 6 but not 7. The value 1000 in a list of 6 shows as
// -1, and storing that -1 gives 1000 back.
TEST(FormatSheetLists, AStoredValueOutsideTheListShowsNoSelectionAndIsKept) {
  struct Case {
    int32_t stored;
    int entries;
    int shown;
  } const cases[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, -1}, {-1, 7, -1}, {6, 7, 6}, {7, 7, -1}, {5, 6, 5}, {1000, 6, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ListSelectionFor(c.stored, c.entries), c.shown) << c.stored;
    EXPECT_EQ(ListValueToStore(-1, c.entries, c.stored), c.stored) << "no selection keeps " << c.stored;
    EXPECT_EQ(ListValueToStore(c.entries - 1, c.entries, c.stored), c.entries - 1);
  }
}

// Both ends belong to the range: 0 and 360 are angles, 361 is not. A number outside is not moved
// to the nearest end; the stored one stays.
TEST(FormatSheetNumbers, OnlyNumbersOfTheRangeReplaceTheStoredValue) {
  EXPECT_EQ(NumberToStore("120", kScreenFrequencyRange, 90), 120);
  EXPECT_EQ(NumberToStore("0", kScreenFrequencyRange, 90), 90);
  EXPECT_EQ(NumberToStore("1000", kScreenFrequencyRange, 90), 90);
  EXPECT_EQ(NumberToStore("0", kScreenAngleRange, 45), 0);
  EXPECT_EQ(NumberToStore("360", kScreenAngleRange, 45), 360);
  EXPECT_EQ(NumberToStore("361", kScreenAngleRange, 45), 45);
  EXPECT_EQ(NumberToStore("-5", kScreenAngleRange, 45), 45);
  EXPECT_EQ(NumberToStore("9999", kProofResolutionRange, 144), 9999);
  EXPECT_EQ(NumberToStore("", kProofResolutionRange, 144), 144);  // empty is 0, below 1
}

// Unlike the typed numbers above, a level outside the range is moved to its nearer end, so 49
// becomes 50.
TEST(FormatSheetJpeg, LevelsStayWithin50And100AndDefaultsAreTheFiveLevels) {
  EXPECT_EQ(JpegLevelInRange(49), 50);
  EXPECT_EQ(JpegLevelInRange(101), 100);
  EXPECT_EQ(JpegLevelInRange(-7), 50);
  EXPECT_EQ(JpegLevelInRange(77), 77);
  ChannelBytes bytes;
  for (int i = 0; i < 5; ++i) {
    // These start values differ from the defaults, so all ten numbers have to change for the test
    // to pass.
    bytes.Int(8508 + 4 * i, 60 + i);
    bytes.Int(8532 + 4 * i, 1);
  }
  JpegPageState state;
  ReadJpegPage(*bytes.record(), &state);
  SetJpegDefaults(&state);
  WriteJpegPage(state, bytes.record());
  const int32_t levels[] = {95, 85, 75, 70, 65};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(IntAt(bytes, 8508 + 4 * i), levels[i]);
    EXPECT_EQ(IntAt(bytes, 8532 + 4 * i), 0);
  }
}

TEST(FormatSheetFlags, TiffAndJobFlagWordsAreRebuiltFromTheirChecks) {
  ChannelBytes bytes;
  // 0x7F sets seven bits, but only those with a check are written back; with the first two
  // cleared, 4 is left. Likewise 0x105 is 256 + 4 + 1, and the 256 is dropped on writing.
  bytes.Int(8948, 0x7F);
  bytes.Int(9960, 0x105);
  TiffPageState tiff;
  ReadTiffPage(*bytes.record(), &tiff);
  EXPECT_TRUE(tiff.flags[0] && tiff.flags[1] && tiff.flags[2]);
  tiff.flags[0] = tiff.flags[1] = false;
  WriteTiffPage(tiff, bytes.record());
  EXPECT_EQ(IntAt(bytes, 8948), 4);  // only "Use Intel (Windows) byte order"
  tiff.flags[2] = false;
  WriteTiffPage(tiff, bytes.record());
  EXPECT_EQ(IntAt(bytes, 8948), 0);

  QdlPageState qdl;
  ReadQdlPage(*bytes.record(), &qdl);
  EXPECT_TRUE(qdl.flags[0]);
  EXPECT_FALSE(qdl.flags[1]);
  EXPECT_TRUE(qdl.flags[2]);
  EXPECT_FALSE(qdl.flags[3]);
  WriteQdlPage(qdl, bytes.record());
  EXPECT_EQ(IntAt(bytes, 9960), 5);  // the four bits kept, the others cleared
}

TEST(FormatSheetPaths, PathsAreReadWithinTheirFieldAndAnUnchangedPathKeepsItsBytes) {
  ChannelBytes bytes;
  bytes.Field(8692, 256, std::string(300, 'p').c_str());  // fills the field, no NUL
  bytes.Byte(9704, 'C');
  bytes.Byte(9705, 0);
  bytes.Byte(9800, 'x');  // a byte after the NUL
  TiffPageState tiff;
  ReadTiffPage(*bytes.record(), &tiff);
  // The field has 256 characters and no end mark, so reading stops at 255 to leave room for the
  // NUL.
  EXPECT_EQ(std::strlen(tiff.profilePath), 255u);
  QdlPageState qdl;
  ReadQdlPage(*bytes.record(), &qdl);
  EXPECT_STREQ(qdl.templatePath, "C");
  const ChannelBytes before = bytes;
  WriteQdlPage(qdl, bytes.record());
  // A path that is unchanged is not written again; otherwise the x, 96 bytes into the field, would
  // be lost.
  EXPECT_TRUE(ChangedOffsets(before, bytes).empty());
  std::strcpy(qdl.templatePath, "C:\\Templates\\news.txt");
  WriteQdlPage(qdl, bytes.record());
  EXPECT_EQ(bytes.TextAt(9704), "C:\\Templates\\news.txt");
  EXPECT_EQ(*bytes.At(9800), 0);  // a new path clears the rest of its field
}

TEST(FormatSheetEps, ReadingAndWritingAnUnchangedPageKeepsTheRecord) {
  ChannelBytes bytes;
  // Frequencies start at 8280 and angles at 8300, four bytes apart, so frequencies[1] comes from
  // 8284 and angles[2] from 8308.
  const int32_t values[][2] = {{8272, 1}, {8276, 1}, {8280, 90}, {8284, 85}, {8288, 80}, {8292, 75}, {8296, 70},
                               {8300, 45}, {8304, 75}, {8308, 15}, {8312, 0}, {8316, 45}, {8320, 1}, {8324, 1},
                               {8328, 1}, {8332, 144}, {8336, 1}, {8340, 6}};
  for (const auto& v : values) bytes.Int(static_cast<size_t>(v[0]), v[1]);
  const ChannelBytes before = bytes;
  EpsPageState state;
  ReadEpsPage(*bytes.record(), &state);
  EXPECT_EQ(state.frequencies[1], 85);
  EXPECT_EQ(state.angles[2], 15);
  EXPECT_EQ(state.proofEncoding, 6);
  WriteEpsPage(state, bytes.record());
  EXPECT_TRUE(ChangedOffsets(before, bytes).empty());
  // Lists with stored values outside them show nothing and keep the values.
  bytes.Int(8328, 5);
  bytes.Int(8340, 40);
  ReadEpsPage(*bytes.record(), &state);
  EXPECT_EQ(state.proofColour, -1);
  EXPECT_EQ(state.proofEncoding, -1);
  // The state holds -1 for both lists, and that -1 must not reach the record: 5 and 40 stay.
  WriteEpsPage(state, bytes.record());
  EXPECT_EQ(IntAt(bytes, 8328), 5);
  EXPECT_EQ(IntAt(bytes, 8340), 40);
}

TEST(FormatSheetInputFormats, APhotoCdIndexOutsideTheListIsKept) {
  ChannelBytes bytes;
  bytes.Int(3500, 9);
  bytes.Int(3900, 1);
  InputFormatsPageState state;
  ReadInputFormatsPage(*bytes.record(), &state);
  EXPECT_EQ(state.photoCdPack, -1);
  EXPECT_TRUE(state.openCameraRaw);
  WriteInputFormatsPage(state, bytes.record());
  EXPECT_EQ(IntAt(bytes, 3500), 9);
  // 5 is an entry of the list, so this time the 9 is replaced.
  state.photoCdPack = 5;
  state.openCameraRaw = false;
  WriteInputFormatsPage(state, bytes.record());
  EXPECT_EQ(IntAt(bytes, 3500), 5);
  EXPECT_EQ(IntAt(bytes, 3900), 0);
}

// Items 0, 1 and 3 are commands, 5 stands for a profile name, and 2, 4 and no selection change
// nothing. After a keep the stored profile is selected again, so the list agrees with the record.
// A name can be stored with 1 to 32 characters.
TEST(FormatSheetProfiles, ProofProfileItemsActAsTheListSays) {
  EXPECT_EQ(ProofProfileItemAction(0), ProfileItemAction::kCreateProfile);
  EXPECT_EQ(ProofProfileItemAction(1), ProfileItemAction::kEditProfile);
  EXPECT_EQ(ProofProfileItemAction(2), ProfileItemAction::kKeep);
  EXPECT_EQ(ProofProfileItemAction(3), ProfileItemAction::kClearProfile);
  EXPECT_EQ(ProofProfileItemAction(4), ProfileItemAction::kKeep);
  EXPECT_EQ(ProofProfileItemAction(5), ProfileItemAction::kTakeItemName);
  EXPECT_EQ(ProofProfileItemAction(-1), ProfileItemAction::kKeep);
  EXPECT_TRUE(ReselectsStoredProfile(ProfileItemAction::kKeep));
  EXPECT_FALSE(ReselectsStoredProfile(ProfileItemAction::kClearProfile));
  EXPECT_FALSE(ReselectsStoredProfile(ProfileItemAction::kTakeItemName));
  EXPECT_TRUE(IsStorableProfileName("Newsprint"));
  EXPECT_TRUE(IsStorableProfileName(std::string(32, 'n').c_str()));
  EXPECT_FALSE(IsStorableProfileName(std::string(33, 'n').c_str()));
  EXPECT_FALSE(IsStorableProfileName(""));
}

}  // namespace
