// Message boxes of the setup windows. Every box a setup window shows goes through
// SetupMessageBox so that tests can read what was shown and answer it without a
// window (SetSetupBoxObserver).
#pragma once

#include <windows.h>

#include <cstdint>

// MessageBoxA, or the observer's answer while one is installed.
int SetupMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// Tests: `observer` sees every box (text, caption, style) instead of the user and
// returns the button pressed (IDOK, IDYES...). Null removes it.
using SetupBoxObserver = int (*)(const char* text, const char* caption, UINT style);
void SetSetupBoxObserver(SetupBoxObserver observer);

// The box of a number outside its range: "Please enter a number from %s to %s." with
// the page title as caption and the warning icon.
void ShowNumberRangeBox(HWND owner, const char* caption, int64_t minimum, int64_t maximum);
// "A name cannot contain any of these characters: ..." (warning icon).
void ShowBadNameCharsBox(HWND owner, const char* caption);
// "A full path of at most 255 characters is needed:\n<path>" (warning icon).
void ShowBadPathBox(HWND owner, const char* caption, const char* path);
