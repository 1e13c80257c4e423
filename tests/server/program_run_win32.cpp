/*
 * Starts the program or attaches to a running instance, then drives it from the test process
 * through window messages. Windows are found by enumerating them and filtering on process or
 * thread, class and text; the waiting functions repeat such a search until it succeeds or their
 * time runs out. The process handle serves waiting, exit codes and termination, while the main
 * thread's id leads to the dialogs. Input is posted, so a test goes on to look for the dialog its
 * command opens, answers it, and finally checks how the process ended.
 */
#include "tests/server/program_run_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

constexpr DWORD kPollMs = 100;

// Travels through EnumWindows as the callback's LPARAM. A processId of 0 matches windows of every
// process.
struct WindowSearch {
  DWORD processId;
  const char* className;
  const char* title;  // null: any
  std::vector<HWND> found;
};

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (search->processId && owner != search->processId) return TRUE;
  if (ClassOf(window) != search->className) return TRUE;
  // Reading the title sends a message that may take up to two seconds on a hung window, so the
  // process and class tests come first.
  if (search->title && WindowText(window) != search->title) return TRUE;
  if (!IsWindowVisible(window)) return TRUE;
  search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD processId, const char* className, const char* title) {
  WindowSearch search = {processId, className, title, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct DialogSearch {
  std::string text;
  HWND found = nullptr;
};

// Returning FALSE ends the enumeration at the first match; TRUE moves on to the next window.
BOOL CALLBACK FindDialogWithText(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<DialogSearch*>(context);
  if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
  if (BoxText(window).find(search->text) == std::string::npos &&
      WindowText(window).find(search->text) == std::string::npos) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& folder, const std::string& arguments) {
  // The quotes keep a path with spaces together, because CreateProcess gets no separate
  // application name and takes the executable from the command line.
  std::string command = "\"" + ExecutableFolder() + "\\Platewell.exe\"";
  if (!arguments.empty()) command += " " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info)) {
    // process_ stays null, which started() reports and the other methods tolerate.
    return;
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  processId_ = info.dwProcessId;
  threadId_ = info.dwThreadId;
}

ProgramRun::ProgramRun(HWND mainWindow) {
  threadId_ = GetWindowThreadProcessId(mainWindow, &processId_);
  // SYNCHRONIZE is for the waits, PROCESS_TERMINATE for the destructor and
  // PROCESS_QUERY_INFORMATION for the exit code.
  process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, processId_);
}

ProgramRun::~ProgramRun() {
  if (!process_) return;
  if (IsRunning()) {
    TerminateProcess(process_, 99);
    // TerminateProcess only begins the end; waiting lets the process release its files before a
    // TempFolder declared earlier in the test is destroyed.
    WaitForSingleObject(process_, 10000);
  }
  CloseHandle(process_);
}

bool ProgramRun::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(process_, exitCode);
  return true;
}

// A wait of 0 ms only asks for the state. Unlike a check for STILL_ACTIVE, it can't mistake an
// exit code of 259 for a running process.
bool ProgramRun::IsRunning() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

HWND ProgramRun::WaitForMainWindow(DWORD timeoutMs) const {
  bool seen = false;
  return WaitForMainWindowWatchingLogo(timeoutMs, &seen);
}

// Looks at least once, even with a timeout of 0. logoSeen is only ever set to true, so the caller
// must initialise it.
HWND ProgramRun::WaitForMainWindowWatchingLogo(DWORD timeoutMs, bool* logoSeen) const {
  const ULONGLONG start = GetTickCount64();
  do {
    if (FindOwnWindow("MyLogoClass")) *logoSeen = true;
    const auto found = TopLevelWindows(processId_, "Platewell", "Platewell");
    if (!found.empty()) {
      // The logo may have come up between the first look and the search for the main window.
      if (FindOwnWindow("MyLogoClass")) *logoSeen = true;
      return found[0];
    }
    // A process that has ended can show no window, so the rest of the timeout is not spent.
    if (!IsRunning()) return nullptr;
    Sleep(kPollMs / 4);
  } while (GetTickCount64() - start < timeoutMs);
  return nullptr;
}

