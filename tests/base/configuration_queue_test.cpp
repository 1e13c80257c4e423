// The job queue, the history log and the engine hold, including the two threads
// that meet there.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "tests/support/configuration_test_base.h"

namespace {

// Each test starts from a newly made configuration with one channel, index 0, whose input folder
// is C:\Hot. A queue entry holds a name and a channel index, and its full path is put together
// only when it is formatted.
class JobQueueTest : public ConfigurationTestBase {
 protected:
  // The base SetUp comes first because Load and block_ belong to it. The folder is written after
  // InitChannelRecord, so that initialising the record cannot undo it.
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
    ChannelCopy copy;
    ClearChannelCopy(&copy);
    InitChannelRecord(&copy.record);
    std::strcpy(copy.record.inputFolder, "C:\\Hot");
    AddChannel(block_, &copy);
  }

  // Names are the decimal loop index, so Queue(3) appends "0", "1" and "2" to channel 0 and a name
  // tells where its entry started. A failed ASSERT returns from this helper, not from the test
  // that called it.
  void Queue(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(1, AppendJobQueueEntry(block_, std::to_string(i).c_str(), 0));
  }

  // Reads upwards from index 0 until GetJobQueueEntry returns 0 for the index past the end. Three
  // entries give "0,1,2," with the trailing comma; an empty queue gives an empty string.
  std::string Order() {
    std::string order;
    JobQueueEntry entry;
    for (int i = 0; GetJobQueueEntry(block_, i, &entry); ++i) order += std::string(entry.name) + ",";
    return order;
  }
};

// The entry at index n goes to index 1, because index 0 is the file being processed. With five
// entries and n = 4, "4" lands behind "0" while "1", "2" and "3" each move down one place. Where n
// is 1 the entry is there already, and where n equals the count or is -1 the order stays as it
// was.
TEST_F(JobQueueTest, PromoteMovesAnEntryBehindTheFileInProgress) {
  struct Case {
    int count;
    int n;
    const char* order;
  };
  const Case cases[] = {{5, 4, "0,4,1,2,3,"}, {5, 2, "0,2,1,3,4,"}, {5, 1, "0,1,2,3,4,"}, {5, 5, "0,1,2,3,4,"},
                        {2, 1, "0,1,"},       {2, 2, "0,1,"},       {3, 2, "0,2,1,"},     {5, -1, "0,1,2,3,4,"}};
  for (const Case& c : cases) {
    // Empties the queue left by the previous case; RemoveJobQueueSlot returns 0 once there is
    // nothing to remove. Without this the new names would be appended behind the old ones.
    while (RemoveJobQueueSlot(block_, 0)) {
    }
    Queue(c.count);
    PromoteJobQueueEntry(block_, c.n);
    EXPECT_EQ(c.order, Order()) << c.count << " entries, n = " << c.n;
  }
}

// With three entries, only indexes 1 and 2 can be cancelled: 0 is in progress, 3 is one past the
// end and -1 lies before the start. A cancelled entry keeps its slot, and its formatted line gains
// a suffix.
TEST_F(JobQueueTest, CancelActsOnWaitingEntriesOnly) {
  Queue(3);
  EXPECT_EQ(0, CancelJobQueueEntry(block_, 0));
  EXPECT_EQ(0, CancelJobQueueEntry(block_, 3));
  EXPECT_EQ(0, CancelJobQueueEntry(block_, -1));
  EXPECT_EQ(1, CancelJobQueueEntry(block_, 2));
  char line[kFormattedQueueEntryBytes];
  EXPECT_STREQ("C:\\Hot\\0", FormatJobQueueEntry(block_, line, 0));
  EXPECT_STREQ("C:\\Hot\\2  CANCELED", FormatJobQueueEntry(block_, line, 2));
  // An index past the end gives a null pointer and also empties the buffer, so a caller that
  // prints the buffer does not show the text of the previous call again.
  EXPECT_EQ(nullptr, FormatJobQueueEntry(block_, line, 3));
  EXPECT_STREQ("", line);
}

