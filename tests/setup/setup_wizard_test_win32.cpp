// The first-start wizard driven through its pages: what each page shows and refuses,
// and what Finish leaves on disk and in the saved configuration.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/configuration_file_store.h"
#include "base/configuration_services.h"
#include "step_driver_win32.h"
#include "server/program_fonts_win32.h"
#include "server/program_shell_win32.h"
#include "server/stand_ins_win32.h"
#include "server/upper_layer_hooks_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "setup/setup_wizard_win32.h"
#include "tests/support/temp_folder.h"

namespace {

// Globals, because the observer and the wizard runner are plain function pointers and cannot carry
// the fixture with them. SetUp resets both before each fixture test.
std::vector<std::string> g_boxes;
int g_channelWizardRuns = 0;

int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

// Takes the place of the channel wizard, so a test can tell whether it was started without having
// to drive its pages.
void CountChannelWizard(HWND) { ++g_channelWizardRuns; }

// Copies the four bytes instead of casting the pointer, so the offset needs no alignment.
int32_t WordAt(const void* record, size_t offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, 4);
  return value;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, so a missing path
  // would pass the directory test alone.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Unlike the setup window fixture, this one saves through the Win32 file store into a temporary
// folder, so a test can look at the disk after Finish. The steps find the wizard through the
// thread's active dialog, since the run functions return only when it has closed.
class SetupWizard : public testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    g_channelWizardRuns = 0;
    SetSetupBoxObserver(RecordBox);
    SetNewChannelWizardRunnerForTest(CountChannelWizard);
    CreateProgramFonts();
    ConfigurationServices services;
    services.files = GetWin32ConfigurationFileStore();
    // The services go in before the first configuration call, so that loading and saving both use
    // the file store.
    SetConfigurationServices(services);
    LoadConfiguration(&block_, "", nullptr, nullptr);
    ASSERT_NE(block_, nullptr);
    Shell().configuration = block_;
    configurationPath_ = temp_ / "Platewell CONFIGURATION DATA";
    // Where Finish saves. The tests load this file again, or check that it was not made.
    std::strcpy(Shell().paths.configuration, configurationPath_.c_str());
  }
  void TearDown() override {
    SetSetupBoxObserver(nullptr);
    SetNewChannelWizardRunnerForTest(nullptr);
    // The shell lets go of the block and the path before the block is freed.
    Shell().configuration = nullptr;
    Shell().paths.configuration[0] = 0;
    FreeConfiguration(block_);
    SetConfigurationServices(ConfigurationServices());
  }

  static HWND Sheet() { return ActiveDialog(); }
  static HWND Page() {
    HWND sheet = Sheet();
    return sheet ? reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
  }
  // The current page when it is the one holding control `id`.
  static HWND PageWith(int id) {
    // Null also while the sheet is not up yet or another page is current, which lets a step return
    // false and be tried again on the next tick.
    HWND page = Page();
    return page && GetDlgItem(page, id) && IsWindowVisible(page) ? page : nullptr;
  }
  // Posts the press instead of sending it, so the step returns before the page reacts; a box or
  // page change then does not run inside the step. The effect comes later, so the next step must
  // wait for its page or for some ticks.
  static ModalStep Press(int button) {
    return [button]() {
      PostMessageA(Sheet(), PSM_PRESSBUTTON, button, 0);
      return true;
    };
  }
  // Also serves as the wait for a page: it stays unfinished until the page holding `id` is current
  // and visible.
  static ModalStep Shoot(int id, const std::string& name) {
    return [id, name]() {
      if (!PageWith(id)) return false;
      ShootWindow(Sheet(), name);
      return true;
    };
  }
  // `pageControl` tells which page must be current and `id` names the edit to fill. They differ
  // when the page is known by another control, as with 1111 and 1112 on the share page.
  static ModalStep SetText(int pageControl, int id, const std::string& text) {
    return [pageControl, id, text]() {
      HWND page = PageWith(pageControl);
      if (!page) return false;
      SetDlgItemTextA(page, id, text.c_str());
      return true;
    };
  }

  TempFolder temp_;
  std::string configurationPath_;
  ConfigurationBlock* block_ = nullptr;
};

TEST(SetupWizardHook, TheShellRunsTheWizardThroughItsHook) {
  InstallUpperLayers();
  // Compares the function pointers only; no wizard is opened.
  EXPECT_EQ(GetUpperLayerHooks().runFirstStartWizard, &RunFirstStartWizardForShell);
}

