// Commands of the channel panel. Each runs inside the engine hold its caller took; a
// change is made on a copy of the channel, stored back whole and saved at once.
#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "profile_editor/profile_editor_win32.h"
#include "server/program_shell_win32.h"
#include "server/working_configuration.h"
#include "setup/channel_panel_win32.h"
#include "setup/page_checks_win32.h"
#include "setup/profile_combo_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "setup/setup_panel_common_win32.h"

namespace {

// Carries out the commands of the channel panel's lists and buttons. HandleChannelPanelCommand
// filters the command, brings the selected index into range and hands it to a handler. Handlers
// that change a channel's settings fetch a copy, alter it directly or through a dialog, then pass
// it to StoreAndSave, or release it when nothing is to be kept. The index must mean the same
// channel from the fetch to the store. Adding, selecting and deleting work on the caller's
// selection instead.
constexpr int32_t kInputFolderOptions = 100;

// Asked for at each use, so no block pointer is held while a dialog is open.
ConfigurationBlock* Block() { return GetWorkingConfiguration(); }

// The copy stored over the channel and the configuration saved.
void StoreAndSave(ChannelCopy* copy, int index) {
  // Handlers release a copy only on paths that do not come here; after this call they leave it
  // alone.
  SetChannelRecord(Block(), copy, index);
  SaveWorkingConfigurationNow();
}

// Gives -1 (CB_ERR) when nothing is selected, so callers test for a negative item.
int SelectedItem(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

// Tolerates an index that no longer exists: a negative one is skipped, and one past the end makes
// LB_GETITEMRECT answer LB_ERR.
int RepaintItem(HWND list, int item) {
  RECT r;
  if (item >= 0 && SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
    InvalidateRect(list, &r, TRUE);
  }
  return 0;
}

// The channel index comes from the item data, not from the position in the list. Without a
// selection nothing changes and the result is 0.
int SelectChannel(ChannelPanelControls* c, int* selected) {
  const LRESULT item = SendMessageA(c->list, LB_GETCURSEL, 0, 0);
  if (item == LB_ERR) return 0;
  // Kept so that the item losing the selection is repainted along with the new one.
  const int old = *selected;
  *selected = static_cast<int>(SendMessageA(c->list, LB_GETITEMDATA, item, 0));
  RepaintItem(c->list, old);
  RepaintItem(c->list, static_cast<int>(item));
  RepaintFormatGroup(c);
  return 1;
}

// Counts again after the wizard and selects the last channel: 4 channels give index 3, and none
// gives -1 with the controls switched off.
int NewChannel(HWND window, ChannelPanelControls* c, int* selected) {
  RunNewChannelWizard(window);
  MarkConfigurationChanged();
  const int count = GetChannelCount(Block());
  *selected = count - 1;
  RebuildChannelList(c, *selected);
  EnableChannelPanelControls(c, count > 0);
  FillProfileCombo(c->profile);
  return 1;
}

int RenameChannel(HWND window, ChannelPanelControls* c, int index) {
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  char name[64] = "";
  CopyFieldText(name, 33, copy.record.name, sizeof copy.record.name);
  if (!GetPanelDialogs().promptText(window, LanguageText(IDS_NEWFOLDER), LanguageText(IDS_NEWFOLDERNAME), name)) {
    ReleaseChannelCopy(&copy);
    return 0;
  }
  // Clears the whole field so a shorter name leaves no tail: "Web" written over "Proofs" could
  // otherwise keep "fs" behind its terminator.
  std::memset(copy.record.name, 0, sizeof copy.record.name);
  CopyFieldText(copy.record.name, sizeof copy.record.name, name, sizeof name);
  MarkConfigurationChanged();
  StoreAndSave(&copy, index);
  // The list is sent no new text; its item is only invalidated, once the name has been stored.
  RepaintItem(c->list, static_cast<int>(SendMessageA(c->list, LB_GETCURSEL, 0, 0)));
  return 1;
}

// A chosen folder must fit the 256-byte path the engine forms from it.
int ChooseFolder(HWND window, int index, bool input) {
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  ChannelRecord& r = copy.record;
  // One byte longer than the field, so a path that fills the field completely still gets a
  // terminator.
  char start[sizeof r.inputFolder + 1];
  char chosen[MAX_PATH + 1] = "";
  int chosenOk = 0;
  const char* caption = LanguageText(input ? IDS_FRAMEINPUT : IDS_FRAMEOUTPUT);
  if (input) {
    CopyFieldText(start, sizeof start, r.inputFolder, sizeof r.inputFolder);
    // A local, because the dialog takes a pointer; the value it holds after the call is not used.
    int32_t kind = kInputFolderOptions;
    chosenOk = GetPanelDialogs().selectFolder(window, caption, start, chosen, sizeof chosen, &kind,
                                              &r.delayUntilStable, nullptr, nullptr);
  } else {
    CopyFieldText(start, sizeof start, r.outputFolder, sizeof r.outputFolder);
    int32_t* o = r.outputRoutingOptions;
    // The option pointers lead into the copy, so changes made through them are stored with the
    // folder or dropped with the copy.
    chosenOk = GetPanelDialogs().selectFolder(window, caption, start, chosen, sizeof chosen, &o[0], &o[1], &o[2], &o[3]);
  }
  // A refused path ends like Cancel, with the copy released and 0 returned. The unbounded copy
  // below depends on this check having turned away paths too long for the field.
  if (!chosenOk || !CheckStorablePath(window, chosen, caption, false)) {
    ReleaseChannelCopy(&copy);
    return 0;
  }
  char* field = input ? r.inputFolder : r.outputFolder;
  // The memcpy brings no terminator, so these zeros end the path. The size of inputFolder serves
  // both fields, which must therefore stay equally long.
  std::memset(field, 0, sizeof r.inputFolder);
  std::memcpy(field, chosen, std::strlen(chosen));
  StoreAndSave(&copy, index);
  return 1;
}

// Format, preview and encoding choices.
int ChangeFormatField(ChannelPanelControls* c, int id, int index) {
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  bool changed = true;
  if (id == kFormatList) {
    const int item = SelectedItem(c->format);
    // With no selection the apply call still runs, but only on the copy, which is then released;
    // the channel stays as it was.
    if (item < 0) changed = false;
    ApplyFormatChoice(&copy.record, item);
  } else if (id == kPreviewList) {
    changed = ApplyPreviewChoice(&copy.record, SelectedItem(c->preview));
  } else {
    const int item = SelectedItem(c->encoding);
    if (item < 0) changed = false;
    ApplyEncodingChoice(&copy.record, item);
  }
  if (!changed) {
    ReleaseChannelCopy(&copy);
    return 1;
  }
  StoreAndSave(&copy, index);
  if (id == kFormatList) RepaintFormatGroup(c);
  return 1;
}

// The type is the distance from the first colour list's id, so the ids must run in the order of
// c->colours. The list position is not the stored choice: item 1 stores entries[1] of that type's
// shown colours.
int ChangeColourChoice(ChannelPanelControls* c, int id, int index) {
  const int type = id - kColourListBw;
  const int item = SelectedItem(c->colours[type]);
  // Tested before the copy is fetched, so this way out has nothing to release.
  if (item < 0 || item >= c->shownColours[type].count) return 1;
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  StoreColourChoice(&copy.record, type, c->shownColours[type].entries[item]);
  StoreAndSave(&copy, index);
  return 1;
}

using SheetEntry = int (*)(HWND, ChannelCopy*);

// Shared path of the three "More" buttons. The sheet returns 0 to have its copy dropped; the
// result is 1 either way, since the command was handled.
int RunSheet(HWND window, ChannelPanelControls* c, int index, SheetEntry sheet, bool refillProfiles) {
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  if (!sheet(window, &copy)) {
    ReleaseChannelCopy(&copy);
    return 1;
  }
  StoreAndSave(&copy, index);
  if (refillProfiles) FillProfileCombo(c->profile);
  return 1;
}

// Works on the profile the channel names and does nothing when that name is empty. After the edit
// both the name and the monitor record in the copy are stored.
int EditChannelProfile(HWND window, ChannelPanelControls* c, int index) {
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  char name[sizeof copy.record.profileName] = "";
  CopyFieldText(name, sizeof name, copy.record.profileName, sizeof copy.record.profileName);
  if (!name[0]) {
    ReleaseChannelCopy(&copy);
    return 1;
  }
  char path[MAX_PATH + 64];
  // A profile named Gloss gives Profiles\Gloss.prf below the program folder.
  std::snprintf(path, sizeof path, "%s\\Profiles\\%s.prf", GetProgramFolder(), name);
  // Points into the copy's own bytes, so whatever the editor writes there is stored or dropped
  // together with the channel.
  auto* monitor = reinterpret_cast<MonitorRecord*>(copy.record.monitorRecord);
  if (!EditProfile(window, path, name, monitor)) {
    ReleaseChannelCopy(&copy);
    return 1;
  }
  std::memset(copy.record.profileName, 0, sizeof copy.record.profileName);
  CopyFieldText(copy.record.profileName, sizeof copy.record.profileName, name, sizeof name);
  StoreAndSave(&copy, index);
  FillProfileCombo(c->profile);
  return 1;
}

// Differs from EditChannelProfile in starting from an empty name and passing the folder instead of
// a file path.
int NewChannelProfile(HWND window, ChannelPanelControls* c, int index) {
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  char folder[MAX_PATH + 16];
  std::snprintf(folder, sizeof folder, "%s\\Profiles\\", GetProgramFolder());
  char name[sizeof copy.record.profileName] = "";
  auto* monitor = reinterpret_cast<MonitorRecord*>(copy.record.monitorRecord);
  if (!CreateNewProfile(window, folder, name, monitor)) {
    ReleaseChannelCopy(&copy);
    return 1;
  }
  // Guarantees a terminator even if the name came back filling the whole buffer.
  name[sizeof name - 1] = 0;
  std::memset(copy.record.profileName, 0, sizeof copy.record.profileName);
  CopyFieldText(copy.record.profileName, sizeof copy.record.profileName, name, sizeof name);
  MarkConfigurationChanged();
  StoreAndSave(&copy, index);
  FillProfileCombo(c->profile);
  return 1;
}

// Some items are commands or do nothing: 0 creates a profile, 1 edits the current one, 2 and 4 are
// ignored. The none item stores an empty name.
int ChooseProfile(HWND window, ChannelPanelControls* c, int index) {
  const int item = SelectedItem(c->profile);
  if (item == 0) return NewChannelProfile(window, c, index);
  if (item == 1) return EditChannelProfile(window, c, index);
  if (item < 0 || item == 2 || item == 4) return 1;
  ChannelCopy copy;
  GetChannelCopy(Block(), &copy, index);
  char name[sizeof copy.record.profileName] = "";
  if (item != kProfileNoneItem) GetProfileComboName(name, sizeof name, item);
  char stored[sizeof copy.record.profileName] = "";
  CopyFieldText(stored, sizeof stored, copy.record.profileName, sizeof copy.record.profileName);
  // Picking the profile already in use ends here, which avoids a needless save of the
  // configuration.
  if (std::strcmp(stored, name) == 0) {
    ReleaseChannelCopy(&copy);
    return 1;
  }
  std::memset(copy.record.profileName, 0, sizeof copy.record.profileName);
  CopyFieldText(copy.record.profileName, sizeof copy.record.profileName, name, sizeof name);
  StoreAndSave(&copy, index);
  return 1;
}

// The colour lists are matched as a range, so no other control may take an id between the first
// and the last.
bool IsListCommand(int id) {
  return id == kChannelList || id == kFormatList || id == kPreviewList || id == kEncodingList || id == kProfileList ||
         (id >= kColourListBw && id <= kColourListCmyk);
}

}  // namespace

// The value 1 is both LBN_SELCHANGE and CBN_SELCHANGE, so one test serves the list box and the
// combo boxes.
bool IsChannelCommandActionable(int id, int code) {
  if (IsListCommand(id)) return code == 1;
  switch (id) {
    case kNewChannelButton:
    case kRenameButton:
    case kDeleteButton:
    case kInputSelect:
    case kOutputSelect:
    case kMoreChannelButton:
    case kMoreFormatButton:
    case kMoreImageButton:
      return code == BN_CLICKED;
    default:
      return false;
  }
}

int HandleChannelPanelCommand(HWND window, int id, int code, ChannelPanelControls* c, int* selected) {
  if (IsListCommand(id) && code != 1) return 0;
  // Comes before the count test, because adding must work while there are no channels.
  if (id == kNewChannelButton) return NewChannel(window, c, selected);
  const int count = GetChannelCount(Block());
  if (count <= 0) return 0;
  // Brings a stale selection into range and writes it back to the caller: with 3 channels, 7
  // becomes 2 and -1 becomes 0.
  if (*selected > count - 1) *selected = count - 1;
  if (*selected < 0) *selected = 0;
  // Of the calls below, only selecting and deleting get the pointer, so they can move the
  // selection; the others take this fixed index.
  const int index = *selected;
  switch (id) {
    case kChannelList:
      return SelectChannel(c, selected);
    case kRenameButton:
      return RenameChannel(window, c, index);
    case kDeleteButton:
      return DeleteSelectedChannel(window, c, selected);
    case kInputSelect:
      return ChooseFolder(window, index, true);
    case kOutputSelect:
      return ChooseFolder(window, index, false);
    case kFormatList:
    case kPreviewList:
    case kEncodingList:
      return ChangeFormatField(c, id, index);
    case kMoreChannelButton:
      return RunSheet(window, c, index, EditChannelOptions, false);
    case kMoreFormatButton:
      return RunSheet(window, c, index, EditFileFormatOptions, true);
    case kMoreImageButton:
      return RunSheet(window, c, index, RunImageOptionsForChannel, false);
    case kProfileList:
      return ChooseProfile(window, c, index);
    case kColourListBw:
    case kColourListRgb:
    case kColourListCmyk:
      return ChangeColourChoice(c, id, index);
    // Reaches the same handler as item 1 of the profile list, without reading the list's
    // selection.
    case kEditProfileCommand:
      return EditChannelProfile(window, c, index);
    case kNewProfileCommand:
      return NewChannelProfile(window, c, index);
    default:
      return 0;
  }
}
