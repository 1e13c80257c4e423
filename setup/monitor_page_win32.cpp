// The Monitor Setup page (dialog 177), first page of the image-processing sheet: the
// monitor of a channel's images as Photoshop-style settings (gamma, white point and
// phosphors, kept in the channel's monitor record) or as an ICC monitor profile, with
// loading and saving of monitor settings files and the monitor profile installer.
#include <windows.h>

#include <prsht.h>

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/file_record.h"
#include "base/language_strings.h"
#include "base/monitor_entry_rules.h"
#include "base/path_names.h"
#include "colour/icc_profile_picker.h"
#include "colour/monitor_settings.h"
#include "resources/image_options_ids.h"
#include "server/control_helpers_win32.h"
#include "server/file_dialogs_win32.h"
#include "server/program_shell_win32.h"
#include "server/value_helpers.h"
#include "setup/decimal_checks_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/image_options_win32.h"
#include "setup/page_fill_win32.h"
#include "setup/setup_boxes_win32.h"

// Up-down messages (<commctrl.h> cannot stand beside the control helpers).
#ifndef UDM_SETRANGE32
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)
#endif

namespace {

enum MonitorControl {
  kUsePhotoshop = 1336, kUseIcc = 1284, kLoad = 3, kSave = 1165, kSettingsName = 1295, kGamma = 2017,
  kGammaUpDown = 1335, kWhitePreset = 1334, kSelectProfile = 1293, kProfileName = 1294, kInstall = 1315,
};
// The x and y edits of white, red, green and blue.
const int kPairX[kMonitorPairs] = {1003, 1005, 1008, 1011};
// The index is the same in both tables and in the record: pair 0 is white, 1 red, 2 green, 3 blue.
// A new order here would put values into the wrong colour.
const int kPairY[kMonitorPairs] = {2002, 2003, 2004, 2005};
const int kPhotoshopItems[] = {kGamma, kGammaUpDown, 1003, 2002, 1005, 2003, 1008, 2004, 1011, 2005,
                               kWhitePreset, kSave, kLoad, kSettingsName};
// ApplySourceEnabling passes the length of this list as a plain 3, so change both together.
const int kIccItems[] = {kSelectProfile, kProfileName, kInstall};
const LabelText kMonitorLabels[] = {{kUsePhotoshop, IDS_USEPSMONITOR}, {kUseIcc, IDS_USEICCMONITOR},
                                    {1014, IDS_MONGAMMA},              {1000, IDS_MONWHTPOINT},
                                    {1004, IDS_MONFOSFOR}};

struct PhosphorLabel {
  int id;
  COLORREF colour;
};
const PhosphorLabel kPhosphorLabels[] = {
    {IDC_MON_REDX, RGB(255, 0, 0)},   {IDC_MON_REDY, RGB(255, 0, 0)},   {IDC_MON_GREENX, RGB(0, 255, 0)},
    {IDC_MON_GREENY, RGB(0, 255, 0)}, {IDC_MON_BLUEX, RGB(0, 0, 255)},  {IDC_MON_BLUEY, RGB(0, 0, 255)},
};

constexpr const char* kInstallerName = "KMONINST.EXE";
constexpr const char* kMissingInstallerText = "Could not find the Kodak Monitor profile program:\n%s";
constexpr const char* kMissingInstallerCaption = "Missing program file";

// Points into the channel copy and owns nothing, so it must be cleared before that copy goes away.
// Index 0 is the gamma, followed by an x and a y for each pair of kPairX and kPairY.
int32_t* g_monitor = nullptr;  // the monitor record of the edited copy

// The dialog is prepared for monitor settings files before it opens; the saving counterpart below
// does the same.
int DefaultOpenSettings(HWND owner, char* path) {
  PrepareFileDialog(owner, kFileDialogMonitor);
  return ChooseFileToOpen(owner, path, LanguageText(IDS_MONITORSETTINGS));
}
int DefaultSaveSettings(HWND owner, char* path) {
  PrepareFileDialog(owner, kFileDialogMonitor);
  return ChooseFileToSave(owner, path, LanguageText(IDS_MONITORSETTINGS)) ? 1 : 0;
}
int DefaultPickProfile(char* path) { return PickIccProfile(path, kPickMonitorProfile); }

const MonitorPageChoosers kDefaultChoosers = {DefaultOpenSettings, DefaultSaveSettings, DefaultPickProfile};
// Starts with the defaults, so the page works without a call to SetMonitorPageChoosers.
MonitorPageChoosers g_choosers = kDefaultChoosers;

// Dereferences the edited channel without a test; MonitorPageProc calls the functions that use it
// only when there is one.
ChannelRecord& Record() { return EditedChannel()->record; }

const char* PageTitle() { return LanguageText(IDS_SETMONITOR); }

// Looks at the ICC button alone, so one group is enabled exactly when the other is disabled. The
// buttons must be set before the call.
void ApplySourceEnabling(HWND page) {
  const bool icc = ItemCheck(page, kUseIcc) != 0;
  EnableItems(page, kPhotoshopItems, sizeof kPhotoshopItems / sizeof kPhotoshopItems[0], !icc);
  EnableItems(page, kIccItems, 3, icc);
}

void ShowChromaticities(HWND page, const int32_t values[kMonitorValues]) {
  char text[32];
  for (int pair = 0; pair < kMonitorPairs; ++pair) {
    // Skips the gamma at index 0: for green, pair 2, x comes from values[5] and y from values[6].
    FormatChromaticity(text, sizeof text, values[1 + 2 * pair]);
    SetDlgItemTextA(page, kPairX[pair], text);
    FormatChromaticity(text, sizeof text, values[2 + 2 * pair]);
    SetDlgItemTextA(page, kPairY[pair], text);
  }
}

// The preset whose x and y equal the white point's at three decimals, or none. They
// are compared in the record's unit (x 10000), so 0.3130 is not taken for 0.3127.
void SelectWhitePreset(HWND page, int32_t x, int32_t y) {
  int found = -1;
  for (int i = 0; i < kWhitePointPresets && found < 0; ++i) {
    // The preset's text becomes a number in the record's unit, so 0.3127 gives about 3127. The
    // product need not be an exact whole number, hence the comparison by decimals instead of by
    // equality.
    const double px = DecimalTextValue(kWhitePointPresetTable[i].x) * 10000.0;
    const double py = DecimalTextValue(kWhitePointPresetTable[i].y) * 10000.0;
    if (SameAtDecimals(px, x, 3) && SameAtDecimals(py, y, 3)) found = i;
  }
  // An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so OnPreset does not
  // run and overwrite the x and y just shown.
  SendDlgItemMessageA(page, kWhitePreset, CB_SETCURSEL, found, 0);
}

void ShowGamma(HWND page, int32_t gamma) {
  char text[32];
  FormatGammaText(text, sizeof text, gamma, LanguageText(IDS_NOGAMMA));
  SetDlgItemTextA(page, kGamma, text);
  // The range goes first because the control limits a new position to the range it has.
  SendDlgItemMessageA(page, kGammaUpDown, UDM_SETRANGE32, 10, 30);
  SendDlgItemMessageA(page, kGammaUpDown, UDM_SETPOS32, 0, GammaUpDownPosition(gamma));
}

void FillMonitorPage(HWND page) {
  const ChannelRecord& r = Record();
  SetLabelTexts(page, kMonitorLabels, sizeof kMonitorLabels / sizeof kMonitorLabels[0]);
  // Any stored source other than 1 counts as the Photoshop-style choice, so exactly one button is
  // checked even for an unexpected value.
  SetItemCheck(page, kUsePhotoshop, r.monitorSource != 1);
  SetItemCheck(page, kUseIcc, r.monitorSource == 1);
  FitCheckToText(GetDlgItem(page, kUsePhotoshop));
  FitCheckToText(GetDlgItem(page, kUseIcc));
  // Six characters are enough for a chromaticity such as 0.3127, and they fit the 8-byte buffers
  // of MonitorEditTexts with their terminator.
  const int limited[] = {kGamma, 1003, 2002, 1005, 2003, 1008, 2004, 1011, 2005};
  for (int id : limited) SendDlgItemMessageA(page, id, EM_LIMITTEXT, 6, 0);
  HWND presets = GetDlgItem(page, kWhitePreset);
  for (const auto& preset : kWhitePointPresetTable) {
    SendMessageA(presets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preset.text));
  }
  FitComboDropDown(presets);
  ShowGamma(page, g_monitor[0]);
  ShowChromaticities(page, g_monitor);
  SelectWhitePreset(page, g_monitor[1], g_monitor[2]);
  char name[256];
  // The precision stops reading after 255 characters even if no terminator has come by then, and
  // name has room for these and its own.
  std::snprintf(name, sizeof name, "%.*s", 255, r.monitorSettingsFile);
  SetDlgItemTextA(page, kSettingsName, name);
  std::snprintf(name, sizeof name, "%.*s", 255, r.monitorIccProfile);
  SetDlgItemTextA(page, kProfileName, name);
  ApplySourceEnabling(page);
}

