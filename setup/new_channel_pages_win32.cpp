// The four pages of the new-channel wizard: name (181), input folder (182), output
// folder (183) and file format with profile (184 on the new shell, else 309).
#include <windows.h>

#include <prsht.h>

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "profile_editor/profile_editor_win32.h"
#include "resources/image_options_ids.h"
#include "server/bitmap_drawing_win32.h"
#include "server/control_helpers_win32.h"
#include "server/program_shell_win32.h"
#include "setup/new_channel_wizard_win32.h"
#include "setup/page_fill_win32.h"
#include "setup/profile_combo_win32.h"
#include "setup/setup_boxes_win32.h"

namespace {

constexpr int kInfoText = 1001;
constexpr int kChannelNameChars = 32;

// May be null while no configuration is loaded. ChannelCount then gives 0, and the callers that
// loop or index over channels do nothing.
ConfigurationBlock* Block() { return GetWorkingConfiguration(); }
int ChannelCount() { return Block() ? GetChannelCount(Block()) : 0; }
// Refers into the static wizard state. The record has useful contents only after
// BuildWizardChannel has run, so the later pages depend on Next having been accepted on the name
// page.
ChannelRecord& Channel() { return WizardState().channel.record; }

// Posted, not sent: the sheet handles it after it has finished with the notification that is being
// answered, so a button state set during PSN_SETACTIVE is not overwritten.
void SetWizardButtons(HWND page, DWORD buttons) { PostMessageA(GetParent(page), PSM_SETWIZBUTTONS, 0, buttons); }

// Answers PSN_WIZNEXT: -1 keeps the page.
INT_PTR StayOnPage(HWND page, bool stay) {
  // A dialog procedure cannot return a notification's result directly. The sheet reads it from
  // DWLP_MSGRESULT, and TRUE only says that the message was handled.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, stay ? -1 : 0);
  return TRUE;
}

// Adds one item per channel in index order, so that SelectedIndex can use the list position as the
// channel index. This holds as long as the list keeps its insertion order.
void FillChannelNames(HWND page, int listId) {
  HWND list = GetDlgItem(page, listId);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < ChannelCount(); ++i) {
    const ChannelRecord* channel = GetChannelPointer(Block(), i);
    char name[34];
    // The precision stops reading after 32 bytes, even if the stored name has no terminator. A
    // null channel still adds an empty item, because skipping it would shift the indices of the
    // channels after it.
    std::snprintf(name, sizeof name, "%.*s", 32, channel ? channel->name : "");
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // With no channels, -1 clears the selection, and SelectedIndex then reports -1.
  SendMessageA(list, CB_SETCURSEL, ChannelCount() > 0 ? 0 : -1, 0);
  FitComboDropDown(list);
}

int SelectedIndex(HWND page, int listId) {
  const LRESULT selected = SendDlgItemMessageA(page, listId, CB_GETCURSEL, 0, 0);
  // Also turns down a position beyond the current channel count, so a result of 0 or more is a
  // valid index for the configuration as it is now.
  return selected == CB_ERR || selected >= ChannelCount() ? -1 : static_cast<int>(selected);
}

// Name page.
enum NameControl { kMakeDefault = 1115, kCopyFrom = 1116, kCopyLabel = 1117, kCopyList = 1118, kNameEdit = 1120 };
const LabelText kNameLabels[] = {{kInfoText, IDS_NEWCHANNELWIZARDINFO1}, {kMakeDefault, IDS_MAKEDEFAULT},
                                 {kCopyFrom, IDS_COPYFROMCHANNEL},       {kCopyLabel, IDS_COPYFROM},
                                 {1119, IDS_FOLDERNAME}};

// The list and its label follow the kCopyFrom check, so this must run after each change of that
// check and once when the page is filled.
void UpdateCopyControls(HWND page) {
  const int ids[] = {kCopyLabel, kCopyList};
  EnableItems(page, ids, 2, ItemCheck(page, kCopyFrom) != 0);
}

// Judges the folder name formed from the typed text, not the text itself. BuildWizardChannel forms
// its folder name with the same call, so what passes here is what gets stored.
bool NameIsUsable(HWND page) {
  char typed[256] = "";
  GetDlgItemTextA(page, kNameEdit, typed, sizeof typed);
  char folder[kWizardNameBytes];
  FormWizardFolderName(folder, sizeof folder, typed);
  return IsUsableWizardName(folder);
}

void FillNamePage(HWND page) {
  SetLabelTexts(page, kNameLabels, sizeof kNameLabels / sizeof kNameLabels[0]);
  SetItemCheck(page, kMakeDefault, 1);
  // Without channels there is nothing to copy, so the choice itself is disabled and the page keeps
  // the default one.
  EnableWindow(GetDlgItem(page, kCopyFrom), ChannelCount() > 0);
  FillChannelNames(page, kCopyList);
  // 255 characters and the terminator fill the 256-byte buffers into which NameIsUsable and
  // BuildWizardChannel read the text.
  SendDlgItemMessageA(page, kNameEdit, EM_LIMITTEXT, 255, 0);
  SetDlgItemTextA(page, kNameEdit, "");
  UpdateCopyControls(page);
}

// The wizard channel from the name page: defaults, or a copy that owns its rule data.
void BuildWizardChannel(HWND page) {
  NewChannelWizardState& state = WizardState();
  // Next can be pressed again after Back, so the channel of an earlier pass is released before the
  // record is cleared. The record is then built from nothing, and a format or profile chosen on
  // the last page in the earlier pass is lost.
  ReleaseChannelCopy(&state.channel);
  ClearChannelCopy(&state.channel);
  const int source = SelectedIndex(page, kCopyList);
  // A checked copy choice without a valid selection falls through to the defaults.
  if (ItemCheck(page, kCopyFrom) && source >= 0) {
    GetChannelCopy(Block(), &state.channel, source);
    // Must follow the copy, since it works on what GetChannelCopy has put into the wizard channel.
    PrepareCopiedChannel(&state.channel);
  } else {
    InitChannelRecord(&state.channel.record);
    InitChannelMonitorDefaults(&state.channel.record);
  }
  char typed[256] = "";
  GetDlgItemTextA(page, kNameEdit, typed, sizeof typed);
  // The channel name keeps at most 32 characters, while the folder name below is formed from the
  // whole text. With 40 characters typed, the last 8 are missing from the channel name but still
  // go into FormWizardFolderName.
  std::snprintf(state.channel.record.name, sizeof state.channel.record.name, "%.*s", kChannelNameChars, typed);
  FormWizardFolderName(state.folderName, sizeof state.folderName, typed);
}

INT_PTR OnNameNotify(HWND page, const NMHDR* header) {
  switch (header->code) {
    case PSN_SETACTIVE:
      // Judged again on each activation, because coming Back to this page changes no text and so
      // sends no EN_CHANGE.
      SetWizardButtons(page, NameIsUsable(page) ? PSWIZB_NEXT : 0);
      SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
      return TRUE;
    case PSN_WIZNEXT:
      // Checked here as well as through the button state, so that no channel is ever built from an
      // unusable name.
      if (!NameIsUsable(page)) return StayOnPage(page, true);
      BuildWizardChannel(page);
      return StayOnPage(page, false);
    default:
      return FALSE;
  }
}

void PaintNamePage(HWND page) {
  PAINTSTRUCT paint;
  // BeginPaint also validates the update region. Without it Windows would keep sending WM_PAINT,
  // since the dialog procedure reports the message as handled.
  HDC dc = BeginPaint(page, &paint);
  DrawResourceBitmapFramed(dc, IDB_WIZARDPICTURE, 0, 0);
  EndPaint(page, &paint);
}

// Input and output pages: one form, two fields.
struct FolderPageForm {
  LanguageKey info;
  LanguageKey useOther;
  LanguageKey title;
  char* (*parent)();
  char* (*field)(ChannelRecord&);
  const char* (*otherField)(int index);
};
enum FolderControl { kSelectFolder = 1263, kFolderEdit = 1006, kUseOther = 1275, kOtherList = 1276,
                     kPurgeOutput = 1132, kUnknownToOutput = 1358 };

char* InputParent() { return WizardState().inputParent; }
char* OutputParent() { return WizardState().outputParent; }
char* InputField(ChannelRecord& r) { return r.inputFolder; }
char* OutputField(ChannelRecord& r) { return r.outputFolder; }
const char* OtherInput(int index) { return GetChannelInputFolder(Block(), index); }
const char* OtherOutput(int index) { return GetChannelOutputFolder(Block(), index); }

const FolderPageForm kInputForm = {IDS_NEWCHANNELWIZARDINFO2, IDS_USEOTHERINPUTFOLDER, IDS_NEWCHANNELWIZARDTITLE2,
                                   InputParent, InputField, OtherInput};
const FolderPageForm kOutputForm = {IDS_NEWCHANNELWIZARDINFO3, IDS_USEOTHEROUTPUTFOLDER, IDS_NEWCHANNELWIZARDTITLE3,
                                    OutputParent, OutputField, OtherOutput};

// Another channel's folder and a folder of one's own exclude each other: exactly one of the two
// groups is enabled. OnFolderNext relies on this when it decides whether the edit field can take
// the focus.
void UpdateFolderControls(HWND page) {
  const bool other = ItemCheck(page, kUseOther) != 0;
  EnableWindow(GetDlgItem(page, kOtherList), other);
  EnableWindow(GetDlgItem(page, kSelectFolder), !other);
  EnableWindow(GetDlgItem(page, kFolderEdit), !other);
}

void FillFolderPage(HWND page, const FolderPageForm& form, bool output) {
  SetDlgItemTextA(page, kInfoText, LanguageText(form.info));
  SetDlgItemTextA(page, kSelectFolder, LanguageText(IDS_SELECTFOLDER));
  SetDlgItemTextA(page, kUseOther, LanguageText(form.useOther));
  SendDlgItemMessageA(page, kFolderEdit, EM_LIMITTEXT, 255, 0);
  EnableWindow(GetDlgItem(page, kUseOther), ChannelCount() > 0);
  FillChannelNames(page, kOtherList);
  // Only the output page has these two boxes. They start from the wizard state, which outlives a
  // single wizard, so a second channel begins with the choices made for the first.
  if (output) {
    SetDlgItemTextA(page, kPurgeOutput, LanguageText(IDS_SETUPFILEPURGE));
    SetDlgItemTextA(page, kUnknownToOutput, LanguageText(IDS_SENDTOOUTPUTFOLDER));
    SetItemCheck(page, kPurgeOutput, WizardState().purgeOutput);
    SetItemCheck(page, kUnknownToOutput, WizardState().unknownToOutput);
  }
  UpdateFolderControls(page);
}

void OnFolderActive(HWND page, const FolderPageForm& form) {
  char folder[2 * kWizardFolderBytes];
  // The proposal is made anew on every activation, because the name may have changed on the first
  // page. A path typed here earlier is therefore replaced when the user leaves the page and
  // returns. The buffer is twice the folder size to give the parent and the name room together.
  FormWizardFolder(folder, sizeof folder, form.parent(), WizardState().folderName);
  SetDlgItemTextA(page, kFolderEdit, folder);
  SetWizardButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
}

// Next takes the folder only when it is a full path the channel can store.
INT_PTR OnFolderNext(HWND page, const FolderPageForm& form, bool output) {
  char folder[512] = "";
  const int other = SelectedIndex(page, kOtherList);
  // The other channel's folder counts only with a valid selection; otherwise the edit field is
  // read, even if it is disabled. A null folder becomes an empty string and is left to the path
  // check.
  if (ItemCheck(page, kUseOther) && other >= 0) {
    std::snprintf(folder, sizeof folder, "%s", form.otherField(other) ? form.otherField(other) : "");
  } else {
    GetDlgItemTextA(page, kFolderEdit, folder, sizeof folder);
  }
  if (!IsWizardFolderPath(folder)) {
    ShowBadPathBox(page, LanguageText(form.title), folder);
    // The field is disabled while another channel's folder is chosen, and a disabled window should
    // not get the focus.
    if (IsWindowEnabled(GetDlgItem(page, kFolderEdit))) SetFocus(GetDlgItem(page, kFolderEdit));
    return StayOnPage(page, true);
  }
  // Written only after the path check, so a refused path leaves the record as it was.
  std::snprintf(form.field(Channel()), 350, "%s", folder);
  if (output) {
    WizardState().purgeOutput = ItemCheck(page, kPurgeOutput);
    WizardState().unknownToOutput = ItemCheck(page, kUnknownToOutput);
  }
  return StayOnPage(page, false);
}

void OnSelectFolder(HWND page) {
  char folder[kWizardFolderBytes] = "";
  // When the chooser returns 0, as the default one does on Cancel, the path in the edit field
  // stays.
  if (NewChannelChoosersInUse().chooseFolder(page, folder, sizeof folder)) SetDlgItemTextA(page, kFolderEdit, folder);
}

// The shared dialog procedure of both folder pages. The output flag adds the purge and
// unknown-file boxes on filling and on Next.
INT_PTR RunFolderPage(const FolderPageForm& form, bool output, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FillFolderPage(page, form, output);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kUseOther && HIWORD(wParam) == BN_CLICKED) UpdateFolderControls(page);
      if (LOWORD(wParam) == kSelectFolder && HIWORD(wParam) == BN_CLICKED) OnSelectFolder(page);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        OnFolderActive(page, form);
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      if (header->code == PSN_WIZNEXT) return OnFolderNext(page, form, output);
      // Other notifications, Back among them, get the default treatment: the user can go back
      // without a path check, and nothing from the page is stored.
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// Format page.
enum FormatControl { kFormatList = 1122, kProfileList = 1121, kAnotherChannel = 1273, kNewProfile = 1108,
                     kConvertGroups = 1174 };
const LabelText kFormatLabels[] = {{kInfoText, IDS_NEWCHANNELWIZARDINFO4}, {1124, IDS_FILEFORMAT},
                                   {1123, IDS_PROFILE},                    {kAnotherChannel, IDS_CREATEMORECHANNEL},
                                   {kNewProfile, IDS_NEWPROFILE},          {kConvertGroups, IDS_CONVERTPGP}};
constexpr int kFormatCount = 10;

void FillFormatList(HWND page) {
  char dcs1[96], dcs2[96];
  std::snprintf(dcs1, sizeof dcs1, "%s %s", "DCS 1", LanguageText(IDS_MULTIFILE));
  std::snprintf(dcs2, sizeof dcs2, "%s %s", "DCS 2", LanguageText(IDS_SINGLEFILE));
  // The order is fixed: the list position is the value of outputFormat. Code 4, for example,
  // selects "EPS". Inserting or moving an entry would change the meaning of stored channels.
  const char* formats[kFormatCount] = {"TIFF", "JPEG", "JPEG Copy", "JPEG Progressive", "EPS",
                                       dcs1,   dcs2,   "Macintosh Pict", "GIF", "Windows BMP"};
  HWND list = GetDlgItem(page, kFormatList);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const char* format : formats) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
  const int32_t code = Channel().outputFormat;
  // A code outside 0 to 9 leaves the list without a selection instead of showing a wrong format.
  SendMessageA(list, CB_SETCURSEL, code >= 0 && code < kFormatCount ? code : -1, 0);
  FitComboDropDown(list);
}

