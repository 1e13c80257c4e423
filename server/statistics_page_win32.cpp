/*
 * Runs the page from its window messages around one shared state, g_page. Creation makes the brush
 * and fonts first, because the controls are given a font as they are added, then starts the timer
 * and fills the list. A timer tick, a new selection or the clear button updates the controls and
 * invalidates the detail area, and the next WM_PAINT draws the details from the configuration as
 * it then stands. Destruction stops the timer and frees the GDI objects.
 */
#include "server/statistics_page_win32.h"

#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "server/app_palette_win32.h"
#include "server/history_printing.h"
#include "server/panel_drawing_win32.h"
#include "server/program_shell_win32.h"
#include "server/statistics_lines.h"
#include "server/text_drawing_win32.h"
#include "server/window_classes_win32.h"

namespace {

constexpr COLORREF kGrey = PALETTERGB(192, 192, 192);
constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
constexpr COLORREF kBlack = PALETTERGB(0, 0, 0);
constexpr UINT kEngineEventMessage = 2025;
constexpr int kDetailX = 20, kDetailWidth = 606, kDetailHeight = 24;
constexpr int kFirstDetailY = 322, kSecondDetailY = 337;
const RECT kPanel = {5, 308, 621, 365};

// State of the one page window, kept for the file and not per window: two pages open at once would
// overwrite each other's handles. OnCreate fills it and OnDestroy frees its three GDI objects.
struct StatisticsPage {
  HWND list = nullptr;
  HWND group = nullptr;
  // Zero-based channel index, equal to the list row because the list is unsorted and RefillList
  // puts channel i on row i.
  int selected = 0;
  HBRUSH greyBrush = nullptr;
  HFONT normalFont = nullptr;
  HFONT semiboldFont = nullptr;
};

StatisticsPage g_page;

ConfigurationBlock* Configuration() { return GetWorkingConfiguration(); }

int ChannelCount() {
  ConfigurationBlock* block = Configuration();
  return block ? GetChannelCount(block) : 0;
}

// The positive height 8 is a cell height in logical units, not a point size.
HFONT MakeFont(int weight) {
  return CreateFontA(8, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

// Measures with whatever font is selected on the device context passed as context, so callers must
// select the list's font first.
int MeasureOnDc(const char* text, void* context) {
  SIZE size = {};
  GetTextExtentPoint32A(static_cast<HDC>(context), text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

HWND AddControl(HWND page, const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y, int width,
                int height, int id) {
  HWND control = CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, page,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(page, GWLP_HINSTANCE)), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_page.normalFont), FALSE);
  return control;
}

// The selected channel's statistics; false without channels.
bool SelectedStatistics(ChannelStatistics* out) {
  ConfigurationBlock* block = Configuration();
  const int count = ChannelCount();
  if (count <= 0) return false;
  // The number of channels may have shrunk since the selection was made: index 5 with 3 channels
  // left becomes 2. The correction is stored, so later calls start from it.
  if (g_page.selected >= count) g_page.selected = count - 1;
  if (g_page.selected < 0) g_page.selected = 0;
  return GetChannelStatistics(block, g_page.selected, out) != 0;
}

void SetGroupTitle() {
  ChannelStatistics statistics;
  char title[kStatisticsLineBytes] = "";
  if (SelectedStatistics(&statistics)) FormatStatisticsGroupTitle(statistics, title);
  SetWindowTextA(g_page.group, title);
}

void RedrawDetails(HWND page) {
  // This marks the area for a later WM_PAINT; RDW_ALLCHILDREN takes in the group box, which lies
  // over the panel.
  RedrawWindow(page, &kPanel, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Brings the list to one fresh line per present channel, the selection on the
// selected channel's line.
void RefillList() {
  ConfigurationBlock* block = Configuration();
  const int count = ChannelCount();
  // With redrawing off the list does not flicker while its rows are replaced one by one.
  SendMessageA(g_page.list, WM_SETREDRAW, FALSE, 0);
  HDC dc = GetDC(g_page.list);
  // The blanks must be measured in the font the list draws with, and a device context from GetDC
  // does not carry it.
  HGDIOBJ previous = SelectObject(dc, g_page.normalFont);
  for (int i = 0; i < count; ++i) {
    char line[kStatisticsLineBytes];
    FormatStatisticsLine(dc, block, line, i);
    // Rows are replaced in place: with 3 rows and 5 channels, rows 0 to 2 are deleted and inserted
    // anew and rows 3 and 4 are added.
    if (i < SendMessageA(g_page.list, LB_GETCOUNT, 0, 0)) SendMessageA(g_page.list, LB_DELETESTRING, i, 0);
    SendMessageA(g_page.list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(line));
  }
  // Rows beyond the present channels go, each time the one that has moved up to index count.
  while (SendMessageA(g_page.list, LB_GETCOUNT, 0, 0) > count) {
    SendMessageA(g_page.list, LB_DELETESTRING, count, 0);
  }
  SelectObject(dc, previous);
  ReleaseDC(g_page.list, dc);
  if (count > 0) {
    if (g_page.selected >= count) g_page.selected = count - 1;
    // Deleting the selected row clears the list's selection, so it is set again; LB_SETCURSEL
    // sends no LBN_SELCHANGE, so OnCommand does not run.
    SendMessageA(g_page.list, LB_SETCURSEL, g_page.selected, 0);
  }
  SendMessageA(g_page.list, WM_SETREDRAW, TRUE, 0);
  // Changes made with redrawing off were not painted, so the whole list is invalidated.
  InvalidateRect(g_page.list, nullptr, TRUE);
}

void OnCreate(HWND page) {
  g_page = StatisticsPage();
  g_page.greyBrush = CreateSolidBrush(kGrey);
  g_page.normalFont = MakeFont(FW_NORMAL);
  g_page.semiboldFont = MakeFont(FW_SEMIBOLD);
  g_page.list = AddControl(page, "LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOTIFY, WS_EX_CLIENTEDGE,
                           7, 24, 613, 288, kStatisticsListId);
  g_page.group = AddControl(page, "BUTTON", "", BS_GROUPBOX, 0, 10, 312, 606, 48, kStatisticsGroupId);
  AddControl(page, "BUTTON", LanguageText(IDS_STATPRNT), BS_PUSHBUTTON, 0, 103, 372, 120, 24, kStatisticsPrintId);
  AddControl(page, "BUTTON", LanguageText(IDS_STATCLEAR), BS_PUSHBUTTON, 0, 383, 372, 120, 24, kStatisticsClearId);
  SetTimer(page, kStatisticsTimerId, kStatisticsTimerMs, nullptr);
  const int count = ChannelCount();
  if (count > 0) {
    g_page.selected = count - 1;
    SetGroupTitle();
    RefillList();
  }
}

void DrawHeading(HDC dc) {
  HGDIOBJ previous = SelectObject(dc, g_page.semiboldFont);
  SetBkMode(dc, TRANSPARENT);
  const char* heading = LanguageText(IDS_STATGLIST);
  const int length = static_cast<int>(std::strlen(heading));
  // The black copy lies two pixels right and down as a shadow, so the white one has to come
  // second.
  SetTextColor(dc, kBlack);
  TextOutA(dc, 12, 7, heading, length);
  SetTextColor(dc, kWhite);
  TextOutA(dc, 10, 5, heading, length);
  SelectObject(dc, previous);
}

void DrawDetails(HDC dc, const ChannelStatistics& statistics) {
  char first[kStatisticsLineBytes], second[kStatisticsLineBytes];
  FormatStatisticsDetailLines(statistics, first, second);
  HGDIOBJ previous = SelectObject(dc, g_page.normalFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  DrawTextLeftClipped(dc, kDetailX, kFirstDetailY, kDetailWidth, kDetailHeight, first);
  DrawTextLeftClipped(dc, kDetailX, kSecondDetailY, kDetailWidth, kDetailHeight, second);
  SelectObject(dc, previous);
}

void OnPaint(HWND page) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(page, &paint);
  HPALETTE palette = SelectAppPaletteBg(dc);
  DrawBevelPanel(dc, kPanel.left, kPanel.top, kPanel.right, kPanel.bottom, 1, kGrey);
  ChannelStatistics statistics;
  if (SelectedStatistics(&statistics)) {
    DrawHeading(dc);
    DrawDetails(dc, statistics);
  }
  if (palette) SelectPalette(dc, palette, FALSE);
  EndPaint(page, &paint);
}

void OnTimer(HWND page) {
  if (ChannelCount() <= 0) {
    SendMessageA(g_page.list, LB_RESETCONTENT, 0, 0);
    return;
  }
  RefillList();
  SetGroupTitle();
  RedrawDetails(page);
}

void OnCommand(HWND page, int id, int code) {
  if (id == kStatisticsListId && code == LBN_SELCHANGE) {
    const LRESULT selection = SendMessageA(g_page.list, LB_GETCURSEL, 0, 0);
    // LB_ERR means that no row is selected; the earlier channel then stays.
    if (selection != LB_ERR) g_page.selected = static_cast<int>(selection);
    SetGroupTitle();
    RedrawDetails(page);
  } else if (id == kStatisticsPrintId && code == BN_CLICKED) {
    if (PrintStatistics(page) != 0) MessageBoxA(page, kCouldNotPrintText, "Platewell", MB_OK | MB_ICONWARNING);
  } else if (id == kStatisticsClearId && code == BN_CLICKED) {
    ResetChannelStatistics(Configuration());
    RefillList();
    RedrawDetails(page);
  }
}

void OnDestroy(HWND page) {
  KillTimer(page, kStatisticsTimerId);
  if (g_page.greyBrush) DeleteObject(g_page.greyBrush);
  if (g_page.normalFont) DeleteObject(g_page.normalFont);
  if (g_page.semiboldFont) DeleteObject(g_page.semiboldFont);
  // Clears the handles just deleted, so that nothing here uses or deletes them again.
  g_page = StatisticsPage();
}

}  // namespace

void FormatStatisticsLine(HDC dc, const ConfigurationBlock* configuration, char* out, int index) {
  ChannelStatistics statistics;
  GetChannelStatistics(configuration, index, &statistics);
  FormatStatisticsLineWith(MeasureOnDc, dc, statistics, index, out);
}

void FormatStatisticsPrintLine(HDC, const ConfigurationBlock* configuration, char* out, int index) {
  ChannelStatistics statistics;
  GetChannelStatistics(configuration, index, &statistics);
  FormatStatisticsPrintLineFrom(statistics, index, out);
}

LRESULT CALLBACK StatisticsPageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_TIMER:
      if (wParam == kStatisticsTimerId) OnTimer(window);
      return 0;
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The text background takes the brush's grey, so that the letters do not stand on boxes of
      // another colour. The returned brush stays the page's, which deletes it in OnDestroy.
      SetBkColor(dc, kGrey);
      SetTextColor(dc, kBlack);
      return reinterpret_cast<LRESULT>(g_page.greyBrush);
    }
    case kEngineEventMessage:
      return 0;
    case WM_DESTROY:
      OnDestroy(window);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