// The Activity page acts on the file it showed: cancel and put-first check, under the
// lock, that the entry still holds that name in that channel.
TEST_F(JobQueueTest, ShownEntryActionsActOnlyOnTheFileShown) {
  Queue(5);
  JobQueueEntry shown[8];
  ASSERT_EQ(5, CopyJobQueueEntries(block_, shown, 8));
  // The cancelled entry "2" stays in the queue, which is why it is still found further down, at
  // index 1, after the head has been removed.
  EXPECT_EQ(1, CancelShownJobQueueEntry(block_, 2, &shown[2]));
  EXPECT_EQ(0, CancelShownJobQueueEntry(block_, 0, &shown[0]));  // the file in progress
  // The copy is of a real entry, but index 5 is past the end of a queue of five, so the index is
  // checked as well as the name.
  EXPECT_EQ(0, CancelShownJobQueueEntry(block_, 5, &shown[4]));
  EXPECT_EQ(0, CancelShownJobQueueEntry(block_, 1, nullptr));
  // Same name and same index, but another channel: both actions refuse it, since equal file names
  // can occur in two input folders.
  JobQueueEntry otherChannel = shown[3];
  otherChannel.channel = 1;
  EXPECT_EQ(0, CancelShownJobQueueEntry(block_, 3, &otherChannel));
  EXPECT_EQ(0, PromoteShownJobQueueEntry(block_, 3, &otherChannel));
  EXPECT_EQ(0, PromoteShownJobQueueEntry(block_, 0, &shown[0]));
  EXPECT_EQ(1, PromoteShownJobQueueEntry(block_, 1, &shown[1]));  // already first: stays
  EXPECT_EQ("0,1,2,3,4,", Order());
  // The head leaves: every entry moves up, so the lines shown no longer match.
  ASSERT_EQ(1, RemoveJobQueueSlot(block_, 0));
  // The queue is now 1,2,3,4, so index 3 holds "4" while the copy still says "3". A cancel by
  // index alone would have hit the wrong file.
  EXPECT_EQ(0, CancelShownJobQueueEntry(block_, 3, &shown[3]));
  EXPECT_EQ(0, PromoteShownJobQueueEntry(block_, 3, &shown[3]));
  EXPECT_EQ("1,2,3,4,", Order());
  JobQueueEntry entry;
  ASSERT_EQ(1, GetJobQueueEntry(block_, 2, &entry));
  EXPECT_EQ(kJobQueueNew, entry.state) << "file 3 was not cancelled";
  ASSERT_EQ(1, GetJobQueueEntry(block_, 1, &entry));
  EXPECT_EQ(kJobQueueCancelled, entry.state);
  // The same old copy is accepted at index 2, where "3" now stands. The entry moves to index 1,
  // ahead of the cancelled "2", which gives 1,3,2,4.
  EXPECT_EQ(1, PromoteShownJobQueueEntry(block_, 2, &shown[3]));
  EXPECT_EQ("1,3,2,4,", Order());
}

// Formats each entry twice, once straight from the queue and once from a copy, and expects equal
// text. The set covers a waiting entry, a cancelled one and one whose channel does not exist.
TEST_F(JobQueueTest, CopiedEntriesFormLikeTheQueue) {
  Queue(3);
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "orphan.tif", 7));
  CancelJobQueueEntry(block_, 1);
  JobQueueEntry copy[2];
  ASSERT_EQ(2, CopyJobQueueEntries(block_, copy, 2));  // no more than asked
  JobQueueEntry all[kMaxJobQueueEntries];
  ASSERT_EQ(4, CopyJobQueueEntries(block_, all, kMaxJobQueueEntries));
  for (int i = 0; i < 4; ++i) {
    char fromQueue[kFormattedQueueEntryBytes], fromCopy[kFormattedQueueEntryBytes];
    FormatJobQueueEntry(block_, fromQueue, i);
    EXPECT_STREQ(fromQueue, FormatJobQueueEntryText(block_, &all[i], fromCopy)) << i;
  }
  char line[kFormattedQueueEntryBytes];
  EXPECT_STREQ("C:\\Hot\\1  CANCELED", FormatJobQueueEntryText(block_, &all[1], line));
  // The whole entry is filled with 'n', so its name has no terminator. The formatter must stop by
  // itself after 249 characters. Channel and state are set back to 0 because the fill overwrote
  // them too.
  JobQueueEntry unterminated;
  std::memset(&unterminated, 'n', sizeof unterminated);
  unterminated.channel = 0;
  unterminated.state = 0;
  EXPECT_EQ(std::string("C:\\Hot\\") + std::string(249, 'n'), FormatJobQueueEntryText(block_, &unterminated, line));
}

