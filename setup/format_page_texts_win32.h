// Helpers the file-format pages share: language texts onto controls, check boxes,
// enabling groups of controls and list filling.
#pragma once

#include <windows.h>

#include "base/language_strings.h"

struct ControlText {
  int id;
  LanguageKey text;
};

void SetControlTexts(HWND page, const ControlText* texts, int count);
void SetCheck(HWND page, int id, bool on);
bool IsChecked(HWND page, int id);
void EnableControls(HWND page, const int* ids, int count, bool on);
// Fills a drop-down list with the texts and selects `selection` (-1: none).
void FillList(HWND page, int id, const LanguageKey* texts, int count, int selection);
int ListSelection(HWND page, int id);
