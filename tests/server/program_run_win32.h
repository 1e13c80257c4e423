// Runs the real Platewell.exe from a program folder and drives it from outside, the
// way an operator would: its windows, its boxes and dialogs, its end.
#pragma once

#include <windows.h>

#include <string>

class ProgramRun {
 public:
  // Starts Platewell.exe (beside this test executable) with `arguments`, the folder
  // as its current directory.
  ProgramRun(const std::string& folder, const std::string& arguments);
  // Takes over a running instance found by its main window.
  explicit ProgramRun(HWND mainWindow);
  // Ends the process if it still runs.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD processId() const { return processId_; }
  DWORD mainThreadId() const { return threadId_; }
  // Waits for the end; true with the exit code when it ended in time.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode);
  bool IsRunning() const;

  // The visible main window ("Platewell", "Platewell") of this process.
  HWND WaitForMainWindow(DWORD timeoutMs) const;
  // Like WaitForMainWindow, noting whether a logo of this process was up meanwhile.
  HWND WaitForMainWindowWatchingLogo(DWORD timeoutMs, bool* logoSeen) const;
  // A visible window of that class belonging to this process, or null.
  HWND FindOwnWindow(const char* className) const;
  // Closes the logo when it is up (a click once it has painted) and waits until it
  // is gone.
  bool CloseLogo(DWORD timeoutMs) const;

 private:
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  DWORD threadId_ = 0;
};

// A visible dialog (class "#32770") of the thread whose static text or caption
// contains `text`, polled until `timeoutMs`.
HWND WaitForThreadDialog(DWORD threadId, const std::string& text, DWORD timeoutMs);
// The text of a message box (its static text), and of any window.
std::string BoxText(HWND box);
std::string WindowText(HWND window);
// Answers a dialog as if its button `id` had been clicked.
void PressDialogButton(HWND dialog, int id);
// Posts a command to a window as a click on a button or menu item would.
void PostCommand(HWND window, int id);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window);
// Every top-level window of that class and title.
int CountTopLevelWindows(const char* className, const char* title);
// The main window of a Platewell process other than `processId`, polled until
// `timeoutMs`.
HWND WaitForOtherMainWindow(DWORD processId, DWORD timeoutMs);
// A child of that class, polled until `timeoutMs`.
HWND WaitForChildWindow(HWND parent, const char* className, DWORD timeoutMs);

// Answers the dialog of the program's main thread that holds `text` with button
// `id`, photographed first under `shot` when one is named; false when none came.
bool AnswerDialog(const ProgramRun& program, const std::string& text, int id, const std::string& shot = "");
// Closes the main window and answers "Do you want to quit?" (caption "Quit program")
// with Yes; the process must end with 0 within 10 s.
void QuitWithYes(ProgramRun& program, HWND window, const std::string& shot = "");

// A value of the INI file, "" when missing.
std::string IniValue(const std::string& ini, const char* section, const char* key);
bool EndsWith(const std::string& text, const std::string& tail);
