// Which folders a deleted channel may take with it, and which folders may be purged.
#include <gtest/gtest.h>

#include <cstring>

#include "base/folder_ownership.h"
#include "tests/support/channel_bytes.h"
#include "tests/support/configuration_test_base.h"

namespace {

// No path is both a root and a full path: a full path must name something below a drive or share.
// \In depends on the current drive and \\srv lacks a share, so they are neither.
TEST(FolderPaths, RootsAndFullPaths) {
  struct Case {
    const char* path;
    bool root;
    bool full;
  } cases[] = {
      {"C:", true, false},          {"C:\\", true, false},        {"c:\\\\", true, false},
      {"\\\\srv\\share", true, false}, {"\\\\srv\\share\\", true, false}, {"\\\\srv\\share\\In", false, true},
      {"C:\\In", false, true},      {"C:\\In\\", false, true},    {"In", false, false},
      {"\\In", false, false},       {"\\\\srv", false, false},    {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.root, IsDriveOrShareRoot(c.path)) << c.path;
    EXPECT_EQ(c.full, IsFullFolderPath(c.path)) << c.path;
  }
}

TEST(FolderPaths, ContainmentIgnoresCaseAndTrailingBackslashesButNotNamePrefixes) {
  EXPECT_TRUE(FolderContains("C:\\Work", "c:\\WORK\\"));
  EXPECT_TRUE(FolderContains("C:\\Work\\", "C:\\work\\In\\Sub"));
  // The match must end at a backslash or at the end of the path, otherwise Work would seem to
  // contain Workshop.
  EXPECT_FALSE(FolderContains("C:\\Work", "C:\\Workshop"));
  EXPECT_FALSE(FolderContains("C:\\Work\\In", "C:\\Work"));
  // An empty folder neither contains anything nor lies in anything, so unset fields cause no
  // overlap.
  EXPECT_FALSE(FolderContains("", "C:\\Work"));
  EXPECT_FALSE(FolderContains("C:\\Work", ""));
  EXPECT_TRUE(FoldersOverlap("C:\\Work\\In", "C:\\Work"));
}

TEST(FolderPaths, SideFoldersTakeTheirAbsoluteForm) {
  ChannelBytes bytes;
  // The numbers are byte offsets into the channel record: 33 is the input folder, 1465 the error
  // folder and 1815 the folder for unknown files.
  bytes.Text(33, "C:\\News\\In\\");
  bytes.Text(1465, "Errors");
  bytes.Text(1815, "D:\\Unknown");
  char out[400];
  const ChannelRecord& channel = *bytes.record();
  // A relative side folder is joined to the input folder with a single backslash, even though the
  // input already ends in one. An absolute one is taken as it is.
  ChannelSideFolder(channel, channel.errorFolder, sizeof channel.errorFolder, out, sizeof out);
  EXPECT_STREQ("C:\\News\\In\\Errors", out);
  ChannelSideFolder(channel, channel.unknownFilesFolder, sizeof channel.unknownFilesFolder, out, sizeof out);
  EXPECT_STREQ("D:\\Unknown", out);
  // Blanks all 350 bytes of the error folder, up to the next field at 1815. An unset side folder
  // must stay empty and not turn into the input folder itself.
  bytes.Field(1465, 350, "");
  ChannelSideFolder(channel, channel.errorFolder, sizeof channel.errorFolder, out, sizeof out);
  EXPECT_STREQ("", out);
}

class FolderOwnershipTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    // The base class has to be set up before the configuration is loaded. Each test then starts
    // from a new one without channels of its own.
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
  }
  void AddChannelWith(const char* input, const char* output, const char* error = "", const char* unknown = "") {
    ChannelBytes bytes;
    bytes.Text(0, "Channel");
    bytes.Text(33, input);
    bytes.Text(383, output);
    bytes.Text(1465, error);
    bytes.Text(1815, unknown);
    ChannelCopy copy;
    // Only the record is filled in below, so the rest of the copy has to be cleared first.
    ClearChannelCopy(&copy);
    std::memcpy(&copy.record, bytes.record(), sizeof copy.record);
    ASSERT_GT(AddChannel(block_, &copy), 0);
  }
  // Asks on behalf of channel 0, the first one a test adds. Its own folders do not count against
  // it, but those of later channels do.
  bool Own(const char* folder) { return IsChannelOwnFolder(block_, 0, folder, program_); }

  ProgramFolders program_{"C:\\Platewell", "C:\\Platewell\\Configuration"};
};

