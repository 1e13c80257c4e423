// File purging over folders held in memory: the age and limit rules, what stays,
// moves that never destroy, archive generations and the record checks.
#include <gtest/gtest.h>

#include <string>

#include "base/configuration_access.h"
#include "base/folder_walk.h"
#include "server/file_purge.h"
#include "tests/support/configuration_test_base.h"
#include "tests/support/memory_purge_files.h"

namespace {

// Times count in units of 100 nanoseconds, as in a Windows FILETIME: 600,000,000 of them make 60
// seconds.
constexpr uint64_t kMinute = 600000000ull;
constexpr uint64_t kDay = 1440 * kMinute;
constexpr uint64_t kNow = 133000000000000000ull / kMinute * kMinute;  // a whole minute

// Files of the tests, `age` before the run.
class PurgeTree : public MemoryPurgeFiles {
 public:
  // Turns an age into a time stamp by unsigned subtraction. An age below zero wraps round and
  // yields a time after kNow, which one test uses for a file from the future.
  void AddFile(const std::string& path, uint64_t age, uint64_t size = 1) {
    MemoryPurgeFiles::AddFile(path, kNow - age, size);
  }
};

class FilePurgeTest : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
    SetHomeFolder(block_, "C:\\Platewell");
    for (const char* folder : {"C:\\", "C:\\Platewell", "D:\\", "D:\\Out", "D:\\Archive", "E:\\", "E:\\Target"}) {
      files_.tree.AddFolder(folder);
    }
    // The run takes its clock from here as well as its files, so ages are exact and do not depend
    // on when the test is run.
    run_.files = &files_;
    run_.block = block_;
    run_.now = kNow;
  }
  int AddRecord(const char* folder, const char* target) {
    FilePurgeRecord record;
    InitFilePurgeRecord(&record, "Out purge", folder);
    std::strcpy(record.targetFolder, target);
    record.enabled = 1;
    // AddFilePurgeRecord returns the new number of records, so the first one gives 1 and has index
    // 0.
    return AddFilePurgeRecord(block_, &record) - 1;
  }
  FilePurgeRecord* Record(int index) { return GetFilePurgePointer(block_, index); }

  PurgeTree files_;
  PurgeRun run_;
};

TEST_F(FilePurgeTest, AgeRuleTakesFilesOlderThanTheDays) {
  // The comparison is strict: five days and a minute is purged, exactly five days stays. The file
  // dated ten days ahead must not look old, as it would if its age were an unsigned difference
  // that wrapped round.
  files_.AddFile("D:\\Out\\older.tif", 5 * kDay + kMinute);
  files_.AddFile("D:\\Out\\exact.tif", 5 * kDay);
  files_.AddFile("D:\\Out\\new.tif", kMinute * 10);
  files_.AddFile("D:\\Out\\future.tif", 0 - 10 * kDay);
  PurgeRules rules;
  rules.byAge = 1;
  rules.days = 5;
  EXPECT_EQ(1, PurgeFolderFiles(run_, "D:\\Out", "", rules));
  EXPECT_FALSE(files_.Has("D:\\Out\\older.tif"));
  EXPECT_TRUE(files_.Has("D:\\Out\\exact.tif"));
  EXPECT_TRUE(files_.Has("D:\\Out\\new.tif"));
  EXPECT_TRUE(files_.Has("D:\\Out\\future.tif"));
}

TEST_F(FilePurgeTest, LimitKeepsTheNewestAndFilesInUseOrQueuedStay) {
  for (int i = 0; i < 130; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "D:\\Out\\f%03d.tif", i);
    // Ages run from 200 minutes for f000 down to 71 for f129. With fresh.tif there are 131 files,
    // 31 over the limit of 100, so f000 to f030 are due. f000 is in use and f001 is queued; they
    // stay and no newer files go in their place, which leaves 29 deletions and 102 files.
    files_.AddFile(name, (200 - i) * kMinute);  // f000 is the oldest
  }
  files_.inUse.insert("D:\\Out\\f000.tif");
  // The queue stores bare names. Only through a channel whose input folder is D:\Out does the
  // entry f001.tif refer to the file in this folder.
  ChannelRecord* channel = AddInputChannel("D:\\Out");
  ASSERT_NE(nullptr, channel);
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "f001.tif", 0));
  files_.AddFile("D:\\Out\\fresh.tif", kMinute);  // written within the last two minutes
  PurgeRules rules;
  rules.byLimit = 1;
  rules.limit = 100;
  PurgeFolderFiles(run_, "D:\\Out", "", rules);
  EXPECT_TRUE(files_.Has("D:\\Out\\f000.tif"));
  EXPECT_TRUE(files_.Has("D:\\Out\\f001.tif"));
  for (int i = 2; i < 31; ++i) EXPECT_FALSE(files_.Has("D:\\Out\\f" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".tif")) << i;
  for (int i = 31; i < 130; ++i) EXPECT_TRUE(files_.Has("D:\\Out\\f" + std::string(i < 100 ? "0" : "") + std::to_string(i) + ".tif")) << i;
  EXPECT_TRUE(files_.Has("D:\\Out\\fresh.tif"));
  EXPECT_EQ(29u, files_.log.size());
}

