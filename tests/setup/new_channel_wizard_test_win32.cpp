// The new-channel wizard run for real over a working configuration in a test folder:
// pages driven with PSM_ messages, then the channels, purge records, folders, INI and
// saved configuration file read back at the documented offsets.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/configuration_file_store.h"
#include "base/configuration_services.h"
#include "base/ini_access.h"
#include "server/program_shell_win32.h"
#include "setup/new_channel_wizard_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "tests/colour/colour_test_files.h"
#include "tests/setup/modal_driver_win32.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// Looked up on the sheet window itself, since the wizard buttons belong to the frame and not to
// the page.
constexpr int kNextButton = 0x3024;

std::vector<std::string> g_boxes;
// The answer comes back at once, so a refused page or a failed folder does not hold up the script.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

// The choosers are lambdas without captures and read their answers from these globals, so a test
// must set them before it clicks the button.
std::string g_chosenFolder;
std::string g_chosenGroup;

// Pressing Next or Back changes the answer, so the tests fetch the page again after each step.
HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
int PageIndexOf(HWND sheet) {
  return static_cast<int>(SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(Page(sheet)), 0));
}
// The first wait lets a page that was just typed into settle; the second lets the page change
// finish before Page is asked again.
void Press(HWND sheet, int button) {
  LetWindowsSettle(30);
  SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
  LetWindowsSettle(60);
}
// Replaces the whole text, including a default the page had filled in.
void Type(HWND page, int id, const std::string& text) {
  SendDlgItemMessageA(page, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
void Click(HWND page, int id) { SendDlgItemMessageA(page, id, BM_CLICK, 0, 0); }
std::string Text(HWND page, int id) {
  char text[512] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}
void Shot(HWND sheet, const std::string& name) {
  LetWindowsSettle(150);
  SaveArtifactShot(sheet, "new_channel_" + name);
}
// Takes an untyped pointer, so the same reader serves channel records and purge records.
int32_t I32(const void* record, size_t at) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + at, 4);
  return v;
}
// Points into the record and copies nothing, so it is valid only as long as the record is.
const char* TextAt(const void* record, size_t at) { return static_cast<const char*>(record) + at; }

