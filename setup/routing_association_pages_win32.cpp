// The routing child pages of association lists: file-name prefix (type 0), IPTC
// category (1), weekday (2), day of the month (3) and colour type (7). Each line of the
// list is a key and its folder, kept beside the line, so what is stored is what was
// entered, never a line parsed back.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/language_strings.h"
#include "resources/channel_options_ids.h"
#include "server/routing_lines.h"
#include "setup/channel_options_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"
#include "setup/routing_child_common_win32.h"

namespace {

// The list of the child page shown (one at a time).
struct AssociationList {
  // Null while no child page is open; OpenList sets it and WM_DESTROY resets it.
  HWND page = nullptr;
  // The working copy of the lines. The stored routing changes only when the page's closing
  // function writes these back.
  std::vector<RoutingEntry> entries;
  bool editable = false;        // types 0 and 1: Add, Replace and Delete
  bool keyAloneWhenEmpty = false;
  // Called by UpdateButtons only when `editable` is true, so the pages with fixed lines can pass
  // nullptr. An editable page must supply it.
  bool (*canAdd)(HWND page) = nullptr;
};
// Shared by all the child pages. The old page has to be destroyed before the next one opens, or
// its closing function would store the new page's entries.
AssociationList g_list;

// The line number doubles as the index into `entries`, so the list box must keep the order in
// which ShowLines adds the lines and must not sort them. Without a selection, or with a line
// beyond the entries, the result is -1.
int Selection() {
  const LRESULT selected = SendDlgItemMessageA(g_list.page, IDC_AR_LIST, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR || selected >= static_cast<LRESULT>(g_list.entries.size()) ? -1
                                                                                        : static_cast<int>(selected);
}

// Rebuilds the whole list from `entries`; -1 leaves no line selected. LB_SETCURSEL sends no
// LBN_SELCHANGE, so callers run UpdateButtons themselves afterwards.
void ShowLines(int selected) {
  HWND list = GetDlgItem(g_list.page, IDC_AR_LIST);
  // Drawing is off while the lines are replaced, to avoid flicker. It has to be turned on again
  // and the list invalidated, or the new lines would not appear.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const RoutingEntry& entry : g_list.entries)
    SendMessageA(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(RoutingLineText(entry, g_list.keyAloneWhenEmpty).c_str()));
  SendMessageA(list, LB_SETCURSEL, selected, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void UpdateButtons() {
  HWND page = g_list.page;
  const bool selected = Selection() >= 0;
  // Fixed lines can only be replaced, and only with a line selected and both edits filled.
  if (!g_list.editable) {
    EnableItem(page, IDC_AR_REPLACE,
               selected && !ItemString(page, IDC_AR_KEY).empty() && !ItemString(page, IDC_AR_FOLDER).empty());
    return;
  }
  const bool add = g_list.canAdd(page);
  // The line limit blocks only Add. In a full list, lines can still be replaced or deleted.
  EnableItem(page, IDC_AR_ADD, add && g_list.entries.size() < kAssociationLineLimit);
  EnableItem(page, IDC_AR_REPLACE, add && selected);
  EnableItem(page, IDC_AR_DELETE, selected);
  // Makes Enter add the entry as soon as it is complete.
  if (add) SendMessageA(page, DM_SETDEFID, IDC_AR_ADD, 0);
}

// Copies the selected entry into the edits from `entries`, not from the line text, so key and
// folder arrive exactly as they were entered.
void OnSelect() {
  const int selected = Selection();
  if (selected < 0) return;
  SetItemString(g_list.page, IDC_AR_KEY, g_list.entries[selected].key);
  SetItemString(g_list.page, IDC_AR_FOLDER, g_list.entries[selected].folder);
  UpdateButtons();
}

// Returns false when the folder text is refused; the entry is then untouched and the caller leaves
// the list alone.
bool EntryFromEdits(RoutingEntry* entry) {
  HWND page = g_list.page;
  if (!CheckPageSubfolderText(page, IDC_AR_FOLDER, AutoRoutingTitle())) return false;
  entry->key = ItemString(page, IDC_AR_KEY);
  entry->folder = ItemString(page, IDC_AR_FOLDER);
  return true;
}

void OnAdd() {
  RoutingEntry entry;
  // An enabled Add button means that canAdd agreed and that the list is below its limit, so this
  // test keeps both rules before the entry is appended.
  if (!IsWindowEnabled(GetDlgItem(g_list.page, IDC_AR_ADD)) || !EntryFromEdits(&entry)) return;
  g_list.entries.push_back(entry);
  ShowLines(-1);
  SetItemString(g_list.page, IDC_AR_KEY, "");
  SetItemString(g_list.page, IDC_AR_FOLDER, "");
  // The empty edits and the focus on the key make the page ready for the next entry.
  SetFocus(GetDlgItem(g_list.page, IDC_AR_KEY));
  UpdateButtons();
}

// Overwrites the entry in place, so its position and the selection stay the same. For the fixed
// lines the position matters, since their folders are stored by index.
void OnReplace() {
  const int selected = Selection();
  RoutingEntry entry;
  if (selected < 0 || !IsWindowEnabled(GetDlgItem(g_list.page, IDC_AR_REPLACE)) || !EntryFromEdits(&entry)) return;
  if (!g_list.editable) entry.key = g_list.entries[selected].key;  // the fixed lines keep their key
  g_list.entries[selected] = entry;
  ShowLines(selected);
  UpdateButtons();
}

void OnDelete() {
  const int selected = Selection();
  if (selected < 0) return;
  g_list.entries.erase(g_list.entries.begin() + selected);
  ShowLines(g_list.entries.empty() ? -1 : selected > 0 ? selected - 1 : 0);
  UpdateButtons();
}

// Commands of the list part; true when handled.
bool OnListCommand(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    // The list's controls count as handled whatever their notification code; only the selection
    // change leads to any work.
    case IDC_AR_LIST:
      if (HIWORD(wParam) == LBN_SELCHANGE) OnSelect();
      return true;
    case IDC_AR_KEY:
    case IDC_AR_FOLDER:
      if (HIWORD(wParam) == EN_CHANGE) UpdateButtons();
      return true;
    case IDC_AR_ADD:
      OnAdd();
      return true;
    case IDC_AR_REPLACE:
      OnReplace();
      return true;
    case IDC_AR_DELETE:
      OnDelete();
      return true;
    default:
      return false;
  }
}

// The last step of every opening function. It sets g_list before it touches the list, because
// ShowLines and UpdateButtons work only through g_list, and UpdateButtons calls `canAdd`, which
// reads the page's own controls; these must be filled by then.
void OpenList(HWND page, std::vector<RoutingEntry> entries, bool editable, bool keyAlone, int keyChars,
              bool (*canAdd)(HWND)) {
  g_list.page = page;
  g_list.entries = std::move(entries);
  g_list.editable = editable;
  g_list.keyAloneWhenEmpty = keyAlone;
  g_list.canAdd = canAdd;
  LimitItemText(page, IDC_AR_KEY, keyChars);
  LimitItemText(page, IDC_AR_FOLDER, kRoutingFolderChars);
  SetItemTexts(page, {{IDC_AR_FOLDERLABEL, IDS_SUBFOLDERNAME}});
  // The pages with fixed lines get no text for Add and Delete, as they offer only Replace.
  if (editable) SetItemTexts(page, {{IDC_AR_ADD, IDS_ADD}, {IDC_AR_REPLACE, IDS_REPLACE}, {IDC_AR_DELETE, IDS_DELETE}});
  else SetItemTexts(page, {{IDC_AR_REPLACE, IDS_REPLACE}});
  ShowLines(-1);
  UpdateButtons();
  PlaceRouteChild(page);
}

// Pairs key and folder by position and stops at the shorter of the two lists, so 7 keys with 5
// folders would give 5 lines.
std::vector<RoutingEntry> FixedEntries(const std::vector<std::string>& keys, const std::vector<std::string>& folders) {
  std::vector<RoutingEntry> entries;
  for (size_t i = 0; i < keys.size() && i < folders.size(); ++i) entries.push_back({keys[i], folders[i]});
  return entries;
}

// The folders in line order, which is the order in which the fixed pages read them and write them
// back.
std::vector<std::string> EntryFolders() {
  std::vector<std::string> folders;
  for (const RoutingEntry& entry : g_list.entries) folders.push_back(entry.folder);
  return folders;
}

// Type 0: the prefix kind, sizes or separators and the flags.
enum : int {
  kPrefixCount = 1200,
  kPrefixKind = 1201,
  kRemovePrefix = 1339,
  kOnlyRemovePrefix = 1340,
  kPrefixEdit1 = 1184,
};
// PrefixCommand catches these edits as kPrefixEdit1 and the two ids after it, so they have to stay
// consecutive.
const int kPrefixEdits[kPrefixLevels] = {1184, 1185, 1186};
// The form as read on opening. Closing changes only what the page shows and writes the rest back
// as it was read.
PrefixForm g_prefix;
// The kind in which the edits are currently written. It lags behind the list selection until
// OnPrefixKind has converted the values.
int g_prefixKindShown = 0;

PrefixRouting* PrefixArea() { return reinterpret_cast<PrefixRouting*>(RoutingWorkArea(kRouteByPrefix)); }

// 0 means prefixes of fixed size, any other value separators. Without a selection the stored kind
// applies.
int PrefixKind(HWND page) {
  const int kind = ItemListSelection(page, kPrefixKind);
  return kind < 0 ? g_prefix.separatorKind : kind;
}

// List index 0..2 stands for 1..3 prefixes; no selection counts as one.
int PrefixesUsed(HWND page) {
  const int used = ItemListSelection(page, kPrefixCount);
  return used < 0 ? 1 : used + 1;
}

// The prefix values as the edits show them under `kind`.
void ReadPrefixValues(HWND page, int kind, int32_t values[kPrefixLevels]) {
  for (int i = 0; i < kPrefixLevels; ++i) {
    const std::string text = ItemString(page, kPrefixEdits[i]);
    // The cast to uint8_t keeps characters above 127 positive: byte 0xE9 becomes 233, where a
    // signed char would give -23. An empty separator edit reads as 0.
    values[i] = kind ? (text.empty() ? 0 : static_cast<uint8_t>(text[0])) : static_cast<int32_t>(ItemNumber(page, kPrefixEdits[i]));
  }
}

void ShowPrefixValues(HWND page, int kind, const int32_t values[kPrefixLevels]) {
  for (int i = 0; i < kPrefixLevels; ++i) {
    char text[16];
    // A separator of 0 prints as a NUL and so shows an empty edit, which ReadPrefixValues turns
    // back into 0.
    if (kind) std::snprintf(text, sizeof text, "%c", static_cast<char>(values[i]));
    else std::snprintf(text, sizeof text, "%i", values[i]);
    SetItemString(page, kPrefixEdits[i], text);
  }
  SetItemTexts(page, {{IDC_AR_PREFIXGROUP, kind ? IDS_PREFIXSEPARATOR : IDS_PREFIXSIZE}});
}

void EnablePrefixControls(HWND page) {
  const int used = PrefixesUsed(page);
  EnableItem(page, kPrefixEdits[1], used >= 2);
  EnableItem(page, kPrefixEdits[2], used >= 3);
  // Removing only the prefix includes removing it, so the second check is set and locked. When the
  // first is cleared again, the second becomes available but stays checked.
  if (IsItemChecked(page, kOnlyRemovePrefix)) CheckItem(page, kRemovePrefix, true);
  EnableItem(page, kRemovePrefix, !IsItemChecked(page, kOnlyRemovePrefix));
}

// Judges the edits as they stand, with the kind, the number of prefixes, their values and the
// lengths of key and folder. UpdateButtons asks it after every change of these.
bool CanAddPrefix(HWND page) {
  int32_t values[kPrefixLevels];
  const int kind = PrefixKind(page);
  ReadPrefixValues(page, kind, values);
  return CanAddPrefixEntry(kind, PrefixesUsed(page), values, ItemString(page, IDC_AR_KEY).size(),
                           ItemString(page, IDC_AR_FOLDER).size());
}

void OpenPrefixPage(HWND page) {
  ReadPrefixForm(*PrefixArea(), &g_prefix);
  static const char* const kCounts[] = {"1", "2", "3"};
  HWND count = GetDlgItem(page, kPrefixCount);
  for (const char* text : kCounts) SendMessageA(count, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The stored count starts at 1 and the list at 0, so 3 prefixes select index 2.
  SendMessageA(count, CB_SETCURSEL, g_prefix.prefixes - 1, 0);
  const LanguageKey kinds[] = {IDS_FIXEDSIZEPREFIX, IDS_SEPARATORPREFIX};
  g_prefixKindShown = g_prefix.separatorKind;
  FillItemList(page, kPrefixKind, kinds, g_prefixKindShown);
  SetItemTexts(page, {{IDC_AR_LABEL_FIRST + 0, IDS_NUMBEROFPREFIX}, {kRemovePrefix, IDS_REMOVEPREFIX},
                      {kOnlyRemovePrefix, IDS_REMOVEPREFIXONLY}, {IDC_AR_LABEL_FIRST + 1, IDS_PREFIX1},
                      {IDC_AR_LABEL_FIRST + 2, IDS_PREFIX2}, {IDC_AR_LABEL_FIRST + 3, IDS_PREFIX3},
                      {IDC_AR_GROUP, IDS_PREFIXASSOCIATE}, {IDC_AR_KEYLABEL, IDS_PREFIXLABEL}});
  // One character is enough for either kind: a separator, or a size from 0 to 9 as CheckPrefixPage
  // accepts.
  for (int id : kPrefixEdits) LimitItemText(page, id, 1);
  CheckItem(page, kRemovePrefix, (g_prefix.flags & kPrefixRemove) != 0);
  CheckItem(page, kOnlyRemovePrefix, (g_prefix.flags & kPrefixOnlyRemove) != 0);
  ShowPrefixValues(page, g_prefixKindShown, g_prefix.values);
  EnablePrefixControls(page);
  // Must stay last: it calls CanAddPrefix through UpdateButtons, which reads the kind, the count
  // and the edits filled above.
  OpenList(page, g_prefix.entries, true, false, kPrefixKeyChars, CanAddPrefix);
}

void OnPrefixKind(HWND page) {
  const int kind = PrefixKind(page);
  // Choosing the same kind again must not convert the values a second time.
  if (kind == g_prefixKindShown) return;
  int32_t values[kPrefixLevels];
  // The list already shows the new kind, but the edits still hold text of the old one, so they are
  // read under g_prefixKindShown. A size "3" is thus read as 3 and not as the character code 51.
  ReadPrefixValues(page, g_prefixKindShown, values);
  SwitchPrefixKind(kind, values);
  g_prefixKindShown = kind;
  ShowPrefixValues(page, kind, values);
  UpdateButtons();
}

// Only sizes are checked, and only for the prefixes in use: with a count of 2 the third edit may
// hold anything.
bool CheckPrefixPage(HWND page) {
  if (PrefixKind(page)) return true;
  for (int i = 0; i < PrefixesUsed(page); ++i) {
    int64_t value = 0;
    if (!CheckPageNumber(page, kPrefixEdits[i], 0, 9, AutoRoutingTitle(), &value)) return false;
  }
  return true;
}

void ClosePrefixPage(HWND page) {
  const int count = ItemListSelection(page, kPrefixCount);
  if (count >= 0) g_prefix.prefixes = count + 1;
  // Set before the values are read and compared, as both steps interpret the edits under this
  // kind.
  g_prefix.separatorKind = PrefixKind(page);
  int32_t values[kPrefixLevels];
  ReadPrefixValues(page, g_prefix.separatorKind, values);
  for (int i = 0; i < kPrefixLevels; ++i) {
    // A value the edit cannot show in one character is kept as stored.
    char shown[16];
    // Prints the stored value the way the edit shows it; equal text means the user left it alone.
    // A stored 300 shows as the character with code 44, a comma, and would otherwise be saved as
    // 44.
    if (g_prefix.separatorKind) std::snprintf(shown, sizeof shown, "%c", static_cast<char>(g_prefix.values[i]));
    else std::snprintf(shown, sizeof shown, "%i", g_prefix.values[i]);
    if (ItemString(page, kPrefixEdits[i]) != shown) g_prefix.values[i] = values[i];
  }
  // Only the two flags on the page are rebuilt; all other bits keep their stored state.
  uint32_t flags = g_prefix.flags & ~(kPrefixRemove | kPrefixOnlyRemove);
  if (IsItemChecked(page, kRemovePrefix)) flags |= kPrefixRemove;
  if (IsItemChecked(page, kOnlyRemovePrefix)) flags |= kPrefixOnlyRemove | kPrefixRemove;
  g_prefix.flags = flags;
  g_prefix.entries = g_list.entries;
  WritePrefixForm(g_prefix, PrefixArea());
}

// Type 1.
constexpr int kAddUnlisted = 1208;
// Held from opening to closing, like g_prefix.
CategoryForm g_category;
CategoryRouting* CategoryArea() { return reinterpret_cast<CategoryRouting*>(RoutingWorkArea(kRouteByCategory)); }

// UpdateButtons uses this for Replace as well as for Add, so neither can produce a line without a
// key or a folder.
bool CanAddCategory(HWND page) {
  return !ItemString(page, IDC_AR_KEY).empty() && !ItemString(page, IDC_AR_FOLDER).empty();
}

void OpenCategoryPage(HWND page) {
  ReadCategoryForm(*CategoryArea(), &g_category);
  SetItemTexts(page, {{kAddUnlisted, IDS_ADDCATAUTO}, {IDC_AR_GROUP, IDS_CATEGORYASSOCIATE},
                      {IDC_AR_KEYLABEL, IDS_CATEGORY}});
  CheckItem(page, kAddUnlisted, g_category.addUnlisted != 0);
  OpenList(page, g_category.entries, true, false, kCategoryKeyChars, CanAddCategory);
}

void CloseCategoryPage(HWND page) {
  // Passes the stored value along with the state of the check, so the stored form is available to
  // the rule that decides what to keep.
  g_category.addUnlisted = KeptFlag(g_category.addUnlisted, IsItemChecked(page, kAddUnlisted));
  g_category.entries = g_list.entries;
  WriteCategoryForm(g_category, CategoryArea());
}

// Types 2, 3 and 7: fixed lines.
DateRouting* DateArea(int32_t type) { return reinterpret_cast<DateRouting*>(RoutingWorkArea(type)); }
ColourTypeRouting* ColourArea() { return reinterpret_cast<ColourTypeRouting*>(RoutingWorkArea(kRouteByColourType)); }

void OpenWeekdayPage(HWND page) {
  // Text 7 comes before text 1, so the first folder that ReadWeekdayFolders returns belongs to
  // IDS_FULLWEEKDAY7. Changing this order would attach the folders to other days.
  static const LanguageKey kDays[kWeekdayLines] = {IDS_FULLWEEKDAY7, IDS_FULLWEEKDAY1, IDS_FULLWEEKDAY2,
                                                   IDS_FULLWEEKDAY3, IDS_FULLWEEKDAY4, IDS_FULLWEEKDAY5,
                                                   IDS_FULLWEEKDAY6};
  std::vector<std::string> keys;
  for (LanguageKey day : kDays) keys.push_back(LanguageText(day));
  SetItemTexts(page, {{IDC_AR_GROUP, IDS_WEEKASSOCIATE}, {IDC_AR_KEYLABEL, IDS_WEEKDAY}});
  // The only page that passes true for keyAlone.
  OpenList(page, FixedEntries(keys, ReadWeekdayFolders(*DateArea(kRouteByWeekday))), false, true, kRoutingFolderChars,
           nullptr);
}

void OpenMonthDayPage(HWND page) {
  std::vector<std::string> keys;
  // Day numbers start at 1 and the folders at index 0, so day 1 is paired with folder 0.
  for (int day = 1; day <= kMonthDayLines; ++day) keys.push_back(MonthDayKey(LanguageText(IDS_DAY), day));
  SetItemTexts(page, {{IDC_AR_GROUP, IDS_MONTHASSOCIATE}, {IDC_AR_KEYLABEL, IDS_DAY}});
  OpenList(page, FixedEntries(keys, ReadMonthDayFolders(*DateArea(kRouteByDayOfMonth))), false, false,
           kRoutingFolderChars, nullptr);
}

void OpenColourPage(HWND page) {
  // The order has to match that of ReadColourFolders and of the folders written by
  // CloseColourPage, since only the position links a colour type to its folder.
  static const LanguageKey kColours[kColourLines] = {IDS_TOBW, IDS_TORGB, IDS_TOLAB, IDS_TOCMYK};
  std::vector<std::string> keys;
  for (LanguageKey colour : kColours) keys.push_back(LanguageText(colour));
  SetItemTexts(page, {{IDC_AR_GROUP, IDS_COLORASSOCIATE}, {IDC_AR_KEYLABEL, IDS_COLORTYPE}});
  OpenList(page, FixedEntries(keys, ReadColourFolders(*ColourArea())), false, false, kRoutingFolderChars, nullptr);
}

// One child page procedure over its opening and closing.
INT_PTR ListPageProc(HWND page, UINT message, WPARAM wParam, void (*open)(HWND), void (*close)(HWND),
                     bool (*check)(HWND), bool (*command)(HWND, WPARAM)) {
  switch (message) {
    case WM_INITDIALOG:
      open(page);
      return TRUE;
    case WM_COMMAND:
      // The page's own controls come first; what its handler does not claim goes to the shared
      // list part. Pages without such controls pass nullptr.
      if (command && command(page, wParam)) return TRUE;
      OnListCommand(wParam);
      return TRUE;
    case kRouteChildCheck:
      // A page without a check function always agrees.
      return AnswerRouteCheck(page, !check || check(page));
    case WM_DESTROY:
      // At WM_DESTROY the child controls still exist, so the closing function can read them. It
      // must run before g_list is cleared, because it takes the entries from there.
      close(page);
      g_list = AssociationList();
      return FALSE;
    default:
      return FALSE;
  }
}

bool PrefixCommand(HWND page, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case kPrefixKind:
      if (HIWORD(wParam) == CBN_SELCHANGE) OnPrefixKind(page);
      return true;
    // These act on any notification code. EnablePrefixControls runs first so that the edits match
    // the new count before the buttons are judged.
    case kPrefixCount:
    case kRemovePrefix:
    case kOnlyRemovePrefix:
      EnablePrefixControls(page);
      UpdateButtons();
      return true;
    case kPrefixEdit1:
    case kPrefixEdit1 + 1:
    case kPrefixEdit1 + 2:
      if (HIWORD(wParam) == EN_CHANGE) UpdateButtons();
      return true;
    default:
      return false;
  }
}

// The keys are not stored: they are rebuilt from the language texts at each opening, and only the
// folders go back, by position.
void CloseWeekdayPage(HWND) { WriteFixedFolders(EntryFolders(), DateArea(kRouteByWeekday)->folders, kWeekdayLines); }
void CloseMonthDayPage(HWND) {
  WriteFixedFolders(EntryFolders(), DateArea(kRouteByDayOfMonth)->folders, kMonthDayLines);
}
void CloseColourPage(HWND) { WriteFixedFolders(EntryFolders(), ColourArea()->folders, kColourLines); }

}  // namespace

// The only child page with a check function and a command handler of its own; the others need just
// opening and closing.
INT_PTR CALLBACK ArPrefDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return ListPageProc(page, message, wParam, OpenPrefixPage, ClosePrefixPage, CheckPrefixPage, PrefixCommand);
}

INT_PTR CALLBACK ArCatDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return ListPageProc(page, message, wParam, OpenCategoryPage, CloseCategoryPage, nullptr, nullptr);
}

INT_PTR CALLBACK ArWeekdayDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return ListPageProc(page, message, wParam, OpenWeekdayPage, CloseWeekdayPage, nullptr, nullptr);
}

INT_PTR CALLBACK ArMonthDayDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return ListPageProc(page, message, wParam, OpenMonthDayPage, CloseMonthDayPage, nullptr, nullptr);
}

INT_PTR CALLBACK ArColDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return ListPageProc(page, message, wParam, OpenColourPage, CloseColourPage, nullptr, nullptr);
}
