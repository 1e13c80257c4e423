/*
 * Runs a three-page wizard asking for the name, type and source of a new profile, and gathers the
 * answers in g_state without creating a profile. A page sets its buttons on PSN_SETACTIVE and
 * stores its answers on PSN_WIZNEXT or PSN_WIZFINISH; the code left in DWLP_MSGRESULT tells the
 * property sheet whether it may move on. The source page depends on the type stored by the page
 * before, so it is laid out when first activated and not at creation. After a result of 1 the
 * caller reads the answers through NewProfileWizard.
 */
#include "profile_editor/new_profile_wizard_win32.h"

#include <prsht.h>

#include <cstdio>
#include <cstring>

#include "base/folder_scan.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "base/profile_names.h"
#include "colour/profile_files.h"
#include "resources/profile_editor_ids.h"
#include "server/bitmap_drawing_win32.h"
#include "server/control_helpers_win32.h"
#include "server/file_dialogs_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

// Kept between runs, so the type page opens with the type chosen last time, and with the Photoshop
// type on the first run.
NewProfileWizardState g_state = {kNewPhotoshopProfile, "", "", "", 0};

// AcceptName joins folder and name directly, so the folder must end with a separator: "C:\P\" and
// "News" give "C:\P\News.prf".
char g_profilesFolder[256];
// The ".prf" files found for a copy, by list item.
NameListSlot g_found[kNameListSlots];
// Set once the source page has been laid out, so that activating it again keeps what the user has
// entered; each new page resets it.
bool g_sourceReady = false;

void CopyText(char* out, size_t outBytes, const char* text) {
  // A null text becomes an empty string, and one that is too long is cut but still terminated.
  std::snprintf(out, outBytes, "%s", text ? text : "");
}

// The return value of a dialog procedure only says that a message was handled. The answer to a
// property sheet notification has to be placed here, with TRUE returned afterwards.
void SetResult(HWND page, LONG_PTR result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }

// --- Name page ---

void EnableNextForName(HWND page) {
  const bool hasText = GetWindowTextLengthA(GetDlgItem(page, IDC_NAMEEDIT)) > 0;
  // The first page never offers Back; the 0 disables Next as well while the name is empty.
  PropSheet_SetWizButtons(GetParent(page), hasText ? PSWIZB_NEXT : 0);
}

// On Next: a valid name, and a yes to replacing a profile of that name.
bool AcceptName(HWND page) {
  char name[256] = {};
  GetDlgItemTextA(page, IDC_NAMEEDIT, name, sizeof name);
  // Folder and name have at most 255 characters each, so with ".prf" and the terminator 515 bytes
  // are needed and nothing is cut before the length check.
  char path[600];
  std::snprintf(path, sizeof path, "%s%s.prf", g_profilesFolder, name);
  if (!IsValidProfileName(name) || std::strlen(path) > static_cast<size_t>(kMaxPathChars)) {
    SetupMessageBox(page, LanguageText(IDS_MUSTHAVENAME), LanguageText(IDS_PROFILENAME), MB_OK | MB_ICONERROR);
    return false;
  }
  // The attributes are valid when a file or folder of this name exists, and only then is the user
  // asked. Any answer but Yes stays on the page.
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES &&
      SetupMessageBox(page, LanguageText(IDS_PROFILEEXISTS), LanguageText(IDS_PROFILENAME),
                      MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  // Reached only after both checks, so a refused name leaves the earlier one in the state.
  CopyText(g_state.name, sizeof g_state.name, name);
  return true;
}

INT_PTR CALLBACK NewProfileNamePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(page, IDC_WIZARDINFO, LanguageText(IDS_NEWPEWIZARDINFO1));
      SetDlgItemTextA(page, IDC_NAMELABEL, LanguageText(IDS_NEWPROFILENAME));
      SendDlgItemMessageA(page, IDC_NAMEEDIT, EM_LIMITTEXT, kMaxProfileNameChars, 0);
      SetDlgItemTextA(page, IDC_NAMEEDIT, "");
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(page, &ps);
      DrawResourceBitmapFramed(dc, IDB_PROFILEWIZARD, 0, 0);
      EndPaint(page, &ps);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_NAMEEDIT && HIWORD(wParam) == EN_CHANGE) EnableNextForName(page);
      return FALSE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        EnableNextForName(page);
        SetResult(page, 0);
        return TRUE;
      }
      if (header->code == PSN_WIZNEXT) {
        // -1 keeps the wizard on this page, 0 lets it go on to the type page.
        SetResult(page, AcceptName(page) ? 0 : -1);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// --- Type page ---

struct TypeButton {
  int id;
  LanguageKey text;
  int type;
};

// In the order in which a checked button decides the type.
constexpr TypeButton kTypeButtons[] = {
    {IDC_TYPESTANDARD, IDS_NEWPROFILESTANDARD, kNewStandardProfile},
    {IDC_TYPEPHOTOSHOP, IDS_NEWPROFILEPSHOP, kNewPhotoshopProfile},
    {IDC_TYPEICC, IDS_NEWPROFILEICC, kNewIccProfile},
    {IDC_TYPECOPY, IDS_NEWPROFILECOPY, kNewCopiedProfile},
};

INT_PTR CALLBACK NewProfileTypePageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      for (const TypeButton& button : kTypeButtons) {
        SetDlgItemTextA(page, button.id, LanguageText(button.text));
        CheckDlgButton(page, button.id, button.type == g_state.type ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        PropSheet_SetWizButtons(GetParent(page), PSWIZB_BACK | PSWIZB_NEXT);
        SetResult(page, 0);
        return TRUE;
      }
      if (header->code == PSN_WIZNEXT) {
        // The first checked button in table order decides; if none is checked, the earlier type
        // stays.
        for (const TypeButton& button : kTypeButtons) {
          if (IsDlgButtonChecked(page, button.id) == BST_CHECKED) {
            g_state.type = button.type;
            break;
          }
        }
        SetResult(page, 0);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// --- Source page ---

void ShowControls(HWND page, bool label, bool list, bool button, bool path) {
  ShowWindow(GetDlgItem(page, IDC_SOURCELABEL), label ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, IDC_SOURCELIST), list ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, IDC_SELECTFILE), button ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, IDC_SOURCEPATH), path ? SW_SHOW : SW_HIDE);
}

