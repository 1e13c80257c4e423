// The configuration store over the real Win32 file store: saves that replace the
// file only when the new one is complete, damaged and locked files kept aside, the
// file-time guard on real file times and the profile check on real files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/configuration_file_store.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/temp_folder.h"

using namespace fixture;

namespace {

// File name without an extension. The tests expect suffixes such as ".tmp" and the damaged mark to
// be added straight to its end.
const char kName[] = "Platewell CONFIGURATION DATA";

// True for folders as well as files. A path whose attributes cannot be read for some other reason
// also counts as missing.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder prepared by the test script, as a Windows path; empty when the tests
// run outside CTest.
std::string StoreCasesFolder() {
  // The variable holds a Unix path, and drive Z: is taken as the root of the Unix file system, as
  // Wine sets it up by default. For example, /tmp/cases becomes Z:\tmp\cases.
  const char* unixPath = std::getenv("PLATEWELL_STORE_CASES");
  if (!unixPath || !*unixPath) return "";
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

// Runs the store on real files in a temporary folder, while notices are recorded and the clock is
// a test clock. The services and the standard path are global, so both are put back after each
// test.
class ConfigurationStoreTest : public ::testing::Test {
 protected:
  // The services point at members of this fixture, so TearDown has to replace them before those
  // members are destroyed. The Configuration subfolder is only named here, not created: either a
  // save makes it or the test does.
  void SetUp() override {
    ConfigurationServices services;
    services.files = GetWin32ConfigurationFileStore();
    services.notices = &notices_;
    services.clock = &clock_;
    services.closeChangeHandle = &CloseFolderChangeNotification;
    SetConfigurationServices(services);
    SetStandardConfigurationPath("");
    path_ = folder_ / "Configuration" + "\\" + kName;
  }
  // The block is freed while the test's services are still in place, because freeing may need them
  // to close change handles. A test that loads nothing arrives here with a null block.
  void TearDown() override {
    FreeConfiguration(block_);
    SetConfigurationServices(ConfigurationServices());
    SetStandardConfigurationPath("");
  }

  // Frees the block of an earlier load first, so one test can load several times. The optional
  // home folder is where profiles are looked up.
  int Load(const std::string& path, const char* home = nullptr) {
    FreeConfiguration(block_);
    block_ = nullptr;
    return LoadConfiguration(&block_, path.c_str(), home, nullptr);
  }
  int Save(const std::string& path) { return SaveConfiguration(block_, path.c_str()); }

  // Checks the latest notice, so earlier ones in the same test do not matter. The ASSERT keeps
  // back() from being called on an empty list.
  void ExpectNotSavedShownFor(const std::string& path) {
    ASSERT_FALSE(notices_.shown.empty());
    EXPECT_EQ(path + "\nConfiguration not saved", notices_.shown.back().text);
    EXPECT_EQ("Error", notices_.shown.back().caption);
  }

  TempFolder folder_;
  std::string path_;
  RecordingNotices notices_;
  StampClock clock_;
  ConfigurationBlock* block_ = nullptr;
};

// The first load finds neither folder nor file and still gives a usable setup; it is the save that
// creates the folder. Data goes through a ".tmp" file beside the target, which must be gone
// afterwards.
TEST_F(ConfigurationStoreTest, SaveCreatesFoldersAndLeavesNoTemporaryFile) {
  ASSERT_EQ(kConfigurationNew, Load(path_));
  ASSERT_EQ(0, Save(path_));
  const std::string saved = ReadTestFile(path_);
  EXPECT_EQ(77744u, saved.size());
  EXPECT_EQ(kMagic, GetI32(saved, kMagicAt));
  EXPECT_FALSE(Exists(path_ + ".tmp"));
}

TEST_F(ConfigurationStoreTest, RoundTripThroughRealFiles) {
  ConfigurationFixture f;
  ChannelFixture c;
  c.routingOn = 1;
  c.routingType = 2;
  f.channels.push_back(c);
  f.history = {"first", "second"};
  // The file is written here before any save has run, so the folder has to be made by the test.
  CreateDirectoryA((folder_ / "Configuration").c_str(), nullptr);
  std::string file = f.Build();
  ASSERT_TRUE(WriteTestFile(path_, file));
  ASSERT_EQ(kConfigurationLoaded, Load(path_));
  ASSERT_EQ(0, Save(path_));
  const std::string saved = ReadTestFile(path_);
  ASSERT_EQ(100459u, saved.size());
  // The saved file carries the time the load read from disk, which the fixture could not know when
  // it built its bytes. That one field is copied over so that the rest can be compared byte for
  // byte.
  PutI32(file, kFileTimeAt, GetI32(saved, kFileTimeAt));  // the time the load took from the file
  // Compared inside EXPECT_TRUE, so a mismatch does not print two files of about 100 KB.
  EXPECT_TRUE(file == saved);
  EXPECT_TRUE(notices_.shown.empty());
}

TEST_F(ConfigurationStoreTest, ReplaceBlockedByAnOpenHandleKeepsTheOldFile) {
  ASSERT_EQ(kConfigurationNew, Load(path_));
  ASSERT_EQ(0, Save(path_));
  const std::string before = ReadTestFile(path_);
  // FILE_SHARE_READ lets others read the file but not write, delete or rename over it, so the
  // final replace step fails.
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  // Makes the new contents differ from the old ones; otherwise an unchanged file would not prove
  // that the replace was refused.
  AppendHistoryLogText(block_, "a change that must not reach the file");
  EXPECT_EQ(-1, Save(path_));
  CloseHandle(held);
  EXPECT_EQ(before, ReadTestFile(path_));
  EXPECT_FALSE(Exists(path_ + ".tmp"));
  ExpectNotSavedShownFor(path_);
}

// A save that cannot be completed where the file lives: a folder that even an
// administrator cannot write to, and a disk too small for the new file.
TEST_F(ConfigurationStoreTest, SaveThatCannotBeWrittenKeepsTheOldFile) {
  const std::string cases = StoreCasesFolder();
  if (cases.empty()) GTEST_SKIP() << "needs the folders prepared by CTest";
  for (const char* folder : {"readonly", "full"}) {
    SCOPED_TRACE(folder);
    // A marker file beside the folder says that it could not be prepared. GTEST_SKIP would leave
    // the whole test here, so the loop prints a line and goes on to the other folder.
    if (Exists(cases + "\\" + folder + "-unavailable")) {
      std::printf("[ SKIPPED  ] the %s folder could not be prepared here\n", folder);
      continue;
    }
    const std::string path = cases + "\\" + folder + "\\" + kName;
    const std::string before = ReadTestFile(path);
    ASSERT_EQ("old configuration bytes", before);
    // Loaded from no file, so the refusal to save does not stem from a locked file met by an
    // earlier load.
    ASSERT_EQ(kConfigurationNew, Load(""));
    EXPECT_EQ(-1, Save(path));
    EXPECT_EQ(before, ReadTestFile(path));
    EXPECT_FALSE(Exists(path + ".tmp"));
    ExpectNotSavedShownFor(path);
  }
}

TEST_F(ConfigurationStoreTest, CutFileIsKeptAsideUnderADatedName) {
  ConfigurationFixture f;
  f.channels.resize(3);
  std::string file = f.Build();
  // Cuts the file 1000 bytes into the third channel. The two complete channels before the cut are
  // kept, hence the count of 2, and the load still reports success.
  file.resize(kBlockBytes + 2 * kChannelBytes + 1000);
  CreateDirectoryA((folder_ / "Configuration").c_str(), nullptr);
  ASSERT_TRUE(WriteTestFile(path_, file));
  ASSERT_EQ(kConfigurationLoaded, Load(path_));
  EXPECT_EQ(2, GetChannelCount(block_));
  // The time part uses underscores because a Windows file name cannot contain colons.
  const std::string aside = path_ + " damaged 2026-03-04 05_06_07";
  EXPECT_EQ(file, ReadTestFile(aside));
  // A second damaged load in the same second takes the next number.
  ASSERT_EQ(kConfigurationLoaded, Load(path_));
  // The first copy is not overwritten. The damaged file itself also stays where it was, which is
  // why the second load could read it again.
  EXPECT_EQ(file, ReadTestFile(aside + " 2"));
}

// Covers a missing file, a missing folder and an empty path. None of them is an error: there is no
// notice, and the folder stays empty.
TEST_F(ConfigurationStoreTest, MissingFileGivesNoCopy) {
  EXPECT_EQ(kConfigurationNew, Load(path_));
  EXPECT_EQ(kConfigurationNew, Load(folder_ / "no such folder\\file"));
  EXPECT_EQ(kConfigurationNew, Load(""));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder_ / "*").c_str(), &found);
  int entries = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The search also returns the entries "." and "..", which are not counted. Anything else
      // would be a file or folder that a load had left behind.
      if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, "..")) ++entries;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(0, entries);
  EXPECT_TRUE(notices_.shown.empty());
}

