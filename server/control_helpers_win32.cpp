/*
 * Helpers for dialog controls: they fit a control or a combo box drop-down to its text, fill lists
 * with subfolders and drives, create up-down controls and centre windows. The sizes and positions
 * are computed by functions kept elsewhere; the code here measures the window, text and screen,
 * passes the numbers on and applies the result. The helpers keep no state between calls.
 */
#include "control_helpers_win32.h"

#include <cstdio>
#include <cstring>

#include "common_controls_win32.h"

namespace {

constexpr int kMostWindowText = 255;
constexpr char kLineProbe[] = "ABCjgp";
constexpr int kNoWindowDropDown = 20;
constexpr char kUpDownClass[] = "msctls_updown32";
// The class name and message numbers stand here as constants because <commctrl.h> is not included;
// they must match the system's own.
constexpr UINT kUdmSetBuddy = 1129;
constexpr UINT kUdmSetRange = 1125;
constexpr UINT kUdmSetPos = 1127;

SIZE WindowSize(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void Resize(HWND window, int width, int height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

SIZE TextExtentInWindowDc(HWND window, const char* text, int length) {
  SIZE size = {0, 0};
  HDC dc = GetDC(window);
  GetTextExtentPoint32A(dc, text, length, &size);
  ReleaseDC(window, dc);
  return size;
}

// Whether the folder's entries can be enumerated: it exists as a folder and answers a
// listing.
bool FolderCanBeListed(const char* folder) {
  const DWORD attributes = GetFileAttributesA(folder);
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit included, so it must be ruled out
  // separately.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PatternFor(const char* folder, char (&pattern)[MAX_PATH]) {
  const size_t length = std::strlen(folder);
  // "C:\" becomes "C:\*.*" and "C:\A" becomes "C:\A\*.*". A pattern that does not fit is refused,
  // as a shortened one would list another folder.
  const bool slash = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/');
  const int written = std::snprintf(pattern, sizeof pattern, "%s%s*.*", folder, slash ? "" : "\\");
  return written > 0 && written < static_cast<int>(sizeof pattern);
}

void AddFolderEntries(HWND list, const char* pattern) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern, &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // Only "." is left out; ".." stays in the list as the way up.
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || std::strcmp(entry.cFileName, ".") == 0) continue;
    // MAX_PATH already counts the terminator, so the longest name fits with both brackets.
    char item[MAX_PATH + 3];
    std::snprintf(item, sizeof item, "[%s]", entry.cFileName);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}

// The combo item of one drive, or false when the drive is not listed.
bool DriveItem(char letter, DriveUncMapper mapper, char (&item)[400]) {
  char root[4];
  std::snprintf(root, sizeof root, "%c:\\", letter);
  const UINT type = GetDriveTypeA(root);
  // Removable and CD drives are listed by letter alone, without asking for a volume that may not
  // be inserted.
  if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) {
    std::snprintf(item, sizeof item, "[-%c-]", letter);
    return true;
  }
  char volume[100] = "";
  char fileSystem[60] = "";
  DWORD serial = 0, longest = 0, flags = 0;
  // Any other drive whose volume cannot be read is not listed.
  if (!GetVolumeInformationA(root, volume, sizeof volume, &serial, &longest, &flags, fileSystem, sizeof fileSystem)) {
    return false;
  }
  char network[256] = "";
  const bool mapped = type == DRIVE_REMOTE && mapper && mapper(network, root);
  // Ends the text whatever the mapper wrote. Without a mapped name the volume label is shown.
  network[sizeof network - 1] = 0;
  std::snprintf(item, sizeof item, "[-%c-]  %s", letter, mapped ? network : volume);
  return true;
}

}  // namespace

void FitControlToText(HWND window) {
  char text[kMostWindowText + 1] = "";
  const int length = GetWindowTextA(window, text, sizeof text);
  const SIZE textSize = TextExtentInWindowDc(window, text, length > 0 ? length : 0);
  // Only the width changes; the present height is passed back in.
  Resize(window, ControlWidthForText(textSize.cx), WindowSize(window).cy);
}

int FitComboDropDown(HWND comboBox) {
  if (!comboBox || !IsWindow(comboBox)) return kNoWindowDropDown;
  const LRESULT items = SendMessageA(comboBox, CB_GETCOUNT, 0, 0);
  const int itemCount = items > 0 ? static_cast<int>(items) : 0;
  const int textHeight = TextExtentInWindowDc(comboBox, kLineProbe, sizeof kLineProbe - 1).cy;
  const SIZE present = WindowSize(comboBox);
  // Already at full height: returns before the box is disabled and resized.
  if (present.cy == ComboDropDownFullHeight(itemCount, textHeight)) return present.cy;

  const int height = ComboDropDownHeight(itemCount, textHeight, GetSystemMetrics(SM_CYSCREEN));
  // Disabled while it is resized, so that no drop-down opens half-sized.
  const BOOL wasDisabled = EnableWindow(comboBox, FALSE);
  Resize(comboBox, present.cx, height);
  // EnableWindow answers whether the window was disabled before, so the negated value restores the
  // earlier state.
  EnableWindow(comboBox, !wasDisabled);
  return height;
}

void ListSubfolders(HWND dialog, const char* folder, int listId, int labelId) {
  char pattern[MAX_PATH];
  // All checks come before the list is cleared, so an unusable folder leaves the list and label as
  // they were.
  if (!folder || !FolderCanBeListed(folder) || !PatternFor(folder, pattern)) return;
  HWND list = GetDlgItem(dialog, listId);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SetDlgItemTextA(dialog, labelId, folder);
  AddFolderEntries(list, pattern);
}

void ListDrives(HWND dialog, int comboId, DriveUncMapper mapper) {
  HWND combo = GetDlgItem(dialog, comboId);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const DWORD present = GetLogicalDrives();
  // No message box for a drive without a medium.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Bit 0 stands for A, so C is tested with the mask 4.
    if (!(present & (1u << (letter - 'A')))) continue;
    char item[400];
    if (DriveItem(letter, mapper, item)) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  // The error mode applies to the whole process, so the earlier one has to be put back.
  SetErrorMode(previousMode);
}

HWND CreateUpDownControl(DWORD style, int x, int y, int width, int height, HWND parent, int id, HINSTANCE module,
                         HWND buddy, int upper, int lower, int position) {
  // The class has to be registered before CreateWindowExA can find it by name.
  EnsureUpDownControlClass();
  HWND control = CreateWindowExA(0, kUpDownClass, "", style | WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, width, height,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  if (!control) return nullptr;
  SendMessageA(control, kUdmSetBuddy, reinterpret_cast<WPARAM>(buddy), 0);
  // The upper limit goes in the low word and the lower in the high word, each cut to 16 bits. The
  // range is set before the position because the control holds a position to its range.
  SendMessageA(control, kUdmSetRange, 0, MAKELPARAM(upper, lower));
  SendMessageA(control, kUdmSetPos, 0, MAKELPARAM(position, 0));
  return control;
}

void CentreWindow(HWND window) {
  const SIZE size = WindowSize(window);
  int x = 0, y = 0;
  CentredWindowOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), size.cx, size.cy, &x, &y);
  // SWP_NOSIZE makes the call ignore the two zeros given as width and height.
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Takes arguments of any number and discards them.
void DoNothing(...) {}
