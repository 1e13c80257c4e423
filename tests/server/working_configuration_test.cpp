// The working configuration: start-up load and the take-over of the previous
// version's file, File New and Open, and what is written at exit.
#include <gtest/gtest.h>

#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "server/working_configuration.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/random_bytes.h"

using namespace fixture;

namespace {

constexpr const char* kFolder = "C:\\Platewell";
constexpr const char* kConfiguration = "C:\\Platewell\\Configuration\\Platewell CONFIGURATION DATA";
constexpr const char* kOld = "C:\\Platewell\\PLATEWELL CONFIGURATION DATA";
constexpr const char* kOldMoved = "C:\\Platewell\\Configuration Backup\\Old PLATEWELL CONFIGURATION DATA";

// The move callback receives two paths and no context, so the fixture publishes its store here for
// MoveInMemory.
MemoryFileStore* g_store = nullptr;
// Counts attempts, including refused ones, so 0 means that no move was even tried.
int g_moves = 0;

// Refuses with 0 when the source is missing or the target exists, so a move cannot overwrite a
// file; answers 1 once the bytes are under the new name.
int MoveInMemory(const char* from, const char* to) {
  ++g_moves;
  if (!g_store->Has(from) || g_store->Has(to)) return 0;
  // The copy comes before the erase, because the bytes are read from the entry that is about to
  // go.
  g_store->Put(to, g_store->Get(from));
  g_store->files.erase(from);
  return 1;
}

std::string ConfigurationWithChannel(const std::string& name) {
  ConfigurationFixture f;
  ChannelFixture c;
  c.name = name;
  f.channels.push_back(c);
  return f.Build();
}

// The same single channel, but built by the fixture for the previous version's format, so that
// loading it has to convert.
std::string PreviousConfigurationWithChannel(const std::string& name) {
  PreviousConfigurationFixture f;
  PreviousChannelFixture c;
  c.name = name;
  f.channels.push_back(c);
  return f.Build();
}

// Joins the in-memory services, the program paths and the working block. A test puts files into
// the store, calls Start and then reads block_ or the store. The standard path, the changed flag,
// g_store and g_moves live outside the object, so SetUp sets them for each test.
class WorkingConfiguration : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FormProgramPaths(kFolder, &paths_));
    g_store = &services_.files;
    g_moves = 0;
    SetStandardConfigurationPath(kConfiguration);
    // The changed flag is global; a mark left by another test would otherwise carry over into this
    // one.
    ClearConfigurationChanged();
  }
  void TearDown() override {
    // Frees the block in use at the end, which after an Open or New need not be the one Start
    // created.
    FreeConfiguration(block_);
    SetStandardConfigurationPath("");
    g_store = nullptr;
  }
  StartupConfiguration Start() { return LoadStartupConfiguration(&block_, paths_, MoveInMemory, nullptr); }
  // A missing channel reads as an empty name, so a test can compare the result without checking
  // for null first.
  std::string ChannelName(int index) {
    ChannelRecord* record = GetChannelPointer(block_, index);
    return record ? record->name : "";
  }
  // The channel name of the file at the configuration path, as a new load reads it.
  std::string SavedChannelName() {
    // Loads into a block of its own, so the working configuration in block_ is not disturbed by
    // the check.
    ConfigurationBlock* saved = nullptr;
    LoadConfiguration(&saved, kConfiguration, nullptr, nullptr);
    ChannelRecord* record = GetChannelPointer(saved, 0);
    // The name is copied before the block is freed, because the record belongs to that block.
    std::string name = record ? record->name : "";
    FreeConfiguration(saved);
    return name;
  }

  FakeConfigurationServices services_;
  ProgramPaths paths_;
  ConfigurationBlock* block_ = nullptr;
};

TEST_F(WorkingConfiguration, StartLoadsTheConfigurationFileAndLeavesAnOldOneAlone) {
  services_.files.Put(kConfiguration, ConfigurationWithChannel("Current"));
  services_.files.Put(kOld, PreviousConfigurationWithChannel("Previous"));
  const StartupConfiguration start = Start();
  EXPECT_EQ(start.result, kConfigurationLoaded);
  EXPECT_FALSE(start.migrated);
  EXPECT_EQ(ChannelName(0), "Current");
  EXPECT_TRUE(services_.files.Has(kOld));
  EXPECT_EQ(g_moves, 0);
  // With the current file readable, start-up has nothing to convert, so it must not write either.
  EXPECT_EQ(services_.files.replaceCalls, 0);
}

// A missing file still yields a usable block with no channels. The empty store at the end shows
// that start-up alone creates no file.
TEST_F(WorkingConfiguration, WithNoFileAtAllTheConfigurationIsNewAndNothingIsWritten) {
  const StartupConfiguration start = Start();
  EXPECT_EQ(start.result, kConfigurationNew);
  ASSERT_NE(block_, nullptr);
  EXPECT_EQ(GetChannelCount(block_), 0);
  EXPECT_EQ(services_.files.replaceCalls, 0);
  EXPECT_TRUE(services_.files.files.empty());
}

