#include "file_dialogs_win32.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kNewShell = 2;
constexpr DWORD kFileTitleSize = 512;
constexpr int kFileNameField = 0x480;  // the old-style dialog's file name edit

// Shared by every dialog; the UI thread only.
OPENFILENAMEA g_dialog = {};
char g_filter[kFileDialogFilterSize];
int g_shellGeneration = 1;
HBRUSH g_hookBrush = nullptr;
bool g_saving = false;

HBRUSH HookBrush() {
  if (!g_hookBrush) g_hookBrush = CreateSolidBrush(RGB(128, 128, 128));
  return g_hookBrush;
}

DWORD OpenFlags() {
  return g_shellGeneration == kNewShell ? OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY
                                        : OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
}

DWORD SaveFlags() {
  return g_shellGeneration == kNewShell ? OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY
                                        : OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
}

void SetUse(HWND owner, char* path, const char* title, DWORD flags) {
  if (g_dialog.lStructSize == 0) PrepareFileDialog(owner, kFileDialogStartUp);
  g_dialog.hwndOwner = owner;
  g_dialog.lpstrFile = path;
  g_dialog.nMaxFile = kFileDialogPathSize;
  g_dialog.lpstrTitle = title;
  g_dialog.Flags = flags;
}

// Whether a typed name names a file without extension: no '.' in its last part, no
// wildcard, and not an existing folder (typed to move there).
bool LacksExtension(const char* typed) {
  const char* name = typed;
  for (const char* p = typed; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  if (!*name || std::strpbrk(name, ".*?")) return false;
  const DWORD attributes = GetFileAttributesA(typed);
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The old-style save dialog of some systems ignores the default extension: it is
// added to a typed name without one before the dialog checks the name, so that its
// overwrite question is asked for the file that will really be written.
void AddDefaultExtension(HWND dialog) {
  if (!g_saving || !g_dialog.lpstrDefExt) return;
  char typed[kFileDialogPathSize];
  if (GetDlgItemTextA(dialog, kFileNameField, typed, sizeof typed) <= 0 || !LacksExtension(typed)) return;
  char named[kFileDialogPathSize];
  const int length = std::snprintf(named, sizeof named, "%s.%s", typed, g_dialog.lpstrDefExt);
  if (length > 0 && length < static_cast<int>(sizeof named)) SetDlgItemTextA(dialog, kFileNameField, named);
}

INT_PTR OnControlColour(HDC dc, COLORREF text) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  HBRUSH brush = HookBrush();
  UnrealizeObject(brush);
  return reinterpret_cast<INT_PTR>(brush);
}

}  // namespace

void SetFileDialogShellGeneration(int generation) { g_shellGeneration = generation == kNewShell ? kNewShell : 1; }

int GetFileDialogShellGeneration() { return g_shellGeneration; }

void PrepareFileDialog(HWND owner, int kind) {
  const bool hasFilter = BuildFileDialogFilter(kind, g_filter);
  g_dialog = {};
  // The size of the form without the Windows 2000 additions, right for this build.
  g_dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  g_dialog.hwndOwner = owner;
  g_dialog.lpstrFilter = hasFilter ? g_filter : nullptr;
  g_dialog.nMaxFile = kFileDialogPathSize;
  g_dialog.nMaxFileTitle = kFileTitleSize;
  g_dialog.lpstrDefExt = FileDialogDefaultExtension(kind);
  g_dialog.lpfnHook = FileDialogHookProc;
}

int ChooseFileToOpen(HWND owner, char* path, const char* title) {
  SetUse(owner, path, title, OpenFlags());
  g_saving = false;
  return GetOpenFileNameA(&g_dialog) ? 1 : 0;
}

int ChooseFileToSave(HWND owner, char* path, const char* title) {
  SetUse(owner, path, title, SaveFlags());
  g_saving = true;
  const int chosen = GetSaveFileNameA(&g_dialog) ? 1 : 0;
  g_saving = false;
  return chosen;
}

int ChooseFileToSaveIn(HWND owner, char* path, const char* folder, const char* title) {
  g_dialog.lpstrInitialDir = folder;
  const int chosen = ChooseFileToSave(owner, path, title);
  g_dialog.lpstrInitialDir = nullptr;
  return chosen;
}

UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(dialog, &client);
      HBRUSH brush = HookBrush();
      UnrealizeObject(brush);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_INITDIALOG:
      return 1;  // the dialog gives the keyboard focus to its first control
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) AddDefaultExtension(dialog);
      return 0;
    case WM_CTLCOLORBTN:
      return OnControlColour(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
    case WM_CTLCOLORSTATIC:
      return OnControlColour(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
    default:
      return 0;
  }
}