TEST_F(FilePurgeTest, MegabyteLimitDisposesOfTheOldestUntilTheRestFits) {
  // 25 files of 1,048,576 bytes make 25 megabytes, with m100 the oldest. Reaching 10 means
  // removing 15, so m114 is the last to go and m115 the first to stay.
  for (int i = 0; i < 25; ++i) files_.AddFile("D:\\Out\\m" + std::to_string(100 + i), (100 - i) * kMinute, 1048576);
  PurgeRules rules;
  rules.byLimit = 1;
  rules.limit = 10;
  rules.limitInMegabytes = 1;
  EXPECT_EQ(15, PurgeFolderFiles(run_, "D:\\Out", "", rules));
  EXPECT_EQ(10, files_.CountBelow("D:\\Out"));
  EXPECT_TRUE(files_.Has("D:\\Out\\m115"));
  EXPECT_FALSE(files_.Has("D:\\Out\\m114"));
}

TEST_F(FilePurgeTest, EqualTimesGoInPathOrder) {
  files_.AddFile("D:\\Out\\b", 10 * kMinute);
  files_.AddFile("D:\\Out\\a", 10 * kMinute);
  files_.AddFile("D:\\Out\\c", 10 * kMinute);
  PurgeRules rules;
  // Three files with a limit of 1 leave two to remove. Breaking the tie by path makes the choice
  // repeatable, whatever order the folder lists them in.
  rules.byLimit = 1;
  rules.limit = 1;
  PurgeFolderFiles(run_, "D:\\Out", "", rules);
  EXPECT_EQ((std::vector<std::string>{"delete D:\\Out\\a", "delete D:\\Out\\b"}), files_.log);
}

// Zero or negative values switch a rule off. Taken literally, a limit of 0 would empty the folder
// and 0 days would take nearly everything in it.
TEST_F(FilePurgeTest, RulesBelowOneAreOff) {
  files_.AddFile("D:\\Out\\old", 100 * kDay);
  PurgeRules rules;
  rules.byAge = 1;
  rules.days = 0;
  rules.byLimit = 1;
  rules.limit = 0;
  EXPECT_EQ(0, PurgeFolderFiles(run_, "D:\\Out", "", rules));
  rules.days = -3;
  rules.limit = -1;
  EXPECT_EQ(0, PurgeFolderFiles(run_, "D:\\Out", "", rules));
  EXPECT_TRUE(files_.Has("D:\\Out\\old"));
}

TEST_F(FilePurgeTest, MovesNeverReplaceAndChooseRenameOrCopyByDrive) {
  files_.AddFile("D:\\Out\\a.tif", 10 * kDay);
  files_.AddFile("D:\\Out\\b.tif", 10 * kDay);
  files_.AddFile("D:\\Archive\\a.tif", 1 * kDay);
  PurgeRules rules;
  rules.byAge = 1;
  rules.days = 5;
  rules.move = 1;
  // Both files move within drive D. The name a.tif is taken in the archive, so the incoming file
  // becomes a-2.tif and the older copy keeps its time stamp.
  EXPECT_EQ(2, PurgeFolderFiles(run_, "D:\\Out", "D:\\Archive", rules));
  EXPECT_TRUE(files_.Has("D:\\Archive\\a.tif"));
  EXPECT_EQ(kNow - kDay, files_.files["D:\\Archive\\a.tif"]);  // the archived one is untouched
  EXPECT_TRUE(files_.Has("D:\\Archive\\a-2.tif"));
  EXPECT_TRUE(files_.Has("D:\\Archive\\b.tif"));
  files_.AddFile("D:\\Out\\c.tif", 10 * kDay);
  files_.log.clear();
  EXPECT_EQ(1, PurgeFolderFiles(run_, "D:\\Out", "E:\\Target\\New", rules));
  // A rename cannot cross drives, so from D to E the file is copied. The missing folder New is
  // created first.
  EXPECT_EQ(std::vector<std::string>{"copy D:\\Out\\c.tif > E:\\Target\\New\\c.tif"}, files_.log);
  EXPECT_EQ(std::vector<std::string>{"E:\\Target\\New"}, std::vector<std::string>(files_.made.end() - 1, files_.made.end()));
  // Without an absolute target nothing moves.
  files_.AddFile("D:\\Out\\d.tif", 10 * kDay);
  // The last two look rooted but are not absolute: D:Archive depends on the current directory of
  // drive D, and \Archive on the current drive.
  for (const char* target : {"", "Archive", "D:Archive", "\\Archive"}) {
    EXPECT_EQ(0, PurgeFolderFiles(run_, "D:\\Out", target, rules)) << target;
  }
  EXPECT_TRUE(files_.Has("D:\\Out\\d.tif"));
  EXPECT_EQ(0, files_.clashes);
}

