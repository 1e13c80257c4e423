// File purging on real folders under Wine: what stays (busy, queued, recent, linked
// files and archived namesakes), the moves on one drive and across drives, and the
// archive generations.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/engine_stop.h"
#include "server/file_purge.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs file purge records on real temporary folders and checks on disk which files stay, move or
// disappear. A test back-dates its files with MakeFile, adds a record to the fixture's
// configuration block, sets the record's rule and runs RunFilePurgeRecord on its index. The
// fixture loads a block for each test and clears an engine stop that would end the run. The link
// tests reuse it on a tree found through an environment variable and are skipped without it. Times
// are FILETIME counts of 100 ns, so a minute is 600000000 of them.
constexpr uint64_t kMinute = 600000000ull;

// The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined in
// C++.
uint64_t Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// A file of `bytes` last written `minutes` ago.
void MakeFile(const std::string& path, uint64_t minutes, const std::string& bytes = "x") {
  // A failed ASSERT in this helper returns only from MakeFile: the calling test is marked failed
  // but runs on.
  ASSERT_TRUE(WriteTestFile(path, bytes)) << path;
  const uint64_t time = Now() - minutes * kMinute;
  FILETIME stamp{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  // The right to write attributes is enough for SetFileTime, and OPEN_EXISTING keeps the bytes
  // just written.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  // The two null times leave creation and last access as they are; only the last write moves into
  // the past.
  SetFileTime(file, nullptr, nullptr, &stamp);
  CloseHandle(file);
}

// Answers 0 for a file that can't be read, so a comparison with a real write time fails instead of
// passing by accident.
uint64_t WriteTimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class PurgeOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    LoadConfiguration(&block_, "", nullptr, nullptr);
    ASSERT_NE(block_, nullptr);
    SetHomeFolder(block_, (home_ / "Program").c_str());
    SetEngineRunState(block_, 1);
    ClearEngineStop();  // a stop asked by an earlier test would end every run at once
  }
  // Runs before the members are destroyed, so the block is freed while the fake services and the
  // folders still exist.
  void TearDown() override { FreeConfiguration(block_); }
  // Adds an enabled record with the age rule off, so each test chooses its own rule. The first
  // record added answers 1, which becomes index 0 here.
  int AddRecord(const std::string& folder, const std::string& target) {
    FilePurgeRecord record;
    InitFilePurgeRecord(&record, "Disk purge", folder.c_str());
    std::strcpy(record.targetFolder, target.c_str());
    record.enabled = 1;
    record.byAge = 0;
    return AddFilePurgeRecord(block_, &record) - 1;
  }
  FilePurgeRecord* Record(int index) { return GetFilePurgePointer(block_, index); }

  FakeConfigurationServices services_;
  TempFolder home_;
  TempFolder folder_;
  ConfigurationBlock* block_ = nullptr;
};

std::string Numbered(const std::string& folder, int i) {
  char name[32];
  std::snprintf(name, sizeof name, "\\f%03d.tif", i);
  return folder + name;
}

TEST_F(PurgeOnDisk, LimitKeepsTheNewestAndBusyQueuedAndRecentFiles) {
  const std::string& folder = folder_.path();
  // f000 is the oldest at 300 minutes and f129 the youngest at 171, so the number order is also
  // the age order.
  for (int i = 0; i < 130; ++i) MakeFile(Numbered(folder, i), 300 - i);
  MakeFile(folder_ / "recent.tif", 1);
  // Someone is still writing f000; f001 waits in the queue of a channel on the folder.
  HANDLE writer = CreateFileA(Numbered(folder, 0).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  ChannelCopy channel;
  ClearChannelCopy(&channel);
  InitChannelRecord(&channel.record);
  // The queue entry below holds only a bare name and channel 0; this folder is what ties it to
  // f001.tif on disk.
  std::strcpy(channel.record.inputFolder, folder.c_str());
  AddChannel(block_, &channel);
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "f001.tif", 0));

  const int index = AddRecord(folder, "");
  Record(index)->byLimit = 1;
  Record(index)->limit = 100;
  RunFilePurgeRecord(block_, index);
  // The writer stays open through the whole run; closed earlier, f000 would be an idle file like
  // its neighbours.
  CloseHandle(writer);

  EXPECT_TRUE(Exists(Numbered(folder, 0)));
  EXPECT_TRUE(Exists(Numbered(folder, 1)));
  // There are 131 files and the limit is 100, so the 31 oldest, f000 to f030, are surplus. f000
  // and f001 are spared, and no younger files go in their place: 29 are deleted and 102 remain.
  for (int i = 2; i < 31; ++i) EXPECT_FALSE(Exists(Numbered(folder, i))) << i;
  for (int i = 31; i < 130; ++i) EXPECT_TRUE(Exists(Numbered(folder, i))) << i;
  EXPECT_TRUE(Exists(folder_ / "recent.tif"));
  EXPECT_EQ(1, Record(index)->enabled);
}

