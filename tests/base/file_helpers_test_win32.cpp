/*
 * Runs the file helpers against real files in a TempFolder: writing and reading whole files,
 * copying ranges between open records, probing paths, finding unique names, renaming through a
 * character map and copying resource forks. Most helpers report success as 1 and failure as 0,
 * while the read and size calls return byte counts. The tests check the disk afterwards as well as
 * the result, since a helper could report success and leave the wrong file behind.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/file_record.h"
#include "base/unique_name.h"
#include "tests/support/temp_folder.h"

TEST(WholeFiles, WriteCreatesMissingFoldersAndReadsBack) {
  TempFolder folder;
  // Only the first level exists beforehand, so the write has to add both b and c below it.
  CreateDirectoryA((folder / "a").c_str(), nullptr);
  const std::string path = folder / "a\\b\\c\\file.tif";
  ASSERT_EQ(WriteWholeFile(path.c_str(), "payload", 7), 1);
  EXPECT_EQ(IsDirectory((folder / "a\\b").c_str()), 1);
  EXPECT_EQ(IsDirectory((folder / "a\\b\\c").c_str()), 1);
  // The zeroed buffer ends the 7 bytes read back, which the string comparison below relies on.
  // Asking for 16 bytes gives the count actually read.
  char back[16] = {};
  EXPECT_EQ(ReadWholeFile(path.c_str(), back, 16), 7);
  EXPECT_STREQ(back, "payload");
  EXPECT_EQ(ReadWholeFile((folder / "missing").c_str(), back, 16), 0);
}

TEST(WholeFiles, WriteIntoAFileThatIsHeldFails) {
  TempFolder folder;
  const std::string path = folder / "held.bin";
  FileRecord holder;
  // The open record holds the file exclusively, so the second writer cannot open it and must
  // report 0.
  ASSERT_EQ(CreateFileRecord(&holder, path.c_str(), 0, 0), 1);
  EXPECT_EQ(WriteWholeFile(path.c_str(), "x", 1), 0);
  CloseFileRecord(&holder);
}

TEST(WholeFiles, CopyRangeCopiesAndReportsARefusingDestination) {
  TempFolder folder;
  std::string content;
  for (int i = 0; i < 5000; ++i) content += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(WriteTestFile(folder / "src.bin", content));
  FileRecord src, dst;
  ASSERT_EQ(OpenFileRecord(&src, (folder / "src.bin").c_str(), kFileRead), 1);
  ASSERT_EQ(CreateFileRecord(&dst, (folder / "dst.bin").c_str(), 0, 0), 1);
  WriteFileRecord(&dst, "HDR", 3);
  // The buffer is smaller than the range on purpose: the 4900 bytes from offset 100 to 5000 need
  // at least five passes. Writing from offset 3 keeps the HDR prefix.
  char buffer[1000];
  EXPECT_EQ(CopyFileRecordRange(&dst, 3, &src, 100, buffer, sizeof buffer), 1);
  EXPECT_EQ(CloseFileRecord(&dst), 1);
  EXPECT_EQ(ReadTestFile(folder / "dst.bin"), "HDR" + content.substr(100));

  // A destination that refuses writes makes the copy fail.
  ASSERT_EQ(CreateFileRecord(&dst, (folder / "dst2.bin").c_str(), 0, 0), 1);
  // The record's handle is swapped for a read-only duplicate of the same file. The original is
  // closed first because the record will close only the handle it holds, and every write through
  // the duplicate is then denied.
  HANDLE readOnly = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), dst.handle, GetCurrentProcess(), &readOnly, FILE_GENERIC_READ, FALSE, 0));
  CloseHandle(static_cast<HANDLE>(dst.handle));
  dst.handle = readOnly;
  EXPECT_EQ(CopyFileRecordRange(&dst, 0, &src, 0, buffer, sizeof buffer), 0);
  // The failed write is remembered in the record, so closing reports 0 too.
  EXPECT_EQ(CloseFileRecord(&dst), 0);
  CloseFileRecord(&src);
}

// A folder has size 0 and may end in a backslash. Patterns such as *.txt would match f.txt in a
// directory search, but they are not names of existing files and must answer 0 throughout.
TEST(Probes, FilesFoldersRootsAndWildcards) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "f.txt", "12345"));
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  struct Case {
    std::string path;
    int file;
    int directory;
    int64_t size;
  } cases[] = {
      {folder / "f.txt", 1, 0, 5},
      {folder / "sub", 0, 1, 0},
      {folder / "sub\\", 0, 1, 0},
      {folder / "missing", 0, 0, 0},
      {folder / "*.txt", 0, 0, 0},
      {folder / "f.tx?", 0, 0, 0},
      {"C:\\", 0, 1, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFile(c.path.c_str()), c.file) << c.path;
    EXPECT_EQ(IsDirectory(c.path.c_str()), c.directory) << c.path;
    EXPECT_EQ(GetFileSizeByName(c.path.c_str()), c.size) << c.path;
  }
}

// A longer path is cut to its root, C:\, before Windows is asked. The two characters of C: are too
// short for that cut and are passed on unchanged.
TEST(Probes, DriveTypeOfShortPathsUsesThePathItself) {
  EXPECT_EQ(GetPathDriveType("C:\\some\\file"), static_cast<int>(GetDriveTypeA("C:\\")));
  EXPECT_EQ(GetPathDriveType("C:"), static_cast<int>(GetDriveTypeA("C:")));
}

TEST(UniqueFiles, AllCountersTakenAnswersZero) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "photo.jpg", "x"));
  // The plain name and the counters 2 to 997 are all taken, which exhausts the search. The answer
  // is then 0 and the path stays as it was.
  for (int i = 2; i <= 997; ++i) ASSERT_TRUE(WriteTestFile(folder / ("photo-" + std::to_string(i) + ".jpg"), "x"));
  char path[256];
  std::strcpy(path, (folder / "photo.jpg").c_str());
  EXPECT_EQ(MakeUniqueFileNameDefault(path, 31), 0);
  EXPECT_EQ(std::string(path), folder / "photo.jpg");
  // Freeing one name in the middle shows that the search takes the first gap, here 500, and writes
  // it back into the path.
  DeleteFileA((folder / "photo-500.jpg").c_str());
  EXPECT_GT(MakeUniqueFileNameDefault(path, 31), 0);
  EXPECT_EQ(std::string(path), folder / "photo-500.jpg");
}

// Only files count as taken, so a folder called photo.jpg leaves the proposed name unchanged.
TEST(UniqueFiles, AFolderOfTheSameNameIsNoTakenName) {
  TempFolder folder;
  CreateDirectoryA((folder / "photo.jpg").c_str(), nullptr);
  char path[256];
  std::strcpy(path, (folder / "photo.jpg").c_str());
  EXPECT_GT(MakeUniqueFileNameDefault(path, 31), 0);
  EXPECT_EQ(std::string(path), folder / "photo.jpg");
}

namespace {
// One entry per byte value, holding its replacement text. Entries start zeroed, which means that
// no replacement is given.
struct Map {
  uint8_t entries[256][4] = {};
};
}  // namespace

TEST(CharMapRename, MovesTheFileToItsMappedUniqueName) {
  TempFolder folder;
  Map map;
  // Copying two bytes into the four-byte entry leaves zeros behind them, so the replacement ends
  // after ae.
  std::memcpy(map.entries[0xE4], "ae", 2);
  ASSERT_TRUE(WriteTestFile(folder / "b\xE4r\xA5.tif", "image"));
  ASSERT_TRUE(WriteTestFile(folder / "baer_.tif", "other"));
  char newName[256];
  // Byte E4 turns into ae, and A5, which has no entry, into an underscore. The result baer_.tif is
  // already taken, so the counter makes it baer_-2.tif and the other file survives.
  EXPECT_EQ(RenameFileWithCharMap(folder.path().c_str(), "b\xE4r\xA5.tif", "", newName, map.entries), 1);
  EXPECT_STREQ(newName, "baer_-2.tif");
  EXPECT_EQ(ReadTestFile(folder / "baer_-2.tif"), "image");
  EXPECT_EQ(ReadTestFile(folder / "baer_.tif"), "other");
}

TEST(CharMapRename, NameNeedingNoChangeIsLeftAlone) {
  TempFolder folder;
  Map map;
  ASSERT_TRUE(WriteTestFile(folder / "plain.tif", "image"));
  char newName[256];
  // The folder is given with a trailing backslash here and without one in the other tests; both
  // forms must work.
  EXPECT_EQ(RenameFileWithCharMap((folder.path() + "\\").c_str(), "plain.tif", "", newName, map.entries), 1);
  EXPECT_STREQ(newName, "plain.tif");
  EXPECT_EQ(IsFile((folder / "plain.tif").c_str()), 1);
}

TEST(CharMapRename, ReplacementWithSeparatorsStaysInTheFolder) {
  TempFolder folder;
  Map map;
  // A replacement is filtered as well: the dots pass, but the backslash becomes an underscore, so
  // x, A5, y gives x.._y. Otherwise the new name would point into another folder.
  std::memcpy(map.entries[0xA5], "..\\", 3);
  ASSERT_TRUE(WriteTestFile(folder / "x\xA5y.tif", "image"));
  char newName[256];
  EXPECT_EQ(RenameFileWithCharMap(folder.path().c_str(), "x\xA5y.tif", "", newName, map.entries), 1);
  EXPECT_STREQ(newName, "x.._y.tif");
  EXPECT_EQ(IsFile((folder / "x.._y.tif").c_str()), 1);
}

TEST(CharMapRename, MissingFileReportsFailure) {
  TempFolder folder;
  Map map;
  char newName[256];
  EXPECT_EQ(RenameFileWithCharMap(folder.path().c_str(), "gone\xA5.tif", "", newName, map.entries), 0);
}

// Having no fork to copy counts as success, and the missing destination folder must not be created
// as a side effect.
TEST(ResourceFork, SourceWithoutAForkCopiesNothing) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "a.tif", "image"));
  EXPECT_EQ(CopyResourceFork((folder / "a.tif").c_str(), (folder / "out\\a.tif").c_str()), 1);
  EXPECT_EQ(GetResourceForkSize((folder / "a.tif").c_str()), 0);
  EXPECT_EQ(IsDirectory((folder / "out").c_str()), 0);
}

TEST(ResourceFork, ForkIsCopiedWhereStreamsExist) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "a.tif", "image"));
  ASSERT_TRUE(WriteTestFile(folder / "b.tif", "image"));
  std::string fork(9000, 'r');
  // The fork is kept in a named stream of the file, which not every file system supports. The size
  // is checked as well as the write, so the test is skipped unless the stream really holds its
  // 9000 bytes.
  if (!WriteWholeFile((folder / "a.tif:AFP_Resource").c_str(), fork.data(), static_cast<int32_t>(fork.size())) ||
      GetResourceForkSize((folder / "a.tif").c_str()) != 9000) {
    GTEST_SKIP() << "this file system keeps no named streams";
  }
  EXPECT_EQ(CopyResourceFork((folder / "a.tif").c_str(), (folder / "b.tif").c_str()), 1);
  EXPECT_EQ(GetResourceForkSize((folder / "b.tif").c_str()), 9000);
}