// The order matters: the old file is loaded, saved at the new path and only then moved. The moved
// file must keep its original bytes, while the new path holds the converted configuration.
TEST_F(WorkingConfiguration, TheOldFileIsTakenOverSavedAtTheNewPathThenMovedAside) {
  const std::string old = PreviousConfigurationWithChannel("Previous");
  services_.files.Put(kOld, old);
  const StartupConfiguration start = Start();
  EXPECT_EQ(start.result, kConfigurationLoaded);
  EXPECT_TRUE(start.migrated);
  EXPECT_TRUE(start.oldMoved);
  EXPECT_EQ(ChannelName(0), "Previous");
  EXPECT_FALSE(services_.files.Has(kOld));
  ASSERT_TRUE(services_.files.Has(kOldMoved));
  // Comparing inside EXPECT_TRUE keeps a failure from printing both whole files.
  EXPECT_TRUE(services_.files.Get(kOldMoved) == old);
  EXPECT_EQ(SavedChannelName(), "Previous");
  EXPECT_EQ(services_.notices.CountContaining("Converting old configuration data"), 1);
}

TEST_F(WorkingConfiguration, AnUnreadableFileAtTheNewPathAlsoFallsBackToTheOldOne) {
  services_.files.Put(kConfiguration, "");
  // The file has an entry in the store but cannot be read, a different case from a missing one.
  services_.files.unreadable.insert(kConfiguration);
  // The file at the old path is in the current format here; it still counts as migrated, so the
  // place decides and not the format.
  services_.files.Put(kOld, ConfigurationWithChannel("Previous"));
  const StartupConfiguration start = Start();
  EXPECT_TRUE(start.migrated);
  EXPECT_EQ(ChannelName(0), "Previous");
}

TEST_F(WorkingConfiguration, WhenTheSaveFailsTheOldFileStaysWhereItIs) {
  const std::string old = PreviousConfigurationWithChannel("Previous");
  services_.files.Put(kOld, old);
  services_.files.failWrites = true;
  const StartupConfiguration start = Start();
  EXPECT_TRUE(start.migrated);
  EXPECT_FALSE(start.oldMoved);
  // Without a saved copy the old file is the sole one on disk, so the move must not even be
  // attempted.
  EXPECT_EQ(g_moves, 0);
  EXPECT_EQ(ChannelName(0), "Previous");  // in use all the same
  ASSERT_TRUE(services_.files.Has(kOld));
  EXPECT_TRUE(services_.files.Get(kOld) == old);
  EXPECT_FALSE(services_.files.Has(kOldMoved));
  EXPECT_FALSE(services_.files.Has(kConfiguration));
}

TEST_F(WorkingConfiguration, ADamagedOldFileIsNeitherUsedNorMoved) {
  // Only the first 5000 bytes are kept. The cut file must not be loaded in part: the block ends up
  // new and empty, and the old file stays for another try.
  services_.files.Put(kOld, ConfigurationWithChannel("Previous").substr(0, 5000));
  const StartupConfiguration start = Start();
  EXPECT_FALSE(start.migrated);
  EXPECT_EQ(start.result, kConfigurationNew);
  EXPECT_EQ(GetChannelCount(block_), 0);
  EXPECT_TRUE(services_.files.Has(kOld));
  EXPECT_EQ(g_moves, 0);
  EXPECT_FALSE(services_.files.Has(kConfiguration));
}

TEST_F(WorkingConfiguration, OpenOfAnUnusableFileKeepsTheWorkingConfigurationAndSavesNothing) {
  services_.files.Put(kConfiguration, ConfigurationWithChannel("Current"));
  Start();
  // The pointer itself is kept, so the check below demands the same block and not merely an equal
  // one.
  ConfigurationBlock* before = block_;
  // Taken after Start, so the comparison is with what the store holds just before the failing
  // opens.
  const std::string working = services_.files.Get(kConfiguration);
  const struct Case {
    const char* name;
    // Each case pairs the file's bytes with the answer given to a notice. Even the answer Yes to
    // an unknown format must not let random bytes replace the working configuration.
    std::string bytes;
    int answer;
  } cases[] = {
      {"C:\\random.scd", RandomBytes(100000, 12345), kNoticeNo},      // unknown format, refused
      {"C:\\random2.scd", RandomBytes(100000, 54321), kNoticeYes},    // unknown format, accepted
      {"C:\\short.scd", ConfigurationWithChannel("Short").substr(0, 3000), kNoticeTimedOut},
      {"C:\\cut.scd", ConfigurationWithChannel("Cut").substr(0, 77744 + 100), kNoticeTimedOut},
  };
  for (const Case& c : cases) {
    services_.files.Put(c.name, c.bytes);
    services_.notices.answer = c.answer;
    // The counter runs on over the whole test, so each case compares with its own starting value.
    const int replaceCalls = services_.files.replaceCalls;
    EXPECT_EQ(OpenWorkingConfiguration(&block_, c.name, paths_, nullptr), kReplaceLoadFailed) << c.name;
    EXPECT_EQ(block_, before) << c.name;
    EXPECT_EQ(ChannelName(0), "Current") << c.name;
    EXPECT_EQ(services_.files.replaceCalls, replaceCalls) << c.name;
    EXPECT_TRUE(services_.files.Get(kConfiguration) == working) << c.name;
  }
  EXPECT_EQ(OpenWorkingConfiguration(&block_, "C:\\missing.scd", paths_, nullptr), kReplaceLoadFailed);
  EXPECT_EQ(block_, before);
}

