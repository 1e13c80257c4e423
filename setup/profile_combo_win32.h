// The separation-profile combobox of the channel panel, the EPS page and the
// new-channel wizard: item 0..4 fixed entries (item 3 "No profile"), then one item per
// ".prf" file directly in the program's "Profiles" folder.
#pragma once

#include <windows.h>

#include <cstddef>

// The item height of an owner-drawn profile combobox: 3 pixels less than a list line.
constexpr UINT kProfileItemHeight = 13;

// Fills the combobox with the fixed items and the profiles found. An owner-drawn
// combobox gets each item's table index as item data (its owner measures the items:
// kProfileItemHeight).
void FillProfileCombo(HWND comboBox);
// Draws an item of an owner-drawn profile combobox (name and profile type text).
void DrawProfileComboItem(const DRAWITEMSTRUCT* item);
// Reads the type text of every listed profile.
void BuildProfileTypeTexts();
// Copies the item text of `index` into `out` (at most outBytes - 1 characters).
void GetProfileComboName(char* out, size_t outBytes, int index);
// Selects the item whose text equals `name` exactly among the items from 5 on (the
// last match wins); an empty name or no match selects item 3, "No profile".
void SelectProfileInCombo(HWND comboBox, const char* name);