// The texts of the Photoshop-style part, read into `values` by the monitor rules.
struct MonitorEditTexts {
  char gamma[8];
  char x[kMonitorPairs][8];
  char y[kMonitorPairs][8];
};

// Returns kMonitorTextsValid or the number of the refused field, which FieldEdit turns into a
// control; CheckMonitorTexts shows `range` for that field. The texts passed on are pointers into
// `edits`, so they are good only during this call.
int ReadEditTexts(HWND page, bool keepNoneGamma, int32_t values[kMonitorValues], DecimalRange* range) {
  MonitorEditTexts edits = {};
  GetDlgItemTextA(page, kGamma, edits.gamma, sizeof edits.gamma);
  MonitorTexts texts = {edits.gamma, {}, {}};
  for (int pair = 0; pair < kMonitorPairs; ++pair) {
    GetDlgItemTextA(page, kPairX[pair], edits.x[pair], sizeof edits.x[pair]);
    GetDlgItemTextA(page, kPairY[pair], edits.y[pair], sizeof edits.y[pair]);
    texts.x[pair] = edits.x[pair];
    texts.y[pair] = edits.y[pair];
  }
  return ReadMonitorTexts(texts, LanguageText(IDS_NOGAMMA), keepNoneGamma, values, range);
}

// After the gamma, odd fields are x and even ones y. Field 4 gives pair (4 - 1) / 2 = 1 and
// remainder 1, which is the y edit of red, 2003.
int FieldEdit(int field) {
  if (field == kMonitorGammaField) return kGamma;
  const int pair = (field - 1) / 2;
  return (field - 1) % 2 == 0 ? kPairX[pair] : kPairY[pair];
}

