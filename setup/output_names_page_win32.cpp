// The File Extensions page of the channel options sheet (dialog 178): output file
// extensions, prefixes and suffixes; on OK the Macintosh type and extension
// registration when one of the six registered extensions changed.
#include <windows.h>
#include <prsht.h>

#include <cstring>
#include <string>

#include "base/channel_option_rules.h"
#include "base/language_strings.h"
#include "resources/channel_options_ids.h"
#include "setup/channel_options_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/page_controls_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

// Control id of the button that puts the default extensions into the edited record.
constexpr int kSetDefault = 1090;
// Limits typing only: text the program sets is not cut by it, and PutField cuts separately at the
// size of the record field.
constexpr int kFieldChars = 8;

// Extension edits and their naming-table slots.
struct ExtensionEdit {
  int id;
  // Index into namingTable. The fifteen rows cover slots 0 to 14 once each, and since ShowFields
  // and ReadFields use the same pairs, a row can move freely but its two numbers must stay
  // together.
  int slot;
};
const ExtensionEdit kExtensionEdits[] = {
    {1063, 7}, {1069, 3}, {1064, 0}, {1070, 4}, {1065, 1}, {1071, 5},  {1067, 9},  {1072, 6},
    {1066, 10}, {1068, 2}, {1073, 11}, {1010, 8}, {1009, 14}, {1029, 12}, {1033, 13},
};
const int kPrefixEdits[4] = {1011, 1012, 1013, 1014};
const int kSuffixEdits[4] = {1035, 1038, 1041, 1044};

const ItemText kTexts[] = {
    {IDC_EXT_GROUP, IDS_EXTENSIONFRAME},
    {IDC_EXT_PREFIXGROUP, IDS_PREFIXFRAME},
    {kSetDefault, IDS_SETDEFAULT},
    {IDC_EXT_PREFIXLABEL_FIRST + 0, IDS_BWPREFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 1, IDS_RGBPREFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 2, IDS_LABPREFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 3, IDS_CMYKPREFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 4, IDS_BWSUFFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 5, IDS_RGBSUFFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 6, IDS_LABSUFFIX},
    {IDC_EXT_PREFIXLABEL_FIRST + 7, IDS_CMYKSUFFIX},
};

// The registered numbers, types, creators and comments, in the order of
// kMacExtensionIndex (JPEG, EPS, TIFF, BMP, PICT, GIF).
struct MacType {
  // Ties the two registration steps together: typeCreator files a type and creator under this
  // number, and extension then attaches an extension to the number at the same index.
  const char* number;
  // Macintosh types and creators are four characters long, so the space that ends "BMP " is part
  // of the value.
  const char* type;
  const char* creator;
  const char* comment;
};
const MacType kMacTypes[kMacExtensions] = {
    {"5201", "JPEG", "8BIM", "Adobe Photoshop JPEG"}, {"5202", "EPSF", "8BIM", "Adobe Photoshop EPSF"},
    {"5203", "TIFF", "8BIM", "Adobe Photoshop TIFF"}, {"5204", "BMP ", "8BIM", "Adobe Photoshop BMP"},
    {"5205", "PICT", "8BIM", "Adobe Photoshop PICT"}, {"5206", "GIFf", "8BIM", "Adobe Photoshop GIF"},
};

// The six registered extensions as the page opened.
MacExtensionSet g_openedExtensions = {};