// Builds a small configuration on disk, loads it and makes it the shell's current one. RunWizard
// then works on that, and the tests read the result back through `block_`.
class NewChannelWizard : public testing::Test {
 protected:
  // The steps depend on each other: file services before loading, the shell saved before its paths
  // change, and the file written before it is read. If an ASSERT fails here, the test body is
  // skipped but TearDown still runs.
  void SetUp() override {
    ConfigurationServices services;
    services.files = GetWin32ConfigurationFileStore();
    SetConfigurationServices(services);
    ProgramShell& shell = Shell();
    // A copy of the whole shell, taken before the first change, so that TearDown can restore all
    // of it in one assignment.
    saved_ = shell;
    ASSERT_TRUE(FormProgramPaths(folder_.path().c_str(), &shell.paths));
    CreateDirectoryA((folder_ / "Configuration").c_str(), nullptr);
    CreateDirectoryA((folder_ / "Profiles").c_str(), nullptr);
    SetProgramIniFolder(folder_.path().c_str());
    root_ = folder_ / "Root";
    fixture::ConfigurationFixture file;
    // The default folders grow from this root: "Images to do" and "Images done" with the channel
    // name below them.
    file.block.root = root_;
    fixture::ChannelFixture source;
    source.name = "Sports";
    source.input = folder_ / "Sports in";
    source.output = folder_ / "Sports out";
    // Nonzero statistics, so that a copied channel whose counters are zero has really been reset.
    source.counters[0] = 41;
    source.counters[3] = 7;
    source.megabytes = 12.5;
    source.routingOn = 1;
    source.routingType = 8;
    source.routing = std::string(200, 'r');
    // The channel is added before it is renamed, so the first is "Sports" with its routing block
    // and the later ones are "Extra 0", "Extra 1" and so on without routing. A count of 256 ends
    // with "Extra 254"; a count of 0 adds none.
    for (int i = 0; i < channelCount_; ++i) {
      file.channels.push_back(source);
      source.name = "Extra " + std::to_string(i);
      source.routingOn = 0;
    }
    const std::string path = folder_ / "start.cfg";
    ASSERT_TRUE(WriteTestFile(path, file.Build()));
    ASSERT_EQ(kConfigurationLoaded, LoadConfiguration(&block_, path.c_str(), nullptr, nullptr));
    // The shell and the fixture hold the same pointer, so a channel the wizard adds is seen
    // through `block_`. The fixture remains the owner.
    shell.configuration = block_;
    shell.shellGeneration = 1;
    g_boxes.clear();
    SetSetupBoxObserver(RecordBox);
    NewChannelChoosers choosers = {};
    // Answers at once with the prepared folder, cut to the size of the buffer; 1 reports that a
    // choice was made.
    choosers.chooseFolder = [](HWND, char* path, size_t bytes) {
      std::snprintf(path, bytes, "%s", g_chosenFolder.c_str());
      return 1;
    };
    choosers.chooseProfileGroup = [](HWND, char* path, size_t bytes) {
      std::snprintf(path, bytes, "%s", g_chosenGroup.c_str());
      return 1;
    };
    SetNewChannelChoosers(&choosers);
    // This state lasts beyond one wizard run, so it is set here to keep an earlier test from
    // deciding the check boxes of the next.
    WizardState().purgeOutput = 0;
    WizardState().unknownToOutput = 1;
    WizardState().createAnother = 0;
  }
  // The shell gets its old configuration back before the block is freed, so it never points at
  // freed memory.
  void TearDown() override {
    SetSetupBoxObserver(nullptr);
    SetNewChannelChoosers(nullptr);
    Shell() = saved_;
    FreeConfiguration(block_);
    SetConfigurationServices(ConfigurationServices());
  }
  // The empty title matches any visible, enabled dialog of this thread. If the wizard does not
  // open, DriveModal drops the waiting script and it never runs.
  void RunWizard(std::function<void(HWND)> script) {
    DriveModal("", std::move(script), [] { RunNewChannelWizard(nullptr); });
  }
  // Name page: a new channel with default settings called `name`, then Next.
  static void NamePage(HWND sheet, const std::string& name) {
    // Works only while the name page is current, so it has to be the first page step of a script.
    Type(Page(sheet), 1120, name);
    Press(sheet, PSBTN_NEXT);
  }
  // Index 0 is "Sports" in the standard fixture, so a newly made channel is found at 1.
  const ChannelRecord* Channel(int index) { return GetChannelPointer(block_, index); }

  // Read during SetUp, so a derived fixture has to change it before calling the base version.
  int channelCount_ = 1;
  TempFolder folder_;
  std::string root_;
  // Stays null until loading succeeds; freed in TearDown.
  ConfigurationBlock* block_ = nullptr;
  ProgramShell saved_;
};

