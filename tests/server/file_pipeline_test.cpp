// The per-file pipeline over a system and a conversion job held in memory: what becomes
// of the input, which history lines are written, what is counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "server/conversion_job.h"
#include "server/file_pipeline.h"
#include "server/history_log.h"
#include "image/eps_reader_internal.h"
#include "server/processing_engine.h"
#include "tests/support/configuration_test_base.h"
#include "tests/support/fake_hot_folder.h"

#include "tests/server/fake_engine_system.h"

namespace {

// Holds one channel from C:\In to C:\Out over an in-memory disk. A test sets the script for the
// fake job and the answers of the fake system, queues a file with Drop, calls Work, and then reads
// the disk, the queue and the recorded history.
class PipelineTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load("", kHome));
    SetHomeFolder(block_, kHome);
    // The globals point into this fixture, so they are set before a test runs and cleared in
    // TearDown, before the members they point to are destroyed.
    g_script = &script_;
    g_disk = &system_.disk;
    channel_ = AddChannel("C:\\In", "C:\\Out");
  }
  void TearDown() override {
    g_script = nullptr;
    g_disk = nullptr;
    ConfigurationTestBase::TearDown();
  }
  ChannelRecord* AddChannel(const char* in, const char* out) {
    ChannelRecord* channel = AddInputChannel(in);
    std::snprintf(channel->outputFolder, sizeof channel->outputFolder, "%s", out);
    // A relative error folder lies below the channel's input folder, which is why the tests look
    // for failed files in C:\In\Error.
    std::snprintf(channel->errorFolder, sizeof channel->errorFolder, "%s", "Error");
    channel->useCommonErrorFolder = 0;
    channel->mergeCaptionText = 0;
    return channel;
  }
  // Puts the file on the disk and at the end of the queue, as both are needed for a normal run.
  // The folder is C:\In whatever channel is passed. The content "image" lets a test recognise the
  // file after it was moved under another name.
  void Drop(const char* name, int channel = 0) {
    system_.disk[std::string("C:\\In\\") + name] = "image";
    ASSERT_EQ(1, AppendJobQueueEntry(block_, name, channel));
  }
  int Work() { return WorkOnQueueHead(block_, state_, system_); }
  bool Has(const std::string& path) { return system_.disk.count(path) != 0; }

  JobScript script_;
  FakeEngineSystem system_;
  EngineState state_;
  ChannelRecord* channel_ = nullptr;
};

TEST_F(PipelineTest, AConvertedFileIsLoggedCountedAndItsInputDeleted) {
  Drop("a.tif");
  EXPECT_EQ(1, Work());
  EXPECT_EQ(0, GetJobQueueCount(block_));
  EXPECT_FALSE(Has("C:\\In\\a.tif"));
  EXPECT_TRUE(Has("C:\\Out\\a.tif"));
  EXPECT_EQ(std::vector<int>{1}, system_.history);
  ASSERT_EQ(1u, system_.counted.size());
  EXPECT_EQ(300u, system_.counted[0].second);
  EXPECT_EQ((Lines{"event 1", "event 2", "history 1", "event 6"}), system_.log);
  // The marker named the file while it was converted, and is gone after it.
  ASSERT_EQ(1u, system_.markersWritten.size());
  // Ten bytes: four zero bytes, the five characters of a.tif and a closing NUL. The length is
  // given explicitly because the string would otherwise end at its first zero byte.
  EXPECT_EQ(std::string("\0\0\0\0a.tif\0", 10), system_.markersWritten[0]);
  EXPECT_FALSE(system_.markerPresent);
  EXPECT_EQ("C:\\In\\a.tif", script_.inputs[0]);
  // The shared request is cleared after the job, so an empty input path shows that no file is in
  // work.
  EXPECT_EQ(0, block_->jobRequest.inputPath[0]);
}

