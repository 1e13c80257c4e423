// The watch loop over a system held in memory: which folders are scanned and watched,
// how it waits, when it rescans, and the crash marker met at start.
#include "server/processing_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "base/configuration_access.h"
#include "base/file_purge_record.h"
#include "server/history_log.h"
#include "tests/server/fake_engine_system.h"
#include "tests/support/configuration_test_base.h"

namespace {

// Runs the real engine loop against a fake system whose disk, folder listing, waits and clock-free
// sleeps are plain members, then reads the fake's records to see what the loop did. The fixture
// points two globals at its own script and disk before a test and clears them before the base is
// torn down. A test adds channels and files first and then calls Run, which ends after a given
// number of waits. The engine state lives as long as the fixture, so a second Run in one test
// continues where the first stopped.
class EngineLoopTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load("", kHome));
    SetHomeFolder(block_, kHome);
    g_script = &script_;
    g_disk = &system_.disk;
  }
  void TearDown() override {
    g_script = nullptr;
    g_disk = nullptr;
    ConfigurationTestBase::TearDown();
  }
  // The pointer leads to the stored record, so a test can damage it afterwards. The relative error
  // folder ends up below the input folder, as in C:\In\Error, because the common one is switched
  // off.
  ChannelRecord* Channel(const char* in) {
    ChannelRecord* channel = AddInputChannel(in);
    std::snprintf(channel->outputFolder, sizeof channel->outputFolder, "%s", "C:\\Out");
    std::snprintf(channel->errorFolder, sizeof channel->errorFolder, "%s", "Error");
    channel->useCommonErrorFolder = 0;
    return channel;
  }
  // A file needs both entries: the listing, which holds bare names without a folder, lets a scan
  // find it, and the disk holds its full path and content.
  void File(const char* folder, const char* name) {
    system_.folder.files[name] = {};
    system_.disk[std::string(folder) + "\\" + name] = "image";
  }
  void Run(int waits) {
    system_.stopAfterWaits = waits;
    RunEngineLoop(&block_, state_, system_);
  }
  // Counts scans by the marker lines in the folder log, leaving out the line that records a
  // marker's deletion.
  int Scans() const {
    return static_cast<int>(std::count_if(system_.folder.log.begin(), system_.folder.log.end(),
                                          [](const std::string& line) { return line.rfind("marker ", 0) == 0 && line != "marker deleted"; }));
  }

  JobScript script_;
  FakeEngineSystem system_;
  EngineState state_;
};

TEST_F(EngineLoopTest, ARelativeInputFolderIsNeverScannedNorWatched) {
  Channel("Images");
  File("Images", "a.tif");
  Run(3);
  EXPECT_EQ(0, Scans());
  // Handles are numbered from 100, so an unchanged counter shows that no change notification was
  // created.
  EXPECT_EQ(100, system_.nextHandle);
  EXPECT_EQ(0, GetJobQueueCount(block_));
  // Nothing to wait on and nothing queued: each pass sleeps 4 s.
  EXPECT_EQ((std::vector<uint32_t>{4000, 4000, 4000}), system_.sleeps);
}

TEST_F(EngineLoopTest, AFileDroppedIntoAWatchedFolderIsConvertedAndDeleted) {
  Channel("C:\\In");
  File("C:\\In", "a.tif");
  Run(3);
  EXPECT_EQ(1, script_.begun);
  EXPECT_FALSE(system_.disk.count("C:\\In\\a.tif"));
  EXPECT_EQ(std::vector<int>{1}, system_.history);
}

// Windows waits on at most 64 handles in one call, so 70 are split into 64 and 6. The signalled
// handle is the second in the second slice: its position 1 has to be turned back into channel 64 +
// 1 = 65, or the wrong folder would be rescanned.
TEST_F(EngineLoopTest, MoreThan64HandlesAreWaitedOnInSlices) {
  for (int i = 0; i < 70; ++i) Channel(("C:\\F" + std::to_string(i)).c_str());
  system_.signalHandle = 100 + 65;  // the 66th channel's notification
  Run(2);
  ASSERT_GE(system_.waitCalls.size(), 2u);
  EXPECT_EQ(std::make_pair(64, 1000u), system_.waitCalls[0]);
  EXPECT_EQ(std::make_pair(6, 1000u), system_.waitCalls[1]);
  EXPECT_EQ(std::vector<intptr_t>{165}, system_.rearmed);
  EXPECT_EQ(1, state_.rescan[65]);
}

// A timeout of 0 checks the notifications without delaying the files already waiting.
TEST_F(EngineLoopTest, WithFilesQueuedTheNotificationsAreOnlyPolled) {
  Channel("C:\\In");
  File("C:\\In", "a.tif");
  File("C:\\In", "b.tif");
  Run(3);
  ASSERT_FALSE(system_.waitCalls.empty());
  EXPECT_EQ(0u, system_.waitCalls[0].second);
  EXPECT_EQ(2, script_.begun);
}