TEST_F(SetupWizard, FirstStartBuildsTheTreeSaysWhatThePlatformLacksAndGoesOn) {
  const std::string base = temp_ / "Images";
  std::string defaultBase, shareName, volumeName, pageTitles;
  bool shareChecked = false, volumeChecked = false, channelChecked = false;
  int shareLimit = 0, volumeLimit = 0;
  // Collects the captions in page order, each closed by a semicolon, so that one comparison checks
  // both the titles and their sequence.
  auto title = [&pageTitles]() {
    pageTitles += WindowText(Sheet()) + ";";
    return true;
  };
  // Must exist before the wizard starts, because the call below blocks in the wizard's own message
  // loop and only the driver's timer can act there. The lambdas capture locals by reference, which
  // stay alive until the test ends.
  ModalDriver driver({
      WaitTicks(4), Shoot(1001, "setup_wizard_1_welcome"), title, Press(PSBTN_NEXT),
      Shoot(1006, "setup_wizard_2_base_folder"), title,
      [&]() {
        // No null check is needed: the Shoot step before it finishes only once page 1006 is
        // current, and nothing has been pressed since.
        defaultBase = WindowText(GetDlgItem(PageWith(1006), 1006));
        return true;
      },
      SetText(1006, 1006, base), Press(PSBTN_NEXT),
      Shoot(1111, "setup_wizard_3_share"), title,
      [&]() {
        HWND page = PageWith(1111);
        shareName = WindowText(GetDlgItem(page, 1007));
        volumeName = WindowText(GetDlgItem(page, 1112));
        shareChecked = IsDlgButtonChecked(page, 1111) == BST_CHECKED;
        volumeChecked = IsDlgButtonChecked(page, 1110) == BST_CHECKED;
        shareLimit = static_cast<int>(SendDlgItemMessageA(page, 1007, EM_GETLIMITTEXT, 0, 0));
        volumeLimit = static_cast<int>(SendDlgItemMessageA(page, 1112, EM_GETLIMITTEXT, 0, 0));
        return true;
      },
      Press(PSBTN_NEXT), Shoot(1272, "setup_wizard_4_finish"), title,
      [&]() {
        channelChecked = IsDlgButtonChecked(PageWith(1272), 1272) == BST_CHECKED;
        return true;
      },
      Press(PSBTN_FINISH),
  });
  EXPECT_EQ(RunFirstStartWizardForShell(nullptr), kFirstStartCompleted);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();

  EXPECT_EQ(pageTitles,
            "Welcome to the startup wizard;Startup - Base folder;Startup - Share on the network;Finish;");
  // A drive letter and the eight characters of ":\Images" make nine. The letter itself is left
  // open because it depends on the machine.
  ASSERT_EQ(defaultBase.size(), 9u);
  EXPECT_EQ(defaultBase.substr(1), ":\\Images");
  EXPECT_EQ(shareName, "Images");
  EXPECT_EQ(volumeName, "Images");
  EXPECT_TRUE(shareChecked && volumeChecked && channelChecked);
  EXPECT_EQ(shareLimit, 80);
  EXPECT_EQ(volumeLimit, 27);

  // Under Wine: no share (its system text is shown), no volume, and no "Info" question.
  ASSERT_EQ(g_boxes.size(), 2u);
  // The share is refused with code 50 (not supported); the box gives the system's text.
  char reason[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_NOT_SUPPORTED, 0, reason,
                 sizeof reason, nullptr);
  // System messages end in a line break, which the box text does not carry, so trailing breaks and
  // blanks are cut before comparing.
  std::string expectedReason = reason;
  while (!expectedReason.empty() && std::strchr("\r\n ", expectedReason.back())) expectedReason.pop_back();
  // Without this, an empty system text would let a box that gives no reason pass.
  ASSERT_FALSE(expectedReason.empty());
  EXPECT_EQ(g_boxes[0], "Failed to create share|Images\n" + expectedReason);
  EXPECT_EQ(g_boxes[1],
            "Failed to create Macintosh volume|Images\nMacintosh file services are not available on this computer");
  EXPECT_EQ(g_channelWizardRuns, 1);

  // The empty entry stands for the base folder itself.
  for (const char* folder : {"", "\\Images to do", "\\Images done", "\\Errors", "\\Errors\\Error Files",
                             "\\Errors\\Unknown Files"}) {
    EXPECT_TRUE(IsFolder(base + folder)) << folder;
  }
  // The saved configuration holds the root, the common folders and two purge records.
  ConfigurationBlock* saved = nullptr;
  // Loads into a second block, so the checks below see what was written to disk and not what the
  // wizard left in memory.
  ASSERT_EQ(LoadConfiguration(&saved, configurationPath_.c_str(), nullptr, nullptr), kConfigurationLoaded);
  char folder[kCommonFolderBytes];
  EXPECT_EQ(std::string(GetCommonRootFolder(saved, folder)), base);
  EXPECT_EQ(std::string(GetCommonFolder(saved, kCommonErrorFolder, folder)), base + "\\Errors\\Error Files");
  EXPECT_EQ(std::string(GetCommonFolder(saved, kCommonUnknownFolder, folder)), base + "\\Errors\\Unknown Files");
  ASSERT_EQ(GetFilePurgeCount(saved), 2);
  // The expected records in their saved order: the two differ in name, folder and the limit at
  // offset 760, while the other words checked are the same for both.
  const struct {
    const char* name;
    std::string folder;
    int32_t limit;
  } records[] = {{"Error Files", base + "\\Errors\\Error Files", 50}, {"Unknown Files", base + "\\Errors\\Unknown Files", 100}};
  for (int i = 0; i < 2; ++i) {
    FilePurgeRecord record;
    GetFilePurgeCopy(saved, &record, i);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), records[i].name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 33)), records[i].folder);
    EXPECT_EQ(WordAt(bytes, 384), 1);
    EXPECT_EQ(WordAt(bytes, 756), 1);
    EXPECT_EQ(WordAt(bytes, 760), records[i].limit);
    EXPECT_EQ(WordAt(bytes, 788), 0);
    EXPECT_EQ(WordAt(bytes, 764), 0);  // no age rule
  }
  FreeConfiguration(saved);
}

