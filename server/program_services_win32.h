// The configuration store's services over the platform: the Win32 file store, timed
// message boxes, the program's INI file, the language texts and the local clock.
#pragma once

#include <windows.h>

// Installs them for the whole process (start-up, before the first load).
void InstallProgramServices(HINSTANCE instance);

// The window that owns the boxes (the main window once it exists; null before and
// after it).
void SetNoticeOwner(HWND owner);

// While set (File, Open), the operator's refusal of a file of unknown format does not
// end the program: the file is simply not used.
void SetUnknownFileRefusalEndsProgram(bool ends);

// How the timed boxes are shown, for the tests: the style of each notice kind and
// the answer a box's button or its time-out stands for.
UINT NoticeStyle(int kind);
int NoticeAnswerOf(int pressed);