TEST_F(NewChannelWizard, MakesAWorkingChannelWithItsFoldersAndPurgeRecord) {
  // Starts as true so that the expected false can come only from the script.
  bool nextWhileEmpty = true;
  std::string input, output;
  RunWizard([&](HWND sheet) {
    Shot(sheet, "name");
    // Has to be read before a name is typed, since it checks that an empty name keeps Next
    // disabled.
    nextWhileEmpty = IsWindowEnabled(GetDlgItem(sheet, kNextButton)) != 0;
    NamePage(sheet, "News desk");
    input = Text(Page(sheet), 1006);
    Shot(sheet, "input");
    Press(sheet, PSBTN_NEXT);
    HWND page = Page(sheet);
    output = Text(page, 1006);
    // Switches on purging of the output folder, which SetUp left off. The single purge record
    // checked below comes from this.
    Click(page, 1132);
    Shot(sheet, "output");
    Press(sheet, PSBTN_NEXT);
    page = Page(sheet);
    SendDlgItemMessageA(page, 1122, CB_SETCURSEL, 1, 0);
    Shot(sheet, "format_309");
    Press(sheet, PSBTN_FINISH);
  });
  EXPECT_FALSE(nextWhileEmpty);
  EXPECT_EQ(input, root_ + "\\Images to do\\News desk");
  EXPECT_EQ(output, root_ + "\\Images done\\News desk");
  ASSERT_EQ(GetChannelCount(block_), 2);
  const ChannelRecord* made = Channel(1);
  EXPECT_STREQ(TextAt(made, 0), "News desk");
  // The name takes 33 bytes, 32 characters and the closing zero, so the input folder starts at 33.
  // The purge record also has its folder at 33, but there it is the output folder.
  EXPECT_EQ(std::string(TextAt(made, 33)), input);
  EXPECT_EQ(std::string(TextAt(made, 383)), output);
  EXPECT_EQ(I32(made, 3488), 1);
  EXPECT_EQ(I32(made, 3504), 1);  // a new, empty input folder: active
  EXPECT_EQ(I32(made, 3852), 2);  // unknown files to the output folder
  EXPECT_EQ(GetFileAttributesA(input.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(output.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_EQ(GetFilePurgeCount(block_), 1);
  const FilePurgeRecord* purge = GetFilePurgePointer(block_, 0);
  EXPECT_STREQ(TextAt(purge, 0), "News desk");
  EXPECT_EQ(std::string(TextAt(purge, 33)), output);
  EXPECT_EQ(I32(purge, 756), 1);
  EXPECT_EQ(I32(purge, 760), 500);
  EXPECT_EQ(I32(purge, 384), 0);
  EXPECT_EQ(I32(purge, 788), 0);
  char remembered[256] = "";
  ReadIniTextOpt("LASTPATH", "INPUT_FOLDER", "", remembered, sizeof remembered, GetProgramIniPath(), 0);
  // What is remembered is the parent folder, without the channel name, so it can serve as the
  // parent for the next channel.
  EXPECT_EQ(std::string(remembered), root_ + "\\Images to do");
  // The configuration file was saved with the new channel.
  ConfigurationBlock* saved = nullptr;
  // Loads a second block from disk. Looking at `block_` would prove only the change in memory, not
  // that it was saved.
  ASSERT_EQ(kConfigurationLoaded, LoadConfiguration(&saved, GetConfigurationPath(), nullptr, nullptr));
  EXPECT_EQ(GetChannelCount(saved), 2);
  EXPECT_STREQ(TextAt(GetChannelPointer(saved, 1), 0), "News desk");
  FreeConfiguration(saved);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(NewChannelWizard, FoldersThatAreNotFullPathsKeepThePage) {
  // Three characters for the drive and 253 more make 256, one above the limit of 255.
  const std::string tooLong = "C:\\" + std::string(253, 'x');
  // An empty text, a path without a drive, a path relative to the current folder of drive C, and
  // one that is too long.
  const std::string refused[] = {"", "Images\\News", "C:News", tooLong};
  std::vector<int> pages;
  RunWizard([&](HWND sheet) {
    NamePage(sheet, "News");
    for (const std::string& folder : refused) {
      // The refused page is still current, so the next folder simply replaces the text of the last
      // one.
      Type(Page(sheet), 1006, folder);
      Press(sheet, PSBTN_NEXT);
      pages.push_back(PageIndexOf(sheet));
    }
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 1, 1}));
  ASSERT_EQ(g_boxes.size(), 4u);
  // The first refused folder is the empty one, so nothing follows the line break where the folder
  // would stand.
  EXPECT_EQ(g_boxes[0], "New Channel - Input Folder|A full path of at most 255 characters is needed:\n");
  EXPECT_EQ(GetChannelCount(block_), 1);
}

TEST_F(NewChannelWizard, GoingBackToTheInputPageShowsTheDefaultAgain) {
  std::string again;
  RunWizard([&](HWND sheet) {
    NamePage(sheet, "News");
    Type(Page(sheet), 1006, "C:\\Typed\\News");
    Press(sheet, PSBTN_NEXT);
    // Going back fills the page in anew from the root and the channel name, so the typed
    // "C:\Typed\News" is gone even though Next had accepted it.
    Press(sheet, PSBTN_BACK);
    again = Text(Page(sheet), 1006);
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(again, root_ + "\\Images to do\\News");
  EXPECT_EQ(GetChannelCount(block_), 1);
}

// A full path on an absent drive passes the input page, and the failure shows only when the folder
// is to be made. The channel is added all the same, with its active flag at 3504 cleared.
TEST_F(NewChannelWizard, AFolderThatCannotBeMadeGivesAnInactiveChannel) {
  RunWizard([&](HWND sheet) {
    NamePage(sheet, "Lost");
    Type(Page(sheet), 1006, "Q:\\No drive\\Lost");
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_FINISH);
  });
  ASSERT_EQ(GetChannelCount(block_), 2);
  EXPECT_EQ(I32(Channel(1), 3504), 0);
  // Asks for at least one box and not an exact count, since just the first one is checked.
  ASSERT_FALSE(g_boxes.empty());
  EXPECT_EQ(g_boxes[0], "Failed to create directory|Q:\\No drive\\Lost");
}

// One waiting file is enough. The folder itself can be used, so the channel keeps it but starts
// inactive, unlike the new and empty folder of the first test.
TEST_F(NewChannelWizard, AnInputFolderHoldingFilesGivesAnInactiveChannel) {
  const std::string busy = folder_ / "Busy";
  CreateDirectoryA(busy.c_str(), nullptr);
  ASSERT_TRUE(WriteTestFile(busy + "\\waiting.tif", "II*"));
  g_chosenFolder = busy;
  RunWizard([&](HWND sheet) {
    NamePage(sheet, "Busy");
    Click(Page(sheet), 1263);  // the folder chooser's answer goes into the edit
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_FINISH);
  });
  ASSERT_EQ(GetChannelCount(block_), 2);
  EXPECT_STREQ(TextAt(Channel(1), 33), busy.c_str());
  EXPECT_EQ(I32(Channel(1), 3504), 0);
}

TEST_F(NewChannelWizard, ACopyHasNoStatisticsAndItsOwnRuleBlock) {
  // Longer than the name field, to show that the record and the folder treat the name differently.
  const std::string longName(40, 'L');
  RunWizard([&](HWND sheet) {
    HWND page = Page(sheet);
    // Selects copying an existing channel instead of the default settings.
    Click(page, 1116);
    Type(page, 1120, longName);
    Press(sheet, PSBTN_NEXT);
    page = Page(sheet);
    Click(page, 1275);  // the input folder of "Sports"
    Shot(sheet, "input_other_channel");
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_FINISH);
  });
  ASSERT_EQ(GetChannelCount(block_), 2);
  const ChannelRecord* copy = Channel(1);
  // The record keeps 32 of the 40 characters, while the output folder below is made from the full
  // name.
  EXPECT_EQ(std::string(TextAt(copy, 0)), std::string(32, 'L'));
  EXPECT_STREQ(TextAt(copy, 33), TextAt(Channel(0), 33));
  EXPECT_EQ(std::string(TextAt(copy, 383)), root_ + "\\Images done\\" + longName);
  // These 32 bytes are the statistics. The source was given 41, 7 and 12.5, so plain copying would
  // leave some of them nonzero.
  for (size_t at = 3816; at < 3848; ++at) ASSERT_EQ(reinterpret_cast<const uint8_t*>(copy)[at], 0) << at;
  EXPECT_EQ(I32(copy, 15932), 1);
  EXPECT_EQ(I32(copy, 15936), 8);
  // Both channels must hold the same 200 bytes at different addresses. With a shared block,
  // editing the rules of one channel would change the other.
  uint8_t* own = GetChannelRoutingBlock(block_, 1, 8);
  uint8_t* source = GetChannelRoutingBlock(block_, 0, 8);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, source);
  EXPECT_EQ(std::memcmp(own, source, 200), 0);
  // The block is found by channel and type together: the copy has one for type 8 and none for type
  // 0.
  EXPECT_EQ(GetChannelRoutingBlock(block_, 1, 0), nullptr);
}

TEST_F(NewChannelWizard, AnotherChannelOpensAFreshWizardOnTheSameParents) {
  int runs = 0;
  std::string secondInput;
  // Kept in a named function because the first script queues it later, from inside the first
  // wizard.
  std::function<void(HWND)> second = [&](HWND sheet) {
    ++runs;
    NamePage(sheet, "Second");
    secondInput = Text(Page(sheet), 1006);
    Press(sheet, PSBTN_CANCEL);
  };
  RunWizard([&](HWND sheet) {
    ++runs;
    NamePage(sheet, "First");
    // This channel is put under another parent. The second wizard must still offer the root's
    // "Images to do" and not "Elsewhere".
    Type(Page(sheet), 1006, folder_ / "Elsewhere\\First");
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_NEXT);
    // Asks for another channel after this one; SetUp had this choice off.
    Click(Page(sheet), 1273);
    Press(sheet, PSBTN_FINISH);
    // The next wizard is driven once this one has closed: the timer runs only when the
    // next message loop does.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, modal_driver::OnTimer);
    // Queued by hand because there is no body for DriveModal to call: the RunNewChannelWizard call
    // already running opens the second window.
    modal_driver::Queue().push_back({timer, "", second});
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(secondInput, root_ + "\\Images to do\\Second");
  // "Sports" and "First"; the second wizard was cancelled and adds nothing.
  EXPECT_EQ(GetChannelCount(block_), 2);
}

TEST_F(NewChannelWizard, ProfileGroupsWriteOnlyNamesInsideTheProfilesFolder) {
  using namespace colour_test;
  std::vector<uint8_t> group = GroupHead(3, 3);
  // One ordinary name, one that climbs out of the Profiles folder, and one whose file is already
  // there.
  const char* names[3] = {"Coated", "..\\evil", "Kept"};
  for (int i = 0; i < 3; ++i) {
    // Name slots are 33 bytes long from offset 19, so they start at 19, 52 and 85. The slot is
    // zeroed first because the next copy leaves out the closing zero.
    std::memset(&group[19 + 33 * i], 0, 33);
    std::memcpy(&group[19 + 33 * i], names[i], std::strlen(names[i]));
    // The last argument differs for each entry (10, 11, 12), so their data can be told apart.
    Append(group, EntryBytes(0, 0, static_cast<uint8_t>(10 + i)));
  }
  g_chosenGroup = folder_ / "groups.pgp";
  ASSERT_TRUE(WriteTestFile(g_chosenGroup, std::string(group.begin(), group.end())));
  ASSERT_TRUE(WriteTestFile(folder_ / "Profiles\\Kept.prf", "existing"));
  Shell().shellGeneration = 2;  // the owner-drawn form of the format page
  RunWizard([&](HWND sheet) {
    NamePage(sheet, "Profiles");
    Press(sheet, PSBTN_NEXT);
    Press(sheet, PSBTN_NEXT);
    // The profiles are written by this click and not by Finish: the wizard is cancelled
    // afterwards, yet Coated.prf has to exist.
    Click(Page(sheet), 1174);
    Shot(sheet, "format_184");
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(GetFileAttributesA((folder_ / "Profiles\\Coated.prf").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributesA((folder_ / "Profiles\\Coated.prf").c_str()), INVALID_FILE_ATTRIBUTES);
  // Checked both directly and by the path with "..", which lead to the same place beside the
  // Profiles folder.
  EXPECT_EQ(GetFileAttributesA((folder_ / "evil.prf").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA((folder_ / "Profiles\\..\\evil.prf").c_str()), INVALID_FILE_ATTRIBUTES);
  // A profile that is already there keeps its contents and is not replaced by the one in the
  // group.
  EXPECT_EQ(ReadTestFile(folder_ / "Profiles\\Kept.prf"), "existing");
  EXPECT_EQ(GetChannelCount(block_), 1);
}

// An empty configuration, so there is no channel to copy from.
class NewChannelWizardWithoutChannels : public NewChannelWizard {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which builds the file from this count.
    channelCount_ = 0;
    NewChannelWizard::SetUp();
  }
};

TEST_F(NewChannelWizardWithoutChannels, CopyControlsAreDisabled) {
  bool copyName = true, copyInput = true, copyOutput = true;
  RunWizard([&](HWND sheet) {
    copyName = IsWindowEnabled(GetDlgItem(Page(sheet), 1116)) != 0;
    NamePage(sheet, "First");
    copyInput = IsWindowEnabled(GetDlgItem(Page(sheet), 1275)) != 0;
    Press(sheet, PSBTN_NEXT);
    // The output page uses the same id 1275 as the input page, so the page has to be fetched again
    // after Next.
    copyOutput = IsWindowEnabled(GetDlgItem(Page(sheet), 1275)) != 0;
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_FALSE(copyName);
  EXPECT_FALSE(copyInput);
  EXPECT_FALSE(copyOutput);
  EXPECT_EQ(GetChannelCount(block_), 0);
}

// A configuration that already holds 256 channels, the most the wizard will add to.
class NewChannelWizardAtTheLimit : public NewChannelWizard {
 protected:
  void SetUp() override {
    channelCount_ = 256;
    NewChannelWizard::SetUp();
  }
};

TEST_F(NewChannelWizardAtTheLimit, OpensNoWizardWith256Channels) {
  ASSERT_EQ(GetChannelCount(block_), 256);
  bool opened = false;
  // Expected never to run. It still cancels, so a wizard that did open would close and fail the
  // check below instead of waiting for the watchdog.
  RunWizard([&](HWND sheet) {
    opened = true;
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_FALSE(opened);
  EXPECT_EQ(GetChannelCount(block_), 256);
}

}  // namespace
