/*
 * Works out, by plain arithmetic without system calls, which shell generation applies and where a
 * window of a given size goes.
 */
#include "server/main_window_geometry.h"

ShellChoice ChooseShell(int platform, int majorVersion) {
  if (platform == kPlatformWindowsNt) return {majorVersion == 4 ? 2 : 1, false};
  if (platform == kPlatformWindows9x && majorVersion > 3) return {2, true};
  return {0, false};
}

WindowPlace PlaceMainWindow(int screenWidth, int screenHeight, int generation, int dialogFrameHeight) {
  const int grow = generation == 2 ? dialogFrameHeight : 0;
  int width = kMainWindowWidth + grow;
  // With a frame height of 3, generation 2 asks for 643 x 483; an 800 x 600 screen puts that at
  // (78, 58), a 640 x 480 one clips it to (0, 0).
  int height = kMainWindowHeight + grow;
  if (width > screenWidth) width = screenWidth;
  if (height > screenHeight) height = screenHeight;
  WindowPlace place = CentreOn(0, 0, screenWidth, screenHeight, width, height);
  if (place.x < 0) place.x = 0;
  if (place.y < 0) place.y = 0;
  return place;
}

WindowPlace CentreOn(int left, int top, int right, int bottom, int width, int height) {
  return {left + (right - left - width) / 2, top + (bottom - top - height) / 2, width, height};
}
