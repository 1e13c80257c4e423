// The IPTC, Auto Printing and Text Block pages of the channel options sheet and the
// dialogs they open: the category map and the page setup (margins). The pages
// themselves are declared with the other setup entry points (setup_dialogs_win32.h).
// The seams let tests, and the program until the shared printer dialog is bound, put
// their own choosers behind the pages' buttons.
#pragma once

#include <windows.h>

#include <cstdint>

// Dialog 154 over the work copies of the two category tables and the flag; OK stores
// the list into them, Cancel leaves them. Returns 1 for OK, 0 for Cancel.
INT_PTR CALLBACK CategoryMapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int RunCategoryMap(HWND owner, char (*categories)[4], char (*newCategories)[4], int32_t* addUnlisted);

// Dialog 191 on the edited channel's margins; OK writes them into the copy.
INT_PTR CALLBACK PrintMarginsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The printer setup run by "Print setup" on the channel's 156-byte device mode: 1 when
// a printer was chosen (the bytes replaced), 0 otherwise. Null restores the page's own
// printer dialog.
using PrinterSetupFunction = int (*)(HWND owner, uint8_t* deviceMode);
void SetPrinterSetupFunction(PrinterSetupFunction function);
// Runs the printer setup on the bytes: they go out as a device mode of 156 bytes
// without driver data, and at most 156 bytes come back.
int RunPrinterSetup(HWND owner, uint8_t* deviceMode);

// The file chooser of the pages' "Select ..." buttons: `path` holds 260 characters in
// and out; non-zero when a file was chosen. Null restores the program's open dialog.
using PageFileChooser = int (*)(HWND owner, char* path, const char* title);
void SetPageFileChooser(PageFileChooser chooser);
int ChoosePageFile(HWND owner, char* path, const char* title);

// The font chooser of "Select Font" on the 60-byte logical font: non-zero after OK with
// the font replaced. Null restores the system's font dialog.
using PageFontChooser = int (*)(HWND owner, uint8_t* logicalFont);
void SetPageFontChooser(PageFontChooser chooser);
int ChoosePageFont(HWND owner, uint8_t* logicalFont);

// "Please enter a number from <low> to <high>." for a decimal entry (warning icon).
void ShowDecimalRangeBox(HWND owner, const char* caption, const char* low, const char* high);
