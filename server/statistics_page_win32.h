// The Statistics page, the third page of the main window: every channel with its
// statistics counters in a list, the selected channel's totals below it, and the
// buttons that print and clear the statistics. The page reads the working
// configuration and refreshes itself every 5 s.
#pragma once

#include <windows.h>

#include "base/configuration_block.h"

enum StatisticsPageControl {
  kStatisticsListId = 0,
  kStatisticsGroupId = 1,
  kStatisticsPrintId = 9,
  kStatisticsClearId = 10,
};
constexpr UINT_PTR kStatisticsTimerId = 1;
constexpr UINT kStatisticsTimerMs = 5000;
constexpr char kCouldNotPrintText[] = "Could not print log";

// Window procedure of "MyStatsClass".
LRESULT CALLBACK StatisticsPageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The list line of channel `index` (out holds kStatisticsLineBytes), aligned by pixel
// widths in the device context's font.
void FormatStatisticsLine(HDC dc, const ConfigurationBlock* configuration, char* out, int index);
// The same aligned by character counts, for printing.
void FormatStatisticsPrintLine(HDC dc, const ConfigurationBlock* configuration, char* out, int index);
