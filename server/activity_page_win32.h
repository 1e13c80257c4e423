// The Activity page "MyActivityClass": the history log, the file being read and
// written with its progress bar, the conversion phase, memory use, and the waiting
// list, where the operator cancels a waiting file or puts it first. It registers
// itself as the status window of the working configuration while it exists, and
// follows the engine through message 2025 (WM_ENGINE_EVENT).
#pragma once

#include <windows.h>

// Window bytes the class reserves for the page's state.
constexpr int kActivityPageWindowBytes = sizeof(LONG_PTR);

// Control ids of the page.
enum ActivityControlId {
  kActivityHistoryList = 0,
  kActivitySourceFrame = 1,
  kActivityTargetFrame = 2,
  kActivitySourceText = 3,
  kActivityTargetText = 4,
  kActivityConvertingFrame = 5,
  kActivityProgressBar = 7,
  kActivityWaitingList = 8,
  kActivityPrintLog = 9,
  kActivityClearLog = 10,
  kActivityCancelJob = 11,
  kActivityPutJobFirst = 12,
};

constexpr UINT_PTR kActivityTimerId = 1;
constexpr UINT kActivityTimerMs = 2000;
constexpr char kPrintLogFailedText[] = "Could not print log";
constexpr char kPrintLogFailedCaption[] = "Platewell";

LRESULT CALLBACK ActivityPageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
