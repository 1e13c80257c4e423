// The ICC profile picker of the setup and the profile editor: the colour-management
// library's picker, filtered to the kind of profile a field takes.
#pragma once

// Profile classes: monitor profiles; scanner profiles; printer, abstract, colour-space
// and device-link profiles; every profile. Each also needs a description tag.
constexpr int kPickMonitorProfile = 0;
constexpr int kPickScannerProfile = 1;
constexpr int kPickOutputProfile = 2;
constexpr int kPickAnyProfile = 10;
constexpr int kPickedNameSize = 256;

// 1 when a profile was chosen, opened and its header read: its full path (at most 255
// characters) is then in `fileName`. 0, with `fileName` untouched, when the user
// cancelled, the class is not one of the four above (no window is shown), the profile
// cannot be opened or its path is longer. The process's current folder is as before.
int PickIccProfile(char* fileName, int profileClass);