TEST_F(SetupWizard, BaseFolderThatIsNotFullOrLeavesNoRoomKeepsThePage) {
  // 243 characters, so the path itself is under 255. With "\Errors\Unknown Files", 21 more, it
  // would reach 264, so it leaves no room for the tree below it.
  const std::string tooDeep = "C:\\" + std::string(240, 'd');
  std::vector<bool> stayed;
  // Runs after three ticks of waiting, so a page that wrongly accepted the path has had time to
  // change. It answers true either way, and the comparison after the run reports the result.
  auto stillOnBasePage = [&stayed]() {
    stayed.push_back(PageWith(1006) != nullptr);
    return true;
  };
  ModalDriver driver({
      WaitTicks(2), Press(PSBTN_NEXT), SetText(1006, 1006, "Images"), Press(PSBTN_NEXT), WaitTicks(3),
      stillOnBasePage, SetText(1006, 1006, tooDeep), Press(PSBTN_NEXT), WaitTicks(3), stillOnBasePage,
      Press(PSBTN_CANCEL),
  });
  EXPECT_EQ(RunFirstStartWizardForShell(nullptr), kFirstStartCancelled);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  EXPECT_EQ(stayed, std::vector<bool>({true, true}));
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0], "Startup - Base folder|A full path of at most 255 characters is needed:\nImages");
  EXPECT_EQ(g_boxes[1], "Startup - Base folder|A full path of at most 255 characters is needed:\n" + tooDeep);
  char root[kCommonFolderBytes];
  // The cancelled run has left the block in memory without a root folder.
  EXPECT_STREQ(GetCommonRootFolder(block_, root), "");
  EXPECT_EQ(g_channelWizardRuns, 0);
}

TEST_F(SetupWizard, VolumeNameWithAQuoteIsRefusedAndAClearedShareIsNotMade) {
  const std::string base = temp_ / "Pictures";
  // Holds several of the refused characters: a quote, a backslash, a colon and a greater-than
  // sign.
  const std::string attack = "a\" & echo x > C:\\p.txt & \"";
  bool stayed = false;
  ModalDriver driver({
      WaitTicks(2), Press(PSBTN_NEXT), SetText(1006, 1006, base), Press(PSBTN_NEXT),
      SetText(1111, 1112, attack), Press(PSBTN_NEXT), WaitTicks(3),
      [&stayed]() {
        stayed = PageWith(1111) != nullptr;
        HWND page = PageWith(1111);
        // If the page was left by mistake the step still answers true, so the run goes on and the
        // failure shows in `stayed`.
        if (page) {
          // Both boxes are cleared while the refused name stays in its edit. The next press gets
          // through, so the name counts only while a box asks for it.
          CheckDlgButton(page, 1111, BST_UNCHECKED);
          CheckDlgButton(page, 1110, BST_UNCHECKED);
        }
        return true;
      },
      Press(PSBTN_NEXT), Shoot(1272, "setup_wizard_4_finish_again"),
      [&]() {
        CheckDlgButton(PageWith(1272), 1272, BST_UNCHECKED);
        return true;
      },
      Press(PSBTN_FINISH),
  });
  EXPECT_EQ(RunSetupWizard(nullptr), 1);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  EXPECT_TRUE(stayed);
  ASSERT_EQ(g_boxes.size(), 1u);  // the refused name; then neither share nor volume
  EXPECT_EQ(g_boxes[0].rfind("Startup - Share on the network|A name cannot contain any of these characters:", 0), 0u)
      << g_boxes[0];
  // Run as a command line, the text would have created this file through its redirection.
  EXPECT_EQ(GetFileAttributesA("C:\\p.txt"), INVALID_FILE_ATTRIBUTES);
  // Clearing the share and the volume does not stop the folder tree from being built.
  EXPECT_TRUE(IsFolder(base + "\\Errors\\Unknown Files"));
  EXPECT_EQ(g_channelWizardRuns, 0);  // the box was cleared
}