TEST_F(FilePurgeTest, LinksAndTheTargetInsideTheFolderAreNotCollected) {
  files_.tree.AddFolder("D:\\Elsewhere");
  files_.AddFile("D:\\Elsewhere\\precious.tif", 100 * kDay);
  files_.tree.AddLink("D:\\Out\\Linked", "D:\\Elsewhere");
  files_.tree.AddFolder("D:\\Out\\Sub");
  files_.AddFile("D:\\Out\\Sub\\old.tif", 100 * kDay);
  files_.tree.AddFolder("D:\\Out\\Kept");
  files_.AddFile("D:\\Out\\Kept\\archived.tif", 100 * kDay);
  PurgeRules rules;
  rules.byAge = 1;
  rules.days = 5;
  rules.move = 1;
  rules.includeSubfolders = 1;
  // The target lies inside the purged folder and is left out of the search; otherwise archived.tif
  // would be moved onto its own folder again. old.tif is the one file moved, and it lands directly
  // in Kept without its subfolder.
  EXPECT_EQ(1, PurgeFolderFiles(run_, "D:\\Out", "D:\\Out\\Kept", rules));
  EXPECT_TRUE(files_.Has("D:\\Elsewhere\\precious.tif"));
  EXPECT_TRUE(files_.Has("D:\\Out\\Kept\\archived.tif"));
  EXPECT_TRUE(files_.Has("D:\\Out\\Kept\\old.tif"));
  rules.move = 0;
  // With no move there is no target to leave out, so Kept is an ordinary subfolder now and both
  // files in it are deleted. The link is still not followed.
  EXPECT_EQ(2, PurgeFolderFiles(run_, "D:\\Out", "", rules));
  EXPECT_TRUE(files_.Has("D:\\Elsewhere\\precious.tif"));
  // A link folder itself is not purged.
  EXPECT_EQ(0, PurgeFolderFiles(run_, "D:\\Out\\Linked", "", rules));
}

TEST_F(FilePurgeTest, AStopEndsTheRunBetweenFiles) {
  for (int i = 0; i < 5; ++i) files_.AddFile("D:\\Out\\s" + std::to_string(i), 10 * kDay);
  int asked = 0;
  run_.context = &asked;
  // Answers yes from the third question on. Being asked before each file, the run deletes two
  // files and then returns -1, which sets a stopped run apart from a count of files.
  run_.shouldStop = [](void* context) { return ++*static_cast<int*>(context) > 2; };
  PurgeRules rules;
  rules.byAge = 1;
  rules.days = 5;
  EXPECT_EQ(-1, PurgeFolderFiles(run_, "D:\\Out", "", rules));
  EXPECT_EQ(2u, files_.log.size());
}

TEST_F(FilePurgeTest, GenerationsMoveOneStepPerRunNewestFirst) {
  const int index = AddRecord("D:\\Out", "D:\\Archive");
  FilePurgeRecord* record = Record(index);
  record->generations = 1;
  record->generationCount = 3;
  record->move = 1;
  record->byAge = 1;
  record->days = 5;
  files_.AddFile("D:\\Out\\a.tif", 10 * kDay);
  // The generation folders take the purged folder's name plus a number. Four runs carry the file
  // through Out1, Out2 and Out3 to the archive. If one run filled Out1 before emptying it into
  // Out2, the file would travel two places at once and the check for its place would fail.
  const char* const places[] = {"D:\\Out\\Out1\\a.tif", "D:\\Out\\Out2\\a.tif", "D:\\Out\\Out3\\a.tif",
                                "D:\\Archive\\a.tif"};
  for (const char* place : places) {
    RunFilePurgeRecord(block_, index, run_);
    EXPECT_TRUE(files_.Has(place)) << place;
    EXPECT_EQ(1u, files_.files.size()) << place;
  }
  EXPECT_TRUE(services_.notices.shown.empty());
}

