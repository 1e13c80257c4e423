/*
 * Checks the walks that measure, empty and create folders, and the guard in front of emptying,
 * against trees held in memory. The tree keeps two logs: the folders whose contents were read, and
 * the changes in their order, written as a verb and a path. Tests read these logs beside the
 * results, because deletion gives 0 both when it refuses and when it has worked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/folder_walk.h"
#include "tests/support/memory_tree.h"

namespace {

using Strings = std::vector<std::string>;

bool Contains(const Strings& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// C:\top holds a file, a subfolder two levels deep and a link to C:\target.
void BuildLinkedTree(MemoryTree& tree) {
  tree.AddFolder("C:\\");
  tree.AddFolder("C:\\top");
  // The sizes differ, so a total tells which files were counted: 70 is everything inside top, 970
  // would include the link's target.
  tree.AddFile("C:\\top\\a.bin", 10);
  tree.AddFolder("C:\\top\\sub");
  tree.AddFile("C:\\top\\sub\\b.tif", 20);
  tree.AddFolder("C:\\top\\sub\\deeper");
  tree.AddFile("C:\\top\\sub\\deeper\\c.bin", 40);
  tree.AddLink("C:\\top\\link", "C:\\target");
  tree.AddFolder("C:\\target");
  tree.AddFile("C:\\target\\t.bin", 300);
  tree.AddFolder("C:\\target\\inner");
  tree.AddFile("C:\\target\\inner\\u.bin", 600);
}

}  // namespace

TEST(FolderGuard, RefusesRootsRelativeAndDotPaths) {
  const char* refused[] = {"",          "C:",          "C:\\",           "c:/",           "C:\\\\",
                           "C:\\.",     "C:\\..",      "C:\\a\\..",      "C:\\...",       "C:\\ ",
                           "C:\\a\\.\\", "a\\b",       "\\a",            "C:a",           "C:a\\b",
                           "\\\\srv",   "\\\\srv\\",   "\\\\srv\\share", "\\\\srv\\share\\", "//srv/share/",
                           "\\\\srv\\\\share", "\\\\?\\C:\\x", "\\\\.\\C:\\x", "\\\\srv\\share\\..", "1:\\x"};
  for (const char* path : refused) EXPECT_FALSE(IsSafeFolderToEmpty(path)) << path;
  EXPECT_FALSE(IsSafeFolderToEmpty(nullptr));
  // Dots at the start of a name or inside it do not count against a path.
  const char* accepted[] = {"C:\\a", "C:\\a\\", "d:\\out\\x", "C:/a", "\\\\srv\\share\\in", "\\\\srv\\share\\in\\",
                            "C:\\a.b", "C:\\.hidden", "C:\\a..b"};
  for (const char* path : accepted) EXPECT_TRUE(IsSafeFolderToEmpty(path)) << path;
}

TEST(FolderGuard, DeletingARootTouchesNothing) {
  for (const char* path : {"C:\\", "C:", "\\\\srv\\share", "\\\\srv\\share\\", ""}) {
    MemoryTree tree;
    BuildLinkedTree(tree);
    tree.AddFolder("\\\\srv\\share");
    tree.AddFile("\\\\srv\\share\\s.bin");
    EXPECT_EQ(DeleteFolderTree(tree, path), 0);
    EXPECT_EQ(DeleteFolderFiles(tree, path, 0), 0);
    EXPECT_TRUE(tree.changes.empty()) << path;
    // The refusal has to come before any reading, so not even a listing may be logged.
    EXPECT_TRUE(tree.listed.empty()) << path;
  }
}

namespace {

struct MeasureCase {
  const char* what;
  // This parameter list selects the overloads that work on a lister instead of those that take
  // only a path.
  uint32_t (*walk)(DirectoryLister&, const char*, int);
  int recurse;
  uint32_t expected;
};

class LinkedTreeMeasures : public testing::TestWithParam<MeasureCase> {};

}  // namespace

TEST_P(LinkedTreeMeasures, CountOnlyWhatLiesInsideAndNeverEnterTheLink) {
  MemoryTree tree;
  BuildLinkedTree(tree);
  EXPECT_EQ(GetParam().walk(tree, "C:\\top", GetParam().recurse), GetParam().expected);
  EXPECT_FALSE(Contains(tree.listed, "C:\\top\\link"));
  EXPECT_TRUE(tree.changes.empty());
}

// With recursion the walks meet a.bin, b.tif and c.bin: 10 + 20 + 40 = 70 bytes in 3 files.
// Without it only a.bin is left.
INSTANTIATE_TEST_SUITE_P(Walks, LinkedTreeMeasures,
                         testing::Values(MeasureCase{"size", GetFolderSize, 1, 70},
                                         MeasureCase{"size", GetFolderSize, 0, 10},
                                         MeasureCase{"count", GetFolderFileCount, 1, 3},
                                         MeasureCase{"count", GetFolderFileCount, 0, 1}));

TEST(FolderTreeDeletion, EmptiesTheTreeRemovesTheLinkAndSparesItsTarget) {
  MemoryTree tree;
  BuildLinkedTree(tree);
  EXPECT_EQ(DeleteFolderTree(tree, "C:\\top"), 0);
  EXPECT_TRUE(tree.Exists("C:\\top"));
  EXPECT_TRUE(tree.Children("C:\\top").empty());
  EXPECT_TRUE(tree.Exists("C:\\target\\t.bin"));
  EXPECT_TRUE(tree.Exists("C:\\target\\inner\\u.bin"));
  // The link goes by removing its own entry, without listing what it leads to; that is why the
  // target's files survive.
  EXPECT_TRUE(Contains(tree.changes, "remove C:\\top\\link"));
  EXPECT_FALSE(Contains(tree.listed, "C:\\top\\link"));
  // Depth first: a folder's files go before the folder.
  const Strings& c = tree.changes;
  // Gives a change's position in the log, or the log's length if it is absent. A missing entry on
  // the left of the comparisons below therefore fails them.
  auto at = [&](const std::string& s) { return std::find(c.begin(), c.end(), s) - c.begin(); };
  EXPECT_LT(at("delete C:\\top\\sub\\deeper\\c.bin"), at("remove C:\\top\\sub\\deeper"));
  EXPECT_LT(at("remove C:\\top\\sub\\deeper"), at("remove C:\\top\\sub"));
}

TEST(FolderTreeDeletion, WithoutRecursionOnlyTheFolderFilesGo) {
  MemoryTree tree;
  BuildLinkedTree(tree);
  DeleteFolderFiles(tree, "C:\\top", 0);
  // The whole log is compared, so touching sub or the link would fail as well.
  EXPECT_EQ(tree.changes, Strings{"delete C:\\top\\a.bin"});
  EXPECT_TRUE(tree.Exists("C:\\top\\sub\\b.tif"));
}

TEST(FolderTreeDeletion, TheMaskChoosesFilesAndSubfolders) {
  MemoryTree tree;
  BuildLinkedTree(tree);
  tree.AddFile("C:\\top\\keep.tif.txt");
  tree.AddFile("C:\\top\\go.TIF");
  // The mask ignores case and must fit the whole name: go.TIF goes, keep.tif.txt stays.
  DeleteFolderContents(tree, "C:\\top", 1, "*.tif");
  EXPECT_EQ(tree.changes, Strings{"delete C:\\top\\go.TIF"});  // "sub" does not match, so b.tif stays
}

// Deletion refuses a link as its starting folder, while measuring follows one and finds the
// target's 300 + 600 = 900 bytes.
TEST(FolderTreeDeletion, ALinkAsTheTopFolderIsNotEmptied) {
  MemoryTree tree;
  BuildLinkedTree(tree);
  DeleteFolderTree(tree, "C:\\top\\link");
  EXPECT_TRUE(tree.changes.empty());
  EXPECT_TRUE(tree.Exists("C:\\target\\t.bin"));
  // Measuring a link given as the folder itself reads through it.
  EXPECT_EQ(GetFolderSize(tree, "C:\\top\\link", 1), 900u);
}

TEST(FolderTreeDeletion, AMissingFolderGivesNothing) {
  MemoryTree tree;
  BuildLinkedTree(tree);
  DeleteFolderTree(tree, "C:\\missing");
  EXPECT_EQ(GetFolderSize(tree, "C:\\missing", 1), 0u);
  EXPECT_EQ(GetFolderFileCount(tree, "C:\\missing", 1), 0u);
  EXPECT_TRUE(tree.changes.empty());
}

TEST(FolderWalks, EntriesWhosePathPasses259CharactersAreSkippedNotCut) {
  MemoryTree tree;
  const std::string folder = "C:\\" + std::string(245, 'f');  // 248 characters
  tree.AddFolder(folder);
  tree.AddFile(folder + "\\" + std::string(10, 'a'), 5);  // 259: addressed
  tree.AddFile(folder + "\\" + std::string(11, 'b'), 7);  // 260: skipped
  // The path with eleven b, cut to 259 characters, is exactly this one. A walk that cut long paths
  // would delete this file in place of the other.
  tree.AddFile(folder + "\\" + std::string(10, 'b'), 9);  // what a cut path would name
  // 5 + 9 bytes; the 7 of the skipped file are missing from the total.
  EXPECT_EQ(GetFolderSize(tree, folder.c_str(), 1), 14u);
  EXPECT_EQ(GetFolderFileCount(tree, folder.c_str(), 1), 2u);
  DeleteFolderTree(tree, folder.c_str());
  EXPECT_EQ(tree.Children(folder), Strings{std::string(11, 'b')});
  EXPECT_EQ(tree.changes.size(), 2u);
}

TEST(FolderWalks, AnEndlessTreeEndsAtThePathLimit) {
  EndlessTree tree;
  // "C:\t" has 4 characters and each "\d" adds 2, so the folders listed have 4, 6 and so on up to
  // 258 characters: (258 - 4) / 2 + 1 = 128. The next would have 260 and is not entered, which
  // ends the recursion.
  const uint32_t files = GetFolderFileCount(tree, "C:\\t", 1);
  // Folders "C:\t", "C:\t\d", ... up to 258 characters; the deepest one's file
  // would pass 259 characters and is skipped.
  EXPECT_EQ(tree.deepestListed, 258u);
  EXPECT_EQ(tree.listings, 128);
  EXPECT_EQ(files, 127u);
  EndlessTree deleted;
  DeleteFolderTree(deleted, "C:\\t");
  EXPECT_EQ(deleted.listings, tree.listings);
}

// The total is compared with the limit before each file is added, and the sum is capped as well.
// Both are needed: 3000000000 is still below the limit, and adding 2000000000 would wrap a 32-bit
// total to 705032704.
TEST(FolderWalks, SizesSaturate) {
  struct Case {
    std::vector<uint64_t> sizes;
    uint32_t expected;
  } cases[] = {
      {{2000000000, 2000000000}, 4000000000u},              // the second is added: the total was below 3.5e9
      {{2000000000, 2000000000, 2000000000}, 4000000000u},  // a third is not
      {{3000000000, 2000000000}, 4294967295u},              // a sum past 2^32 - 1 stays there
      {{(1ull << 32) + 5, 6}, 11u},                         // low 32 bits of each file
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    tree.AddFolder("C:\\big");
    for (size_t i = 0; i < c.sizes.size(); ++i) tree.AddFile("C:\\big\\f" + std::to_string(i), c.sizes[i]);
    EXPECT_EQ(GetFolderSize(tree, "C:\\big", 0), c.expected);
  }
}

// Levels are created from the top down because a folder needs its parent first. A closing
// backslash adds no level, and a prefix as long as the path or longer leaves nothing to do. For a
// server path the share itself is tried too.
TEST(FolderCreation, CreatesEachLevelAfterTheRootOrPrefix) {
  struct Case {
    const char* path;
    const char* prefix;  // nullptr: after the root
    Strings created;
  } cases[] = {
      {"D:\\a\\b\\c", nullptr, {"create D:\\a", "create D:\\a\\b", "create D:\\a\\b\\c"}},
      {"D:\\a\\b\\", nullptr, {"create D:\\a", "create D:\\a\\b"}},
      {"D:\\out\\2024\\Mon", "D:\\out", {"create D:\\out\\2024", "create D:\\out\\2024\\Mon"}},
      {"D:\\out\\2024", "D:\\out\\", {"create D:\\out\\2024"}},
      {"\\\\srv\\share\\in", nullptr, {"create \\\\srv\\share", "create \\\\srv\\share\\in"}},
      {"D:\\out", "D:\\out", {}},
      {"D:\\out", "D:\\out\\deeper", {}},
      {"D:\\", nullptr, {}},
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    if (c.prefix) {
      CreateFolderPathAfter(tree, c.path, c.prefix);
    } else {
      CreateFolderPath(tree, c.path);
    }
    EXPECT_EQ(tree.changes, c.created) << c.path;
  }
}

TEST(FolderCreation, StopsBeforeAPartThatNoPathCouldHold) {
  MemoryTree tree;
  const std::string path = "D:\\a\\" + std::string(300, 'x') + "\\b";
  // The 300-character part cannot fit, and b lies below it, so the work ends after the first
  // level.
  CreateFolderPath(tree, path.c_str());
  EXPECT_EQ(tree.changes, Strings{"create D:\\a"});
}
