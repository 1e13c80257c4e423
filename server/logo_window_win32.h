// The logo window: shown at start-up and by the About command, topmost, 512 x 282,
// painting bitmap 125 of the program. It closes itself on a key press or a click once
// it has painted, and on its 5-second timer.
#pragma once

#include <windows.h>

constexpr char kLogoClassName[] = "MyLogoClass";
constexpr int kLogoBitmapId = 125;
constexpr int kLogoWidth = 512;
constexpr int kLogoHeight = 282;
constexpr UINT kLogoTimerMs = 5000;
constexpr DWORD kLogoPaintWaitMs = 3000;  // how long start-up waits for the first paint

LRESULT CALLBACK LogoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers "MyLogoClass": LogoWndProc, grey stock brush, arrow cursor, redrawn when
// sized. False when it cannot be registered (an existing class counts as done).
bool RegisterLogoClass(HINSTANCE instance);

// Creates the logo as a topmost popup of `width` x `height` centred on `centreOn`,
// with `caption`; its creation then makes it 512 x 282 on the same centre.
HWND CreateLogoWindow(HINSTANCE instance, const RECT& centreOn, int width, int height, const char* caption);

// Whether the most recently created logo has painted itself.
bool LogoHasPainted();

// Pumps this thread's messages until the logo `logo` has painted, the window no longer
// exists, or `timeoutMs` have passed. Returns whether it painted; a window that is not
// the logo never counts as painted.
bool WaitForLogoPaint(HWND logo, DWORD timeoutMs);