TEST_F(WorkingConfiguration, OpenOfAGoodFileMakesItTheWorkingConfiguration) {
  services_.files.Put(kConfiguration, ConfigurationWithChannel("Current"));
  Start();
  services_.files.Put("C:\\night.scd", ConfigurationWithChannel("Night"));
  EXPECT_EQ(OpenWorkingConfiguration(&block_, "C:\\night.scd", paths_, nullptr), kReplaceDone);
  EXPECT_EQ(ChannelName(0), "Night");
  char home[kHomeFolderBytes];
  // The configuration in use names the program folder as its home after an Open.
  EXPECT_STREQ(GetHomeFolder(block_, home), kFolder);
  // Open also saves: the standard path now holds the opened channel, while the file that was
  // opened keeps its own bytes.
  EXPECT_EQ(SavedChannelName(), "Night");
  EXPECT_TRUE(services_.files.Get("C:\\night.scd") == ConfigurationWithChannel("Night"));  // the opened file as it was
}

TEST_F(WorkingConfiguration, OpenWhoseSaveFailsKeepsTheOpenedOneInUseAndTheFileAsItWas) {
  services_.files.Put(kConfiguration, ConfigurationWithChannel("Current"));
  Start();
  const std::string working = services_.files.Get(kConfiguration);
  services_.files.Put("C:\\night.scd", ConfigurationWithChannel("Night"));
  services_.files.failWrites = true;
  // A failed save is reported apart from a failed load, because the outcome differs: here the
  // block has already been replaced and stays so, and just the file on disk is behind.
  EXPECT_EQ(OpenWorkingConfiguration(&block_, "C:\\night.scd", paths_, nullptr), kReplaceSaveFailed);
  EXPECT_EQ(ChannelName(0), "Night");
  EXPECT_TRUE(services_.files.Get(kConfiguration) == working);
}

TEST_F(WorkingConfiguration, NewMakesAnEmptyConfigurationAndSavesIt) {
  services_.files.Put(kConfiguration, ConfigurationWithChannel("Current"));
  Start();
  EXPECT_EQ(NewWorkingConfiguration(&block_, paths_), kReplaceDone);
  EXPECT_EQ(GetChannelCount(block_), 0);
  char home[kHomeFolderBytes];
  EXPECT_STREQ(GetHomeFolder(block_, home), kFolder);
  // The saved file has no channel 0, so the helper gives an empty name.
  EXPECT_EQ(SavedChannelName(), "");
  const std::string saved = services_.files.Get(kConfiguration);
  // Reads the count and the home folder directly from the file's bytes, so the check does not
  // depend on the loader.
  EXPECT_EQ(GetI32(saved, kChannelCountAt), 0);
  EXPECT_EQ(GetText(saved, kHomeAt), kFolder);
}

TEST_F(WorkingConfiguration, ExitWritesTheBackupOnlyWhenTheConfigurationChanged) {
  services_.files.Put(kConfiguration, ConfigurationWithChannel("Current"));
  Start();
  const char* dateTime = "12/27/2026 10:15:03 PM";
  const std::string prefix = "C:\\Platewell\\Configuration Backup\\";

  // Without a change the configuration is still saved; just the backup is left out.
  ExitSave save = SaveWorkingConfigurationAtExit(block_, paths_, false, dateTime);
  EXPECT_TRUE(save.saved);
  EXPECT_FALSE(save.backupSaved);
  EXPECT_TRUE(services_.files.Matching(prefix).empty());

  MarkConfigurationChanged();
  EXPECT_TRUE(IsConfigurationChanged());
  // Marking a change does not reach the save by itself; the caller reads the flag and passes it
  // on.
  save = SaveWorkingConfigurationAtExit(block_, paths_, IsConfigurationChanged(), dateTime);
  EXPECT_TRUE(save.saved);
  EXPECT_TRUE(save.backupSaved);
  const auto backups = services_.files.Matching(prefix);
  ASSERT_EQ(backups.size(), 1u);
  // Slashes and colons cannot stand in a Windows file name, so those of the date and time turn
  // into underscores.
  EXPECT_EQ(backups[0], prefix + "Platewell CONFIGURATION DATA backup 12_27_2026 10_15_03 PM.scd");
  ConfigurationBlock* backup = nullptr;
  // The backup is a complete configuration file that loads like any other.
  ASSERT_EQ(LoadConfiguration(&backup, backups[0].c_str(), nullptr, nullptr), kConfigurationLoaded);
  EXPECT_STREQ(GetChannelPointer(backup, 0)->name, "Current");
  FreeConfiguration(backup);
}

}  // namespace
