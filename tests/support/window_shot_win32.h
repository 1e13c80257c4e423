// Screenshots of the windows a test opens, kept among the test outputs.
#pragma once

#include <windows.h>

#include <string>

// The folder named by PLATEWELL_ARTIFACTS, else this executable's folder; created.
std::string ArtifactFolder();
// Saves the screen area of a window as a 24-bit BMP.
bool SaveWindowShot(HWND window, const std::string& path);
// Handles this thread's messages for `ms` milliseconds, so that what was painted
// reaches the screen before it is photographed.
void LetWindowsSettle(DWORD ms);
// SaveWindowShot into ArtifactFolder() under `name` (".bmp" added).
bool SaveArtifactShot(HWND window, const std::string& name);
// The visible top-level window of that class and title, polled until `timeoutMs`.
HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs);
