/*
 * Checks the folder scans and the file finders against trees held in memory. The fixture fills one
 * tree before each test, and tests that need other names build a second. Scans report through
 * Record, which writes each call into the ScanLog passed as the user pointer and can end the scan
 * by its answer. The finders are judged by their result and by the text they leave in the caller's
 * buffer or list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/folder_scan.h"
#include "tests/support/memory_tree.h"

namespace {

using Strings = std::vector<std::string>;

constexpr uint64_t kEpoch1970 = 116444736000000000ull;  // FILETIME of 1 January 1970 UTC

struct ScanLog {
  Strings calls;  // "folder|" for the folder call, "folder|name@time" per file
  // A negative value never stops the scan. Record counts after adding the current call, so 1 stops
  // at the folder call itself.
  int stopAfter = -1;
};

int Record(const char* name, int isFile, FileTimeValue time, const char* folder, void* user) {
  auto* log = static_cast<ScanLog*>(user);
  log->calls.push_back(std::string(folder) + "|" + (name ? std::string(name) + "@" + std::to_string(time) : ""));
  // A null name marks the folder call, and isFile must agree with it: 0 for the folder, 1 for a
  // file.
  EXPECT_EQ(isFile, name ? 1 : 0);
  return log->stopAfter >= 0 && static_cast<int>(log->calls.size()) >= log->stopAfter;
}

class FolderScan : public testing::Test {
 protected:
  void SetUp() override {
    tree.AddFolder("C:\\in");
    // Times come out as seconds after 1970 less 3594, so b.jpg at 3604 gives 10.
    tree.AddFile("C:\\in\\a.tif", 5, kEpoch1970 + 3594ull * 10000000ull);  // file time value 0
    tree.AddFile("C:\\in\\empty.tif", 0);
    tree.AddFile("C:\\in\\b.jpg", 7, kEpoch1970 + 3604ull * 10000000ull);
    tree.AddFolder("C:\\in\\sub");
    // This file lies one level down and d.tif two, so the results show how deep a search went.
    tree.AddFile("C:\\in\\sub\\c.TIF", 9);
    tree.AddFolder("C:\\in\\sub\\deeper");
    tree.AddFile("C:\\in\\sub\\deeper\\d.tif", 9);
  }
  MemoryTree tree;
};

}  // namespace

TEST_F(FolderScan, ReportsTheFolderThenEachNonEmptyFile) {
  ScanLog log;
  EXPECT_EQ(ScanFolderFiles(tree, "C:\\in", &Record, &log), 1);
  EXPECT_EQ(log.calls, (Strings{"C:\\in|", "C:\\in|a.tif@0", "C:\\in|b.jpg@10"}));
}

TEST_F(FolderScan, TwoFilesOneEmptyGiveTwoCalls) {
  MemoryTree pair;
  pair.AddFolder("C:\\p");
  pair.AddFile("C:\\p\\full", 1);
  pair.AddFile("C:\\p\\empty", 0);
  ScanLog log;
  ScanFolderFiles(pair, "C:\\p", &Record, &log);
  EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(FolderScan, ACallbackAnswerEndsTheScan) {
  for (int stop : {1, 2}) {
    ScanLog log;
    log.stopAfter = stop;
    // A stopped scan still gives 1: the result says that the folder was reached, not that every
    // file was reported.
    EXPECT_EQ(ScanFolderFiles(tree, "C:\\in", &Record, &log), 1);
    EXPECT_EQ(log.calls.size(), static_cast<size_t>(stop));
  }
}

TEST_F(FolderScan, AnUnreachableFolderGivesZeroAndNoCall) {
  ScanLog log;
  EXPECT_EQ(ScanFolderFiles(tree, "C:\\none", &Record, &log), 0);
  EXPECT_EQ(ScanFolderTree(tree, "C:\\none", 1, &Record, &log), 0);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(FolderScan, TreeScanGoesOneLevelDown) {
  ScanLog log;
  EXPECT_EQ(ScanFolderTree(tree, "C:\\in", 1, &Record, &log), 1);
  EXPECT_EQ(log.calls, (Strings{"C:\\in|", "C:\\in|a.tif@0", "C:\\in|b.jpg@10", "C:\\in\\sub|",
                                "C:\\in\\sub|c.TIF@" + std::to_string(static_cast<FileTimeValue>(FileTimeToSeconds(0)))}));
  // With depth 0 the three calls are the folder, a.tif and b.jpg; sub does not even get its folder
  // call.
  ScanLog flat;
  ScanFolderTree(tree, "C:\\in", 0, &Record, &flat);
  EXPECT_EQ(flat.calls.size(), 3u);
}

TEST_F(FolderScan, FindFilesByExtensionLooksOneLevelDownIgnoringCase) {
  // The list carries no count. The tests zero it and take the first empty slot as its end, so 100
  // names and that slot make 101.
  static NameListSlot list[101];
  std::memset(list, 0, sizeof list);
  EXPECT_EQ(FindFilesByExtension(tree, "C:\\in\\", list, "tif"), 1);
  EXPECT_STREQ(list[0], "C:\\in\\a.tif");
  EXPECT_STREQ(list[1], "C:\\in\\sub\\c.TIF");
  EXPECT_STREQ(list[2], "");  // d.tif lies two levels down; empty.tif is not reported
  std::memset(list, 0, sizeof list);
  EXPECT_EQ(FindFilesByExtension(tree, "C:\\in", list, nullptr), 1);
  EXPECT_STREQ(list[1], "C:\\in\\b.jpg");
  // Zero means that nothing was found, whether no file has the extension or the folder cannot be
  // reached.
  EXPECT_EQ(FindFilesByExtension(tree, "C:\\in", list, "eps"), 0);
  EXPECT_EQ(FindFilesByExtension(tree, "C:\\none", list, nullptr), 0);
}

TEST(FindFilesByExtension, KeepsAtMost100AndSkipsPathsTheSlotsCannotHold) {
  MemoryTree tree;
  tree.AddFolder("C:\\many");
  // Four-digit numbers sort the same as text and as numbers, so slot 99 must hold 1000 + 99.
  for (int i = 0; i < 150; ++i) tree.AddFile("C:\\many\\f" + std::to_string(1000 + i) + ".prf", 1);
  static NameListSlot list[160];
  std::memset(list, 0, sizeof list);
  EXPECT_EQ(FindFilesByExtension(tree, "C:\\many", list, "prf"), 1);
  EXPECT_STREQ(list[99], "C:\\many\\f1099.prf");
  EXPECT_STREQ(list[100], "");

  MemoryTree deep;
  // 243 characters, a backslash, 7 letters and ".prf" make 255, the longest path that a slot
  // takes.
  const std::string folder = "C:\\" + std::string(240, 'f');  // 243 characters
  deep.AddFolder(folder);
  deep.AddFile(folder + "\\" + std::string(7, 'a') + ".prf", 1);   // 255 characters: kept
  deep.AddFile(folder + "\\" + std::string(8, 'b') + ".prf", 1);   // 256: does not fit a slot
  std::memset(list, 0, sizeof list);
  FindFilesByExtension(deep, folder.c_str(), list, "prf");
  EXPECT_EQ(std::strlen(list[0]), 255u);
  EXPECT_STREQ(list[1], "");
}

TEST_F(FolderScan, FolderWithoutFilesIgnoresSubfolders) {
  MemoryTree only;
  only.AddFolder("C:\\f");
  only.AddFolder("C:\\f\\sub");
  only.AddFile("C:\\f\\sub\\x", 1);
  EXPECT_EQ(IsFolderWithoutFiles(only, "C:\\f"), 1);
  // A missing folder also gives 1, so this answer does not show that the folder exists.
  EXPECT_EQ(IsFolderWithoutFiles(only, "C:\\missing"), 1);
  EXPECT_EQ(IsFolderWithoutFiles(tree, "C:\\in"), 0);
  only.AddFile("C:\\f\\empty", 0);
  EXPECT_EQ(IsFolderWithoutFiles(only, "C:\\f"), 0);  // an empty file is a file
}

// The path is completed in place, hence the 256-byte buffer. A match takes the spelling of the
// file found, so B becomes b.jpg; without a match the path stays as given. "su" fits only a
// folder, and an empty prefix matches nothing.
TEST_F(FolderScan, CompleteFileByPrefixTakesTheFirstMatchingFile) {
  struct Case {
    const char* path;
    int result;
    const char* after;
  } cases[] = {
      {"C:\\in\\B", 1, "C:\\in\\b.jpg"},   {"C:\\in\\a.t", 1, "C:\\in\\a.tif"}, {"C:\\in\\su", 0, "C:\\in\\su"},
      {"C:\\in\\", 0, "C:\\in\\"},         {"C:\\none\\a", 0, "C:\\none\\a"},  {"a", 0, "a"},
      {"C:\\in\\zz", 0, "C:\\in\\zz"},
  };
  for (const Case& c : cases) {
    char path[256];
    std::strcpy(path, c.path);
    EXPECT_EQ(CompleteFileByPrefix(tree, path), c.result) << c.path;
    EXPECT_STREQ(path, c.after);
  }
}

// The count says how many leading characters must agree, ignoring case. It is held between 1 and
// the prefix length, so "photo1x" with 0 compares just the p.
TEST_F(FolderScan, FindFileByBaseNameClampsTheCountAndSkipsTheInput) {
  MemoryTree pair;
  pair.AddFolder("C:\\cap");
  pair.AddFile("C:\\cap\\photo12.jpg", 1);
  pair.AddFile("C:\\cap\\PHOTO12.txt", 1);
  pair.AddFile("C:\\cap\\photo1.tiff", 1);
  struct Case {
    const char* prefix;
    int n;
    const char* skip;
    const char* found;  // nullptr: nothing
  } cases[] = {
      {"photo12", 7, "photo12.jpg", "C:\\cap\\PHOTO12.txt"},
      {"photo12", 7, "C:\\in\\photo12.TXT", "C:\\cap\\photo12.jpg"},  // a skip path compares by name
      {"photo12", 7, nullptr, "C:\\cap\\PHOTO12.txt"},
      {"photo1", 99, "photo12.jpg", "C:\\cap\\PHOTO12.txt"},           // n clamped to 6
      {"photo1x", 0, "photo12.jpg", "C:\\cap\\PHOTO12.txt"},           // n clamped to 1
      {"photo1.", 7, "photo12.jpg", nullptr},                          // base names have no "."
      {"", 5, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // A failed search must leave the output as it was, which this text makes visible.
    char out[256] = "untouched";
    const int found = FindFileByBaseName(pair, c.prefix, "C:\\cap", out, c.n, c.skip);
    EXPECT_EQ(found, c.found ? 1 : 0) << c.prefix << " " << c.n;
    EXPECT_STREQ(out, c.found ? c.found : "untouched");
  }
  char out[256];
  EXPECT_EQ(FindFileByBaseName(pair, "photo", "C:\\none", out, 5, nullptr), 0);
}

TEST(FolderScanLimits, EntriesPastThePathLimitAreNotReported) {
  MemoryTree tree;
  // These 248 characters, a backslash and 10 letters make 259, which is still reported; 11 letters
  // make 260. The log therefore holds the folder call and one file.
  const std::string folder = "C:\\" + std::string(245, 'f');
  tree.AddFolder(folder);
  tree.AddFile(folder + "\\" + std::string(10, 'a'), 1);
  tree.AddFile(folder + "\\" + std::string(11, 'b'), 1);
  ScanLog log;
  ScanFolderFiles(tree, folder.c_str(), &Record, &log);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_NE(log.calls[1].find(std::string(10, 'a')), std::string::npos);
  char path[256];
  std::strcpy(path, (folder + "\\bbb").c_str());
  EXPECT_EQ(CompleteFileByPrefix(tree, path), 0);  // the only match would not fit 255 characters
}
