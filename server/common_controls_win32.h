// Registration of the system's common control classes the program uses. Kept apart
// because <commctrl.h> declares a system function of the same name as the program's
// own up-down helper (control_helpers_win32.h); the two headers never meet in one file.
#pragma once

// Registers the up-down control class once per process.
void EnsureUpDownControlClass();
