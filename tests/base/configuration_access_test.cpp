// The accessors of channel and file-purging records, folders and status.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/memory.h"
#include "tests/support/configuration_test_base.h"

namespace {

// Starts every test from a new configuration loaded from empty input, so channel and purge counts
// begin at zero.
class ConfigurationAccessTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    // The base class is set up before anything is loaded. The ASSERT below is fatal, so a failed
    // load keeps the test body from running on an unusable block.
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
  }

  // Adds a channel with the given name and folders; the new count.
  int Add(const char* name, const char* input = "C:\\In", const char* output = "C:\\Out") {
    ChannelCopy copy;
    // The copy is an uninitialized local and AddChannel takes over its routing pointers, so they
    // have to be cleared first.
    ClearChannelCopy(&copy);
    InitChannelRecord(&copy.record);
    std::strcpy(copy.record.name, name);
    std::strcpy(copy.record.inputFolder, input);
    std::strcpy(copy.record.outputFolder, output);
    return AddChannel(block_, &copy);
  }
};

TEST_F(ConfigurationAccessTest, AddChannelStopsAt256) {
  for (int i = 1; i <= 256; ++i) ASSERT_EQ(i, Add(("C" + std::to_string(i)).c_str()));
  EXPECT_EQ(-1, Add("one too many"));
  EXPECT_EQ(256, GetChannelCount(block_));
  // Index 255 still holds C256, so the refused channel did not overwrite the last one.
  EXPECT_STREQ("C256", GetChannelPointer(block_, 255)->name);
}

TEST_F(ConfigurationAccessTest, CopiesOutOfRangeAreZero) {
  Add("Only");
  ChannelCopy copy;
  // With one channel only index 0 is valid. The values cover below the range, exactly the count,
  // and far beyond it.
  for (int index : {-1, 1, 1000}) {
    // Refilled on each pass, so the zeros must come from this call and not from the previous
    // index.
    std::memset(&copy, 0x11, sizeof copy);
    GetChannelCopy(block_, &copy, index);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&copy.record);
    for (size_t i = 0; i < sizeof copy.record; ++i) ASSERT_EQ(0, bytes[i]) << index;
    for (auto* routing : copy.routing) EXPECT_EQ(nullptr, routing);
  }
  FilePurgeRecord purge;
  std::memset(&purge, 0x11, sizeof purge);
  GetFilePurgeCopy(block_, &purge, 0);
  EXPECT_EQ(0, purge.guard);
  EXPECT_EQ(nullptr, GetChannelPointer(block_, 1));
  EXPECT_EQ(nullptr, GetChannelPointer(block_, -1));
  EXPECT_EQ(nullptr, GetChannelInputFolder(block_, 1));
  EXPECT_EQ(nullptr, GetChannelOutputFolder(block_, -1));
  EXPECT_EQ(nullptr, GetFilePurgePointer(block_, 0));
  EXPECT_EQ(nullptr, GetFilePurgeFolder(block_, 0));
  EXPECT_EQ(nullptr, GetFilePurgeTarget(block_, -1));
  EXPECT_EQ(0, SetChannelRecord(block_, &copy, 1));
  EXPECT_EQ(0, SetChannelRecord(block_, &copy, -1));
  EXPECT_EQ(0, SetFilePurgeRecord(block_, &purge, 0));
  EXPECT_EQ(0, DeleteChannel(block_, 1));
  EXPECT_EQ(0, DeleteFilePurgeRecord(block_, 0));
}

