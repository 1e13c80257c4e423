/*
 * Exercises the functions that find, read, write and repair IPTC datasets inside a flat block of
 * bytes. The search tests come first, because the readers are expected to agree with them on where
 * a value starts and how long it is. The reading tests then cover padding, repeated datasets and
 * size limits, and the writing tests check exact bytes. The repair tests feed damaged blocks
 * through the in-place functions and compare the run of record 2 that remains.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/iptc_dataset.h"
#include "metadata_fixtures.h"

using namespace fixtures;

namespace {

// The expected answer is 1 for found, 0 when the walk stops at bytes it cannot follow, and -1 when
// it gets to the end. Length and offset matter only with 1.
struct FindCase {
  const char* name;
  Bytes block;
  int number;
  int expected;
  int32_t valueLength;
  int32_t valueOffset;
};

class FindDataset : public testing::TestWithParam<FindCase> {};

// The version dataset takes 7 bytes, so the caption's value starts at 7 + 5 = 12; an extended
// length of two bytes moves it to 14. Length fields of zero or five bytes stop the walk even
// though a good 2:120 follows. A literal is split before "abc" because those letters are hex
// digits and would be taken into the escape.
const FindCase kFindCases[] = {
    {"FirstDataset", Version() + Dataset(120, "cap"), 0, 1, 2, 5},
    {"SecondDataset", Version() + Dataset(120, "cap"), 120, 1, 3, 12},
    {"MissingAtEnd", Version() + Dataset(120, "cap"), 105, -1, 0, 0},
    {"StopsAtForeignByte", Version() + "X" + Dataset(120, "cap"), 120, 0, 0, 0},
    {"ValueClippedToBlock", Version() + Bytes("\x1C\x02\x78\x00\x09" "abc", 8), 120, 1, 3, 12},
    {"HeaderCutShort", Version() + Bytes("\x1C\x02\x78", 3), 120, -1, 0, 0},
    // Extended length of 2 bytes giving 3: header 7 bytes.
    {"ExtendedLength", Version() + Bytes("\x1C\x02\x78\x80\x02\x00\x03" "abc", 10), 120, 1, 3, 14},
    {"ExtendedLengthOfFourBytes", Bytes("\x1C\x02\x78\x80\x04\x00\x00\x00\x01" "z", 10), 120, 1, 1, 9},
    {"ExtendedLengthOfZeroBytesStops", Bytes("\x1C\x02\x05\x80\x00" "\x1C\x02\x78\x00\x01z", 11), 120, 0, 0, 0},
    {"ExtendedLengthOfFiveBytesStops", Bytes("\x1C\x02\x05\x80\x05\0\0\0\0\1z" "\x1C\x02\x78\x00\x01z", 17), 120, 0, 0,
     0},
    {"HugeExtendedLengthRunsPastEnd", Bytes("\x1C\x02\x05\x80\x04\xFF\xFF\xFF\xFF" "ab", 11), 120, -1, 0, 0},
    {"EmptyBlock", Bytes(), 0, -1, 0, 0},
};

}  // namespace

TEST_P(FindDataset, AnswersFoundStopOrEnd) {
  const FindCase& c = GetParam();
  int32_t length = -7, offset = -7;
  EXPECT_EQ(FindIptcDataset(Len(c.block), U8(c.block), 2, c.number, &length, &offset), c.expected);
  if (c.expected == 1) {
    EXPECT_EQ(length, c.valueLength);
    EXPECT_EQ(offset, c.valueOffset);
    // Holds for the clipped case too: the header announces 9 bytes but 3 are left, so the length
    // is 3 and the caller never reads past the block.
    EXPECT_LE(offset + length, Len(c.block));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindDataset, testing::ValuesIn(kFindCases),
                         [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// An empty caption answers -1, just like a missing one. A buffer smaller than the value is filled
// and the answer is the number of bytes copied, here 2 of 4.
TEST(ReadDataset, EmptyValueCountsAsAbsent) {
  const Bytes block = Version() + Dataset(120, "") + Dataset(105, "head");
  uint8_t out[16];
  EXPECT_EQ(GetIptcDataset(Len(block), 2, 120, U8(block), out, sizeof out, 0), -1);
  EXPECT_EQ(GetIptcDataset(Len(block), 2, 105, U8(block), out, 2, 0), 2);
  EXPECT_EQ(std::memcmp(out, "he", 2), 0);
}

// With the flag set the buffer becomes a field of exactly the given size: 4 letters, 29 blanks and
// a carriage return make 34. The answer is still the length of the value, and the byte after the
// field is left alone.
TEST(ReadDataset, PadFlagGivesAFormField) {
  const Bytes block = Version() + Dataset(90, "Oslo");
  uint8_t out[40];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(GetIptcDataset(Len(block), 2, 90, U8(block), out, 34, 1), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 34), "Oslo" + std::string(29, ' ') + "\r");
  EXPECT_EQ(out[34], 'x');
  // Absent: the field is still blank.
  EXPECT_EQ(GetIptcDataset(Len(block), 2, 91, U8(block), out, 34, 1), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 34), std::string(33, ' ') + "\r");
}

TEST(ReadDataset, OccurrencesAreCountedFromZeroAndCutTo2048) {
  const Bytes block = Version() + Dataset(25, "a") + Dataset(25, "bb") + Dataset(120, std::string(3000, 'c'));
  // The function takes no buffer size, so the caller must provide 2048 bytes for the value and one
  // for the terminating zero.
  char out[2049];
  EXPECT_EQ(CountIptcDataset(Len(block), 2, 25, U8(block)), 2);
  EXPECT_EQ(GetIptcDatasetN(Len(block), 2, 25, U8(block), out, 1), 2);
  EXPECT_STREQ(out, "bb");
  // Two keywords have the indexes 0 and 1, so index 2 is already past the last.
  EXPECT_EQ(GetIptcDatasetN(Len(block), 2, 25, U8(block), out, 2), -1);
  EXPECT_EQ(GetIptcDatasetN(Len(block), 2, 120, U8(block), out, 0), 2048);
  EXPECT_EQ(std::strlen(out), 2048u);
}

// The offset is that of the dataset's marker, not of its value: the record 1 dataset in front
// takes 5 + 3 = 8 bytes.
TEST(ReadDataset, FindRecordGivesTheFirstDatasetOfTheRecord) {
  const Bytes block = Dataset(90, "env", 1) + Version() + Dataset(120, "c");
  EXPECT_EQ(FindIptcRecord(Len(block), 2, U8(block)), 8);
  EXPECT_EQ(FindIptcRecord(Len(block), 3, U8(block)), -1);
}

// Values are cut to 32767 bytes, 0x7FFF, the most that a plain length can give. The writers answer
// the bytes written including the five of the header.
TEST(WriteDataset, WritesTwoByteLengthsAndCutsLongValues) {
  std::string big(40000, 'v');
  std::string out(40010, '\0');
  EXPECT_EQ(WriteIptcDatasetData(reinterpret_cast<uint8_t*>(&out[0]), 2, 120, U8(big), Len(big)), 32767 + 5);
  EXPECT_EQ(out.substr(0, 5), Bytes("\x1C\x02\x78\x7F\xFF", 5));
  const uint8_t six[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The byte writer stops at six value bytes, so asking for eight gives 5 + 6 = 11.
  EXPECT_EQ(WriteIptcDatasetBytes(reinterpret_cast<uint8_t*>(&out[0]), 2, 0, six, 8), 11);
  EXPECT_EQ(out.substr(0, 11), Bytes("\x1C\x02\x00\x00\x06\x01\x02\x03\x04\x05\x06", 11));
  EXPECT_EQ(WriteIptcDatasetString(reinterpret_cast<uint8_t*>(&out[0]), 2, 5, "obj"), 8);
  EXPECT_EQ(out.substr(0, 8), Dataset(5, "obj"));
}

// The value is overwritten in place, 4 becoming 2, so the block keeps its size and the datasets
// behind it do not move.
TEST(WriteDataset, RecordVersionIsSetTo2) {
  Bytes block = Dataset(0, Bytes("\x00\x04", 2)) + Dataset(120, "c");
  SetIptcRecordVersion2(Len(block), reinterpret_cast<uint8_t*>(&block[0]));
  EXPECT_EQ(block, Version() + Dataset(120, "c"));
}

namespace {

struct RepairCase {
  const char* name;
  Bytes input;
  Bytes canonical;
};

class CanonicalForm : public testing::TestWithParam<RepairCase> {};

// In the swapped case marker and record have changed places and so have the length bytes: 05 00
// must be read as 5. The stray marker is a header start of three bytes cut off by the next marker.
// Dataset 240 goes both in the middle and at the end. Text with no dataset in it is handed back
// whole.
const RepairCase kRepairCases[] = {
    {"WellFormedStaysAsItIs", Version() + Dataset(120, "caption"), Version() + Dataset(120, "caption")},
    {"SwappedTagAndLength", Version() + Bytes("\x02\x1C\x78\x05\x00" "hello", 10), Version() + Dataset(120, "hello")},
    {"StrayMarkerRemoved", Version() + Bytes("\x1C\x02\x74\x1C\x02\x78\x00\x01z", 9), Version() + Dataset(120, "z")},
    {"LeadingJunkDropped", Bytes("junk!") + Version() + Dataset(120, "c"), Version() + Dataset(120, "c")},
    {"OtherRecordsDropped", Dataset(90, "env", 1) + Version() + Dataset(120, "c") + Dataset(10, "obj", 3),
     Version() + Dataset(120, "c")},
    {"Dataset240Removed", Version() + Dataset(240, "x") + Dataset(120, "c") + Dataset(240, "y"),
     Version() + Dataset(120, "c")},
    {"NoPlausibleStartKeepsTheBlock", Bytes("plain text only"), Bytes("plain text only")},
};

}  // namespace

// The repair works inside the block and returns the new length, so the bytes after that length no
// longer count and are cut off before comparing.
TEST_P(CanonicalForm, RepairsAndKeepsTheRecord2Run) {
  Bytes block = GetParam().input;
  const int32_t length = MakeCanonicalIptc(reinterpret_cast<uint8_t*>(&block[0]), Len(block));
  EXPECT_EQ(block.substr(0, length), GetParam().canonical);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanonicalForm, testing::ValuesIn(kRepairCases),
                         [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// The run starts behind the three junk bytes and covers 7 + 6 = 13, leaving out the text that
// follows. Without any dataset the answer is 0.
TEST(CanonicalForm, NormaliseReportsTheRun) {
  Bytes block = "xyz" + Version() + Dataset(120, "c") + "tail";
  int32_t length = Len(block), start = -1, run = -1;
  EXPECT_EQ(NormaliseIptcRecord(reinterpret_cast<uint8_t*>(&block[0]), &length, 2, &start, &run), 1);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(run, 13);
  Bytes none = "nothing here";
  length = Len(none);
  EXPECT_EQ(NormaliseIptcRecord(reinterpret_cast<uint8_t*>(&none[0]), &length, 2, &start, &run), 0);
}

// The four bytes in front are skipped and reported through start; the run of 13 bytes ends where
// the record 3 dataset begins.
TEST(IptcRun, EndsAtTheLastRecord2Dataset) {
  const Bytes block = "8BIM" + Version() + Dataset(120, "c") + Dataset(10, "x", 3) + "\x00\x00";
  int32_t start = 0;
  EXPECT_EQ(FindIptcRun(U8(block), Len(block), &start), 13);
  EXPECT_EQ(start, 4);
}
