// The common error folders panel ("MyConvSetup3Class"): the folders that receive
// failed inputs and files of unknown type for channels that use the common folders.
#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "server/panel_drawing_win32.h"
#include "server/program_shell_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/setup_hold_win32.h"
#include "setup/setup_panel_common_win32.h"
#include "setup/setup_state_win32.h"

namespace {

enum ErrorFolderId { kErrorGroup = 5, kErrorSelect = 6, kErrorText = 7, kUnknownGroup = 8, kUnknownSelect = 9,
                     kUnknownText = 10 };

// Keeps the handles that are used after creation. The group boxes are not among them, since
// nothing changes them later.
struct ErrorFolderControls {
  HWND errorText = nullptr;
  HWND unknownText = nullptr;
  HWND errorSelect = nullptr;
  HWND unknownSelect = nullptr;
};

// One set for the whole module, so it serves one open panel at a time. The handles are null before
// WM_CREATE and again after WM_DESTROY.
ErrorFolderControls g_error;

void CreateErrorFolderControls(HWND panel, ErrorFolderControls* c) {
  HFONT font = SetupFont8();
  MakePanelControl(panel, "BUTTON", LanguageText(IDS_FRAMEERROR), BS_GROUPBOX, 0, 10, 8, 606, 63, kErrorGroup, font);
  c->errorSelect = MakePanelControl(panel, "BUTTON", LanguageText(IDS_SELECTFOLDER), BS_PUSHBUTTON | WS_TABSTOP, 0, 20,
                                    23, 100, 22, kErrorSelect, font);
  // SS_NOPREFIX shows an ampersand in a folder name as it is, instead of underlining the next
  // letter. The text starts empty and is set by FillErrorFolderPanel.
  c->errorText = MakePanelControl(panel, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0, 130, 27, 476, 22, kErrorText, font);
  MakePanelControl(panel, "BUTTON", LanguageText(IDS_FRAMEUNKNOWN), BS_GROUPBOX, 0, 10, 76, 606, 63, kUnknownGroup,
                   font);
  c->unknownSelect = MakePanelControl(panel, "BUTTON", LanguageText(IDS_SELECTFOLDER), BS_PUSHBUTTON | WS_TABSTOP, 0, 20,
                                      91, 100, 22, kUnknownSelect, font);
  c->unknownText = MakePanelControl(panel, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0, 130, 95, 476, 24, kUnknownText, font);
}

}  // namespace

void FillErrorFolderPanel(ConfigurationBlock* block) {
  if (!block) return;
  // One byte longer than the stored field, with the last byte zeroed after each read, so a folder
  // that fills the whole field still ends properly.
  char folder[kCommonFolderBytes + 1] = "";
  GetCommonFolder(block, kCommonErrorFolder, folder);
  folder[kCommonFolderBytes] = 0;
  // This also runs at each WM_PAINT, where setting an unchanged text again would cause needless
  // redrawing.
  SetTextIfChanged(g_error.errorText, folder);
  GetCommonFolder(block, kCommonUnknownFolder, folder);
  folder[kCommonFolderBytes] = 0;
  SetTextIfChanged(g_error.unknownText, folder);
}

void EnableErrorFolderControls(bool enable) {
  EnableWindow(g_error.errorSelect, enable);
  EnableWindow(g_error.unknownSelect, enable);
}

// Runs the choice from dialog to saved configuration. Each early return leaves the stored folder
// as it was; the shown text is not touched here but refreshed by the window procedure afterwards.
void HandleErrorFolderCommand(HWND window, int id, int code) {
  if (code != BN_CLICKED || (id != kErrorSelect && id != kUnknownSelect)) return;
  ConfigurationBlock* block = GetWorkingConfiguration();
  if (!block) return;
  const int kind = id == kErrorSelect ? kCommonErrorFolder : kCommonUnknownFolder;
  const char* caption = LanguageText(id == kErrorSelect ? IDS_FRAMEERROR : IDS_FRAMEUNKNOWN);
  char current[kCommonFolderBytes + 1] = "";
  GetCommonFolder(block, kind, current);
  current[kCommonFolderBytes] = 0;
  char chosen[MAX_PATH + 1] = "";
  if (!GetPanelDialogs().selectFolder(window, caption, current, chosen, sizeof chosen, nullptr, nullptr, nullptr,
                                      nullptr)) {
    return;
  }
  // Comes before the block is changed, so a refused path reaches neither the working configuration
  // nor its file.
  if (!CheckStorablePath(window, chosen, caption, false)) return;
  SetCommonFolder(block, kind, chosen);
  // The panel has no OK button, so an accepted folder is saved at once.
  SaveWorkingConfigurationNow();
}

// Runs the shared body for the common folders.
LRESULT ErrorFolderPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateErrorFolderControls(window, &g_error);
      // The controls must exist by now, since the fill writes to their handles.
      FillErrorFolderPanel(GetWorkingConfiguration());
      EnableErrorFolderControls(true);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased; PaintPanelBackground draws it in WM_PAINT, which avoids a
      // flash of the class colour.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintPanelBackground(window, dc);
      EndPaint(window, &ps);
      // Filling again after painting lets the panel pick up folders that were changed elsewhere in
      // the working configuration.
      FillErrorFolderPanel(GetWorkingConfiguration());
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return PanelControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), nullptr, 0);
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Unrelated commands, and clicks that arrive while a hold is still pending, are dropped
      // before a hold is requested.
      if (code != BN_CLICKED || (id != kErrorSelect && id != kUnknownSelect) || IsSetupHoldPending()) return 0;
      // The object lives until this case returns, so it spans the folder dialog, the save and the
      // refill.
      SetupHold hold(window);
      if (!hold.Held()) return 0;
      HandleErrorFolderCommand(window, id, code);
      FillErrorFolderPanel(GetWorkingConfiguration());
      return 0;
    }
    case WM_DESTROY:
      // Drops the handles of destroyed windows.
      g_error = ErrorFolderControls();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK CommonErrorFolderPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ErrorFolderPanelWndProc(window, message, wParam, lParam);
}
