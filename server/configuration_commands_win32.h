// The File menu's configuration commands: New and Open replace the working
// configuration (only while no file waits, with the processing thread stopped),
// Save as writes a copy of it.
#pragma once

#include <windows.h>

constexpr char kBusyRefusalText[] = "Image Process is running. Can only change configuration when idle.";

void OnNewConfiguration(HWND window);
void OnOpenConfiguration(HWND window);
void OnSaveConfigurationAs(HWND window);

// True while New or Open runs (its boxes and dialogs handle messages meanwhile).
bool IsConfigurationCommandRunning();

// The first-start wizard over the main window: when it completes the Configuration
// page is shown; when it is cancelled the operator is told and the main window is
// destroyed (the normal shutdown follows). Answers a FirstStartOutcome.
int RunFirstStart(HWND window);