void FillCopySources(HWND list) {
  // The loop below stops at the first empty entry, so the table is cleared to keep names from an
  // earlier run from following the new ones.
  std::memset(g_found, 0, sizeof g_found);
  char folder[256];
  CopyText(folder, sizeof folder, g_profilesFolder);
  TrimFolderSlashes(folder);
  FindFilesByExtension(folder, g_found, "prf");
  for (int i = 0; i < kNameListSlots && g_found[i][0]; ++i) {
    char base[256];
    GetBaseName(base, g_found[i]);
    const LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(base));
    // Remembers the index into g_found, because the list shows only the base name and may order
    // its items differently from the scan. AcceptSource uses it to get the full entry back.
    if (item >= 0) SendMessageA(list, CB_SETITEMDATA, item, i);
  }
}

// Finish, enabled or shown disabled; the type cannot change any more, so no Back.
void OfferFinish(HWND page, bool enabled) {
  PropSheet_SetWizButtons(GetParent(page), enabled ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
}

bool SourceReady(HWND page) {
  switch (g_state.type) {
    case kNewPhotoshopProfile: return GetWindowTextLengthA(GetDlgItem(page, IDC_SOURCEPATH)) > 0;
    case kNewCopiedProfile: return SendDlgItemMessageA(page, IDC_SOURCELIST, CB_GETCOUNT, 0, 0) > 0;
    default: return true;
  }
}

void SetUpSourcePage(HWND page) {
  HWND list = GetDlgItem(page, IDC_SOURCELIST);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  switch (g_state.type) {
    case kNewStandardProfile:
      SetDlgItemTextA(page, IDC_WIZARDINFO, LanguageText(IDS_NEWPEWIZARDINFO31));
      SetDlgItemTextA(page, IDC_SOURCELABEL, LanguageText(IDS_DEFPROFILE));
      // AcceptSource goes by position: this first item gives default set 0 and the next one gives
      // 1, so the two calls must keep their order.
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_DEFPROFILENEWS)));
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_DEFPROFILECOATED)));
      FitComboDropDown(list);
      SendMessageA(list, CB_SETCURSEL, 0, 0);
      ShowControls(page, true, true, false, false);
      break;
    case kNewPhotoshopProfile:
      SetDlgItemTextA(page, IDC_WIZARDINFO, LanguageText(IDS_NEWPEWIZARDINFO32));
      SetDlgItemTextA(page, IDC_SELECTFILE, LanguageText(IDS_SELECTFILE));
      SetDlgItemTextA(page, IDC_SOURCEPATH, "");
      ShowControls(page, false, false, true, true);
      break;
    case kNewIccProfile:
      SetDlgItemTextA(page, IDC_WIZARDINFO, LanguageText(IDS_NEWPEWIZARDINFO34));
      ShowControls(page, false, false, false, false);
      break;
    // Handles kNewCopiedProfile, the one type without a case of its own.
    default:
      SetDlgItemTextA(page, IDC_WIZARDINFO, LanguageText(IDS_NEWPEWIZARDINFO33));
      SetDlgItemTextA(page, IDC_SOURCELABEL, LanguageText(IDS_COPYPROFILE));
      FillCopySources(list);
      FitComboDropDown(list);
      // With no profile found there is nothing to select, and SourceReady then keeps Finish
      // disabled.
      SendMessageA(list, CB_SETCURSEL, 0, 0);
      ShowControls(page, true, true, false, false);
      break;
  }
}