TEST_F(ConfigurationAccessTest, ChannelCopiesOwnTheirRoutingData) {
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  InitChannelRecord(&copy.record);
  std::strcpy(copy.record.inputFolder, "C:\\In");
  std::memset(EnsureChannelRoutingBlock(&copy, 2), 'w', 2015);
  ASSERT_EQ(1, AddChannel(block_, &copy));
  // Ownership moves with the add, and the caller's pointer becomes null so that the block has only
  // one owner.
  EXPECT_EQ(nullptr, copy.routing[2]);  // taken by the configuration
  uint8_t* stored = GetChannelRoutingBlock(block_, 0, 2);
  ASSERT_NE(nullptr, stored);

  ChannelCopy edit;
  // Reading goes the other way: the caller gets its own duplicate of the routing block, and
  // changing it leaves the stored block alone until SetChannelRecord hands it back.
  GetChannelCopy(block_, &edit, 0);
  ASSERT_NE(nullptr, edit.routing[2]);
  EXPECT_NE(stored, edit.routing[2]);
  EXPECT_EQ(0, std::memcmp(stored, edit.routing[2], 2015));
  edit.routing[2][0] = 'e';
  EXPECT_EQ('w', stored[0]);  // the copy is a copy

  // Counted while both the stored block and the edited duplicate exist. Storing the record moves
  // the duplicate in and frees the old block, hence one fewer.
  const int64_t blocksBefore = GetHeapBlockCount();
  ASSERT_EQ(1, SetChannelRecord(block_, &edit, 0));
  EXPECT_EQ(nullptr, edit.routing[2]);
  EXPECT_EQ('e', GetChannelRoutingBlock(block_, 0, 2)[0]);
  EXPECT_EQ(blocksBefore - 1, GetHeapBlockCount());  // the replaced block was freed
}

TEST_F(ConfigurationAccessTest, SetChannelRecordClosesTheChangeNotification) {
  Add("Watched");
  SetChannelChangeHandle(block_, 0, 0x4711);
  ChannelCopy copy;
  // The handle is set before the copy is taken and the record stored back, and still the channel
  // ends up without one: storing closes 0x4711, which was opened for the old input folder.
  GetChannelCopy(block_, &copy, 0);
  std::strcpy(copy.record.inputFolder, "D:\\New");
  ASSERT_EQ(1, SetChannelRecord(block_, &copy, 0));
  EXPECT_EQ(kNoChangeHandle, GetChannelChangeHandle(block_, 0));
  ASSERT_EQ(1u, FakeConfigurationServices::closedHandles.size());
  EXPECT_EQ(0x4711, FakeConfigurationServices::closedHandles[0]);
  EXPECT_STREQ("D:\\New", GetChannelInputFolder(block_, 0));
}

// Records, change handles and channel slots are parallel arrays and have to shift together.
// Deleting index 1 moves handle 22 and slot value 5 from index 2 to 1, and the vacated index 2 is
// reset. Only handle 11, of the deleted channel, is closed.
TEST_F(ConfigurationAccessTest, DeleteChannelMovesTheOthersDown) {
  Add("A");
  Add("B");
  Add("C");
  SetChannelChangeHandle(block_, 1, 11);
  SetChannelChangeHandle(block_, 2, 22);
  block_->channelSlots[2] = 5;
  ASSERT_EQ(1, DeleteChannel(block_, 1));
  EXPECT_EQ(2, GetChannelCount(block_));
  EXPECT_STREQ("C", GetChannelPointer(block_, 1)->name);
  EXPECT_EQ(22, GetChannelChangeHandle(block_, 1));
  EXPECT_EQ(kNoChangeHandle, GetChannelChangeHandle(block_, 2));
  EXPECT_EQ(5, block_->channelSlots[1]);
  EXPECT_EQ(0, block_->channelSlots[2]);
  ASSERT_EQ(1u, FakeConfigurationServices::closedHandles.size());
  EXPECT_EQ(11, FakeConfigurationServices::closedHandles[0]);
}

// Queue entries refer to channels by index, and a delete moves later channels down. An entry for
// channel 1 therefore blocks deleting channel 0 as well, since it would otherwise point at the
// wrong channel.
TEST_F(ConfigurationAccessTest, DeleteChannelIsRefusedWhileAnyFileIsQueued) {
  Add("A");
  Add("B");
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "late.tif", 1));  // an entry of another channel
  // Comparing the saved bytes shows that a refused delete leaves the saved configuration exactly
  // as it was.
  const std::string before = SaveBytes();
  EXPECT_EQ(0, DeleteChannel(block_, 0));
  EXPECT_EQ(0, DeleteChannel(block_, 1));
  EXPECT_EQ(2, GetChannelCount(block_));
  EXPECT_EQ(before, SaveBytes());
  RemoveJobQueueSlot(block_, 0);
  EXPECT_EQ(1, DeleteChannel(block_, 0));
}

