// Sizing and filling of common controls: check boxes sized to their text, drop-down
// heights, folder and drive lists, an up-down control, centred windows. Not to be
// included beside <commctrl.h>, which declares a system CreateUpDownControl.
#pragma once

#include <windows.h>

#include "size_fitting.h"
#include "value_helpers.h"

// Resizes a check box, radio button or button to its text (at most 255 characters)
// as measured in its DC: width (text width + 25) x 0.75; height, place and z-order kept.
void FitControlToText(HWND window);

// Sets the combo box's total height so that its drop-down list shows every item (as
// many as the screen holds); returns that height, 20 when there is no window.
int FitComboDropDown(HWND comboBox);

// Lists the subfolders of `folder` as "[name]" ("[..]" included, "[.]" and files not)
// in list box `listId` of `dialog` and shows the folder in the label `labelId`. A
// folder that cannot be listed changes nothing.
void ListSubfolders(HWND dialog, const char* folder, int listId, int labelId);

// The network path of a path on a mapped network drive: 1 and `out` (256 bytes) filled
// when it is one.
using DriveUncMapper = int (*)(char* out, const char* path);

// Fills combo box `comboId` of `dialog` with the drives: removable and CD-ROM drives as
// "[-X-]" without touching their medium, other drives whose volume can be read as
// "[-X-]  volume name" (a mapped network drive with its network path when `mapper`
// gives one); others are not listed.
void ListDrives(HWND dialog, int comboId, DriveUncMapper mapper = nullptr);

// A "msctls_updown32" child (the class is registered on first use) with WS_CHILD | WS_VISIBLE | WS_BORDER added to `style`,
// given its buddy, its range (upper, lower) and position. Null when it cannot be made.
HWND CreateUpDownControl(DWORD style, int x, int y, int width, int height, HWND parent, int id, HINSTANCE module,
                         HWND buddy, int upper, int lower, int position);

// Moves the window, size and z-order kept, to the screen's centre less 10 pixels up.
void CentreWindow(HWND window);

// Returns at once: the callback for what needs no action.
void DoNothing(...);
