// The character mapping dialog (142): edits a channel copy's code translation table
// (mode 0) or its file-name replacement strings (mode 1) through presets and single
// entries. Cancel puts back the table and the preset index as they were.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/char_conversion.h"
#include "base/char_mapping_rules.h"
#include "base/language_strings.h"
#include "base/locale_text.h"
#include "resources/format_mapping_prompt_ids.h"
#include "setup/format_mapping_prompt_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

// Edits one of two tables inside a caller's ChannelCopy through a modal dialog. RunCharMapping
// keeps the state on its stack and hands it to the dialog procedure, which stores it in DWLP_USER;
// the handlers get it from there. Changes go straight into the copy, and the line list is a view
// rebuilt from it or extended line by line. OK therefore just closes, while Cancel copies back the
// snapshot taken at the start. The mode decides which table, which presets and which value format
// apply.
constexpr int kPresetList = 1006;
constexpr int kCodeEdit = 1019;
constexpr int kValueEdit = 1020;
constexpr int kValueLabel = 1055;
constexpr int kLineList = 1018;
// IDs 1 and 2 equal IDOK and IDCANCEL, so Enter acts as Add and Escape as Cancel. Closing with
// success has its own ID, 4, which keeps Enter free for entering several codes in a row.
constexpr int kAddButton = 1;
constexpr int kCancelButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kOkButton = 4;
// Three characters are enough for a decimal code up to 255, and they also limit a replacement
// string.
constexpr int kEntryCharacters = 3;

// Borrows the channel copy and the caption; both must outlive the dialog.
struct CharMappingState {
  int mode;
  ChannelCopy* copy;
  const char* caption;
  // Must be at least as large as the bigger of the two tables, because OnInitDialog copies
  // TableSize bytes into it.
  uint8_t savedTable[1024];
  int32_t savedPreset;
  int lastCode;
  int lastIndex;
};

// Gives null until WM_INITDIALOG has stored the state, since a dialog receives some messages
// before that one.
CharMappingState* StateOf(HWND dialog) {
  return reinterpret_cast<CharMappingState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Gives both tables as plain bytes, so saving and restoring need no case for the mode. Use it
// together with TableSize, which makes the same choice.
uint8_t* TableBytes(CharMappingState* state) {
  return state->mode == kTranslationMode ? state->copy->record.textCodeTable
                                         : reinterpret_cast<uint8_t*>(state->copy->record.fileNameCharMap);
}

size_t TableSize(const CharMappingState* state) {
  return state->mode == kTranslationMode ? sizeof state->copy->record.textCodeTable
                                         : sizeof state->copy->record.fileNameCharMap;
}

// The conversions of the translation presets 1..8, over the codes 32..255 as text.
void WinToMac(char* text, int) { WinToMacText(text); }
// These wrappers give the converters the one signature the preset table needs; where the converter
// takes no length, the capacity stays unnamed.
void WinToMacMixed(char* text, int) { WinToMacTextNordic(text); }
void MacToWin(char* text, int capacity) { MacToWinText(text, capacity); }
void MacToWinMixed(char* text, int capacity) { MacToWinTextNordic(text, capacity); }
void WinToDos(char* text, int) { WinToOemTextLen(text); }
void DosToWin(char* text, int) { OemToWinTextLen(text); }
void MacToDos(char* text, int capacity) { MacToOemText(text, capacity); }
void DosToMac(char* text, int capacity) { OemToMacText(text, capacity); }

struct TranslationPreset {
  LanguageKey text;
  CharTextConversion conversion;
};

// The position is at once the combo index and the preset number stored in the record, so
// reordering the rows would change the meaning of stored channels. The null conversions mark the
// two entries that convert nothing.
const TranslationPreset kTranslationPresetTable[kTranslationPresets] = {
    {IDS_CUSTOM, nullptr},       {IDS_WIN2MAC, WinToMac}, {IDS_MIX2MAC, WinToMacMixed}, {IDS_MAC2WIN, MacToWin},
    {IDS_MIX2WIN, MacToWinMixed}, {IDS_WIN2DOS, WinToDos}, {IDS_DOS2WIN, DosToWin},      {IDS_MAC2DOS, MacToDos},
    {IDS_DOS2MAC, DosToMac},     {IDS_CLEARALL, nullptr},
};

void AddPresetEntries(HWND dialog, const CharMappingState* state) {
  HWND list = GetDlgItem(dialog, kPresetList);
  if (state->mode == kTranslationMode) {
    for (const TranslationPreset& preset : kTranslationPresetTable) {
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(preset.text)));
    }
    SendMessageA(list, CB_SETCURSEL, ShownTranslationPreset(state->copy->record.textConversionPreset), 0);
  } else {
    // Substitution has just these two entries, so its clear command sits at index 1, unlike in the
    // translation list.
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_CUSTOM)));
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LanguageText(IDS_CLEARALL)));
    SendMessageA(list, CB_SETCURSEL, kCustomPreset, 0);
  }
}

