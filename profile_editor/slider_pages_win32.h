// Page window procedures of the profile editor's slider pages. The sheet passes
// WM_INITDIALOG on as WM_CREATE; each page creates its controls, brushes and state
// there, paints on WM_PAINT and WM_PRINTCLIENT, and answers 0 for what it leaves to the
// dialog manager.
#pragma once

#include <windows.h>

// Page indexes the sheet page procedures set before every message.
enum EditorPage {
  kColorBalancePage = 0,
  kGcrLevelsPage = 1,
  kDotGainPage = 2,
  kContrastPage = 3,
  kPrintingInksPage = 4,
  kAdvancedGcrPage = 5,
  kLastPages = 6,  // Selective Correction, Sample Color and ICC Profiles
};

// Color Balance, GCR Levels and Advanced GCR: one design chosen by the page index.
LRESULT CALLBACK ColorBalancePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK GcrLevelsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AdvancedGcrPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PrintingInksPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SelectiveCorrectionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SampleColorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
