// The "ICC Profiles" page: one list of the three ICC modes, and below it the page of the
// chosen mode with its profile files, rendering intents and the monitor source. Every
// choice goes straight into the entry's ICC block.
#include "profile_editor/icc_page_win32.h"

#include <cstring>
#include <initializer_list>

#include "base/language_strings.h"
#include "colour/icc_profile_picker.h"
#include "colour/profile_record.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "server/control_helpers_win32.h"

namespace {

constexpr int kIccPageIndex = 6;
// One set of control ids serves all three mode pages, because they share the functions below. The
// name, group text and intent list of slot 1 are filled only for mode 2.
constexpr int kModeList = 1180;
constexpr int kSlot0Button = 1277;
constexpr int kSlot0Group = 1278;
constexpr int kSlot0Name = 1279;
constexpr int kSlot0IntentLabel = 1280;
constexpr int kSlot0Intent = 1281;
constexpr int kUseChannelMonitor = 1283;
constexpr int kUseIccMonitor = 1284;
constexpr int kSlot1Button = 1287;
constexpr int kSlot1Name = 1288;
constexpr int kSlot1Group = 1289;
constexpr int kSlot1Intent = 1290;
constexpr int kSlot1IntentLabel = 1291;
constexpr int kMonitorButton = 1293;
constexpr int kMonitorName = 1294;
constexpr int kNameBytes = 256;
constexpr int kModeCount = 3;
constexpr int kIntentCount = 4;

constexpr LanguageKey kModeTexts[kModeCount] = {IDS_ICCTYPE1, IDS_ICCTYPE2, IDS_ICCTYPE3};
constexpr LanguageKey kIntentTexts[kIntentCount] = {IDS_ICCRENDER1, IDS_ICCRENDER2, IDS_ICCRENDER3, IDS_ICCRENDER4};
// The monitor slot of each mode's group.
constexpr int kMonitorSlot[kModeCount] = {1, 1, 2};
// The picker's profile class for slot 0 of each mode.
constexpr int kSlot0Class[kModeCount] = {1, 2, 10};

// This page is a child window of the ICC page and is destroyed along with it, so WM_DESTROY only
// has to clear the handle.
HWND g_modePage = nullptr;
IccProfilePicker g_picker = PickIccProfile;

// Valid once InitModePage has stored the mode; a window's user data is 0 before that, which would
// read as mode 0.
int ModeOf(HWND page) { return static_cast<int>(GetWindowLongPtrA(page, GWLP_USERDATA)); }

void ShowSlotName(HWND page, int control, int mode, int slot) {
  // Starting from an empty string clears the field when the slot supplies no name.
  char name[kNameBytes] = "";
  GetIccProfileSlot(EditedProfile(), name, nullptr, mode, slot);
  SetDlgItemTextA(page, control, name);
}

int SlotIntent(int mode, int slot) {
  // The 0 set here is the answer when the slot supplies no intent.
  int intent = 0;
  GetIccProfileSlot(EditedProfile(), nullptr, &intent, mode, slot);
  return intent;
}

// The four intents; a stored intent outside them selects nothing.
void FillIntentList(HWND page, int control, int mode, int slot) {
  HWND list = GetDlgItem(page, control);
  if (!list) return;
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (LanguageKey text : kIntentTexts)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(text)));
  FitComboDropDown(list);
  const int intent = SlotIntent(mode, slot);
  SendMessageA(list, CB_SETCURSEL,
               intent >= 0 && intent < kIntentCount ? static_cast<WPARAM>(intent) : static_cast<WPARAM>(-1), 0);
}

