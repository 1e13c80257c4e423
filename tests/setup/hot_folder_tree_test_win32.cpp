// CreateHotFolderTree beside the wizard's pages: a second Finish, and the Macintosh
// steps with the file services present (their registry keys made in the test prefix
// and a stand-in volume tool that records what it is given).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "platform/mac_file_services/mac_file_services.h"
#include "server/program_shell_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "setup/setup_wizard_win32.h"
#include "tests/support/temp_folder.h"

namespace {

// Boxes in the order they came up, as "caption|text"; SetUp empties the list.
std::vector<std::string> g_boxes;
// What RecordBox answers to the "Info" box. IDCANCEL declines the file type registration; other
// boxes get IDOK whatever this holds.
int g_infoAnswer = IDOK;

int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return std::strcmp(caption, "Info") == 0 ? g_infoAnswer : IDOK;
}

// Splits at each newline and keeps empty lines, which mark the end of one tool run in the log.
// Text after the last newline is dropped: "a\n\nb" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string RegistryValue(const char* key, const char* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return "<no key>";
  char data[512];
  DWORD size = sizeof data, type = 0;
  const LONG result = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return "<none>";
  return (type == REG_MULTI_SZ ? "" : "<type>") + std::string(data, size);
}

// Gives each test its own configuration block, installed in Shell(), where the tree's purge
// records end up. The file services are absent until a test calls InstallServices.
class HotFolderTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    g_infoAnswer = IDOK;
    SetSetupBoxObserver(RecordBox);
    LoadConfiguration(&block_, "", nullptr, nullptr);
    Shell().configuration = block_;
  }
  void TearDown() override {
    SetSetupBoxObserver(nullptr);
    // The shell lets go of the block before it is freed, so it never holds a dangling pointer.
    Shell().configuration = nullptr;
    FreeConfiguration(block_);
    // Runs after tests that installed nothing too; deleting a key that is not there only returns
    // an error.
    RemoveServices();
  }
  // The services' keys and the stand-in tool, whose runs go to `log_`.
  void InstallServices() {
    for (const char* key : {kMacFileParametersKey, kMacFileTypeCreatorsKey, kMacFileExtensionsKey}) {
      HKEY made = nullptr;
      // A failed assertion leaves only this function and the test goes on, so a test that depends
      // on the services should check for them itself.
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(made);
    }
    SetMacFileToolPathForTest((ExecutableFolder() + "\\macfile_probe.exe").c_str());
    // A child process inherits the environment, so the tool learns from this variable where to
    // write.
    SetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_LOG", log_.c_str());
  }
  static void RemoveServices() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMacFileTypeCreatorsKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMacFileExtensionsKey);
    // RegDeleteKeyA refuses a key that still has subkeys, so keep this order if one of these keys
    // lies below another.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMacFileParametersKey);
    SetMacFileToolPathForTest(nullptr);
    SetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_LOG", nullptr);
    SetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_EXIT", nullptr);
    SetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_SLEEP", nullptr);
  }

  TempFolder temp_;
  // Built from temp_, so it has to be declared after it: members are initialised in the order of
  // declaration.
  std::string log_ = temp_ / "tool.log";
  ConfigurationBlock* block_ = nullptr;
};