// While the engine takes heads away and queues more, the page cancels the third line
// it showed: only files it showed there are ever cancelled.
TEST_F(JobQueueTest, CancelByShownNameNeverHitsAnotherFile) {
  Queue(3);
  std::atomic<bool> done{false};
  // One head leaves for every two names appended, so the queue grows until it is full and some
  // later appends are refused; their result is ignored on purpose. No name is used twice, so a
  // name identifies one file.
  std::thread engine([&] {
    for (int i = 3; i < 3000; ++i) {
      AppendJobQueueEntry(block_, std::to_string(i).c_str(), 0);
      if (i % 2 == 0) RemoveJobQueueSlot(block_, 0);
    }
    done = true;
  });
  // Holds the names for which the cancel returned 1. A cancelled entry may later leave the queue
  // as its head, so the final check goes one way: what is still queued as cancelled must be in
  // this list.
  std::vector<std::string> cancelled;
  static JobQueueEntry shown[kMaxJobQueueEntries];
  while (!done) {
    const int count = CopyJobQueueEntries(block_, shown, kMaxJobQueueEntries);
    // The engine can move the queue between the copy and the cancel. Index 3 may then hold another
    // file, and the cancel must return 0 rather than act on it.
    if (count > 3 && CancelShownJobQueueEntry(block_, 3, &shown[3])) cancelled.push_back(shown[3].name);
  }
  engine.join();
  JobQueueEntry entry;
  for (int i = 0; GetJobQueueEntry(block_, i, &entry); ++i) {
    if (entry.state != kJobQueueCancelled) continue;
    EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), entry.name), cancelled.end()) << entry.name;
  }
}

// The longest line is 349 characters of folder, 1 backslash, 249 of name and 10 for the cancelled
// suffix: 609, plus the terminator.
TEST_F(JobQueueTest, FormattedEntryFitsItsBufferAtTheLongest) {
  ChannelCopy copy;
  GetChannelCopy(block_, &copy, 0);
  // Writes 349 characters and no terminator; the byte after them keeps what the channel copy held.
  std::memset(copy.record.inputFolder, 'f', 349);
  SetChannelRecord(block_, &copy, 0);
  const std::string name(249, 'n');
  // Takes index 0, so that the long entry lands at index 1, where it can be cancelled.
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "head", 0));
  ASSERT_EQ(1, AppendJobQueueEntry(block_, name.c_str(), 0));
  ASSERT_EQ(0, AppendJobQueueEntry(block_, std::string(250, 'n').c_str(), 0));  // does not fit an entry
  CancelJobQueueEntry(block_, 1);
  char line[kFormattedQueueEntryBytes + 16];
  // The 16 extra bytes are guards. If the formatter wrote past the documented size, the first of
  // them would no longer be 0x7E.
  std::memset(line, 0x7E, sizeof line);
  FormatJobQueueEntry(block_, line, 1);
  EXPECT_EQ(609u, std::strlen(line));
  EXPECT_EQ(0x7E, line[kFormattedQueueEntryBytes]);
}

TEST_F(JobQueueTest, EntryOfAMissingChannelShowsNoFolder) {
  // Only channel 0 exists here, so channel 7 has no folder to show. The entry is still accepted,
  // and its line begins with the bare separator.
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "orphan.tif", 7));
  char line[kFormattedQueueEntryBytes];
  EXPECT_STREQ("\\orphan.tif", FormatJobQueueEntry(block_, line, 0));
}

