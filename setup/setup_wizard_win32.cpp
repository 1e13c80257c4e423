// The first-start wizard: four pages that choose the base folder and its share and
// volume names; Finish builds the tree (CreateHotFolderTree) and, when asked and the
// tree stands, runs the new-channel wizard.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/disk_services.h"
#include "base/file_record.h"
#include "base/hot_folder_tree.h"
#include "base/language_strings.h"
#include "base/mac_registration.h"
#include "base/path_names.h"
#include "resources/wizards_ids.h"
#include "server/bitmap_drawing_win32.h"
#include "server/case_fold.h"
#include "server/job_file_services.h"
#include "server/program_fonts_win32.h"
#include "server/stand_ins_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "setup/setup_wizard_win32.h"

namespace {

// Runs a property sheet whose pages hand their results on through g_wizard. The base folder page
// has to be taken first, since the share page derives its proposals from the stored folder. Finish
// passes the folder and names to CreateHotFolderTree and records the outcome, and RunSetupWizard
// reads that outcome once the sheet has closed.
constexpr int kInfoText = 1001;
constexpr int kBaseFolderEdit = 1006;
constexpr int kSelectFolderButton = 1107;
constexpr int kShareEdit = 1007;
constexpr int kVolumeCheck = 1110;
constexpr int kShareCheck = 1111;
constexpr int kVolumeEdit = 1112;
constexpr int kVolumeLabel = 1114;
constexpr int kCreateChannelCheck = 1272;
constexpr int kShareNameChars = 80;

// Shared by all pages and cleared at each start. An empty shareName or volumeName means that none
// is to be made; finished tells Finish from a cancel, and treeMade tells whether the tree was
// built.
struct SetupWizardState {
  char baseFolder[256];
  char shareName[256];
  char volumeName[256];
  bool createChannel;
  bool finished;
  bool treeMade;
  bool baseInVolume;  // the base folder lies in a Macintosh volume already
};
SetupWizardState g_wizard;
NewChannelWizardRunner g_newChannelRunner = nullptr;

void SetWizardButtons(HWND page, DWORD buttons) {
  // The page's parent is the sheet. The message is posted so that the sheet handles it after it
  // has finished with the PSN_SETACTIVE it is still sending.
  PostMessageA(GetParent(page), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}

// Refuses leaving the page: it stays, nothing is taken.
INT_PTR StayOnPage(HWND page) {
  // The sheet takes its answer from DWLP_MSGRESULT, not from the return value; TRUE only says that
  // an answer was put there. On PSN_WIZNEXT, -1 keeps the current page.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, -1);
  return TRUE;
}

// Answers a notification with 0, which lets the sheet go on: show the page, move to the next one
// or close on Finish.
INT_PTR Accept(HWND page) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
  return TRUE;
}

// The size counts the terminator and must not be 0: TakeShareNames passes kShareNameChars + 1 to
// get up to 80 characters.
void GetEditText(HWND page, int id, char* out, size_t size) {
  GetDlgItemTextA(page, id, out, static_cast<int>(size));
  out[size - 1] = 0;
}

// The notifications of the base folder and share pages: Back and Next offered, and on
// Next the page's entries taken (or the page kept).
INT_PTR OnMiddlePageNotify(HWND page, LPARAM lParam, INT_PTR (*take)(HWND page)) {
  switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case PSN_SETACTIVE:
      SetWizardButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
      return Accept(page);
    case PSN_WIZNEXT:
      return take(page);
    // Back ends up here too, so entries changed before going back are not taken.
    default:
      return FALSE;
  }
}

// --- Welcome page (185) -------------------------------------------------------------

INT_PTR CALLBACK WizardWelcomePageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(page, kInfoText, LanguageText(IDS_FIRSTTIMEWIZARDINFO1));
      SendDlgItemMessageA(page, kInfoText, WM_SETFONT, reinterpret_cast<WPARAM>(GetProgramFont(kFont10First)), TRUE);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(page, &paint);
      DrawResourceBitmapFramed(dc, IDB_WIZARD, 0, 0);
      EndPaint(page, &paint);
      return TRUE;
    }
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
        SetWizardButtons(page, PSWIZB_NEXT);
        return Accept(page);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// --- Base folder page (180) ---------------------------------------------------------

void ChooseBaseFolder(HWND page) {
  char folder[256] = "";
  // A choice only fills the edit; TakeBaseFolder checks it on Next like a typed folder. A 0 answer
  // leaves the edit as it was.
  if (SelectFolder(page, "Select Folder", "", folder, sizeof folder, nullptr, nullptr, nullptr, nullptr)) {
    SetDlgItemTextA(page, kBaseFolderEdit, folder);
  }
}