void ShowMonitorChoice(HWND page, int mode) {
  // Only the value 1 stands for the ICC monitor; any other stored choice shows the channel
  // monitor.
  const bool icc = GetIccProfileChoice(EditedProfile()) == 1;
  CheckDlgButton(page, kUseChannelMonitor, icc ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(page, kUseIccMonitor, icc ? BST_CHECKED : BST_UNCHECKED);
  if (icc) {
    ShowSlotName(page, kMonitorName, mode, kMonitorSlot[mode]);
  } else {
    // Blanks the field only. The stored monitor slot is not touched, so switching back to the ICC
    // monitor shows its name again.
    SetDlgItemTextA(page, kMonitorName, "");
  }
  EnableWindow(GetDlgItem(page, kMonitorButton), icc);
  EnableWindow(GetDlgItem(page, kMonitorName), icc);
}

void InitModePage(HWND page, int mode) {
  // The mode arrives only with WM_INITDIALOG, so it is kept in the window for ModeOf to find when
  // commands come in later.
  SetWindowLongPtrA(page, GWLP_USERDATA, mode);
  // Places the page 35 pixels below the top of its parent, leaving room for the mode list. The
  // zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(page, nullptr, 0, 35, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetDlgItemTextA(page, kSlot0Group, LanguageText(mode == 0 ? IDS_SCANNERPROFILE : IDS_CMYKPROFILE));
  for (int button : {kSlot0Button, kSlot1Button, kMonitorButton}) {
    SetDlgItemTextA(page, button, LanguageText(IDS_SELECTICCPROFILE));
  }
  SetDlgItemTextA(page, kSlot0IntentLabel, LanguageText(IDS_RENDERINTENT));
  SetDlgItemTextA(page, kSlot1IntentLabel, LanguageText(IDS_RENDERINTENT));
  if (mode == 2) SetDlgItemTextA(page, kSlot1Group, LanguageText(IDS_PROOFPROFILE));
  SetDlgItemTextA(page, kUseChannelMonitor, LanguageText(IDS_USEIMGPROCMONITOR));
  SetDlgItemTextA(page, kUseIccMonitor, LanguageText(IDS_USEICCMONITOR));
  ShowSlotName(page, kSlot0Name, mode, 0);
  if (mode == 2) ShowSlotName(page, kSlot1Name, mode, 1);
  // Mode 0 gets no intent list, which matches OnModePageCommand storing its slot 0 with intent 0.
  if (mode > 0) FillIntentList(page, kSlot0Intent, mode, 0);
  if (mode == 2) FillIntentList(page, kSlot1Intent, mode, 1);
  ShowMonitorChoice(page, mode);
  if (HWND radio = GetDlgItem(page, kUseIccMonitor)) FitControlToText(radio);
}

// Picks a profile for `slot` and stores it with `intent`; a cancelled picker changes nothing.
void PickIntoSlot(HWND page, int mode, int slot, int nameControl, int profileClass, int intent, bool seedBuffer) {
  char name[kNameBytes] = "";
  // With seedBuffer set, the picker receives the slot's present file name. That is done for slot 0
  // of modes 1 and 2 only; the other calls start with an empty name.
  if (seedBuffer) GetIccProfileSlot(EditedProfile(), name, nullptr, mode, slot);
  if (!g_picker(name, profileClass)) return;
  // The picker gets a bare pointer without a size, so the last byte is forced to zero before the
  // buffer is read as a string.
  name[kNameBytes - 1] = '\0';
  SetDlgItemTextA(page, nameControl, name);
  SetIccProfileSlot(EditedProfile(), name, intent, mode, slot);
}

// The intent list's selection becomes the slot's intent; no selection changes nothing.
void StoreIntent(HWND page, int control, int mode, int slot) {
  const LRESULT selection = SendDlgItemMessageA(page, control, CB_GETCURSEL, 0, 0);
  if (selection == CB_ERR || selection < 0 || selection >= kIntentCount) return;
  char name[kNameBytes] = "";
  // SetIccProfileSlot takes name and intent together, so the present name is read first and handed
  // back; otherwise changing the intent would store an empty name.
  GetIccProfileSlot(EditedProfile(), name, nullptr, mode, slot);
  SetIccProfileSlot(EditedProfile(), name, static_cast<int>(selection), mode, slot);
}

void OnModePageCommand(HWND page, int id, int code) {
  const int mode = ModeOf(page);
  // The mode indexes kSlot0Class and kMonitorSlot below, so a value outside 0..2 must not get past
  // this line.
  if (!EditedProfile() || mode < 0 || mode >= kModeCount) return;
  switch (id) {
    case kSlot0Button:
      if (code == BN_CLICKED) {
        // Picking a new file keeps the slot's stored intent. In mode 2, for example, the picker is
        // called with class 10 and the result goes to slot 0 with the intent it already had.
        PickIntoSlot(page, mode, 0, kSlot0Name, kSlot0Class[mode], mode == 0 ? 0 : SlotIntent(mode, 0), mode > 0);
      }
      break;
    case kSlot1Button:
      if (code == BN_CLICKED && mode == 2) PickIntoSlot(page, mode, 1, kSlot1Name, 10, SlotIntent(mode, 1), false);
      break;
    case kSlot0Intent:
      if (code == CBN_SELCHANGE && mode > 0) StoreIntent(page, kSlot0Intent, mode, 0);
      break;
    case kSlot1Intent:
      if (code == CBN_SELCHANGE && mode == 2) StoreIntent(page, kSlot1Intent, mode, 1);
      break;
    case kUseChannelMonitor:
    case kUseIccMonitor:
      if (code == BN_CLICKED) {
        // Both radio buttons come here, and the choice is read from the state of the ICC button
        // and not from which id was clicked.
        SetIccProfileChoice(EditedProfile(), IsDlgButtonChecked(page, kUseIccMonitor) == BST_CHECKED ? 1 : 0);
        ShowMonitorChoice(page, mode);
      }
      break;
    case kMonitorButton:
      // In mode 2 slot 1 holds the proof profile, so the monitor goes to slot 2; in modes 0 and 1
      // it goes to slot 1. It is stored with intent 0.
      if (code == BN_CLICKED) PickIntoSlot(page, mode, kMonitorSlot[mode], kMonitorName, 0, 0, false);
      break;
    default:
      break;
  }
}

INT_PTR ModePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitModePage(page, static_cast<int>(lParam));
      return TRUE;
    case WM_COMMAND:
      OnModePageCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND CreateIccModePage(int mode, HWND parent, HWND old, int show) {
  // Only a page of this ICC page is destroyed: a stale handle may name another window now.
  if (old && IsWindow(old) && GetParent(old) == parent) DestroyWindow(old);
  // This test follows the destruction above, so a call with show 0 or a bad mode still removes the
  // old page.
  if (!show || mode < 0 || mode >= kModeCount) return nullptr;
  HINSTANCE module = GetModuleHandleA(nullptr);
  // Looking the template up first turns a missing dialog into a null result. Memory from
  // LoadResource and LockResource belongs to the module and needs no release.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kIccModeDialogs[mode]), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* dialogTemplate = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
  if (!dialogTemplate) return nullptr;
  static const DLGPROC kProcedures[kModeCount] = {PeTabIcc1DlgProc, PeTabIcc2DlgProc, PeTabIcc3DlgProc};
  return CreateDialogIndirectParamA(module, dialogTemplate, parent, kProcedures[mode], mode);
}

INT_PTR CALLBACK PeTabIcc1DlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each of the three procedures puts in its own mode number at WM_INITDIALOG, so the page is
  // right whatever lParam its creator passed. Other messages keep their lParam.
  return ModePageProc(page, message, wParam, message == WM_INITDIALOG ? 0 : lParam);
}