int AppendLine(HWND dialog, int code, const std::string& text) {
  HWND list = GetDlgItem(dialog, kLineList);
  const int index = static_cast<int>(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  // The code travels as item data, so later handlers needn't parse the line text or rely on its
  // position. A negative index means the add failed and there is no item to mark.
  if (index >= 0) SendMessageA(list, LB_SETITEMDATA, index, code);
  return index;
}

void FocusCodeEdit(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kCodeEdit);
  SetFocus(edit);
  // Selects the whole text, so the next typed code replaces the old one.
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

void OnInitDialog(HWND dialog, CharMappingState* state) {
  // Has to come first: FillCharMappingList below finds its state through the dialog and would
  // return without it.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  SetWindowTextA(dialog, state->caption ? state->caption : "");
  SetDlgItemTextA(dialog, IDC_CHARMAP_CODELABEL, LanguageText(IDS_ASCIIVAL));
  SetDlgItemTextA(dialog, kValueLabel, LanguageText(state->mode == kTranslationMode ? IDS_NEWCHAR : IDS_NEWSTRING));
  // Taken before any control can change the copy; this snapshot is what OnCancel puts back.
  std::memcpy(state->savedTable, TableBytes(state), TableSize(state));
  state->savedPreset = state->copy->record.textConversionPreset;
  EnableWindow(GetDlgItem(dialog, kAddButton), FALSE);
  EnableWindow(GetDlgItem(dialog, kDeleteButton), FALSE);
  FillCharMappingList(dialog);
  SendDlgItemMessageA(dialog, kCodeEdit, EM_LIMITTEXT, kEntryCharacters, 0);
  SendDlgItemMessageA(dialog, kValueEdit, EM_LIMITTEXT, kEntryCharacters, 0);
  // Selecting the entry by message sends no CBN_SELCHANGE, so opening the dialog doesn't apply the
  // preset over the user's table.
  AddPresetEntries(dialog, state);
  FocusCodeEdit(dialog);
}

void OnPresetChosen(HWND dialog, CharMappingState* state) {
  HWND list = GetDlgItem(dialog, kPresetList);
  const int preset = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  ChannelRecord& record = state->copy->record;
  // Covers Custom and also -1, the answer when nothing is selected. The table stays as it is and
  // the entry controls become usable.
  if (preset <= kCustomPreset) {
    const int entryControls[] = {kCodeEdit, kValueEdit, kAddButton, kDeleteButton};
    for (int id : entryControls) EnableWindow(GetDlgItem(dialog, id), TRUE);
    return;
  }
  uint8_t work[256];
  if (state->mode == kTranslationMode) {
    // Guards the table index on the next line.
    if (preset >= kTranslationPresets) return;
    BuildPresetTable(kTranslationPresetTable[preset].conversion, work);
    int stored = preset;
    // Clearing is a one-time action and not a lasting preset, so both the combo and the stored
    // number go back to Custom.
    if (preset == kTranslationClearAll) {
      SendMessageA(list, CB_SETCURSEL, kCustomPreset, 0);
      stored = kCustomPreset;
    }
    std::memcpy(record.textCodeTable, work, sizeof work);
    record.textConversionPreset = stored;
  } else {
    // Custom has already returned above, so clearing is the one choice left in this mode.
    if (preset != kSubstitutionClearAll) return;
    BuildPresetTable(nullptr, work);
    SlotsFromPresetTable(work, record.fileNameCharMap);
  }
  // The whole table may have changed, so the lines are built again from the record.
  FillCharMappingList(dialog);
}

void OnAdd(HWND dialog, CharMappingState* state) {
  char codeText[8] = "";
  char valueText[8] = "";
  GetDlgItemTextA(dialog, kCodeEdit, codeText, sizeof codeText);
  // Reads at most 3 characters plus the terminator, in line with the edit's limit.
  GetDlgItemTextA(dialog, kValueEdit, valueText, kEntryCharacters + 1);
  int code = 0;
  // The code is used as an array index below, so it is checked first. Bad input changes nothing
  // and leaves the typed text in place.
  if (!ReadCharCode(codeText, &code) || !IsAddableCode(code)) return;
  ChannelRecord& record = state->copy->record;
  std::string line;
  if (state->mode == kSubstitutionMode) {
    SetSlot(record.fileNameCharMap[code], valueText);
    // The line shows the slot as read back after SetSlot, not the typed text.
    line = SubstitutionLineText(code, SlotText(record.fileNameCharMap[code]).c_str(), 2);
  } else {
    int newCode = 0;
    if (!ReadCharCode(valueText, &newCode) || !IsAddableNewCode(newCode)) return;
    record.textCodeTable[code] = static_cast<uint8_t>(newCode);
    line = TranslationLineText(code, newCode);
  }
  state->lastIndex = AppendLine(dialog, code, line);
  state->lastCode = code;
  FocusCodeEdit(dialog);
}

void OnLineSelected(HWND dialog, CharMappingState* state) {
  HWND list = GetDlgItem(dialog, kLineList);
  const int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  if (index < 0) return;
  // The mask keeps the value in 0 to 255, so it can index either table.
  const int code = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, index, 0)) & 0xFF;
  state->lastIndex = index;
  state->lastCode = code;
  EnableWindow(GetDlgItem(dialog, kDeleteButton), TRUE);
  char text[16];
  std::snprintf(text, sizeof text, "%i", code);
  // Changing the text of a single-line edit sends EN_CHANGE, so OnCommand then enables Add for the
  // filled code field.
  SetDlgItemTextA(dialog, kCodeEdit, text);
  if (state->mode == kSubstitutionMode) {
    SetDlgItemTextA(dialog, kValueEdit, SlotText(state->copy->record.fileNameCharMap[code]).c_str());
  } else {
    std::snprintf(text, sizeof text, "%i", state->copy->record.textCodeTable[code]);
    SetDlgItemTextA(dialog, kValueEdit, text);
  }
}

