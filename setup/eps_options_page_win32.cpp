// The "EPS Format" page of the file-format options sheet (dialog 175 on the new shell,
// 308 otherwise): halftone screens, DCS file names and the DCS proof image with its
// separation profile.
#include <windows.h>

#include <prsht.h>

#include <cstdio>
#include <cstring>

#include "base/format_sheet_rules.h"
#include "colour/monitor_record.h"
#include "profile_editor/profile_editor_win32.h"
#include "resources/format_mapping_prompt_ids.h"
#include "server/control_helpers_win32.h"
#include "server/program_shell_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/format_mapping_prompt_win32.h"
#include "setup/format_page_texts_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/profile_combo_win32.h"

namespace {

constexpr int kIncludeScreen = 1032;
// Index i stands for the same screen here, in kAngleEdits and in the page state's frequencies and
// angles. The ids are not consecutive, so their order in both arrays is what ties an edit to its
// value.
constexpr int kFrequencyEdits[5] = {1027, 1007, 1008, 1011, 1016};
constexpr int kAngleEdits[5] = {1028, 1010, 1012, 1013, 1017};
constexpr int kAccurateScreening = 1031;
constexpr int kMacNames = 1009;
constexpr int kIncludeProof = 1095;
constexpr int kProofColour = 1101;
constexpr int kProofResolution = 1102;
constexpr int kProofUnit = 1136;
constexpr int kProofProfile = 1097;
constexpr int kProofEncoding = 1103;
// These follow the proof check box as a group; a proof control left out of this list would stay
// enabled while the proof is off.
constexpr int kProofControls[] = {kProofColour, kProofResolution, kProofUnit, kProofProfile, kProofEncoding};
constexpr UINT_PTR kShowTitlesTimer = 0;
constexpr UINT kShowTitlesDelay = 100;
// Room for 32 characters and the terminating zero.
constexpr int kProfileNameBytes = 33;

const ControlText kEpsTexts[] = {
    {kIncludeScreen, IDS_INCLUDESCREEN},
    {IDC_EPS_SCREENLABEL1, IDS_EPSSCREENBW},
    {IDC_EPS_SCREENLABEL1 + 1, IDS_EPSSCREENC},
    {IDC_EPS_SCREENLABEL1 + 2, IDS_EPSSCREENM},
    {IDC_EPS_SCREENLABEL1 + 3, IDS_EPSSCREENY},
    {IDC_EPS_SCREENLABEL1 + 4, IDS_EPSSCREENK},
    {IDC_EPS_ANGLELABEL1, IDS_EPSANGLEBW},
    {IDC_EPS_ANGLELABEL1 + 1, IDS_EPSANGLEC},
    {IDC_EPS_ANGLELABEL1 + 2, IDS_EPSANGLEM},
    {IDC_EPS_ANGLELABEL1 + 3, IDS_EPSANGLEY},
    {IDC_EPS_ANGLELABEL1 + 4, IDS_EPSANGLEK},
    {kAccurateScreening, IDS_ACCUSCREEN},
    {kMacNames, IDS_MACASCII},
    {1094, IDS_DCSOPTIONS},
    {kIncludeProof, IDS_ADDMASTERPROOF},
    {1098, IDS_COLOR},
    {1099, IDS_RESOLUTION},
    {1100, IDS_USEPROFILE},
    {1104, IDS_EPSENCODING},
};
// WritePage stores the selected list position as it is, so the order of this table and the next
// two fixes what each stored number means. Reordering the entries would change the meaning of
// saved channels.
const LanguageKey kColourTexts[kProofColourEntries] = {IDS_BW, IDS_CMYK};
const LanguageKey kUnitTexts[kProofUnitEntries] = {IDS_PIXPERINCH, IDS_PIXPERCM};
const LanguageKey kEncodingTexts[kProofEncodingEntries] = {IDS_EPSASCII,         IDS_EPSBINARY,        IDS_EPSJPEGQUALITY2,
                                                           IDS_EPSJPEGQUALITY3, IDS_EPSJPEGQUALITY4, IDS_EPSJPEGQUALITY5,
                                                           IDS_EPSJPEGQUALITY6};

// The page's own state while the sheet is open (one sheet at a time).
bool g_firstFill = false;
// Set while FitTitleCheck resizes a check box, because resizing can make the control ask for its
// colours again and so re-enter the function.
bool g_fitting = false;

// Needs an edited channel to be set. The pointer is fetched on each call, so the page works on
// whichever copy is current.
ChannelRecord& Record() { return EditedChannel()->record; }

void SetNumber(HWND page, int id, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
  SetDlgItemTextA(page, id, text);
}

// WritePage also calls this for disabled edits, which CheckNumbers skips, so the text may be empty
// or out of range. The stored number goes along so that NumberToStore has it at hand as well as
// the text.
int32_t NumberOf(HWND page, int id, NumberRange range, int32_t stored) {
  char text[32] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return NumberToStore(text, range, stored);
}

void EnableScreenEdits(HWND page, bool on) {
  EnableControls(page, kFrequencyEdits, 5, on);
  EnableControls(page, kAngleEdits, 5, on);
}

void EnableProofControls(HWND page, bool on) {
  EnableControls(page, kProofControls, sizeof kProofControls / sizeof kProofControls[0], on);
}

// The stored proof profile's name. A name longer than the 32 characters a profile
// name holds names no listed profile (its cut form could name another one): empty.
void StoredProofProfile(char (&name)[kProfileNameBytes]) {
  std::memcpy(name, Record().proofProfile, kProfileNameBytes);
  // A 5-character name has its zero at index 5 and is kept, whatever byte 32 holds. Only 33 bytes
  // without a zero among them make the name empty.
  if (name[kProfileNameBytes - 1] != '\0' && std::memchr(name, 0, kProfileNameBytes) == nullptr) name[0] = '\0';
  name[kProfileNameBytes - 1] = '\0';
}

void SetProofProfile(const char* name) {
  // Clearing the whole field first leaves no tail of a longer old name, and makes an empty name
  // clear the choice. The copy has no limit of its own, so callers pass either an empty name or
  // one that IsStorableProfileName accepted.
  std::memset(Record().proofProfile, 0, sizeof Record().proofProfile);
  std::memcpy(Record().proofProfile, name, std::strlen(name));
}

void StoredProfileSelected(HWND page) {
  char name[kProfileNameBytes];
  StoredProofProfile(name);
  SelectProfileInCombo(GetDlgItem(page, kProofProfile), name);
}

// The list has to be filled before the stored name can be looked up in it.
void FillProofProfiles(HWND page) {
  FillProfileCombo(GetDlgItem(page, kProofProfile));
  StoredProfileSelected(page);
}

void OnInitPage(HWND page) {
  SetControlTexts(page, kEpsTexts, sizeof kEpsTexts / sizeof kEpsTexts[0]);
  // The controls are filled from this state rather than from the record's fields; WritePage goes
  // the same way back through WriteEpsPage.
  EpsPageState state;
  ReadEpsPage(Record(), &state);
  SetCheck(page, kIncludeScreen, state.includeScreen);
  for (int i = 0; i < 5; ++i) {
    // Only the maximum is given to the edits here. The minimum is checked when the page is left,
    // since a number being typed may pass through smaller values: 45 starts as 4.
    LimitNumberEdit(page, kFrequencyEdits[i], kScreenFrequencyRange.maximum);
    LimitNumberEdit(page, kAngleEdits[i], kScreenAngleRange.maximum);
    SetNumber(page, kFrequencyEdits[i], state.frequencies[i]);
    SetNumber(page, kAngleEdits[i], state.angles[i]);
  }
  SetCheck(page, kAccurateScreening, state.accurateScreening);
  SetCheck(page, kMacNames, state.macCharactersInNames);
  SetCheck(page, kIncludeProof, state.includeProof);
  FillList(page, kProofColour, kColourTexts, kProofColourEntries, state.proofColour);
  LimitNumberEdit(page, kProofResolution, kProofResolutionRange.maximum);
  SetNumber(page, kProofResolution, state.proofResolution);
  FillList(page, kProofUnit, kUnitTexts, kProofUnitEntries, state.proofUnit);
  FillList(page, kProofEncoding, kEncodingTexts, kProofEncodingEntries, state.proofEncoding);
  // With the proof off, the combo stays empty until OnIncludeProof fills it at the first
  // switch-on.
  if (state.includeProof) FillProofProfiles(page);
  EnableProofControls(page, state.includeProof);
  EnableScreenEdits(page, state.includeScreen);
  // The two check boxes stand in group-box titles: shown once the groups are drawn.
  ShowWindow(GetDlgItem(page, kIncludeScreen), SW_HIDE);
  ShowWindow(GetDlgItem(page, kIncludeProof), SW_HIDE);
  // A null callback makes the timer arrive as WM_TIMER at the page, where OnShowTitles handles it.
  SetTimer(page, kShowTitlesTimer, kShowTitlesDelay, nullptr);
  // Set at each opening, because the variable outlives the page and may still be false from an
  // earlier sheet.
  g_firstFill = true;
}

void OnShowTitles(HWND page) {
  // A window timer repeats until it is killed, so without this the check boxes would be shown
  // again every 100 ms.
  KillTimer(page, kShowTitlesTimer);
  ShowWindow(GetDlgItem(page, kIncludeScreen), SW_SHOW);
  ShowWindow(GetDlgItem(page, kIncludeProof), SW_SHOW);
}

void OnIncludeProof(HWND page) {
  const bool on = IsChecked(page, kIncludeProof);
  EnableProofControls(page, on);
  // Later switch-ons leave the list and its selection alone; switching the box off and on again
  // does not rebuild it.
  if (on && g_firstFill) {
    FillProofProfiles(page);
    g_firstFill = false;
  }
}

MonitorRecord ChannelMonitor() {
  MonitorRecord monitor;
  // Copied bytewise, so the record's field needs no particular alignment; it must be at least as
  // large as a MonitorRecord. KeepMonitor is the way back.
  std::memcpy(&monitor, Record().monitorRecord, sizeof monitor);
  return monitor;
}

void KeepMonitor(const MonitorRecord& monitor) { std::memcpy(Record().monitorRecord, &monitor, sizeof monitor); }

// Creates a new profile in the program's "Profiles" folder: true when one was made.
bool CreateProofProfile(HWND page) {
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%s\\Profiles\\", GetProgramFolder());
  char name[kProfileNameBytes] = "";
  MonitorRecord monitor = ChannelMonitor();
  const bool made = CreateNewProfile(page, folder, name, &monitor) != 0;
  // Written back even when no profile was made, so changes to the monitor record are kept
  // independently of the result.
  KeepMonitor(monitor);
  // A name that the field cannot hold is not stored, yet the result stays true: the profile
  // exists, and the caller has to refill the list to show it.
  if (made && IsStorableProfileName(name)) SetProofProfile(name);
  return made;
}

// Edits the stored proof profile: true when the editor saved it.
bool EditProofProfile(HWND page) {
  char name[kProfileNameBytes];
  StoredProofProfile(name);
  // Without a usable stored name there is no file to edit, and the caller leaves the list as it
  // is.
  if (!name[0]) return false;
  char path[MAX_PATH];
  const int length = std::snprintf(path, sizeof path, "%s\\Profiles\\%s.prf", GetProgramFolder(), name);
  // snprintf returns the length it needed, not the length it wrote. With a buffer of 260, a result
  // of 260 or more means that the path was cut and could name a different file, so the edit is
  // given up.
  if (length <= 0 || length >= static_cast<int>(sizeof path)) return false;
  MonitorRecord monitor = ChannelMonitor();
  const bool saved = EditProfile(page, path, name, &monitor) != 0;
  KeepMonitor(monitor);
  if (saved && IsStorableProfileName(name)) SetProofProfile(name);
  return saved;
}

void OnProfileChosen(HWND page) {
  HWND list = GetDlgItem(page, kProofProfile);
  const int item = ListSelection(page, kProofProfile);
  // The list mixes commands with profile names, so the position is turned into an action before
  // anything is read from the item.
  const ProfileItemAction action = ProofProfileItemAction(item);
  switch (action) {
    case ProfileItemAction::kCreateProfile:
      // The list is rebuilt only after a profile was really made; a cancelled creation changes
      // nothing in it.
      if (CreateProofProfile(page)) FillProfileCombo(list);
      break;
    case ProfileItemAction::kEditProfile:
      if (EditProofProfile(page)) FillProfileCombo(list);
      break;
    case ProfileItemAction::kClearProfile:
      SetProofProfile("");
      break;
    case ProfileItemAction::kTakeItemName: {
      char name[256] = "";
      GetProfileComboName(name, sizeof name, item);
      // The buffer is larger than the record's field, so a listed name can be read whole and still
      // be too long to store.
      if (IsStorableProfileName(name)) {
        SetProofProfile(name);
      } else {
        StoredProfileSelected(page);  // a name the field cannot hold: the stored one again
      }
      break;
    }
    case ProfileItemAction::kKeep:
      break;
  }
  // Comes after any refill, so that the stored name is looked up in the new list and a command
  // item does not remain selected.
  if (ReselectsStoredProfile(action)) StoredProfileSelected(page);
}

// PSN_KILLACTIVE: the numbers the operator can change must be of their ranges.
bool CheckNumbers(HWND page) {
  const char* title = LanguageText(IDS_EPSFILEOPTIONS);
  int64_t value = 0;
  // The edits are disabled while the box is off. Checking them then could hold the operator on the
  // page because of a number that cannot be changed.
  if (IsChecked(page, kIncludeScreen)) {
    for (int i = 0; i < 5; ++i) {
      // The first refused number ends the check, frequency before angle in each row, so the
      // operator deals with one edit at a time.
      if (!CheckPageNumber(page, kFrequencyEdits[i], kScreenFrequencyRange.minimum, kScreenFrequencyRange.maximum,
                           title, &value) ||
          !CheckPageNumber(page, kAngleEdits[i], kScreenAngleRange.minimum, kScreenAngleRange.maximum, title,
                           &value)) {
        return false;
      }
    }
  }
  if (IsChecked(page, kIncludeProof) &&
      !CheckPageNumber(page, kProofResolution, kProofResolutionRange.minimum, kProofResolutionRange.maximum, title,
                       &value)) {
    return false;
  }
  return true;
}

void WritePage(HWND page) {
  ChannelRecord& record = Record();
  EpsPageState state;
  // Starts from the record's present values, which gives NumberOf the stored number that belongs
  // to each edit.
  ReadEpsPage(record, &state);
  state.includeScreen = IsChecked(page, kIncludeScreen);
  for (int i = 0; i < 5; ++i) {
    state.frequencies[i] = NumberOf(page, kFrequencyEdits[i], kScreenFrequencyRange, state.frequencies[i]);
    state.angles[i] = NumberOf(page, kAngleEdits[i], kScreenAngleRange, state.angles[i]);
  }
  state.accurateScreening = IsChecked(page, kAccurateScreening);
  state.macCharactersInNames = IsChecked(page, kMacNames);
  state.includeProof = IsChecked(page, kIncludeProof);
  state.proofColour = ListSelection(page, kProofColour);
  state.proofResolution = NumberOf(page, kProofResolution, kProofResolutionRange, state.proofResolution);
  state.proofUnit = ListSelection(page, kProofUnit);
  state.proofEncoding = ListSelection(page, kProofEncoding);
  WriteEpsPage(state, &record);
}

INT_PTR OnNotify(HWND page, const NMHDR* header) {
  if (header->code == PSN_KILLACTIVE) {
    // A dialog procedure passes the answer to a notification through DWLP_MSGRESULT, and its own
    // TRUE only says that the answer is there. TRUE in the result keeps the page active.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, CheckNumbers(page) ? FALSE : TRUE);
    return TRUE;
  }
  // Cancel sends no PSN_APPLY, so the controls are then not written. The profile name and the
  // monitor record are already in the edited copy by this time, as OnProfileChosen stores them at
  // once; they depend on the sheet's copy being dropped.
  if (header->code == PSN_APPLY) {
    WritePage(page);
    SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

// The title check boxes are sized to their text whenever the page colours them.
void FitTitleCheck(HWND control) {
  if (g_fitting) return;
  const int id = GetDlgCtrlID(control);
  // The page gets colour requests from its other controls too, and those keep the size of the
  // dialog template.
  if (id != kIncludeScreen && id != kIncludeProof) return;
  g_fitting = true;
  FitControlToText(control);
  g_fitting = false;
}

}  // namespace

INT_PTR CALLBACK EpsOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitPage(page);
      return TRUE;
    case WM_TIMER:
      if (wParam == kShowTitlesTimer) OnShowTitles(page);
      return TRUE;
    // Check boxes may ask for colours through the static message as well as the button one, so
    // both lead to the fitting. FALSE leaves the colours to the default handling.
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      FitTitleCheck(reinterpret_cast<HWND>(lParam));
      return FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kProofProfile) return FALSE;
      DrawProfileComboItem(item);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kIncludeScreen && HIWORD(wParam) == BN_CLICKED) {
        EnableScreenEdits(page, IsChecked(page, kIncludeScreen));
      } else if (LOWORD(wParam) == kIncludeProof && HIWORD(wParam) == BN_CLICKED) {
        OnIncludeProof(page);
      } else if (LOWORD(wParam) == kProofProfile && HIWORD(wParam) == CBN_SELCHANGE) {
        OnProfileChosen(page);
      }
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(page, reinterpret_cast<const NMHDR*>(lParam));
  }
  return FALSE;
}
