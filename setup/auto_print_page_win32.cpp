// The Auto Printing page of the channel options sheet (dialog 301): whether and how
// each converted image is printed, on which printer, at which resolution. It reads the
// edited channel when it opens and writes its fields when the sheet is closed with OK;
// the printer and the margins are written by their own dialogs.
#include <windows.h>

#include "base/channel_page_rules.h"
#include "resources/channel_pages_ids.h"
#include "server/control_helpers_win32.h"
#include "server/file_dialogs_win32.h"
#include "setup/channel_page_items_win32.h"
#include "setup/channel_pages_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/page_checks_win32.h"

namespace {

// Limits typing in the custom resolution edit; the value itself is checked by CheckPrintPage.
constexpr int kResolutionCharacters = 9;

const PageText kPrintTexts[] = {
    {1241, IDS_USEAUTOPRINT},        {1248, IDS_PRINTFULLTEXT},        {1249, IDS_PRINTFULL},
    {1117, IDS_PRINTLOGG},           {1359, IDS_USEORGSIZE},           {1250, IDS_PRINTBW},
    {1251, IDS_PRINTPROCESSINFO},    {1261, IDS_UNIT},                 {1052, IDS_USETEMPLATE},
    {1053, IDS_SELECTTEMPLATE},      {1252, IDS_PRINTONLY},            {1108, IDS_PRINTSETUP},
    {1109, IDS_PAGESETUP},           {1099, IDS_PRINTRESOLUTION},      {1258, IDS_LOWPRINTRESOLUTION},
    {1259, IDS_MEDIUMPRINTRESOLUTION}, {1260, IDS_CUSTOMPRINTRESOLUTION}, {1254, IDS_PRINTRESINFO},
};
// The position in each unit list is the number stored in the record, so reordering these entries
// would change the meaning of saved channels.
const LanguageKey kLengthUnits[] = {IDS_INCH, IDS_CM};
const LanguageKey kResolutionUnits[] = {IDS_PIXPERINCH, IDS_PIXPERCM};

// The mode radios in field order (0, 1, 2) and their pictures.
const int kModeRadios[] = {1248, 1249, 1117};
// Parallel to kModeRadios: the picture at position i belongs to the radio at position i.
const int kModePictures[] = {1245, 1246, 1247};
// The resolution radios and the kind each stores.
struct ResolutionRadio {
  int id;
  int32_t kind;
};
// The stored kind is not the position in the table: the custom radio, listed last, stores 0.
const ResolutionRadio kResolutionRadios[] = {{1258, 1}, {1259, 2}, {1260, 0}};

// Everything that follows "Use auto printing".
const int kPrintControls[] = {1248, 1249, 1117, 1359, 1250, 1251, 1261, 1262, 1052, 1053, 1056, 1252,
                              1108, 1257, 1109, 1099, 1258, 1259, 1260, 1102, 1256, 1254,
                              1245, 1246, 1247};

const char* PageTitle() { return LanguageText(IDS_AUTOPRINT); }

// Returns -1 when no mode radio is checked, which happens when the record holds a mode outside
// 0..2.
int CheckedMode(HWND page) {
  for (int mode = 0; mode < 3; ++mode) {
    if (Checked(page, kModeRadios[mode])) return mode;
  }
  return -1;
}

void ShowModePicture(HWND page) {
  const int mode = CheckedMode(page);
  for (int i = 0; i < 3; ++i) Show(page, kModePictures[i], i == mode);
}

// Sets all controls to the main switch first, then narrows the dependent ones, so the loop must
// stay ahead of the single calls. With printing on and mode 1 checked, 1359 ends enabled while
// 1251, 1052, 1053 and 1056 end disabled. It reads the state from the controls, not from the
// record, so it can run after any click.
void ApplyPrintRules(HWND page) {
  const bool on = Checked(page, 1241);
  for (int id : kPrintControls) Enable(page, id, on);
  const int mode = CheckedMode(page);
  Enable(page, 1359, on && mode == 1);
  Enable(page, 1251, on && mode != 1);
  Enable(page, 1052, on && mode != 1);
  Enable(page, 1053, on && mode != 1 && Checked(page, 1052));
  Enable(page, 1056, on && mode != 1 && Checked(page, 1052));
  Enable(page, 1261, on && Checked(page, 1251));
  Enable(page, 1262, on && Checked(page, 1251));
  const bool custom = on && Checked(page, 1260);
  for (int id : {1102, 1256, 1254}) Enable(page, id, custom);
  ShowModePicture(page);
}

void ShowPrinter(HWND page) {
  const std::string text = PrinterDescription(EditedChannel()->record.printerDeviceMode,
                                              LanguageText(IDS_CURRENTPRINTER), LanguageText(IDS_NOPRINTER));
  SetDlgItemTextA(page, 1257, text.c_str());
}

bool HasPrinter() { return !PrinterDeviceName(EditedChannel()->record.printerDeviceMode).empty(); }

// Copies the record into the controls. ApplyPrintRules has to come after the checks are set,
// because it derives the enabled state from them.
void FillPrintPage(HWND page) {
  const ChannelRecord& r = EditedChannel()->record;
  SetPageTexts(page, kPrintTexts);
  SetChecked(page, 1241, r.autoPrintOn != 0);
  for (int mode = 0; mode < 3; ++mode) SetChecked(page, kModeRadios[mode], r.printMode == mode);
  // Two independent bits share this field: 2 is box 1359 and 1 is box 1250, so a value of 3 checks
  // both.
  SetChecked(page, 1359, (r.printFlags & 2) != 0);
  SetChecked(page, 1250, (r.printFlags & 1) != 0);
  SetChecked(page, 1251, r.printProcessingInfo != 0);
  FillList(page, 1262, kLengthUnits, r.processingInfoUnit);
  SetChecked(page, 1052, r.usePrintStyleTemplate != 0);
  SetDlgItemTextA(page, 1056, RecordText(r.printStyleTemplateFile, sizeof r.printStyleTemplateFile).c_str());
  SetChecked(page, 1252, r.printOnly != 0);
  for (const ResolutionRadio& radio : kResolutionRadios) {
    SetChecked(page, radio.id, r.printResolutionKind == radio.kind);
  }
  SendDlgItemMessageA(page, 1102, EM_LIMITTEXT, kResolutionCharacters, 0);
  SetDlgItemTextA(page, 1102, CustomResolutionText(r.customPrintResolution).c_str());
  FillList(page, 1256, kResolutionUnits, r.customResolutionUnit);
  ShowPrinter(page);
  ApplyPrintRules(page);
  for (int id : {1241, 1052}) FitControlToText(GetDlgItem(page, id));
}

// Copies the controls back into the record. Where the page has no usable answer (no radio checked,
// no list selection, a resolution that does not parse) the stored value is kept.
void WritePrintPage(HWND page) {
  ChannelRecord& r = EditedChannel()->record;
  r.autoPrintOn = Checked(page, 1241);
  const int mode = CheckedMode(page);
  if (mode >= 0) r.printMode = mode;
  for (const ResolutionRadio& radio : kResolutionRadios) {
    if (Checked(page, radio.id)) r.printResolutionKind = radio.kind;
  }
  double resolution = 0;
  // CheckPrintPage lets any text pass while the edit is disabled, so it can still be invalid here;
  // the earlier resolution then survives.
  if (ParseCustomResolution(ItemText(page, 1102).c_str(), &resolution) == NumberEntry::kValid) {
    r.customPrintResolution = resolution;
  }
  r.customResolutionUnit = ListSelectionOr(page, 1256, r.customResolutionUnit);
  // The former flags are passed in along with the two boxes, since the field is updated rather
  // than built from nothing.
  r.printFlags = PrintFlagsWith(r.printFlags, Checked(page, 1250), Checked(page, 1359));
  r.printProcessingInfo = Checked(page, 1251);
  r.processingInfoUnit = ListSelectionOr(page, 1262, r.processingInfoUnit);
  r.usePrintStyleTemplate = Checked(page, 1052);
  StoreFieldText(ItemText(page, 1056).c_str(), r.printStyleTemplateFile, sizeof r.printStyleTemplateFile);
  r.printOnly = Checked(page, 1252);
}

// Leaves edit 1056 as it was when the choice is cancelled or the path is refused. The handler of
// box 1052 relies on this: it looks at the edit afterwards to learn whether there is a template.
void SelectStyleTemplate(HWND page) {
  char path[kFileDialogPathSize] = "";
  if (!ChoosePageFile(page, path, LanguageText(IDS_SELECTTEMPLATE))) return;
  if (!CheckStorablePath(page, path, PageTitle(), false)) return;
  SetDlgItemTextA(page, 1056, path);
}

// The setup dialog works directly on the record's device mode, so the printer does not wait for
// WritePrintPage; only the description has to be refreshed.
void SetUpPrinter(HWND page) {
  RunPrinterSetup(page, EditedChannel()->record.printerDeviceMode);
  ShowPrinter(page);
}

void OnPrintCommand(HWND page, int id) {
  switch (id) {
    case 1241:
      // Printing needs a printer: ask for one, and stay off without it.
      if (Checked(page, 1241) && !HasPrinter()) {
        SetUpPrinter(page);
        if (!HasPrinter()) SetChecked(page, 1241, false);
      }
      ApplyPrintRules(page);
      break;
    case 1052:
      // A template box without a file makes no sense, so the file is asked for at once and the
      // check is taken back if none was chosen. A file that is already named is kept without
      // asking.
      if (Checked(page, 1052) && ItemText(page, 1056).empty()) {
        SelectStyleTemplate(page);
        if (ItemText(page, 1056).empty()) SetChecked(page, 1052, false);
      }
      ApplyPrintRules(page);
      break;
    case 1053:
      SelectStyleTemplate(page);
      break;
    case 1108:
      SetUpPrinter(page);
      break;
    case 1109:
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PRINTMARGINS), page, PrintMarginsDlgProc, 0);
      break;
    // These controls have others depending on them. Boxes 1250, 1252 and 1359 are left out because
    // no rule reads them.
    case 1248:
    case 1249:
    case 1117:
    case 1251:
    case 1258:
    case 1259:
    case 1260:
      ApplyPrintRules(page);
      break;
    default:
      break;
  }
}

