// What the editor sheet and its pages share: the profile record being edited, the
// current page index, and the page procedures built in their own files.
#pragma once

#include <windows.h>

struct ProfileRecord;

// The record the open editor edits (every change goes straight into it); null when
// no editor is open.
void SetEditedProfile(ProfileRecord* record);
ProfileRecord* EditedProfile();

// The index of the page the editor shows (each page sets it on every message).
void SetEditorPageIndex(int index);
int EditorPageIndex();

// Page window procedures: the sheet passes WM_INITDIALOG on as WM_CREATE; the page
// creates its controls itself.
LRESULT CALLBACK DotGainCurvesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ContrastCurvesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The "ICC Profiles" page (dialog 305), a dialog procedure.
INT_PTR CALLBACK IccTabDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