TEST_F(FilePurgeTest, AGenerationThatIsALinkEndsTheRun) {
  const int index = AddRecord("D:\\Out", "D:\\Archive");
  FilePurgeRecord* record = Record(index);
  record->generations = 1;
  record->generationCount = 2;
  record->move = 1;
  files_.tree.AddFolder("D:\\Elsewhere");
  files_.tree.AddLink("D:\\Out\\Out2", "D:\\Elsewhere");
  files_.AddFile("D:\\Elsewhere\\x.tif", 10 * kDay);
  files_.AddFile("D:\\Out\\a.tif", 10 * kDay);
  RunFilePurgeRecord(block_, index, run_);
  // The run gives up before touching a file: neither x.tif behind the link nor a.tif in the folder
  // itself has moved, although both are ten days old.
  EXPECT_TRUE(files_.log.empty());
}

TEST_F(FilePurgeTest, RecordsThatCouldReachTooFarAreSwitchedOff) {
  // Drive roots, empty and relative paths, the home folder and its drive, a bare network share, a
  // path that climbs with .. and a reserved device name. Each switches its record off and shows
  // one notice instead of purging.
  const char* const folders[] = {"D:\\", "", "Out", "\\Out", "C:\\", "C:\\Platewell", "c:\\", "\\\\srv\\share",
                                 "D:\\Out\\..", "D:\\Out\\CON"};
  files_.AddFile("D:\\old.tif", 100 * kDay);
  files_.AddFile("C:\\Platewell\\settings", 100 * kDay);
  for (const char* folder : folders) {
    FilePurgeRecord record;
    InitFilePurgeRecord(&record, "Bad", folder);
    record.enabled = 1;
    while (GetFilePurgeCount(block_) > 0) DeleteFilePurgeRecord(block_, 0);
    ASSERT_EQ(1, AddFilePurgeRecord(block_, &record)) << folder;
    services_.notices.shown.clear();
    RunFilePurgeRecord(block_, 0, run_);
    EXPECT_EQ(0, Record(0)->enabled) << folder;
    ASSERT_EQ(1u, services_.notices.shown.size()) << folder;
    EXPECT_EQ("The channel setup is corrupted : Bad\nThis channel has been stopped", services_.notices.shown[0].text);
    EXPECT_EQ("Bad", services_.notices.shown[0].caption);
    EXPECT_EQ(30, services_.notices.shown[0].seconds);
  }
  EXPECT_TRUE(files_.log.empty());
  // Below the home folder is fine.
  const int index = AddRecord("C:\\Platewell\\Old logs", "");
  files_.tree.AddFolder("C:\\Platewell\\Old logs");
  files_.AddFile("C:\\Platewell\\Old logs\\x.log", 100 * kDay);
  RunFilePurgeRecord(block_, index, run_);
  EXPECT_EQ(1, Record(index)->enabled);
  EXPECT_FALSE(files_.Has("C:\\Platewell\\Old logs\\x.log"));
}

// A folder of `count` files listed in place, the newest first.
class WideFolder : public DirectoryLister {
 public:
  explicit WideFolder(int count) : count_(count) {}
  bool IsAccessible(const char*) override { return true; }
  bool IsReparsePoint(const char*) override { return false; }
  // File i is i minutes older than kNow, so a higher number means an older file. The listing stops
  // when the visitor returns false, as the interface lets a visitor do.
  bool ListEntries(const char*, const char*, EntryVisitor visit, void* context) override {
    for (int i = 0; i < count_; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%06d", i);
      DirectoryEntry entry{name, 0, 1000, kNow - static_cast<uint64_t>(i) * kMinute};
      if (!visit(entry, context)) break;
    }
    return true;
  }
  bool DeleteEntryFile(const char*) override { return true; }
  bool RemoveEntryFolder(const char*) override { return true; }
  bool CreateFolder(const char*) override { return true; }

 private:
  int count_;
};

TEST(PurgeListTest, AFullListKeepsTheOldestAndCountsEveryFile) {
  // Fifty files more than the list can hold. The newest fifty, f000000 to f000049, have to make
  // way for older ones found later, since the oldest are purged first. The totals still cover the
  // files that were dropped, because the limit rules need the size of the whole folder.
  WideFolder folder(kPurgeListLimit + 50);
  PurgeList list;
  CollectFolderFiles(folder, "D:\\Wide", 0, nullptr, &list);
  ASSERT_EQ(kPurgeListLimit, list.count);
  EXPECT_EQ(static_cast<uint64_t>(kPurgeListLimit + 50), list.totalFiles);
  EXPECT_EQ(static_cast<uint64_t>(kPurgeListLimit + 50) * 1000, list.totalBytes);
  EXPECT_STREQ("D:\\Wide\\f100049", list.entries[0].path);
  EXPECT_STREQ("D:\\Wide\\f000050", list.entries[kPurgeListLimit - 1].path);
  for (int i = 1; i < list.count; ++i) ASSERT_LT(ComparePurgeEntryTimes(list.entries[i - 1], list.entries[i]), 0);
  FreePurgeList(&list);
  EXPECT_EQ(0, list.count);
}

}  // namespace