TEST_F(FolderOwnershipTest, AFolderTouchingAnotherChannelsFoldersIsNotOffered) {
  AddChannelWith("C:\\Mine\\In", "C:\\Mine\\Out");
  AddChannelWith("C:\\Out\\Other\\In", "C:\\Shared", "D:\\Err", "Unknown");
  EXPECT_TRUE(Own("C:\\Mine\\In"));
  EXPECT_TRUE(Own("C:\\Mine\\Out"));
  // Overlap counts in both directions: deleting a parent would take the other channel's input with
  // it, and deleting a subfolder would remove part of it.
  EXPECT_FALSE(Own("C:\\Out")) << "contains another channel's input";
  EXPECT_FALSE(Own("C:\\Out\\Other\\In\\Sub")) << "inside another channel's input";
  EXPECT_FALSE(Own("c:\\shared")) << "another channel's output";
  EXPECT_FALSE(Own("D:\\Err"));
  // Unknown was given as a relative name, so it lies below that channel's input folder.
  EXPECT_FALSE(Own("C:\\Out\\Other\\In\\Unknown\\x")) << "the relative unknown-files folder";
  EXPECT_FALSE(Own("C:\\")) << "a drive root";
  EXPECT_FALSE(Own("Mine")) << "no full path";
}

TEST_F(FolderOwnershipTest, PurgeArchiveCommonAndProgramFoldersAreKept) {
  AddChannelWith("C:\\Mine\\In", "C:\\Mine\\Out");
  FilePurgeRecord purge;
  InitFilePurgeRecord(&purge, "Purge", "E:\\Old");
  std::strcpy(purge.targetFolder, "E:\\Archive");
  ASSERT_GT(AddFilePurgeRecord(block_, &purge), 0);
  SetCommonFolder(block_, kCommonErrorFolder, "F:\\Common\\Errors");
  SetCommonRootFolder(block_, "G:\\Root");
  // Purge folders are protected together with everything below them.
  EXPECT_FALSE(Own("E:\\Old\\In"));
  EXPECT_FALSE(Own("E:\\Archive"));
  // Common folders are protected only from above: F:\Common contains the common error folder and
  // is kept, while a folder inside the common one may go. The common root G:\Root follows the same
  // pattern.
  EXPECT_FALSE(Own("F:\\Common"));
  EXPECT_TRUE(Own("F:\\Common\\Errors\\Mine")) << "inside a common folder is the channel's own";
  EXPECT_FALSE(Own("G:\\Root"));
  EXPECT_TRUE(Own("G:\\Root\\Mine"));
  EXPECT_FALSE(Own("C:\\Platewell"));
  EXPECT_FALSE(Own("C:\\Platewell\\Configuration"));
  // C:\Apps is not the program folder but contains it, so it has to be kept too.
  ProgramFolders above{"C:\\Apps\\Platewell", "C:\\Apps\\Platewell\\Configuration"};
  EXPECT_FALSE(IsChannelOwnFolder(block_, 0, "C:\\Apps", above));
}

// A folder is refused if it is the program folder or contains it, whatever its case or trailing
// backslash. A folder below the program folder, such as Archive, may be purged. Roots and relative
// paths are refused wherever the program is installed.
TEST(PurgeFolders, RootsAndTheProgramFolderAreRefused) {
  const char* program = "C:\\Program Files\\Platewell";
  EXPECT_FALSE(IsPurgeableFolder("C:\\", program));
  EXPECT_FALSE(IsPurgeableFolder("\\\\srv\\share", program));
  EXPECT_FALSE(IsPurgeableFolder("C:\\Program Files", program));
  EXPECT_FALSE(IsPurgeableFolder("c:\\program files\\platewell\\", program));
  EXPECT_FALSE(IsPurgeableFolder("Relative", program));
  EXPECT_TRUE(IsPurgeableFolder("C:\\Program Files\\Platewell\\Archive", program));
  EXPECT_TRUE(IsPurgeableFolder("D:\\Old", program));
}

}  // namespace