// The texts checked as the record would take them: false after the range box, focus
// on the edit refused.
bool CheckMonitorTexts(HWND page, bool keepNoneGamma, int32_t values[kMonitorValues]) {
  DecimalRange range = {};
  const int field = ReadEditTexts(page, keepNoneGamma, values, &range);
  if (field == kMonitorTextsValid) return true;
  ShowDecimalRangeBox(page, PageTitle(), range);
  HWND edit = GetDlgItem(page, FieldEdit(field));
  SetFocus(edit);
  // Selects the whole text, so typing replaces the refused value.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  return false;
}

// Fills the controls only; the record takes the values when ReadMonitorPage reads them back. If
// the choice is cancelled or the file cannot be read, the page stays as it was.
void OnLoad(HWND page) {
  char path[kFileDialogPathSize] = "";
  if (!g_choosers.openSettings(page, path)) return;
  MonitorRecord loaded = {};
  if (!ReadMonitorSettings(&loaded, path)) return;
  char name[256];
  GetLastPathPart(name, path);
  SetDlgItemTextA(page, kSettingsName, name);
  char text[32];
  // The file's gamma is in hundredths: 180 is shown as 1.8.
  std::snprintf(text, sizeof text, "%.1f", loaded.gamma / 100.0);
  SetDlgItemTextA(page, kGamma, text);
  // Reads the loaded record as an array from its gamma on. This holds only while the gamma, the
  // white point and the phosphors follow one another in MonitorRecord in the order of g_monitor.
  const int32_t* values = &loaded.gamma;
  ShowChromaticities(page, values);
  SelectWhitePreset(page, loaded.whiteX, loaded.whiteY);
}

