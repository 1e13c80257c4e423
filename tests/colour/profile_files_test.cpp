/*
 * Checks reading and writing of single profiles, profile groups and Photoshop tables, and the
 * copying of settings between entries. Files live in an in-memory store, and helpers build them
 * byte by byte so that one length, mark or size can be wrong at a time. A record owns the data
 * block of each entry, so the tests compare heap counts to show that refused files leave nothing
 * allocated. The return codes differ: reading or copying settings answers 1 on success, while
 * creating and writing profiles, reading groups and loading tables answer 0.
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

// The heap counts are taken before a test allocates any record. A test must free its records
// before it calls ExpectHeapUnchanged.
class ProfileFiles : public testing::Test {
 protected:
  void SetUp() override {
    blocks = GetHeapBlockCount();
    bytes = GetHeapByteTotal();
  }
  // Nothing the readers allocated is left behind.
  void ExpectHeapUnchanged() {
    EXPECT_EQ(GetHeapBlockCount(), blocks);
    EXPECT_EQ(GetHeapByteTotal(), bytes);
  }
  MemoryByteStore store;
  ScopedColourStore use{&store};
  int64_t blocks = 0, bytes = 0;
};

// Works on its own copy. The amount must not exceed the size, since the unsigned subtraction would
// wrap to a huge length.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t by) {
  bytes.resize(bytes.size() - by);
  return bytes;
}

}  // namespace

TEST_F(ProfileFiles, AWrittenProfileReadsBackUnderTheGivenName) {
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), 0);
  record->entries[0]->gcrLevel = 77;
  ASSERT_EQ(WriteProfileFile(record, "C:\\P\\a.prf"), 0);
  ProfileRecord* read = nullptr;
  ASSERT_EQ(ReadProfileFile(&read, "C:\\P\\a.prf", "A much longer name than thirty-two characters"), 1);
  EXPECT_EQ(std::memcmp(read->entries[0], record->entries[0], 968), 0);
  // The given name replaces the stored one and is cut to 32 characters.
  EXPECT_STREQ(GetProfileEntryName(read), "A much longer name than thirty-t");
  EXPECT_STREQ(read->path, "C:\\P\\a.prf");
  // Writing without a path goes back to the record's own file.
  read->entries[0]->gcrLevel = 12;
  ASSERT_EQ(WriteProfileFile(read, ""), 0);
  // The entry starts at byte 33, after the name field, and the level sits at byte 126 of the
  // entry.
  EXPECT_EQ(store.Get("C:\\P\\a.prf")[33 + 126], 12);
  FreeProfileRecord(&record);
  FreeProfileRecord(&read);
  ExpectHeapUnchanged();
}

struct BadPrf {
  const char* what;
  std::vector<uint8_t> file;
};

class DamagedPrf : public ProfileFiles, public testing::WithParamInterface<int> {};

// Each file breaks one rule. The stored length has to match the type exactly, so a block of the
// right size for another type is refused too, and a claimed length of 0xFFFFFFFF must be rejected
// before anything that large is allocated.
std::vector<BadPrf> DamagedPrfFiles() {
  return {
      {"claims a 4 GB data block", PrfBytes("x", EntryBytes(1, 0xFFFFFFFFu), PhotoshopTable())},
      {"type 1 with the ICC block length", PrfBytes("x", EntryBytes(1, kIcc), std::vector<uint8_t>(kIcc, 1))},
      {"type 2 with the table length", PrfBytes("x", EntryBytes(2, kTable), PhotoshopTable())},
      {"unknown type 3", PrfBytes("x", EntryBytes(3, 0))},
      {"table without its mark", PrfBytes("x", EntryBytes(1, kTable), std::vector<uint8_t>(kTable, 1))},
      {"table one byte short", Truncated(PrfBytes("x", EntryBytes(1, kTable), PhotoshopTable()), 1)},
      {"ICC block one byte short", Truncated(PrfBytes("x", EntryBytes(2, kIcc), std::vector<uint8_t>(kIcc)), 1)},
      {"entry one byte short", Truncated(PrfBytes("x", EntryBytes(0, 0)), 1)},
      {"empty file", {}},
  };
}

TEST_P(DamagedPrf, IsRefusedWithNothingLeftAllocated) {
  const BadPrf bad = DamagedPrfFiles()[GetParam()];
  store.Put("C:\\P\\bad.prf", bad.file);
  // A non-null pointer that is not a record: the reader must set it to null and must not try to
  // free what it finds there.
  ProfileRecord* record = reinterpret_cast<ProfileRecord*>(this);
  EXPECT_EQ(ReadProfileFile(&record, "C:\\P\\bad.prf", "bad"), 0) << bad.what;
  EXPECT_EQ(record, nullptr);
  ProfileEntry entry;
  // A known pattern, so a reader that filled the entry before finding the damage would be noticed.
  std::memset(&entry, 0x5A, sizeof(entry));
  uint8_t* data = reinterpret_cast<uint8_t*>(&entry);
  EXPECT_EQ(ReadProfileEntryFile("C:\\P\\bad.prf", &entry, &data, 1), 0) << bad.what;
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&entry)[0], 0x5A);  // untouched
  ExpectHeapUnchanged();
}

// The parameter is an index into the list of damaged files, and the end of the range is exclusive.
// A tenth file would need Range(0, 10) to be tested.
INSTANTIATE_TEST_SUITE_P(Files, DamagedPrf, testing::Range(0, 9));

TEST_F(ProfileFiles, AMissingProfileAnswersZero) {
  ProfileRecord* record = nullptr;
  EXPECT_EQ(ReadProfileFile(&record, "C:\\P\\none.prf", "x"), 0);
  EXPECT_EQ(record, nullptr);
  ExpectHeapUnchanged();
}

TEST_F(ProfileFiles, AStandardEntryForgetsAStoredDataLength) {
  // A type 0 entry carries no data block, yet this one claims 12345 bytes. Keeping that length
  // beside a null pointer would mislead later code that trusts it.
  store.Put("C:\\P\\z.prf", PrfBytes("z", EntryBytes(0, 12345)));
  ProfileRecord* record = nullptr;
  ASSERT_EQ(ReadProfileFile(&record, "C:\\P\\z.prf", "z"), 1);
  EXPECT_EQ(record->entries[0]->dataLength, 0u);
  EXPECT_EQ(record->entryData[0], nullptr);
  FreeProfileRecord(&record);
}

TEST_F(ProfileFiles, ATableProfileKeepsItsTableAndAnAddressOfZero) {
  std::vector<uint8_t> entry = EntryBytes(1, kTable);
  // Bytes 632 to 635 hold an address from the program that saved the file. It means nothing after
  // loading, so the reader clears it.
  PutLe32(entry, 632, 0xDEADBEEF);
  store.Put("C:\\P\\t.prf", PrfBytes("t", entry, PhotoshopTable(0x77)));
  ProfileRecord* record = nullptr;
  ASSERT_EQ(ReadProfileFile(&record, "C:\\P\\t.prf", "t"), 1);
  EXPECT_EQ(IsPhotoshopTableProfile(record), 1);
  EXPECT_EQ(record->entries[0]->dataAddress, 0u);
  ASSERT_NE(record->entryData[0], nullptr);
  EXPECT_EQ(record->entryData[0][kTable - 1], 0x77);
  FreeProfileRecord(&record);
}

TEST_F(ProfileFiles, GroupFilesOfBothVersionsAreRead) {
  // Version 2 entries are 636 bytes long, version 3 entries 968. Each data block directly follows
  // its own entry, so a wrong entry size would shift everything after it.
  std::vector<uint8_t> group = GroupHead(3, 2);
  Append(group, EntryBytes(0, 0, 11, 636));
  Append(group, EntryBytes(1, kTable, 22, 636));
  Append(group, PhotoshopTable(0x44));
  Append(group, EntryBytes(2, kIcc, 33, 636));
  Append(group, std::vector<uint8_t>(kIcc, 9));
  store.Put("C:\\P\\old.pgp", group);
  ProfileRecord* record = nullptr;
  ASSERT_EQ(ReadProfileGroupFile(&record, "C:\\P\\old.pgp"), 0);
  EXPECT_EQ(GetProfileCount(record), 3);
  EXPECT_EQ(GetCurrentProfileEntry(record), 0);
  EXPECT_EQ(record->modified, 0);
  EXPECT_EQ(record->modelRebuild, 1);
  EXPECT_STREQ(record->path, "C:\\P\\old.pgp");
  const uint8_t gcr[3] = {11, 22, 33};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(record->entries[i]->gcrLevel, gcr[i]);
    const auto* e = reinterpret_cast<const uint8_t*>(record->entries[i]);
    // The 332 bytes that an old entry lacks must be zero and not whatever the allocation held.
    for (int b = 636; b < 968; ++b) ASSERT_EQ(e[b], 0) << b;
  }
  EXPECT_EQ(record->entryData[1][5], 0x44);
  EXPECT_EQ(record->entryData[2][5], 9);
  SelectProfileEntry(record, 2);
  EXPECT_STREQ(GetProfileEntryName(record), "Entry 2");
  FreeProfileRecord(&record);

  std::vector<uint8_t> v3 = GroupHead(1, 3);
  Append(v3, EntryBytes(0, 0, 44));
  store.Put("C:\\P\\new.pgp", v3);
  ASSERT_EQ(ReadProfileGroupFile(&record, "C:\\P\\new.pgp"), 0);
  EXPECT_EQ(record->entries[0]->gcrLevel, 44);
  FreeProfileRecord(&record);
  ExpectHeapUnchanged();
}

// The cut is the number of bytes removed from the end of the file, and the result is the expected
// code: 6 for a version that is not read, 4 for a bad count or a short file.
struct BadGroup {
  const char* what;
  uint16_t count, version;
  size_t cut;
  int result;
};

class DamagedGroup : public ProfileFiles, public testing::WithParamInterface<BadGroup> {};

TEST_P(DamagedGroup, IsRefusedWithoutARecord) {
  const BadGroup bad = GetParam();
  std::vector<uint8_t> group = GroupHead(bad.count, bad.version);
  // Seventeen complete entries are written whatever the head claims, so a count of 17 is refused
  // for the count itself and not for lack of data.
  for (int i = 0; i < 17; ++i) {
    Append(group, EntryBytes(1, kTable, 1, bad.version == 2 ? 636 : 968));
    Append(group, PhotoshopTable());
  }
  group.resize(group.size() - bad.cut);
  store.Put("C:\\P\\bad.pgp", group);
  ProfileRecord* record = reinterpret_cast<ProfileRecord*>(this);
  EXPECT_EQ(ReadProfileGroupFile(&record, "C:\\P\\bad.pgp"), bad.result) << bad.what;
  EXPECT_EQ(record, nullptr);
  ExpectHeapUnchanged();
}

// Cutting one table and entry plus one byte leaves 16 entries with the last table a byte short, so
// 15 complete ones have to be released again. Cutting all 17 pairs plus one byte leaves only a
// damaged head.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedGroup,
    testing::Values(BadGroup{"count 17", 17, 3, 0, 4}, BadGroup{"count 0", 0, 3, 0, 4},
                    BadGroup{"version 4", 2, 4, 0, 6}, BadGroup{"version 1", 2, 1, 0, 6},
                    BadGroup{"16 entries, the last table short", 16, 3, (kTable + kEntry) + 1, 4},
                    BadGroup{"head short", 1, 3, 17 * (kTable + kEntry) + 1, 4}));

TEST_F(ProfileFiles, AGroupEntryWithAHostileLengthIsRefused) {
  std::vector<uint8_t> group = GroupHead(2, 3);
  // The first entry is valid, so it has already been read when the second one is refused and must
  // be freed as well.
  Append(group, EntryBytes(0, 0));
  Append(group, EntryBytes(2, 0x7FFFFFFF));
  store.Put("C:\\P\\h.pgp", group);
  ProfileRecord* record = nullptr;
  EXPECT_EQ(ReadProfileGroupFile(&record, "C:\\P\\h.pgp"), 4);
  EXPECT_EQ(ReadProfileGroupFile(&record, "C:\\P\\missing.pgp"), 4);
  ExpectHeapUnchanged();
}

TEST_F(ProfileFiles, AShortPhotoshopTableLeavesTheEntryAsItWas) {
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), 0);
  store.Put("C:\\T\\good.tbl", PhotoshopTable(0x21));
  ASSERT_EQ(LoadPhotoshopTable(record, "C:\\T\\good.tbl"), 0);
  // Snapshots taken with a good table loaded. A failed load may neither leak the new block nor
  // release the old one, and the unchanged counts cover both.
  const ProfileEntry before = *record->entries[0];
  const int64_t blocksBefore = GetHeapBlockCount(), bytesBefore = GetHeapByteTotal();

  store.Put("C:\\T\\short.tbl", Truncated(PhotoshopTable(0x99), 1));
  std::vector<uint8_t> unmarked = PhotoshopTable();
  // Full length with one byte of the mark changed, so only the check of the mark can refuse it.
  unmarked[1] = 0x2D;
  store.Put("C:\\T\\unmarked.tbl", unmarked);
  for (const char* path : {"C:\\T\\short.tbl", "C:\\T\\unmarked.tbl", "C:\\T\\missing.tbl"}) {
    EXPECT_EQ(LoadPhotoshopTable(record, path), 4) << path;
    EXPECT_EQ(std::memcmp(record->entries[0], &before, sizeof(before)), 0);
    EXPECT_EQ(record->entryData[0][10], 0x21);
  }
  EXPECT_EQ(GetHeapBlockCount(), blocksBefore);
  EXPECT_EQ(GetHeapByteTotal(), bytesBefore);
  EXPECT_EQ(IsPhotoshopTableFile("C:\\T\\good.tbl"), 1);
  EXPECT_EQ(IsPhotoshopTableFile("C:\\T\\unmarked.tbl"), 0);
  EXPECT_EQ(IsPhotoshopTableFile("C:\\T\\missing.tbl"), 0);
  FreeProfileRecord(&record);
}

TEST_F(ProfileFiles, LoadingATableMakesATableEntryWithNeutralCurves) {
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), 0);
  // Cleared first, so the checks at the end prove that loading the table sets both flags.
  record->modified = record->modelRebuild = 0;
  store.Put("C:\\T\\Sub\\Coated.tbl", PhotoshopTable());
  ASSERT_EQ(LoadPhotoshopTable(record, "C:\\T\\Sub\\Coated.tbl"), 0);
  const ProfileEntry& e = *record->entries[0];
  EXPECT_EQ(e.type, 1);
  EXPECT_EQ(e.dataLength, 252327u);
  EXPECT_STREQ(GetPhotoshopTableName(record), "Coated.tbl");
  // A neutral curve has 21 points in steps of 5 %, so point 4 holds 20.
  EXPECT_EQ(e.contrastCurves[4][4], 20);
  EXPECT_EQ(e.curveParams[0], 30);
  EXPECT_EQ(e.colourSaturation, 0);
  EXPECT_EQ(record->modified, 1);
  EXPECT_EQ(record->modelRebuild, 1);
  FreeProfileRecord(&record);
}

TEST_F(ProfileFiles, AFailedWriteKeepsThePreviousFile) {
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), 0);
  ASSERT_EQ(WriteProfileFile(record, "C:\\P\\keep.prf"), 0);
  const std::vector<uint8_t> before = store.Get("C:\\P\\keep.prf");
  record->entries[0]->gcrLevel = 1;
  store.failWrites = true;
  EXPECT_EQ(WriteProfileFile(record, "C:\\P\\keep.prf"), 4);
  EXPECT_EQ(store.Get("C:\\P\\keep.prf"), before);
  store.failWrites = false;
  // Without a path the record's own path is used, so that has to be emptied as well to leave
  // nowhere to write.
  record->path[0] = 0;
  EXPECT_EQ(WriteProfileFile(record, nullptr), 4);  // no path at all
  // A table entry without its table cannot be written.
  record->entries[0]->type = 1;
  EXPECT_EQ(WriteProfileFile(record, "C:\\P\\x.prf"), 8);
  EXPECT_FALSE(store.Has("C:\\P\\x.prf"));
  FreeProfileRecord(&record);
}

// Loads a group of three: entry 0 is standard and current, entry 1 owns a table, and entry 2 is
// filled with a byte pattern. Copies go into the current entry.
class CopySettings : public ProfileFiles {
 protected:
  void SetUp() override {
    ProfileFiles::SetUp();
    std::vector<uint8_t> group = GroupHead(3, 3);
    Append(group, EntryBytes(0, 0, 10));
    Append(group, EntryBytes(1, kTable, 20));
    Append(group, PhotoshopTable(0x66));
    std::vector<uint8_t> third = EntryBytes(0, 0, 30);
    // Neighbouring bytes differ by 7, so a copy that is off by one byte shows. The type and the
    // data length are then set back to 0, or the reader would expect a data block after the entry.
    for (size_t i = 1; i < 968; ++i) third[i] = static_cast<uint8_t>(i * 7 + 3);
    third[0] = 0;
    PutLe32(third, 628, 0);
    Append(group, third);
    store.Put("C:\\P\\g.pgp", group);
    ASSERT_EQ(ReadProfileGroupFile(&record, "C:\\P\\g.pgp"), 0);
  }
  void TearDown() override { FreeProfileRecord(&record); }
  ProfileRecord* record = nullptr;
};

TEST_F(CopySettings, PartThreeCopiesExactlyTheContrastCurves) {
  const ProfileEntry before = *record->entries[0];
  ASSERT_EQ(CopyProfileSettings(record, 2, 3, nullptr), 1);
  const auto* now = reinterpret_cast<const uint8_t*>(record->entries[0]);
  const auto* was = reinterpret_cast<const uint8_t*>(&before);
  const auto* from = reinterpret_cast<const uint8_t*>(record->entries[2]);
  for (int i = 0; i < 968; ++i) {
    // The contrast curves are five curves of 21 points, 105 bytes from 236 to 340. Comparing the
    // whole entry also catches a copy that runs past either end.
    ASSERT_EQ(now[i], i >= 236 && i < 341 ? from[i] : was[i]) << i;
  }
  EXPECT_EQ(record->modified, 1);
}

TEST_F(CopySettings, PartFourAndUnknownPartsChangeNothing) {
  const ProfileEntry before = *record->entries[0];
  for (int part : {4, 10, -1}) {
    EXPECT_EQ(CopyProfileSettings(record, 2, part, nullptr), 0);
    EXPECT_EQ(std::memcmp(record->entries[0], &before, sizeof(before)), 0);
  }
  EXPECT_EQ(record->modified, 0);
}

TEST_F(CopySettings, PartOneTakesTheThreeLevelsFromADefaultSet) {
  // Source 21 names a built-in default set and not an entry of the record, so no file path is
  // needed.
  ASSERT_EQ(CopyProfileSettings(record, 21, 1, nullptr), 1);
  EXPECT_EQ(record->entries[0]->gcrLevel, 60);
  EXPECT_EQ(record->entries[0]->ucaLevel, 55);
  EXPECT_EQ(record->entries[0]->blackLevel, 50);
  EXPECT_EQ(record->entries[0]->ucaStart, 80);  // its own part, not copied
}

TEST_F(CopySettings, AWholeEntryCopyTakesItsOwnTableAndASelfCopyChangesNothing) {
  ASSERT_EQ(CopyProfileSettings(record, 1, 9, nullptr), 1);
  EXPECT_EQ(record->entries[0]->type, 1);
  ASSERT_NE(record->entryData[0], nullptr);
  // The table must be duplicated. If both entries pointed to one block, freeing the record would
  // free it twice.
  EXPECT_NE(record->entryData[0], record->entryData[1]);
  EXPECT_EQ(record->entryData[0][50], 0x66);

  SelectProfileEntry(record, 1);
  // When source and target are the same entry, releasing the target's table first would destroy
  // the data to be copied. The pointer must therefore stay the same.
  const uint8_t* table = record->entryData[1];
  ASSERT_EQ(CopyProfileSettings(record, 1, 9, nullptr), 1);
  EXPECT_EQ(record->entryData[1], table);
  EXPECT_EQ(record->entryData[1][50], 0x66);

  ASSERT_EQ(CopyProfileSettings(record, 22, 9, nullptr), 1);  // a default set drops the table
  EXPECT_EQ(record->entryData[1], nullptr);
  EXPECT_EQ(record->entries[1]->ucaLevel, 55);
}

TEST_F(CopySettings, SourcesAbove29ReadTheFileAndAFailedReadKeepsTheEntry) {
  store.Put("C:\\P\\src.prf", PrfBytes("s", EntryBytes(1, kTable, 88), PhotoshopTable(0x12)));
  ASSERT_EQ(CopyProfileSettings(record, 30, 9, "C:\\P\\src.prf"), 1);
  EXPECT_EQ(record->entries[0]->gcrLevel, 88);
  EXPECT_EQ(record->entryData[0][9], 0x12);
  // Taken after the successful copy, so the failed reads below are checked against an entry that
  // owns a table.
  const ProfileEntry before = *record->entries[0];
  store.Put("C:\\P\\cut.prf", Truncated(PrfBytes("s", EntryBytes(1, kTable, 99), PhotoshopTable()), 1));
  EXPECT_EQ(CopyProfileSettings(record, 30, 9, "C:\\P\\cut.prf"), 0);
  EXPECT_EQ(CopyProfileSettings(record, 31, 0, "C:\\P\\missing.prf"), 0);
  EXPECT_EQ(std::memcmp(record->entries[0], &before, sizeof(before)), 0);
  EXPECT_EQ(record->entryData[0][9], 0x12);
}
