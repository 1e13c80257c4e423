/*
 * Tests FileRecord, the wrapper for an open file that keeps its own position, error state and
 * handle. The parameterised tests run the same steps with plain and with overlapped writing, which
 * must look alike to the caller apart from when a failed write is noticed. The later tests cover
 * what lies around this: which drives get overlapped writing, records that are not open, sharing
 * between readers and writers, and handle inheritance. The drive-type probe is global, so each
 * test that sets it must also reset it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/file_record.h"
#include "tests/support/temp_folder.h"

namespace {

int RemoteDrive(const char*) { return DRIVE_REMOTE; }

// Runs each test twice: plain writing, and overlapped writing forced through the
// drive-type probe (Wine reports every drive as fixed).
class FileRecordModes : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) SetDriveTypeProbe(&RemoteDrive);
  }
  // Passing null brings back the real drive check. Without this, later tests would still see a
  // remote drive.
  void TearDown() override { SetDriveTypeProbe(nullptr); }
  // Also checks that the record got the kind of writing asked for; otherwise the overlapped run
  // could silently repeat the plain one.
  int Create(FileRecord* r, const std::string& path) {
    int ok = GetParam() ? CreateFileRecordOverlapped(r, path.c_str()) : CreateFileRecord(r, path.c_str(), 0, 0);
    if (ok) {
      EXPECT_EQ(r->overlapped, GetParam() ? 1 : 0);
    }
    return ok;
  }
  TempFolder folder;
};

// Gives an open record a handle to the same file that refuses writes.
void MakeHandleRefuseWrites(FileRecord* r) {
  // The duplicate refers to the same open file but carries read access only. The record owns one
  // handle, so the old one is closed before the new one takes its place. A failed assertion in
  // here leaves this helper only, not the calling test.
  HANDLE readOnly = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), r->handle, GetCurrentProcess(), &readOnly, FILE_GENERIC_READ, FALSE, 0));
  CloseHandle(static_cast<HANDLE>(r->handle));
  r->handle = readOnly;
}

}  // namespace

TEST_P(FileRecordModes, WritesSeeksAndReadsBack) {
  FileRecord r;
  const std::string path = folder / "out.bin";
  ASSERT_EQ(Create(&r, path), 1);
  EXPECT_EQ(IsFileRecordOpen(&r), 1);
  EXPECT_EQ(WriteFileRecord(&r, "0123456789", 10), 10);
  EXPECT_EQ(WriteFileRecord(&r, "abcdef", 6), 6);
  // Going back to offset 2 and writing two bytes replaces 2 and 3 without cutting the file, so the
  // size stays 10 + 6 = 16.
  EXPECT_EQ(SeekFileRecord(&r, 2, kSeekBegin), 2);
  EXPECT_EQ(WriteFileRecord(&r, "XY", 2), 2);
  EXPECT_EQ(SeekFileRecord(&r, 0, kSeekEnd), 16);
  EXPECT_EQ(GetFileRecordSize(&r), 16);
  EXPECT_EQ(SeekFileRecord(&r, 0, kSeekBegin), 0);
  char back[32] = {};
  // Asking for more than is left gives the short count 16, and the next read at the end gives 0.
  EXPECT_EQ(ReadFileRecord(&r, back, 32), 16);
  EXPECT_EQ(std::string(back, 16), "01XY456789abcdef");
  EXPECT_EQ(ReadFileRecord(&r, back, 32), 0);
  EXPECT_EQ(CloseFileRecord(&r), 1);
  EXPECT_EQ(IsFileRecordOpen(&r), 0);
  EXPECT_EQ(ReadTestFile(path), "01XY456789abcdef");
}

TEST_P(FileRecordModes, RefusedWritesAreStickyAndFailTheClose) {
  FileRecord r;
  ASSERT_EQ(Create(&r, folder / "refused.bin"), 1);
  MakeHandleRefuseWrites(&r);
  // An overlapped write may only be found to have failed when its result is collected, at the next
  // call. The first count is therefore checked in plain mode only.
  const int32_t first = WriteFileRecord(&r, "0123456789", 10);
  const int32_t second = WriteFileRecord(&r, "abc", 3);
  if (!GetParam()) {
    EXPECT_LT(first, 10);  // a plain write shows the short count at once
  }
  EXPECT_EQ(second, 0);
  EXPECT_EQ(GetFileRecordError(&r), 1);
  // Once a write has failed, later ones return 0 and the close reports 0 too, so a caller that
  // checks only the close still learns of the loss.
  EXPECT_EQ(WriteFileRecord(&r, "more", 4), 0);
  EXPECT_EQ(CloseFileRecord(&r), 0);
}

TEST_P(FileRecordModes, PositionsBeyondFourGibibytesDoNotWrap) {
  FileRecord r;
  const std::string path = folder / "sparse.bin";
  ASSERT_EQ(Create(&r, path), 1);
  // This is 4294967312, just past what 32 bits hold. A truncated offset would be 16, which would
  // put TAIL near the start and give a size of 20 instead of 4294967316.
  const int64_t beyond4G = (int64_t(1) << 32) + 16;
  EXPECT_EQ(WriteFileRecord(&r, "HEAD", 4), 4);
  EXPECT_EQ(SeekFileRecord(&r, beyond4G, kSeekBegin), beyond4G);
  EXPECT_EQ(WriteFileRecord(&r, "TAIL", 4), 4);
  EXPECT_EQ(CloseFileRecord(&r), 1);

  // Reopened for plain reading, so both ends are checked from the file itself and not from state
  // left in the writing record.
  ASSERT_EQ(OpenFileRecord(&r, path.c_str(), kFileRead), 1);
  EXPECT_EQ(GetFileRecordSize(&r), beyond4G + 4);
  char head[4], tail[4];
  EXPECT_EQ(ReadFileRecord(&r, head, 4), 4);
  EXPECT_EQ(std::string(head, 4), "HEAD");
  EXPECT_EQ(SeekFileRecord(&r, beyond4G, kSeekBegin), beyond4G);
  EXPECT_EQ(ReadFileRecord(&r, tail, 4), 4);
  EXPECT_EQ(std::string(tail, 4), "TAIL");
  CloseFileRecord(&r);
}

INSTANTIATE_TEST_SUITE_P(PlainAndOverlapped, FileRecordModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Overlapped" : "Plain"; });

TEST(FileRecord, RelativeSeekOfAnOverlappedRecordLeavesTheFilePointer) {
  SetDriveTypeProbe(&RemoteDrive);
  TempFolder folder;
  FileRecord r;
  ASSERT_EQ(CreateFileRecordOverlapped(&r, (folder / "seek.bin").c_str()), 1);
  WriteFileRecord(&r, "12345678", 8);
  // The record counts its own position: 8 bytes written plus 100 gives 108. An overlapped write
  // passes its offset along with each request, so the system's file pointer is not needed and
  // stays at 0.
  EXPECT_EQ(SeekFileRecord(&r, 100, kSeekCurrent), 108);
  LARGE_INTEGER zero{}, pointer;
  // Moving by zero from the current place only reads the pointer.
  SetFilePointerEx(static_cast<HANDLE>(GetFileRecordHandle(&r)), zero, &pointer, FILE_CURRENT);
  EXPECT_EQ(pointer.QuadPart, 0);
  EXPECT_EQ(CloseFileRecord(&r), 1);
  SetDriveTypeProbe(nullptr);
}

// Asking for overlapped writing is a request. With the real drive check the temporary folder
// counts as fixed, so the record falls back to plain writing and still opens.
TEST(FileRecord, OverlappedWritingIsOnlyForDrivesThatAreNotFixed) {
  TempFolder folder;
  FileRecord r;
  ASSERT_EQ(CreateFileRecordOverlapped(&r, (folder / "fixed.bin").c_str()), 1);
  EXPECT_EQ(r.overlapped, 0);
  CloseFileRecord(&r);
  SetDriveTypeProbe(&RemoteDrive);
  ASSERT_EQ(OpenFileRecord(&r, (folder / "fixed.bin").c_str(), kFileWrite), 1);
  EXPECT_EQ(r.overlapped, 0);  // only asked-for overlapped writing is granted
  CloseFileRecord(&r);
  SetDriveTypeProbe(nullptr);
}

// A zeroed record is a valid closed one, and calls on it answer 0. A failed open must leave the
// marker at 0, so that the record still counts as closed.
TEST(FileRecord, UnopenedRecordsAnswerZero) {
  FileRecord r = {};
  char buffer[8];
  EXPECT_EQ(ReadFileRecord(&r, buffer, 8), 0);
  EXPECT_EQ(WriteFileRecord(&r, buffer, 8), 0);
  EXPECT_EQ(GetFileRecordSize(&r), 0);
  EXPECT_EQ(CloseFileRecord(&r), 0);
  TempFolder folder;
  EXPECT_EQ(OpenFileRecord(&r, (folder / "missing.bin").c_str(), kFileRead), 0);
  EXPECT_EQ(r.openMarker, 0);
  ASSERT_EQ(CreateFileRecord(&r, (folder / "x.bin").c_str(), 0, 0), 1);
  EXPECT_EQ(WriteFileRecord(&r, buffer, 0), 0);
  // Zero and negative counts write nothing, but they are not errors: the close below still reports
  // 1.
  EXPECT_EQ(WriteFileRecord(&r, buffer, -5), 0);
  EXPECT_EQ(ReadFileRecord(&r, buffer, -1), 0);
  EXPECT_EQ(CloseFileRecord(&r), 1);
}

TEST(FileRecord, PlaceholderProfileNameIsNeverCreated) {
  TempFolder folder;
  FileRecord r;
  // This one name is refused even though the folder is writable. The attribute check confirms that
  // no empty file was left behind.
  EXPECT_EQ(CreateFileRecord(&r, (folder / "noprofile.PRF").c_str(), 0, 0), 0);
  EXPECT_EQ(GetFileAttributesA((folder / "noprofile.PRF").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileRecord, ReadersShareAndWritersHoldExclusively) {
  TempFolder folder;
  const std::string path = folder / "shared.bin";
  ASSERT_TRUE(WriteTestFile(path, "data"));
  FileRecord a, b, w;
  ASSERT_EQ(OpenFileRecord(&a, path.c_str(), kFileRead), 1);
  EXPECT_EQ(OpenFileRecord(&b, path.c_str(), kFileRead), 1);
  // One open reader is enough to keep a writer out, and below an open writer keeps readers out.
  EXPECT_EQ(OpenFileRecord(&w, path.c_str(), kFileWrite), 0);
  CloseFileRecord(&a);
  CloseFileRecord(&b);
  ASSERT_EQ(OpenFileRecord(&w, path.c_str(), kFileWrite), 1);
  EXPECT_EQ(OpenFileRecord(&a, path.c_str(), kFileRead), 0);
  CloseFileRecord(&w);
}

TEST(FileRecord, ChildProcessesDoNotInheritRecordHandles) {
  TempFolder folder;
  FileRecord r;
  ASSERT_EQ(CreateFileRecord(&r, (folder / "held.bin").c_str(), 0, 0), 1);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(static_cast<HANDLE>(GetFileRecordHandle(&r)), &info));
  // A handle value means something only within its process, and in the child the same number could
  // belong to another object. The file index goes with it to identify this very file.
  const std::string index =
      std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  const auto value = reinterpret_cast<uintptr_t>(GetFileRecordHandle(&r));
  // The answer 0 means that the child could not reach the file through that value.
  EXPECT_EQ(RunSelf("--probe-handle=" + std::to_string(value) + "," + index, true), 0);

  // The probe itself works: a handle made inheritable on purpose is usable in the child.
  HANDLE inheritable = nullptr;
  // TRUE makes this duplicate inheritable. Without such a positive case, a probe that answered 0
  // every time would pass the check above.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetFileRecordHandle(&r), GetCurrentProcess(), &inheritable, 0, TRUE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(RunSelf("--probe-handle=" + std::to_string(reinterpret_cast<uintptr_t>(inheritable)) + "," + index, true), 1);
  CloseHandle(inheritable);
  EXPECT_EQ(CloseFileRecord(&r), 1);
}
