// The "Printing" box of the history, statistics and configuration prints and the
// abort procedure that keeps messages flowing while the printer works.
#pragma once

#include <windows.h>

// The box's dialog procedure: titled "Log", Close greyed; any command cancels the
// print, enables the owner again and destroys the box.
INT_PTR CALLBACK PrintDlgBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
// Takes queued messages (the box's through IsDialogMessageA) while the print is not
// cancelled; a WM_QUIT is posted again and cancels. TRUE while not cancelled.
BOOL CALLBACK PrintAbortProc(HDC dc, int error);
// The box of the print that runs, or null.
HWND GetPrintBox();
// The font of the history and statistics prints: "Courier New" of 10 points on a
// device of `logPixelsY` pixels per inch. Fixed pitch keeps the statistics columns,
// which are aligned by character counts; and a device's own default font need not
// answer its metrics.
HFONT CreateLogPrintFont(int logPixelsY);
