// The Auto Routing page of the channel options sheet (dialog 107): routing on or off,
// the routing type, and the child page of that type below them.
#include <windows.h>
#include <prsht.h>

#include "base/language_strings.h"
#include "resources/channel_options_ids.h"
#include "setup/channel_options_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_controls_win32.h"

namespace {

enum : int { kRoutingOn = 1179, kRoutingType = 1180 };

const LanguageKey kTypeTexts[kRoutingTypes] = {IDS_ROUTETYPE1, IDS_ROUTETYPE2, IDS_ROUTETYPE3,
                                               IDS_ROUTETYPE4, IDS_ROUTETYPE5, IDS_ROUTETYPE6,
                                               IDS_ROUTETYPE7, IDS_ROUTETYPE8, IDS_ROUTETYPE9};

struct ChildPage {
  const char* dialog;
  DLGPROC procedure;
};
const ChildPage kChildPages[kRoutingTypes] = {
    {"IDD_ARPREFDLG", ArPrefDlgProc},   {"IDD_ARCATDLG", ArCatDlgProc},   {"IDD_ARDATEDLG", ArWeekdayDlgProc},
    {"IDD_ARDATEDLG", ArMonthDayDlgProc}, {"IDD_ARFOLDDLG", ArFoldDlgProc}, {"IDD_ARQUALDLG", ArQualDlgProc},
    {"IDD_ARSIZEDLG", ArSizeDlgProc},   {"IDD_ARCOLDLG", ArColDlgProc},   {"IDD_ARTEXTDLG", ArTextDlgProc},
};

// The child page shown on the host (one sheet is open at a time).
HWND g_child = nullptr;

void ShowChild(HWND page) {
  const bool on = IsItemChecked(page, kRoutingOn);
  EnableItem(page, kRoutingType, on);
  g_child = CreateAutoRoutePage(ItemListSelection(page, kRoutingType), page, g_child, on);
}

void OpenPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  FitTitleCheck(GetDlgItem(page, kRoutingOn));
  CheckItem(page, kRoutingOn, r.routingOn != 0);
  // A stored type outside 0..8 shows no selection and no child page until one is chosen.
  FillItemList(page, kRoutingType, kTypeTexts, r.routingType);
  g_child = nullptr;
  ShowChild(page);
}

void ClosePage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  const bool on = IsItemChecked(page, kRoutingOn);
  if ((r.routingOn != 0) != on) r.routingOn = on;
  const int type = ItemListSelection(page, kRoutingType);
  if (type >= 0) r.routingType = type;
}

LRESULT OnNotify(HWND page, const NMHDR* header) {
  if (header->code != PSN_KILLACTIVE) return FALSE;
  const bool ok = !g_child || SendMessageA(g_child, kRouteChildCheck, 0, 0);
  SetWindowLongPtrA(page, DWLP_MSGRESULT, ok ? FALSE : TRUE);
  return TRUE;
}

void OnCommand(HWND page, WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kRoutingOn:
      ShowChild(page);
      break;
    case kRoutingType:
      if (HIWORD(wParam) == CBN_SELCHANGE) ShowChild(page);
      break;
    case IDC_AR_ADD:
    case IDC_AR_REPLACE:
      // The Enter key on the child's default button reaches the host.
      if (g_child && reinterpret_cast<HWND>(lParam) == nullptr) SendMessageA(g_child, WM_COMMAND, wParam, 0);
      break;
    default:
      break;
  }
}

}  // namespace

HWND CreateAutoRoutePage(int32_t type, HWND host, HWND oldChild, int show) {
  if (oldChild) DestroyWindow(oldChild);
  if (!show || type < 0 || type >= kRoutingTypes || !host) return nullptr;
  return CreateDialogParamA(GetModuleHandleA(nullptr), kChildPages[type].dialog, host, kChildPages[type].procedure, 0);
}

INT_PTR CALLBACK AutoRoutingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OpenPage(page);
      return TRUE;
    case WM_COMMAND:
      OnCommand(page, wParam, lParam);
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(page, reinterpret_cast<NMHDR*>(lParam));
    case WM_DESTROY:
      if (EditedChannel()) ClosePage(page);
      g_child = nullptr;  // destroyed with the page, writing its work area
      return FALSE;
    default:
      return FALSE;
  }
}
