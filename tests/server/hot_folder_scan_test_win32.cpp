// The folder scan and the removal of inputs on a real folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/file_stability.h"
#include "server/hot_folder_scan.h"
#include "server/job_queue.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/temp_folder.h"

namespace {

class RealFolderScan : public testing::Test {
 protected:
  void SetUp() override {
    LoadConfiguration(&block_, "C:\\none", nullptr, nullptr);
    ChannelCopy copy;
    ClearChannelCopy(&copy);
    InitChannelRecord(&copy.record);
    std::strcpy(copy.record.inputFolder, in_.path().c_str());
    copy.record.delayUntilStable = 0;
    copy.record.active = 1;
    // Maps 'b' to 'x', so abc.tif has to be renamed to axc.tif, while names without a 'b' stay as
    // they are.
    copy.record.fileNameCharMap['b'][0] = 'x';
    AddChannel(block_, &copy);
    // The table belongs to the server code and not to the fixture, so entries of an earlier test
    // must be cleared.
    ClearFileStabilityTable(GetFileStabilityTable());
    // The marker has a folder of its own, so that the scan does not meet it among the inputs.
    SetHotFolderCrashMarkerPath((marker_ / "crash.dat").c_str());
  }
  void TearDown() override {
    // The path points into marker_, which goes away with the fixture, so it must not stay set.
    SetHotFolderCrashMarkerPath("");
    FreeConfiguration(block_);
  }
  std::vector<std::string> Queued() {
    std::vector<std::string> names;
    JobQueueEntry entry;
    for (int i = 0; GetJobQueueEntry(block_, i, &entry); ++i) names.push_back(entry.name);
    return names;
  }

  // Declared first and so destroyed last, after the temporary folders.
  FakeConfigurationServices services_;
  ConfigurationBlock* block_ = nullptr;
  TempFolder in_;
  TempFolder marker_;
};

TEST_F(RealFolderScan, QueuesReadyFilesUnderTheirMappedNames) {
  ASSERT_TRUE(WriteTestFile(in_ / "abc.tif", "II*\0data"));
  ASSERT_TRUE(WriteTestFile(in_ / "notes.txt", "text"));
  ASSERT_TRUE(WriteTestFile(in_ / "hidden.tif", "data"));
  ASSERT_TRUE(SetFileAttributesA((in_ / "hidden.tif").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteTestFile(in_ / "empty.tif", ""));  // written just now
  // The .tif ending shows that folders are told by their attribute and not by their name.
  ASSERT_TRUE(CreateDirectoryA((in_ / "sub.tif").c_str(), nullptr));

  EXPECT_EQ(1, ScanChannelFolder(block_, 0, SystemHotFolderFiles(), GetFileStabilityTable(), nullptr));
  // notes.txt is a side file, and the hidden file, the fresh empty one and the folder are passed
  // over without lowering the answer.
  EXPECT_EQ(std::vector<std::string>{"axc.tif"}, Queued());
  // The file itself was renamed on disk, so the queued name can be opened.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((in_ / "axc.tif").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((marker_ / "crash.dat").c_str()));  // deleted after
}

TEST_F(RealFolderScan, AFileHeldOpenIsNotQueuedAndTheScanIsIncomplete) {
  ASSERT_TRUE(WriteTestFile(in_ / "held.tif", "data"));
  // Share mode 0 refuses every other open of the file until the handle is closed, like a program
  // still writing its output.
  HANDLE held = CreateFileA((in_ / "held.tif").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(0, ScanChannelFolder(block_, 0, SystemHotFolderFiles(), GetFileStabilityTable(), nullptr));
  EXPECT_TRUE(Queued().empty());
  CloseHandle(held);
  EXPECT_EQ(1, ScanChannelFolder(block_, 0, SystemHotFolderFiles(), GetFileStabilityTable(), nullptr));
  EXPECT_EQ(std::vector<std::string>{"held.tif"}, Queued());
}

TEST_F(RealFolderScan, RemovingTheHeadDeletesItsInput) {
  ASSERT_TRUE(WriteTestFile(in_ / "done.tif", "data"));
  ASSERT_TRUE(WriteTestFile(in_ / "next.tif", "data"));
  ASSERT_EQ(1, ScanChannelFolder(block_, 0, SystemHotFolderFiles(), GetFileStabilityTable(), nullptr));
  ASSERT_EQ((std::vector<std::string>{"done.tif", "next.tif"}), Queued());
  // Removing entry 0 deletes the file behind it as well. The entry behind moves up with its file
  // untouched, and the channel stays active.
  EXPECT_EQ(1, RemoveJobQueueEntry(block_, 0));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((in_ / "done.tif").c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((in_ / "next.tif").c_str()));
  EXPECT_EQ(std::vector<std::string>{"next.tif"}, Queued());
  EXPECT_EQ(1, GetChannelPointer(block_, 0)->active);
}

}  // namespace
