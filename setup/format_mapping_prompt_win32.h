// Dialog procedures and sheet runners of the file-format options sheet, the character
// mapping dialog and the prompt dialog (their entry points are in
// setup_dialogs_win32.h).
#pragma once

#include <windows.h>

// The file-format options sheet on the edited channel (SetEditedChannel): non-zero
// after OK.
INT_PTR RunFileFormatOptionsSheet(HWND owner);

INT_PTR CALLBACK EpsOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK JpegOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TiffOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InputFormatsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK QdlOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The character mapping dialog (142) and its list refill from the current table.
INT_PTR CALLBACK CharMappingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void FillCharMappingList(HWND dialog);

// The prompt dialog (109).
INT_PTR CALLBACK PromptTextDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

