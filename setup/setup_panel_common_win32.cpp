/*
 * Supplies what the setup panels draw and ask with. Fonts and the two control brushes are made on
 * first use, then kept and shared, so a caller must not delete them. The record-list functions
 * fill, paint and hit-test the rows, and the dialogs are reached through a table that tests can
 * swap. Row and bevel painting select the application palette and put the earlier one back.
 */
#include "setup/setup_panel_common_win32.h"

#include <cstdio>
#include <cstring>

#include "base/configuration_file.h"
#include "server/app_palette_win32.h"
#include "server/bitmap_drawing_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/program_shell_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

HFONT g_font8 = nullptr;
HFONT g_font9 = nullptr;
HBRUSH g_grey = nullptr;
HBRUSH g_white = nullptr;

const PanelDialogs kRealDialogs = {SelectFolder, PromptText, AskYesNo, AskYesNoCancel};
PanelDialogs g_dialogs = kRealDialogs;

HFONT MakeFont(int points) {
  HDC screen = GetDC(nullptr);
  // A negative height asks for the character height without internal leading. At 96 dpi, 8 points
  // give MulDiv(8, 96, 72) = 11, so -11, and 9 points give -12.
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

}  // namespace

HFONT SetupFont8() {
  if (!g_font8) g_font8 = MakeFont(8);
  return g_font8;
}

HFONT SetupFont9() {
  if (!g_font9) g_font9 = MakeFont(9);
  return g_font9;
}

HBRUSH SetupGreyBrush() {
  if (!g_grey) g_grey = CreateSolidBrush(RGB(192, 192, 192));
  return g_grey;
}

HBRUSH SetupWhiteBrush() {
  if (!g_white) g_white = CreateSolidBrush(RGB(255, 255, 255));
  return g_white;
}

HWND MakePanelControl(HWND parent, const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y,
                      int width, int height, int id, HFONT font) {
  HWND control = CreateWindowExA(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// The field needs no terminator, since reading stops at fieldBytes. A full 32-byte field copied
// into 16 bytes gives 15 characters and a zero; with outBytes 0 nothing is written.
void CopyFieldText(char* out, size_t outBytes, const char* field, size_t fieldBytes) {
  if (!out || !outBytes) return;
  size_t n = 0;
  while (n < fieldBytes && field[n]) ++n;
  if (n >= outBytes) n = outBytes - 1;
  std::memcpy(out, field, n);
  out[n] = 0;
}

// Spares an unchanged control the repaint and change notice. The buffer holds 511 characters, so a
// longer text never compares equal and is set each time.
void SetTextIfChanged(HWND control, const char* text) {
  char now[512] = "";
  GetWindowTextA(control, now, sizeof now);
  if (std::strcmp(now, text) != 0) SetWindowTextA(control, text);
}

void PaintPanelBackground(HWND panel, HDC dc) {
  RECT client;
  GetClientRect(panel, &client);
  HBRUSH page = CreateSolidBrush(kPageBlueGrey);
  FillRect(dc, &client, page);
  DeleteObject(page);
  PaintPanelBevel(dc);
}

// Each row gets the same text; the record index in its item data is what tells the rows apart. A
// count of 0 leaves the list empty.
void RebuildRecordList(HWND list, int count, int selected) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("1"));
    SendMessageA(list, LB_SETITEMDATA, item, i);
  }
  SendMessageA(list, LB_SETCURSEL, selected, 0);
}

void PaintPanelBevel(HDC dc) {
  HPALETTE previous = SelectAppPaletteBg(dc);
  DrawBevelPanel(dc, 5, 3, 621, 375, 1, kPanelGrey);
  if (previous) SelectPalette(dc, previous, FALSE);
}