void OnDelete(HWND dialog, CharMappingState* state) {
  HWND list = GetDlgItem(dialog, kLineList);
  const int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  if (index < 0) return;
  const int code = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, index, 0)) & 0xFF;
  ChannelRecord& record = state->copy->record;
  if (state->mode == kSubstitutionMode) {
    SetSlot(record.fileNameCharMap[code], "");
  } else {
    // A code that maps to itself is an untranslated one: deleting the line for 200 sets entry 200
    // back to 200.
    record.textCodeTable[code] = static_cast<uint8_t>(code);
  }
  SendMessageA(list, LB_DELETESTRING, index, 0);
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (count <= 0) {
    EnableWindow(GetDlgItem(dialog, kDeleteButton), FALSE);
    return;
  }
  // Moves to the line above, or stays at the top: deleting index 5 selects 4, deleting index 0
  // selects the new 0.
  SendMessageA(list, LB_SETCURSEL, index > 0 ? index - 1 : 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the edits are updated by a direct call.
  OnLineSelected(dialog, state);
}

// The edits were made in the caller's copy itself, so cancelling has to undo them before the
// dialog closes.
void OnCancel(HWND dialog, CharMappingState* state) {
  std::memcpy(TableBytes(state), state->savedTable, TableSize(state));
  state->copy->record.textConversionPreset = state->savedPreset;
  EndDialog(dialog, 0);
}

