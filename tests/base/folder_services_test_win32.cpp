/*
 * Checks the folder, time and disk functions against the real Windows file system, in folders made
 * for each test. FillTree lays down the same small tree where depth, size or deletion matters, and
 * CountCalls counts what a scan reports. Tests that move the current directory use a fixture that
 * restores it, because that directory belongs to the whole process and would carry over into the
 * next test. The link tests need a tree prepared outside the process and are skipped when its path
 * is not given.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/disk_services.h"
#include "base/file_record.h"
#include "base/file_time.h"
#include "base/folder_scan.h"
#include "base/folder_walk.h"
#include "tests/support/temp_folder.h"

namespace {

std::string CurrentDirectory() {
  char path[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, path);
  return path;
}

// Keeps the test process's current directory across a test.
class CurrentDirectoryKept : public testing::Test {
 protected:
  void SetUp() override { before_ = CurrentDirectory(); }
  // gtest runs this after a failed ASSERT or a skip as well, so a test that returns early still
  // gets the directory restored.
  void TearDown() override { SetCurrentDirectoryA(before_.c_str()); }

 private:
  std::string before_;
};

// A folder with a file, an empty file and a subfolder holding a file.
void FillTree(const TempFolder& folder) {
  // The files written here hold 4, 0, 2 and 1 bytes: 7 in the whole tree, 4 in the top folder.
  WriteTestFile(folder / "a.TIF", "aaaa");
  WriteTestFile(folder / "empty.tif", "");
  // CreateDirectoryA makes one level only, so each folder has to exist before anything is put into
  // it.
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  WriteTestFile(folder / "sub\\b.tif", "bb");
  CreateDirectoryA((folder / "sub\\deeper").c_str(), nullptr);
  WriteTestFile(folder / "sub\\deeper\\c.tif", "c");
}

int CountCalls(const char*, int, FileTimeValue, const char*, void* calls) {
  ++*static_cast<int*>(calls);
  return 0;
}

}  // namespace

using FolderAccess = CurrentDirectoryKept;

TEST_F(FolderAccess, TheCurrentDirectoryStaysWhereItWas) {
  TempFolder home, other;
  FillTree(other);
  ASSERT_TRUE(SetCurrentDirectoryA(home.path().c_str()));
  const std::string before = CurrentDirectory();
  // The process stands in home while other is examined, so a function that entered other and did
  // not come back would show in the next check.
  EXPECT_EQ(IsFolderAccessible(other.path().c_str()), 1);
  EXPECT_EQ(CurrentDirectory(), before);
  int calls = 0;
  EXPECT_EQ(ScanFolderFiles(other.path().c_str(), &CountCalls, &calls), 1);
  EXPECT_EQ(CurrentDirectory(), before);
  DeleteFolderTree(other.path().c_str());
  EXPECT_EQ(CurrentDirectory(), before);
  // The emptied folder can be removed: no one is inside it.
  EXPECT_TRUE(RemoveDirectoryA(other.path().c_str()));
}

TEST_F(FolderAccess, ACurrentDirectoryThatIsGoneGivesWayToTheProgramFolder) {
  TempFolder parent, other;
  const std::string inner = parent / "inner", moved = parent.path() + "_moved";
  ASSERT_TRUE(CreateDirectoryA(inner.c_str(), nullptr));
  // The process is placed inside a folder whose parent is then moved, so the old path no longer
  // exists. The check cannot return to where it started, and the program's folder has to take that
  // place.
  ASSERT_TRUE(SetCurrentDirectoryA(inner.c_str()));
  if (!MoveFileA(parent.path().c_str(), moved.c_str())) {
    GTEST_SKIP() << "this system does not let the current directory's parent move";
  }
  EXPECT_EQ(IsFolderAccessible(other.path().c_str()), 1);
  EXPECT_EQ(CurrentDirectory(), ExecutableFolder());
  MoveFileA(moved.c_str(), parent.path().c_str());
}

TEST_F(FolderAccess, AcceptsReachableDriveAndUncFoldersOnly) {
  TempFolder folder;
  WriteTestFile(folder / "file.bin", "x");
  const std::string lower = std::string(1, static_cast<char>(std::tolower(folder.path()[0]))) + folder.path().substr(1);
  struct Case {
    std::string path;
    int expected;
  } cases[] = {
      {folder.path(), 1},          {folder.path() + "\\", 1},    {lower, 1},
      {folder.path().substr(0, 2), 1},  // "X:" is taken as the root
      {folder / "missing", 0},     {folder / "file.bin", 0},     {"", 0},
      {"relative", 0},             {"\\windows", 0},             {"\\\\nosuchserver\\share", 0},
      {folder.path() + "\\" + std::string(300, 'x'), 0},
  };
  // A path with neither drive nor server depends on the current directory or drive and gives 0. So
  // do a file, an empty text and a path that is too long.
  for (const Case& c : cases) EXPECT_EQ(IsFolderAccessible(c.path.c_str()), c.expected) << c.path;
}

TEST(FolderTreeRefusal, RootsOfDrivesAndSharesKeepTheirFiles) {
  const std::string marker = "C:\\platewell_root_marker.txt";
  ASSERT_TRUE(WriteTestFile(marker, "stay"));
  for (const char* root : {"C:\\", "C:", "\\\\srv\\share", "\\\\srv\\share\\", ""}) {
    // Never hand a root to the real walk unless the guard refuses it.
    ASSERT_FALSE(IsSafeFolderToEmpty(root)) << root;
    // Deletion gives 0 when it refuses and also when it has worked, so the marker file is the real
    // evidence here.
    EXPECT_EQ(DeleteFolderTree(root), 0);
    EXPECT_EQ(DeleteFolderFiles(root, 0), 0);
  }
  EXPECT_EQ(ReadTestFile(marker), "stay");
  DeleteFileA(marker.c_str());
}

TEST(FolderTree, DeletingLeavesTheFolderEmptyAndPassesOverWhatCannotGo) {
  TempFolder folder;
  FillTree(folder);
  WriteTestFile(folder / "sub\\locked.bin", "l");
  // Windows does not delete a read-only file, nor remove a folder that still holds something. This
  // one file therefore keeps sub in place while the rest goes, and the result is 0 all the same.
  SetFileAttributesA((folder / "sub\\locked.bin").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(DeleteFolderTree(folder.path().c_str()), 0);
  EXPECT_TRUE(IsDirectory(folder.path().c_str()));
  EXPECT_TRUE(IsFile((folder / "sub\\locked.bin").c_str()));
  EXPECT_FALSE(IsFile((folder / "a.TIF").c_str()));
  EXPECT_FALSE(IsDirectory((folder / "sub\\deeper").c_str()));
  // With the attribute gone, a second run can finish what the first one had to leave.
  SetFileAttributesA((folder / "sub\\locked.bin").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFolderTree(folder.path().c_str());
  EXPECT_EQ(IsFolderWithoutFiles(folder.path().c_str()), 1);
  EXPECT_FALSE(IsDirectory((folder / "sub").c_str()));
}

TEST(FolderTree, SizesAndCountsReachEveryDepth) {
  TempFolder folder;
  FillTree(folder);
  EXPECT_EQ(GetFolderSize(folder.path().c_str(), 1), 7u);
  EXPECT_EQ(GetFolderSize(folder.path().c_str(), 0), 4u);
  EXPECT_EQ(GetFolderFileCount(folder.path().c_str(), 1), 4u);  // the empty file counts
  EXPECT_EQ(GetFolderFileCount(folder.path().c_str(), 0), 2u);
  // This takes a.TIF and empty.tif; the two files in the subfolders remain.
  DeleteFolderFiles(folder.path().c_str(), 0);
  EXPECT_EQ(GetFolderFileCount(folder.path().c_str(), 1), 2u);
}

TEST(FolderTree, CreatesEveryMissingLevel) {
  TempFolder folder;
  CreateFolderPath((folder / "a\\b\\c").c_str());
  EXPECT_TRUE(IsDirectory((folder / "a\\b\\c").c_str()));
  // CreateFolderPathAfter makes only the levels behind its second path, so "out" must exist
  // beforehand.
  CreateDirectoryA((folder / "out").c_str(), nullptr);
  CreateFolderPathAfter((folder / "out\\2024\\Mon").c_str(), (folder / "out").c_str());
  EXPECT_TRUE(IsDirectory((folder / "out\\2024\\Mon").c_str()));
}

// The host-made tree of make_link_tree.sh: top/link is a reparse point to target.
class LinkTree : public testing::Test {
 protected:
  void SetUp() override {
    const char* unixPath = std::getenv("PLATEWELL_LINK_TREE");
    // A skip in SetUp also keeps the test body from running.
    if (!unixPath) GTEST_SKIP() << "PLATEWELL_LINK_TREE is not set (run through ctest)";
    root_ = std::string("Z:") + unixPath;
    // The host's path is reached through drive Z: and written with slashes, so both its start and
    // its separators are changed.
    for (char& c : root_) c = c == '/' ? '\\' : c;
    top_ = root_ + "\\top";
    ASSERT_NE(GetFileAttributesA((top_ + "\\link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  }
  std::string root_, top_;
};

TEST_F(LinkTree, TheLinkIsNeitherEnteredNorCountedAndItsTargetKeepsItsFiles) {
  // The 2 files with 30 bytes lie beside the link; entering it would raise both numbers. This is
  // measured first because the deletion below empties the folder.
  EXPECT_EQ(GetFolderSize(top_.c_str(), 1), 30u);
  EXPECT_EQ(GetFolderFileCount(top_.c_str(), 1), 2u);
  DeleteFolderTree(top_.c_str());
  EXPECT_FALSE(IsFile((top_ + "\\a.bin").c_str()));
  EXPECT_FALSE(IsDirectory((top_ + "\\sub").c_str()));
  EXPECT_TRUE(IsFile((root_ + "\\target\\t.bin").c_str()));
  EXPECT_TRUE(IsFile((root_ + "\\target\\inner\\u.bin").c_str()));
  // A link given as the folder itself is not emptied either.
  DeleteFolderTree((top_ + "\\link").c_str());
  EXPECT_TRUE(IsFile((root_ + "\\target\\t.bin").c_str()));
}

TEST(FolderScanning, ReportsTheFolderAndNonEmptyFiles) {
  TempFolder folder;
  WriteTestFile(folder / "full.bin", "x");
  WriteTestFile(folder / "empty.bin", "");
  int calls = 0;
  EXPECT_EQ(ScanFolderFiles(folder.path().c_str(), &CountCalls, &calls), 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ScanFolderFiles((folder / "missing").c_str(), &CountCalls, &calls), 0);
}

TEST(FolderScanning, FindsByExtensionOneLevelDown) {
  TempFolder folder;
  FillTree(folder);
  static NameListSlot list[101];
  std::memset(list, 0, sizeof list);
  EXPECT_EQ(FindFilesByExtension(folder.path().c_str(), list, "tif"), 1);
  std::vector<std::string> found;
  // Windows promises no listing order, so the test counts the names and asks for each one instead
  // of expecting fixed slots.
  for (int i = 0; list[i][0]; ++i) found.push_back(list[i]);
  EXPECT_EQ(found.size(), 2u);  // a.TIF and sub\b.tif; not the empty file, not sub\deeper
  EXPECT_EQ(IsNameInList(list, (folder / "SUB\\B.TIF").c_str()), 1);
  EXPECT_EQ(IsNameInList(list, (folder / "a.tif").c_str()), 1);
}

TEST(FolderScanning, AFolderOfSubfoldersHasNoFiles) {
  TempFolder folder;
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  WriteTestFile(folder / "sub\\x.bin", "x");
  EXPECT_EQ(IsFolderWithoutFiles(folder.path().c_str()), 1);
  WriteTestFile(folder / "y.bin", "y");
  EXPECT_EQ(IsFolderWithoutFiles(folder.path().c_str()), 0);
}

TEST(FolderScanning, CompletesAndFindsPartnerFiles) {
  TempFolder folder;
  WriteTestFile(folder / "Photo12.jpg", "j");
  WriteTestFile(folder / "photo12.txt", "t");
  char path[256];
  // The whole name is replaced by the one on disk, so the capitals given here do not survive.
  std::strcpy(path, (folder / "PHOTO12.T").c_str());
  EXPECT_EQ(CompleteFileByPrefix(path), 1);
  EXPECT_EQ(std::string(path), folder / "photo12.txt");
  char out[256];
  // Seven characters cover "photo12", which both files share; the skipped name leaves only the
  // text file.
  EXPECT_EQ(FindFileByBaseName("photo12", folder.path().c_str(), out, 7, "Photo12.jpg"), 1);
  EXPECT_EQ(std::string(out), folder / "photo12.txt");
}

TEST(FileTimes, WriteTimesRoundTripAndFoldersHaveNone) {
  TempFolder folder;
  const std::string file = folder / "t.bin";
  WriteTestFile(file, "t");
  SetFileWriteTime(file.c_str(), 1700000000u);
  // Zero stands for no write time, and a folder and a missing path give it alike.
  EXPECT_EQ(GetFileWriteTimeIfFile(file.c_str()), 1700000000u);
  EXPECT_EQ(GetFileWriteTimeIfFile(folder.path().c_str()), 0u);
  EXPECT_EQ(GetFileWriteTimeIfFile((folder / "missing").c_str()), 0u);
  SetFileWriteTime((folder / "missing").c_str(), 5);  // nothing to open: nothing happens
  EXPECT_FALSE(IsFile((folder / "missing").c_str()));
}

TEST(FileTimes, MinutesAreLocalAndTruncated) {
  const uint64_t epoch1970 = 116444736000000000ull;  // 194,074,560 minutes after 1601
  const uint64_t minute = 600000000ull;
  const uint32_t minutes = FileTimeToMinutes(epoch1970);
  // The result is local time, so it may lie up to 14 hours, or 840 minutes, on either side of the
  // UTC value. The smaller number is taken from the larger because an unsigned difference below
  // zero would wrap.
  EXPECT_LE(minutes > 194074560u ? minutes - 194074560u : 194074560u - minutes, 14u * 60u);
  // One tick of 100 nanoseconds before the full minute still belongs to the old one.
  EXPECT_EQ(FileTimeToMinutes(epoch1970 + minute - 1), minutes);
  EXPECT_EQ(FileTimeToMinutes(epoch1970 + minute), minutes + 1);
}

TEST(DiskServices, FreeBytesOfAPathNotMadeYetAreThoseOfItsNearestFolder) {
  TempFolder folder;
  // The count is a signed 32-bit number and must stay positive even when more is free than it can
  // hold.
  const int32_t present = GetFreeDiskBytes((folder / "x.tif").c_str());
  EXPECT_GT(present, 0);
  EXPECT_EQ(GetFreeDiskBytes((folder / "no\\such\\x.tif").c_str()), present);
}

TEST(DiskServices, TheLargestDriveIsAFixedOne) {
  const char letter = FindLargestFixedDrive();
  ASSERT_GE(letter, 'A');
  ASSERT_LE(letter, 'Z');
  const char root[] = {letter, ':', '\\', 0};
  // C is accepted whatever its drive type; another letter must name a fixed drive.
  EXPECT_TRUE(GetDriveTypeA(root) == DRIVE_FIXED || letter == 'C');
}
