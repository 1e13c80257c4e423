/*
 * Tests what happens when IPTC data from two sources meet, and how a carrier's block is rebuilt,
 * converted and searched. A test typically puts a raw block into a carrier, runs one operation and
 * compares the carrier's whole block, so order and lengths are checked along with the text. Some
 * functions write to a buffer of the caller instead, and there the test also shows how much room
 * is needed. The merging rules differ by dataset: some values are joined, some replaced and some
 * added as further occurrences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/iptc_dataset.h"
#include "image/iptc_merge.h"
#include "metadata_fixtures.h"
#include "text_services_fixture.h"

using namespace fixtures;

namespace {

// The source caption is the same in each case, "new"; only what the target holds before the merge
// varies.
struct JoinCase {
  const char* name;
  Bytes target;  // datasets after 2:00
  int crOnly;
  Bytes expected;
};

class CaptionJoin : public testing::TestWithParam<JoinCase> {};

// The separator is CR LF, or CR alone with crOnly set, but an existing empty caption gets a single
// space instead. If the target has no caption, the new one goes right behind the version and not
// at the end of the block.
const JoinCase kJoinCases[] = {
    {"CrLfBetweenCaptions", Dataset(120, "old"), 0, Dataset(120, "old\r\nnew")},
    {"CrOnly", Dataset(120, "old"), 1, Dataset(120, "old\rnew")},
    {"EmptyTargetCaptionGetsASpace", Dataset(120, ""), 0, Dataset(120, " new")},
    {"NoTargetCaption", Dataset(105, "head"), 0, Dataset(120, "new") + Dataset(105, "head")},
};

}  // namespace

TEST_P(CaptionJoin, JoinsWithoutReplace) {
  Carrier target, source;
  target.RawIptc(Version() + GetParam().target);
  source.RawIptc(Version() + Dataset(120, "new"));
  EXPECT_EQ(MergeIptcBlocks(target.get(), source.get(), 0, 0, GetParam().crOnly), 1);
  EXPECT_EQ(target.Iptc(), Version() + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionJoin, testing::ValuesIn(kJoinCases),
                         [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// The category 2:15 is replaced where it stands, while the keywords of the source are added behind
// those already there. The target's caption stays because the source has none.
TEST(MergeBlocks, KeywordsAddAndCategoryReplaces) {
  Carrier target, source;
  target.RawIptc(Version() + Dataset(120, "c") + Dataset(15, "SPO") + Dataset(25, "a"));
  source.RawIptc(Version() + Dataset(15, "POL") + Dataset(25, "b") + Dataset(25, "c"));
  MergeIptcBlocks(target.get(), source.get(), 0, 0, 0);
  EXPECT_EQ(target.Iptc(), Version() + Dataset(120, "c") + Dataset(15, "POL") + Dataset(25, "a") + Dataset(25, "b") +
                               Dataset(25, "c"));
}

// 2:122 is joined with a space, not a line break. The source value meets the first occurrence, and
// the second must come through untouched.
TEST(MergeBlocks, JoinReplacesOnlyThatOccurrence) {
  Carrier target, source;
  target.RawIptc(Version() + Dataset(122, "w1") + Dataset(122, "w2"));
  source.RawIptc(Version() + Dataset(122, "x"));
  MergeIptcBlocks(target.get(), source.get(), 0, 0, 0);
  EXPECT_EQ(target.Iptc(), Version() + Dataset(122, "w1 x") + Dataset(122, "w2"));
}

// With replace alone, an empty or missing source value leaves the target's dataset in place. With
// the delete flag as well, both kinds are removed: 2:90 is empty in the source and 2:105 is not
// there at all.
TEST(MergeBlocks, ReplaceAndDeleteMissing) {
  Carrier target, source;
  target.RawIptc(Version() + Dataset(120, "old") + Dataset(105, "head") + Dataset(90, "city"));
  source.RawIptc(Version() + Dataset(120, "new") + Dataset(90, ""));
  MergeIptcBlocks(target.get(), source.get(), 1, 0, 0);
  EXPECT_EQ(target.Iptc(), Version() + Dataset(120, "new") + Dataset(105, "head") + Dataset(90, "city"));
  // Runs on the result of the first merge, so the caption is already "new" and the other two
  // datasets are what can still change.
  MergeIptcBlocks(target.get(), source.get(), 1, 1, 0);
  EXPECT_EQ(target.Iptc(), Version() + Dataset(120, "new"));
}

// 3000 + 2 + 2000 bytes would be 5002, so only 997 bytes of the new text remain. The read buffer
// is larger than the limit, which shows that the merge made the cut and not the read.
TEST(MergeBlocks, JoinedValuesAreCutTo3999) {
  Carrier target, source;
  target.RawIptc(Version() + Dataset(120, std::string(3000, 'o')));
  source.RawIptc(Version() + Dataset(120, std::string(2000, 'n')));
  MergeIptcBlocks(target.get(), source.get(), 0, 0, 0);
  char text[5000];
  EXPECT_EQ(GetIptcDatasetText(target.get(), 120, text, sizeof text), 3999);
  EXPECT_EQ(std::string(text, 3002), std::string(3000, 'o') + "\r\n");
}

namespace {

struct CaptionTextCase {
  const char* name;
  Bytes block;
  const char* text;
  Bytes expected;  // after 2:00
};

class CaptionText : public testing::TestWithParam<CaptionTextCase> {};

// The text is added after " / " unless it starts with the first half of the old caption. "Old
// caption" has 11 bytes, so its first 5, "Old c", are compared. Half of a one-byte caption would
// be zero and match any text, so one byte is compared there: "x" is extended by "Text", "T" is
// kept. The result lists datasets by number and keeps the first of each.
const CaptionTextCase kCaptionTextCases[] = {
    {"AddedAfterASlash", Version() + Dataset(120, "Old caption"), "Note", Dataset(120, "Old caption / Note")},
    {"SameFirstHalfKeepsTheCaption", Version() + Dataset(120, "Old caption"), "Old c and more",
     Dataset(120, "Old caption")},
    {"NoCaptionTakesTheText", Version() + Dataset(105, "h"), "Text", Dataset(105, "h") + Dataset(120, "Text")},
    {"EmptyCaptionCountsAsNone", Version() + Dataset(120, ""), "Text", Dataset(120, "Text")},
    {"OneByteCaptionIsCompared", Version() + Dataset(120, "x"), "Text", Dataset(120, "x / Text")},
    {"OneByteCaptionEqualStays", Version() + Dataset(120, "T"), "Text", Dataset(120, "T")},
    {"OnlyFirstOccurrencesInNumberOrder", Version() + Dataset(25, "a") + Dataset(25, "b") + Dataset(5, "o"), "",
     Dataset(5, "o") + Dataset(25, "a")},
    {"LongerOldCaptionThanText", Version() + Dataset(120, "abcdefgh"), "ab", Dataset(120, "abcdefgh")},
};

}  // namespace

TEST_P(CaptionText, MergesIntoTheCaption) {
  const CaptionTextCase& c = GetParam();
  const std::string text = c.text;
  // The 20 spare bytes cover what a merge can add beyond the text: a separator of three bytes, a
  // caption header of five and a version dataset of seven.
  std::vector<uint8_t> out(c.block.size() + text.size() + 20);
  const int32_t n = MergeTextIntoCaption(Len(c.block), U8(c.block), Len(text), c.text, out.data());
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(out.data()), n), Version() + c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionText, testing::ValuesIn(kCaptionTextCases),
                         [](const testing::TestParamInfo<CaptionTextCase>& info) {
                           return std::string(info.param.name);
                         });

// 32000 + 3 + 2000 bytes would exceed the largest plain length, so the joined value is cut to
// 32767 and its length bytes are 0x7F 0xFF.
TEST(CaptionText, JoinedCaptionIsCutTo32767Bytes) {
  const Bytes block = Version() + Dataset(120, std::string(32000, 'o'));
  const std::string text(2000, 't');
  std::vector<uint8_t> out(block.size() + text.size() + 20);
  const int32_t n = MergeTextIntoCaption(Len(block), U8(block), Len(text), text.c_str(), out.data());
  EXPECT_EQ(n, 7 + 5 + 32767);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(out.data()) + 7, 5), Bytes("\x1C\x02\x78\x7F\xFF", 5));
}

// An empty carrier is a valid target: the version dataset is created together with the caption.
TEST(CaptionText, AppendGoesThroughTheCarrier) {
  Carrier carrier;
  AppendCaptionText(carrier.get(), 4, "Text");
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "Text"));
}

// The output order is fixed and does not follow the numbers: caption, object name, date, keywords.
// Of the seven keywords the first five are kept, and 2:200 is left out.
TEST(RebuildInOrder, KeepsTheFixedOrderAndFiveKeywords) {
  Carrier carrier;
  Bytes block = Dataset(55, "date") + Dataset(200, "dropped") + Dataset(120, "cap") + Dataset(5, "obj");
  for (char k = 'a'; k <= 'g'; ++k) block += Dataset(25, std::string(1, k));
  carrier.RawIptc(block);
  // The input has no version dataset but the output begins with one, hence the extra 7 bytes.
  std::vector<uint8_t> out(carrier->iptcLength + 7);
  const int32_t n = RebuildIptcInOrder(carrier.get(), out.data());
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(out.data()), n),
            Version() + Dataset(120, "cap") + Dataset(5, "obj") + Dataset(55, "date") + Dataset(25, "a") +
                Dataset(25, "b") + Dataset(25, "c") + Dataset(25, "d") + Dataset(25, "e"));
}

// The table leaves every byte but 0x8A as it is. With the last argument 0 a lone CR also becomes
// CR LF, which makes the caption one byte longer, so its length must be rewritten; the IPTC copy
// in the resources has to follow.
TEST(ConvertCharset, MapsEveryValueAndTheResource) {
  TextServices services;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  table[0x8A] = 0xE4;  // a-umlaut, Mac to ANSI
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "l\x8Ane 1\rline 2") + Dataset(25, "k\x8A") + Dataset(25, "x"));
  carrier.RawResources(Resource(0x0404, carrier.Iptc()));
  ConvertIptcCharset(carrier.get(), table, 0);
  const Bytes converted = Version() + Dataset(120, "l\xE4ne 1\r\nline 2") + Dataset(25, "k\xE4") + Dataset(25, "x");
  EXPECT_EQ(carrier.Iptc(), converted);
  EXPECT_EQ(carrier.Resources(), IptcResource(converted));
  // The second pass turns CR LF back into CR. The letters stay because 0xE4 maps to itself in this
  // table.
  ConvertIptcCharset(carrier.get(), table, 1);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "l\xE4ne 1\rline 2") + Dataset(25, "k\xE4") + Dataset(25, "x"));
}

// 3000 bytes is more than the 2048 at which GetIptcDatasetN cuts a value, so a conversion reading
// through it would lose the end of the caption.
TEST(ConvertCharset, LongCaptionsAreConvertedWhole) {
  TextServices services;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, std::string(3000, 'c')));
  ConvertIptcCharset(carrier.get(), table, 1);
  char text[4000];
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 120, text, sizeof text), 3000);
}

namespace {

// A number limits the search to that dataset; 0 searches the whole block.
struct SearchCase {
  const char* name;
  const char* word;
  int caseSensitive, wholeWord, number;
  int expected;
};

class TextSearch : public testing::TestWithParam<SearchCase> {};

// A whole word may be followed by a blank or by the end of its value, but not by a letter, so
// "Fir" misses in "Fire". The empty word is found even in a dataset that does not exist.
const SearchCase kSearchCases[] = {
    {"InCaption", "Fire", 1, 0, 120, 1},
    {"CaseInsensitive", "fire", 0, 0, 120, 1},
    {"CaseSensitiveMisses", "fire", 1, 0, 120, 0},
    {"WholeWordBeforeSpace", "Fire", 0, 1, 120, 1},
    {"WholeWordAtValueEnd", "town", 0, 1, 120, 1},
    {"WholeWordBeforeLetterMisses", "Fir", 0, 1, 120, 0},
    {"OnlyTheNamedDataset", "SPO", 0, 0, 120, 0},
    {"WholeBlock", "SPO", 0, 1, 0, 1},
    {"AbsentDataset", "Fire", 0, 0, 105, 0},
    {"EmptyWord", "", 0, 0, 105, 1},
};

}  // namespace

TEST_P(TextSearch, FindsWords) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "Fire in town") + Dataset(15, "SPO"));
  const SearchCase& c = GetParam();
  EXPECT_EQ(FindTextInIptc(carrier.get(), c.word, c.caseSensitive, c.wholeWord, c.number), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextSearch, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Without any IPTC data a real word is not found, yet the empty one still is. The form that takes
// plain text has no dataset number and keeps the whole-word rule: SPORT before a blank matches,
// SPORTS does not.
TEST(TextSearchOther, TextsAndEmptyCarriers) {
  Carrier none;
  EXPECT_EQ(FindTextInIptc(none.get(), "x", 0, 0, 0), 0);
  EXPECT_EQ(FindTextInIptc(none.get(), "", 0, 0, 0), 1);
  EXPECT_EQ(FindTextInIptc("route to SPORT desk", "sport", 0, 1), 1);
  EXPECT_EQ(FindTextInIptc("route to SPORTS desk", "sport", 0, 1), 0);
}