TEST_F(PipelineTest, TwoChannelsOnOneFolderConvertTheFileTwiceAndDeleteItAfterTheSecond) {
  ChannelRecord* second = AddChannel("C:\\In", "C:\\Out2");
  second->outputFormat = 1;
  // This channel watches another folder, so it must not count among the channels that still need
  // a.tif; if it did, the input would outlive the second conversion.
  AddChannel("C:\\Elsewhere", "C:\\Out3");
  Drop("a.tif");
  EXPECT_EQ(1, Work());
  EXPECT_TRUE(Has("C:\\In\\a.tif"));
  EXPECT_TRUE(Has("C:\\Out\\a.tif"));
  JobQueueEntry head;
  ASSERT_TRUE(GetJobQueueEntry(block_, 0, &head));
  // The same queue entry stays at the head and is passed on to channel 1, instead of a second
  // entry being added. Its input has to survive until that channel is done.
  EXPECT_EQ(1, head.channel);
  EXPECT_EQ(1, Work());
  EXPECT_FALSE(Has("C:\\In\\a.tif"));
  EXPECT_TRUE(Has("C:\\Out2\\a.tif"));
  EXPECT_EQ(0, GetJobQueueCount(block_));
  EXPECT_EQ((std::vector<int>{1, 1}), system_.history);
  EXPECT_EQ(2u, system_.counted.size());
  // The done table was cleared with the file: the next file starts with channel 0 again.
  for (uint8_t done : state_.done) EXPECT_EQ(0, done);
}

// A single Work call clears the entry bound for the error folder and then goes on to the next one,
// so the history holds both files, in queue order.
TEST_F(PipelineTest, EntriesForTheErrorFolderAreMovedThereWithAVerifiedCopy) {
  Drop("crashed.tif");
  Drop("b.tif");
  SetJobQueueEntryState(block_, 0, kJobQueueToErrorFolder);
  EXPECT_EQ(1, Work());
  EXPECT_TRUE(Has("C:\\In\\Error\\crashed.tif"));
  EXPECT_FALSE(Has("C:\\In\\crashed.tif"));
  EXPECT_EQ((std::vector<int>{kHistoryToErrorFolder, 1}), system_.history);
  EXPECT_EQ(1, script_.begun);  // b.tif went on to be converted
}

TEST_F(PipelineTest, AnExistingErrorCopyIsNotOverwritten) {
  system_.disk["C:\\In\\Error\\a.tif"] = "earlier";
  Drop("a.tif");
  SetJobQueueEntryState(block_, 0, kJobQueueToErrorFolder);
  Work();
  EXPECT_EQ("earlier", system_.disk["C:\\In\\Error\\a.tif"]);
  // The earlier copy keeps its name and content, so the new file must have arrived under a
  // different name. Counting the entries that contain "image" finds it without fixing what that
  // name is; a count of 0 would mean the input was lost.
  EXPECT_EQ(1, std::count_if(system_.disk.begin(), system_.disk.end(),
                             [](auto& file) { return file.second == "image"; }));
  EXPECT_FALSE(Has("C:\\In\\a.tif"));
}

TEST_F(PipelineTest, AnInputThatCannotBeCopiedStaysAndIsNotQueuedAgain) {
  // The target path is what refuses the copy. The input must then stay where it is, and its path
  // goes into the refused set, since a file left in the input folder would otherwise be picked up
  // again.
  system_.uncopyable.insert("C:\\In\\Error\\a.tif");
  Drop("a.tif");
  SetJobQueueEntryState(block_, 0, kJobQueueToErrorFolder);
  Work();
  EXPECT_TRUE(Has("C:\\In\\a.tif"));
  EXPECT_EQ(std::vector<int>{kHistoryCancelled}, system_.history);
  EXPECT_EQ(0, GetJobQueueCount(block_));
  EXPECT_TRUE(state_.refused.Contains("C:\\In\\a.tif"));
}

TEST_F(PipelineTest, AnUnsetErrorFolderIsNoErrorFolder) {
  // Neither an empty common folder (the drive's root) nor an empty channel folder (the
  // input folder itself, where the file would be queued again) takes failed files.
  channel_->useCommonErrorFolder = 1;
  Drop("a.tif");
  SetJobQueueEntryState(block_, 0, kJobQueueToErrorFolder);
  Work();
  channel_->useCommonErrorFolder = 0;
  channel_->errorFolder[0] = 0;
  // The first half has refused this same path, so the set is emptied to let the second half start
  // from the same state. The file is still on the disk, which is why the entry is appended
  // directly and not through Drop.
  state_.refused = RefusedInputs();
  AppendJobQueueEntry(block_, "a.tif", 0);
  SetJobQueueEntryState(block_, 0, kJobQueueToErrorFolder);
  Work();
  // Comparing the whole disk, not just the input path, also shows that no stray copy was left in
  // the drive's root or anywhere else.
  EXPECT_EQ(Lines{"C:\\In\\a.tif"}, [this] {
    Lines paths;
    for (auto& file : system_.disk) paths.push_back(file.first);
    return paths;
  }());
  EXPECT_EQ((std::vector<int>{kHistoryCancelled, kHistoryCancelled}), system_.history);
}

