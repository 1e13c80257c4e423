// Which shell the program runs on, and where the main window goes on the screen.
#pragma once

// What the version query reports.
enum WindowsPlatform { kPlatformWin32s = 0, kPlatformWindows9x = 1, kPlatformWindowsNt = 2 };

struct ShellChoice {
  int generation;     // 2 the new shell (Windows NT 4, Windows 95), 1 older Windows NT; 0 cannot run
  bool oldFileCalls;  // Windows 95: the file layer uses the older size and folder calls
};

// Windows NT: generation 2 for major version 4, else 1. Windows 95 (major above 3):
// generation 2 with the old file calls. Anything else (Win32s): generation 0.
ShellChoice ChooseShell(int platform, int majorVersion);

constexpr int kMainWindowWidth = 640;
constexpr int kMainWindowHeight = 480;

struct WindowPlace {
  int x;
  int y;
  int width;
  int height;
};

// 640 x 480, both grown by the dialog-frame height on the new shell, each clipped to
// the screen, centred, negative positions raised to 0.
WindowPlace PlaceMainWindow(int screenWidth, int screenHeight, int generation, int dialogFrameHeight);

// A window of `width` x `height` centred on the rectangle.
WindowPlace CentreOn(int left, int top, int right, int bottom, int width, int height);
