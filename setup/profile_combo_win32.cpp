// The separation-profile combobox: five fixed items, then the ".prf" files directly in
// the program's "Profiles" folder whose names fit a channel's 33-byte profile field.
#include "setup/profile_combo_win32.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/channel_panel_rules.h"
#include "base/language_strings.h"
#include "colour/profile_files.h"
#include "server/control_helpers_win32.h"
#include "server/program_shell_win32.h"

namespace {

constexpr int kItemBytes = 64;
constexpr int kTableItems = 100;

struct ProfileItem {
  char text[kItemBytes];
  // Stays empty until BuildProfileTypeTexts reads the profile file.
  char type[kItemBytes];
};

// One table serves the whole process. A combobox item carries its index here, so filling the table
// again changes what an earlier filled combobox draws.
ProfileItem g_items[kTableItems];
int g_itemCount = 0;

void SetItem(int index, const char* text) {
  std::snprintf(g_items[index].text, kItemBytes, "%s", text);
  g_items[index].type[0] = 0;
}

void ListProfileFiles() {
  char mask[MAX_PATH + 32];
  std::snprintf(mask, sizeof mask, "%s\\Profiles\\*.prf", GetProgramFolder());
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(mask, &data);
  // With no folder or no matching file, the list keeps just its fixed items.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop, continue goes to the condition, so the search still moves on to the next
    // file.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Room for 32 characters and the terminator.
    char base[33];
    if (IsListedProfileFile(data.cFileName, base)) SetItem(g_itemCount++, base);
  } while (g_itemCount < kTableItems && FindNextFileA(find, &data));
  FindClose(find);
}

void AddComboItem(HWND combo, int index, bool ownerDrawn, bool hasStrings) {
  if (ownerDrawn && !hasStrings) {
    // An owner-drawn list without strings keeps this argument as the item's data, so the index
    // itself is passed in place of a text.
    SendMessageA(combo, CB_ADDSTRING, 0, index);
    return;
  }
  const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_items[index].text));
  // The index is stored separately because the position returned may differ from it in a sorted
  // list.
  if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, at, index);
}

const char* TypeText(const char* name) {
  char path[MAX_PATH + 64];
  std::snprintf(path, sizeof path, "%s\\Profiles\\%s.prf", GetProgramFolder(), name);
  ProfileRecord* record = nullptr;
  if (!ReadProfileFile(&record, path, name)) return "";
  const int type = GetProfileEntryType(record);
  // The mode is asked only of an ICC profile, and before the record is freed.
  const int mode = type == 2 ? GetIccMode(record) : -1;
  FreeProfileRecord(&record);
  if (type == 0) return LanguageText(IDS_STANDARDPROFILE);
  if (type == 1) return LanguageText(IDS_PHOTOSHOPPROFILE);
  if (type == 2 && mode == 0) return LanguageText(IDS_ICCSCANNER);
  if (type == 2 && mode == 1) return LanguageText(IDS_ICCCMYK);
  if (type == 2 && mode == 2) return LanguageText(IDS_ICCPROOF);
  // Reached by an unknown type and by an ICC profile whose mode is not 0, 1 or 2.
  return "BAD PROFILE";
}

bool IsSeparator(int index) { return index == 2 || index == 4; }

}  // namespace

void FillProfileCombo(HWND combo) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  std::memset(g_items, 0, sizeof g_items);
  SetItem(0, LanguageText(IDS_NEWPROFILE));
  SetItem(1, LanguageText(IDS_EDITPROFILE));
  SetItem(2, std::string(54, '-').c_str());
  SetItem(3, LanguageText(IDS_NOPROFILESELECT));
  SetItem(4, g_items[2].text);
  g_itemCount = kProfileListFixedItems;
  ListProfileFiles();
  // The table is complete at this point, so GetProfileComboName gives names even when there is no
  // combobox.
  if (!combo) return;
  const LONG_PTR style = GetWindowLongPtrA(combo, GWL_STYLE);
  const bool ownerDrawn = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  const bool hasStrings = (style & CBS_HASSTRINGS) != 0;
  for (int i = 0; i < g_itemCount; ++i) AddComboItem(combo, i, ownerDrawn, hasStrings);
  FitComboDropDown(combo);
}

void BuildProfileTypeTexts() {
  for (int i = kProfileListFixedItems; i < g_itemCount; ++i) {
    std::snprintf(g_items[i].type, kItemBytes, "%s", TypeText(g_items[i].text));
  }
}

void DrawProfileComboItem(const DRAWITEMSTRUCT* item) {
  // An empty combobox is drawn with item id -1, which has no item data to use.
  if (static_cast<int>(item->itemID) < 0) return;
  const int index = static_cast<int>(item->itemData);
  if (index < 0 || index >= g_itemCount) return;
  HDC dc = item->hDC;
  // True for the closed combobox's selection field, false for a row of the dropped list.
  const bool face = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  if (!face) {
    const LRESULT listWidth = SendMessageA(item->hwndItem, CB_GETDROPPEDWIDTH, 0, 0);
    RECT combo;
    GetWindowRect(item->hwndItem, &combo);
    // The margin of 50 keeps this from repeating. For a combobox 200 wide, a list of 200 is below
    // 250 and is set to 300; at the next draw 300 passes and nothing is sent.
    if (listWidth != CB_ERR && listWidth < (combo.right - combo.left) + 50) {
      SendMessageA(item->hwndItem, CB_SETDROPPEDWIDTH, (combo.right - combo.left) + 100, 0);
    }
  }
  const bool focused = (item->itemState & ODS_FOCUS) != 0 || (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  // Separators are not highlighted, nor is the selection field while the left mouse button is
  // down.
  const bool plain = IsSeparator(index) || ((GetKeyState(VK_LBUTTON) & 0x8000) && face);
  COLORREF back = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  if (disabled) {
    back = RGB(192, 192, 192);
    text = RGB(128, 128, 128);
  } else if (focused && !plain) {
    back = GetSysColor(COLOR_HIGHLIGHT);
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &item->rcItem, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  RECT r = item->rcItem;
  r.left += 2;
  DrawTextA(dc, g_items[index].text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (index >= kProfileListFixedItems && !face) {
    // Type texts require opening every listed profile, so that work waits until a profile row of
    // the dropped list is drawn.
    if (!g_items[index].type[0]) BuildProfileTypeTexts();
    RECT t = item->rcItem;
    t.left = t.right - 95;
    DrawTextA(dc, g_items[index].type, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
}

void GetProfileComboName(char* out, size_t outBytes, int index) {
  if (!out || !outBytes) return;
  out[0] = 0;
  if (index < 0 || index >= g_itemCount) return;
  std::snprintf(out, outBytes, "%s", g_items[index].text);
}

void SelectProfileInCombo(HWND combo, const char* name) {
  int found = kProfileNoneItem;
  if (name && name[0]) {
    // The search starts after the fixed items, so a profile name cannot select a command or
    // separator. The comparison is case-sensitive, and a name that is not listed selects the "no
    // profile" item.
    for (int i = kProfileListFixedItems; i < g_itemCount; ++i) {
      if (std::strcmp(g_items[i].text, name) == 0) found = i;
    }
  }
  // The table index is used as a list position, so this needs a list in table order.
  if (combo && SendMessageA(combo, CB_GETCURSEL, 0, 0) != found) SendMessageA(combo, CB_SETCURSEL, found, 0);
}
