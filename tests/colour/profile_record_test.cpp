/*
 * Exercises a profile record from creation through editing to the written file. NewRecord tests
 * start from a fresh record and an in-memory store, change the record through its public calls,
 * then read raw bytes back at fixed offsets, so a shifted field fails even if setter and getter
 * still agree. An entry takes 968 bytes, and a written file puts a 33-byte name before it and, for
 * a loaded table or an ICC block, the data after it. Other tests cover the default sets, records
 * whose mark is missing and the curve reset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "colour_test_files.h"
#include "tests/support/memory_byte_store.h"

using namespace colour_test;

namespace {

// Views the current entry as plain bytes, so that expectations depend on positions and not on
// member names. The pointer belongs to the record and is valid only while the record lives.
const uint8_t* Bytes(const ProfileRecord* r) { return reinterpret_cast<const uint8_t*>(r->entries[r->currentEntry]); }

// The store is declared before the object that puts it to use, so it is destroyed after it. SetUp
// runs once both exist, and TearDown frees the record while the store is still in place. The null
// start value gives TearDown a defined pointer even if creation fails.
class NewRecord : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(NewProfileRecord(&record), 0); }
  void TearDown() override { FreeProfileRecord(&record); }
  ProfileRecord* record = nullptr;
  MemoryByteStore store;
  ScopedColourStore use{&store};
};

}  // namespace

TEST_F(NewRecord, HoldsTheNewsprintSetUnderTheNameNewProfile) {
  const uint8_t* e = Bytes(record);
  EXPECT_STREQ(GetProfileEntryName(record), "New Profile");
  EXPECT_EQ(GetProfileCount(record), 1);
  EXPECT_EQ(GetCurrentProfileEntry(record), 0);
  EXPECT_EQ(record->modified, 1);
  EXPECT_EQ(record->modelRebuild, 1);
  const auto* head = reinterpret_cast<const uint8_t*>(&record->head);
  EXPECT_EQ(head[548] | head[549] << 8, 3);
  // GetLe32 takes a vector, so the head is copied first; 552 + 4 = 556 makes this the last field
  // copied. It is the mark that InvalidRecord clears and restores below.
  EXPECT_EQ(GetLe32(std::vector<uint8_t>(head, head + 556), 552), 38759u);

  // Three bytes per ink, starting at entry byte 1. Ink 1, component 2 is at 1 + 3 * 1 + 2 = 6 and
  // holds 42, the value DefaultSets expects for set 20.
  const uint8_t inks[9] = {96, 22, 5, 2, 100, 42, 0, 4, 93};
  EXPECT_EQ(std::memcmp(e + 1, inks, 9), 0);
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[126], 60);
  EXPECT_EQ(e[127], 45);
  EXPECT_EQ(e[128], 80);
  EXPECT_EQ(static_cast<int8_t>(e[129]), 10);
  EXPECT_EQ(e[130], 50);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(e[341 + c], 35);
  // Contrast curve 4 starts at 236 + 4 * 21 = 320. Its 21 points stand for inputs in steps of 5 %,
  // so point 4 maps 20 % to 19 %, a little below the straight line.
  const uint8_t k[21] = {0, 5, 10, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 56, 61, 66, 71, 76, 82, 90, 100};
  EXPECT_EQ(std::memcmp(e + 236 + 84, k, 21), 0);
  for (int p = 0; p < 21; ++p) {
    EXPECT_EQ(e[236 + p], 5 * p);  // curve 0 of the contrast curves
    EXPECT_EQ(e[131 + 84 + p], 5 * p);  // dot-gain curve 4
  }
  std::vector<uint8_t> v(e, e + 968);
  EXPECT_EQ(GetLe32(v, 516), 1u);
  EXPECT_EQ(GetLe32(v, 520), 180u);
  EXPECT_EQ(GetLe32(v, 524), 200u);
  EXPECT_EQ(GetLe32(v, 528), 160u);
  EXPECT_EQ(GetLe32(v, 536), 5u);
  EXPECT_EQ(GetLe32(v, 540), 5u);
  const uint32_t group[5] = {100, 10, 5, 30, 0};
  // Four groups of five 32-bit values, 20 bytes apart: they start at 548, 568, 588 and 608 and end
  // just before the data length at 628.
  for (int g = 0; g < 4; ++g) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetLe32(v, 548 + 20 * g + 4 * i), group[i]);
  }
  EXPECT_EQ(GetLe32(v, 628), 0u);
  // ASSERT leaves the test at the first nonzero byte instead of reporting up to 272 of them.
  for (int i = 696; i < 968; ++i) ASSERT_EQ(e[i], 0) << i;
}

struct DefaultSetCase {
  int set;
  uint8_t magentaBlue, uca;
  int8_t saturation;
  uint8_t param;
  bool blackCurve;
};

class DefaultSets : public testing::TestWithParam<DefaultSetCase> {};

TEST_P(DefaultSets, DifferOnlyInTheirDocumentedFields) {
  const DefaultSetCase c = GetParam();
  ProfileEntry entry;
  // Filled with a nonzero pattern first, so a zero found below was really written by the defaults
  // and not left over from the stack.
  std::memset(&entry, 0xEE, sizeof(entry));
  ASSERT_EQ(SetProfileEntryDefaults(&entry, c.set), 1);
  const auto* e = reinterpret_cast<const uint8_t*>(&entry);
  EXPECT_EQ(e[1 + 3 * 1 + 2], c.magentaBlue);
  EXPECT_EQ(e[127], c.uca);
  EXPECT_EQ(static_cast<int8_t>(e[129]), c.saturation);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e[341 + i], c.param);
  // Point 4 of contrast curve 4 is the input 20 %: the straight line gives 20, the lightened black
  // curve 19.
  EXPECT_EQ(e[236 + 84 + 4], c.blackCurve ? 19 : 20);
  EXPECT_EQ(e[10], 0);
  EXPECT_EQ(e[125], 0);
  for (int i = 13; i < 125; ++i) EXPECT_EQ(e[i], 0) << i;
  for (int i = 348; i < 512; ++i) EXPECT_EQ(e[i], 0) << i;  // no monitor data, no table name
}

// The numbers 0 and -3 expect the same bytes as set 22, and the call must still return 1 for them.
INSTANTIATE_TEST_SUITE_P(Sets, DefaultSets,
                         testing::Values(DefaultSetCase{20, 42, 45, 10, 35, true}, DefaultSetCase{21, 40, 55, 0, 25, true},
                                         DefaultSetCase{22, 40, 55, 0, 30, false}, DefaultSetCase{0, 40, 55, 0, 30, false},
                                         DefaultSetCase{-3, 40, 55, 0, 30, false}));

TEST_F(NewRecord, WritesA1001BytePrfAtTheDocumentedOffsets) {
  ASSERT_EQ(WriteProfileFile(record, "C:\\P\\news.prf"), 0);
  const std::vector<uint8_t> f = store.Get("C:\\P\\news.prf");
  ASSERT_EQ(f.size(), 1001u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "New Profile");
  for (size_t i = 11; i < 33; ++i) EXPECT_EQ(f[i], 0);
  // File offsets are entry offsets plus the 33 bytes of the name: 33 + 126 = 159 here, and 33 +
  // 236 + 84 = 353 for the black curve below.
  EXPECT_EQ(f[159], 60);
  EXPECT_EQ(f[160], 45);
  for (int i = 374; i <= 378; ++i) EXPECT_EQ(f[i], 35);
  const uint8_t k[5] = {0, 5, 10, 15, 19};
  EXPECT_EQ(std::memcmp(&f[353], k, 5), 0);
  EXPECT_EQ(GetLe32(f, 33 + 632), 0u);  // the address slot
}

TEST_F(NewRecord, FilesOfTypeOneAndTwoCarryTheirDataBlocks) {
  store.Put("C:\\T\\sep.tbl", PhotoshopTable());
  ASSERT_EQ(LoadPhotoshopTable(record, "C:\\T\\sep.tbl"), 0);
  ASSERT_EQ(WriteProfileFile(record, "C:\\P\\one.prf"), 0);
  // 1001 bytes of name and entry plus the 252327 bytes of the table. The ICC file below adds 26052
  // instead, which gives 27053.
  EXPECT_EQ(store.Get("C:\\P\\one.prf").size(), 253328u);

  ProfileRecord* icc = nullptr;
  ASSERT_EQ(NewProfileRecord(&icc), 0);
  SetProfileEntryType(icc, 2);
  SetIccMode(icc, 1);
  ASSERT_EQ(WriteProfileFile(icc, "C:\\P\\two.prf"), 0);
  const std::vector<uint8_t> f = store.Get("C:\\P\\two.prf");
  EXPECT_EQ(f.size(), 27053u);
  EXPECT_EQ(GetLe32(f, 33 + 628), 26052u);
  FreeProfileRecord(&icc);
}

TEST_F(NewRecord, NamesAreCutTo32CharactersAndOnlyMarkTheRecordModified) {
  // A new record has both marks set, so they are cleared to show which one the rename sets.
  record->modified = record->modelRebuild = 0;
  SetProfileEntryName(record, "0123456789012345678901234567890123456789");
  EXPECT_STREQ(GetProfileEntryName(record), "01234567890123456789012345678901");
  EXPECT_EQ(record->head.entryNames[0][32], 0);
  EXPECT_EQ(record->modified, 1);
  EXPECT_EQ(record->modelRebuild, 0);
}

TEST_F(NewRecord, SelectingAnEntryOutsideTheCountChangesNothing) {
  record->modelRebuild = 0;
  SelectProfileEntry(record, 1);
  SelectProfileEntry(record, -1);
  EXPECT_EQ(GetCurrentProfileEntry(record), 0);
  EXPECT_EQ(record->modelRebuild, 0);
  // Selecting the entry that is already current still asks for a new model; the two refused calls
  // above must not.
  SelectProfileEntry(record, 0);
  EXPECT_EQ(record->modelRebuild, 1);
}

TEST(InvalidRecord, AnswersNeutralValuesAndIgnoresChanges) {
  ProfileRecord* none = nullptr;
  EXPECT_EQ(GetProfileCount(none), -1);
  EXPECT_EQ(GetCurrentProfileEntry(none), -1);
  EXPECT_EQ(GetProfileEntryName(none), nullptr);
  EXPECT_EQ(GetPhotoshopTableName(none), nullptr);
  EXPECT_EQ(IsPhotoshopTableProfile(none), 0);
  EXPECT_EQ(WriteProfileFile(none, "x.prf"), 8);
  EXPECT_EQ(CopyProfileSettings(none, 20, 0, nullptr), 0);
  FreeProfileRecord(&none);

  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), 0);
  // Without the mark the record counts as invalid: setters do nothing, the count is -1 and freeing
  // leaves both memory and pointer alone.
  record->head.validMark = 0;  // no longer a record
  SetProfileEntryName(record, "changed");
  SetIccMode(record, 2);
  EXPECT_EQ(GetProfileCount(record), -1);
  ProfileRecord* kept = record;
  FreeProfileRecord(&record);
  EXPECT_EQ(record, kept);  // left alone
  // Putting the mark back shows that the name survived and that SetIccMode created no block. It is
  // also needed for the free below to take effect.
  record->head.validMark = 38759;
  EXPECT_STREQ(GetProfileEntryName(record), "New Profile");
  EXPECT_EQ(record->entryData[0], nullptr);
  FreeProfileRecord(&record);
  EXPECT_EQ(record, nullptr);
}

TEST_F(NewRecord, IccModeCreatesTheBlockAndStoresTheChainLength) {
  // Mode 2 comes first so that the later modes must bring the stored chain length back from 3 to
  // 2.
  for (int mode : {2, 0, 1}) {
    SetIccMode(record, mode);
    ASSERT_NE(record->entryData[0], nullptr);
    EXPECT_EQ(record->entries[0]->dataLength, 26052u);
    std::vector<uint8_t> block(record->entryData[0], record->entryData[0] + 26052);
    EXPECT_EQ(GetLe32(block, 26044), static_cast<uint32_t>(mode));
    EXPECT_EQ(GetLe32(block, 2600), mode == 2 ? 3u : 2u);
    EXPECT_EQ(GetIccMode(record), mode);
  }
  SetIccMode(record, 3);
  EXPECT_EQ(GetIccMode(record), 1);
}

TEST_F(NewRecord, IccSlotsKeepNamesOf255CharactersInTheirGroupAndSlot) {
  const std::string longName(300, 'n');
  SetIccProfileSlot(record, longName.c_str(), 3, 2, 9);
  SetIccProfileChoice(record, 1);
  const uint8_t* block = record->entryData[0];
  // A group takes 2604 bytes: ten names of 256, ten 32-bit intents from 2560 and the chain length
  // at 2600. Slot 9 of group 2 therefore has its name at 5208 + 2304 = 7512 and its intent at
  // 7804.
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(block + 2604 * 2 + 256 * 9)), 255u);
  std::vector<uint8_t> b(block, block + 26052);
  EXPECT_EQ(GetLe32(b, 2604 * 2 + 2560 + 36), 3u);
  EXPECT_EQ(GetLe32(b, 26048), 1u);
  char name[256];
  int intent = -1;
  GetIccProfileSlot(record, name, &intent, 2, 9);
  EXPECT_EQ(std::string(name), longName.substr(0, 255));
  EXPECT_EQ(intent, 3);

  const std::vector<uint8_t> before(block, block + 26052);
  // Groups run from 0 to 2 and slots from 0 to 9. Beyond them a write is dropped, while a read
  // still fills its outputs, with an empty name and intent 0.
  const std::pair<int, int> outside[] = {{3, 0}, {-1, 0}, {0, 10}, {0, -1}};
  for (auto [group, slot] : outside) {
    SetIccProfileSlot(record, "x", 1, group, slot);
    GetIccProfileSlot(record, name, &intent, group, slot);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(intent, 0);
  }
  EXPECT_EQ(std::vector<uint8_t>(block, block + 26052), before);
}

TEST_F(NewRecord, IccQueriesNeverReadOrDestroyAPhotoshopTable) {
  store.Put("C:\\T\\sep.tbl", PhotoshopTable(0x33));
  ASSERT_EQ(LoadPhotoshopTable(record, "C:\\T\\sep.tbl"), 0);
  // The data block now holds a Photoshop table, so the ICC getters must answer neutral values
  // without interpreting it or replacing it by an ICC block.
  EXPECT_EQ(GetIccMode(record), 0);
  char name[256] = "x";
  int intent = 7;
  GetIccProfileSlot(record, name, &intent, 0, 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(record->entries[0]->dataLength, 252327u);
  EXPECT_EQ(record->entryData[0][100], 0x33);
}

TEST(ProfileCurves, ResetKeepsEverythingButCurvesParametersAndSaturation) {
  ProfileEntry entry;
  SetProfileEntryDefaults(&entry, 20);
  entry.dotGainCurves[2][5] = 99;
  ProfileEntry before = entry;
  ResetProfileCurves(&entry);
  EXPECT_EQ(entry.colourSaturation, 0);
  EXPECT_EQ(entry.contrastCurves[4][4], 20);
  EXPECT_EQ(entry.dotGainCurves[2][5], 25);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(entry.curveParams[c], 30);
  // Compares bytes 0 to 128, just before the saturation at 129, and then from 346, just after the
  // five curve parameters at 341 to 345.
  EXPECT_EQ(std::memcmp(&entry, &before, 129), 0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(&entry) + 346, reinterpret_cast<uint8_t*>(&before) + 346, 968 - 346), 0);
}