// A cancelled entry is finished without starting a job: its input is deleted, not moved to the
// error folder, and the history records the cancellation.
TEST_F(PipelineTest, CancelledEntriesLeaveWithTheirInput) {
  Drop("a.tif");
  SetJobQueueEntryState(block_, 0, kJobQueueCancelled);
  EXPECT_EQ(1, Work());
  EXPECT_FALSE(Has("C:\\In\\a.tif"));
  EXPECT_EQ(std::vector<int>{kHistoryCancelled}, system_.history);
  EXPECT_EQ(0, script_.begun);
}

TEST_F(PipelineTest, AnInputThatCannotBeOpenedGoesToTheErrorFolderIfItCanBeCopied) {
  Drop("a.tif");
  system_.unreadable.insert("C:\\In\\a.tif");
  // Zero although the entry has left the queue: the return value reports a conversion that did not
  // succeed, not whether the queue moved on.
  EXPECT_EQ(0, Work());
  EXPECT_TRUE(Has("C:\\In\\a.tif"));  // it cannot be read, so it cannot be copied either
  EXPECT_EQ(std::vector<int>{kHistoryCancelled}, system_.history);
  EXPECT_EQ(0, GetJobQueueCount(block_));
  EXPECT_FALSE(system_.markerPresent);
}

// Table D: what each early result of the job does with the input.
struct ResultCase {
  int code;
  int answer;            // 4 Retry, 2 Cancel or time-out
  int askedKind;         // 0: no box
  int askedSeconds;
  bool headKept;
  bool inErrorFolder;
  std::vector<int> history;
};

class JobResultTest : public PipelineTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(JobResultTest, EachResultKeepsOrMovesTheInput) {
  const ResultCase& c = GetParam();
  // A begin result of 0 makes the job fail before any strip is converted, and the result code then
  // says why. That is the early exit the table describes.
  script_.beginResult = 0;
  script_.resultCode = c.code;
  system_.retryAnswer = c.answer;
  Drop("a.tif");
  const int result = Work();
  EXPECT_EQ(c.code == kJobResultIgnored ? 1 : 0, result);
  if (c.askedKind) {
    ASSERT_EQ(1u, system_.asked.size());
    EXPECT_EQ(c.askedKind, system_.asked[0].first);
    EXPECT_EQ(c.askedSeconds, system_.asked[0].second);
  } else {
    EXPECT_TRUE(system_.asked.empty());
  }
  EXPECT_EQ(c.headKept ? 1 : 0, GetJobQueueCount(block_));
  EXPECT_EQ(c.inErrorFolder, Has("C:\\In\\Error\\a.tif"));
  // The input stays in the input folder exactly when its queue entry stays. A file kept without an
  // entry, or an entry kept without its file, would fail one of these checks.
  EXPECT_EQ(c.headKept, Has("C:\\In\\a.tif"));
  EXPECT_EQ(c.history, system_.history);
  EXPECT_FALSE(Has("C:\\Out\\a.tif"));
  EXPECT_FALSE(system_.markerPresent);
}

// Codes 1, 2 and 4 ask first, and the answer decides: code 1 with Retry (4) keeps the head and
// writes no history, while with Cancel (2) it moves the input and logs 300. Codes 5 and 9 move the
// input without asking. Code 6 neither keeps nor moves it: the file is gone from both folders and
// 7 is logged.
INSTANTIATE_TEST_SUITE_P(
    Codes, JobResultTest,
    ::testing::Values(ResultCase{1, 4, 1, 10, true, false, {}}, ResultCase{1, 2, 1, 10, false, true, {300}},
                      ResultCase{2, 4, 2, 10, true, false, {}}, ResultCase{2, 2, 2, 10, false, true, {300}},
                      ResultCase{4, 2, 4, 600, false, true, {300}}, ResultCase{5, 2, 0, 0, false, true, {300}},
                      ResultCase{9, 2, 0, 0, false, true, {300}}, ResultCase{6, 2, 0, 0, false, false, {7}}));

