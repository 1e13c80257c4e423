// Entry checks of property-sheet pages, run at PSN_KILLACTIVE (page left or OK): a
// refused entry shows its box with the page title as caption, leaves the focus on the
// edit and keeps the page (DWLP_MSGRESULT TRUE), so nothing is written.
#pragma once

#include <windows.h>

#include <cstdint>

// A whole non-negative number edit: ES_NUMBER and a text limit of the maximum's digits.
void LimitNumberEdit(HWND dialog, int editId, int64_t maximum);

// Reads edit `editId` as a number of minimum..maximum (empty counts as 0). True with
// *value set; false after the range box, the page kept.
bool CheckPageNumber(HWND page, int editId, int64_t minimum, int64_t maximum, const char* pageTitle, int64_t* value);

// The edit's text may not hold \ / : * ? " < > |; false after the box, the page kept.
bool CheckPageNameText(HWND page, int editId, const char* pageTitle);

// A routing subfolder text ("\" between levels allowed); false after the box.
bool CheckPageSubfolderText(HWND page, int editId, const char* pageTitle);

// A path that goes into a 256-byte field; false after the IDS_BADPATH box. Not a page
// check of its own: callers run it on a chosen path before they store it.
bool CheckStorablePath(HWND owner, const char* path, const char* caption, bool emptyAllowed);

// Keeps the page after a refused entry: focus on the edit, PSN_KILLACTIVE answered TRUE.
void KeepPageOnEdit(HWND page, int editId);