// The base folder must be a full path that leaves room for every folder of the tree.
INT_PTR TakeBaseFolder(HWND page) {
  char folder[256];
  GetEditText(page, kBaseFolderEdit, folder, sizeof folder);
  HotFolderTree tree;
  // The tree is formed only as a test of the folder and then dropped; just the folder text goes
  // into the state.
  if (!FormHotFolderTree(folder, LanguageTreeNames(), &tree)) {
    ShowBadPathBox(page, LanguageText(IDS_FIRSTTIMEWIZARDTITLE2), folder);
    SetFocus(GetDlgItem(page, kBaseFolderEdit));
    return StayOnPage(page);
  }
  std::memcpy(g_wizard.baseFolder, folder, sizeof folder);
  return Accept(page);
}

INT_PTR CALLBACK WizardFolderPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemTextA(page, kInfoText, LanguageText(IDS_FIRSTTIMEWIZARDINFO2));
      SetDlgItemTextA(page, kSelectFolderButton, LanguageText(IDS_SELECTFOLDER));
      SendDlgItemMessageA(page, kBaseFolderEdit, EM_LIMITTEXT, kMaxPathChars, 0);
      char folder[256];
      // With drive D and the text "Images" the proposal is "D:\Images".
      std::snprintf(folder, sizeof folder, "%c%c\\%s", FindLargestFixedDrive(), ':', LanguageText(IDS_IMAGEBASE));
      SetDlgItemTextA(page, kBaseFolderEdit, folder);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kSelectFolderButton && HIWORD(wParam) == BN_CLICKED) ChooseBaseFolder(page);
      return TRUE;
    case WM_NOTIFY:
      return OnMiddlePageNotify(page, lParam, TakeBaseFolder);
    default:
      return FALSE;
  }
}

// --- Share page (136) ---------------------------------------------------------------

// True when the base folder exists and lies inside a Macintosh volume.
bool BaseLiesInMacVolume(const char* base) {
  // A folder that does not exist yet is answered without reading the volume list.
  if (!IsDirectory(base)) return false;
  MacVolumeList volumes;
  SystemJobFileServices().ReadMacVolumes(&volumes);
  // Starts empty, so a lookup that writes nothing counts as outside every volume.
  char macPath[256] = "";
  LocalPathToMacVolume(base, macPath, volumes, GetCaseFold());
  return macPath[0] != 0;
}

// Runs when the sheet first shows the page, by which time TakeBaseFolder has stored the folder
// that the volume test and the proposed names need.
void InitSharePage(HWND page) {
  g_wizard.shareName[0] = g_wizard.volumeName[0] = 0;
  g_wizard.baseInVolume = BaseLiesInMacVolume(g_wizard.baseFolder);
  if (g_wizard.baseInVolume) {
    for (int id : {kVolumeCheck, kVolumeEdit, kVolumeLabel}) ShowWindow(GetDlgItem(page, id), SW_HIDE);
  }
  SetDlgItemTextA(page, kInfoText, LanguageText(IDS_FIRSTTIMEWIZARDINFO3));
  SetDlgItemTextA(page, kShareCheck, LanguageText(IDS_CREATEWINSHARE));
  SetDlgItemTextA(page, 1113, LanguageText(IDS_WINVOL));
  SetDlgItemTextA(page, kVolumeCheck, LanguageText(IDS_CREATEMACSHARE));
  SetDlgItemTextA(page, kVolumeLabel, LanguageText(IDS_MACVOL));
  CheckDlgButton(page, kShareCheck, BST_CHECKED);
  // The hidden check is cleared as well, and TakeShareNames tests baseInVolume besides, so no
  // second volume is asked for.
  CheckDlgButton(page, kVolumeCheck, g_wizard.baseInVolume ? BST_UNCHECKED : BST_CHECKED);
  SendDlgItemMessageA(page, kShareEdit, EM_LIMITTEXT, kShareNameChars, 0);
  SendDlgItemMessageA(page, kVolumeEdit, EM_LIMITTEXT, kMacVolumeNameChars, 0);
  char last[256];
  GetLastPathPart(last, g_wizard.baseFolder);
  // EM_LIMITTEXT limits typing but not text set by the program, so the proposals are cut here: a
  // last part of 100 characters gives a share name of 80.
  char share[kShareNameChars + 1], volume[kMacVolumeNameChars + 1];
  std::snprintf(share, sizeof share, "%s", last);
  std::snprintf(volume, sizeof volume, "%s", last);
  SetDlgItemTextA(page, kShareEdit, share);
  SetDlgItemTextA(page, kVolumeEdit, volume);
}