TEST_F(PurgeOnDisk, AMovedFileNeverReplacesItsNamesake) {
  CreateDirectoryA((home_ / "Archive").c_str(), nullptr);
  // The different bytes tell the two namesakes apart after the move.
  MakeFile(home_ / "Archive\\a.tif", 10, "archived");
  MakeFile(folder_ / "a.tif", 10 * 1440, "moving");
  const int index = AddRecord(folder_.path(), home_ / "Archive");
  Record(index)->byAge = 1;
  Record(index)->days = 5;
  Record(index)->move = 1;
  RunFilePurgeRecord(block_, index);
  EXPECT_EQ("archived", ReadTestFile(home_ / "Archive\\a.tif"));
  // The number goes before the extension, so the moved file keeps its type.
  EXPECT_EQ("moving", ReadTestFile(home_ / "Archive\\a-2.tif"));
  EXPECT_FALSE(Exists(folder_ / "a.tif"));
}

TEST_F(PurgeOnDisk, GenerationsTakeOneStepPerRun) {
  const std::string out = folder_ / "Out";
  CreateDirectoryA(out.c_str(), nullptr);
  MakeFile(out + "\\a.tif", 10 * 1440, "generation");
  // The test creates Out but not Target, so the last run has to provide that folder itself.
  const int index = AddRecord(out, home_ / "Target");
  Record(index)->byAge = 1;
  Record(index)->days = 5;
  Record(index)->move = 1;
  Record(index)->generations = 1;
  Record(index)->generationCount = 3;
  // With a count of 3 the file needs four runs: through Out1, Out2 and Out3, named after the
  // purged folder, and then to the target.
  const std::string places[] = {out + "\\Out1\\a.tif", out + "\\Out2\\a.tif", out + "\\Out3\\a.tif",
                                home_ / "Target\\a.tif"};
  for (const std::string& place : places) {
    RunFilePurgeRecord(block_, index);
    // Read after every run, so a file that took two steps at once would be missing from the place
    // expected here.
    EXPECT_EQ("generation", ReadTestFile(place)) << place;
  }
  EXPECT_FALSE(Exists(out + "\\a.tif"));
}

// A file written between its check by the path and the open that deletes it on closing
// (the open is then already past undoing): it keeps its name, bytes and last write, and
// no second name is left behind. An idle one goes.
TEST_F(PurgeOnDisk, AFileWrittenJustBeforeItsDeletionStays) {
  MakeFile(folder_ / "rewritten.tif", 1, "new bytes");
  const uint64_t written = WriteTimeOf(folder_ / "rewritten.tif");
  // One tick less than the real write time stands for a check made before the last write; the
  // times differ, so the deletion must be refused.
  EXPECT_FALSE(DeleteOpenedIdleFile((folder_ / "rewritten.tif").c_str(), written - 1));
  EXPECT_EQ("new bytes", ReadTestFile(folder_ / "rewritten.tif"));
  EXPECT_EQ(written, WriteTimeOf(folder_ / "rewritten.tif"));
  EXPECT_FALSE(Exists(folder_ / "rewritten.tif.tmp"));

  EXPECT_TRUE(DeleteOpenedIdleFile((folder_ / "rewritten.tif").c_str(), written));
  EXPECT_FALSE(Exists(folder_ / "rewritten.tif"));
}