TEST_F(ConfigurationStoreTest, LockedFileIsNotReplacedByAnEmptySetup) {
  CreateDirectoryA((folder_ / "Configuration").c_str(), nullptr);
  ConfigurationFixture f;
  f.channels.resize(1);
  const std::string file = f.Build();
  ASSERT_TRUE(WriteTestFile(path_, file));
  // Share mode 0 keeps every other open out, reading included, so the file exists but cannot be
  // loaded.
  HANDLE locked = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, locked);
  // The caller gets an empty setup in place of the one that could not be read. Saving it would
  // wipe out a good file, so saves to this path are refused.
  EXPECT_EQ(kConfigurationReplaced, Load(path_));
  EXPECT_EQ(1, notices_.CountContaining("The configuration file could not be read"));
  EXPECT_EQ(-1, Save(path_));
  CloseHandle(locked);
  // The lock is gone, but the block still holds the empty setup, so the refusal has to last until
  // a load has read the file.
  EXPECT_EQ(-1, Save(path_));  // refused until the next load
  EXPECT_EQ(file, ReadTestFile(path_));
  EXPECT_EQ(kConfigurationLoaded, Load(path_));
  EXPECT_EQ(1, GetChannelCount(block_));
}

TEST_F(ConfigurationStoreTest, FileTimeGuardWatchesTheRealFile) {
  SetStandardConfigurationPath(path_.c_str());
  ASSERT_EQ(kConfigurationNew, Load(path_));
  ASSERT_EQ(0, Save(path_));
  // The second save in a row succeeds, which shows that the guard takes over the file time left by
  // the program's own save.
  ASSERT_EQ(0, Save(path_));
  // Another program rewrites the file with a different time.
  HANDLE other = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  FILETIME written;
  GetFileTime(other, nullptr, nullptr, &written);
  ULARGE_INTEGER later;
  later.LowPart = written.dwLowDateTime;
  later.HighPart = written.dwHighDateTime;
  // FILETIME counts units of 100 ns, so 3600 times 10,000,000 is one hour. The two halves are
  // joined in a 64-bit value so that a carry from the low half reaches the high one.
  later.QuadPart += 3600ull * 10000000ull;
  written.dwLowDateTime = later.LowPart;
  written.dwHighDateTime = later.HighPart;
  SetFileTime(other, nullptr, nullptr, &written);
  CloseHandle(other);
  const std::string before = ReadTestFile(path_);
  EXPECT_EQ(-1, Save(path_));
  EXPECT_EQ(before, ReadTestFile(path_));
  EXPECT_EQ(1, notices_.CountContaining("The configuration file was changed by another program"));
  // Drops the remembered time, after which the next save has nothing to compare with and
  // overwrites the other program's file.
  ForgetConfigurationFileTime(block_);
  EXPECT_EQ(0, Save(path_));
}