void ShowChannelProfile(HWND page) {
  char name[34];
  std::snprintf(name, sizeof name, "%.*s", 32, Channel().profileName);
  SelectProfileInCombo(GetDlgItem(page, kProfileList), name);
}

// Refilling loses the selection, so the channel's profile is selected again as the last step.
void RefillProfiles(HWND page) {
  FillProfileCombo(GetDlgItem(page, kProfileList));
  if (GetShellGeneration() == 2) BuildProfileTypeTexts();  // the owner-drawn list shows them
  ShowChannelProfile(page);
}

void ProfilesFolder(char* out, size_t bytes) { std::snprintf(out, bytes, "%s\\Profiles\\", GetProgramFolder()); }

void OnNewProfile(HWND page) {
  char folder[MAX_PATH];
  ProfilesFolder(folder, sizeof folder);
  auto* monitor = reinterpret_cast<MonitorRecord*>(Channel().monitorRecord);
  // The editor writes the name straight into the channel record, so the refilled list selects the
  // new profile.
  if (CreateNewProfile(page, folder, Channel().profileName, monitor)) RefillProfiles(page);
  // The editor gets the name's address without its size, so the terminator is set here whatever
  // was written.
  Channel().profileName[sizeof Channel().profileName - 1] = '\0';
}

void OnEditProfile(HWND page) {
  // Without a profile there is nothing to edit. OnProfileChosen then moves the selection off the
  // command item.
  if (!Channel().profileName[0]) return;
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%s\\Profiles\\%.*s.prf", GetProgramFolder(), 32, Channel().profileName);
  auto* monitor = reinterpret_cast<MonitorRecord*>(Channel().monitorRecord);
  if (EditProfile(page, path, Channel().profileName, monitor)) RefillProfiles(page);
  Channel().profileName[sizeof Channel().profileName - 1] = '\0';
}