// The host-made tree of make_link_tree.sh, on drive Z: (the temporary folders are on C:).
class PurgeLinkTree : public PurgeOnDisk {
 protected:
  // A skip here leaves out the test body, but TearDown still runs and frees the block.
  void SetUp() override {
    PurgeOnDisk::SetUp();
    const char* unixPath = std::getenv("PLATEWELL_LINK_TREE");
    if (!unixPath) GTEST_SKIP() << "PLATEWELL_LINK_TREE is not set (run through ctest)";
    // Wine's usual Z: drive is the Unix root, so /tmp/tree becomes Z:\tmp\tree once the slashes
    // are turned.
    root_ = std::string("Z:") + unixPath;
    for (char& c : root_) c = c == '/' ? '\\' : c;
    ASSERT_NE(GetFileAttributesA((root_ + "\\top\\link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  }
  std::string root_;
};

TEST_F(PurgeLinkTree, LinksAreNeverEnteredAndCopiesAcrossDrivesKeepTheirTime) {
  // The files under target are just as old as those under top, so age can't be what saves them.
  for (const char* file : {"\\top\\a.bin", "\\top\\sub\\b.bin", "\\target\\t.bin", "\\target\\inner\\u.bin"}) {
    MakeFile(root_ + file, 10 * 1440, "linked");
  }
  int index = AddRecord(root_ + "\\top", "");
  Record(index)->byAge = 1;
  Record(index)->days = 5;
  Record(index)->includeSubfolders = 1;
  RunFilePurgeRecord(block_, index);
  EXPECT_FALSE(Exists(root_ + "\\top\\a.bin"));
  EXPECT_FALSE(Exists(root_ + "\\top\\sub\\b.bin"));
  EXPECT_TRUE(Exists(root_ + "\\target\\t.bin"));
  EXPECT_TRUE(Exists(root_ + "\\target\\inner\\u.bin"));
  EXPECT_TRUE(Exists(root_ + "\\top\\link"));

  // From drive C: to drive Z:: copied, checked, renamed, the source deleted.
  MakeFile(folder_ / "far.tif", 10 * 1440, "across drives");
  const uint64_t written = WriteTimeOf(folder_ / "far.tif");
  index = AddRecord(folder_.path(), root_ + "\\copies");
  Record(index)->byAge = 1;
  Record(index)->days = 5;
  Record(index)->move = 1;
  RunFilePurgeRecord(block_, index);
  EXPECT_FALSE(Exists(folder_ / "far.tif"));
  EXPECT_EQ("across drives", ReadTestFile(root_ + "\\copies\\far.tif"));
  // A fresh copy would carry the time of copying; equal times show that the source's last write
  // was carried over.
  EXPECT_EQ(written, WriteTimeOf(root_ + "\\copies\\far.tif"));
  EXPECT_FALSE(Exists(root_ + "\\copies\\far.tif.tmp"));
}

TEST_F(PurgeOnDisk, RecordsOnADriveOrTheHomeFolderAreSwitchedOff) {
  // The second folder is the home folder set in SetUp, the third its parent, which contains it.
  for (const std::string& folder : {std::string("Q:\\"), home_ / "Program", home_.path()}) {
    while (GetFilePurgeCount(block_) > 0) DeleteFilePurgeRecord(block_, 0);
    const int index = AddRecord(folder, "");
    Record(index)->byLimit = 1;
    Record(index)->limit = 1;
    // Emptied for each folder, so that the count of one below belongs to this run alone.
    services_.notices.shown.clear();
    RunFilePurgeRecord(block_, index);
    EXPECT_EQ(0, Record(index)->enabled) << folder;
    EXPECT_EQ(1u, services_.notices.shown.size()) << folder;
  }
}

}  // namespace
