/*
 * Starts the built program in an empty temporary folder, checks and photographs its main window,
 * then closes it and expects a clean exit.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

TEST(MainWindow, OpensAsPlatewellAt640By480AndEndsWhenClosed) {
  TempFolder programFolder;
  std::string command = "\"" + ExecutableFolder() + "\\Platewell.exe\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The command goes in as a writable buffer, which is the parameter's type; the temporary folder
  // becomes the working directory.
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, programFolder.path().c_str(),
                             &startup, &process))
      << command;

  HWND window = WaitForWindow("Platewell", "Platewell", 30000);
  ASSERT_NE(window, nullptr) << "no Platewell window appeared";
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 640);
  EXPECT_EQ(rect.bottom - rect.top, 480);
  Sleep(500);
  EXPECT_TRUE(SaveArtifactShot(window, "main_window"));

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 15000), WAIT_OBJECT_0);
  // Starts at 1, so a failed query of the exit code cannot pass for success.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}
