// The cooperative hold every setup command runs in: the run gate is closed and the
// engine waited for until it parks between files (messages pumped, wait cursor). The
// thread is never suspended. On time-out the command does nothing and the busy box
// "Image Process is running. Can only change configuration when idle." is shown.
#pragma once

#include <windows.h>

class SetupHold {
 public:
  // Holds the engine for the life of the object. `owner` owns the busy box.
  explicit SetupHold(HWND owner);
  ~SetupHold();
  SetupHold(const SetupHold&) = delete;
  SetupHold& operator=(const SetupHold&) = delete;

  // True when the engine is parked (or no processing thread runs) and the command may
  // change the configuration.
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  bool outer_ = false;
};

// True while a hold is being waited for: commands arriving then are ignored.
bool IsSetupHoldPending();

// The longest wait for the engine to park, in milliseconds (60,000 unless a test
// lowers it).
void SetSetupHoldTimeout(DWORD milliseconds);
DWORD SetupHoldTimeout();

// The busy box, also shown when a channel cannot be deleted now.
void ShowEngineBusyBox(HWND owner);
