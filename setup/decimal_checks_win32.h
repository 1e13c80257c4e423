// Decimal and whole-number entries of property-sheet pages checked against a
// DecimalRange at PSN_KILLACTIVE: a refused entry shows "Please enter a number from
// <low> to <high>." with the page title as caption, keeps the focus on the edit and
// the page (DWLP_MSGRESULT TRUE), so nothing is written.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/decimal_entry.h"

// The range box with the range's own bound texts.
void ShowDecimalRangeBox(HWND owner, const char* caption, const DecimalRange& range);

// A decimal edit within the range (empty counts as 0); false after the box.
bool CheckPageDecimal(HWND page, int editId, const DecimalRange& range, const char* pageTitle, double* value);
// A whole-number edit within the range (digits only, empty 0); false after the box.
bool CheckPageWhole(HWND page, int editId, const DecimalRange& range, const char* pageTitle, int32_t* value);