// Collects both names in local buffers and stores them only after the check, so a refused Next
// leaves g_wizard unchanged. A cleared check leaves its name empty.
INT_PTR TakeShareNames(HWND page) {
  char share[256] = "", volume[256] = "";
  if (IsDlgButtonChecked(page, kShareCheck) == BST_CHECKED) GetEditText(page, kShareEdit, share, kShareNameChars + 1);
  if (IsDlgButtonChecked(page, kVolumeCheck) == BST_CHECKED && !g_wizard.baseInVolume) {
    GetEditText(page, kVolumeEdit, volume, sizeof volume);
  }
  // An empty volume name skips the test and simply asks for no volume, even with its check set.
  if (volume[0] && !IsMacVolumeNameAllowed(volume)) {
    ShowBadNameCharsBox(page, LanguageText(IDS_FIRSTTIMEWIZARDTITLE3));
    SetFocus(GetDlgItem(page, kVolumeEdit));
    return StayOnPage(page);
  }
  std::memcpy(g_wizard.shareName, share, sizeof share);
  std::memcpy(g_wizard.volumeName, volume, sizeof volume);
  return Accept(page);
}

INT_PTR CALLBACK WizardSharePageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitSharePage(page);
      return TRUE;
    case WM_NOTIFY:
      return OnMiddlePageNotify(page, lParam, TakeShareNames);
    default:
      return FALSE;
  }
}

// --- Finish page (186) --------------------------------------------------------------

INT_PTR CALLBACK WizardFinishPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(page, kInfoText, LanguageText(IDS_FIRSTTIMEWIZARDINFO4));
      SetDlgItemTextA(page, kCreateChannelCheck, LanguageText(IDS_DOCREATECHANNEL));
      CheckDlgButton(page, kCreateChannelCheck, BST_CHECKED);
      return TRUE;
    case WM_NOTIFY:
      switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
          // Back is not offered here, so the folder and names taken earlier are the ones Finish
          // uses.
          SetWizardButtons(page, PSWIZB_FINISH);
          return Accept(page);
        case PSN_WIZFINISH:
          // Read now, because the page's controls no longer exist once PropertySheetA has
          // returned.
          g_wizard.createChannel = IsDlgButtonChecked(page, kCreateChannelCheck) == BST_CHECKED;
          g_wizard.treeMade =
              CreateHotFolderTree(GetParent(page), g_wizard.baseFolder, g_wizard.shareName, g_wizard.volumeName) != 0;
          // Set even when the tree failed: the wizard was still run to its end, and treeMade alone
          // holds back the channel wizard.
          g_wizard.finished = true;
          return Accept(page);
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

struct WizardPage {
  int dialog;
  LanguageKey title;
  DLGPROC procedure;
};
// The order here is the order of the pages, so the base folder page must stay ahead of the share
// page.
const WizardPage kWizardPages[] = {
    {IDD_WIZARD_WELCOME, IDS_FIRSTTIMEWIZARDTITLE1, WizardWelcomePageProc},
    {IDD_WIZARD_BASEFOLDER, IDS_FIRSTTIMEWIZARDTITLE2, WizardFolderPageProc},
    {IDD_WIZARD_SHARE, IDS_FIRSTTIMEWIZARDTITLE3, WizardSharePageProc},
    {IDD_WIZARD_FINISH, IDS_FIRSTTIMEWIZARDTITLE4, WizardFinishPageProc},
};
constexpr int kWizardPageCount = sizeof kWizardPages / sizeof kWizardPages[0];

}  // namespace

// Returns 1 after Finish, whether or not the tree could be made, and 0 when the sheet was
// cancelled or could not be opened, since finished then stays false.
int RunSetupWizard(HWND parent) {
  // The state lives as long as the process; a finished flag left from an earlier run would make a
  // cancelled one look completed.
  g_wizard = {};
  PROPSHEETPAGEA pages[kWizardPageCount] = {};
  for (int i = 0; i < kWizardPageCount; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = GetModuleHandleA(nullptr);
    pages[i].pszTemplate = MAKEINTRESOURCEA(kWizardPages[i].dialog);
    pages[i].pfnDlgProc = kWizardPages[i].procedure;
    pages[i].pszTitle = LanguageText(kWizardPages[i].title);
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of page structures; without it the
  // same field would be taken for page handles.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_NOAPPLYNOW;
  header.hwndParent = parent;
  header.hInstance = GetModuleHandleA(nullptr);
  header.nPages = kWizardPageCount;
  header.ppsp = pages;
  // Returns only when the sheet is closed, so the channel wizard below never opens on top of it.
  PropertySheetA(&header);
  if (!g_wizard.finished) return 0;
  // A tree that could not be made starts no channel: its folders would not exist.
  if (g_wizard.createChannel && g_wizard.treeMade) {
    (g_newChannelRunner ? g_newChannelRunner : RunNewChannelWizard)(parent);
  }
  return 1;
}

int RunFirstStartWizardForShell(HWND owner) {
  return RunSetupWizard(owner) ? kFirstStartCompleted : kFirstStartCancelled;
}

void SetNewChannelWizardRunnerForTest(NewChannelWizardRunner runner) { g_newChannelRunner = runner; }