TEST_F(SetupWizard, BaseOnAMissingDriveShowsThePathCreatesNothingAndStartsNoChannel) {
  char missing[] = "Q:\\Images";
  const DWORD drives = GetLogicalDrives();
  // Looks for an unused letter from Z down to E. Bit 0 of the drive mask is A, so Z is bit 25; the
  // first clear bit gives the letter.
  for (char letter = 'Z'; letter > 'D'; --letter) {
    if (!(drives & (1u << (letter - 'A')))) {
      missing[0] = letter;
      break;
    }
  }
  ModalDriver driver({
      WaitTicks(2), Press(PSBTN_NEXT), SetText(1006, 1006, missing), Press(PSBTN_NEXT),
      [] {
        HWND page = PageWith(1111);
        // Retries until the share page is up, since the press before it was only posted.
        if (!page) return false;
        CheckDlgButton(page, 1111, BST_UNCHECKED);
        CheckDlgButton(page, 1110, BST_UNCHECKED);
        return true;
      },
      Press(PSBTN_NEXT), WaitTicks(2), Press(PSBTN_FINISH),
  });
  EXPECT_EQ(RunSetupWizard(nullptr), 1);  // it still closes as finished
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  // One box only: after the base folder fails, nothing is reported for the folders below it.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], std::string("Failed to create directory|") + missing);
  char root[kCommonFolderBytes];
  EXPECT_STREQ(GetCommonRootFolder(block_, root), "");
  EXPECT_EQ(GetFilePurgeCount(block_), 0);
  // The box on the last page was never touched here, and the first run shows that it starts
  // checked, so it is the failure that holds the channel wizard back.
  EXPECT_EQ(g_channelWizardRuns, 0);
  // The failed run has saved nothing either.
  EXPECT_EQ(GetFileAttributesA(configurationPath_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A base folder that already lies in a Macintosh volume gets no volume controls and no
// volume.
TEST_F(SetupWizard, BaseInsideAVolumeHidesTheVolumeControls) {
  const std::string base = temp_ / "Shared";
  CreateDirectoryA(base.c_str(), nullptr);
  constexpr char kVolumesKey[] = "SYSTEM\\CurrentControlSet\\Services\\MacFile\\Parameters\\Volumes";
  HKEY volumes = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kVolumesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &volumes, nullptr),
            ERROR_SUCCESS);
  // REG_MULTI_SZ data ends with an empty string, so two NULs are needed. The length is given
  // because a plain literal would stop at the first one.
  const std::string data = "Path=" + temp_.path() + std::string("\0\0", 2);
  RegSetValueExA(volumes, "Desk", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
  RegCloseKey(volumes);
  // Start as true, so that a step that never ran cannot pass for hidden controls.
  bool controlsShown[3] = {true, true, true};
  ModalDriver driver({
      WaitTicks(2), Press(PSBTN_NEXT), SetText(1006, 1006, base), Press(PSBTN_NEXT),
      [&controlsShown]() {
        HWND page = PageWith(1111);
        if (!page) return false;
        const int volumeControls[3] = {1110, 1112, 1114};
        // IsWindowVisible also needs visible parents. PageWith has already found the page visible,
        // so false here means that the control itself is hidden.
        for (int i = 0; i < 3; ++i) controlsShown[i] = IsWindowVisible(GetDlgItem(page, volumeControls[i]));
        CheckDlgButton(page, 1111, BST_UNCHECKED);
        return true;
      },
      Shoot(1111, "setup_wizard_3_share_in_volume"), Press(PSBTN_NEXT), WaitTicks(2), Press(PSBTN_FINISH),
  });
  const int result = RunSetupWizard(nullptr);
  // Removed before the first check, because a failing ASSERT returns at once and would leave the
  // volume in the registry for later tests.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kVolumesKey);
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  EXPECT_FALSE(controlsShown[0] || controlsShown[1] || controlsShown[2]);
  EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];  // no volume was tried
  EXPECT_TRUE(IsFolder(base + "\\Images to do"));
}

}  // namespace
