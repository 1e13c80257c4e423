// The real program under Wine: one instance with its main window, page tabs and
// pages, the quit question and what is on disk after a normal start and exit.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/configuration_file_store.h"
#include "tests/server/program_run_win32.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

constexpr DWORD kStartMs = 30000;

// The files of the folder (not its subfolders).
int CountFiles(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int files = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

// Loads a configuration file the way the program does, with the Win32 file store.
class LoadedConfiguration {
 public:
  explicit LoadedConfiguration(const std::string& path) {
    ConfigurationServices services;
    services.files = GetWin32ConfigurationFileStore();
    SetConfigurationServices(services);
    result_ = LoadConfiguration(&block_, path.c_str(), nullptr, nullptr);
  }
  ~LoadedConfiguration() {
    FreeConfiguration(block_);
    SetConfigurationServices(ConfigurationServices());
  }
  LoadedConfiguration(const LoadedConfiguration&) = delete;
  LoadedConfiguration& operator=(const LoadedConfiguration&) = delete;
  int result() const { return result_; }
  ConfigurationBlock* block() const { return block_; }
  std::string HistoryLine(int index) const {
    char line[kHistoryLineBytes] = "";
    GetHistoryLogLine(block_, line, index);
    return line;
  }

 private:
  ConfigurationBlock* block_ = nullptr;
  int result_ = -99;
};

void ExpectPage(HWND window, const char* className) {
  HWND page = WaitForChildWindow(window, className, 5000);
  ASSERT_NE(page, nullptr) << className;
  const RECT rect = RectInParent(page);
  EXPECT_EQ(rect.left, 6) << className;
  EXPECT_EQ(rect.top, 31) << className;
  EXPECT_EQ(rect.right - rect.left, 626) << className;
  EXPECT_EQ(rect.bottom - rect.top, 404) << className;
  EXPECT_EQ(WindowText(page), "Setup") << className;
}

TEST(ProgramWindow, OneInstanceWithItsTabsPagesAndQuitQuestion) {
  TempFolder folder;
  ProgramRun first(folder.path(), "");
  ASSERT_TRUE(first.started());
  Sleep(500);
  // A second start during the first one's start-up, before its main window exists.
  {
    ProgramRun early(folder.path(), "");
    DWORD code = 99;
    EXPECT_TRUE(early.WaitForExit(15000, &code)) << "a second instance kept running";
    EXPECT_EQ(code, 0u);
  }
  bool logoSeen = false;
  HWND window = first.WaitForMainWindowWatchingLogo(kStartMs, &logoSeen);
  ASSERT_NE(window, nullptr) << "no Platewell window appeared";
  EXPECT_TRUE(logoSeen);
  EXPECT_TRUE(first.CloseLogo(8000));

  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 640);
  EXPECT_EQ(rect.bottom - rect.top, 480);
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 640) / 2);
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

  for (int i = 0; i < 3; ++i) {
    HWND button = GetDlgItem(window, 1000 + i);
    ASSERT_NE(button, nullptr) << "tab button " << 1000 + i;
    const RECT place = RectInParent(button);
    EXPECT_EQ(place.left, 17 + 205 * i) << i;
    EXPECT_EQ(place.top, 6) << i;
    EXPECT_EQ(place.right - place.left, 193) << i;
    EXPECT_EQ(place.bottom - place.top, 20) << i;
  }
  EXPECT_EQ(GetDlgItem(window, 1003), nullptr);
  ExpectPage(window, "MyActivityClass");
  // The Activity page shows the history log: the line of this start is its last.
  HWND history = GetDlgItem(FindWindowExA(window, nullptr, "MyActivityClass", nullptr), 0);
  const LRESULT lines = SendMessageA(history, LB_GETCOUNT, 0, 0);
  ASSERT_GE(lines, 1);
  // Read across the process boundary in the wide form, which the system carries over.
  wchar_t wide[512] = L"";
  ASSERT_LT(SendMessageW(history, LB_GETTEXTLEN, lines - 1, 0), 500);
  SendMessageW(history, LB_GETTEXT, lines - 1, reinterpret_cast<LPARAM>(wide));
  char last[1024] = "";
  WideCharToMultiByte(CP_ACP, 0, wide, -1, last, sizeof last, nullptr, nullptr);
  EXPECT_TRUE(EndsWith(last, "  *** Platewell Started ***")) << last;
  LetWindowsSettle(300);
  EXPECT_TRUE(SaveArtifactShot(window, "main_window_activity"));

  const struct {
    int button;
    const char* page;
    const char* shot;
  } tabs[] = {{1001, "MySetupClass", "main_window_configuration"}, {1002, "MyStatsClass", "main_window_statistics"}};
  for (const auto& tab : tabs) {
    PostCommand(window, tab.button);
    ExpectPage(window, tab.page);
    LetWindowsSettle(300);
    EXPECT_TRUE(SaveArtifactShot(window, tab.shot));
  }
  EXPECT_EQ(FindWindowExA(window, nullptr, "MySetupClass", nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(window, nullptr, "MyActivityClass", nullptr), nullptr);
  PostCommand(window, 1003);  // no page of its own: nothing changes
  ExpectPage(window, "MyStatsClass");

  // A later start, with the main window up: brought to the front, and it ends.
  {
    ProgramRun later(folder.path(), "");
    DWORD code = 99;
    EXPECT_TRUE(later.WaitForExit(15000, &code)) << "a later instance kept running";
    EXPECT_EQ(code, 0u);
  }
  EXPECT_EQ(CountTopLevelWindows("Platewell", "Platewell"), 1);

  // About shows the logo over the main window, 512 x 282 on the window's centre.
  PostCommand(window, 302);
  HWND about = nullptr;
  for (int i = 0; i < 50 && !about; ++i) {
    about = first.FindOwnWindow("MyLogoClass");
    if (!about) Sleep(100);
  }
  ASSERT_NE(about, nullptr) << "About showed no logo";
  RECT logo;
  GetWindowRect(about, &logo);
  EXPECT_EQ(logo.right - logo.left, 512);
  EXPECT_EQ(logo.bottom - logo.top, 282);
  EXPECT_EQ((logo.left + logo.right) / 2, (rect.left + rect.right) / 2);
  LetWindowsSettle(300);
  EXPECT_TRUE(SaveArtifactShot(about, "about_logo"));
  EXPECT_TRUE(first.CloseLogo(8000));

  QuitWithYes(first, window, "quit_question");

  const std::string configuration = folder / "Configuration\\Platewell CONFIGURATION DATA";
  LoadedConfiguration saved(configuration);
  ASSERT_EQ(saved.result(), kConfigurationLoaded);
  EXPECT_EQ(LoadFoundDamage(saved.block()), 0);
  char home[kHomeFolderBytes];
  EXPECT_EQ(std::string(GetHomeFolder(saved.block(), home)), folder.path());
  ASSERT_EQ(GetHistoryLogCount(saved.block()), 1);
  EXPECT_TRUE(EndsWith(saved.HistoryLine(0), "  *** Platewell Started ***")) << saved.HistoryLine(0);
  EXPECT_EQ(CountFiles(folder / "Configuration Backup"), 0);
  EXPECT_EQ(CountFiles(folder / "Configuration"), 1);
  for (const char* name : {"Profiles", "ColorTables"}) {
    EXPECT_NE(GetFileAttributesA((folder / name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  }
  const std::string ini = folder / "Platewell.INI";
  EXPECT_EQ(IniValue(ini, "WINDOWSTRINGS", "IDS_AREYOUSURE"), "Do you want to quit?");
  EXPECT_EQ(IniValue(ini, "Restart", "Count"), "");  // a normal start writes nothing there
}

}  // namespace