TEST_F(ConfigurationAccessTest, SharedFoldersCompareIgnoringCase) {
  Add("A", "C:\\In", "D:\\Out");
  Add("B", "c:\\in", "D:\\Other");
  Add("C", "C:\\In2", "d:\\OUT");
  // The count leaves out the channel itself, so a pair sharing a folder gives 1 for each. "C:\In2"
  // does not match "C:\In": whole paths are compared, not prefixes.
  EXPECT_EQ(1, CountChannelsSharingInput(block_, 0));
  EXPECT_EQ(1, CountChannelsSharingInput(block_, 1));
  EXPECT_EQ(0, CountChannelsSharingInput(block_, 2));
  EXPECT_EQ(1, CountChannelsSharingOutput(block_, 2));
  EXPECT_EQ(0, CountChannelsSharingOutput(block_, 1));
  EXPECT_EQ(0, CountChannelsSharingInput(block_, 3));
}

TEST_F(ConfigurationAccessTest, ResetStatisticsClearsEveryCounter) {
  Add("A");
  Add("B");
  for (int i = 0; i < 2; ++i) {
    ChannelRecord* r = GetChannelPointer(block_, i);
    r->filesFromBw = r->filesFromRgb = r->filesFromLab = r->filesFromCmyk = 3;
    r->megabytesWritten = 1.5;
    r->activeDays = 2;
    r->lastDayKey = 126031;
    r->dustFilterOn = 1;
  }
  ResetChannelStatistics(block_);
  for (int i = 0; i < 2; ++i) {
    const ChannelRecord* r = GetChannelPointer(block_, i);
    const auto* bytes = reinterpret_cast<const uint8_t*>(r);
    // The counters fill bytes 3816 to 3847. Settings begin right behind them, so the end is
    // exclusive, and dustFilterOn is checked to show that settings survive.
    for (size_t at = 3816; at < 3848; ++at) ASSERT_EQ(0, bytes[at]) << at;
    EXPECT_EQ(1, r->dustFilterOn);
  }
}

TEST_F(ConfigurationAccessTest, StatisticsAreCountedAndReadWhole) {
  Add("Sport");
  // The arguments are channel, colour kind, megabytes and day key. Megabytes add up to 1.5 + 0.5 +
  // 1.0 = 3.0. A day is counted when the key differs from the last one, so 126031, 126031, 126032,
  // 126032 make two active days.
  CountChannelStatistics(block_, 0, 0, 1.5, 126031);
  CountChannelStatistics(block_, 0, 3, 0.5, 126031);
  CountChannelStatistics(block_, 0, 4, 1.0, 126032);  // no file of a colour kind, but bytes and a day
  CountChannelStatistics(block_, 0, 9, 0.0, 126032);
  CountChannelStatistics(block_, 5, 0, 1.0, 1);       // no such channel: nothing
  ChannelStatistics statistics;
  ASSERT_EQ(1, GetChannelStatistics(block_, 0, &statistics));
  EXPECT_EQ(1, statistics.files[0]);
  EXPECT_EQ(0, statistics.files[1]);
  EXPECT_EQ(1, statistics.files[3]);
  EXPECT_DOUBLE_EQ(3.0, statistics.megabytes);
  EXPECT_EQ(2, statistics.activeDays);
  EXPECT_EQ(126032, statistics.lastDayKey);
  EXPECT_STREQ("Sport", statistics.name);
  // A failed read still clears the result, so the counts of the previous call cannot be mistaken
  // for this channel's.
  EXPECT_EQ(0, GetChannelStatistics(block_, 1, &statistics));
  EXPECT_EQ(0, statistics.files[0]);
  // A counter at its largest value stays there.
  GetChannelPointer(block_, 0)->filesFromRgb = 2147483647;
  GetChannelPointer(block_, 0)->activeDays = 2147483647;
  // Day key 7 differs from 126032, so both the file and the day counter would go up. Adding 1 to
  // 2147483647 would overflow a signed integer, so they stay put.
  CountChannelStatistics(block_, 0, 1, 0.0, 7);
  GetChannelStatistics(block_, 0, &statistics);
  EXPECT_EQ(2147483647, statistics.files[1]);
  EXPECT_EQ(2147483647, statistics.activeDays);
}

