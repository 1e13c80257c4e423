// The Configuration page: three tab buttons and the panel of the current tab.
#include <cstring>

#include "base/language_strings.h"
#include "server/panel_drawing_win32.h"
#include "server/program_shell_win32.h"
#include "setup/setup_hold_win32.h"
#include "setup/setup_panel_common_win32.h"
#include "setup/setup_state_win32.h"

namespace {

// Runs a window with a row of tab buttons and, below it, one child panel whose class depends on
// the current tab. Choosing a tab destroys the old panel, stores the new index in SetupState,
// updates the buttons and sends WM_RECREATE_PANEL, whose handler builds the new panel. The index
// must be stored before that message, because CreatePanel and DrawTabButton read it from there.
constexpr int kFirstTabId = 4;
constexpr int kTabWidth = 198;
constexpr int kTabHeight = 22;
// This array and the next two are indexed by SetupTab and must stay in step. The buttons stand 10
// pixels apart: 5 + 198 + 10 = 213 and 213 + 198 + 10 = 421.
const int kTabLeft[kSetupTabCount] = {5, 213, 421};
const LanguageKey kTabTexts[kSetupTabCount] = {IDS_CONVERTFOLDER1, IDS_COMMONERRORFOLDER, IDS_FILEPURGING};
const char* const kPanelClasses[kSetupTabCount] = {"MyConvSetup1Class", "MyConvSetup3Class", "MyFileMgrSetupClass"};

void CreateTabButtons(HWND window) {
  const bool newShell = GetShellGeneration() >= 2;
  // From generation 2 on Windows draws the buttons itself; below that each one sends WM_DRAWITEM
  // and DrawTabButton paints it.
  const DWORD style = WS_TABSTOP | (newShell ? (BS_AUTORADIOBUTTON | BS_PUSHLIKE) : BS_OWNERDRAW);
  for (int tab = 0; tab < kSetupTabCount; ++tab) {
    // WS_GROUP on the first button alone puts all three in one group, so checking one radio button
    // clears the others.
    HWND button = MakePanelControl(window, "BUTTON", LanguageText(kTabTexts[tab]), style | (tab == 0 ? WS_GROUP : 0), 0,
                                   kTabLeft[tab], 5, kTabWidth, kTabHeight, kFirstTabId + tab, SetupFont8());
    if (newShell && tab == SetupState().currentTab) SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
  }
}

void CreatePanel(HWND window) {
  // A repeated WM_RECREATE_PANEL must not stack a second panel, so a tab change has to destroy the
  // old one first.
  if (GetDlgItem(window, kPanelControlId)) return;
  const int tab = SetupState().currentTab;
  CreateWindowExA(0, kPanelClasses[tab], "", WS_CHILD | WS_VISIBLE, 0, kPanelTop, kPanelWidth,
                  kPanelHeight, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPanelControlId)),
                  GetModuleHandleA(nullptr), nullptr);
}

void DrawTabButton(const DRAWITEMSTRUCT* item) {
  const int tab = static_cast<int>(item->CtlID) - kFirstTabId;
  if (tab < 0 || tab >= kSetupTabCount) return;
  HBRUSH surround = CreateSolidBrush(kPageBlueGrey);
  FillRect(item->hDC, &item->rcItem, surround);
  DeleteObject(surround);
  HGDIOBJ old = SelectObject(item->hDC, SetupFont8());
  DrawFramedButtonFace(item->hDC, 0, 0, item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top,
                       tab == SetupState().currentTab ? 1 : 0, kPanelGrey, LanguageText(kTabTexts[tab]));
  SelectObject(item->hDC, old);
}

}  // namespace

void HandleSetupWindowCommand(HWND window, int id, int code) {
  (void)code;
  const int tab = id - kFirstTabId;
  // While a panel command waits for the engine its panel stays.
  if (tab < 0 || tab >= kSetupTabCount || tab == SetupState().currentTab || IsSetupHoldPending()) return;
  if (HWND panel = GetDlgItem(window, kPanelControlId)) DestroyWindow(panel);
  SetupState().currentTab = tab;
  for (int i = 0; i < kSetupTabCount; ++i) {
    HWND button = GetDlgItem(window, kFirstTabId + i);
    if (GetShellGeneration() >= 2) {
      // Set for every button, because a tab chosen by a direct call has no click that would move
      // the check.
      SendMessageA(button, BM_SETCHECK, i == tab ? BST_CHECKED : BST_UNCHECKED, 0);
    } else {
      InvalidateRect(button, nullptr, FALSE);
    }
  }
  SendMessageA(window, WM_RECREATE_PANEL, 0, 0);
}

SetupWindowState& SetupState() {
  static SetupWindowState state;
  return state;
}

LRESULT CALLBACK SetupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The page's background never paints over its panel.
      SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) | WS_CLIPCHILDREN);
      CreateTabButtons(window);
      // Posted, not sent, so that the panel is made only after WM_CREATE has returned.
      PostMessageA(window, WM_RECREATE_PANEL, 0, 0);
      return 0;
    case WM_RECREATE_PANEL:
      CreatePanel(window);
      return 0;
    case WM_COMMAND:
      HandleSetupWindowCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DRAWITEM:
      DrawTabButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DESTROY:
      // Windows destroys children only after the parent's WM_DESTROY, so the panel is ended by
      // hand here to let its own closing work run before the configuration is saved.
      if (HWND panel = GetDlgItem(window, kPanelControlId)) DestroyWindow(panel);
      SaveWorkingConfigurationNow();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