HWND ProgramRun::FindOwnWindow(const char* className) const {
  const auto found = TopLevelWindows(processId_, className, nullptr);
  return found.empty() ? nullptr : found[0];
}

bool ProgramRun::CloseLogo(DWORD timeoutMs) const {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND logo = FindOwnWindow("MyLogoClass");
    if (!logo) return true;
    // The click is repeated on each pass, since one that arrives too early may have no effect.
    // With a timeout of 0 one click is posted and the result is false, even if the logo closes
    // just after.
    PostMessageA(logo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    if (GetTickCount64() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}

HWND WaitForThreadDialog(DWORD threadId, const std::string& text, DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  do {
    DialogSearch search;
    search.text = text;
    EnumThreadWindows(threadId, FindDialogWithText, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(kPollMs);
  } while (GetTickCount64() - start < timeoutMs);
  return nullptr;
}

std::string WindowText(HWND window) {
  char text[1024] = "";
  // WM_GETTEXT is sent because GetWindowText can't read a control of another process. A window
  // that doesn't answer yields "", and longer text is cut at 1023 characters.
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                      nullptr);
  return text;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM context) {
  char name[32] = "";
  GetClassNameA(child, name, sizeof name);
  // Texts of several static controls are joined with no separator, so a searched phrase should lie
  // within one control.
  if (_stricmp(name, "Static") == 0) *reinterpret_cast<std::string*>(context) += WindowText(child);
  return TRUE;
}

std::string BoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

void PressDialogButton(HWND dialog, int id) {
  // Posted, not sent: a handler that opens another modal dialog would otherwise block the test
  // that has to answer it.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PostCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

RECT RectInParent(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  // A RECT is laid out as two POINTs, so both corners are converted in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int CountTopLevelWindows(const char* className, const char* title) {
  return static_cast<int>(TopLevelWindows(0, className, title).size());
}

// The caller can't know the id of a restarted process, so the window is recognised by not
// belonging to the old one.
HWND WaitForOtherMainWindow(DWORD processId, DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  do {
    for (HWND window : TopLevelWindows(0, "Platewell", "Platewell")) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner != processId) return window;
    }
    Sleep(kPollMs);
  } while (GetTickCount64() - start < timeoutMs);
  return nullptr;
}

HWND WaitForChildWindow(HWND parent, const char* className, DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  do {
    // Only direct children are searched, and hidden ones count too.
    if (HWND child = FindWindowExA(parent, nullptr, className, nullptr)) return child;
    Sleep(kPollMs);
  } while (GetTickCount64() - start < timeoutMs);
  return nullptr;
}

bool AnswerDialog(const ProgramRun& program, const std::string& text, int id, const std::string& shot) {
  HWND box = WaitForThreadDialog(program.mainThreadId(), text, 15000);
  if (!box) return false;
  if (!shot.empty()) {
    LetWindowsSettle(300);
    SaveArtifactShot(box, shot);
  }
  PressDialogButton(box, id);
  // Gives the box up to 5 s to go, so that a following search for the same text doesn't find it
  // again. The result is true even if it stays.
  for (int i = 0; i < 50 && IsWindow(box); ++i) Sleep(kPollMs);
  return true;
}

void QuitWithYes(ProgramRun& program, HWND window, const std::string& shot) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  HWND box = WaitForThreadDialog(program.mainThreadId(), "Do you want to quit?", 10000);
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure.
  ASSERT_NE(box, nullptr) << "no quit question";
  EXPECT_EQ(WindowText(box), "Quit program");
  EXPECT_EQ(BoxText(box), "Do you want to quit?");
  if (!shot.empty()) {
    LetWindowsSettle(300);
    SaveArtifactShot(box, shot);
  }
  PressDialogButton(box, IDYES);
  DWORD code = 99;
  ASSERT_TRUE(program.WaitForExit(10000, &code)) << "still running 10 s after Yes";
  EXPECT_EQ(code, 0u);
}

std::string IniValue(const std::string& ini, const char* section, const char* key) {
  char value[256] = "";
  // A missing key and an empty value both give "", and values are cut at 255 characters.
  GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
  return value;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length test must come first: with a longer tail the unsigned subtraction would wrap and
  // compare would throw.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