TEST_F(ConfigurationAccessTest, FilePurgeRecords) {
  FilePurgeRecord record;
  InitFilePurgeRecord(&record, "One", "C:\\Purge\\One");
  // The guard is spoiled on purpose: adding stamps the stored record with kRecordGuard whatever
  // the caller passed.
  record.guard = 0;
  ASSERT_EQ(1, AddFilePurgeRecord(block_, &record));
  EXPECT_EQ(kRecordGuard, GetFilePurgePointer(block_, 0)->guard);
  // The folder identifies a purge record, ignoring case. A different name does not help, and the
  // add returns -1.
  InitFilePurgeRecord(&record, "Same", "c:\\purge\\ONE");
  EXPECT_EQ(-1, AddFilePurgeRecord(block_, &record));
  InitFilePurgeRecord(&record, "Two", "C:\\Purge\\Two");
  std::strcpy(record.targetFolder, "C:\\Moved");
  ASSERT_EQ(2, AddFilePurgeRecord(block_, &record));
  EXPECT_STREQ("C:\\Purge\\Two", GetFilePurgeFolder(block_, 1));
  EXPECT_STREQ("C:\\Moved", GetFilePurgeTarget(block_, 1));
  FilePurgeRecord copy;
  GetFilePurgeCopy(block_, &copy, 1);
  copy.days = 30;
  ASSERT_EQ(1, SetFilePurgeRecord(block_, &copy, 1));
  EXPECT_EQ(30, GetFilePurgePointer(block_, 1)->days);
  ASSERT_EQ(1, DeleteFilePurgeRecord(block_, 0));
  EXPECT_EQ(1, GetFilePurgeCount(block_));
  EXPECT_STREQ("Two", GetFilePurgePointer(block_, 0)->name);
  // One record is left after the delete, so 255 more bring the count to the limit of 256. The
  // folders all differ, because a repeated one would be refused.
  for (int i = 1; i < 256; ++i) {
    InitFilePurgeRecord(&record, "P", ("C:\\P" + std::to_string(i)).c_str());
    ASSERT_EQ(i + 1, AddFilePurgeRecord(block_, &record));
  }
  // This folder is not in use yet, so the refusal comes from the full table and not from a
  // duplicate.
  InitFilePurgeRecord(&record, "P", "C:\\Full");
  EXPECT_EQ(-1, AddFilePurgeRecord(block_, &record));
}

TEST_F(ConfigurationAccessTest, CommonFoldersByKind) {
  // Success returns the text length plus one for the NUL: "C:\Error" has 8 characters and gives 9.
  // Zero means refused, either for an unknown kind or for a text longer than 255 characters.
  EXPECT_EQ(9, SetCommonFolder(block_, kCommonErrorFolder, "C:\\Error"));
  EXPECT_EQ(11, SetCommonFolder(block_, kCommonUnknownFolder, "C:\\Unknown"));
  EXPECT_EQ(7, SetCommonFolder(block_, kCommonBadRoutingFolder, "C:\\Bad"));
  EXPECT_EQ(0, SetCommonFolder(block_, 3, "C:\\X"));
  EXPECT_EQ(0, SetCommonFolder(block_, kCommonErrorFolder, std::string(256, 'x').c_str()));
  EXPECT_EQ(256, SetCommonFolder(block_, kCommonUnknownFolder, std::string(255, 'u').c_str()));
  char out[kCommonFolderBytes] = "unchanged";
  // The 256-character text was refused whole, not cut, so the earlier folder is still there.
  EXPECT_STREQ("C:\\Error", GetCommonFolder(block_, kCommonErrorFolder, out));
  EXPECT_STREQ("C:\\Bad", GetCommonFolder(block_, kCommonBadRoutingFolder, out));
  std::strcpy(out, "unchanged");
  // An unknown kind leaves the caller's buffer alone, so it needs valid contents before the call.
  EXPECT_STREQ("unchanged", GetCommonFolder(block_, -1, out));
  EXPECT_EQ(std::string(255, 'u'), GetCommonFolder(block_, kCommonUnknownFolder, out));
  // The kinds sit at their file offsets.
  const std::string saved = SaveBytes();
  // The two offsets are 256 bytes apart, the room for 255 characters and a NUL.
  EXPECT_EQ("C:\\Bad", fixture::GetText(saved, 72620));
  EXPECT_EQ("C:\\Error", fixture::GetText(saved, 72876));
}