// A profile chosen in the list: items 0 and 1 open the editor, 3 is "No profile", 2
// and 4 do nothing, the others name a profile.
void OnProfileChosen(HWND page) {
  const int item = static_cast<int>(SendDlgItemMessageA(page, kProfileList, CB_GETCURSEL, 0, 0));
  if (item == CB_ERR) return;
  if (item == 0) {
    OnNewProfile(page);
  } else if (item == 1) {
    OnEditProfile(page);
  } else if (item == 3) {
    Channel().profileName[0] = '\0';
  } else if (item > 4) {
    GetProfileComboName(Channel().profileName, sizeof Channel().profileName, item);
  }
  // Items 0, 1, 2 and 4 are not profiles, so the selection goes back to the one the channel holds,
  // also after a cancelled editor. Item 3 and the names stay selected: picking item 6 stores its
  // name and needs no reselection.
  if (item <= 2 || item == 4) ShowChannelProfile(page);
}

void OnConvertGroups(HWND page) {
  char path[MAX_PATH] = "";
  if (NewChannelChoosersInUse().chooseProfileGroup(page, path, sizeof path)) ConvertProfileGroup(path);
  // Runs after a cancelled choice too, where it only rebuilds the same list.
  RefillProfiles(page);
}

void FillFormatPage(HWND page) {
  SetLabelTexts(page, kFormatLabels, sizeof kFormatLabels / sizeof kFormatLabels[0]);
  FillFormatList(page);
  RefillProfiles(page);
  FitComboDropDown(GetDlgItem(page, kProfileList));
  SetItemCheck(page, kAnotherChannel, WizardState().createAnother);
}

