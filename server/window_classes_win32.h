// The window classes of the program, all registered at start-up by
// RegisterWindowClasses, and the program's dark brush, which the page tabs and the
// pages paint their backgrounds with.
#pragma once

#include <windows.h>

constexpr char kMainWindowClass[] = "Platewell";
constexpr char kMainWindowTitle[] = "Platewell";
constexpr int kMainMenuResource = 101;
constexpr char kProgramIconResource[] = "APPPLATEWELL";

// Registers, in this order: "Platewell", "MyProgressClass", "MySetupClass",
// "MyConvSetup1Class", "MyConvSetup3Class", "MyFileMgrSetupClass", "MyActivityClass",
// "MyStatsClass", "MyLogoClass", "MyStatic"; each redrawn when sized, with the arrow
// cursor; then the spin control "spinctl" (RegisterSpinControl). Creates the dark
// brush first. False when a class could not be registered (one that exists already
// counts as registered).
bool RegisterWindowClasses(HINSTANCE instance);

// The solid brush PALETTERGB(80, 80, 130), made by RegisterWindowClasses.
HBRUSH GetProgramDarkBrush();

// The class of page 0 (Activity), 1 (Configuration) or 2 (Statistics); null otherwise.
const char* PageClassName(int page);