TEST_F(ConfigurationStoreTest, ProfileAmongManyIsFoundByItsExactName) {
  const std::string profiles = folder_ / "Profiles";
  CreateDirectoryA(profiles.c_str(), nullptr);
  // Creates P1 to P150. P150 has to be found among names that are its own beginning, such as P1
  // and P15, while P151 is one past the last.
  for (int i = 1; i <= 150; ++i) ASSERT_TRUE(WriteTestFile(profiles + "\\P" + std::to_string(i) + ".prf", "prf"));
  ConfigurationFixture f;
  f.channels.resize(2);
  f.channels[0].profile = "P150";
  f.channels[1].profile = "P151";
  CreateDirectoryA((folder_ / "Configuration").c_str(), nullptr);
  ASSERT_TRUE(WriteTestFile(path_, f.Build()));
  // The home folder is passed so that the Profiles folder made above is searched. The channel with
  // the missing profile is loaded but made inactive, and one notice names that profile.
  ASSERT_EQ(kConfigurationLoaded, Load(path_, folder_.path().c_str()));
  EXPECT_EQ(1, GetChannelPointer(block_, 0)->active);
  EXPECT_EQ(0, GetChannelPointer(block_, 1)->active);
  EXPECT_EQ(1, notices_.CountContaining("Could not find the profile : P151"));
}

TEST_F(ConfigurationStoreTest, WriteNewFileNeverOverwrites) {
  ConfigurationFileStore* store = GetWin32ConfigurationFileStore();
  const std::string path = folder_ / "new.prf";
  const uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(1, store->WriteNewFile(path.c_str(), data, 3));
  // Offers two bytes where three are stored, so an overwrite would show in the file read back.
  EXPECT_EQ(0, store->WriteNewFile(path.c_str(), data, 2));
  EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadTestFile(path));
  EXPECT_FALSE(Exists(path + ".tmp"));
  // Source and target are the same existing file. The copy is refused because the target exists,
  // just as a new file is.
  EXPECT_EQ(0, store->CopyFileAside(path.c_str(), path.c_str()));
  EXPECT_EQ(1, store->CopyFileAside(path.c_str(), (path + " copy").c_str()));
  EXPECT_EQ(ReadTestFile(path), ReadTestFile(path + " copy"));
}

TEST_F(ConfigurationStoreTest, FreeClosesRealChangeNotifications) {
  ASSERT_EQ(kConfigurationNew, Load(""));
  HANDLE change = FindFirstChangeNotificationA(folder_.path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(INVALID_HANDLE_VALUE, change);
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  InitChannelRecord(&copy.record);
  AddChannel(block_, &copy);
  // The slot stores the handle as an integer. Closing it also resets the slot to kNoChangeHandle,
  // so freeing the block later does not close the same handle twice.
  SetChannelChangeHandle(block_, 0, reinterpret_cast<intptr_t>(change));
  CloseChannelChangeHandle(block_, 0);
  EXPECT_EQ(kNoChangeHandle, GetChannelChangeHandle(block_, 0));
  EXPECT_FALSE(FindNextChangeNotification(change));  // the handle is closed
}

}  // namespace
