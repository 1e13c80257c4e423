// Editor pages that are not built yet: an empty page.
#include "profile_editor/profile_editor_pages_win32.h"

LRESULT CALLBACK DotGainCurvesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(page, message, wParam, lParam);
}

LRESULT CALLBACK ContrastCurvesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(page, message, wParam, lParam);
}

INT_PTR CALLBACK IccTabDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
