// The "ICC Profiles" page of the profile editor and its three mode pages.
#pragma once

#include <windows.h>

// The dialog templates of the page and of its mode pages.
constexpr int kIccPageDialog = 305;
constexpr int kIccModeDialogs[3] = {3051, 3052, 3053};

// Replaces `old` (when it is a child of `parent`) by the page of `mode` (0..2) when
// `show` is set; null when show is 0, the mode is out of range or its template missing.
HWND CreateIccModePage(int mode, HWND parent, HWND old, int show);

INT_PTR CALLBACK PeTabIcc1DlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PeTabIcc2DlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PeTabIcc3DlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The mode page shown now, null when the ICC page is closed.
HWND CurrentIccModePage();

// The profile picker the pages call (PickIccProfile unless a test sets its own).
using IccProfilePicker = int (*)(char* fileName, int profileClass);
void SetIccProfilePicker(IccProfilePicker picker);
