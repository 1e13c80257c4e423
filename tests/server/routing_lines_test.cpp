/*
 * The tests check that routing tables kept in fixed-size binary blocks can be opened as editable
 * lists or forms and stored again without disturbing bytes nobody edited. Most of them place raw
 * values at byte offsets, read the block through the public functions, change the result, write it
 * back and look at the bytes again. The offsets are therefore part of what is tested: moving a
 * field in a block breaks these tests even when reading and writing still agree with each other.
 * The blocks are static, so each test fills its own before use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "server/routing_lines.h"

namespace {

// Copies the whole object, including padding and whatever lies behind a terminating NUL. Comparing
// two such copies therefore catches a stray write that a comparison of the texts would miss.
template <typename Block>
std::vector<uint8_t> Bytes(const Block& block) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&block);
  return std::vector<uint8_t>(p, p + sizeof block);
}

// Copies the text with its NUL and leaves the rest of the field as it was, so leftovers behind the
// NUL stay visible to the test.
void PutText(uint8_t* base, size_t at, const char* text) { std::memcpy(base + at, text, std::strlen(text) + 1); }
void PutI32(uint8_t* base, size_t at, int32_t v) { std::memcpy(base + at, &v, 4); }
void PutF64(uint8_t* base, size_t at, double v) { std::memcpy(base + at, &v, 8); }
int32_t I32(const uint8_t* base, size_t at) {
  int32_t v;
  std::memcpy(&v, base + at, 4);
  return v;
}
double F64(const uint8_t* base, size_t at) {
  double v;
  std::memcpy(&v, base + at, 8);
  return v;
}

// The area is filled with 0xAB first, so a zero found later must have been written by the call.
// The colour names go in as pointers and are expected back as text inside the area.
TEST(RoutingWorkArea, DefaultsSitAtTheirOffsets) {
  static uint8_t area[19480];
  const char* colours[4] = {"B-W", "RGB", "Lab", "CMYK"};
  std::memset(area, 0xAB, sizeof area);
  ASSERT_TRUE(InitRoutingWorkArea(0, area, colours));
  EXPECT_EQ(I32(area, 0), 1);
  EXPECT_EQ(I32(area, 8), 3);
  // This is the last of the 19480 bytes. It held 0xAB before, so zero shows that the call for kind
  // 0 reached the very end.
  EXPECT_EQ(area[19479], 0);
  ASSERT_TRUE(InitRoutingWorkArea(4, area, colours));
  EXPECT_EQ(I32(area, 4), 1);
  EXPECT_EQ(I32(area, 16), 1000);
  ASSERT_TRUE(InitRoutingWorkArea(5, area, colours));
  EXPECT_STREQ(reinterpret_cast<char*>(area + 65), "Images To Edit");
  const struct {
    size_t at;
    int32_t value;
  } thresholds[] = {{136, 70}, {132, 100}, {144, 10}, {140, 150}, {160, 70}, {156, 140}, {152, 5}, {148, 60}, {172, 0}};
  for (const auto& t : thresholds) EXPECT_EQ(I32(area, t.at), t.value) << t.at;
  ASSERT_TRUE(InitRoutingWorkArea(7, area, colours));
  // CMYK is colours[3], and its offset 195 is 3 x 65.
  EXPECT_STREQ(reinterpret_cast<char*>(area + 195), "CMYK");
  // Kinds on either side of the accepted ones give false, so the result has to be checked before
  // the area is used.
  EXPECT_FALSE(InitRoutingWorkArea(9, area, colours));
  EXPECT_FALSE(InitRoutingWorkArea(-1, area, colours));
}

TEST(RoutingLines, LineTexts) {
  // The flag matters for an empty folder: with true the line is the bare key, with false the " = "
  // stays and nothing follows it.
  EXPECT_EQ(RoutingLineText({"AB", "sport"}, false), "AB = sport");
  EXPECT_EQ(RoutingLineText({"Sunday", ""}, true), "Sunday");
  EXPECT_EQ(RoutingLineText({"Sunday", ""}, false), "Sunday = ");
  EXPECT_EQ(MonthDayKey("Day", 5), "Day 5");
  // The line shows one decimal, so 150.25 appears as 150.2. The text loses digits and cannot serve
  // as the source of the stored bound.
  EXPECT_EQ(SizeLineText({150.25, 300, "big"}, "pixel/inch"), "150.2 - 300.0 pixel/inch = big");
}

// Keys start at 24 in steps of 11 bytes and folders at 2840 in steps of 65. Since 24 + 256 x 11 =
// 2840, there is room for 256 keys before the folders begin.
TEST(RoutingLines, PrefixTableEndsAtFirstEmptyKeyAndWritesOnlyWhatChanged) {
  static PrefixRouting block;
  std::memset(&block, 0, sizeof block);
  uint8_t* b = reinterpret_cast<uint8_t*>(&block);
  PutText(b, 24, "AB");
  PutText(b, 2840, "sport");
  PutText(b, 24 + 11, "CD");
  PutText(b, 2840 + 65, "news\\local");
  // After the end of the table: unreachable for the engine, kept by an unedited close.
  PutText(b, 24 + 33, "ZZ");
  // "sport" ends with its NUL at 2845 and this byte is 2846. Writing that pads or clears the field
  // would wipe it, and the comparison of bytes below would fail.
  b[2840 + 5 + 1] = 'x';  // a byte after the NUL of the first folder
  std::vector<RoutingEntry> entries;
  ReadPrefixEntries(block, &entries);
  // Slot 2 has an empty key, so reading stops there and ZZ in slot 3 is not returned.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].key, "CD");
  EXPECT_EQ(entries[1].folder, "news\\local");
  const std::vector<uint8_t> before = Bytes(block);
  WritePrefixEntries(entries, &block);
  EXPECT_EQ(Bytes(block), before);

  // Deleting the first line moves the second up and clears its old slot.
  entries.erase(entries.begin());
  // One entry is left for two used slots. The second slot must lose both key and folder, otherwise
  // CD would be listed twice.
  WritePrefixEntries(entries, &block);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 24), "CD");
  EXPECT_STREQ(reinterpret_cast<char*>(b + 2840), "news\\local");
  EXPECT_EQ(b[24 + 11], 0);
  EXPECT_EQ(b[2840 + 65], 0);
  // Adding two lines: the old key behind the end is replaced, the next slot ends the table.
  entries.push_back({"EF", "a"});
  entries.push_back({"GHIJKLMNOPQR", "b"});
  // The three entries now fill slots 0 to 2, right up to ZZ in slot 3. Reading back exactly three
  // shows that ZZ did not become a fourth entry.
  WritePrefixEntries(entries, &block);
  std::vector<RoutingEntry> again;
  ReadPrefixEntries(block, &again);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[2].key, "GHIJKLMNOP");  // cut to the 10 characters of the field
}

// Keys lie at 4 in steps of 4 bytes, three characters and a NUL, and folders at 1028 in steps of
// 65. SPORT is stored as SPO, so longer keys that share their first three characters become the
// same key.
TEST(RoutingLines, CategoryKeysAreCutToThreeCharacters) {
  static CategoryRouting block;
  std::memset(&block, 0, sizeof block);
  WriteCategoryEntries({{"SPORT", "sport"}, {"POL", "politics"}}, &block);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&block);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 4), "SPO");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 8), "POL");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 1028 + 65), "politics");
}

// With every byte set to Q there is no NUL and no empty key to stop at. Reading must end at the
// field sizes, 3 characters for a key and 64 for a folder, and at the 256 slots of the table.
TEST(RoutingLines, UnterminatedTextsAreReadWithinTheirFields) {
  static CategoryRouting block;
  std::memset(&block, 'Q', sizeof block);
  std::vector<RoutingEntry> entries;
  ReadCategoryEntries(block, &entries);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[255].key, "QQQ");
  EXPECT_EQ(entries[255].folder, std::string(64, 'Q'));
  const std::vector<uint8_t> before = Bytes(block);
  // The texts equal what reading the block gives, so nothing may be stored, not even a NUL in the
  // last byte of a field.
  WriteCategoryEntries(entries, &block);
  EXPECT_EQ(Bytes(block), before);
}

// Slot 0 is day 1, so slot 4 holds "fifth". An empty slot reads as its two-digit number, and
// writing the list back stores that number as a real folder name.
TEST(RoutingLines, MonthDaysWithoutFolderStoreTheirTwoDigitNumber) {
  static DateRouting block;
  std::memset(&block, 0, sizeof block);
  std::strcpy(block.folders[4], "fifth");
  std::vector<std::string> days = ReadMonthDayFolders(block);
  ASSERT_EQ(days.size(), 31u);
  EXPECT_EQ(days[0], "01");
  EXPECT_EQ(days[4], "fifth");
  EXPECT_EQ(days[30], "31");
  WriteFixedFolders(days, block.folders, 31);
  EXPECT_STREQ(block.folders[0], "01");
  EXPECT_STREQ(block.folders[30], "31");
  // Weekdays: the seven slots from Sunday; an empty folder stays empty.
  std::memset(&block, 0, sizeof block);
  std::strcpy(block.folders[0], "sun");
  std::strcpy(block.folders[10], "kept");
  std::vector<std::string> week = ReadWeekdayFolders(block);
  ASSERT_EQ(week.size(), 7u);
  week[1] = "mon";
  // Seven folders are written although the limit is 31. Slots past the end of the list are left
  // alone, which is why slot 10 keeps its text.
  WriteFixedFolders(week, block.folders, 31);
  EXPECT_STREQ(block.folders[0], "sun");
  EXPECT_STREQ(block.folders[1], "mon");
  EXPECT_STREQ(block.folders[2], "");
  EXPECT_STREQ(block.folders[10], "kept");
}

// The count is at 0, pairs of bounds follow from 8 in steps of 16 bytes and names from 520 in
// steps of 65. 8 + 32 x 16 = 520 leaves room for 32 intervals.
TEST(SizeIntervals, ExactBoundsSurviveOpenAndClose) {
  static SizeRouting block;
  std::memset(&block, 0, sizeof block);
  uint8_t* b = reinterpret_cast<uint8_t*>(&block);
  PutI32(b, 0, 2);
  PutF64(b, 8, 150.25);
  PutF64(b, 16, 300);
  PutText(b, 520, "big");
  PutF64(b, 24, 0.1);
  // With one decimal this bound would read 100.0. It survives only if the form carries the double
  // itself and not its displayed text.
  PutF64(b, 32, 100.04);
  PutText(b, 585, "small");
  SizeForm form;
  ASSERT_TRUE(ReadSizeForm(block, &form));
  ASSERT_EQ(form.intervals.size(), 2u);
  EXPECT_EQ(form.intervals[0].minimum, 150.25);
  const std::vector<uint8_t> before = Bytes(block);
  WriteSizeForm(form, &block);
  EXPECT_EQ(Bytes(block), before);
  form.intervals.erase(form.intervals.begin());
  // The second interval moves into slot 0, and the slot it leaves is cleared, bounds and name
  // alike.
  WriteSizeForm(form, &block);
  EXPECT_EQ(F64(b, 8), 0.1);
  EXPECT_EQ(F64(b, 16), 100.04);
  EXPECT_EQ(F64(b, 32), 0.0);
  EXPECT_STREQ(reinterpret_cast<char*>(b + 585), "");
}

// Blanks around the number and a missing leading digit are accepted; signs, exponents and a second
// point are refused. The value is compared only after success.
TEST(SizeIntervals, ParsesDecimalBounds) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"150.25", true, 150.25}, {" 300 ", true, 300}, {"0", true, 0}, {".5", true, 0.5},
               {"", false, 0},          {"1e3", false, 0},   {"-1", false, 0}, {"1.2.3", false, 0},
               {"12a", false, 0}};
  for (const auto& c : cases) {
    double value = -7;
    EXPECT_EQ(ParseSizeBound(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Intervals may touch: 200 to 300 and 0 to 100 both fit beside the stored 100 to 200. An interval
// of no width is out of range, as is an upper bound of 1000000.
TEST(SizeIntervals, AddRefusesOverlapsAndBadRanges) {
  const std::vector<SizeInterval> stored = {{100, 200, "mid"}};
  const struct {
    double lo, hi;
    SizeIntervalVerdict verdict;
  } cases[] = {
      {150, 300, SizeIntervalVerdict::kOverlaps},  {50, 150, SizeIntervalVerdict::kOverlaps},
      {50, 250, SizeIntervalVerdict::kOverlaps},   {200, 300, SizeIntervalVerdict::kAccepted},
      {0, 100, SizeIntervalVerdict::kAccepted},    {300, 200, SizeIntervalVerdict::kAccepted},
      {5, 5, SizeIntervalVerdict::kOutOfRange},    {0, 1000000, SizeIntervalVerdict::kOutOfRange},
      {120, 180, SizeIntervalVerdict::kOverlaps},
  };
  for (const auto& c : cases) {
    // The check receives pointers and swaps bounds given in reverse, so it works on copies and the
    // failure message still shows the original case.
    double lo = c.lo, hi = c.hi;
    int index = 7;
    EXPECT_EQ(CheckSizeInterval(stored, &lo, &hi, &index), c.verdict) << c.lo << " " << c.hi;
    if (c.verdict == SizeIntervalVerdict::kOverlaps) {
      EXPECT_EQ(index, 0);
    }
  }
  double lo = 300, hi = 200;
  CheckSizeInterval(stored, &lo, &hi, nullptr);
  EXPECT_EQ(lo, 200);
  EXPECT_EQ(hi, 300);
  // 5000 to 6000 overlaps none of the stored intervals, so the refusal can come only from the list
  // having 32 entries.
  std::vector<SizeInterval> full(32, SizeInterval{0, 1, "x"});
  lo = 5000;
  hi = 6000;
  EXPECT_EQ(CheckSizeInterval(full, &lo, &hi, nullptr), SizeIntervalVerdict::kListFull);
}

// The index is that of the first interval whose minimum is not below the new one. So 200 goes in
// front of the stored 200, and 500 goes to the end, at index 3.
TEST(SizeIntervals, InsertKeepsTheListInOrder) {
  const std::vector<SizeInterval> stored = {{0, 100, "a"}, {200, 300, "b"}, {300, 400, "c"}};
  EXPECT_EQ(SizeIntervalInsertIndex(stored, 150), 1u);
  EXPECT_EQ(SizeIntervalInsertIndex(stored, 200), 1u);
  EXPECT_EQ(SizeIntervalInsertIndex(stored, 500), 3u);
}

// For kind 0 the key length must equal one of the first `used` sizes: 3 passes with two sizes in
// use but not with one. For kind 1 a key of 7 passes whatever the sizes say. Both kinds need a
// folder.
TEST(PrefixForm, AddRuleFollowsTheSizesInUse) {
  const int32_t sizes[3] = {2, 3, 3};
  const struct {
    int kind, used;
    size_t key, folder;
    bool ok;
  } cases[] = {{0, 2, 2, 1, true},  {0, 2, 3, 1, true},  {0, 2, 4, 1, false}, {0, 1, 3, 1, false},
               {0, 2, 2, 0, false}, {1, 1, 7, 1, true},  {1, 1, 0, 1, false}, {1, 1, 1, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(CanAddPrefixEntry(c.kind, c.used, sizes, c.key, c.folder), c.ok)
        << c.kind << " " << c.used << " " << c.key << " " << c.folder;
}

// Both kinds share the three values but accept different ranges. Under kind 1, 3 and 0 turn into
// '-' while 12 stays; back under kind 0, '-' and '_' turn into 3.
TEST(PrefixForm, SwitchingKindChangesValuesOutOfItsRange) {
  int32_t values[3] = {3, 0, 12};
  SwitchPrefixKind(1, values);
  EXPECT_EQ(values[0], '-');
  EXPECT_EQ(values[1], '-');
  EXPECT_EQ(values[2], 12);
  values[2] = '_';
  SwitchPrefixKind(0, values);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[2], 3);
}

TEST(PrefixForm, CountOutsideItsRangeIsShownAsOneAndMended) {
  static PrefixRouting block;
  std::memset(&block, 0, sizeof block);
  block.levels = 7;
  block.flags = 0x80000003u;
  PrefixForm form;
  // False goes with the correction of the stored 7. The write below then puts 1 into the block
  // although the test changed nothing in the form.
  EXPECT_FALSE(ReadPrefixForm(block, &form));
  EXPECT_EQ(form.prefixes, 1);
  WritePrefixForm(form, &block);
  EXPECT_EQ(block.levels, 1);
  EXPECT_EQ(block.flags, 0x80000003u);  // bits the page does not edit are kept
}

// Writing sets folderInUse from 4 to -1. The new folder text is held back while the flags lack
// kSeriesMoveChannel, so the old path survives the first write; the second write of the same form,
// with that flag, stores it.
TEST(FolderSeriesForm, FolderInUseStartsAgainAndNextFolderOnlyForItsAction) {
  static FolderSeriesRouting block;
  std::memset(&block, 0, sizeof block);
  block.folderInUse = 4;
  block.flags = kSeriesStartAgain | kSeriesShowMessage;
  std::strcpy(block.nextOutputFolder, "C:\\old");
  FolderSeriesForm form;
  EXPECT_FALSE(ReadFolderSeriesForm(block, &form));
  form.nextOutputFolder = "C:\\new";
  WriteFolderSeriesForm(form, &block);
  EXPECT_EQ(block.folderInUse, -1);
  EXPECT_STREQ(block.nextOutputFolder, "C:\\old");
  form.flags = kSeriesMoveChannel;
  WriteFolderSeriesForm(form, &block);
  EXPECT_STREQ(block.nextOutputFolder, "C:\\new");
}

}  // namespace
