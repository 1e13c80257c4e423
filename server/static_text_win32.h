// The static text control "MyStatic" of the setup windows: a framed grey box with its
// window text centred, in a normal or a greyed look. Each control keeps its own look.
#pragma once

#include <windows.h>

// To a "MyStatic" control: wParam 1 normal look, 0 greyed. Stored and repainted.
constexpr UINT WM_SET_STATIC_LOOK = 1125;
// Window bytes the class reserves for the look of each control.
constexpr int kStaticTextWindowBytes = sizeof(LONG_PTR);
// The longest window text drawn.
constexpr int kStaticTextChars = 100;

// A control whose look was never set paints greyed. Setting the text repaints.
LRESULT CALLBACK StaticTextWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
