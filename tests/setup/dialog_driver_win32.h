// Drives a modal dialog of the test's thread from a worker thread: waits for the
// dialog by its title, lets it paint, then runs the test's steps on it. The steps send
// messages, so they run when the dialog's thread handles them. Boxes shown through
// SetupMessageBox are recorded and answered.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "setup/setup_boxes_win32.h"
#include "tests/support/window_shot_win32.h"

namespace dialog_driver {

inline std::mutex& BoxLock() {
  static std::mutex lock;
  return lock;
}
inline std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
inline std::vector<UINT>& BoxStyles() {
  static std::vector<UINT> styles;
  return styles;
}
inline int& BoxAnswer() {
  static int answer = IDOK;
  return answer;
}
inline int RecordBox(const char* text, const char* caption, UINT style) {
  std::lock_guard<std::mutex> hold(BoxLock());
  Boxes().push_back(std::string(caption) + "|" + text);
  BoxStyles().push_back(style);
  return BoxAnswer();
}

}  // namespace dialog_driver

// Records every setup box for the life of the object, answering `answer`.
struct SetupBoxRecorder {
  explicit SetupBoxRecorder(int answer = IDOK) {
    std::lock_guard<std::mutex> hold(dialog_driver::BoxLock());
    dialog_driver::Boxes().clear();
    dialog_driver::BoxStyles().clear();
    dialog_driver::BoxAnswer() = answer;
    SetSetupBoxObserver(dialog_driver::RecordBox);
  }
  ~SetupBoxRecorder() { SetSetupBoxObserver(nullptr); }
  std::vector<std::string> boxes() const {
    std::lock_guard<std::mutex> hold(dialog_driver::BoxLock());
    return dialog_driver::Boxes();
  }
  std::vector<UINT> styles() const {
    std::lock_guard<std::mutex> hold(dialog_driver::BoxLock());
    return dialog_driver::BoxStyles();
  }
};

class DialogDriver {
 public:
  DialogDriver(const char* title, std::function<void(HWND)> steps) : title_(title), steps_(std::move(steps)) {
    worker_ = std::thread([this] { Run(); });
  }
  ~DialogDriver() { worker_.join(); }
  bool found() const { return found_; }

 private:
  void Run() {
    HWND dialog = WaitForWindow("#32770", title_.c_str(), 30000);
    if (!dialog) return;
    found_ = true;
    SendMessageA(dialog, WM_NULL, 0, 0);
    steps_(dialog);
  }

  std::string title_;
  std::function<void(HWND)> steps_;
  std::atomic<bool> found_{false};
  std::thread worker_;
};

// Repaints the window, lets it settle and saves its screenshot among the test outputs.
inline void ShootWindow(HWND window, const std::string& name) {
  SendMessageA(window, WM_NULL, 0, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SendMessageA(window, WM_NULL, 0, 0);
  Sleep(300);
  SaveArtifactShot(window, name);
}

inline std::string DialogItemText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A command as the control sends it to its dialog.
inline void SendControlCommand(HWND dialog, int id, int code) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline void ChooseListItem(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
  SendControlCommand(dialog, id, CBN_SELCHANGE);
}

inline void ClickButton(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

// The ids of the dialog's tab stops in order, from the first.
inline std::vector<int> TabOrder(HWND dialog) {
  std::vector<int> ids;
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  for (HWND item = first; item && ids.size() < 64;) {
    ids.push_back(GetDlgCtrlID(item));
    item = GetNextDlgTabItem(dialog, item, FALSE);
    if (item == first) break;
  }
  return ids;
}
