// The image-processing options sheet of a channel and its six pages. The pages edit
// the channel copy set by RunImageOptionsForChannel (EditedChannel); each fills its
// controls when it is made and writes them back when it is destroyed, so a page never
// shown writes nothing. RunImageOptionsForChannel itself is declared with the other
// cross-module entry points (setup_dialogs_win32.h).
#pragma once

#include <windows.h>

#include "base/channel_record.h"

// The modal sheet "More image processing options" on the edited channel: non-zero
// after OK, 0 after Cancel.
int RunImageOptionsSheet(HWND parent);

// Points the monitor page at the copy's monitor record (offset 15896).
void SetMonitorPageRecord(ChannelCopy* copy);

INT_PTR CALLBACK MonitorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ResizePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LabFilterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK UsmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DustFilterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AutoLevelsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The crop frame dialog (169) on left, top, right, bottom in per cent: 1 after OK
// (frame settled), 0 after Cancel (frame unchanged).
int EditCropFrame(HWND owner, double frame[4]);

// The file choices of the monitor page. The defaults are the program's open and save
// dialogs and the ICC profile picker; tests replace them. Each returns 1 with the path
// (at most 259 characters) in `path`, 0 when cancelled.
struct MonitorPageChoosers {
  int (*openSettings)(HWND owner, char* path);
  int (*saveSettings)(HWND owner, char* path);
  int (*pickProfile)(char* path);
};
// Null restores the defaults.
void SetMonitorPageChoosers(const MonitorPageChoosers* choosers);
