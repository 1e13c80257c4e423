// Auto routing over real folders: sub-folders made, files counted, the folder of a
// path that cannot be reached; and the case folding of the user's code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/channel_record.h"
#include "image/metadata_carrier.h"
#include "server/engine_requests.h"
#include "server/name_fold.h"
#include "server/output_naming.h"
#include "server/output_routing.h"
#include "tests/support/temp_folder.h"

namespace {

class RealRouting : public testing::Test {
 protected:
  void SetUp() override {
    ClearChannelCopy(&channel_);
    ClearChannelRequests();
    InitMetadataCarrier(&carrier_, 0, nullptr);
    facts_ = RoutingFacts{100, 100, 300.0, 1, 0, 0, &carrier_, nullptr};
  }
  void TearDown() override {
    ReleaseChannelCopy(&channel_);
    FreeMetadataCarrier(&carrier_);
    ClearChannelRequests();
    // The fold table applies to the whole process, so a table installed by one test would change
    // name comparison in the next.
    SetNameFoldTable(nullptr);
  }
  // Returns the raw block, which belongs to channel_ and is released with it in TearDown.
  uint8_t* Rule(int32_t type) {
    channel_.record.routingOn = 1;
    channel_.record.routingType = type;
    return EnsureChannelRoutingBlock(&channel_, type);
  }
  // The path is both input and output: it is replaced by the routed path even when the result is
  // 0.
  int Route(std::string* path) {
    char buffer[kOutputPathBytes];
    std::strcpy(buffer, path->c_str());
    const int result = RouteOutputFile(buffer, &channel_.record, facts_);
    *path = buffer;
    return result;
  }
  static bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has all bits set, the directory bit among them, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  ChannelCopy channel_;
  MetadataCarrier carrier_;
  RoutingFacts facts_;
  TempFolder out_;
};

}  // namespace

TEST_F(RealRouting, TheRoutedSubFoldersAreMade) {
  uint8_t* block = Rule(7);
  // Offset 65 is the entry for colour mode 1, which the facts in SetUp give. The entry names two
  // levels, and both have to be made.
  std::strcpy(reinterpret_cast<char*>(block) + 65, "Colour\\Rgb");
  std::string path = out_ / "a.tif";
  EXPECT_EQ(Route(&path), 1);
  EXPECT_EQ(path, out_ / "Colour\\Rgb\\a.tif");
  EXPECT_TRUE(IsFolder(out_ / "Colour\\Rgb"));
}

TEST_F(RealRouting, AFolderSeriesCountsTheFilesOnDisk) {
  uint8_t* block = Rule(4);
  const int32_t values[] = {0, 3, 0, 0, 2};  // in use, count, flags, unit, limit
  std::memcpy(block, values, sizeof values);
  std::strcpy(reinterpret_cast<char*>(block) + 20, "Part");
  ASSERT_TRUE(CreateDirectoryA((out_ / "Part1").c_str(), nullptr));
  ASSERT_TRUE(WriteTestFile(out_ / "Part1\\x.tif", "x"));
  // Routing creates no file, so a.tif does not add to the count. Part1 holds x.tif alone, one of
  // the two allowed.
  std::string path = out_ / "a.tif";
  EXPECT_EQ(Route(&path), 1);
  EXPECT_EQ(path, out_ / "Part1\\a.tif");
  // The second file brings Part1 to its limit, so the next path goes to Part2 and the stored
  // position moves from 0 to 1.
  ASSERT_TRUE(WriteTestFile(out_ / "Part1\\y.tif", "y"));
  path = out_ / "b.tif";
  EXPECT_EQ(Route(&path), 1);
  EXPECT_EQ(path, out_ / "Part2\\b.tif");
  EXPECT_TRUE(IsFolder(out_ / "Part2"));
  int32_t inUse;
  std::memcpy(&inUse, block, 4);
  EXPECT_EQ(inUse, 1);
  EXPECT_FALSE(IsChannelDisableRequested());
}

// Routing makes sub-folders below an output folder but not the output folder itself.
TEST_F(RealRouting, AFolderThatCannotBeReachedLeavesThePath) {
  std::strcpy(reinterpret_cast<char*>(Rule(7)) + 65, "Rgb");
  std::string path = out_ / "missing\\a.tif";
  EXPECT_EQ(Route(&path), 0);
  EXPECT_EQ(path, out_ / "missing\\a.tif");
  EXPECT_FALSE(IsFolder(out_ / "missing"));
}

TEST_F(RealRouting, CategoriesCompareInTheUsersCodePage) {
  // Must come before routing, as the accented codes below match just when the installed table
  // folds E9 to C9. That holds in a code page such as 1252, where these are the small and capital
  // forms of one letter.
  InstallSystemNameFold();
  EXPECT_EQ(FoldNameChar(static_cast<uint8_t>('\xE9')), static_cast<uint8_t>('\xC9'));
  EXPECT_EQ(FoldNameChar('a'), 'A');
  uint8_t* block = Rule(1);
  // Three characters and the terminator fill the 4 bytes of a category entry exactly.
  std::strcpy(reinterpret_cast<char*>(block) + 4, "\xC9T\xC9");
  std::strcpy(reinterpret_cast<char*>(block) + 1028, "Summer");
  SetIptcDatasetText(&carrier_, 15, "\xE9t\xE9");
  std::string path = out_ / "a.tif";
  EXPECT_EQ(Route(&path), 1);
  EXPECT_EQ(path, out_ / "Summer\\a.tif");
}