// A full queue refuses the next entry and keeps its count. Removing the head shifts the rest up by
// one, so "1" is then found at index 0 and index 255 is past the end.
TEST_F(JobQueueTest, QueueHolds256Entries) {
  Queue(256);
  EXPECT_EQ(0, AppendJobQueueEntry(block_, "more", 0));
  EXPECT_EQ(256, GetJobQueueCount(block_));
  EXPECT_EQ(256, GetPendingJobCount(block_));
  EXPECT_EQ(255, FindJobQueueEntry(block_, "255"));
  EXPECT_EQ(-1, FindJobQueueEntry(block_, "more"));
  EXPECT_EQ(1, RemoveJobQueueSlot(block_, 0));
  EXPECT_EQ(0, FindJobQueueEntry(block_, "1"));
  EXPECT_EQ(1, SetJobQueueEntryState(block_, 0, kJobQueueToErrorFolder));
  // A state of 3 is refused and the entry keeps the state set just before, which the last check
  // reads back.
  EXPECT_EQ(0, SetJobQueueEntryState(block_, 0, 3));
  EXPECT_EQ(0, SetJobQueueEntryState(block_, 255, 1));
  JobQueueEntry entry;
  ASSERT_EQ(1, GetJobQueueEntry(block_, 0, &entry));
  EXPECT_EQ(kJobQueueToErrorFolder, entry.state);
}

TEST_F(JobQueueTest, FullHistoryDropsItsOldestLine) {
  for (int i = 1; i <= 256; ++i) ASSERT_EQ(1, AppendHistoryLogText(block_, ("line " + std::to_string(i)).c_str()));
  EXPECT_EQ(256, GetHistoryLogCount(block_));
  EXPECT_EQ(2, AppendHistoryLogText(block_, "line 257"));
  EXPECT_EQ(256, GetHistoryLogCount(block_));
  char line[kHistoryLineBytes];
  ASSERT_EQ(1, GetHistoryLogLine(block_, line, 0));
  EXPECT_STREQ("line 2", line);
  ASSERT_EQ(1, GetHistoryLogLine(block_, line, 255));
  EXPECT_STREQ("line 257", line);
  EXPECT_EQ(0, GetHistoryLogLine(block_, line, 256));
  EXPECT_EQ(0, GetHistoryLogLine(block_, line, -1));
  ClearHistoryLog(block_);
  EXPECT_EQ(0, GetHistoryLogCount(block_));
  EXPECT_EQ(0, GetHistoryLogLine(block_, line, 0));
  EXPECT_STREQ("", line);
}

TEST_F(JobQueueTest, HistoryLineCopyIsCutToItsBuffer) {
  AppendHistoryLogText(block_, std::string(400, 'x').c_str());
  char line[kHistoryLineBytes + 8];
  std::memset(line, 0x7E, sizeof line);
  ASSERT_EQ(1, GetHistoryLogLine(block_, line, 0));
  EXPECT_EQ(249u, std::strlen(line));
  EXPECT_EQ(0x7E, line[kHistoryLineBytes]);
}

// Six lines are logged. Room for three gives the first three, room for eight gives all six, and a
// null block or no room gives 0.
TEST_F(JobQueueTest, TheWholeHistoryIsCopiedAtOnceInOrder) {
  for (int i = 0; i < 5; ++i) AppendHistoryLogText(block_, ("line " + std::to_string(i)).c_str());
  AppendHistoryLogText(block_, std::string(400, 'y').c_str());
  char lines[8][kHistoryLineBytes];
  EXPECT_EQ(3, CopyHistoryLogLines(block_, lines, 3)) << "no more than asked";
  EXPECT_EQ(6, CopyHistoryLogLines(block_, lines, 8));
  EXPECT_STREQ("line 0", lines[0]);
  EXPECT_STREQ("line 4", lines[4]);
  EXPECT_EQ(249u, std::strlen(lines[5]));
  EXPECT_EQ(0, CopyHistoryLogLines(nullptr, lines, 8));
  EXPECT_EQ(0, CopyHistoryLogLines(block_, lines, 0));
}