TEST_F(PipelineTest, OutOfMemoryRestartsAndKeepsTheMarker) {
  script_.beginResult = 0;
  script_.resultCode = kJobResultNoMemory;
  Drop("a.tif");
  EXPECT_EQ(0, Work());
  EXPECT_EQ("restart", system_.log.back());
  // Other failures remove the marker before returning. Here it has to outlast the restart, because
  // it is what still names the file that was being converted.
  EXPECT_TRUE(system_.markerPresent);
  EXPECT_TRUE(Has("C:\\In\\a.tif"));
}

TEST_F(PipelineTest, AFailedWriteLogsNothingCountsNothingAndKeepsTheInput) {
  // Here the job begins well and fails at its end, after the strips. Success must be logged and
  // counted only after the finish, or a retried file would be counted twice.
  script_.finishResult = 0;
  script_.finishResultCode = kJobResultDiskFull;
  system_.retryAnswer = 4;
  Drop("a.tif");
  EXPECT_EQ(0, Work());
  EXPECT_TRUE(system_.history.empty());
  EXPECT_TRUE(system_.counted.empty());
  EXPECT_TRUE(Has("C:\\In\\a.tif"));
  EXPECT_EQ(1, GetJobQueueCount(block_));
  ASSERT_EQ(1u, system_.asked.size());
  EXPECT_EQ(1, system_.asked[0].first);
}

TEST_F(PipelineTest, APrintNotMadeIsLoggedAndTheFileStillConverted) {
  script_.printFailed = 1;
  Drop("a.tif");
  EXPECT_EQ(1, Work());
  // The failed print is logged before the conversion and does not replace it, so one file leaves
  // two history lines.
  EXPECT_EQ((std::vector<int>{kHistoryPrintFailed, 1}), system_.history);
  EXPECT_FALSE(Has("C:\\In\\a.tif"));
  EXPECT_TRUE(Has("C:\\Out\\a.tif"));
}

// A print-only file whose print was not made: its Retry box, the file kept on Retry
// and moved to the error folder on Cancel; never deleted unprinted.
TEST_F(PipelineTest, APrintOnlyFileWithoutItsPrintIsRetriedOrMovedToTheErrorFolder) {
  // Retry (4) comes first and leaves the entry queued, so the second pass works on that same entry
  // with Cancel (2). Drop is needed only when the queue is empty; calling it again would queue the
  // file twice.
  for (int answer : {4, 2}) {
    SCOPED_TRACE(answer);
    system_.history.clear();
    system_.asked.clear();
    script_.printFailed = 1;
    script_.finishResult = 0;
    script_.finishResultCode = kJobResultDiskError;
    system_.retryAnswer = answer;
    if (GetJobQueueCount(block_) == 0) Drop("a.tif");
    EXPECT_EQ(0, Work());
    ASSERT_EQ(1u, system_.asked.size());
    EXPECT_EQ(kJobResultDiskError, system_.asked[0].first);
    if (answer == 4) {
      EXPECT_EQ(std::vector<int>{kHistoryPrintFailed}, system_.history);
      EXPECT_TRUE(Has("C:\\In\\a.tif"));
      EXPECT_EQ(1, GetJobQueueCount(block_));
    } else {
      EXPECT_EQ((std::vector<int>{kHistoryPrintFailed, kHistoryToErrorFolder}), system_.history);
      EXPECT_TRUE(Has("C:\\In\\Error\\a.tif"));
      EXPECT_FALSE(Has("C:\\In\\a.tif"));
      EXPECT_EQ(0, GetJobQueueCount(block_));
    }
  }
}

TEST_F(PipelineTest, AFailedStartAbandonsTheJobAndMovesTheInput) {
  script_.startResult = 0;
  Drop("a.tif");
  EXPECT_EQ(0, Work());
  // A job that has begun but could not start must still be released, once, through abandon and not
  // through finish.
  EXPECT_EQ(1, script_.abandoned);
  EXPECT_EQ(0, script_.finished);
  EXPECT_TRUE(Has("C:\\In\\Error\\a.tif"));
  EXPECT_FALSE(Has("C:\\In\\a.tif"));
  EXPECT_EQ(std::vector<int>{kHistoryToErrorFolder}, system_.history);
}

TEST_F(PipelineTest, AStopBetweenStripsKeepsTheInputAndTheHead) {
  script_.strips = 5;
  // With five strips the stop is raised when two are left, in the middle of the file. The job is
  // abandoned, yet the file is not treated as failed: input and head stay for a later run, with no
  // history line expected here.
  script_.onStrip = [this](int left) {
    if (left == 2) system_.stop = true;
  };
  Drop("a.tif");
  EXPECT_EQ(0, Work());
  EXPECT_EQ(1, script_.abandoned);
  EXPECT_EQ(1, GetJobQueueCount(block_));
  EXPECT_TRUE(Has("C:\\In\\a.tif"));
  EXPECT_FALSE(system_.markerPresent);
}

