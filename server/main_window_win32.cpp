/*
 * Runs the main window as a frame around one child page window at a time. MainWndProc hands
 * messages to small handlers, which share the current page number and the page's handle in g_main.
 * The page is made by the first paint that finds none and is replaced when a tab command picks
 * another. Closing passes through a question to DestroyWindow, and the destroy handler then ends
 * the message loop.
 */
#include "server/main_window_win32.h"

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "server/app_palette_win32.h"
#include "server/configuration_commands_win32.h"
#include "server/history_printing.h"
#include "server/logo_window_win32.h"
#include "server/main_window_geometry.h"
#include "server/program_services_win32.h"
#include "server/program_shell_win32.h"
#include "server/stand_ins_win32.h"
#include "server/tab_header_win32.h"
#include "server/tab_layout.h"
#include "server/window_classes_win32.h"

namespace {

constexpr int kLastTabCommand = 1005;  // command ids of the tab buttons: 1000 to 1005
constexpr int kLastDrawnTabId = 1010;  // owner-drawn items of the tab header: 1000 to 1010
constexpr int kAboutWidth = 450;
constexpr int kAboutHeight = 250;
constexpr char kPageCaption[] = "Setup";

// Indexed by page number, so the order must match what TabPageForButtonId returns.
const LanguageKey kPageTexts[kPageTabCount] = {IDS_PAGE1, IDS_PAGE2, IDS_PAGE3};

struct MainWindowState {
  HWND page = nullptr;
  HWND tabButtons[kPageTabCount] = {};
  int currentPage = 0;
};

MainWindowState g_main;

HINSTANCE InstanceOf(HWND window) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)); }

void CreatePageWindow(HWND window) {
  g_main.page = CreateWindowExA(0, PageClassName(g_main.currentPage), kPageCaption, WS_CHILD | WS_VISIBLE, kPageLeft,
                                kPageTop, kPageWidth, kPageHeight, window, nullptr, InstanceOf(window), nullptr);
}

void OnPaint(HWND window) {
  // Creation waits for a paint, so any paint that arrives while the page is destroyed makes a new
  // one.
  if (!g_main.page) CreatePageWindow(window);
  const TabHeaderLayout& h = kMainTabHeader;
  PaintTabHeader(window, g_main.tabButtons, h.left, h.top, h.right, h.bottom, h.count, g_main.currentPage + 1);
}

bool OnDrawItem(const DRAWITEMSTRUCT* item) {
  const int id = static_cast<int>(item->CtlID);
  // False sends the item on to DefWindowProcA; true, even with nothing drawn, tells Windows it was
  // handled.
  if (id < kFirstTabButtonId || id > kLastDrawnTabId) return false;
  const int page = TabPageForButtonId(id);
  if (page < 0) return true;  // a tab with no page draws nothing
  DrawTabButton(*item, LanguageText(kPageTexts[page]), page == g_main.currentPage, GetProgramDarkBrush());
  return true;
}

void ShowPage(HWND window, int page) {
  // A negative page stands for a tab without one; picking the current tab again keeps its window
  // and whatever state it holds.
  if (page < 0 || page == g_main.currentPage) return;
  DestroyPageWindow();
  // Set before the new page is made, because CreatePageWindow takes the window class from this
  // number.
  g_main.currentPage = page;
  CreatePageWindow(window);
  InvalidateRect(window, nullptr, TRUE);
}

void ShowAbout(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  CreateLogoWindow(InstanceOf(window), rect, kAboutWidth, kAboutHeight, "");
}

void OnCommand(HWND window, int id) {
  if (id >= kFirstTabButtonId && id <= kLastTabCommand) {
    ShowPage(window, TabPageForButtonId(id));
    return;
  }
  switch (id) {
    case kCommandNew:
      OnNewConfiguration(window);
      break;
    case kCommandOpen:
      OnOpenConfiguration(window);
      break;
    case kCommandSaveAs:
      OnSaveConfigurationAs(window);
      break;
    case kCommandPrint:
      PrintConfiguration(window);
      break;
    case kCommandExit:
      // Takes the same way as the close box, so the checks and the question in OnClose apply here
      // too.
      SendMessageA(window, WM_CLOSE, 0, 0);
      break;
    case kCommandAbout:
      ShowAbout(window);
      break;
    default:
      break;
  }
}

// Asks before quitting; the question names waiting files when there are any.
void OnClose(HWND window) {
  // While a configuration command runs, the close request is dropped without a question; the user
  // has to ask again.
  if (IsConfigurationCommandRunning()) return;
  const bool waiting = GetPendingJobCount(Shell().configuration) > 0;
  const char* question = LanguageText(waiting ? IDS_STILLACTIVE : IDS_AREYOUSURE);
  if (MessageBoxA(window, question, LanguageText(IDS_QUITPROG), MB_ICONQUESTION | MB_YESNO) == IDYES) {
    DestroyWindow(window);
  }
}

void OnPaletteChanged(HWND window, HWND changer) {
  // Windows also sends this message to the window that realized its palette; answering one's own
  // change could repeat without end.
  if (changer == window) return;
  HDC dc = GetDC(window);
  SelectAppPalette(dc, TRUE);
  ReleaseDC(window, dc);
  InvalidateRect(window, nullptr, TRUE);
}

void OnDestroy() {
  // Only the handles are forgotten here: Windows destroys the child windows itself along with
  // their parent.
  g_main.page = nullptr;
  for (HWND& button : g_main.tabButtons) button = nullptr;
  SetNoticeOwner(nullptr);
  // Ends the loop in WinMain, which then goes on to Shutdown with exit code 0.
  PostQuitMessage(0);
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance, int shellGeneration) {
  const WindowPlace place = PlaceMainWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                            shellGeneration, GetSystemMetrics(SM_CYDLGFRAME));
  return CreateWindowExA(0, kMainWindowClass, kMainWindowTitle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, place.x,
                         place.y, place.width, place.height, nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_DRAWITEM:
      if (OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      OnClose(window);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_PALETTECHANGED:
      OnPaletteChanged(window, reinterpret_cast<HWND>(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void DestroyPageWindow() {
  if (g_main.page) DestroyWindow(g_main.page);
  g_main.page = nullptr;
}

void RecreatePageWindow(HWND window) {
  // Destroying comes first even when the caller has already done so, since a paint in between may
  // have made a page that would otherwise be left behind.
  DestroyPageWindow();
  CreatePageWindow(window);
  InvalidateRect(window, nullptr, TRUE);
}

int GetCurrentPage() { return g_main.currentPage; }