// The second run finds the folders already there and still succeeds, and the purge records stay at
// the two made by the first.
TEST_F(HotFolderTreeTest, FinishingTwiceAddsNoSecondPurgeRecord) {
  const std::string base = temp_ / "Images";
  ASSERT_EQ(CreateHotFolderTree(nullptr, base.c_str(), "", ""), 1);
  ASSERT_EQ(CreateHotFolderTree(nullptr, base.c_str(), "", ""), 1);
  EXPECT_EQ(GetFilePurgeCount(block_), 2);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(HotFolderTreeTest, BaseThatLeavesNoRoomIsRefusedBeforeAnythingIsMade) {
  // Makes a path of about 251 characters. It fits the limit of 255 by itself, but "\Errors\Error
  // Files" adds 19 more. The temp path has to be shorter than 250 characters, or the subtraction
  // wraps around.
  const std::string base = temp_ / std::string(250 - temp_.path().size(), 'b');
  EXPECT_EQ(CreateHotFolderTree(nullptr, base.c_str(), "", ""), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Failed to create directory|A full path of at most 255 characters is needed:\n" + base);
  EXPECT_EQ(GetFileAttributesA(base.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HotFolderTreeTest, NoServicesNoRegistration) {
  EXPECT_FALSE(AreMacFileServicesPresent());
  RegisterMacTypeCreator("5201", "JPEG", "8BIM", "Adobe Photoshop JPEG");
  // Registering without the services must not create the key either.
  EXPECT_EQ(RegistryValue(kMacFileTypeCreatorsKey, "5201"), "<no key>");
  // The keys alone are not the services: the tool is missing too.
  InstallServices();
  // Has to follow InstallServices, which sets the path of a tool that does exist.
  SetMacFileToolPathForTest((temp_ / "MACFILE.EXE").c_str());
  EXPECT_FALSE(AreMacFileServicesPresent());
  RegisterMacExtension("jpg", "5201");
  EXPECT_EQ(RegistryValue(kMacFileExtensionsKey, "JPG"), "<none>");
}

// The log holds one argument per line and an empty line after each run, so the comparison shows
// both the order of the runs and that no argument was split.
TEST_F(HotFolderTreeTest, VolumeToolGetsEachArgumentWholeAndRegistrationsFollow) {
  InstallServices();
  ASSERT_TRUE(AreMacFileServicesPresent());
  const std::string base = temp_ / "Images";
  // A command shell would cut this at "&", redirect at ">" and expand %OS%. The name must reach
  // the tool as one unchanged argument.
  const std::string volume = "P & echo x > C:\\p.txt %OS%";
  ASSERT_EQ(CreateHotFolderTree(nullptr, base.c_str(), "", volume.c_str()), 1);
  EXPECT_EQ(Lines(ReadTestFile(log_)),
            std::vector<std::string>({"VOLUME", "/ADD", "/NAME:" + volume, "/PATH:" + base, "", "DIRECTORY",
                                      "/PATH:" + base, "/PERMISSIONS:11111111101", ""}));
  // This file would exist if the "echo" inside the volume name had been run as a command.
  EXPECT_EQ(GetFileAttributesA("C:\\p.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(g_boxes.size(), 1u) << g_boxes[0];
  EXPECT_EQ(g_boxes[0].rfind("Info|The program will setup the Macintosh file type association.", 0), 0u);
  // The length is given because the text has zeros inside: 13 + 10 + 28 bytes for the three
  // strings and 1 to end the list make 52. The type is padded to four characters, hence "BMP "
  // with a space.
  EXPECT_EQ(RegistryValue(kMacFileTypeCreatorsKey, "5204"),
            std::string("Creator=8BIM\0Type=BMP \0Comment=Adobe Photoshop BMP\0\0", 52));
  EXPECT_EQ(RegistryValue(kMacFileTypeCreatorsKey, "5206"),
            std::string("Creator=8BIM\0Type=GIFf\0Comment=Adobe Photoshop GIF\0\0", 52));
  for (const char* extension : {"JPG", "EPS", "TIF", "BMP", "PIC", "GIF"}) {
    // "Id=" with four digits is 7 characters, and the two closing zeros make 9.
    EXPECT_EQ(RegistryValue(kMacFileExtensionsKey, extension).size(), 9u) << extension;
  }
  EXPECT_EQ(RegistryValue(kMacFileExtensionsKey, "PIC"), std::string("Id=5205\0\0", 9));
}

// A failed volume does not fail the whole tree: the call still returns 1, the folders exist, and
// the Info box still follows the error box.
TEST_F(HotFolderTreeTest, FailingToolIsShownWithItsExitCodeAndInfoCancelRegistersNothing) {
  InstallServices();
  SetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_EXIT", "3");
  g_infoAnswer = IDCANCEL;
  const std::string base = temp_ / "Images";
  ASSERT_EQ(CreateHotFolderTree(nullptr, base.c_str(), "", "Pix"), 1);
  const std::vector<std::string> runs = Lines(ReadTestFile(log_));
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0], "VOLUME");  // the permissions are not set on a failed volume
  EXPECT_EQ(std::count(runs.begin(), runs.end(), std::string("DIRECTORY")), 0);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0], "Failed to create Macintosh volume|Pix\nexit code 3");
  EXPECT_EQ(g_boxes[1].rfind("Info|", 0), 0u);
  EXPECT_EQ(RegistryValue(kMacFileTypeCreatorsKey, "5201"), "<none>");
  EXPECT_TRUE(GetFileAttributesA((base + "\\Errors\\Error Files").c_str()) != INVALID_FILE_ATTRIBUTES);
}

// A quote could end the quoted argument early, so such a name is refused before the tool is
// started and the log stays empty.
TEST_F(HotFolderTreeTest, QuotedVolumeNameNeverReachesTheTool) {
  InstallServices();
  g_infoAnswer = IDCANCEL;
  const std::string base = temp_ / "Images";
  ASSERT_EQ(CreateHotFolderTree(nullptr, base.c_str(), "", "a\" & echo x > C:\\p.txt & \""), 1);
  EXPECT_EQ(ReadTestFile(log_), "");
  ASSERT_GE(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind("Failed to create Macintosh volume|a\" & echo x > C:\\p.txt & \"\nA name cannot", 0), 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\p.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HotFolderTreeTest, AToolThatDoesNotEndIsEndedAndReportedStillActive) {
  InstallServices();
  SetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_SLEEP", "30000");
  const MacFileToolOutcome outcome = RunMacFileTool("VOLUME", 300);
  EXPECT_EQ(outcome.result, kMacFileToolTimedOut);
  // 259 is STILL_ACTIVE, the exit code Windows reports for a process that has not ended.
  EXPECT_EQ(outcome.exitCode, 259u);
}

}  // namespace
