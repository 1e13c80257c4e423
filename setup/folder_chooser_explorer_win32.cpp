// The folder chooser on the new shell: the open-file dialog in Explorer style, made a
// folder picker by its hook. Only the folder view stays; OK reads "Select Folder" and
// the folder shown, and returns "<folder>\Dummy", whose folder part is the choice.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/folder_chooser_rules.h"
#include "base/language_strings.h"
#include "setup/folder_chooser_win32.h"

namespace {

// Controls of the open-file dialog that the folder picker hides.
constexpr int kFileNameLabel = 0x442;  // stc3
constexpr int kFileNameEdit = 0x480;   // edt1
constexpr int kFileNameCombo = 0x47C;  // cmb13
constexpr int kFileTypeLabel = 0x441;  // stc2
constexpr int kFileTypeList = 0x470;   // cmb1
constexpr int kOkShiftLeft = 327;
constexpr int kOkWiden = 334;
constexpr int kCancelWiden = 7;
constexpr char kDummyName[] = "Dummy";

// Moves a control left and widens it. GetWindowRect answers in screen coordinates while MoveWindow
// places a child in its parent's client area, so both corners are mapped first. With left 327 and
// widen 334, a button from 400 to 475 starts at 73 and is 409 wide: its right edge moves out by 7,
// as Cancel's does.
void MoveAndWiden(HWND dialog, int id, int left, int widen) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  MoveWindow(control, rect.left - left, rect.top, rect.right - rect.left + widen, rect.bottom - rect.top, TRUE);
}

void ShapeDialog(HWND dialog) {
  MoveAndWiden(dialog, IDOK, kOkShiftLeft, kOkWiden);
  MoveAndWiden(dialog, IDCANCEL, 0, kCancelWiden);
  SetDlgItemTextA(dialog, IDOK, LanguageText(IDS_SELECTTHISFOLDER));
  SetDlgItemTextA(dialog, IDCANCEL, LanguageText(IDS_CANCEL));
  for (int id : {kFileNameLabel, kFileNameEdit, kFileNameCombo, kFileTypeLabel, kFileTypeList}) {
    HWND control = GetDlgItem(dialog, id);
    if (control) ShowWindow(control, SW_HIDE);
  }
}

// The message's answer counts the terminating null, is negative on an error and exceeds 256 when
// the path does not fit. In those cases OK keeps the text it had.
void ShowFolderOnOk(HWND dialog) {
  char folder[257] = "";
  const LRESULT length = SendMessageA(dialog, CDM_GETFOLDERPATH, 256, reinterpret_cast<LPARAM>(folder));
  if (length <= 0 || length > 256) return;
  folder[256] = 0;
  char text[300];
  FolderButtonText(text, sizeof text, LanguageText(IDS_SELECTTHISFOLDER), folder);
  SetDlgItemTextA(dialog, IDOK, text);
}

}  // namespace

// Windows makes the hook window a child of the real dialog, so the buttons are reached through
// GetParent(hook).
UINT_PTR CALLBACK SelectFolderHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ShapeDialog(GetParent(hook));
      return TRUE;
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
      if (notify->hdr.code == CDN_FOLDERCHANGE || notify->hdr.code == CDN_INITDONE) ShowFolderOnOk(GetParent(hook));
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT rect;
      GetClientRect(hook, &rect);
      HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
      FillRect(reinterpret_cast<HDC>(wParam), &rect, grey);
      DeleteObject(grey);
      // Non-zero tells Windows that the background is painted, so it does not erase it again.
      return 1;
    }
    default:
      return 0;
  }
}

int SelectFolderExplorer(HWND owner, char* folder, size_t folderBytes, const char* caption) {
  if (!folder || folderBytes == 0) return 0;
  char initial[MAX_PATH];
  // The dialog works on copies; the caller's folder is written after a choice has passed the
  // length check, so Cancel leaves it as it was.
  std::snprintf(initial, sizeof initial, "%s", folder);
  char file[260];
  std::snprintf(file, sizeof file, "%s", kDummyName);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = GetModuleHandleA(nullptr);
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrInitialDir = initial[0] ? initial : nullptr;
  dialog.lpstrTitle = caption;
  // OFN_NOVALIDATE and OFN_NOTESTFILECREATE let OK return the made-up file name without asking for
  // a valid or creatable file.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOVALIDATE | OFN_NOTESTFILECREATE;
  dialog.lpfnHook = SelectFolderHookProc;
  if (!GetOpenFileNameA(&dialog)) return 0;
  char chosen[MAX_PATH];
  FolderOfChosenFile(chosen, sizeof chosen, file);
  if (!chosen[0] || std::strlen(chosen) >= folderBytes) return 0;
  std::memcpy(folder, chosen, std::strlen(chosen) + 1);
  return 1;
}
