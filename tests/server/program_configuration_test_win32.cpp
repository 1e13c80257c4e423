// The real program under Wine with configuration files on disk: the previous
// version's file taken over at start; File, Open of a file that is no configuration,
// which leaves the working configuration as it was; File, Save as and File, New.
#include <windows.h>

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