void OnCommand(HWND dialog, CharMappingState* state, int id, int code) {
  switch (id) {
    case kPresetList:
      if (code == CBN_SELCHANGE) OnPresetChosen(dialog, state);
      break;
    case kCodeEdit:
      if (code == EN_CHANGE) {
        // Add follows the code field alone; the value is checked when the entry is added.
        EnableWindow(GetDlgItem(dialog, kAddButton), GetWindowTextLengthA(GetDlgItem(dialog, kCodeEdit)) > 0);
      }
      break;
    case kLineList:
      if (code == LBN_SELCHANGE) OnLineSelected(dialog, state);
      break;
    case kAddButton:
      // The command can come from the Enter key instead of a click, so the button's state is
      // checked here too.
      if (IsWindowEnabled(GetDlgItem(dialog, kAddButton))) OnAdd(dialog, state);
      break;
    case kDeleteButton:
      OnDelete(dialog, state);
      break;
    case kOkButton:
      EndDialog(dialog, 1);
      break;
    case kCancelButton:
      OnCancel(dialog, state);
      break;
  }
}

int RunCharMapping(HWND owner, const char* caption, ChannelCopy* copy, int mode) {
  if (!copy) return 0;
  CharMappingState state = {};
  state.mode = mode;
  state.copy = copy;
  state.caption = caption;
  state.lastCode = -1;
  state.lastIndex = -1;
  // The call returns after the dialog has closed, so a pointer to the local state stays valid
  // throughout.
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CHARMAPPING), owner,
                                         CharMappingDlgProc, reinterpret_cast<LPARAM>(&state));
  // Cancel gives 0 and a dialog that couldn't be created gives -1; both come back as 0, so 1 means
  // the copy holds accepted edits.
  return result == 1 ? 1 : 0;
}

}  // namespace

void FillCharMappingList(HWND dialog) {
  CharMappingState* state = StateOf(dialog);
  if (!state) return;
  HWND list = GetDlgItem(dialog, kLineList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const ChannelRecord& record = state->copy->record;
  const auto lines = state->mode == kTranslationMode ? TranslationLines(record.textCodeTable)
                                                     : SubstitutionLines(record.fileNameCharMap);
  for (const CharMappingLine& line : lines) AppendLine(dialog, line.code, line.text);
  // The reset removed the selection, so there is no line to delete until the user picks one.
  EnableWindow(GetDlgItem(dialog, kDeleteButton), FALSE);
}

INT_PTR CALLBACK CharMappingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog(dialog, reinterpret_cast<CharMappingState*>(lParam));
    return FALSE;  // the focus is on the code edit
  }
  CharMappingState* state = StateOf(dialog);
  if (!state) return FALSE;
  if (message == WM_COMMAND) {
    OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    // Reports every command as handled, including IDs that OnCommand ignores.
    return TRUE;
  }
  return FALSE;
}

int EditCharTranslation(HWND owner, const char* caption, ChannelCopy* copy) {
  return RunCharMapping(owner, caption, copy, kTranslationMode);
}

int EditCharSubstitution(HWND owner, const char* caption, ChannelCopy* copy) {
  return RunCharMapping(owner, caption, copy, kSubstitutionMode);
}
