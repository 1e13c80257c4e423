// Drives modal dialogs, sheets and wizards from inside their own message loop: a
// thread timer runs the steps in turn, each retried on the next tick until it answers
// true. A script that has not finished after its time ends every dialog of the thread
// with Cancel and counts as failed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using ModalStep = std::function<bool()>;

class ModalDriver {
 public:
  explicit ModalDriver(std::vector<ModalStep> steps, DWORD timeoutMs = 30000);
  ~ModalDriver();
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;
  // True when every step answered true.
  bool Finished() const;
  // The index of the step that did not finish (steps count when all did).
  size_t NextStep() const;
};

// The enabled, visible dialog window of this thread on top of the modal stack
// (null when none).
HWND ActiveDialog();
// The top dialog when its caption is `caption` (any caption when null).
HWND DialogTitled(const char* caption);
// The text of a window.
std::string WindowText(HWND window);
// Repaints the window and its children now, then saves its screenshot.
void ShootWindow(HWND window, const std::string& name);
// A step that waits `ticks` timer ticks (lets the windows paint).
ModalStep WaitTicks(int ticks);
