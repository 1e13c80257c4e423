// Adding and removing queue entries with their input files.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "server/engine_events.h"
#include "server/job_queue.h"
#include "tests/support/configuration_test_base.h"

namespace {

int g_queueEvents = 0;
// The comparison yields 0 or 1, so other engine events leave the total alone.
void CountEvent(ConfigurationBlock*, int event) { g_queueEvents += event == kEngineEventQueueChanged; }

// Plays the disk, the clock and the message box for the queue. Each deletion, pause and box goes
// into one log in call order, so a test can compare the whole sequence; InputFileExists leaves no
// entry.
class FakeRemover final : public InputFileRemover {
 public:
  std::set<std::string> files;
  std::set<std::string> locked;
  std::vector<std::string> log;
  bool DeleteInputFile(const char* path) override {
    log.push_back(std::string("delete ") + path);
    // The attempt is logged before its outcome is known, so failed ones show too. A locked path
    // stays in files and InputFileExists still finds it, while a vanished one also returns false
    // here but is no longer found.
    if (locked.count(path)) return false;
    return files.erase(path) > 0;
  }
  bool InputFileExists(const char* path) override { return files.count(path) > 0; }
  void Pause(int ms) override { log.push_back("pause " + std::to_string(ms)); }
  void ShowTimedError(const char* text, const char* caption, int ms) override {
    log.push_back(std::string("box ") + text + "|" + caption + "|" + std::to_string(ms));
  }
};

class JobQueueEngineTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
    AddInputChannel("C:\\Hot");
    g_queueEvents = 0;
    SetEngineEventSink(CountEvent);
  }
  void TearDown() override {
    // The sink is taken out before the base class tears down, so CountEvent gets nothing from that
    // point on.
    SetEngineEventSink(nullptr);
    ConfigurationTestBase::TearDown();
  }
  std::string Name(int index) {
    JobQueueEntry entry;
    return GetJobQueueEntry(block_, index, &entry) ? entry.name : "";
  }
  FakeRemover remover_;
};

TEST_F(JobQueueEngineTest, AddAppendsWithStateNewAndSendsEvent7) {
  ASSERT_EQ(1, AddJobQueueEntry(block_, "a.tif", 0));
  ASSERT_EQ(1, AddJobQueueEntry(block_, "b.tif", 0));
  JobQueueEntry entry;
  ASSERT_EQ(1, GetJobQueueEntry(block_, 1, &entry));
  EXPECT_STREQ("b.tif", entry.name);
  EXPECT_EQ(0, entry.channel);
  EXPECT_EQ(kJobQueueNew, entry.state);
  EXPECT_EQ(2, g_queueEvents);
}

TEST_F(JobQueueEngineTest, FullQueueRefusesWithoutEvent) {
  // Entries 0 to 255 fill the queue. The 257th call returns 0, and the event total stays at 256
  // because a refusal sends none.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(1, AddJobQueueEntry(block_, std::to_string(i).c_str(), 0));
  EXPECT_EQ(0, AddJobQueueEntry(block_, "more", 0));
  EXPECT_EQ(256, GetJobQueueCount(block_));
  EXPECT_EQ(256, g_queueEvents);
}

TEST_F(JobQueueEngineTest, RemoveDeletesTheInputAndMovesTheRestForward) {
  AddJobQueueEntry(block_, "a.tif", 0);
  AddJobQueueEntry(block_, "b.tif", 0);
  // The full path is the folder of channel 0 joined to the entry's name: C:\Hot and a.tif give
  // C:\Hot\a.tif.
  remover_.files = {"C:\\Hot\\a.tif", "C:\\Hot\\b.tif"};
  EXPECT_EQ(1, RemoveJobQueueEntry(block_, 0, remover_));
  EXPECT_EQ(std::set<std::string>{"C:\\Hot\\b.tif"}, remover_.files);
  EXPECT_EQ(1, GetJobQueueCount(block_));
  EXPECT_EQ("b.tif", Name(0));
  EXPECT_EQ(1, GetChannelPointer(block_, 0)->active);
}

TEST_F(JobQueueEngineTest, AlreadyVanishedInputIsNoFailure) {
  AddJobQueueEntry(block_, "gone.tif", 0);
  EXPECT_EQ(1, RemoveJobQueueEntry(block_, 0, remover_));
  // One attempt, with no pause and no box: a failed deletion of a file that no longer exists is
  // not retried.
  EXPECT_EQ(std::vector<std::string>{"delete C:\\Hot\\gone.tif"}, remover_.log);
  EXPECT_EQ(1, GetChannelPointer(block_, 0)->active);
}

TEST_F(JobQueueEngineTest, HeldInputFailsTwiceShowsTheBoxAndStopsTheChannel) {
  AddJobQueueEntry(block_, "held.tif", 0);
  remover_.files = {"C:\\Hot\\held.tif"};
  // Both sets hold the file, so each deletion fails while the file still exists, which is the case
  // that earns a retry.
  remover_.locked = remover_.files;
  EXPECT_EQ(1, RemoveJobQueueEntry(block_, 0, remover_));
  const std::vector<std::string> expected = {"delete C:\\Hot\\held.tif", "pause 1000", "delete C:\\Hot\\held.tif",
                                             "box Could not delete input file|Input file error|10000"};
  EXPECT_EQ(expected, remover_.log);
  EXPECT_EQ(0, GetChannelPointer(block_, 0)->active);
  // The entry leaves the queue although its file is still on disk; the stopped channel is what
  // remains of the failure.
  EXPECT_EQ(0, GetJobQueueCount(block_));
}

// Index 0 is already outside an empty queue, and with one entry both 1 and -1 are. The empty log
// shows that the index is checked before any file is touched.
TEST_F(JobQueueEngineTest, RemoveOutsideTheQueueDoesNothing) {
  EXPECT_EQ(0, RemoveJobQueueEntry(block_, 0, remover_));
  AddJobQueueEntry(block_, "a.tif", 0);
  EXPECT_EQ(0, RemoveJobQueueEntry(block_, 1, remover_));
  EXPECT_EQ(0, RemoveJobQueueEntry(block_, -1, remover_));
  EXPECT_TRUE(remover_.log.empty());
}

}  // namespace
