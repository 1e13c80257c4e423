/*
 * Fills a folder held in memory, scans it and checks which names land in the job queue and what
 * the scan answers. The fixture loads a configuration, clears the stability table and adds one
 * input channel; a test then places files, sets faults or moves the fake clock, and reads the
 * queue back from the same block the scan wrote to. Files that merely wait leave the answer at 1.
 * A file that cannot be opened or moved, an unreachable folder, or a sole file sent to the error
 * folder turns it into 0.
 */
#include <cstdio>
// What the folder scan queues, over a folder held in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "server/hot_folder_scan.h"
#include "tests/support/configuration_test_base.h"
#include "tests/support/fake_hot_folder.h"

namespace {

class ScanTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
    table_ = std::make_unique<FileStabilityTable>();
    ClearFileStabilityTable(*table_);
    AddInputChannel("C:\\Hot");
  }
  // Repeated calls in one test share block_ and table_, so a later scan knows the names already
  // queued and when a file last changed.
  int Scan(int channel = 0, PendingCrash* crash = nullptr, const RefusedInputs* refused = nullptr) {
    return ScanChannelFolder(block_, channel, folder_, *table_, crash, refused);
  }
  // A channel of -1 in this record means that no crash is pending. An empty name blames the first
  // file of the folder instead of a certain one.
  static PendingCrash Crash(int channel, const char* name = "") {
    PendingCrash crash;
    ClearPendingCrash(&crash);
    crash.channel = channel;
    std::snprintf(crash.name, sizeof crash.name, "%s", name);
    return crash;
  }
  std::vector<std::string> Queued() {
    std::vector<std::string> names;
    JobQueueEntry entry;
    // The entry call answers false past the last entry, which ends the loop.
    for (int i = 0; GetJobQueueEntry(block_, i, &entry); ++i) names.push_back(entry.name);
    return names;
  }
  FakeFolder folder_;
  std::unique_ptr<FileStabilityTable> table_;
};

using Names = std::vector<std::string>;

TEST_F(ScanTest, SkipsFoldersHiddenSystemAndSideStreams) {
  folder_.files["a.tif"] = {};
  folder_.files["sub"] = {kScanFolder};
  folder_.files["h.tif"] = {kScanHidden};
  folder_.files["s.tif"] = {kScanSystem};
  folder_.files["photo.jpg:TEXT"] = {};
  folder_.files["photo.jpg:AFP_Resource"] = {};
  EXPECT_EQ(1, Scan());
  EXPECT_EQ(Names{"a.tif"}, Queued());
  // The marker with the channel number is set before a file is opened and deleted after the last,
  // so a crash in between leaves it behind. Skipped files have no "open" entry. The outer
  // parentheses keep the commas from splitting the macro's arguments.
  EXPECT_EQ((Names{"marker 0", "open C:\\Hot\\a.tif", "marker deleted"}), folder_.log);
}

TEST_F(ScanTest, SideFileNames) {
  ChannelRecord* channel = GetChannelPointer(block_, 0);
  const char* plates[4] = {"c", "m", "y", "k"};
  // Slots 3 to 6 hold the plate extensions. The whole extension must match, ignoring case: image.c
  // and image.K are side files, image.cc is not.
  for (int i = 0; i < 4; ++i) std::strcpy(channel->namingTable[3 + i], plates[i]);
  for (const char* name : {"photo.TXT", "temp.tmp", "x1.prf", "a.txt", "1.tx", "image.c", "image.cc", "image.K",
                           "notes.cap", "plain"}) {
    folder_.files[name] = {};
  }
  EXPECT_EQ(1, Scan());
  EXPECT_EQ((Names{"1.tx", "image.cc", "notes.cap", "plain"}), Queued());
  // The same notes.cap was queued above; it becomes a side file only once captions are merged and
  // its extension is the caption's.
  channel->mergeCaptionText = 1;
  std::strcpy(channel->captionExtension, "CAP");
  EXPECT_FALSE(IsChannelSideFile(*channel, "image.cc"));
  EXPECT_TRUE(IsChannelSideFile(*channel, "notes.cap"));
}

TEST_F(ScanTest, CaptionPartsOfNamePairsWaitForTheirImage) {
  ChannelRecord* channel = GetChannelPointer(block_, 0);
  channel->mergeCaptionText = 1;
  // Four bytes take the three letters and the terminating zero.
  std::memcpy(channel->mergeImageExtension, "RRR", 4);
  std::strcpy(channel->namingTable[12], "_cap");
  EXPECT_TRUE(IsChannelSideFile(*channel, "photo_CAP.jpg"));
  EXPECT_FALSE(IsChannelSideFile(*channel, "photo.jpg"));  // an empty second marker matches nothing
  std::memcpy(channel->mergeImageExtension, "JPG", 4);
  EXPECT_FALSE(IsChannelSideFile(*channel, "photo_CAP.jpg"));
}

TEST_F(ScanTest, EmptyFilesWaitTenMinutesAfterTheirLastWrite) {
  // The fields are attributes, size and minute of the last write. An age of 5 or exactly 10
  // minutes waits, 11 is enough.
  folder_.files["young.tif"] = {0, 0, folder_.minutes - 5};
  folder_.files["edge.tif"] = {0, 0, folder_.minutes - 10};
  folder_.files["old.tif"] = {0, 0, folder_.minutes - 11};
  EXPECT_EQ(1, Scan());
  EXPECT_EQ(Names{"old.tif"}, Queued());
}

TEST_F(ScanTest, QueuedNamesAreNotQueuedTwiceAndRenamedNamesAreQueued) {
  folder_.files["a?.tif"] = {};
  folder_.renames["a?.tif"] = "a_.tif";
  // The 250-character name is passed over without making the scan incomplete.
  folder_.files[std::string(250, 'n')] = {};
  EXPECT_EQ(1, Scan());
  EXPECT_EQ(1, Scan());  // nothing new met
  EXPECT_EQ(Names{"a_.tif"}, Queued());
}

