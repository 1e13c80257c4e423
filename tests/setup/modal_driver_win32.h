// Drives a modal sheet or dialog from inside its own message loop: a thread timer
// finds the enabled dialog window of this thread (of the given caption, or any) and
// runs the script on it. Scripts may drive a nested modal dialog the same way.
#pragma once

#include <windows.h>

#include <prsht.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace modal_driver {

struct Pending {
  UINT_PTR timer;
  std::string title;  // empty: any dialog
  std::function<void(HWND)> script;
};

inline std::vector<Pending>& Queue() {
  static std::vector<Pending> pending;
  return pending;
}

struct Search {
  const std::string* title;
  HWND found;
};

inline BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "#32770" || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  if (!search->title->empty() && *search->title != caption) return TRUE;
  search->found = window;
  return FALSE;
}

inline void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  auto& queue = Queue();
  for (size_t i = 0; i < queue.size(); ++i) {
    if (queue[i].timer != timer) continue;
    Search search = {&queue[i].title, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return;
    KillTimer(nullptr, timer);
    Pending entry = queue[i];
    queue.erase(queue.begin() + static_cast<long>(i));
    entry.script(search.found);
    return;
  }
}

// A window left open by a script that went wrong: cancelled, so that the test fails
// instead of waiting for ever.
inline BOOL CALLBACK CancelWindow(HWND window, LPARAM) {
  char className[32] = "";
  GetClassNameA(window, className, sizeof className);
  if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
  PostMessageA(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

inline bool& WatchdogFired() {
  static bool fired = false;
  return fired;
}

inline void CALLBACK OnWatchdog(HWND, UINT, UINT_PTR, DWORD) {
  WatchdogFired() = true;
  EnumThreadWindows(GetCurrentThreadId(), CancelWindow, 0);
}

}  // namespace modal_driver

// Calls `body` (which shows a modal window) while `script` runs on that window. A
// window still open after 60 s is cancelled and the test fails.
inline void DriveModal(const std::string& title, std::function<void(HWND)> script, const std::function<void()>& body) {
  const UINT_PTR watchdog = SetTimer(nullptr, 0, 60000, modal_driver::OnWatchdog);
  modal_driver::WatchdogFired() = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, modal_driver::OnTimer);
  modal_driver::Queue().push_back({timer, title, std::move(script)});
  body();
  for (auto it = modal_driver::Queue().begin(); it != modal_driver::Queue().end(); ++it) {
    if (it->timer == timer) {
      KillTimer(nullptr, timer);
      modal_driver::Queue().erase(it);
      break;
    }
  }
  KillTimer(nullptr, watchdog);
  if (modal_driver::WatchdogFired()) ADD_FAILURE() << "a modal window was left open and had to be cancelled";
}