void ChooseTableFile(HWND page) {
  char path[kFileDialogPathSize] = {};
  PrepareFileDialog(page, kFileDialogAnyFile);
  // Cancelling, like a file refused below, leaves the path shown before and the Finish button as
  // they were.
  if (!ChooseFileToOpen(page, path, LanguageText(IDS_PGPFILE))) return;
  if (!IsUsablePhotoshopTable(path)) {
    ShowFileErrorBox(page, path, LanguageText(IDS_BADPSFILE));
    return;
  }
  SetDlgItemTextA(page, IDC_SOURCEPATH, path);
  OfferFinish(page, true);
}

// On Finish: the answers of the page into the wizard state; false keeps the wizard open.
bool AcceptSource(HWND page) {
  const LRESULT item = SendDlgItemMessageA(page, IDC_SOURCELIST, CB_GETCURSEL, 0, 0);
  switch (g_state.type) {
    case kNewStandardProfile:
      // Anything but the second item, no selection included, gives set 0.
      g_state.defaultSet = item == 1 ? 1 : 0;
      return true;
    case kNewPhotoshopProfile:
      GetDlgItemTextA(page, IDC_SOURCEPATH, g_state.photoshopPath, sizeof g_state.photoshopPath);
      // An empty path keeps the wizard open even if Finish was reached.
      return g_state.photoshopPath[0] != '\0';
    case kNewCopiedProfile: {
      if (item == CB_ERR) return false;
      const LRESULT slot = SendDlgItemMessageA(page, IDC_SOURCELIST, CB_GETITEMDATA, item, 0);
      // A failed CB_GETITEMDATA returns -1 and is caught here too, before the value is used as an
      // index into g_found.
      if (slot < 0 || slot >= kNameListSlots) return false;
      CopyText(g_state.copyFrom, sizeof g_state.copyFrom, g_found[slot]);
      return true;
    }
    default:
      return true;
  }
}

INT_PTR CALLBACK NewProfileSourcePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_sourceReady = false;
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SELECTFILE && HIWORD(wParam) == BN_CLICKED) ChooseTableFile(page);
      return FALSE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        if (!g_sourceReady) SetUpSourcePage(page);
        g_sourceReady = true;
        // Has to follow the layout, because SourceReady looks at the path field and the list that
        // SetUpSourcePage has just filled.
        OfferFinish(page, SourceReady(page));
        SetResult(page, 0);
        return TRUE;
      }
      if (header->code == PSN_WIZFINISH) {
        // For PSN_WIZFINISH any nonzero result keeps the wizard open.
        SetResult(page, AcceptSource(page) ? 0 : TRUE);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

// Returns the live state, which the next run changes. photoshopPath, copyFrom and defaultSet are
// written only for their own type and can be left over from an earlier run, so read only the one
// that goes with the type.
NewProfileWizardState& NewProfileWizard() { return g_state; }

int IsUsablePhotoshopTable(const char* path) {
  if (!path || !IsPhotoshopTableFile(path)) return 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  // The size comes in two 32-bit halves. A nonzero high half means at least 4 GB, where the low
  // half alone could look too small.
  return data.nFileSizeHigh > 0 || data.nFileSizeLow >= kPhotoshopTableSize;
}

void ShowFileErrorBox(HWND owner, const char* path, const char* text) {
  char last[256];
  GetLastPathPart(last, path ? path : "");
  char message[600];
  std::snprintf(message, sizeof message, "%s %s", last, text);
  SetupMessageBox(owner, message, LanguageText(IDS_ERROR), MB_OK | MB_ICONERROR);
}

int RunNewProfileWizard(HWND parent, const char* profilesFolder) {
  // Must happen before the sheet opens, since the name and source pages both read this folder.
  CopyText(g_profilesFolder, sizeof g_profilesFolder, profilesFolder);
  struct WizardPageEntry {
    int templateId;
    DLGPROC procedure;
    LanguageKey title;
  };
  const WizardPageEntry entries[3] = {
      {IDD_NEWPROFILENAME, NewProfileNamePageProc, IDS_NEWPROFILE1},
      {IDD_NEWPROFILETYPE, NewProfileTypePageProc, IDS_NEWPROFILE2},
      {IDD_NEWPROFILESOURCE, NewProfileSourcePageProc, IDS_NEWPROFILE3},
  };
  PROPSHEETPAGEA pages[3] = {};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = GetModuleHandleA(nullptr);
    pages[i].pszTemplate = MAKEINTRESOURCEA(entries[i].templateId);
    pages[i].pfnDlgProc = entries[i].procedure;
    pages[i].pszTitle = LanguageText(entries[i].title);
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE declares that ppsp points to an array of page structures and not to page
  // handles.
  header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = parent;
  header.hInstance = GetModuleHandleA(nullptr);
  header.nPages = 3;
  header.ppsp = pages;
  // Blocks until the wizard closes, so the page array and header can live on this stack frame.
  const INT_PTR result = PropertySheetA(&header);
  // The sheet returns a positive value after Finish, 0 after Cancel and -1 on failure; the last
  // two both become 0.
  return result > 0 ? 1 : 0;
}
