// The spin-button control "spinctl": two arrow halves that step an integer position
// while a half is held, with auto-repeat, notifying an associate window (the parent
// unless changed) with WM_VSCROLL or WM_HSCROLL. It shows no number itself.
#pragma once

#include <windows.h>

#include "server/spin_control_model.h"

constexpr char kSpinControlClass[] = "spinctl";

// Messages to a spin window; any other message from WM_USER up answers 0.
constexpr UINT kSpinSetAssociate = WM_USER + 1;   // wParam window: the old one, -1 refused
constexpr UINT kSpinGetAssociate = WM_USER + 2;
constexpr UINT kSpinSetRange = WM_USER + 3;       // wParam minimum, lParam maximum
constexpr UINT kSpinGetRange = WM_USER + 4;       // wParam int*, lParam int* (null skipped)
constexpr UINT kSpinSetPosition = WM_USER + 5;    // the old position, -1 refused
constexpr UINT kSpinGetPosition = WM_USER + 6;
constexpr UINT kSpinSetSilent = WM_USER + 7;
constexpr UINT kSpinGetSilent = WM_USER + 8;
constexpr UINT kSpinSetInverted = WM_USER + 9;
constexpr UINT kSpinGetInverted = WM_USER + 10;
constexpr UINT kSpinSetColour = WM_USER + 11;     // wParam index 0..4, lParam colour or -1
constexpr UINT kSpinGetColour = WM_USER + 12;

// Window bytes of the class: the state pointer.
constexpr int kSpinControlWindowBytes = sizeof(LONG_PTR);

// Registers "spinctl" (global, double clicks, redrawn when sized, arrow cursor, button
// face background). A class that exists already counts as registered.
bool RegisterSpinControlClass(HINSTANCE instance);
// What the program calls at start-up.
bool RegisterSpinControl(HINSTANCE instance);

LRESULT CALLBACK SpinControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The messages from WM_USER up.
LRESULT SpinHandleUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends kSpinSetColour; index 0 face, 1 arrow, 2 shadow, 3 highlight, 4 frame.
LRESULT SetSpinColor(HWND spin, int index, COLORREF colour);

// The colour `index` of a spin with its defaults resolved.
COLORREF SpinColour(const SpinControlState& spin, int index);
// Paints a spin of width x height into `dc`, selecting the spin palette; every object
// it makes is selected out and deleted again.
void PaintSpinControl(HDC dc, int width, int height, const SpinControlState& spin);
// The spin palette: the first eight colours of the program palette, made once.
HPALETTE GetSpinPalette();