TEST_F(ScanTest, AFileThatCannotBeOpenedMakesTheScanIncomplete) {
  folder_.files["a.tif"] = {};
  folder_.files["busy.tif"] = {};
  folder_.unopenable.insert("C:\\Hot\\busy.tif");
  // The 0 does not undo a.tif, which stays queued and is not added again by the second scan.
  EXPECT_EQ(0, Scan());
  EXPECT_EQ(Names{"a.tif"}, Queued());
  folder_.unopenable.clear();
  EXPECT_EQ(1, Scan());
  EXPECT_EQ((Names{"a.tif", "busy.tif"}), Queued());
}

TEST_F(ScanTest, AFileThatCannotBeMovedToItsMappedNameMakesTheScanIncomplete) {
  folder_.files["a?.tif"] = {};
  folder_.unmovable.insert("a?.tif");
  EXPECT_EQ(0, Scan());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(ScanTest, UnreachableFolderAnswersZeroAtOnce) {
  folder_.accessible = false;
  folder_.files["a.tif"] = {};
  EXPECT_EQ(0, Scan());
  // Not even the crash marker was written.
  EXPECT_TRUE(folder_.log.empty());
}

TEST_F(ScanTest, GrowingFileIsQueuedByTheScanMoreThanTenSecondsAfterItsLastChange) {
  // Size 100 is seen at second 0 and 200 at second 6, which restarts the wait. Second 16 is
  // exactly 10 later and still too early; second 17 queues the file.
  GetChannelPointer(block_, 0)->delayUntilStable = 1;
  folder_.files["big.tif"] = {0, 100, 0};
  EXPECT_EQ(1, Scan());
  folder_.seconds += 6;
  folder_.files["big.tif"].size = 200;
  EXPECT_EQ(1, Scan());
  folder_.seconds += 10;
  EXPECT_EQ(1, Scan());
  EXPECT_TRUE(Queued().empty());
  folder_.seconds += 1;
  EXPECT_EQ(1, Scan());
  EXPECT_EQ(Names{"big.tif"}, Queued());
}

// Channels 0 and 2 share C:\Hot, channel 1 has C:\Other. The fake lists the same files for
// whichever channel is scanned, so the queue is emptied between the two scans.
TEST_F(ScanTest, AfterACrashTheFirstFileOfThatFolderGoesToTheErrorFolder) {
  AddInputChannel("C:\\Other");
  AddInputChannel("C:\\Hot");
  folder_.files["a.tif"] = {};
  folder_.files["b.tif"] = {};
  PendingCrash crash = Crash(2);
  EXPECT_EQ(1, Scan(1, &crash));  // another folder: the crash stays pending
  EXPECT_EQ(2, crash.channel);
  while (GetJobQueueCount(block_) > 0) RemoveJobQueueSlot(block_, 0);
  EXPECT_EQ(1, Scan(0, &crash));  // same input folder as channel 2
  EXPECT_EQ(-1, crash.channel);
  JobQueueEntry first, second;
  ASSERT_TRUE(GetJobQueueEntry(block_, 0, &first) && GetJobQueueEntry(block_, 1, &second));
  EXPECT_EQ(kJobQueueToErrorFolder, first.state);
  EXPECT_EQ(kJobQueueNew, second.state);
}

TEST_F(ScanTest, OnlyAFileQueuedForTheErrorFolderAnswersIncomplete) {
  folder_.files["a.tif"] = {};
  PendingCrash crash = Crash(0);
  // With a second, healthy file the answer was 1 in the test above.
  EXPECT_EQ(0, Scan(0, &crash));
}

TEST_F(ScanTest, AfterACrashOnANamedFileOnlyThatFileGoesToTheErrorFolder) {
  folder_.files["a.tif"] = {};
  folder_.files["crashed.tif"] = {};
  folder_.files["z.tif"] = {};
  // The name matches crashed.tif ignoring case, and a.tif, though listed earlier, stays an
  // ordinary entry.
  PendingCrash crash = Crash(0, "CRASHED.tif");
  Scan(0, &crash);
  EXPECT_EQ(-1, crash.channel);
  for (int i = 0; i < GetJobQueueCount(block_); ++i) {
    JobQueueEntry entry;
    ASSERT_TRUE(GetJobQueueEntry(block_, i, &entry));
    EXPECT_EQ(std::string(entry.name) == "crashed.tif" ? kJobQueueToErrorFolder : kJobQueueNew, entry.state)
        << entry.name;
  }
}

TEST_F(ScanTest, RefusedInputsAreNotQueuedAgain) {
  folder_.files["a.tif"] = {};
  folder_.files["b.tif"] = {};
  RefusedInputs refused;
  // Refused inputs are full paths, compared ignoring case.
  refused.Add("c:\\HOT\\a.TIF");
  EXPECT_EQ(1, Scan(0, nullptr, &refused));
  EXPECT_EQ(Names{"b.tif"}, Queued());
}

TEST_F(ScanTest, AFullQueueEndsTheListing) {
  // 255 entries leave one place of 256, which a.tif takes; b.tif is left out and the answer is
  // still 1.
  for (int i = 0; i < 255; ++i) AppendJobQueueEntry(block_, ("q" + std::to_string(i)).c_str(), 0);
  folder_.files["a.tif"] = {};
  folder_.files["b.tif"] = {};
  EXPECT_EQ(1, Scan());
  EXPECT_EQ(256, GetJobQueueCount(block_));
  EXPECT_EQ("a.tif", Queued().back());
}

}  // namespace
