// Screenshots of the windows a test opens, kept among the test outputs.
#pragma once
#include <string>

// The folder named by PLATEWELL_ARTIFACTS, else the test executable's folder; created.
std::string ArtifactFolder();
// Saves the screen area of `window` (an HWND) as a 24-bit BMP; false when it cannot.
bool SaveWindowShot(void* window, const std::string& path);