// The processing thread adds, removes and logs while the Activity page reads,
// cancels, promotes and clears; every accessor takes the one lock.
TEST_F(JobQueueTest, TwoThreadsMeetOnlyUnderTheLock) {
  // The engine removes one entry for every three it adds, so the queue also runs full while the
  // other thread works on it.
  std::atomic<bool> done{false};
  std::thread engine([&] {
    for (int i = 0; i < 4000; ++i) {
      AppendJobQueueEntry(block_, ("file" + std::to_string(i)).c_str(), 0);
      if (i % 3 == 0) RemoveJobQueueSlot(block_, 0);
      AppendHistoryLogText(block_, ("converted " + std::to_string(i)).c_str());
    }
    done = true;
  });
  char line[kFormattedQueueEntryBytes];
  char history[kHistoryLineBytes];
  int rounds = 0;
  // At least 100 rounds are made even if the engine ends first, so the periodic clear and save are
  // both reached.
  while (!done || rounds < 100) {
    const int count = GetJobQueueCount(block_);
    // The count may be out of date by the time an index is used, because the engine can remove
    // entries in between. An index past the end must simply yield no line. In the same way count -
    // 1 may be 0 or -1 in the promote below.
    for (int i = 0; i < count; ++i) FormatJobQueueEntry(block_, line, i);
    CancelJobQueueEntry(block_, 1);
    PromoteJobQueueEntry(block_, count - 1);
    for (int i = 0; i < GetHistoryLogCount(block_); ++i) GetHistoryLogLine(block_, history, i);
    if (++rounds % 50 == 0) ClearHistoryLog(block_);
    if (rounds % 20 == 0) SaveConfiguration(block_, "C:\\during.scd");
  }
  engine.join();
  EXPECT_LE(GetJobQueueCount(block_), 256);
  EXPECT_LE(GetHistoryLogCount(block_), 256);
  JobQueueEntry entry;
  // A name copied while another thread was changing it could come out mixed; each name left must
  // still begin as the engine wrote it.
  for (int i = 0; GetJobQueueEntry(block_, i, &entry); ++i) EXPECT_EQ(0, std::strncmp(entry.name, "file", 4));
}

TEST_F(JobQueueTest, EngineHoldIsReportedFromTheRunGate) {
  EXPECT_EQ(0, WaitForEngineHold(block_, 0));  // nobody sits at the gate
  EXPECT_EQ(1, WaitAtEngineRunGate(block_, 0));  // the gate is open: the engine goes on
  std::atomic<int> passes{0};
  std::atomic<bool> stop{false};
  std::thread engine([&] {
    while (!stop) {
      // WaitAtEngineRunGate returns 0 when its time runs out with the gate still closed, so the
      // engine stays in this inner loop while it is held. The loop does not look at stop.
      while (!WaitAtEngineRunGate(block_, 50)) {
      }
      ++passes;
      AppendHistoryLogText(block_, "pass");  // work done only with the gate open
      ClearHistoryLog(block_);
    }
    LeaveEngineRunGate(block_);
  });
  SetEngineRunState(block_, 0);
  // Closing the gate does not interrupt a pass that is under way. The count of passes is therefore
  // read after this wait has confirmed that the engine sits at the gate.
  ASSERT_EQ(1, WaitForEngineHold(block_, 60000));
  const int held = passes;
  // While held, the engine makes no pass: the configuration may change under it.
  ChannelCopy copy;
  GetChannelCopy(block_, &copy, 0);
  std::strcpy(copy.record.inputFolder, "C:\\Changed");
  SetChannelRecord(block_, &copy, 0);
  EXPECT_EQ(held, passes.load());
  EXPECT_EQ(1, WaitForEngineHold(block_, 0));
  // Set before the gate opens, so the released engine finishes one pass and then leaves. The gate
  // must be opened as well: a held engine does not look at stop, and join would wait for ever.
  stop = true;
  SetEngineRunState(block_, 1);
  engine.join();
  EXPECT_EQ(0, WaitForEngineHold(block_, 0));
}

}  // namespace
