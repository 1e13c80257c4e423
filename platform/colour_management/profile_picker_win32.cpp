// The profile picker: a modal dialog that lists the ICC profiles of a folder that fit a
// search (device class and a required tag), with their description, file name and
// device class, and a browse button for profiles elsewhere. OK is enabled only while a
// profile is selected; files that cannot be read as profiles are left out.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/colour_management/cm_internal.h"
#include "resources/resource_ids.h"

namespace {

// Lives on the stack of CmPickProfile while the modal dialog runs; the dialog procedure reaches it
// through a pointer kept in the window. `chosen` is set only by OnOk.
struct PickerState {
  CmSession session;
  const CmProfileSearch* search;
  std::string folder;
  std::vector<std::string> paths;  // by list item parameter
  std::string chosen;
};

// The texts for the first and third columns; ReadFacts fills them only for a profile that fits.
struct ProfileFacts {
  std::string description;
  std::string deviceClass;
};

// Opens the file as a profile and tells whether it fits the search.
bool ReadFacts(const PickerState& state, const std::string& path, ProfileFacts* facts) {
  // Opened in the caller's session, so the engine's complaint about an unreadable file goes to
  // that session's lastMessage.
  cmsHPROFILE profile = cmsOpenProfileFromFileTHR(static_cast<cmsContext>(state.session->engine), path.c_str(), "r");
  if (!profile) return false;
  const bool fits = CmProfileFitsSearch(profile, state.search) != 0;
  if (fits) {
    // Starts empty so that a profile without a description gives a blank cell.
    char text[256] = "";
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    facts->description = text;
    const uint32_t c = cmsGetDeviceClass(profile);
    // The signature is taken apart from the highest byte down: 0x6D6E7472 becomes "mntr".
    const char code[5] = {static_cast<char>(c >> 24), static_cast<char>(c >> 16), static_cast<char>(c >> 8),
                          static_cast<char>(c), 0};
    facts->deviceClass = code;
  }
  cmsCloseProfile(profile);
  return fits;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SetCell(HWND list, int item, int column, const std::string& text) {
  // The cast is needed because the list-view structure has a non-const text pointer; the control
  // copies the text and does not change it.
  ListView_SetItemText(list, item, column, const_cast<char*>(text.c_str()));
}

int AddProfile(HWND dialog, PickerState* state, const std::string& path, const ProfileFacts& facts) {
  HWND list = GetDlgItem(dialog, IDC_CMPICK_LIST);
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = const_cast<char*>(facts.description.c_str());
  // The item carries the index its path is about to get: with four paths stored, the new one is 4.
  // OnOk finds the path by this number, so the lookup does not depend on the row's position. Paths
  // are never removed, which keeps the numbers valid.
  item.lParam = static_cast<LPARAM>(state->paths.size());
  state->paths.push_back(path);
  const int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  SetCell(list, index, 1, FileNameOf(path));
  SetCell(list, index, 2, facts.deviceClass);
  return index;
}

void ListFolder(HWND dialog, PickerState* state) {
  for (const char* pattern : {"*.icc", "*.icm"}) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((state->folder + "\\" + pattern).c_str(), &found);
    // No match for one extension is no reason to stop; the other is still tried.
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // "*.icc" also finds names whose extension only begins so: keep exact ones.
      const size_t n = std::strlen(found.cFileName);
      // `pattern + 1` skips the asterisk and leaves ".icc" or ".icm". The comparison ignores case,
      // so "A.ICC" stays while "a.icc2" goes. The length test keeps the pointer from starting
      // before the name.
      if (n < 4 || lstrcmpiA(found.cFileName + n - 4, pattern + 1) != 0) continue;
      const std::string path = state->folder + "\\" + found.cFileName;
      ProfileFacts facts;
      if (ReadFacts(*state, path, &facts)) AddProfile(dialog, state, path, facts);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
}

void AddColumns(HWND list) {
  const struct {
    const char* title;
    int width;
  } columns[] = {{"Description", 255}, {"File name", 160}, {"Device class", 90}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>(columns[i].title);
    column.cx = columns[i].width;
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  // Lets a click in any column select the row, not just one on the description.
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
}

int SelectedItem(HWND dialog) {
  // Starting from -1 searches from the first row; the answer is -1 when nothing is selected.
  return ListView_GetNextItem(GetDlgItem(dialog, IDC_CMPICK_LIST), -1, LVNI_SELECTED);
}

void UpdateOk(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), SelectedItem(dialog) >= 0); }

void Select(HWND dialog, int index) {
  HWND list = GetDlgItem(dialog, IDC_CMPICK_LIST);
  ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, index, FALSE);
  UpdateOk(dialog);
}