TEST_F(ConfigurationAccessTest, HomeAndRootFolders) {
  char home[kHomeFolderBytes], root[kCommonFolderBytes];
  EXPECT_EQ(1, SetHomeFolder(block_, "C:\\Platewell"));
  // The home folder has its own, larger limit: 351 characters fit and 352 are refused, while the
  // common root folder already refuses 300.
  EXPECT_EQ(0, SetHomeFolder(block_, std::string(352, 'h').c_str()));
  EXPECT_STREQ("C:\\Platewell", GetHomeFolder(block_, home));
  EXPECT_EQ(1, SetHomeFolder(block_, std::string(351, 'h').c_str()));
  EXPECT_EQ(351u, std::strlen(GetHomeFolder(block_, home)));
  EXPECT_STREQ("", GetCommonRootFolder(block_, root));
  EXPECT_EQ(1, SetCommonRootFolder(block_, "E:\\Root"));
  EXPECT_EQ(0, SetCommonRootFolder(block_, std::string(300, 'r').c_str()));
  EXPECT_STREQ("E:\\Root", GetCommonRootFolder(block_, root));
}

TEST_F(ConfigurationAccessTest, EngineStatusCopyIsAlwaysTerminated) {
  // Both texts are filled without a NUL, so the terminators must be added while copying. Bytes 164
  // and 329 are the last of two adjacent 165-byte texts.
  std::memset(block_->status.sourceText, 'S', sizeof block_->status.sourceText);
  std::memset(block_->status.targetText, 'T', sizeof block_->status.targetText);
  block_->status.percent = 55;
  EngineStatusBlock status;
  EXPECT_EQ(1, GetEngineStatus(block_, &status));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&status);
  EXPECT_EQ(0, bytes[164]);
  EXPECT_EQ(0, bytes[329]);
  EXPECT_EQ(164u, std::strlen(status.sourceText));
  EXPECT_EQ(55, status.percent);
}

TEST_F(ConfigurationAccessTest, StatusWindowAndRunGate) {
  int window = 0;
  SetStatusWindow(block_, &window);
  EXPECT_EQ(&window, GetStatusWindow(block_));
  EXPECT_EQ(1, GetEngineRunState(block_));
  SetEngineRunState(block_, 0);
  EXPECT_EQ(0, GetEngineRunState(block_));
  EXPECT_EQ(0, fixture::GetI32(SaveBytes(), 70040));  // saved as held
  SetEngineRunState(block_, 1);
}

TEST_F(ConfigurationAccessTest, FreeClosesNotificationsAndReturnsEveryBlock) {
  // The configuration from SetUp is released first, so the baseline count is taken while none is
  // held and must be reached again at the end.
  FreeConfiguration(block_);
  block_ = nullptr;
  const int64_t before = GetHeapBlockCount();
  Load("");
  Add("A");
  Add("B");
  // Only the second channel has a handle, so exactly one close is expected; the channel without
  // one must not cause another.
  SetChannelChangeHandle(block_, 1, 99);
  AppendHistoryLogText(block_, "line");
  FilePurgeRecord record;
  InitFilePurgeRecord(&record, "P", "C:\\P");
  AddFilePurgeRecord(block_, &record);
  FreeConfiguration(block_);
  block_ = nullptr;
  EXPECT_EQ(before, GetHeapBlockCount());
  ASSERT_EQ(1u, FakeConfigurationServices::closedHandles.size());
  EXPECT_EQ(99, FakeConfigurationServices::closedHandles[0]);
}

}  // namespace