TEST_F(PipelineTest, PathsThatDoNotFitAreNeverCut) {
  // An output folder of 340 characters leaves no room for the name.
  std::string longFolder = "C:\\" + std::string(337, 'o');
  std::snprintf(channel_->outputFolder, sizeof channel_->outputFolder, "%s", longFolder.c_str());
  Drop("a-long-name.tif");
  EXPECT_EQ(1, Work());
  // The path is checked before the job begins. A shortened path could name a different file, so
  // the input goes to the error folder unconverted.
  EXPECT_EQ(0, script_.begun);
  EXPECT_TRUE(Has("C:\\In\\Error\\a-long-name.tif"));
  EXPECT_EQ(std::vector<int>{kHistoryToErrorFolder}, system_.history);

  // When the error path does not fit either, the file stays and is refused.
  std::string longError = "C:\\" + std::string(180, 'e');
  std::snprintf(channel_->errorFolder, sizeof channel_->errorFolder, "%s", longError.c_str());
  Drop("b.tif");
  EXPECT_EQ(1, Work());
  EXPECT_TRUE(Has("C:\\In\\b.tif"));
  EXPECT_EQ(kHistoryCancelled, system_.history.back());
  EXPECT_TRUE(state_.refused.Contains("C:\\In\\b.tif"));
}

TEST_F(PipelineTest, TheRequestIsFilledFromTheChannel) {
  // The channel's values are translated, not copied: encoding -1 becomes quality index 0 with the
  // ASCII flag set, and preset 2 sets the text conversion flag. The monitor record holds
  // hundredths, so 180 gives a gamma of 1.8. In the per-colour arrays RGB is index 1 and CMYK
  // index 2.
  channel_->encoding = -1;
  channel_->textConversionPreset = 2;
  channel_->outputFormat = 3;
  channel_->handlingRgb = -1;
  channel_->targetColourCmyk = 2;
  channel_->monitorRecord[0] = 180;
  std::snprintf(channel_->profileName, sizeof channel_->profileName, "%s", "Newsprint");
  Drop("a.tif");
  Work();
  const JobRequest& r = script_.lastRequest;
  EXPECT_EQ(0, r.qualityIndex);
  EXPECT_EQ(1, r.asciiEncodingFlag);
  EXPECT_EQ(1, r.textConversionFlag);
  EXPECT_EQ(3, r.outputFormat);
  EXPECT_EQ(-1, r.handling[1]);
  EXPECT_EQ(2, r.targetColour[2]);
  EXPECT_DOUBLE_EQ(1.8, r.monitorGamma);
  EXPECT_STREQ("C:\\Platewell\\Profiles\\Newsprint.prf", r.profilePath);
  EXPECT_STREQ("C:\\Platewell\\ColorTables\\Newsprint", r.colourTableBasePath);
  EXPECT_STREQ("C:\\In\\Error\\a.tif", r.errorPath);
  EXPECT_TRUE(system_.neutralProfiles.empty());
}

TEST_F(PipelineTest, NoProfileWritesTheNeutralPlaceholder) {
  std::snprintf(channel_->profileName, sizeof channel_->profileName, "%s", "no profile");
  Drop("a.tif");
  Work();
  EXPECT_STREQ("NoProfile", script_.lastRequest.profileName);
  // The placeholder has the extension .dat, where a named profile gets .prf, and it is written to
  // disk before the job needs it.
  EXPECT_STREQ("C:\\Platewell\\Profiles\\NoProfile.dat", script_.lastRequest.profilePath);
  EXPECT_EQ(Lines{"C:\\Platewell\\Profiles\\NoProfile.dat"}, system_.neutralProfiles);
}