void FinishFormatPage(HWND page) {
  NewChannelWizardState& state = WizardState();
  ChannelRecord& channel = Channel();
  ReadUnitList(page, kFormatList, &channel.outputFormat);
  // CreateDirectoryA makes just the last level and its result is not needed here:
  // MakeChannelFolder later creates missing levels, checks the outcome and reports a failure.
  CreateDirectoryA(channel.inputFolder, nullptr);
  CreateDirectoryA(channel.outputFolder, nullptr);
  state.createAnother = ItemCheck(page, kAnotherChannel);
  // The purge record goes into the working configuration before the channel does; the save in
  // AddWizardChannel writes both. It takes the name and output folder that the earlier pages
  // stored.
  if (state.purgeOutput && Block()) {
    FilePurgeRecord purge;
    InitWizardPurgeRecord(&purge, channel.name, channel.outputFolder);
    AddFilePurgeRecord(Block(), &purge);
  }
  // Only a checked box changes the destination. Otherwise the value from the defaults or the
  // copied channel stands.
  if (state.unknownToOutput) channel.unknownFilesDestination = 2;
}

INT_PTR OnFormatNotify(HWND page, const NMHDR* header) {
  switch (header->code) {
    case PSN_SETACTIVE:
      SetWizardButtons(page, PSWIZB_FINISH);
      SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
      return TRUE;
    case PSN_WIZFINISH:
      FinishFormatPage(page);
      // 0 lets the sheet close, so everything must be read from the controls before this point.
      SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void OnFormatCommand(HWND page, int id, int code) {
  if (id == kProfileList && code == CBN_SELCHANGE) OnProfileChosen(page);
  if (id == kNewProfile && code == BN_CLICKED) {
    OnNewProfile(page);
    // Needed when the editor was cancelled, since OnNewProfile refills the list only after a
    // profile was made.
    ShowChannelProfile(page);
  }
  if (id == kConvertGroups && code == BN_CLICKED) OnConvertGroups(page);
}

}  // namespace

INT_PTR CALLBACK NewChannelNamePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FillNamePage(page);
      return TRUE;
    case WM_PAINT:
      PaintNamePage(page);
      return TRUE;
    case WM_COMMAND:
      if ((LOWORD(wParam) == kMakeDefault || LOWORD(wParam) == kCopyFrom) && HIWORD(wParam) == BN_CLICKED) {
        UpdateCopyControls(page);
      }
      if (LOWORD(wParam) == kNameEdit && HIWORD(wParam) == EN_CHANGE) {
        // Each keystroke switches Next on or off, so the button follows the text without waiting
        // for a click.
        SetWizardButtons(page, NameIsUsable(page) ? PSWIZB_NEXT : 0);
      }
      return TRUE;
    case WM_NOTIFY:
      return OnNameNotify(page, reinterpret_cast<NMHDR*>(lParam));
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK NewChannelInputPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFolderPage(kInputForm, false, page, message, wParam, lParam);
}

INT_PTR CALLBACK NewChannelOutputPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFolderPage(kOutputForm, true, page, message, wParam, lParam);
}

INT_PTR CALLBACK NewChannelFormatPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FillFormatPage(page);
      return TRUE;
    case WM_COMMAND:
      OnFormatCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Makes the rows 3 pixels lower, 19 becoming 16. Heights of 3 or less are left alone,
      // because the unsigned value would otherwise reach 0 or wrap round.
      if (measure->CtlID == kProfileList && measure->itemHeight > 3) measure->itemHeight -= 3;
      return TRUE;
    }
    case WM_DRAWITEM:
      if (reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID == kProfileList) {
        DrawProfileComboItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      }
      return TRUE;
    case WM_NOTIFY:
      return OnFormatNotify(page, reinterpret_cast<NMHDR*>(lParam));
    default:
      return FALSE;
  }
}
