/*
 * Registers the up-down control class on the first call; a static flag makes later calls return at
 * once.
 */
#include "common_controls_win32.h"

#include <windows.h>

#include <commctrl.h>

void EnsureUpDownControlClass() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  done = true;
}
