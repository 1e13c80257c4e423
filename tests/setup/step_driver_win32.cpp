/*
 * Plays a list of steps while a modal loop has control of the thread. The constructor starts a
 * thread timer, Tick tries the current step and moves on when it answers true, and the destructor
 * stops the timer. The script is a single global, so one driver may exist at a time.
 */
#include "step_driver_win32.h"

#include <cstring>
#include <memory>

#include "../support/window_shot_win32.h"

namespace {

constexpr UINT kTickMs = 50;

struct Script {
  std::vector<ModalStep> steps;
  size_t next = 0;
  bool running = false;
  bool timedOut = false;
  DWORD start = 0;
  DWORD timeoutMs = 0;
  UINT_PTR timer = 0;
};
Script* g_script = nullptr;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Script* script = g_script;
  // A step may run a message loop of its own, which would deliver another tick and start the same
  // step twice.
  if (!script || script->running) return;
  script->running = true;
  if (GetTickCount() - script->start > script->timeoutMs) {
    script->timedOut = true;
    // Cancels one dialog per tick, so nested ones close from the top down.
    if (HWND dialog = ActiveDialog()) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else if (script->next < script->steps.size() && script->steps[script->next]()) {
    ++script->next;
  }
  script->running = false;
}

struct Found {
  HWND window;
};

BOOL CALLBACK TakeTopDialog(HWND window, LPARAM data) {
  char name[32];
  GetClassNameA(window, name, sizeof name);
  // #32770 is the system's dialog class. A modal dialog disables its owner, so the enabled one is
  // on top.
  if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<Found*>(data)->window = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

ModalDriver::ModalDriver(std::vector<ModalStep> steps, DWORD timeoutMs) {
  g_script = new Script();
  g_script->steps = std::move(steps);
  g_script->start = GetTickCount();
  g_script->timeoutMs = timeoutMs;
  g_script->timer = SetTimer(nullptr, 0, kTickMs, Tick);
}

ModalDriver::~ModalDriver() {
  KillTimer(nullptr, g_script->timer);
  delete g_script;
  g_script = nullptr;
}

bool ModalDriver::Finished() const { return g_script->next == g_script->steps.size() && !g_script->timedOut; }

size_t ModalDriver::NextStep() const { return g_script->next; }

HWND ActiveDialog() {
  Found found = {nullptr};
  EnumThreadWindows(GetCurrentThreadId(), TakeTopDialog, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

HWND DialogTitled(const char* caption) {
  HWND dialog = ActiveDialog();
  if (!dialog || !caption) return dialog;
  return WindowText(dialog) == caption ? dialog : nullptr;
}

std::string WindowText(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void ShootWindow(HWND window, const std::string& name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  GdiFlush();
  Sleep(150);
  SaveArtifactShot(window, name);
}

ModalStep WaitTicks(int ticks) {
  // Copies of a std::function must share one counter. WaitTicks(3) answers false twice, then true.
  auto left = std::make_shared<int>(ticks);
  return [left]() { return --*left <= 0; };
}
