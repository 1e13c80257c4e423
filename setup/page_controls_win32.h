// Small helpers of the setup pages' controls: texts from the language strings, edit
// texts as strings, numbers, check boxes and drop-down lists.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/language_keys.h"

struct ItemText {
  int id;
  LanguageKey key;
};
// Sets each control's text from its language key.
void SetItemTexts(HWND dialog, const ItemText* items, size_t count);
template <size_t N>
void SetItemTexts(HWND dialog, const ItemText (&items)[N]) {
  SetItemTexts(dialog, items, N);
}

// The control's text (up to 1023 characters).
std::string ItemString(HWND dialog, int id);
void SetItemString(HWND dialog, int id, const std::string& text);
// "%i" of the value into the control.
void SetItemNumber(HWND dialog, int id, int64_t value);
// The edit's whole number; 0 for a text that is no number.
int64_t ItemNumber(HWND dialog, int id);

bool IsItemChecked(HWND dialog, int id);
void CheckItem(HWND dialog, int id, bool on);
void EnableItem(HWND dialog, int id, bool on);
void ShowItem(HWND dialog, int id, bool on);
// The edit's typing limit.
void LimitItemText(HWND dialog, int id, int characters);

// Fills a drop-down list with the language texts and selects `selected` (no selection
// when it is outside the list); the drop-down is sized to show every item.
void FillItemList(HWND dialog, int id, const LanguageKey* keys, size_t count, int selected);
template <size_t N>
void FillItemList(HWND dialog, int id, const LanguageKey (&keys)[N], int selected) {
  FillItemList(dialog, id, keys, N, selected);
}
// A check box standing in a group box's title, sized to its text (FitControlToText),
// and widened when its text in its own font would not fit that size.
void FitTitleCheck(HWND check);

// The selected index, -1 for none.
int ItemListSelection(HWND dialog, int id);