void OnBrowse(HWND dialog, PickerState* state) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  // Pairs of label and patterns, each closed by a NUL; the literal's own final NUL supplies the
  // second one that ends the list.
  ofn.lpstrFilter = "ICC profiles (*.icc;*.icm)\0*.icc;*.icm\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrInitialDir = state->folder.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancelling leaves the list, the selection and the note as they were.
  if (!GetOpenFileNameA(&ofn)) return;
  ProfileFacts facts;
  // A browsed file has to meet the same search as the listed ones, and otherwise only the note
  // changes.
  if (!ReadFacts(*state, path, &facts)) {
    SetDlgItemTextA(dialog, IDC_CMPICK_NOTE, ("Not a profile of the kind asked for: " + FileNameOf(path)).c_str());
    return;
  }
  // Clears the note left by an earlier refused file.
  SetDlgItemTextA(dialog, IDC_CMPICK_NOTE, "");
  // The file is added without looking for it in the list, so one already shown gets a second row,
  // and the new row is selected.
  Select(dialog, AddProfile(dialog, state, path, facts));
}

void OnOk(HWND dialog, PickerState* state) {
  const int index = SelectedItem(dialog);
  // Keeps the dialog open when there is no selection to return.
  if (index < 0) return;
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  SendMessageA(GetDlgItem(dialog, IDC_CMPICK_LIST), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  state->chosen = state->paths[static_cast<size_t>(item.lParam)];
  // 1 tells CmPickProfile that `chosen` is filled; cancelling ends with 0.
  EndDialog(dialog, 1);
}

INT_PTR OnInit(HWND dialog, PickerState* state) {
  // Stored before the list is filled, because the list's notifications come back to PickerProc,
  // which reads the state from here.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  AddColumns(GetDlgItem(dialog, IDC_CMPICK_LIST));
  ListFolder(dialog, state);
  UpdateOk(dialog);
  return TRUE;
}

INT_PTR OnNotify(HWND dialog, PickerState* state, const NMHDR* header) {
  if (header->idFrom != IDC_CMPICK_LIST) return FALSE;
  if (header->code == LVN_ITEMCHANGED) UpdateOk(dialog);
  // A double click can also hit empty space in the list, hence the test for a selection.
  if (header->code == NM_DBLCLK && SelectedItem(dialog) >= 0) OnOk(dialog, state);
  return TRUE;
}

INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PickerState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      return OnInit(dialog, reinterpret_cast<PickerState*>(lParam));
    case WM_NOTIFY:
      // Messages can arrive before WM_INITDIALOG has stored the state; they are left to the
      // default handling.
      return state ? OnNotify(dialog, state, reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wParam) == IDOK) OnOk(dialog, state);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      if (LOWORD(wParam) == IDC_CMPICK_BROWSE) OnBrowse(dialog, state);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

CmStatus CmPickProfile(CmSession session, const char* startFolder, const CmProfileSearch* search, int32_t nameSize,
                       char* fileName, CmProfileReference* reference) {
  if (!session || !session->engine || !session->completed || !fileName || nameSize <= 0) return kCmBadArgument;
  PickerState state{session, search, "", {}, ""};
  char folder[kCmPathSize] = "";
  if (startFolder && *startFolder) {
    state.folder = startFolder;
  } else if (CmGetSystemProfileFolder(folder, 1, sizeof folder) == kCmOk) {
    state.folder = folder;
  }
  // The list-view class must be registered before the dialog is created, or its template could not
  // be instantiated.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const INT_PTR answer = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CMPICKPROFILE),
                                         GetActiveWindow(), PickerProc, reinterpret_cast<LPARAM>(&state));
  // -1 means that the dialog could not be created, which is kept apart from the user's cancelling.
  if (answer == -1) return kCmNotAvailable;
  if (answer != 1) return kCmCancelled;
  // The path and its NUL must fit both the caller's buffer and the 260 bytes of a reference, even
  // when no reference is given. Nothing is written on refusal, so the caller never gets a
  // shortened path.
  if (state.chosen.size() + 1 > static_cast<size_t>(nameSize) || state.chosen.size() + 1 > kCmPathSize) {
    return kCmRefused;
  }
  std::memcpy(fileName, state.chosen.c_str(), state.chosen.size() + 1);
  if (reference) std::memcpy(reference->path, state.chosen.c_str(), state.chosen.size() + 1);
  return kCmOk;
}