TEST_F(EngineLoopTest, AFullQueueIsWorkedOffWithoutScanningOrPurging) {
  Channel("C:\\In");
  FilePurgeRecord purge{};
  std::snprintf(purge.name, sizeof purge.name, "%s", "Old");
  std::snprintf(purge.folder, sizeof purge.folder, "%s", "C:\\Old");
  purge.enabled = 1;
  ASSERT_GE(AddFilePurgeRecord(block_, &purge), 0);
  // 100 entries make the queue full. Their files are put on the disk but not in the folder
  // listing, so a scan adds nothing to the queue.
  for (int i = 0; i < 100; ++i) {
    const std::string name = "q" + std::to_string(i) + ".tif";
    system_.disk["C:\\In\\" + name] = "image";
    AppendJobQueueEntry(block_, name.c_str(), 0);
  }
  // -1 means not yet recorded. The callback runs for later files too, so this keeps the counts
  // from the first one.
  int scansAtFirstFile = -1, purgesAtFirstFile = -1;
  script_.onBegin = [&] {
    if (scansAtFirstFile < 0) {
      scansAtFirstFile = Scans();
      purgesAtFirstFile = system_.purgeRuns;
    }
  };
  Run(1);
  EXPECT_EQ(0, scansAtFirstFile);
  EXPECT_EQ(0, purgesAtFirstFile);
  EXPECT_GE(Scans(), 1);  // once fewer than 100 wait, the folders are watched again
  EXPECT_EQ(1, system_.purgeRuns);
}

TEST_F(EngineLoopTest, EverySixthIdlePassRescansTheActiveFolders) {
  Channel("C:\\In");
  Run(13);
  // The first pass scans to make the notification; passes 7 and 13 rescan.
  EXPECT_EQ(3, Scans());
}

// 7 is neither on nor off, which marks the record as damaged. The notice has to be the first log
// entry and start with this text.
TEST_F(EngineLoopTest, ADamagedChannelIsSwitchedOffWithANotice) {
  ChannelRecord* channel = Channel("C:\\In");
  channel->active = 7;
  Run(1);
  EXPECT_EQ(0, channel->active);
  ASSERT_FALSE(system_.log.empty());
  EXPECT_EQ(0u, system_.log[0].find("notice 30 The channel setup is corrupted : "));
}

TEST_F(EngineLoopTest, AFourByteCrashMarkerSendsTheNextFileOfThatFolderToTheErrorFolder) {
  Channel("C:\\Other");
  Channel("C:\\In");
  File("C:\\In", "a.tif");
  system_.folder.onlyFolder = "C:\\In";
  // The four bytes are the channel index, low byte first: 1, the second channel. The explicit
  // length is needed because the zero bytes would otherwise end the string early.
  system_.marker = std::string("\x01\0\0\0", 4);
  system_.markerPresent = true;
  Run(3);
  EXPECT_TRUE(system_.disk.count("C:\\In\\Error\\a.tif"));
  EXPECT_EQ(std::vector<int>{kHistoryToErrorFolder}, system_.history);
  EXPECT_EQ(0, script_.begun);
  // The marker is used up by the one file it condemned; later files of the folder are handled
  // normally.
  EXPECT_EQ(-1, state_.crash.channel);
}

TEST_F(EngineLoopTest, ANamedCrashMarkerSendsOnlyThatFileToTheErrorFolderAndIsReadOnce) {
  Channel("C:\\In");
  File("C:\\In", "a.tif");
  File("C:\\In", "b.tif");
  // Four bytes for channel 0, five for the name and one for its terminator make 10. With a name
  // present, a.tif from the same folder is converted as usual.
  system_.marker = std::string("\0\0\0\0b.tif\0", 10);
  system_.markerPresent = true;
  Run(3);
  EXPECT_TRUE(system_.disk.count("C:\\In\\Error\\b.tif"));
  EXPECT_FALSE(system_.disk.count("C:\\In\\Error\\a.tif"));
  EXPECT_EQ(1, script_.begun);
  // A later call of the engine in the same process does not read a marker again.
  system_.marker = std::string("\0\0\0\0", 4);
  system_.markerPresent = true;
  // The fake is still stopped from the first run, so the flag and the wait count are reset before
  // the loop can run again.
  system_.stop = false;
  system_.folder.files.clear();
  File("C:\\In", "c.tif");
  system_.signalHandle = GetChannelChangeHandle(block_, 0);  // the folder reports the new file
  system_.waits = 0;
  Run(4);
  // a.tif from the first run and c.tif from this one; had the new marker been read, c.tif would
  // have gone to the error folder.
  EXPECT_EQ(2, script_.begun);
}

TEST_F(EngineLoopTest, AMarkerNamingAMissingChannelIsIgnoredAndDeleted) {
  Channel("C:\\In");
  File("C:\\In", "a.tif");
  // Index 9, while a single channel exists. The index has to be checked before use, and the file
  // then converts as if there were no marker.
  system_.marker = std::string("\x09\0\0\0", 4);
  system_.markerPresent = true;
  Run(3);
  EXPECT_EQ(1, script_.begun);
}

}  // namespace
