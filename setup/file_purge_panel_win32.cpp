// The file-purging panel: creation, filling and painting, the list rows and the
// cross toggle. Every command, scroll and toggle runs in the engine hold.
#include "setup/file_purge_panel_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "base/purge_panel_rules.h"
#include "server/bitmap_drawing_win32.h"
#include "server/control_helpers_win32.h"
#include "server/panel_drawing_win32.h"
#include "server/program_shell_win32.h"
#include "setup/setup_hold_win32.h"
#include "setup/setup_panel_common_win32.h"
#include "setup/setup_state_win32.h"

namespace {

// Runs the file-purging panel: it creates the controls, shows the selected record in them and
// turns window messages into commands. FilePurgePanelWndProc receives the messages, and the
// command, scroll and cross-click paths take a SetupHold before they change a record. Numbers
// typed in the two edits wait in g_purge until StoreTypedPurgeValues writes them, which must
// happen before a command changes the record or the selection. After a command that returns 1,
// FillFilePurgePanel shows the stored record again. The selected index is shared through
// SetupState().selectedPurge.
constexpr int kWaterfallBitmap = 161;
// A 60 by 40 pixel area, used to place the picture, to repaint it when the waterfall option
// changes and to stop the explanation text before its left edge.
const RECT kWaterfallBitmapRect = {551, 256, 611, 296};
constexpr DWORD kUpDownStyle = 0x0002 /* UDS_SETBUDDYINT */ | 0x0004 /* UDS_ALIGNRIGHT */ | 0x0020 /* UDS_ARROWKEYS */;
constexpr UINT kUpDownSetPos = WM_USER + 103;
constexpr UINT kUpDownGetPos = WM_USER + 104;

// The single set of handles and typed values, so the code serves one panel at a time; creation and
// destruction reset it.
FilePurgeControls g_purge;

// Measures with the font the controls use; another font would give widths that do not fit their
// text. The old font goes back before the DC is released.
int TextWidth(HWND panel, const char* text) {
  HDC dc = GetDC(panel);
  HGDIOBJ old = SelectObject(dc, SetupFont8());
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(panel, dc);
  return size.cx;
}

HWND Control(HWND panel, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
             DWORD ex = 0) {
  return MakePanelControl(panel, cls, text, style, ex, x, y, w, h, id, SetupFont8());
}

// BS_CHECKBOX does not change its mark when clicked. The click flips the field in the record, and
// the refill sets the mark from there, so the box cannot run ahead of the stored value.
HWND Check(HWND panel, LanguageKey text, int x, int y, int w, int id) {
  return Control(panel, "BUTTON", LanguageText(text), BS_CHECKBOX | WS_TABSTOP, x, y, w, 20, id);
}

// Columns follow the text widths, so longer translations push the edits to the right. With texts
// of 120 and 150 pixels, w is 175 and x is 205, and the unit list starts at 250. Despite its name,
// y is a horizontal position: a label of 100 pixels gives 135 for the number field.
void CreateFilePurgeControls(HWND panel, FilePurgeControls* c) {
  c->panel = panel;
  const int w = std::max(TextWidth(panel, LanguageText(IDS_REMOVEAFTER)), TextWidth(panel, LanguageText(IDS_ALLOWSIZE))) +
                25;
  const int x = w + 30;
  const int y = TextWidth(panel, LanguageText(IDS_NUMFOLDERS)) + 35;
  c->list = MakePanelControl(panel, "LISTBOX", "", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP,
                             WS_EX_CLIENTEDGE, 10, 8, 501, 104, kPurgeList, SetupFont9());
  const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
  c->newRecord = Control(panel, "BUTTON", LanguageText(IDS_NEWFOLDER), push, 516, 8, 100, 22, kPurgeNew);
  c->rename = Control(panel, "BUTTON", LanguageText(IDS_RENFOLDER), push, 516, 40, 100, 22, kPurgeRename);
  c->remove = Control(panel, "BUTTON", LanguageText(IDS_DELETEFOLDER), push, 516, 72, 100, 22, kPurgeDelete);
  Control(panel, "BUTTON", LanguageText(IDS_FRAMEDIR), BS_GROUPBOX, 10, 109, 606, 64, kPurgeFolderGroup);
  c->select = Control(panel, "BUTTON", LanguageText(IDS_SELECTFOLDER), push, 20, 125, 100, 22, kPurgeSelect);
  c->folderText = Control(panel, "STATIC", "", SS_LEFT | SS_NOPREFIX, 130, 129, 476, 24, kPurgeFolderText);
  c->subfolders = Check(panel, IDS_INCLUDESUBFOLDER, 20, 150, 400, kPurgeSubfolders);
  Control(panel, "BUTTON", LanguageText(IDS_FILEPURGE), BS_GROUPBOX, 10, 173, 606, 196, kPurgeGroup);
  c->limitCheck = Check(panel, IDS_ALLOWSIZE, 20, 188, w, kPurgeLimitCheck);
  c->limitEdit = Control(panel, "EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, x, 190, 40, 21, kPurgeLimitEdit,
                         WS_EX_CLIENTEDGE);
  c->unitList = Control(panel, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x + 45, 188, 150, 120,
                        kPurgeUnitList);
  c->ageCheck = Check(panel, IDS_REMOVEAFTER, 20, 213, w, kPurgeAgeCheck);
  c->daysEdit = Control(panel, "EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, x, 215, 40, 21, kPurgeDaysEdit,
                        WS_EX_CLIENTEDGE);
  // "days" keeps its place; it widens when the font's text is wider than 22 pixels.
  c->daysText = Control(panel, "STATIC", LanguageText(IDS_DAYS), SS_RIGHT, x + 45, 217,
                        std::max(22, TextWidth(panel, LanguageText(IDS_DAYS)) + 2), 21, kPurgeDaysText);
  // The blank title leaves the top edge to the check box created next, which serves as the frame's
  // heading.
  Control(panel, "BUTTON", "  ", BS_GROUPBOX, 15, 243, 596, 63, kPurgeWaterfallGroup);
  c->waterfallCheck = Check(panel, IDS_USEWATERFALL, 20, 240, TextWidth(panel, LanguageText(IDS_USEWATERFALL)) + 25,
                            kPurgeWaterfallCheck);
  c->waterfallLabel = Control(panel, "STATIC", LanguageText(IDS_NUMFOLDERS), SS_LEFT, 20, 265,
                              TextWidth(panel, LanguageText(IDS_NUMFOLDERS)) + 5, 19, kPurgeDaysText);
  c->waterfallNumber = Control(panel, "STATIC", "", SS_CENTER | SS_SUNKEN, y, 263, 46, 21, kPurgeWaterfallNumber);
  // The number field must exist by now, as it is the buddy that the control writes its position
  // into.
  c->upDown = CreateUpDownControl(kUpDownStyle, y + 40, 261, 26, 25, panel, kPurgeWaterfallUpDown,
                                  GetModuleHandleA(nullptr), c->waterfallNumber, kWaterfallMaximum, kWaterfallMinimum,
                                  kWaterfallMinimum);
  // The explanation ends before the waterfall picture, however wide the label's font makes it start.
  c->waterfallInfo = Control(panel, "STATIC", LanguageText(IDS_WATERFALLINFO), SS_LEFT, y + 72, 256,
                             std::min(360, static_cast<int>(kWaterfallBitmapRect.left) - 4 - (y + 72)), 45,
                             kPurgeWaterfallInfo);
  Control(panel, "BUTTON", "        ", BS_GROUPBOX, 15, 311, 596, 48, kPurgeWaterfallGroup);
  c->archiveCheck = Check(panel, IDS_COPYTOARCHIVE, 20, 308, TextWidth(panel, LanguageText(IDS_COPYTOARCHIVE)) + 25,
                          kPurgeArchiveCheck);
  c->archiveSelect = Control(panel, "BUTTON", LanguageText(IDS_SELECTFOLDER), push, 25, 331, 100, 22, kPurgeArchiveSelect);
  c->archiveText = Control(panel, "STATIC", "", SS_LEFT | SS_NOPREFIX, 135, 335, 466, 20, kPurgeArchiveText);
  // The order matters: index 0 means files and 1 megabytes, and the index is stored as
  // limitInMegabytes.
  SendMessageA(c->unitList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_FILESINFOLDER)));
  SendMessageA(c->unitList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_MEGSINFOLDER)));
  SendMessageA(c->limitEdit, EM_LIMITTEXT, kPurgeLimitChars, 0);
  SendMessageA(c->daysEdit, EM_LIMITTEXT, kPurgeDaysChars, 0);
}