TEST_F(PipelineTest, ACaptionFileGoesIntoTheTextStreamAndIsDeletedOnlyWhenCopied) {
  channel_->mergeCaptionText = 1;
  std::snprintf(channel_->captionExtension, sizeof channel_->captionExtension, "%s", "TXT");
  system_.disk["C:\\In\\photo.TXT"] = "caption";
  Drop("photo.jpg");
  system_.copyIntoFails = true;
  // The job is made to fail with a Retry answer so that the entry and photo.jpg remain for the
  // second Work call, in which the caption copy succeeds.
  script_.beginResult = 0;
  script_.resultCode = kJobResultDiskError;
  system_.retryAnswer = 4;
  Work();
  EXPECT_TRUE(Has("C:\\In\\photo.TXT"));  // the copy failed: the caption is kept

  system_.copyIntoFails = false;
  Work();
  // The colon names an NTFS alternate data stream: the caption becomes the TEXT stream of
  // photo.jpg itself, not a separate file beside it.
  EXPECT_EQ("caption", system_.disk["C:\\In\\photo.jpg:TEXT"]);
  EXPECT_FALSE(Has("C:\\In\\photo.TXT"));
}

// A DCS 1.0 master read with its four plates: they leave with it.
class DcsPlates : public PipelineTest {
 protected:
  void Master(const char* folder) {
    char paths[4][256];
    const char* tails[4] = {".C", ".M", ".Y", ".K"};
    for (int i = 0; i < 4; ++i) {
      std::snprintf(paths[i], sizeof paths[i], "%s\\pic%s", folder, tails[i]);
      system_.disk[paths[i]] = "plate";
    }
    // Stands in for the reader reporting the plates it opened. It runs when the job begins, so the
    // pipeline learns the paths during the conversion and not from the queue. The array is
    // captured by copy because paths is gone by then.
    script_.onBegin = [paths] { SetLastDcsPlatePaths(paths); };
    Drop("pic.eps");
  }
};

TEST_F(DcsPlates, AreDeletedWithTheConvertedMaster) {
  Master("C:\\In");
  EXPECT_EQ(1, Work());
  for (const char* plate : {"C:\\In\\pic.C", "C:\\In\\pic.M", "C:\\In\\pic.Y", "C:\\In\\pic.K"})
    EXPECT_FALSE(Has(plate)) << plate;
  EXPECT_FALSE(Has("C:\\In\\pic.eps"));
}

// Plates follow their master: if they stayed behind, the master in the error folder could not be
// read again as a complete set.
TEST_F(DcsPlates, GoToTheErrorFolderWithAFailedMaster) {
  Master("C:\\In");
  script_.beginResult = 0;
  script_.resultCode = kJobResultUnreadable;
  Work();
  EXPECT_TRUE(Has("C:\\In\\Error\\pic.eps"));
  for (const char* plate : {"pic.C", "pic.M", "pic.Y", "pic.K"}) {
    EXPECT_TRUE(Has(std::string("C:\\In\\Error\\") + plate)) << plate;
    EXPECT_FALSE(Has(std::string("C:\\In\\") + plate)) << plate;
  }
}

TEST_F(DcsPlates, OutsideTheInputFolderAreLeftAlone) {
  Master("C:\\Elsewhere");
  EXPECT_EQ(1, Work());
  EXPECT_TRUE(Has("C:\\Elsewhere\\pic.C"));
  // The next file is no DCS master: nothing of the last one is touched.
  system_.disk["C:\\In\\pic.C"] = "plate of an earlier master";
  // Without the hook, other.tif reports no plates. Paths remembered from the previous master must
  // not be applied to it, even though a file named pic.C now lies in the input folder.
  script_.onBegin = nullptr;
  Drop("other.tif");
  EXPECT_EQ(1, Work());
  EXPECT_TRUE(Has("C:\\In\\pic.C"));
}

TEST_F(PipelineTest, ATextInputGetsNoCaptionHandling) {
  channel_->mergeCaptionText = 1;
  // Windows ignores case in file names, so there notes.TXT and notes.txt are one file, and a
  // caption merge would copy the input into its own stream and then delete it.
  system_.disk["C:\\In\\notes.TXT"] = "x";
  Drop("notes.txt");
  Work();
  EXPECT_TRUE(system_.streamCopies.empty());
}

TEST_F(PipelineTest, AChannelThatLostItsGuardIsStoppedButTheFileStillConverted) {
  channel_->guard = 0;
  Drop("a.tif");
  EXPECT_EQ(1, Work());
  EXPECT_EQ(0, channel_->active);
  EXPECT_EQ(1, script_.begun);
  ASSERT_FALSE(system_.log.empty());
  // A find result of 0 means the log line starts with this text, so the notice comes before
  // everything else that was logged.
  EXPECT_EQ(0u, system_.log[0].find("notice 30 The channel setup is corrupted"));
}

}  // namespace
