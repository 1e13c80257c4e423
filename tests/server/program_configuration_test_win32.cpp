// The real program under Wine with configuration files on disk: the previous
// version's file taken over at start; File, Open of a file that is no configuration,
// which leaves the working configuration as it was; File, Save as and File, New. The
// converted file has no common root, so the first-start wizard runs at start (finished)
// and again after New (cancelled).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/server/program_run_win32.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

using namespace fixture;

namespace {

constexpr int kFileNameEdit = 0x480;  // the old-style open dialog's file name field

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The wizard's current page when it holds control `id`.
HWND WizardPageWith(HWND sheet, int id) {
  for (int i = 0; i < 100; ++i) {
    HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (page && GetDlgItem(page, id)) return page;
    Sleep(50);
  }
  return nullptr;
}

// A converted configuration has no common root: the first-start wizard comes up. It
// is finished with `base`, no share, no volume and no channel.
void FinishFirstStartWizard(const ProgramRun& program, const std::string& base) {
  HWND sheet = WaitForThreadDialog(program.mainThreadId(), "Welcome to the startup wizard", 15000);
  ASSERT_NE(sheet, nullptr) << "no first-start wizard";
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  HWND page = WizardPageWith(sheet, 1006);
  ASSERT_NE(page, nullptr) << "no base folder page";
  SetDlgItemTextA(page, 1006, base.c_str());
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  page = WizardPageWith(sheet, 1111);
  ASSERT_NE(page, nullptr) << "no share page";
  CheckDlgButton(page, 1111, BST_UNCHECKED);
  CheckDlgButton(page, 1110, BST_UNCHECKED);
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  page = WizardPageWith(sheet, 1272);
  ASSERT_NE(page, nullptr) << "no finish page";
  CheckDlgButton(page, 1272, BST_UNCHECKED);
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  for (int i = 0; i < 100 && IsWindow(sheet); ++i) Sleep(100);
  ASSERT_FALSE(IsWindow(sheet));
}

TEST(ProgramConfiguration, TakeOverOfTheOldFileFailedOpenSaveAsAndNew) {
  TempFolder folder;
  PreviousConfigurationFixture old;
  old.channels.resize(1);
  old.channels[0].name = "Night desk";
  old.channels[0].input = folder / "In";
  const std::string oldBytes = old.Build();
  ASSERT_TRUE(WriteTestFile(folder / "PLATEWELL CONFIGURATION DATA", oldBytes));

  ProgramRun program(folder.path(), "");
  ASSERT_TRUE(program.started());
  // The previous format is converted, and the operator is told.
  ASSERT_TRUE(AnswerDialog(program, "Converting old configuration data", IDOK, "conversion_notice"));
  HWND window = program.WaitForMainWindow(30000);
  ASSERT_NE(window, nullptr);
  program.CloseLogo(8000);
  FinishFirstStartWizard(program, folder / "Images");
  PostCommand(window, 1000);  // back from the Configuration page the wizard leaves open
  ASSERT_NE(WaitForChildWindow(window, "MyActivityClass", 10000), nullptr);

  const std::string configuration = folder / "Configuration\\Platewell CONFIGURATION DATA";
  const std::string moved = folder / "Configuration Backup\\Old PLATEWELL CONFIGURATION DATA";
  ASSERT_TRUE(Exists(configuration));
  EXPECT_FALSE(Exists(folder / "PLATEWELL CONFIGURATION DATA"));
  ASSERT_TRUE(Exists(moved));
  EXPECT_TRUE(ReadTestFile(moved) == oldBytes);
  const std::string working = ReadTestFile(configuration);
  ASSERT_GE(working.size(), kBlockBytes + kChannelBytes);
  EXPECT_EQ(GetI32(working, kMagicAt), kMagic);
  EXPECT_EQ(GetI32(working, kChannelCountAt), 1);
  EXPECT_EQ(GetText(working, kBlockBytes + kNameAt), "Night desk");
  EXPECT_EQ(GetText(working, kRootAt), folder / "Images");
  EXPECT_TRUE(Exists(folder / "Images\\Errors\\Unknown Files"));

  // File, Open of random bytes: no save first, the file chosen, and the question
  // about an unknown format answered No.
  const std::string random = folder / "random.scd";
  ASSERT_TRUE(WriteTestFile(random, RandomBytes(120000, 2026)));
  PostCommand(window, 202);
  ASSERT_TRUE(AnswerDialog(program, "Do you want to save current configuration", IDNO));
  HWND dialog = WaitForThreadDialog(program.mainThreadId(), "Open Configuration", 15000);
  ASSERT_NE(dialog, nullptr) << "no open dialog";
  SetDlgItemTextA(dialog, kFileNameEdit, random.c_str());
  PressDialogButton(dialog, IDOK);
  ASSERT_TRUE(AnswerDialog(program, "not compatible", IDNO, "unknown_file_question"));
  ASSERT_NE(WaitForChildWindow(window, "MyActivityClass", 10000), nullptr) << "the page did not come back";

  EXPECT_TRUE(program.IsRunning()) << "refusing the file ended the program";
  EXPECT_TRUE(ReadTestFile(configuration) == working) << "the working configuration changed";
  EXPECT_TRUE(ReadTestFile(random) == RandomBytes(120000, 2026));
  char last[256] = "";
  GetPrivateProfileStringA("Startup", "Lastfile", "", last, sizeof last, (folder / "Platewell.INI").c_str());
  EXPECT_STREQ(last, "");

  // File, Save as: a copy of the working configuration under the name chosen.
  const std::string copy = folder / "copy.scd";
  PostCommand(window, 203);
  dialog = WaitForThreadDialog(program.mainThreadId(), "Save Configuration", 15000);
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  SetDlgItemTextA(dialog, kFileNameEdit, copy.c_str());
  PressDialogButton(dialog, IDOK);
  for (int i = 0; i < 100 && !Exists(copy); ++i) Sleep(100);
  const std::string copied = ReadTestFile(copy);
  ASSERT_GE(copied.size(), kBlockBytes + kChannelBytes);
  EXPECT_EQ(GetText(copied, kBlockBytes + kNameAt), "Night desk");

  // File, New without saving first: an empty configuration at the configuration path.
  PostCommand(window, 201);
  ASSERT_TRUE(AnswerDialog(program, "Do you want to save current configuration", IDNO));
  // The first-start wizard runs on the new configuration; cancelled, it changes nothing.
  HWND wizard = WaitForThreadDialog(program.mainThreadId(), "Welcome to the startup wizard", 15000);
  ASSERT_NE(wizard, nullptr) << "no first-start wizard";
  LetWindowsSettle(500);
  SaveArtifactShot(wizard, "first_start_wizard_after_new");
  PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  for (int i = 0; i < 50 && IsWindow(wizard); ++i) Sleep(100);
  EXPECT_FALSE(IsWindow(wizard));
  for (int i = 0; i < 100 && GetI32(ReadTestFile(configuration), kChannelCountAt) != 0; ++i) Sleep(100);
  EXPECT_EQ(GetI32(ReadTestFile(configuration), kChannelCountAt), 0);
  ASSERT_NE(WaitForChildWindow(window, "MyActivityClass", 10000), nullptr);

  QuitWithYes(program, window);
  const std::string atExit = ReadTestFile(configuration);
  EXPECT_EQ(GetI32(atExit, kMagicAt), kMagic);
  EXPECT_EQ(GetI32(atExit, kChannelCountAt), 0);
  EXPECT_EQ(GetText(atExit, kHomeAt), folder.path());
}

}  // namespace
