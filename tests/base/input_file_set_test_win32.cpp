/*
 * Opens real files in a temporary folder through OpenInputFileSet and OpenInputFileSetBytes, and
 * checks the bytes, sizes and common offset that the set reports. A file's data is either mapped
 * or, when its mutex can't be had in time or its path is too long, copied, which the tests tell
 * apart by the copied flag. Mutex cases run a second process that holds or abandons the mutex by
 * name. Every set that opens must be closed again before the test ends, since the fixture compares
 * heap block counts around each test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/input_file_set.h"
#include "base/memory.h"
#include "tests/support/temp_folder.h"

namespace {

std::string Junk(size_t n, char c = 'j') { return std::string(n, c); }

// The explicit length 4 counts toward the size: Jpeg(1000) is 1004 bytes.
std::string Jpeg(size_t bodyBytes) { return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(bodyBytes, 'q'); }

class InputSets : public testing::Test {
 protected:
  void SetUp() override {
    // Lower figures than the ones TearDown puts back, so that opening a missing file gives up
    // soon. Both settings outlive a test, hence the reset.
    SetInputOpenRetries(2, 10);
    SetInputMutexWaitMs(10000);
    blocks_ = GetHeapBlockCount();
  }
  void TearDown() override {
    SetInputOpenRetries(12, 200);
    SetInputMutexWaitMs(10000);
    // Runs after the test body's locals are gone but before folder is destroyed. An ASSERT that
    // leaves a test with a set still open can therefore show up here as a second failure.
    EXPECT_EQ(GetHeapBlockCount(), blocks_) << "a set left memory behind";
  }
  TempFolder folder;

 private:
  int64_t blocks_ = 0;
};

// The name every reader of `path` gives the file's mutex: the path upper-cased, its
// backslashes made "_", then "MUTEX".
std::string MutexNameOf(const std::string& path) {
  char upper[256];
  lstrcpyA(upper, path.c_str());
  // Must give the same letters as the code under test, or the child would hold a different mutex
  // and the opens would never meet it.
  CharUpperA(upper);
  std::string name = upper;
  // Windows reserves the backslash in object names for namespace prefixes. "C:\T\a.bin" ends up as
  // "C:_T_A.BINMUTEX".
  for (char& c : name) c = c == '\\' ? '_' : c;
  return name + "MUTEX";
}

std::string Packed(const std::string& folder, std::initializer_list<std::string> names) {
  // The separator is added here because folder.path() comes without one; then follow the count
  // byte and the NUL-ended names.
  std::string p = folder + "\\";
  p += static_cast<char>(names.size());
  for (const auto& n : names) {
    p += n;
    p += '\0';
  }
  return p;
}

}  // namespace

TEST_F(InputSets, JpegAfterJunkStartsAtTheMarker) {
  const std::string path = folder / "junk.jpg";
  ASSERT_TRUE(WriteTestFile(path, Junk(200) + Jpeg(1000)));
  InputFileSet set;
  ASSERT_EQ(OpenInputFileSet(&set, path.c_str()), 1);
  EXPECT_EQ(set.count, 1);
  EXPECT_EQ(set.dataOffset, 200);
  // Sizes count from dataOffset: the file has 1204 bytes, less 200 of junk. data[0] likewise
  // points at the marker, not at the file's start.
  EXPECT_EQ(set.sizes[0], 1004);
  EXPECT_EQ(set.data[0][0], 0xFF);
  EXPECT_EQ(set.data[0][1], 0xD8);
  EXPECT_EQ(set.copied[0], 0);
  EXPECT_STREQ(set.paths[0], path.c_str());
  EXPECT_EQ(CloseInputFileSet(&set), 1);
  EXPECT_EQ(set.count, 0);
}

TEST_F(InputSets, SmallFilesMissingFilesAndFolderPathsFail) {
  ASSERT_TRUE(WriteTestFile(folder / "255.bin", Junk(255)));
  // 246 bytes of junk and a 10-byte JPEG make exactly 256: enough to open, yet too few for the
  // marker at 246 to be looked for.
  ASSERT_TRUE(WriteTestFile(folder / "256.bin", Junk(246) + Jpeg(6)));
  InputFileSet set;
  EXPECT_EQ(OpenInputFileSet(&set, (folder / "255.bin").c_str()), 0);
  EXPECT_EQ(OpenInputFileSet(&set, (folder / "missing.bin").c_str()), 0);
  EXPECT_EQ(OpenInputFileSet(&set, (folder.path() + "\\").c_str()), 0);
  ASSERT_EQ(OpenInputFileSet(&set, (folder / "256.bin").c_str()), 1);
  EXPECT_EQ(set.dataOffset, 0);  // files of exactly 256 bytes are not examined
  EXPECT_EQ(set.sizes[0], 256);
  CloseInputFileSet(&set);
}

TEST_F(InputSets, PathsSharingAMappingNameDeliverTheirOwnBytes) {
  CreateDirectoryA((folder / "a").c_str(), nullptr);
  ASSERT_TRUE(WriteTestFile(folder / "a_b.bin", Junk(300, '1')));
  ASSERT_TRUE(WriteTestFile(folder / "a\\b.bin", Junk(300, '2')));
  // Both paths turn into the same name once backslashes become "_". The first set stays open
  // during the second open, so a mapping picked up by name alone would deliver '1' for both.
  InputFileSet first, second;
  ASSERT_EQ(OpenInputFileSet(&first, (folder / "a_b.bin").c_str()), 1);
  ASSERT_EQ(OpenInputFileSet(&second, (folder / "a\\b.bin").c_str()), 1);
  EXPECT_EQ(first.data[0][0], '1');
  EXPECT_EQ(second.data[0][0], '2');
  // The clash must not be solved by falling back to a copy.
  EXPECT_EQ(second.copied[0], 0);
  CloseInputFileSet(&second);
  CloseInputFileSet(&first);
}

TEST_F(InputSets, OneThreadMayOpenTheSameFileTwice) {
  const std::string path = folder / "twice.bin";
  ASSERT_TRUE(WriteTestFile(path, Junk(400)));
  InputFileSet a, b;
  ASSERT_EQ(OpenInputFileSet(&a, path.c_str()), 1);
  ASSERT_EQ(OpenInputFileSet(&b, path.c_str()), 1);
  // Windows lets a thread take a mutex it already owns, so the second open has no reason to wait
  // out the bound and copy.
  EXPECT_EQ(b.copied[0], 0);
  CloseInputFileSet(&b);
  CloseInputFileSet(&a);
}

TEST_F(InputSets, MutexHeldByAnotherProcessFallsBackToACopyAfterTheBound) {
  const std::string path = folder / "held.bin";
  ASSERT_TRUE(WriteTestFile(path, Junk(500, 'h')));
  const std::string mutexName = MutexNameOf(path);

  // Both events exist before the child starts, so it can find them by name. They are manual-reset
  // and begin unset.
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, (mutexName + "DONE").c_str());
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (mutexName + "READY").c_str());
  HANDLE child = StartSelf("--hold-mutex=" + mutexName, false);
  ASSERT_NE(child, nullptr);
  // Opening before the child reports that it has the mutex would be a race, and the file could be
  // mapped after all.
  ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);

  SetInputMutexWaitMs(300);
  InputFileSet set;
  const DWORD start = GetTickCount();
  ASSERT_EQ(OpenInputFileSet(&set, path.c_str()), 1);
  // The margin below 300 allows for the coarse steps of GetTickCount. The unsigned difference
  // stays right even if the counter wraps.
  EXPECT_GE(GetTickCount() - start, 250u);
  EXPECT_EQ(set.copied[0], 1);
  EXPECT_EQ(set.mappings[0], nullptr);
  // Index 499 is the last of 500 bytes, so the copy is complete.
  EXPECT_EQ(set.data[0][499], 'h');
  CloseInputFileSet(&set);

  // Lets the child end and waits for it, so that no process still holds the mutex when the next
  // test starts.
  SetEvent(done);
  WaitForSingleObject(child, 30000);
  CloseHandle(child);
  CloseHandle(done);
  CloseHandle(ready);
}

TEST_F(InputSets, AbandonedMutexCountsAsTaken) {
  const std::string path = folder / "abandoned.bin";
  ASSERT_TRUE(WriteTestFile(path, Junk(500, 'a')));
  const std::string mutexName = MutexNameOf(path);
  // Keep the mutex object alive after the child ends, so it is found abandoned.
  HANDLE keep = CreateMutexA(nullptr, FALSE, mutexName.c_str());
  // RunSelf delivers the child's exit code, so the child is gone, still owning the mutex, when the
  // file is opened.
  ASSERT_EQ(RunSelf("--abandon-mutex=" + mutexName, false), 0);
  const int64_t before = GetAbandonedInputMutexCount();
  InputFileSet set;
  ASSERT_EQ(OpenInputFileSet(&set, path.c_str()), 1);
  // An abandoned wait still hands over ownership, so the file is mapped as usual; only the counter
  // tells the difference. It runs on across tests, hence the comparison with its earlier value.
  EXPECT_EQ(set.copied[0], 0);
  EXPECT_EQ(GetAbandonedInputMutexCount(), before + 1);
  CloseInputFileSet(&set);
  CloseHandle(keep);
}

TEST_F(InputSets, PackedGroupAppliesTheFirstOffsetToEveryFile) {
  ASSERT_TRUE(WriteTestFile(folder / "a.C", Junk(100) + Jpeg(400)));
  ASSERT_TRUE(WriteTestFile(folder / "a.M", Junk(100, 'm') + Jpeg(300)));
  const std::string packed = Packed(folder.path(), {"a.C", "a.M"});
  InputFileSet set;
  ASSERT_EQ(OpenInputFileSetBytes(&set, packed.data(), packed.size()), 1);
  EXPECT_EQ(set.count, 2);
  EXPECT_EQ(set.dataOffset, 100);
  // The offset 100 found in the first file is taken off both: 504 - 100 = 404 and 404 - 100 = 304.
  EXPECT_EQ(set.sizes[0], 404);
  EXPECT_EQ(set.sizes[1], 304);
  EXPECT_EQ(set.data[1][0], 0xFF);
  CloseInputFileSet(&set);
}

TEST_F(InputSets, LaterFileShorterThanTheOffsetFailsTheSet) {
  ASSERT_TRUE(WriteTestFile(folder / "b.C", Junk(600) + Jpeg(400)));
  ASSERT_TRUE(WriteTestFile(folder / "b.M", Junk(300)));
  const std::string packed = Packed(folder.path(), {"b.C", "b.M"});
  InputFileSet set;
  // The first file sets the offset to 600, which lies beyond the 300 bytes of the second. One
  // unusable member fails the whole set.
  EXPECT_EQ(OpenInputFileSetBytes(&set, packed.data(), packed.size()), 0);
  EXPECT_EQ(set.count, 0);
  // Nothing was left open: the files can be deleted at once.
  EXPECT_TRUE(DeleteFileA((folder / "b.C").c_str()));
  EXPECT_TRUE(DeleteFileA((folder / "b.M").c_str()));
}

TEST_F(InputSets, GroupWithAMissingMemberClosesTheOthers) {
  ASSERT_TRUE(WriteTestFile(folder / "c.C", Junk(400)));
  const std::string packed = Packed(folder.path(), {"c.C", "c.M"});
  InputFileSet set;
  EXPECT_EQ(OpenInputFileSetBytes(&set, packed.data(), packed.size()), 0);
  // Windows would refuse the deletion while a view of the file is mapped, so success shows that
  // the first member was let go.
  EXPECT_TRUE(DeleteFileA((folder / "c.C").c_str()));
}

TEST_F(InputSets, LongPathsAreReadIntoMemory) {
  std::string deep = folder.path();
  // Each round adds 21 characters, and CreateDirectoryA makes just the last folder of a path, so
  // every level is created in turn. The loop stops at 200 or a little more, which leaves room for
  // a file name.
  while (deep.size() < 200) {
    deep += "\\dddddddddddddddddddd";
    CreateDirectoryA(deep.c_str(), nullptr);
  }
  // 253 characters stay under MAX_PATH, so the file itself can be created and opened; what changes
  // is that it is copied instead of mapped.
  const std::string path = deep + "\\" + std::string(252 - deep.size(), 'n');  // 253 characters
  ASSERT_TRUE(WriteTestFile(path, Junk(300, 'L')));
  InputFileSet set;
  ASSERT_EQ(OpenInputFileSet(&set, path.c_str()), 1);
  EXPECT_EQ(set.copied[0], 1);
  EXPECT_EQ(set.data[0][0], 'L');
  CloseInputFileSet(&set);
}
