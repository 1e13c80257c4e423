// Editor pages that are not built yet: an empty page. Page procedures run inside the
// sheet's dialog procedure, so what they leave to the dialog manager answers 0.
#include "profile_editor/profile_editor_pages_win32.h"

LRESULT CALLBACK DotGainCurvesPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

LRESULT CALLBACK ContrastCurvesPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR CALLBACK IccTabDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