void OnSave(HWND page) {
  MonitorRecord record = {};
  // Starts from the stored record, so whatever the texts do not set is saved with its stored
  // value. The copy also keeps g_monitor unchanged by saving.
  std::memcpy(&record, g_monitor, sizeof record);
  // Checked before the file dialog opens, so nobody picks a file for values that are then refused.
  // Only saving passes true for keepNoneGamma; leaving the page and storing it pass false.
  if (!CheckMonitorTexts(page, true, &record.gamma)) return;
  char path[kFileDialogPathSize] = "";
  if (!g_choosers.saveSettings(page, path)) return;
  if (!WriteMonitorSettings(&record, path)) {
    SetupMessageBox(page, path, LanguageText(IDS_MONITORSETTINGS), MB_OK | MB_ICONERROR);
  }
}

void OnSelectProfile(HWND page) {
  char path[kFileDialogPathSize] = "";
  if (g_choosers.pickProfile(path)) SetDlgItemTextA(page, kProfileName, path);
}

// The result may point to the static buffer, which the next call overwrites, so use it at once.
const char* InstallerFolder() {
  static char home[kHomeFolderBytes];
  // Cleared on each call, so a folder from an earlier call is not returned when there is no
  // configuration now; the program folder is used instead.
  home[0] = '\0';
  if (ConfigurationBlock* block = GetWorkingConfiguration()) GetHomeFolder(block, home);
  home[sizeof home - 1] = '\0';
  return home[0] ? home : GetProgramFolder();
}

