// Filling and reading the controls of the image-processing pages: language texts of
// labels, numbers in edits, unit lists and check boxes.
#pragma once

#include <windows.h>

#include <prsht.h>

#include <cstdint>

#include "base/language_keys.h"

struct LabelText {
  int id;
  LanguageKey key;
};
// Sets each control's text to its language text.
void SetLabelTexts(HWND dialog, const LabelText* labels, int count);

void SetItemWhole(HWND dialog, int id, int32_t value);
void SetItemDecimal(HWND dialog, int id, double value, int decimals);
// The edit as a whole number; 0 when it is no number.
int32_t ItemWhole(HWND dialog, int id);
// The edit as DecimalFromEdit reads it (an edit left alone keeps `stored`).
double ItemDecimal(HWND dialog, int id, double stored, int decimals);

void SetItemCheck(HWND dialog, int id, int32_t on);
int32_t ItemCheck(HWND dialog, int id);
void EnableItems(HWND dialog, const int* ids, int count, bool enable);

// Fills a drop-down list with the language texts, selects `selected` (none when it is
// outside the list) and fits its drop height.
void FillUnitList(HWND dialog, int id, const LanguageKey* keys, int count, int32_t selected);
// The list's selection into `*field`; the field keeps its value when nothing is selected.
void ReadUnitList(HWND dialog, int id, int32_t* field);

// A check box or radio button sized to its text (FitControlToText), but never so narrow
// that its text, measured in the control's own font, is cut.
void FitCheckToText(HWND control);

// A page of a property sheet or wizard: its dialog, title and procedure.
struct SheetPageEntry {
  int dialog;
  LanguageKey title;
  DLGPROC procedure;
};
// Fills `pages` from the entries: the program's templates, each titled by its language text.
void FillSheetPages(PROPSHEETPAGEA* pages, const SheetPageEntry* entries, int count);

// The shape of a page that fills its controls when made, checks its entries when left
// (PSN_KILLACTIVE), answers its commands and writes back when destroyed; all only
// while a channel is being edited.
struct PageForm {
  void (*fill)(HWND page);
  void (*read)(HWND page);
  bool (*check)(HWND page);
  void (*command)(HWND page, int id, int code);
};
INT_PTR RunPageForm(const PageForm& form, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