template <size_t N>
void PutField(char (&field)[N], const std::string& text) {
  // strncpy adds no terminator when the text fills its N - 1 bytes, so this zeroing is what ends a
  // cut text. In a field of 4 bytes, "abcd" is stored as "abc" and a zero.
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

template <size_t N>
std::string FieldString(const char (&field)[N]) {
  // The bound of N - 1 keeps the read inside the field even when a stored record has no terminator
  // there.
  return std::string(field, strnlen(field, N - 1));
}

void ShowFields(HWND page, const ChannelRecord& r) {
  for (const ExtensionEdit& edit : kExtensionEdits) SetItemString(page, edit.id, FieldString(r.namingTable[edit.slot]));
  for (int i = 0; i < 4; ++i) {
    SetItemString(page, kPrefixEdits[i], FieldString(r.namePrefixes[i]));
    SetItemString(page, kSuffixEdits[i], FieldString(r.nameSuffixes[i]));
  }
}

// The target is a parameter because the edits are read twice: into a trial copy when OK is
// pressed, and into the edited record when the page is destroyed.
void ReadFields(HWND page, ChannelRecord* r) {
  for (const ExtensionEdit& edit : kExtensionEdits) PutField(r->namingTable[edit.slot], ItemString(page, edit.id));
  for (int i = 0; i < 4; ++i) {
    PutField(r->namePrefixes[i], ItemString(page, kPrefixEdits[i]));
    PutField(r->nameSuffixes[i], ItemString(page, kSuffixEdits[i]));
  }
}

template <typename Visit>
void ForEachEdit(Visit visit) {
  for (const ExtensionEdit& edit : kExtensionEdits) visit(edit.id);
  for (int id : kPrefixEdits) visit(id);
  for (int id : kSuffixEdits) visit(id);
}

void OpenPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetItemTexts(page, kTexts);
  ForEachEdit([page](int id) { LimitItemText(page, id, kFieldChars); });
  // Must be a copy taken now. Set Default writes to the record at once, so a later comparison with
  // the record itself would miss that change.
  g_openedExtensions = TakeMacExtensions(r);
  ShowFields(page, r);
}

bool CheckPage(HWND page) {
  bool ok = true;
  ForEachEdit([page, &ok](int id) {
    // ForEachEdit cannot be stopped, so the test of ok skips the edits after the first refused
    // one. Without it, several boxes could follow each other and the focus would end on the last
    // bad edit.
    if (ok && !CheckPageNameText(page, id, LanguageText(IDS_EXTFILEOPTIONS))) ok = false;
  });
  return ok;
}

// OK: when one of the six registered extensions changed, asks and registers them.
void RegisterChangedExtensions(HWND page) {
  const MacRegistration& registration = CurrentMacRegistration();
  if (!registration.present || !registration.present()) return;
  static ChannelRecord edited;
  // Typed text reaches the edited record only at WM_DESTROY, which comes after PSN_APPLY, so the
  // comparison needs a copy with the current edits read into it.
  edited = EditedChannel()->record;
  ReadFields(page, &edited);
  if (!MacExtensionsChanged(g_openedExtensions, edited)) return;
  // Declining skips only the registration; OnNotify still answers PSNRET_NOERROR and the sheet
  // closes.
  if (SetupMessageBox(page, LanguageText(IDS_NEWMACFILEEXT), "Info", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
  // One changed extension is enough to register the whole set again, types first and then
  // extensions.
  for (const MacType& type : kMacTypes) registration.typeCreator(type.number, type.type, type.creator, type.comment);
  const MacExtensionSet now = TakeMacExtensions(edited);
  for (int i = 0; i < kMacExtensions; ++i) registration.extension(now.text[i], kMacTypes[i].number);
}

LRESULT OnNotify(HWND page, const NMHDR* header) {
  if (header->code == PSN_KILLACTIVE) {
    // After a refusal the check has already set the answer to TRUE, so only the accepting answer
    // is written here. Returning TRUE makes the sheet use it.
    if (CheckPage(page)) SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
    return TRUE;
  }
  if (header->code == PSN_APPLY) {
    RegisterChangedExtensions(page);
    SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK OutputNamesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OpenPage(page);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kSetDefault) {
        // The defaults go straight into the record, and ShowFields then reloads every edit from it
        // so that both agree.
        SetDefaultExtensions(&EditedChannel()->record);
        ShowFields(page, EditedChannel()->record);
      }
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(page, reinterpret_cast<NMHDR*>(lParam));
    case WM_DESTROY:
      // The child edits still exist while their parent handles WM_DESTROY, so their text can be
      // read here. It is stored without another check.
      if (EditedChannel()) ReadFields(page, &EditedChannel()->record);
      return FALSE;
    default:
      return FALSE;
  }
}
