/*
 * Checks how an output path gets a sub-folder from a channel's routing rule, using folders in
 * memory and a clock set by the test. A test calls Rule to switch routing on and get the raw rule
 * block, writes values at byte offsets, then calls Route and compares the path that comes back.
 * Image facts and IPTC texts supply what the rules look at. Requests to stop the channel or change
 * its output folder live outside the fixture, so they are cleared around each test and between
 * some steps. The folder series also writes its position back into the block, so consecutive Route
 * calls within a test depend on each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "image/image_record.h"
#include "image/metadata_carrier.h"
#include "server/engine_requests.h"
#include "server/output_naming.h"
#include "server/output_routing.h"
#include "tests/support/memory_tree.h"

namespace {

// Answers the routing code from memory: message boxes are collected in boxes and the time is
// whatever now holds. The tree is held by reference and must outlive this object, which is why the
// fixture declares tree before services.
class FakeRouting : public RoutingServices {
 public:
  explicit FakeRouting(MemoryTree& tree) : tree_(tree) {}
  DirectoryLister& Folders() override { return tree_; }
  void ShowInfo(const char* text) override { boxes.push_back(text); }
  CivilTime LocalNow() override { return now; }
  std::vector<std::string> boxes;
  CivilTime now{2026, 5, 31, 12, 0, 0, 0, 0};

 private:
  MemoryTree& tree_;
};

// Rule data written at the documented offsets of each type's block.
class Block {
 public:
  // A view on memory that the channel owns: nothing is freed here, and offsets are not checked
  // against the size of the block.
  explicit Block(uint8_t* data) : data_(data) {}
  // The terminator is copied too, so a short text written over a longer one ends where it should.
  Block& Text(size_t at, const char* text) {
    std::memcpy(data_ + at, text, std::strlen(text) + 1);
    return *this;
  }
  // Copied with memcpy because the block is plain bytes, which must not be read or written through
  // an int32_t pointer.
  Block& I32(size_t at, int32_t value) {
    std::memcpy(data_ + at, &value, 4);
    return *this;
  }
  Block& F64(size_t at, double value) {
    std::memcpy(data_ + at, &value, 8);
    return *this;
  }
  int32_t I32At(size_t at) const {
    int32_t value;
    std::memcpy(&value, data_ + at, 4);
    return value;
  }
  std::string TextAt(size_t at) const { return reinterpret_cast<const char*>(data_ + at); }

 private:
  uint8_t* data_;
};

class Routing : public testing::Test {
 protected:
  // The requests are cleared here as well as in TearDown, so a test starts without one even if
  // something earlier left it set.
  void SetUp() override {
    ClearChannelCopy(&channel);
    ClearChannelRequests();
    tree.AddFolder("C:\\Out");
    InitMetadataCarrier(&carrier, 0, nullptr);
    // A 3000 x 2000 image at 300 dpi with no pixel data. Tests change single fields before they
    // call Route.
    facts = RoutingFacts{3000, 2000, 300.0, 1, 0, 0, &carrier, nullptr};
  }
  void TearDown() override {
    ReleaseChannelCopy(&channel);
    FreeMetadataCarrier(&carrier);
    ClearChannelRequests();
  }
  // Selects the type and returns its block. A later call with another type switches the rule in
  // force, as the date test does when it goes from type 2 to 3.
  Block Rule(int32_t type) {
    channel.record.routingOn = 1;
    channel.record.routingType = type;
    return Block(EnsureChannelRoutingBlock(&channel, type));
  }
  // Routing edits the buffer in place and reports through its return value. The value is checked
  // here, so a test states it just where 1 is not expected, and the path is returned for
  // comparison.
  std::string Route(const char* path, int expected = 1) {
    char buffer[kOutputPathBytes];
    std::strcpy(buffer, path);
    EXPECT_EQ(RouteOutputFileWith(buffer, &channel, facts, services), expected) << path;
    return buffer;
  }
  void Iptc(int number, const char* text) { SetIptcDatasetText(&carrier, number, text); }
  // Adds files f0, f1 and so on, with size in bytes. A second call on an emptied folder fills it
  // again.
  void Files(const std::string& folder, int count, uint64_t size = 1) {
    tree.AddFolder(folder);
    for (int i = 0; i < count; ++i) tree.AddFile(folder + "\\f" + std::to_string(i), size);
  }

  MemoryTree tree;
  FakeRouting services{tree};
  ChannelCopy channel;
  MetadataCarrier carrier;
  RoutingFacts facts;
};

// Type 0 offsets.
constexpr size_t kLevels = 0, kSeparatorMode = 4, kLevelEntries = 8, kPrefixFlags = 20, kPrefixes = 24,
                 kPrefixFolders = 2840;
// Type 4 offsets.
constexpr size_t kInUse = 0, kCount = 4, kSeriesFlags = 8, kUnit = 12, kLimit = 16, kBaseName = 20, kNextOutput = 85;

// Prefixes take 11 bytes each and folders 65, so index 1 lies at 24 + 11 = 35 and 2840 + 65 =
// 2905. The space between the two lists holds 256 prefixes.
Block& Prefix(Block& block, int index, const char* prefix, const char* folder) {
  return block.Text(kPrefixes + 11 * index, prefix).Text(kPrefixFolders + 65 * index, folder);
}

}  // namespace

// Routing that is off counts as success and returns 1. No rule data, an unreachable folder and a
// path without a folder return 0, and in each case the path comes back unchanged.
TEST_F(Routing, OffMissingOrUnreachableLeavesThePath) {
  EXPECT_EQ(Route("C:\\Out\\a.tif", 1), "C:\\Out\\a.tif");
  channel.record.routingOn = 1;
  channel.record.routingType = 7;
  EXPECT_EQ(Route("C:\\Out\\a.tif", 0), "C:\\Out\\a.tif");  // no rule data
  Rule(7).Text(65, "Rgb");
  EXPECT_EQ(Route("C:\\Gone\\a.tif", 0), "C:\\Gone\\a.tif");
  EXPECT_EQ(Route("a.tif", 0), "a.tif");
  channel.record.routingType = 9;
  EXPECT_EQ(Route("C:\\Out\\a.tif", 0), "C:\\Out\\a.tif");
}

TEST_F(Routing, PrefixOfFixedLength) {
  Block block = Rule(0);
  // In separator mode 0 the level entry is the prefix length, so "ab1234" is looked up as "ab". It
  // matches "AB" because case is ignored.
  block.I32(kLevels, 1).I32(kSeparatorMode, 0).I32(kLevelEntries, 2);
  Prefix(block, 0, "XY", "Other");
  Prefix(block, 1, "AB", "Sport");
  EXPECT_EQ(Route("C:\\Out\\ab1234.tif"), "C:\\Out\\Sport\\ab1234.tif");
  EXPECT_TRUE(tree.IsAccessible("C:\\Out\\Sport"));
  // Flag 1 takes a matched prefix off the name, in addition to choosing the folder.
  block.I32(kPrefixFlags, 1);
  EXPECT_EQ(Route("C:\\Out\\ab1234.tif"), "C:\\Out\\Sport\\1234.tif");
  // Flag 2 takes the prefix off but adds no sub-folder.
  block.I32(kPrefixFlags, 2);
  EXPECT_EQ(Route("C:\\Out\\ab1234.tif"), "C:\\Out\\1234.tif");
  block.I32(kPrefixFlags, 1);
  EXPECT_EQ(Route("C:\\Out\\zz1234.tif"), "C:\\Out\\zz1234.tif");  // not listed: the name stays whole
  EXPECT_EQ(Route("C:\\Out\\ab.tif"), "C:\\Out\\ab.tif");           // no longer than the prefix
}

TEST_F(Routing, PrefixesBySeparatorOnSeveralLevels) {
  Block block = Rule(0);
  // In separator mode 1 the same entries hold the separator character of each level.
  // "news_SPORT_x" gives "news" on the first level and "SPORT" on the second, and the folders are
  // nested in that order.
  block.I32(kLevels, 2).I32(kSeparatorMode, 1).I32(kLevelEntries, '_').I32(kLevelEntries + 4, '_');
  Prefix(block, 0, "NEWS", "News");
  Prefix(block, 1, "sport", "Sport");
  EXPECT_EQ(Route("C:\\Out\\news_SPORT_x.tif"), "C:\\Out\\News\\Sport\\news_SPORT_x.tif");
  block.I32(kPrefixFlags, 1);
  // Both prefixes go together with their separators, which leaves "x".
  EXPECT_EQ(Route("C:\\Out\\news_SPORT_x.tif"), "C:\\Out\\News\\Sport\\x.tif");
  // No separator, or one only at the end: no prefix, the name keeps all its characters.
  EXPECT_EQ(Route("C:\\Out\\news.tif"), "C:\\Out\\news.tif");
  EXPECT_EQ(Route("C:\\Out\\news_.tif"), "C:\\Out\\news_.tif");
}

TEST_F(Routing, PrefixRuleDataFromOutsideIsKeptInBounds) {
  Block block = Rule(0);
  // The entries at offsets 8, 12 and 16 are all the space before the flags at 20, so a level count
  // of 99 must not be followed. A length of -5 is no length, and 11 is more than an 11-byte entry
  // can hold beside its terminator.
  block.I32(kSeparatorMode, 0).I32(kLevelEntries, 2).I32(kLevelEntries + 4, -5).I32(kLevelEntries + 8, 11);
  Prefix(block, 0, "ab", "..\\Escape");
  Prefix(block, 1, "cd", "Sport");
  block.I32(kLevels, 99).I32(kPrefixFlags, 1);
  // The folder name leaving the output folder is not used; the other levels match nothing.
  EXPECT_EQ(Route("C:\\Out\\abcdefghijklmnopq.tif"), "C:\\Out\\abcdefghijklmnopq.tif");
  EXPECT_FALSE(tree.IsAccessible("C:\\Escape"));
  // A remaining name that would open a device keeps the full name.
  EXPECT_EQ(Route("C:\\Out\\cdCON.tif"), "C:\\Out\\Sport\\cdCON.tif");
  // Without "cd" the name would be "...tif", so here too the full name is kept while the folder
  // still applies.
  EXPECT_EQ(Route("C:\\Out\\cd...tif"), "C:\\Out\\Sport\\cd...tif");
  // The prefix list ends at its first empty entry.
  Prefix(block, 1, "", "");
  Prefix(block, 2, "cd", "Late");
  EXPECT_EQ(Route("C:\\Out\\cd1.tif"), "C:\\Out\\cd1.tif");
}

TEST_F(Routing, ByCategoryWithLearning) {
  Block block = Rule(1);
  // Codes take 4 bytes each from offset 4 and folders 65 bytes each from 1028, which is 4 + 4 *
  // 256. Both lists use the same index.
  block.Text(4, "SPO").Text(1028, "Sport");
  Iptc(15, "spo");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Sport\\a.tif");
  // Freeing drops the old category, and the carrier can be filled again straight away.
  FreeMetadataCarrier(&carrier);
  Iptc(15, "XYZ");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
  EXPECT_EQ(block.TextAt(8), "");  // not learnt
  // The value at offset 0 switches learning on. An unknown code is then put in the first free
  // entry, here index 1 at offset 8, with an empty folder, so files stay where they are until a
  // folder is filled in.
  block.I32(0, 1);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
  EXPECT_EQ(block.TextAt(8), "XYZ");
  EXPECT_EQ(block.TextAt(1028 + 65), "");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
  EXPECT_EQ(block.TextAt(12), "");  // learnt once
  block.Text(1028 + 65, "New");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\New\\a.tif");
}

TEST_F(Routing, CategoriesAreNotLearntIntoAFullList) {
  Block block = Rule(1);
  block.I32(0, 1);
  // The remainder keeps the text at three characters or fewer, which with the terminator fits 4
  // bytes. "C100" would run into the next entry, and in the last one into the folder list.
  for (int i = 0; i < 256; ++i) block.Text(4 + 4 * i, ("C" + std::to_string(i % 100)).c_str());
  Iptc(15, "XYZ");
  // With all 256 entries in use the new code is dropped, and routing still succeeds with the path
  // unchanged.
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
  for (int i = 0; i < 256; ++i) EXPECT_NE(block.TextAt(4 + 4 * i), "XYZ");
  FreeMetadataCarrier(&carrier);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");  // no category at all
}

TEST_F(Routing, ByTheDateOfProcessing) {
  Block weekday = Rule(2);
  // The day of the week, 0 to 6, is the index itself.
  for (int d = 0; d < 7; ++d) weekday.Text(65 * d, ("Day" + std::to_string(d)).c_str());
  services.now.dayOfWeek = 0;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Day0\\a.tif");
  services.now.dayOfWeek = 6;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Day6\\a.tif");
  Block month = Rule(3);
  // The day of the month counts from 1 and the entries from 0, so day 31 reads the entry at 65 *
  // 30.
  month.Text(65 * 30, "Last").Text(0, "First");
  services.now.day = 31;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Last\\a.tif");
  services.now.day = 1;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\First\\a.tif");
  services.now.day = 2;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");  // an empty entry appends nothing
}

TEST_F(Routing, AFolderSeriesTakesTheNextFolderWhenOneIsFull) {
  Block block = Rule(4);
  // The folder in use counts from 0 but the names count from 1, so 0 means "Part1". Unit 0 counts
  // files, and 100 files against a limit of 100 is already full.
  block.I32(kInUse, 0).I32(kCount, 3).I32(kSeriesFlags, 1 << 16).I32(kUnit, 0).I32(kLimit, 100).Text(kBaseName, "Part");
  Files("C:\\Out\\Part1", 100);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Part2\\a.tif");
  // The new position is written back into the rule block, and the next call starts from there.
  EXPECT_EQ(block.I32At(kInUse), 1);
  ASSERT_EQ(services.boxes.size(), 1u);
  EXPECT_EQ(services.boxes[0],
            "The folder: C:\\Out\\Part1\nIs now filled to the set amount.\nStarting to fill the next folder.");
  EXPECT_TRUE(tree.IsAccessible("C:\\Out\\Part2"));
  EXPECT_EQ(Route("C:\\Out\\b.tif"), "C:\\Out\\Part2\\b.tif");
  // Part2 is still below the limit, so the second file goes there without another box.
  EXPECT_EQ(services.boxes.size(), 1u);
}

TEST_F(Routing, AFolderSeriesAfterLoadStartsWithoutAMessage) {
  Block block = Rule(4);
  // A folder in use of -1 means that none has been chosen yet. The search passes the full Part1
  // and settles on Part2 without a message, although the flags are those of the test before.
  block.I32(kInUse, -1).I32(kCount, 3).I32(kSeriesFlags, 1 << 16).I32(kLimit, 100).Text(kBaseName, "Part");
  Files("C:\\Out\\Part1", 100);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Part2\\a.tif");
  EXPECT_TRUE(services.boxes.empty());
}

TEST_F(Routing, AFolderSeriesMeasuredInMegabytes) {
  Block block = Rule(4);
  // Unit 1 measures the size of the files: two of 1 MiB reach the limit of 2, so Mb1 is full.
  block.I32(kInUse, 0).I32(kCount, 2).I32(kUnit, 1).I32(kLimit, 2).Text(kBaseName, "Mb");
  Files("C:\\Out\\Mb1", 2, 1u << 20);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Mb2\\a.tif");
  // The position has to go back to 0, because the call before moved it to the second folder. With
  // a limit of 3 the 2 MB in Mb1 leave room.
  block.I32(kInUse, 0).I32(kLimit, 3);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Mb1\\a.tif");
}

TEST_F(Routing, AllFullStopsTheChannelOrFillsTheLast) {
  Block block = Rule(4);
  // With the low flag bits at 0, a series that is full throughout asks for the channel to be
  // stopped. The current file still goes to the last folder, and the position stays at 1.
  block.I32(kInUse, 1).I32(kCount, 2).I32(kSeriesFlags, 0).I32(kLimit, 1).Text(kBaseName, "P");
  Files("C:\\Out\\P1", 1);
  Files("C:\\Out\\P2", 1);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\P2\\a.tif");
  EXPECT_TRUE(IsChannelDisableRequested());
  EXPECT_EQ(block.I32At(kInUse), 1);
  // Without this the request of the first call would still be set and hide what the second one
  // does.
  ClearChannelRequests();
  // With 2 in the low bits the last folder goes on being filled past its limit, and no stop is
  // requested.
  block.I32(kSeriesFlags, 2);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\P2\\a.tif");
  EXPECT_FALSE(IsChannelDisableRequested());
}

TEST_F(Routing, AllFullStartsAgainAndEmptiesTheFirstFolder) {
  Block block = Rule(4);
  // The 1 in the low bits starts the series again, and 1 << 17 allows full folders to be emptied.
  // In use 2 is S3, the last of three, so the next one is S1.
  block.I32(kInUse, 2).I32(kCount, 3).I32(kSeriesFlags, 1 | (1 << 17)).I32(kLimit, 2).Text(kBaseName, "S");
  for (int k = 1; k <= 3; ++k) Files("C:\\Out\\S" + std::to_string(k), 2);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\S1\\a.tif");
  EXPECT_EQ(block.I32At(kInUse), 0);
  EXPECT_TRUE(tree.Children("C:\\Out\\S1").empty());
  // Just the folder that is about to be filled is emptied; S3 keeps its two files.
  EXPECT_EQ(tree.Children("C:\\Out\\S3").size(), 2u);
  EXPECT_FALSE(IsChannelDisableRequested());
  // Filling on, the next full folder is emptied as it is reached.
  Files("C:\\Out\\S1", 2);
  EXPECT_EQ(Route("C:\\Out\\b.tif"), "C:\\Out\\S2\\b.tif");
  EXPECT_TRUE(tree.Children("C:\\Out\\S2").empty());
}

TEST_F(Routing, AllFullWithoutEmptyingStopsTheChannel) {
  Block block = Rule(4);
  // The series may start again, but without 1 << 17 nothing is emptied, so no folder has room. The
  // result is a stop request, with the file in the last folder and the position unchanged.
  block.I32(kInUse, 0).I32(kCount, 2).I32(kSeriesFlags, 1).I32(kLimit, 1).Text(kBaseName, "S");
  Files("C:\\Out\\S1", 1);
  Files("C:\\Out\\S2", 1);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\S2\\a.tif");
  EXPECT_TRUE(IsChannelDisableRequested());
  EXPECT_EQ(block.I32At(kInUse), 0);
}

TEST_F(Routing, AllFullMovesTheChannelToTheNextOutputFolder) {
  Block block = Rule(4);
  // With 3 in the low bits the channel moves to the folder named at kNextOutput, and the series
  // begins there again with S1.
  block.I32(kInUse, 0).I32(kCount, 1).I32(kSeriesFlags, 3).I32(kLimit, 1).Text(kBaseName, "S");
  block.Text(kNextOutput, "D:\\Next\\");
  tree.AddFolder("D:\\Next");
  Files("C:\\Out\\S1", 1);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "D:\\Next\\S1\\a.tif");
  // The request holds the folder without its trailing backslash.
  EXPECT_STREQ(GetChannelOutputChangeRequest(), "D:\\Next");
  EXPECT_TRUE(tree.IsAccessible("D:\\Next\\S1"));
  EXPECT_FALSE(IsChannelDisableRequested());
  // None of these can be moved to: the present folder in another case, a relative path, one with
  // ".." inside, an empty one and a device name. Each falls back to the last folder and a stop
  // request.
  const char* stops[] = {"c:\\out", "..\\Next", "D:\\a\\..\\b", "", "D:\\CON"};
  for (const char* next : stops) {
    ClearChannelRequests();
    block.Text(kNextOutput, next);
    EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\S1\\a.tif") << next;
    EXPECT_TRUE(IsChannelDisableRequested()) << next;
    EXPECT_EQ(GetChannelOutputChangeRequest(), nullptr) << next;
  }
}

TEST_F(Routing, FolderSeriesDataFromOutsideIsKeptInBounds) {
  Block block = Rule(4);
  block.I32(kInUse, 0).I32(kCount, 0).I32(kLimit, 5).Text(kBaseName, "S");
  // A series of no folders appends nothing, yet it counts as success.
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
  block.I32(kCount, 2);
  // The number is appended before the name is judged: "COM" looks harmless but gives COM1, a
  // device. The others leave the output folder, name a drive or hold a wildcard.
  const char* bases[] = {"..\\S", "C:\\S", "COM", "a*"};
  for (const char* base : bases) {
    block.Text(kBaseName, base);
    EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif") << base;
  }
  // A folder in use past the count is found anew.
  block.Text(kBaseName, "S").I32(kInUse, 50);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\S1\\a.tif");
}

TEST_F(Routing, ByImageQuality) {
  ImageRecord image;
  InitImageRecord(&image);
  // One channel of 16 x 16 gives 256 grey values, so a uniform fill makes every share either 0 or
  // 100 %.
  ASSERT_EQ(CreateImage(&image, 16, 16, 1), 1);
  std::memset(image.imageBits, 0, 16 * 16);
  facts.image = &image;
  Block block = Rule(5);
  block.Text(0, "Good").Text(65, "Low");
  // Four pairs of level and percentage: below 20 at most 50 %, above 10 at least 0 %, below 250 at
  // least 0 %, above 240 at most 50 %.
  block.I32(132, 20).I32(136, 50).I32(140, 10).I32(144, 0).I32(148, 250).I32(152, 0).I32(156, 240).I32(160, 50);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Low\\a.tif");  // all below 20: too dark
  std::memset(image.imageBits, 128, 16 * 16);
  // The value at offset 172 has the measurements written into the caption, dataset 120.
  block.I32(172, 1);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Good\\a.tif");
  char caption[512];
  GetIptcDatasetText(&carrier, 120, caption, sizeof caption);
  // The first number is the measured share and the one in brackets the limit. At level 128 no
  // pixel is below 20 and all are above 10.
  EXPECT_NE(std::string(caption).find("Image quality: 0(50) % of pixels is below level 20\r\n"
                                      "100(0) % of pixels is above level 10\r\n"
                                      "0(50) % of pixels is above level 240\r\n"
                                      "100(0) % of pixels is below level 250\r\n"),
            std::string::npos)
      << caption;
  facts.image = nullptr;  // nothing measured: the image passes
  block.I32(172, 0);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Good\\a.tif");
  FreeImage(&image);
}

TEST_F(Routing, BySizeOrResolution) {
  Block block = Rule(6);
  // Each interval is a pair of doubles from offset 8, and the 512 bytes up to the folders at 520
  // hold 32 of them. Kind 0 compares dpi.
  block.I32(0, 0).F64(8, 0).F64(16, 150).F64(24, 150).F64(32, 300);
  block.Text(520, "Low").Text(520 + 65, "High");
  const struct {
    double dpi;
    const char* expected;
  } cases[] = {{150, "C:\\Out\\Low\\a.tif"},
               {150.04, "C:\\Out\\Low\\a.tif"},
               {150.06, "C:\\Out\\High\\a.tif"},
               {300, "C:\\Out\\High\\a.tif"},
               {301, "C:\\Out\\a.tif"},  // past the last interval: the path stays
               {0, "C:\\Out\\a.tif"}};
  for (const auto& c : cases) {
    facts.resolution = c.dpi;
    EXPECT_EQ(Route("C:\\Out\\a.tif"), c.expected) << c.dpi;
  }
  // Width in inch and cm, and a resolution that cannot give them.
  block.I32(0, 3).F64(8, 0).F64(16, 10).F64(24, 10).F64(32, 30);
  facts.width = 3000;
  facts.resolution = 300;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Low\\a.tif");
  block.I32(0, 4);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\High\\a.tif");  // 25.4 cm
  facts.resolution = 0;
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
  block.I32(0, 1);
  facts.resolution = 300;  // 118.1 pixel/cm
  // 300 / 2.54 is 118.11, slightly above this bound, and it still falls within the interval.
  block.F64(16, 118.1);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Low\\a.tif");
  block.I32(0, 5);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\a.tif");
}

TEST_F(Routing, ByColourType) {
  Block block = Rule(7);
  // The folders are not in the order of the mode numbers: mode 7 reads the third entry and mode 2
  // the fourth. Mode 3 has none and leaves the path.
  block.Text(0, "Grey").Text(65, "Rgb").Text(130, "Lab").Text(195, "Cmyk");
  const struct {
    int32_t mode;
    const char* expected;
  } cases[] = {{0, "C:\\Out\\Grey\\a.tif"},
               {1, "C:\\Out\\Rgb\\a.tif"},
               {7, "C:\\Out\\Lab\\a.tif"},
               {2, "C:\\Out\\Cmyk\\a.tif"},
               {3, "C:\\Out\\a.tif"}};
  for (const auto& c : cases) {
    facts.outputColourMode = c.mode;
    EXPECT_EQ(Route("C:\\Out\\a.tif"), c.expected) << c.mode;
  }
  EXPECT_EQ(Route("C:\\Out\\noext"), "C:\\Out\\noext");
}

TEST_F(Routing, ByASearchedWord) {
  Block block = Rule(8);
  // Offset 130 holds the word and 196 the place to search: 1 the category, 2 the keywords, 0 all
  // IPTC texts, 4 the file name. Part of a text is enough, and case is ignored.
  block.Text(0, "Missed").Text(65, "Found").Text(130, "spo").I32(196, 1);
  Iptc(15, "SPO");
  Iptc(120, "a caption with spoon");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Found\\a.tif");
  block.I32(196, 2);
  // There is no keyword yet, and the matches in category and caption do not count for this place.
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Missed\\a.tif");
  Iptc(25, "xSpOx");
  // A second text for dataset 25 is added beside the first and does not replace it.
  Iptc(25, "second");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Found\\a.tif");
  block.Text(130, "second");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Found\\a.tif");  // any keyword, not the first only
  block.Text(130, "SPOON").I32(196, 0);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Found\\a.tif");  // the whole IPTC
  block.I32(196, 4);
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Missed\\a.tif");
  EXPECT_EQ(Route("C:\\Out\\my_spoon.tif"), "C:\\Out\\Found\\my_spoon.tif");
  // An unknown place finds nothing, so the file goes to the "Missed" folder even though its name
  // holds the word.
  block.I32(196, 9);
  EXPECT_EQ(Route("C:\\Out\\my_spoon.tif"), "C:\\Out\\Missed\\my_spoon.tif");
  block.Text(130, "");
  EXPECT_EQ(Route("C:\\Out\\a.tif"), "C:\\Out\\Found\\a.tif");  // an empty word is found
}

TEST_F(Routing, ARoutedPathThatWouldPass255CharactersStays) {
  Block block = Rule(7);
  // 64 characters are the most a 65-byte entry can hold.
  block.Text(65, std::string(64, 'r').c_str());
  const std::string folder = "C:\\" + std::string(180, 'o');
  tree.AddFolder(folder);
  const std::string path = folder + "\\" + std::string(8, 'n') + ".tif";
  // The folder has 183 characters, and "\" with 64 more makes 248; "\nnnnnnnn.tif" brings it to
  // 261, past 255.
  EXPECT_EQ(Route(path.c_str(), 0), path);
  // The length is judged before any folder is made, so a refused path leaves nothing behind.
  EXPECT_TRUE(tree.changes.empty());
}

TEST_F(Routing, TheRecordFormUsesTheChannelsRuleData) {
  char path[kOutputPathBytes] = "C:\\Out\\a.tif";
  EXPECT_EQ(RouteOutputFile(path, &channel.record, facts), 1);  // routing off
  EXPECT_STREQ(path, "C:\\Out\\a.tif");
}