void SetNumber(HWND control, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  SetTextIfChanged(control, text);
}

void SetCheck(HWND control, int32_t flag) {
  SendMessageA(control, BM_SETCHECK, flag ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool SelectedWaterfallOn() {
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = SetupState().selectedPurge;
  if (!block || index < 0 || index >= GetFilePurgeCount(block)) return false;
  return GetFilePurgePointer(block, index)->generations != 0;
}

// Only the background and the picture are drawn here; the child controls paint themselves. Because
// a repaint also refills them from the record, invalidating the panel is enough to bring it up to
// date.
void PaintFilePurgePanel(HWND panel) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(panel, &ps);
  PaintPanelBackground(panel, dc);
  if (SelectedWaterfallOn()) DrawResourceBitmapFramed(dc, kWaterfallBitmap, kWaterfallBitmapRect.left,
                                                      kWaterfallBitmapRect.top);
  EndPaint(panel, &ps);
  FillFilePurgePanel(&g_purge, GetWorkingConfiguration(), SetupState().selectedPurge, true);
  InvalidateRect(g_purge.list, nullptr, FALSE);
}

void DrawPurgeListItem(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = static_cast<int>(item->itemData);
  if (!block || index < 0 || index >= GetFilePurgeCount(block)) return;
  const FilePurgeRecord* record = GetFilePurgePointer(block, index);
  char name[sizeof record->name + 1];
  CopyFieldText(name, sizeof name, record->name, sizeof record->name);
  char folder[sizeof record->folder + 1];
  CopyFieldText(folder, 256, record->folder, sizeof record->folder);
  char shortened[300];
  ShortenPathToChars(shortened, folder, 20);
  const char* status = LanguageText(record->enabled ? IDS_ENABLESETUP : IDS_DISABLESETUP);
  RecordRow row = {index + 1, record->enabled != 0, g_purge.recordsExist, name, 100, shortened, status};
  HGDIOBJ old = SelectObject(item->hDC, SetupFont9());
  DrawRecordRow(item, row);
  SelectObject(item->hDC, old);
}

// Reverses the enabled state of the record whose cross was clicked. The cheap tests come first, so
// that a click elsewhere does not wait for the hold.
void TogglePurgeActiveOnClick(HWND panel, LPARAM point) {
  FilePurgeControls* c = &g_purge;
  int item = -1;
  if (!c->recordsExist || !IsCrossClickOnSelected(panel, c->list, point, &item) || IsSetupHoldPending()) return;
  SetupHold hold(panel);
  if (!hold.Held()) return;
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = static_cast<int>(SendMessageA(c->list, LB_GETITEMDATA, item, 0));
  if (!block || index < 0 || index >= GetFilePurgeCount(block)) return;
  FilePurgeRecord record;
  GetFilePurgeCopy(block, &record, index);
  record.enabled = record.enabled ? 0 : 1;
  SetFilePurgeRecord(block, &record, index);
  SaveWorkingConfigurationNow();
  RECT r;
  SendMessageA(c->list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  InvalidateRect(c->list, &r, TRUE);
}

void CreateFilePurgePanel(HWND panel) {
  FilePurgeControls* c = &g_purge;
  *c = FilePurgeControls();
  CreateFilePurgeControls(panel, c);
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int count = block ? GetFilePurgeCount(block) : 0;
  int& selected = SetupState().selectedPurge;
  // The reference writes the corrected index back to the shared state: 4 with 3 records becomes 2,
  // 0 with no records becomes -1, and -1 with records becomes 0.
  if (selected > count - 1) selected = count - 1;
  if (selected < 0 && count > 0) selected = 0;
  RebuildFilePurgeList(c, selected);
  c->recordsExist = count > 0;
  // Must precede the fill: this switches the record's controls alike, and the fill then disables
  // those whose option is off.
  EnableFilePurgeControls(c, c->recordsExist);
  FillFilePurgePanel(c, block, selected, true);
}

bool IsPurgeCommandActionable(int id, int code) {
  // LBN_SELCHANGE and CBN_SELCHANGE are both 1, so one test serves the list box and the combo box.
  if (id == kPurgeList || id == kPurgeUnitList) return code == 1;
  if (id == kPurgeLimitEdit || id == kPurgeDaysEdit) return code == EN_KILLFOCUS;
  switch (id) {
    case kPurgeNew:
    case kPurgeRename:
    case kPurgeDelete:
    case kPurgeSelect:
    case kPurgeLimitCheck:
    case kPurgeAgeCheck:
    case kPurgeArchiveCheck:
    case kPurgeArchiveSelect:
    case kPurgeSubfolders:
    case kPurgeWaterfallCheck:
      return code == BN_CLICKED;
    default:
      return false;
  }
}

void RunPurgeCommand(HWND panel, int id, int code) {
  FilePurgeControls* c = &g_purge;
  if ((id == kPurgeLimitEdit || id == kPurgeDaysEdit) && code == EN_CHANGE) {
    CheckTypedPurgeValue(c, id, SetupState().selectedPurge);
    return;
  }
  if (!IsPurgeCommandActionable(id, code) || IsSetupHoldPending()) return;
  if (code == EN_KILLFOCUS && !c->limitTyped && !c->daysTyped) return;  // nothing typed: no wait
  SetupHold hold(panel);
  if (!hold.Held()) return;
  int& selected = SetupState().selectedPurge;
  // Typed numbers belong to the record selected so far, so they are stored before the command can
  // select another. It also lets the command copy a record that already contains them: a days
  // value of 30 typed before a click on a check box is kept.
  StoreTypedPurgeValues(c, selected);
  if (HandleFilePurgeCommand(panel, id, code, c, &selected)) {
    FillFilePurgePanel(c, GetWorkingConfiguration(), selected, true);
  }
  // The refill does not touch the picture; repainting its area draws it or covers it with the
  // background.
  if (id == kPurgeWaterfallCheck) InvalidateRect(panel, &kWaterfallBitmapRect, FALSE);
}

void RunPurgeScroll(HWND panel, WPARAM wParam, LPARAM lParam) {
  FilePurgeControls* c = &g_purge;
  // Accepts only a new position from this up-down control. Its closing SB_ENDSCROLL brings no
  // further change, so it is not worth another hold and save.
  if (reinterpret_cast<HWND>(lParam) != c->upDown || LOWORD(wParam) != SB_THUMBPOSITION || IsSetupHoldPending()) return;
  SetupHold hold(panel);
  if (!hold.Held()) return;
  int& selected = SetupState().selectedPurge;
  StoreTypedPurgeValues(c, selected);
  if (HandleFilePurgeCommand(panel, kPurgeWaterfallUpDown, SB_THUMBPOSITION, c, &selected)) {
    FillFilePurgePanel(c, GetWorkingConfiguration(), selected, true);
  }
}

void DestroyFilePurgePanel(HWND panel) {
  FilePurgeControls* c = &g_purge;
  // The typed values exist only in c, so they must be stored before the reset below erases them.
  if (c->limitTyped || c->daysTyped) {
    SetupHold hold(panel);
    if (hold.Held()) StoreTypedPurgeValues(c, SetupState().selectedPurge);
  }
  *c = FilePurgeControls();
}

}  // namespace

FilePurgeControls& FilePurgePanel() { return g_purge; }

void RebuildFilePurgeList(FilePurgeControls* c, int selected) {
  ConfigurationBlock* block = GetWorkingConfiguration();
  RebuildRecordList(c->list, block ? GetFilePurgeCount(block) : 0, selected);
}

// New stays enabled even with no records, as it creates the first one. The list itself is not
// switched here.
void EnableFilePurgeControls(FilePurgeControls* c, bool enable) {
  EnableWindow(c->newRecord, TRUE);
  HWND others[] = {c->rename,     c->remove,        c->select,         c->folderText,   c->subfolders,
                   c->limitCheck, c->limitEdit,     c->unitList,       c->ageCheck,     c->daysEdit,
                   c->daysText,   c->waterfallCheck, c->waterfallLabel, c->waterfallNumber, c->upDown,
                   c->waterfallInfo, c->archiveCheck, c->archiveSelect, c->archiveText};
  for (HWND control : others) EnableWindow(control, enable);
}

void FillFilePurgePanel(FilePurgeControls* c, ConfigurationBlock* block, int index, bool enable) {
  if (!block || index < 0 || index >= GetFilePurgeCount(block)) return;
  FilePurgeRecord r;
  GetFilePurgeCopy(block, &r, index);
  const bool exist = c->recordsExist && enable;
  // Setting the edit texts raises EN_CHANGE at once; while this flag is set, CheckTypedPurgeValue
  // ignores it and does not take the filled-in number for a typed one.
  c->filling = true;
  char folder[sizeof r.folder + 1];
  CopyFieldText(folder, 256, r.folder, sizeof r.folder);
  SetTextIfChanged(c->folderText, folder);
  SetCheck(c->subfolders, r.includeSubfolders);
  // A number still waiting to be stored wins over the record: with 100 stored and 12 typed, a
  // repaint keeps 12.
  SetNumber(c->limitEdit, c->limitTyped ? c->typedLimit : r.limit);
  SetCheck(c->limitCheck, r.byLimit);
  EnableWindow(c->limitEdit, r.byLimit && exist);
  EnableWindow(c->unitList, r.byLimit && exist);
  // A stored value other than 0 or 1 gives -1, which clears the combo box's selection.
  const LRESULT unit = r.limitInMegabytes == 0 || r.limitInMegabytes == 1 ? r.limitInMegabytes : -1;
  if (SendMessageA(c->unitList, CB_GETCURSEL, 0, 0) != unit) SendMessageA(c->unitList, CB_SETCURSEL, unit, 0);
  SetNumber(c->daysEdit, c->daysTyped ? c->typedDays : r.days);
  SetCheck(c->ageCheck, r.byAge);
  EnableWindow(c->daysEdit, r.byAge && exist);
  EnableWindow(c->daysText, r.byAge != 0);
  // UDS_SETBUDDYINT makes this message write the position into the number field too. The stored
  // count is set after it, so that count is what shows when the two differ.
  SendMessageA(c->upDown, kUpDownSetPos, 0, MAKELPARAM(WaterfallPosition(r), 0));
  SetNumber(c->waterfallNumber, r.generationCount);
  SetCheck(c->waterfallCheck, r.generations);
  EnableWindow(c->waterfallNumber, r.generations && exist);
  EnableWindow(c->upDown, r.generations && exist);
  ShowWindow(c->waterfallInfo, r.generations ? SW_SHOWNA : SW_HIDE);
  char target[sizeof r.targetFolder + 1];
  CopyFieldText(target, sizeof target, r.targetFolder, sizeof r.targetFolder);
  SetTextIfChanged(c->archiveText, target);
  SetCheck(c->archiveCheck, r.move);
  EnableWindow(c->archiveSelect, r.move && exist);
  EnableWindow(c->archiveText, r.move && exist);
  c->filling = false;
}

// Runs on each change of the text. An accepted number is kept in c; after a refused one the text
// returns to the last accepted number or, without one, to the stored value.
void CheckTypedPurgeValue(FilePurgeControls* c, int id, int selected) {
  if (c->filling) return;
  ConfigurationBlock* block = GetWorkingConfiguration();
  if (!block || selected < 0 || selected >= GetFilePurgeCount(block)) return;
  const bool limit = id == kPurgeLimitEdit;
  HWND edit = limit ? c->limitEdit : c->daysEdit;
  char text[16] = "";
  GetWindowTextA(edit, text, sizeof text);
  // An emptied edit is left alone, so the user can clear it and type a new number.
  if (!text[0]) return;
  const FilePurgeRecord* stored = GetFilePurgePointer(block, selected);
  bool& typed = limit ? c->limitTyped : c->daysTyped;
  int32_t& value = limit ? c->typedLimit : c->typedDays;
  int32_t entered = 0;
  if (ParsePurgeEntry(text, limit ? kPurgeLimitBound : kPurgeDaysBound, &entered)) {
    value = entered;
    typed = true;
  }
  const int32_t shown = typed ? value : (limit ? stored->limit : stored->days);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%i", shown);
  // With 30 stored and nothing accepted yet, a refused "30x" is replaced by "30". Text that parses
  // but is written differently is replaced by the plain number.
  if (std::strcmp(text, expected) != 0) {
    // SetWindowTextA raises EN_CHANGE again; the flag makes that nested call return at once.
    c->filling = true;
    SetWindowTextA(edit, expected);
    SendMessageA(edit, EM_SETSEL, 4, 5);
    c->filling = false;
  }
}

void StoreTypedPurgeValues(FilePurgeControls* c, int selected) {
  if (!c->limitTyped && !c->daysTyped) return;
  ConfigurationBlock* block = GetWorkingConfiguration();
  if (block && selected >= 0 && selected < GetFilePurgeCount(block)) {
    FilePurgeRecord record;
    GetFilePurgeCopy(block, &record, selected);
    // Only typed fields replace the stored ones, and both go out in a single save.
    if (c->limitTyped) record.limit = c->typedLimit;
    if (c->daysTyped) record.days = c->typedDays;
    SetFilePurgeRecord(block, &record, selected);
    SaveWorkingConfigurationNow();
  }
  // Cleared even without a valid record, so an old number cannot land in a record selected later.
  c->limitTyped = false;
  c->daysTyped = false;
}

LRESULT CALLBACK FilePurgePanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateFilePurgePanel(window);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, because WM_PAINT draws it; erasing here too would cause
      // flicker.
      return 1;
    case WM_PAINT:
      PaintFilePurgePanel(window);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: {
      HWND white[] = {g_purge.limitEdit, g_purge.daysEdit, g_purge.waterfallNumber};
      return PanelControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), white, 3);
    }
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 18;
      return TRUE;
    case WM_DRAWITEM:
      if (reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID == kPurgeList) {
        DrawPurgeListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      }
      return TRUE;
    case WM_PARENTNOTIFY:
      // Child windows get their own mouse messages; this notification is how the panel learns of a
      // click in the list.
      if (LOWORD(wParam) == WM_LBUTTONDOWN) TogglePurgeActiveOnClick(window, lParam);
      return 0;
    case WM_COMMAND:
      RunPurgeCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_VSCROLL:
      if (LOWORD(wParam) == SB_THUMBTRACK) return DefWindowProcA(window, message, wParam, lParam);
      RunPurgeScroll(window, wParam, lParam);
      return 0;
    case WM_DESTROY:
      DestroyFilePurgePanel(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The up-down's position, for command 27.
int GetWaterfallUpDownPosition(const FilePurgeControls* c) {
  // The position is the low word of the result; the high word only reports an error.
  return LOWORD(SendMessageA(c->upDown, kUpDownGetPos, 0, 0));
}