// The colour fills the cells behind the text and the brush the rest, so the two must match. The
// system uses the brush after this returns, so it has to be a kept one.
LRESULT PanelControlColour(HDC dc, HWND control, const HWND* whiteControls, int whiteCount) {
  for (int i = 0; i < whiteCount; ++i) {
    if (whiteControls[i] == control) {
      SetBkColor(dc, RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(SetupWhiteBrush());
    }
  }
  SetBkColor(dc, RGB(192, 192, 192));
  return reinterpret_cast<LRESULT>(SetupGreyBrush());
}

void DrawRecordRow(const DRAWITEMSTRUCT* item, const RecordRow& row) {
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  HPALETTE previous = SelectAppPaletteBg(dc);
  HBRUSH fill = CreateSolidBrush(row.active ? kRowActive : kRowDisabled);
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  if (item->itemState & ODS_SELECTED) DrawFrame(dc, r.left, r.top, r.right, r.bottom, kRowFrame, 2);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  char number[16];
  std::snprintf(number, sizeof number, "%i", row.number);
  TextOutA(dc, r.left + 2, r.top + 2, number, static_cast<int>(std::strlen(number)));
  if (row.crossShown) DrawCrossMark(dc, r.right - kCrossWidth, r.top, r.right, r.bottom, row.active ? 1 : 0);
  // With r.left 0 and nameWidth 150 the name spans 20 to 170, the folder starts at 180 and the
  // status ends 23 pixels before the right edge. DT_NOPREFIX keeps an ampersand in a name from
  // becoming an underline.
  RECT name = {r.left + 20, r.top, r.left + 20 + row.nameWidth, r.bottom};
  DrawTextA(dc, row.name, -1, &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RECT status = {r.left, r.top, r.right - 23, r.bottom};
  DrawTextA(dc, row.status, -1, &status, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RECT folder = {r.left + 180, r.top, r.right, r.bottom};
  DrawTextA(dc, row.folder, -1, &folder, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (previous) SelectPalette(dc, previous, FALSE);
}

int ListTextWidth(HWND list, const char* text) {
  HDC dc = GetDC(list);
  // A DC from GetDC starts with the system font, so the list's own font must be selected or the
  // width would not fit its text.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx;
}

bool IsCrossClickOnSelected(HWND panel, HWND list, LPARAM point, int* item) {
  // The casts to short keep coordinates negative when the point lies left of or above the panel.
  POINT p = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  MapWindowPoints(panel, list, &p, 1);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return false;
  RECT r;
  if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
    return false;
  }
  RECT client;
  GetClientRect(list, &client);
  // An item can reach past the visible part of the list; the hit area is measured from the visible
  // right edge.
  if (r.right > client.right) r.right = client.right;
  if (!(r.right - kCrossWidth < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom)) return false;
  *item = static_cast<int>(selected);
  return true;
}

void SaveWorkingConfigurationNow() {
  ConfigurationBlock* block = GetWorkingConfiguration();
  if (block) SaveConfiguration(block, GetConfigurationPath());
}

const PanelDialogs& GetPanelDialogs() { return g_dialogs; }

// The table is copied, so the caller's may go out of scope afterwards; null brings the real
// dialogs back.
void SetPanelDialogsForTests(const PanelDialogs* dialogs) { g_dialogs = dialogs ? *dialogs : kRealDialogs; }

// Tells whether a folder holds nothing but "." and "..". "C:\Out" is searched as "C:\Out\*" and
// "D:\" as "D:\*". A path too long for the mask or a folder that cannot be searched counts as not
// empty, so true means emptiness was really seen.
bool IsFolderWithoutEntries(const char* folder) {
  char mask[MAX_PATH + 4];
  const size_t length = std::strlen(folder);
  const bool slash = length > 0 && folder[length - 1] == '\\';
  if (std::snprintf(mask, sizeof mask, "%s%s*", folder, slash ? "" : "\\") >= static_cast<int>(sizeof mask)) {
    return false;
  }
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(mask, &data);
  // An empty drive root has no "." entry, so the search finds no file at all; a missing folder
  // gives a different error and returns false.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool empty = true;
  do {
    if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0) empty = false;
  } while (empty && FindNextFileA(find, &data));
  FindClose(find);
  return empty;
}