// The custom resolution is checked while it can be typed: 0 (or empty) stands for 120,
// anything else must be 1..9999.
bool CheckPrintPage(HWND page) {
  // A disabled edit means that printing is off or another resolution is chosen, so leftover text
  // in it must not keep the operator on the page.
  if (!IsWindowEnabled(GetDlgItem(page, 1102))) return true;
  double resolution = 0;
  if (ParseCustomResolution(ItemText(page, 1102).c_str(), &resolution) == NumberEntry::kValid) return true;
  ShowDecimalRangeBox(page, PageTitle(), "1", "9999");
  KeepPageOnEdit(page, 1102);
  return false;
}

}  // namespace

// Fills the page when it opens; later the sheet's notifications lead to CheckPrintPage and
// WritePrintPage through AnswerSheetNotify.
INT_PTR CALLBACK AutoPrintPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!EditedChannel()) return FALSE;  // a page only works on a sheet's channel copy
  switch (message) {
    case WM_INITDIALOG:
      FillPrintPage(page);
      return TRUE;
    case WM_COMMAND:
      // Edits and lists send WM_COMMAND too, with other codes; only clicks are passed on.
      if (HIWORD(wParam) == BN_CLICKED) OnPrintCommand(page, LOWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      return AnswerSheetNotify(page, lParam, CheckPrintPage, WritePrintPage);
    default:
      return FALSE;
  }
}