void OnInstall(HWND page) {
  char path[MAX_PATH + 8];
  std::snprintf(path, sizeof path, "%s\\%s", InstallerFolder(), kInstallerName);
  if (!IsFile(path)) {
    char text[MAX_PATH + 128];
    std::snprintf(text, sizeof text, kMissingInstallerText, path);
    SetupMessageBox(page, text, kMissingInstallerCaption, MB_OK | MB_ICONERROR);
    return;
  }
  char command[MAX_PATH + 16];
  // The quotes keep a path with spaces together as the first argument. The path is also passed to
  // CreateProcessA by itself, so Windows does not have to search for the program or split the
  // line.
  std::snprintf(command, sizeof command, "%c%s%c", '"', path, '"');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(path, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    // Closing the handles does not end the installer; it runs on by itself and the page does not
    // wait for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

void OnPreset(HWND page) {
  const LRESULT selected = SendDlgItemMessageA(page, kWhitePreset, CB_GETCURSEL, 0, 0);
  // Also covers -1, which CB_GETCURSEL gives when nothing is selected. The index is used directly
  // in the table, so the combo must keep the order in which FillMonitorPage added the presets; a
  // sorted list would give the wrong white point.
  if (selected < 0 || selected >= kWhitePointPresets) return;
  SetDlgItemTextA(page, kPairX[0], kWhitePointPresetTable[selected].x);
  SetDlgItemTextA(page, kPairY[0], kWhitePointPresetTable[selected].y);
}

void OnMonitorCommand(HWND page, int id, int code) {
  if ((id == kUsePhotoshop || id == kUseIcc) && code == BN_CLICKED) {
    // The two choices sit in different control groups, so they are kept apart here.
    SetItemCheck(page, kUsePhotoshop, id == kUsePhotoshop);
    SetItemCheck(page, kUseIcc, id == kUseIcc);
    ApplySourceEnabling(page);
  }
  if (id == kWhitePreset && code == CBN_SELCHANGE) OnPreset(page);
  // The buttons below react to clicks only. The preset is handled above this line because its
  // CBN_SELCHANGE would be turned away here.
  if (code != BN_CLICKED) return;
  if (id == kLoad) OnLoad(page);
  if (id == kSave) OnSave(page);
  if (id == kSelectProfile) OnSelectProfile(page);
  if (id == kInstall) OnInstall(page);
}

// The control's position is a whole number, so the text for the gamma edit is formed here from
// that position.
void OnGammaScrolled(HWND page) {
  const int position = static_cast<int>(SendDlgItemMessageA(page, kGammaUpDown, UDM_GETPOS32, 0, 0));
  char text[32];
  FormatGammaPosition(text, sizeof text, position, LanguageText(IDS_NOGAMMA));
  SetDlgItemTextA(page, kGamma, text);
}

// The texts are checked while the Photoshop-style settings are chosen; with the ICC
// profile chosen they are disabled, and texts that do not pass keep the stored values.
bool CheckMonitorPage(HWND page) {
  if (ItemCheck(page, kUseIcc)) return true;
  int32_t values[kMonitorValues];
  // A scratch copy: the check fills it and it is then dropped, so leaving the page does not yet
  // change the record.
  std::memcpy(values, g_monitor, sizeof values);
  return CheckMonitorTexts(page, false, values);
}

// Runs when the page is destroyed, after Cancel as well as after OK. That does no harm because
// RunImageOptionsForChannel copies the working record back only after OK.
void ReadMonitorPage(HWND page) {
  ChannelRecord& r = Record();
  r.monitorSource = ItemCheck(page, kUseIcc);
  char text[256] = "";
  GetDlgItemTextA(page, kSettingsName, text, sizeof text);
  // Cuts a text longer than the field and still ends it with a terminator.
  std::snprintf(r.monitorSettingsFile, sizeof r.monitorSettingsFile, "%s", text);
  GetDlgItemTextA(page, kProfileName, text, sizeof text);
  std::snprintf(r.monitorIccProfile, sizeof r.monitorIccProfile, "%s", text);
  DecimalRange range = {};
  // The result is not used: the window is going away, so there is no edit left to send the user
  // back to. CheckMonitorPage has shown any range box before this.
  ReadEditTexts(page, false, g_monitor, &range);
}

HBRUSH ColourPhosphorLabel(HWND page, HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  for (const auto& label : kPhosphorLabels) {
    if (label.id != id) continue;
    SetTextColor(dc, label.colour);
    SetBkMode(dc, TRANSPARENT);
    // A system brush, which must not be deleted. It paints the label's background in the button
    // face colour, and the transparent mode lets that show behind the coloured letters.
    return GetSysColorBrush(COLOR_BTNFACE);
  }
  (void)page;
  // For any other label the null becomes a result of 0 in MonitorPageProc, and the dialog uses its
  // default colours.
  return nullptr;
}

}  // namespace

// Must be called with the copy before the sheet opens and with null after it closes; with null the
// page ignores its messages instead of using an old pointer.
void SetMonitorPageRecord(ChannelCopy* copy) { g_monitor = copy ? copy->record.monitorRecord : nullptr; }

// Copies the structure, so the caller's need not outlive the call; the functions it points to
// must.
void SetMonitorPageChoosers(const MonitorPageChoosers* choosers) { g_choosers = choosers ? *choosers : kDefaultChoosers; }

INT_PTR CALLBACK MonitorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Both are needed: the texts and the source are in the edited channel, the numbers behind
  // g_monitor.
  const bool ready = EditedChannel() && g_monitor;
  switch (message) {
    case WM_INITDIALOG:
      if (ready) FillMonitorPage(page);
      return TRUE;
    case WM_COMMAND:
      if (ready) OnMonitorCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_VSCROLL:
      // For a scroll message from a control lParam is its window, so scrolling by anything but the
      // gamma up-down is ignored.
      if (ready && reinterpret_cast<HWND>(lParam) == GetDlgItem(page, kGammaUpDown)) OnGammaScrolled(page);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // For this message a dialog procedure returns the brush directly, not through DWLP_MSGRESULT
      // as for the notification below.
      return reinterpret_cast<INT_PTR>(
          ColourPhosphorLabel(page, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_KILLACTIVE) {
        // PSN_KILLACTIVE comes when another page is chosen or OK is pressed. TRUE keeps this page
        // in front after a refused text; the answer counts only because the procedure then returns
        // TRUE itself.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, ready && !CheckMonitorPage(page) ? TRUE : FALSE);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (ready) ReadMonitorPage(page);
      return FALSE;
    default:
      return FALSE;
  }
}