INT_PTR CALLBACK PeTabIcc2DlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ModePageProc(page, message, wParam, message == WM_INITDIALOG ? 1 : lParam);
}

INT_PTR CALLBACK PeTabIcc3DlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ModePageProc(page, message, wParam, message == WM_INITDIALOG ? 2 : lParam);
}

HWND CurrentIccModePage() { return g_modePage; }

// Passing null brings back PickIccProfile, so g_picker can be called without a check.
void SetIccProfilePicker(IccProfilePicker picker) { g_picker = picker ? picker : PickIccProfile; }

INT_PTR CALLBACK IccTabDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs for every message, so the editor's page index is already set when a handler below starts.
  SetEditorPageIndex(kIccPageIndex);
  switch (message) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(page, kModeList);
      for (LanguageKey text : kModeTexts)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(text)));
      FitComboDropDown(list);
      const int mode = EditedProfile() ? GetIccMode(EditedProfile()) : -1;
      // A stored mode outside the list selects nothing and shows no mode page.
      const bool known = mode >= 0 && mode < kModeCount;
      SendMessageA(list, CB_SETCURSEL, known ? static_cast<WPARAM>(mode) : static_cast<WPARAM>(-1), 0);
      // CB_SETCURSEL sends no CBN_SELCHANGE, so the mode page has to be created here explicitly.
      g_modePage = known ? CreateIccModePage(mode, page, nullptr, 1) : nullptr;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kModeList && HIWORD(wParam) == CBN_SELCHANGE && EditedProfile()) {
        const LRESULT selection = SendDlgItemMessageA(page, kModeList, CB_GETCURSEL, 0, 0);
        if (selection == CB_ERR || selection < 0 || selection >= kModeCount) return TRUE;
        // The new page is built before the mode is stored. That works because the page takes its
        // mode from the creation parameter and not from the profile.
        g_modePage = CreateIccModePage(static_cast<int>(selection), page, g_modePage, 1);
        SetIccMode(EditedProfile(), static_cast<int>(selection));
      }
      return TRUE;
    case WM_DESTROY:
      g_modePage = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
