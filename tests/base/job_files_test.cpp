/*
 * Takes sets of job files through their life against a file system held in memory. AddJobFile
 * notes a final path and hands back a temporary one, the test stores content there, and
 * CommitJobFiles renames or DiscardJobFiles deletes. The rule behind the tests is all or nothing:
 * a job's files appear together under their final names, or none of them remains. ResetJobFileSet
 * must come before a set is filled, and its second argument decides whether existing files may be
 * replaced.
 */
#include "base/job_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Files by path, with a rename that can be made to fail for one target.
class FakeJobFiles : public JobFileSystem {
 public:
  // Keys compare case-sensitively, unlike paths on Windows.
  std::map<std::string, std::string> files;
  std::map<std::string, bool> hidden;
  std::string failRenameTo;

  bool Exists(const char* path) override { return files.count(path) != 0; }
  bool Rename(const char* from, const char* to, bool replace) override {
    if (!files.count(from) || to == failRenameTo) return false;
    // Both refusals come before anything moves, so a failed rename leaves source and target as
    // they were.
    if (files.count(to) && !replace) return false;
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  bool Delete(const char* path) override { return files.erase(path) != 0; }
  void SetHidden(const char* path, bool on) override { hidden[path] = on; }
};

struct JobFilesTest : ::testing::Test {
  JobFileSet set;
  FakeJobFiles disk;
  void SetUp() override { ResetJobFileSet(&set, 0); }
  // An ASSERT here leaves only this helper; the test that called it goes on.
  void Write(const char* finalPath, const char* content) {
    char temporary[kJobFilePathBytes];
    ASSERT_EQ(AddJobFile(&set, finalPath, temporary, sizeof(temporary)), 1);
    disk.files[temporary] = content;
  }
};

TEST_F(JobFilesTest, FilesAppearUnderFinalNamesOnlyAfterCommit) {
  Write("C:\\Out\\pic.eps", "master");
  Write("C:\\Out\\pic.C", "cyan");
  EXPECT_EQ(disk.files.count("C:\\Out\\pic.eps"), 0u);
  EXPECT_EQ(disk.files.count("C:\\Out\\pic.eps.tmp"), 1u);
  ASSERT_EQ(CommitJobFiles(&set, disk), 1);
  EXPECT_EQ(disk.files["C:\\Out\\pic.eps"], "master");
  EXPECT_EQ(disk.files["C:\\Out\\pic.C"], "cyan");
  // Two entries also mean that the temporaries are gone.
  EXPECT_EQ(disk.files.size(), 2u);
  EXPECT_FALSE(disk.hidden["C:\\Out\\pic.eps"]);
}

TEST_F(JobFilesTest, DiscardDeletesTemporariesAndLeavesOtherFiles) {
  disk.files["C:\\Out\\old.tif"] = "kept";
  Write("C:\\Out\\pic.tif", "partial");
  DiscardJobFiles(&set, disk);
  EXPECT_EQ(disk.files.size(), 1u);
  EXPECT_EQ(disk.files["C:\\Out\\old.tif"], "kept");
  EXPECT_EQ(set.count, 0);
}

TEST_F(JobFilesTest, ExistingFinalFileIsReplacedOnlyWithOverwrite) {
  disk.files["C:\\Out\\pic.tif"] = "earlier";
  Write("C:\\Out\\pic.tif", "new");
  EXPECT_EQ(CommitJobFiles(&set, disk), 0);
  EXPECT_EQ(disk.files["C:\\Out\\pic.tif"], "earlier");
  // The refused commit cleans up its own temporary while the earlier file keeps its content.
  EXPECT_EQ(disk.files.count("C:\\Out\\pic.tif.tmp"), 0u);

  ResetJobFileSet(&set, 1);
  Write("C:\\Out\\pic.tif", "new");
  EXPECT_EQ(CommitJobFiles(&set, disk), 1);
  EXPECT_EQ(disk.files["C:\\Out\\pic.tif"], "new");
}

TEST_F(JobFilesTest, FailedRenameRemovesEveryFileOfTheJob) {
  Write("C:\\Out\\pic.C", "c");
  Write("C:\\Out\\pic.M", "m");
  Write("C:\\Out\\pic.eps", "master");
  // The failing file is neither the first nor the last added, so files already renamed must go as
  // well as those still under temporary names.
  disk.failRenameTo = "C:\\Out\\pic.M";
  EXPECT_EQ(CommitJobFiles(&set, disk), 0);
  EXPECT_TRUE(disk.files.empty());
}

TEST_F(JobFilesTest, NamesOfThisJobCountAsTaken) {
  Write("C:\\Out\\pic.eps", "master");
  // The fake disk holds just "pic.eps.tmp", so only the set can report this name as taken, and it
  // must do so despite the different case.
  char path[256] = "C:\\Out\\PIC.eps";
  ASSERT_GT(MakeUniqueJobFileName(&set, disk, path, 31, 0), 0);
  EXPECT_STRNE(path, "C:\\Out\\PIC.eps");
  EXPECT_EQ(IsJobFileName(&set, path), 0);
}

TEST_F(JobFilesTest, FullSetAndOverlongNamesAreRefused) {
  for (int i = 0; i < kJobFileLimit; ++i) Write(("C:\\Out\\f" + std::to_string(i)).c_str(), "x");
  char temporary[kJobFilePathBytes];
  EXPECT_EQ(AddJobFile(&set, "C:\\Out\\one.more", temporary, sizeof(temporary)), 0);
  ResetJobFileSet(&set, 0);
  // With ".tmp" added the name fills all kJobFilePathBytes and leaves no room for its NUL.
  std::string longPath(kJobFilePathBytes - 4, 'a');
  EXPECT_EQ(AddJobFile(&set, longPath.c_str(), temporary, sizeof(temporary)), 0);
  // The temporary name needs 18 characters and a NUL, and the caller's buffer has 10 bytes.
  EXPECT_EQ(AddJobFile(&set, "C:\\Out\\pic.tif", temporary, 10), 0);
  // A refused file takes no place in the set.
  EXPECT_EQ(set.count, 0);
}

}  // namespace
