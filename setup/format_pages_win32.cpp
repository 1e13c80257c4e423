// The JPEG, TIFF, input-format and job-file pages of the file-format options sheet.
// Each reads the edited channel when it opens and writes its fields back at OK.
#include <windows.h>

#include <prsht.h>

#include <cstring>

#include "base/format_sheet_rules.h"
#include "colour/icc_profile_picker.h"
#include "resources/format_mapping_prompt_ids.h"
#include "server/control_helpers_win32.h"
#include "server/file_dialogs_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/format_mapping_prompt_win32.h"
#include "setup/format_page_texts_win32.h"
#include "setup/page_checks_win32.h"

namespace {

// The up-down control's messages and styles (the program's own up-down class).
constexpr UINT kUdmSetPos = WM_USER + 103;
constexpr UINT kUdmGetPos = WM_USER + 104;
// The control writes its position into the edit box beside it, so setting the position also
// updates the number shown.
constexpr DWORD kUdsSetBuddyInt = 0x0002;
constexpr DWORD kUdsAlignRight = 0x0004;
constexpr DWORD kUdsArrowKeys = 0x0020;

// Looks the channel up at each call and needs one to be set: there is no test for null.
ChannelRecord& Record() { return EditedChannel()->record; }

// What a page does: fill its controls when it opens, answer its buttons and lists,
// write its fields at OK (PSN_APPLY).
struct PageHandlers {
  // Runs at WM_INITDIALOG, before the page is shown.
  void (*open)(HWND page);
  void (*command)(HWND page, int id, int code);  // null: no commands
  void (*write)(HWND page);
};

INT_PTR HandlePageMessage(const PageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      handlers.open(page);
      return TRUE;
    case WM_COMMAND:
      if (handlers.command) handlers.command(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      // Other notifications are left to the sheet. PSN_APPLY goes to pages that have been created,
      // so a page the user never opened does not write its fields.
      if (reinterpret_cast<const NMHDR*>(lParam)->code != PSN_APPLY) return FALSE;
      handlers.write(page);
      // A dialog procedure's own return value says only that the message was handled; the answer
      // for the sheet has to be put into DWLP_MSGRESULT. PSNRET_NOERROR lets the sheet close.
      SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
  }
  return FALSE;
}

// A path text of the page, read whole (a longer text than a field holds is not taken).
void PathText(HWND page, int id, char (&path)[256], const char* stored) {
  char text[1024] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  // The buffer is larger than the field so that a long text is recognised instead of being cut to
  // a different path: 255 characters are taken, 256 bring back the stored path.
  if (std::strlen(text) < sizeof path) {
    std::memcpy(path, text, std::strlen(text) + 1);
  } else {
    std::memcpy(path, stored, std::strlen(stored) + 1);
  }
}

// ---- JPEG format page ----

const ControlText kJpegTexts[] = {
    {1300, IDS_JPEGINFO},
    {IDC_JPEG_LEVELLABEL1, IDS_JPEGQUALITY2},
    {IDC_JPEG_LEVELLABEL1 + 1, IDS_JPEGQUALITY3},
    {IDC_JPEG_LEVELLABEL1 + 2, IDS_JPEGQUALITY4},
    {IDC_JPEG_LEVELLABEL1 + 3, IDS_JPEGQUALITY5},
    {IDC_JPEG_LEVELLABEL1 + 4, IDS_JPEGQUALITY6},
    {1305, IDS_SETDEFAULT},
};
// The position in this list is the value kept in the page state's sampling field, so the order
// must not change.
const char* const kSamplingTexts[kSamplingEntries] = {"Sampling = 4,1,1", "Sampling = 1,1,1"};
constexpr int kSetDefault = 1305;

void ShowJpegState(HWND page, const JpegPageState& state) {
  for (int i = 0; i < kJpegLevelCount; ++i) {
    // Used both for opening the page and for the default button. It changes the controls alone;
    // the record follows at OK.
    SendDlgItemMessageA(page, IDC_JPEG_SPIN1 + i, kUdmSetPos, 0, MAKELPARAM(state.levels[i], 0));
    SendDlgItemMessageA(page, IDC_JPEG_SAMPLING1 + i, CB_SETCURSEL, state.sampling[i], 0);
  }
}

void CreateLevelSpin(HWND page, int level, int32_t position) {
  HWND edit = GetDlgItem(page, IDC_JPEG_LEVEL1 + level);
  RECT box;
  GetWindowRect(edit, &box);
  // The edit box's corners come in screen coordinates, and the new control is placed in the page's
  // client area.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&box), 2);
  // The upper bound comes before the lower one in this call. The control gets the edit box's
  // height and, through the right alignment, attaches itself to that box's right edge.
  CreateUpDownControl(kUdsSetBuddyInt | kUdsAlignRight | kUdsArrowKeys, box.right, box.top, 12,
                      box.bottom - box.top, page, IDC_JPEG_SPIN1 + level, GetModuleHandleA(nullptr), edit,
                      kJpegLevelMaximum, kJpegLevelMinimum, position);
}

void OnInitJpegPage(HWND page) {
  SetControlTexts(page, kJpegTexts, sizeof kJpegTexts / sizeof kJpegTexts[0]);
  JpegPageState state;
  ReadJpegPage(Record(), &state);
  for (int i = 0; i < kJpegLevelCount; ++i) {
    // The up-down controls are created here in code, and the lists are filled in the same pass;
    // both must exist before ShowJpegState sets positions and selections.
    CreateLevelSpin(page, i, state.levels[i]);
    HWND list = GetDlgItem(page, IDC_JPEG_SAMPLING1 + i);
    for (const char* text : kSamplingTexts) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    FitComboDropDown(list);
  }
  ShowJpegState(page, state);
}

void WriteJpegPageControls(HWND page) {
  JpegPageState state;
  // Starts from the stored values, so that a level that cannot be read from its control keeps its
  // old number.
  ReadJpegPage(Record(), &state);
  for (int i = 0; i < kJpegLevelCount; ++i) {
    const LRESULT position = SendDlgItemMessageA(page, IDC_JPEG_SPIN1 + i, kUdmGetPos, 0, 0);
    // A high word other than 0 reports that the edit box holds no valid number in range. The low
    // word is taken as signed 16 bits: 0xFFFF is -1, not 65535.
    if (HIWORD(position) == 0) state.levels[i] = static_cast<int16_t>(LOWORD(position));
    state.sampling[i] = ListSelection(page, IDC_JPEG_SAMPLING1 + i);
  }
  WriteJpegPage(state, &Record());
}

// ---- TIFF format page ----

constexpr int kReadIcc = 1301;
constexpr int kPreserveIcc = 1305;
constexpr int kStoreIcc = 1302;
constexpr int kSelectProfile = 1303;
constexpr int kProfilePath = 1304;
// The order is that of the page state's flags; opening and writing use the same index.
constexpr int kTiffFlagChecks[3] = {1306, 1307, 1308};
constexpr int kTiffProfileControls[] = {kSelectProfile, kProfilePath};

const ControlText kTiffTexts[] = {
    {kReadIcc, IDS_READTIFFICC},         {kPreserveIcc, IDS_KEEPTIFFICC},     {kStoreIcc, IDS_WRITETIFFICC},
    {kSelectProfile, IDS_SELECTICCPROFILE}, {1306, IDS_NOPHOTOSHOPTAGS}, {1307, IDS_NODITTAGS},
    {1308, IDS_INTELBYTEORDER},
};

void OnInitTiffPage(HWND page) {
  SetControlTexts(page, kTiffTexts, sizeof kTiffTexts / sizeof kTiffTexts[0]);
  TiffPageState state;
  ReadTiffPage(Record(), &state);
  SetCheck(page, kReadIcc, state.readEmbeddedIcc);
  SetCheck(page, kPreserveIcc, state.preserveEmbeddedIcc);
  SetCheck(page, kStoreIcc, state.storeIccInRgb);
  for (int i = 0; i < 3; ++i) SetCheck(page, kTiffFlagChecks[i], state.flags[i]);
  SetDlgItemTextA(page, kProfilePath, state.profilePath);
  // The profile button and path are usable while storing is checked; OnTiffCommand repeats this at
  // each click on the box.
  EnableControls(page, kTiffProfileControls, 2, state.storeIccInRgb);
  FitControlToText(GetDlgItem(page, kStoreIcc));
}

void OnSelectIccProfile(HWND page) {
  char path[kPickedNameSize] = "";
  if (!PickIccProfile(path, kPickScannerProfile)) return;
  // A path that fails the check never reaches the page, so the text shown before stays. An
  // accepted one goes into the edit box and is stored at OK.
  if (!CheckStorablePath(page, path, LanguageText(IDS_TIFFOPTIONS), false)) return;
  SetDlgItemTextA(page, kProfilePath, path);
}

void WriteTiffPageControls(HWND page) {
  TiffPageState state;
  // Read first because PathText needs the stored profile path to fall back on.
  ReadTiffPage(Record(), &state);
  state.readEmbeddedIcc = IsChecked(page, kReadIcc);
  state.preserveEmbeddedIcc = IsChecked(page, kPreserveIcc);
  state.storeIccInRgb = IsChecked(page, kStoreIcc);
  char stored[256];
  // The fallback must be a separate copy: PathText writes into the state's path, and memcpy may
  // not copy between overlapping buffers.
  std::memcpy(stored, state.profilePath, sizeof stored);
  PathText(page, kProfilePath, state.profilePath, stored);
  for (int i = 0; i < 3; ++i) state.flags[i] = IsChecked(page, kTiffFlagChecks[i]);
  WriteTiffPage(state, &Record());
}

// ---- Input file formats page ----

constexpr int kPhotoCdList = 1175;
constexpr int kCameraRaw = 1177;
const ControlText kInputTexts[] = {
    {IDC_INPUT_PCDGROUP, IDS_PCDFRAME},
    {IDC_INPUT_PCDLABEL, IDS_PCDSIZELABEL},
    {IDC_INPUT_CAMERAGROUP, IDS_LOOKFORDCS},
};
const LanguageKey kPhotoCdTexts[kPhotoCdPackEntries] = {IDS_PCDSIZE1, IDS_PCDSIZE2, IDS_PCDSIZE3,
                                                        IDS_PCDSIZE4, IDS_PCDSIZE5, IDS_PCDSIZE6};

void OnInitInputPage(HWND page) {
  SetControlTexts(page, kInputTexts, sizeof kInputTexts / sizeof kInputTexts[0]);
  InputFormatsPageState state;
  ReadInputFormatsPage(Record(), &state);
  FillList(page, kPhotoCdList, kPhotoCdTexts, kPhotoCdPackEntries, state.photoCdPack);
  SetCheck(page, kCameraRaw, state.openCameraRaw);
}

void WriteInputPageControls(HWND page) {
  InputFormatsPageState state;
  // Built from the controls alone, where the other pages start from the record. With nothing
  // selected the pack is -1.
  state.photoCdPack = ListSelection(page, kPhotoCdList);
  state.openCameraRaw = IsChecked(page, kCameraRaw);
  WriteInputFormatsPage(state, &Record());
}

// ---- Job-file page ----

constexpr int kQdlFlagChecks[4] = {1353, 1052, 1228, 1229};
constexpr int kUseTemplate = 1052;
constexpr int kSelectTemplate = 1230;
constexpr int kTemplatePath = 1231;
// The last two are check boxes that also appear in kQdlFlagChecks: they go grey without a template
// but keep their checks.
constexpr int kTemplateControls[] = {kSelectTemplate, kTemplatePath, 1228, 1229};
const ControlText kQdlTexts[] = {
    {1353, IDS_SETINPUTDATE},        {kUseTemplate, IDS_USETEMPLATEQDL}, {1228, IDS_ADDTEMPLATETEXT},
    {1229, IDS_CLEARTEMPLATETEXT}, {kSelectTemplate, IDS_SELECTTEMPLATE},
};

void OnInitQdlPage(HWND page) {
  SetControlTexts(page, kQdlTexts, sizeof kQdlTexts / sizeof kQdlTexts[0]);
  QdlPageState state;
  ReadQdlPage(Record(), &state);
  for (int i = 0; i < 4; ++i) SetCheck(page, kQdlFlagChecks[i], state.flags[i]);
  SetDlgItemTextA(page, kTemplatePath, state.templatePath);
  EnableControls(page, kTemplateControls, 4, state.flags[1]);
  FitControlToText(GetDlgItem(page, kUseTemplate));
}

void OnSelectTemplate(HWND page) {
  char path[kFileDialogPathSize] = "";
  PrepareFileDialog(page, kFileDialogAnyFile);
  // Cancel leaves the path on the page as it was.
  if (!ChooseFileToOpen(page, path, LanguageText(IDS_SELECTTEMPLATE))) return;
  // A path the 256-byte field cannot hold whole would name another file.
  if (!CheckStorablePath(page, path, LanguageText(IDS_QDLFILEOPTIONS), false)) return;
  SetDlgItemTextA(page, kTemplatePath, path);
}

void WriteQdlPageControls(HWND page) {
  QdlPageState state;
  ReadQdlPage(Record(), &state);
  // Disabled boxes are read too, so the choices for template text survive while the template is
  // switched off.
  for (int i = 0; i < 4; ++i) state.flags[i] = IsChecked(page, kQdlFlagChecks[i]);
  char stored[256];
  // Copied for the same reason as on the TIFF page: the state's path is overwritten while the old
  // one may still be needed.
  std::memcpy(stored, state.templatePath, sizeof stored);
  PathText(page, kTemplatePath, state.templatePath, stored);
  WriteQdlPage(state, &Record());
}

void OnJpegCommand(HWND page, int id, int code) {
  if (id != kSetDefault || code != BN_CLICKED) return;
  JpegPageState state;
  // Fills the state without reading the record, so Cancel on the sheet still keeps the stored
  // levels.
  SetJpegDefaults(&state);
  ShowJpegState(page, state);
}

void OnTiffCommand(HWND page, int id, int code) {
  if (code != BN_CLICKED) return;
  // Follows the box as it stands after the click, so the controls match what OK would write.
  if (id == kStoreIcc) EnableControls(page, kTiffProfileControls, 2, IsChecked(page, kStoreIcc));
  if (id == kSelectProfile) OnSelectIccProfile(page);
}

void OnQdlCommand(HWND page, int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == kUseTemplate) EnableControls(page, kTemplateControls, 4, IsChecked(page, kUseTemplate));
  if (id == kSelectTemplate) OnSelectTemplate(page);
}

const PageHandlers kJpegPage = {OnInitJpegPage, OnJpegCommand, WriteJpegPageControls};
const PageHandlers kTiffPage = {OnInitTiffPage, OnTiffCommand, WriteTiffPageControls};
// This page has no buttons to answer, and HandlePageMessage skips the null.
const PageHandlers kInputPage = {OnInitInputPage, nullptr, WriteInputPageControls};
const PageHandlers kQdlPage = {OnInitQdlPage, OnQdlCommand, WriteQdlPageControls};

}  // namespace

// Windows passes no page table to a dialog procedure, so each page has its own procedure that adds
// its table and shares the message handling.
INT_PTR CALLBACK JpegOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandlePageMessage(kJpegPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK TiffOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandlePageMessage(kTiffPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK InputFormatsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandlePageMessage(kInputPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK QdlOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandlePageMessage(kQdlPage, page, message, wParam, lParam);
}
