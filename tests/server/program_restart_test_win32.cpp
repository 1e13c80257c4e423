// The real program under Wine after a crash: a fault restarts it with "-KR", and a
// restarted process counts its restarts and paces its first engine call.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/server/program_run_win32.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/temp_folder.h"

using namespace fixture;

namespace {

// The history lines of a configuration file, read from their documented places.
std::vector<std::string> HistoryLines(const std::string& file) {
  std::vector<std::string> lines;
  if (file.size() < kBlockBytes) return lines;
  const int32_t channels = GetI32(file, kChannelCountAt), purges = GetI32(file, kPurgeCountAt);
  const int32_t count = GetI32(file, kHistoryCountAt);
  if (channels != 0 || purges != 0) return lines;  // these tests keep both at 0
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = kBlockBytes + static_cast<size_t>(i) * kHistoryBytes;
    if (at + kHistoryBytes > file.size()) break;
    lines.push_back(GetText(file, at));
  }
  return lines;
}

TEST(ProgramRestart, ASecondRestartWithinHalfAnHourWaitsFiveMinutes) {
  TempFolder folder;
  const std::string ini = folder / "Platewell.INI";
  const long long now = static_cast<long long>(std::time(nullptr));
  WritePrivateProfileStringA("Restart", "Count", "1", ini.c_str());
  WritePrivateProfileStringA("Restart", "Time", std::to_string(now - 60).c_str(), ini.c_str());

  ProgramRun program(folder.path(), "-KR");
  ASSERT_TRUE(program.started());
  bool logoSeen = false;
  HWND window = program.WaitForMainWindowWatchingLogo(30000, &logoSeen);
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 10; ++i) {
    if (program.FindOwnWindow("MyLogoClass")) logoSeen = true;
    Sleep(100);
  }
  EXPECT_FALSE(logoSeen) << "a restarted process shows no logo";
  EXPECT_EQ(IniValue(ini, "Restart", "Count"), "2");
  const long long written = std::atoll(IniValue(ini, "Restart", "Time").c_str());
  EXPECT_GE(written, now);
  EXPECT_LE(written, now + 120);

  // Exit during the five-minute wait is prompt: the wait is a safe point.
  QuitWithYes(program, window);
  const auto lines = HistoryLines(ReadTestFile(folder / "Configuration\\Platewell CONFIGURATION DATA"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(EndsWith(lines[0], "  *** Platewell Restarted ***  WAIT 5 MIN")) << lines[0];
}

TEST(ProgramRestart, AFaultRestartsTheProgramWithMinusKR) {
  TempFolder folder;
  ProgramRun program(folder.path(), "");
  ASSERT_TRUE(program.started());
  HWND window = program.WaitForMainWindow(30000);
  ASSERT_NE(window, nullptr);
  program.CloseLogo(8000);

  // A thread of the program that starts at an address holding no code: a fault no
  // one handles.
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, program.processId());
  ASSERT_NE(process, nullptr);
  HANDLE fault = CreateRemoteThread(process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(0x10), nullptr, 0,
                                    nullptr);
  ASSERT_NE(fault, nullptr);
  CloseHandle(fault);
  CloseHandle(process);
  DWORD code = 99;
  ASSERT_TRUE(program.WaitForExit(15000, &code)) << "the faulting process kept running";
  EXPECT_EQ(code, 0u);

  HWND restartedWindow = WaitForOtherMainWindow(program.processId(), 30000);
  ASSERT_NE(restartedWindow, nullptr) << "the program was not started again";
  ProgramRun restarted(restartedWindow);
  EXPECT_EQ(IniValue(folder / "Platewell.INI", "Restart", "Count"), "1");
  QuitWithYes(restarted, restartedWindow);
  // The crashed process saved nothing; the restarted one wrote its line.
  const auto lines = HistoryLines(ReadTestFile(folder / "Configuration\\Platewell CONFIGURATION DATA"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(EndsWith(lines[0], "  *** Platewell Restarted ***")) << lines[0];
}

}  // namespace
