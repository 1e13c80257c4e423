// The channel panel: creation of its controls, filling them from the selected channel
// and painting. Fills never store while painting: a channel record that the panel's
// rules adjust is stored by one posted message, under the engine hold.
#include "setup/channel_panel_win32.h"

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "colour/profile_files.h"
#include "server/panel_drawing_win32.h"
#include "server/program_shell_win32.h"
#include "setup/profile_combo_win32.h"
#include "setup/setup_hold_win32.h"
#include "setup/setup_panel_common_win32.h"
#include "setup/setup_state_win32.h"

namespace {

// Runs a window that shows one selected channel and lets the user change it. WM_CREATE builds the
// controls into one shared g_controls, clamps the selection and does the first fill; each WM_PAINT
// then paints the labels and fills again from a private, rule-adjusted copy of the record. The
// fill compares each control with what it already shows, so a repaint changes little. User
// commands, the cross toggle and the posted store message take a SetupHold before they write, and
// give up if it isn't held. WM_DESTROY resets the shared state for the next panel.
constexpr UINT kStoreAdjustedMessage = WM_USER + 201;
// A drop-down combo takes its creation height as the edit part plus the opened list, so this is
// the room for the list and not the visible height of the closed control.
constexpr int kComboDropHeight = 220;
// Must match the File Format group box made in CreateChannelControls: left 10, top 205, right 10 +
// 303 = 313, bottom 205 + 134 = 339. If the group moves, RepaintFormatGroup repaints the wrong
// area unless this moves too.
const RECT kFormatGroupRect = {10, 205, 313, 339};

// Indexed by output format code. The two null entries belong to the DCS codes, whose text
// FillFormatList builds with a translated suffix; a null at another position would reach snprintf
// as a string.
const char* const kFormatNames[kFormatListEntries] = {"TIFF", "JPEG", "JPEG Copy", "JPEG Progressive", "EPS",
                                                      nullptr, nullptr, "Macintosh Pict", "GIF", "Windows BMP"};

// One instance serves the window procedure, the painting and the commands, so two channel panels
// can't exist at the same time.
ChannelPanelControls g_controls;

HWND Button(HWND panel, LanguageKey text, int x, int y, int width, int id) {
  return MakePanelControl(panel, "BUTTON", LanguageText(text), BS_PUSHBUTTON | WS_TABSTOP, 0, x, y, width, 22, id,
                          SetupFont8());
}

HWND Group(HWND panel, LanguageKey text, int x, int y, int width, int height, int id) {
  return MakePanelControl(panel, "BUTTON", LanguageText(text), BS_GROUPBOX, 0, x, y, width, height, id, SetupFont8());
}

// The extra style bits let the profile list ask for owner drawing while the other combos stay
// standard.
HWND Combo(HWND panel, int x, int y, int id, DWORD extra = 0) {
  return MakePanelControl(panel, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | extra, 0, x, y, 180,
                          kComboDropHeight, id, SetupFont8());
}

// SS_NOPREFIX keeps an ampersand in a folder name visible; without it the static control would
// turn it into an underline.
HWND FolderText(HWND panel, int x, int y, int width, int height, int id) {
  return MakePanelControl(panel, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0, x, y, width, height, id, SetupFont8());
}

// The creation order is also the tab order of the controls with WS_TABSTOP, so moving a line here
// changes keyboard navigation. The labels beside the combos aren't controls; PaintChannelLabels
// draws them at matching coordinates.
void CreateChannelControls(HWND panel, ChannelPanelControls* c) {
  c->panel = panel;
  c->list = MakePanelControl(panel, "LISTBOX", "",
                             LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                             10, 8, 501, 104, kChannelList, SetupFont9());
  c->newChannel = Button(panel, IDS_NEWFOLDER, 516, 8, 100, kNewChannelButton);
  c->rename = Button(panel, IDS_RENFOLDER, 516, 40, 100, kRenameButton);
  c->remove = Button(panel, IDS_DELETEFOLDER, 516, 72, 100, kDeleteButton);
  Group(panel, IDS_FRAMEINPUT, 10, 109, 606, 48, kInputGroup);
  c->inputSelect = Button(panel, IDS_SELECTFOLDER, 20, 125, 100, kInputSelect);
  c->inputText = FolderText(panel, 130, 129, 476, 24, kInputText);
  Group(panel, IDS_FRAMEOUTPUT, 10, 157, 606, 48, kOutputGroup);
  c->outputSelect = Button(panel, IDS_SELECTFOLDER, 20, 173, 100, kOutputSelect);
  c->outputText = FolderText(panel, 130, 177, 476, 20, kOutputText);
  Group(panel, IDS_FRAMEFILEFORMAT, 10, 205, 303, 134, kFormatGroup);
  c->format = Combo(panel, 123, 219, kFormatList);
  c->preview = Combo(panel, 123, 249, kPreviewList);
  c->encoding = Combo(panel, 123, 279, kEncodingList);
  Group(panel, IDS_FRAMEIMAGE, 311, 205, 305, 134, kImageGroup);
  c->colours[kInputBw] = Combo(panel, 426, 219, kColourListBw);
  c->colours[kInputRgb] = Combo(panel, 426, 249, kColourListRgb);
  c->colours[kInputCmyk] = Combo(panel, 426, 279, kColourListCmyk);
  // CBS_HASSTRINGS makes the owner-drawn combo keep its own strings, so text messages still work
  // on it. Below shell generation 2 it is a standard combo and gets no WM_DRAWITEM.
  c->profile = Combo(panel, 426, 309, kProfileList, GetShellGeneration() >= 2 ? (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS) : 0);
  c->moreFormat = Button(panel, IDS_MOREFILEOPTIONS, 20, 346, 188, kMoreFormatButton);
  c->moreChannel = Button(panel, IDS_MORECHANNELSOPTIONS, 218, 346, 188, kMoreChannelButton);
  c->moreImage = Button(panel, IDS_MOREPROCESSOPTIONS, 416, 346, 188, kMoreImageButton);
  // No row of the text table has the number -1, so the first ShowPanelList call sees a different
  // kind and fills the combo.
  c->previewKind = -1;
  c->encodingKind = -1;
  // Clears padding bytes as well, because ShowColourList compares the whole structure with memcmp.
  // A zero count differs from a list with entries, which makes the first fill happen.
  std::memset(c->shownColours, 0, sizeof c->shownColours);
  c->storePosted = false;
}

// Adds the entries in code order to an unsorted combo, so the position of an entry equals its
// format code. Adding a sort style or skipping a code would break that link.
void FillFormatList(HWND format) {
  SendMessageA(format, CB_RESETCONTENT, 0, 0);
  for (int code = 0; code < kFormatListEntries; ++code) {
    char text[64];
    if (code == kOutputDcs1) {
      std::snprintf(text, sizeof text, "%s %s", "DCS 1", LanguageText(IDS_MULTIFILE));
    } else if (code == kOutputDcs2) {
      std::snprintf(text, sizeof text, "%s %s", "DCS 2", LanguageText(IDS_SINGLEFILE));
    } else {
      std::snprintf(text, sizeof text, "%s", kFormatNames[code]);
    }
    SendMessageA(format, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

// The texts of each preview and encoding list kind.
void PanelListTexts(int kind, const char* texts[7]) {
  // The row is the list kind and the column is the position in the combo, so the rows must keep
  // the order of PanelListKind. Short rows are padded with zero keys that must not be read.
  static const LanguageKey kKeys[][7] = {
      {IDS_EPSPREVIEW1, IDS_EPSPREVIEW2, IDS_EPSPREVIEW3},
      {IDS_DITHERON, IDS_DITHEROFF},
      {IDS_EPSPREVIEW1, IDS_EPSPREVIEW2},
      {IDS_EPSASCII, IDS_EPSBINARY, IDS_EPSJPEGQUALITY2, IDS_EPSJPEGQUALITY3, IDS_EPSJPEGQUALITY4, IDS_EPSJPEGQUALITY5,
       IDS_EPSJPEGQUALITY6},
      {IDS_EPSASCII, IDS_EPSBINARY},
      {IDS_PALNORMAL, IDS_PALWEB},
      {IDS_JPEGQUALITY1, IDS_JPEGQUALITY2, IDS_JPEGQUALITY3, IDS_JPEGQUALITY4, IDS_JPEGQUALITY5, IDS_JPEGQUALITY6},
  };
  // The count has to agree with the filled columns of the row and must not exceed 7, the size of
  // the caller's array.
  const int count = PanelListCount(static_cast<PanelListKind>(kind));
  for (int i = 0; i < count; ++i) texts[i] = LanguageText(kKeys[kind][i]);
}

// Rebuilds the strings only when the kind changes, for example from EPS previews to the dither
// choices. Since fills run on every paint, an unconditional reset would make the combo flicker and
// close a list the user has opened.
void ShowPanelList(HWND combo, int* shownKind, const PanelList& list, bool enable) {
  if (*shownKind != list.kind) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const char* texts[7] = {};
    PanelListTexts(list.kind, texts);
    for (int i = 0; i < PanelListCount(list.kind); ++i) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    }
    *shownKind = list.kind;
  }
  // After a reset the combo reports -1, so the wanted entry is selected again. CB_SETCURSEL sends
  // no CBN_SELCHANGE to the parent, so a fill can't set off a panel command.
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) != list.selected) SendMessageA(combo, CB_SETCURSEL, list.selected, 0);
  // Both must agree: the caller says whether there is a channel to edit, the rules say whether
  // this list applies to it.
  EnableWindow(combo, enable && list.enabled);
}

// Codes 0 to 3 have names; a code outside that range gives an empty text instead of an index
// beyond the table.
const char* ColourName(int32_t colour) {
  static const LanguageKey kNames[4] = {IDS_BW, IDS_RGB, IDS_LAB, IDS_CMYK};
  return colour >= 0 && colour < 4 ? LanguageText(kNames[colour]) : "";
}

void ShowColourList(HWND combo, ColourChoiceList* shown, const ColourChoiceList& list, int selected) {
  // The byte compare covers the count and the entries together. A difference that doesn't show
  // costs just one refill, while equal bytes leave the combo untouched.
  if (std::memcmp(shown, &list, sizeof list) != 0) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < list.count; ++i) {
      const ColourChoice& entry = list.entries[i];
      char text[128];
      // An entry reads as ignore, as a colour kept without conversion, or as a conversion target.
      // With colour 1, a copy entry shows the RGB name followed by the no-process text, and a
      // conversion shows the RGB name alone.
      if (entry.kind == kChoiceIgnore) {
        std::snprintf(text, sizeof text, "%s", LanguageText(IDS_IGNORE));
      } else if (entry.kind == kChoiceCopy) {
        std::snprintf(text, sizeof text, "%s %s", ColourName(entry.colour), LanguageText(IDS_NOPROCESS));
      } else {
        std::snprintf(text, sizeof text, "%s", ColourName(entry.colour));
      }
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    *shown = list;
  }
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) != selected) SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

// The profile's traits, read through the profile reader (an unreadable file offers
// every conversion).
ProfileTraits ReadProfileTraits(const char* name) {
  char path[MAX_PATH + 64];
  std::snprintf(path, sizeof path, "%s\\Profiles\\%s.prf", GetProgramFolder(), name);
  ProfileRecord* record = nullptr;
  // No record is freed on this path; the failure is turned into its own profile type, so the
  // caller needs no error handling.
  if (!ReadProfileFile(&record, path, name)) return ClassifyProfile(kProfileUnreadable, 0);
  const int type = GetProfileEntryType(record);
  // The ICC mode is asked for type 2 entries alone; the other types are classified with mode 0.
  const int mode = type == 2 ? GetIccMode(record) : 0;
  // Type and mode are already copied into locals, so the record can go before they are classified.
  FreeProfileRecord(&record);
  return ClassifyProfile(type, mode);
}

// The channel's record as the panel shows it, with the panel's adjustments.
void AdjustedChannel(ConfigurationBlock* block, int index, ChannelCopy* copy, ChannelPanelView* view) {
  // Works on a copy, so the rules can change fields without touching the stored record. The caller
  // owns the copy afterwards and must pass it to SetChannelRecord or ReleaseChannelCopy.
  GetChannelCopy(block, copy, index);
  // The record field has a fixed size and may be filled to its last byte without a terminator; the
  // extra byte guarantees one. The folder and name buffers below follow the same pattern.
  char name[sizeof copy->record.profileName + 1];
  std::memcpy(name, copy->record.profileName, sizeof copy->record.profileName);
  name[sizeof copy->record.profileName] = 0;
  const bool profileSet = name[0] != 0;
  // Without a profile name no file is read and the traits are all false.
  const ProfileTraits traits = profileSet ? ReadProfileTraits(name) : ProfileTraits{false, false, false};
  ApplyChannelPanelRules(&copy->record, profileSet, traits, view);
}

// Only the fields the panel's rules adjust are compared: the engine counts statistics
// into the stored record while it runs, and those differences need no store.
bool DiffersFromStored(ConfigurationBlock* block, int index, const ChannelRecord& record) {
  const ChannelRecord* stored = GetChannelPointer(block, index);
  // With no stored record there is nothing to update, so it counts as equal and no store is
  // posted.
  if (!stored) return false;
  return stored->targetColourBw != record.targetColourBw || stored->targetColourRgb != record.targetColourRgb ||
         stored->targetColourCmyk != record.targetColourCmyk || stored->handlingBw != record.handlingBw ||
         stored->handlingRgb != record.handlingRgb || stored->handlingCmyk != record.handlingCmyk ||
         stored->encoding != record.encoding;
}

void StoreAdjustedChannel(HWND panel) {
  ChannelPanelControls* c = &g_controls;
  // Cleared before the early returns, so that a store which can't run now may be posted again by a
  // later fill.
  c->storePosted = false;
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = SetupState().selectedChannel;
  // Time has passed since the message was posted: the selection may have moved or channels may
  // have gone, so everything is looked up and checked afresh.
  if (!block || index < 0 || index >= GetChannelCount(block) || IsSetupHoldPending()) return;
  SetupHold hold(panel);
  if (!hold.Held()) return;
  ChannelCopy copy;
  ChannelPanelView view;
  // The adjustment is computed again under the hold instead of being carried by the message, so it
  // starts from the record as it is now.
  AdjustedChannel(block, index, &copy, &view);
  // The copy takes exactly one of two ways: handed to SetChannelRecord when a field differs,
  // released when nothing is left to store.
  if (DiffersFromStored(block, index, copy.record)) {
    SetChannelRecord(block, &copy, index);
  } else {
    ReleaseChannelCopy(&copy);
  }
}

// Adapter for ShortenPathToWidth, whose untyped context carries the list window that
// DrawChannelListItem passes in.
int MeasureWidth(const char* text, void* context) { return ListTextWidth(static_cast<HWND>(context), text); }

// Right-aligns the text in a box 110 wide and 21 high. With right = 120 it covers x from 10 to
// 120, which ends 3 pixels before the combos at 123.
void PaintLabel(HDC dc, int right, int y, const char* text) {
  RECT r = {right - 110, y, right, y + 21};
  DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PaintChannelLabels(HDC dc) {
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = SetupState().selectedChannel;
  // Stays -1 when no valid channel is selected, so the labels are still painted on an empty panel.
  int32_t format = -1;
  if (block && index >= 0 && index < GetChannelCount(block)) format = GetChannelPointer(block, index)->outputFormat;
  HGDIOBJ old = SelectObject(dc, SetupFont8());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  PaintLabel(dc, 120, 219, LanguageText(IDS_FILEFORMAT));
  PaintLabel(dc, 120, 249, LanguageText(IsPaletteFormat(format) ? IDS_DITHERONOFF : IDS_PREVIEW));
  // The encoding combo serves three purposes, so its label follows the format: EPS encoding first,
  // then palette, and JPEG quality for the rest.
  const LanguageKey encoding = IsEpsFamily(format) ? IDS_EPSENCODING : IsPaletteFormat(format) ? IDS_PALETTE
                                                                                               : IDS_JPEGQUALITYLABEL;
  PaintLabel(dc, 120, 279, LanguageText(encoding));
  const LanguageKey from[kInputTypes] = {IDS_FROMBW, IDS_FROMRGBLAB, IDS_FROMCMYK};
  for (int t = 0; t < kInputTypes; ++t) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %s:", LanguageText(from[t]), LanguageText(IDS_TO));
    // The rows fall at 219, 249 and 279, level with the three colour combos made in
    // CreateChannelControls.
    PaintLabel(dc, 423, 219 + 30 * t, text);
  }
  PaintLabel(dc, 423, 309, LanguageText(IDS_PROFILE));
  SelectObject(dc, old);
}

void PaintChannelPanel(HWND panel) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(panel, &ps);
  PaintPanelBackground(panel, dc);
  PaintChannelLabels(dc);
  EndPaint(panel, &ps);
  ChannelPanelControls* c = &g_controls;
  // Runs after EndPaint, so control updates don't mix with the panel's own drawing. Passing true
  // is harmless on an empty panel, because the fill returns early when the index isn't valid.
  FillChannelPanel(c, GetWorkingConfiguration(), SetupState().selectedChannel, true);
  // The list is a child with its own WM_PAINT, so its rows are redrawn without causing another
  // paint of the panel.
  InvalidateRect(c->list, nullptr, FALSE);
}

void CreateChannelPanel(HWND panel) {
  ChannelPanelControls* c = &g_controls;
  CreateChannelControls(panel, c);
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int count = block ? GetChannelCount(block) : 0;
  // A reference, so the corrected selection is written back to the shared setup state.
  int& selected = SetupState().selectedChannel;
  // With 3 channels a selection of 5 becomes 2 and one of -1 becomes 0; with no channels a
  // selection of 0 becomes -1, which the fill ignores.
  if (selected > count - 1) selected = count - 1;
  if (selected < 0 && count > 0) selected = 0;
  RebuildChannelList(c, selected);
  FillFormatList(c->format);
  // Has to come before FillChannelPanel, which may then disable the preview and encoding lists for
  // this format; the other order would enable them again.
  EnableChannelPanelControls(c, count > 0);
  FillProfileCombo(c->profile);
  FillChannelPanel(c, block, selected, count > 0);
}

LRESULT ChannelColour(WPARAM wParam, LPARAM lParam) {
  return PanelControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), nullptr, 0);
}

// Filters out notifications that need no action before taking the hold. The handler may move the
// selection through the reference, and the refill then uses the new value.
void RunPanelCommand(HWND panel, int id, int code) {
  if (!IsChannelCommandActionable(id, code) || IsSetupHoldPending()) return;
  SetupHold hold(panel);
  if (!hold.Held()) return;
  ChannelPanelControls* c = &g_controls;
  int& selected = SetupState().selectedChannel;
  if (HandleChannelPanelCommand(panel, id, code, c, &selected)) {
    FillChannelPanel(c, GetWorkingConfiguration(), selected, true);
  }
}

}  // namespace

ChannelPanelControls& ChannelPanel() { return g_controls; }

void EnableChannelPanelControls(ChannelPanelControls* c, bool enable) {
  // Stays enabled even with no channels, since it is the way to create the first one.
  EnableWindow(c->newChannel, TRUE);
  HWND others[] = {c->rename,     c->remove,     c->inputSelect, c->outputSelect, c->format,
                   c->preview,    c->encoding,   c->moreFormat,  c->moreChannel,  c->moreImage,
                   c->profile,    c->colours[0], c->colours[1],  c->colours[2]};
  for (HWND control : others) EnableWindow(control, enable);
}

void RebuildChannelList(ChannelPanelControls* c, int selected) {
  ConfigurationBlock* block = GetWorkingConfiguration();
  RebuildRecordList(c->list, block ? GetChannelCount(block) : 0, selected);
}

// The group's labels are painted on the panel and depend on the format, so a format change needs
// this. It just invalidates; the WM_PAINT that follows draws the labels and refills the controls.
void RepaintFormatGroup(ChannelPanelControls* c) {
  RedrawWindow(c->panel, &kFormatGroupRect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FillChannelPanel(ChannelPanelControls* c, ConfigurationBlock* block, int index, bool enable) {
  if (!block || index < 0 || index >= GetChannelCount(block)) return;
  ChannelCopy copy;
  ChannelPanelView view;
  AdjustedChannel(block, index, &copy, &view);
  const ChannelRecord& record = copy.record;
  // Sized for the input folder and used again for the output folder, so outputFolder must not be
  // the longer field.
  char folder[sizeof record.inputFolder + 1];
  std::memcpy(folder, record.inputFolder, sizeof record.inputFolder);
  folder[sizeof record.inputFolder] = 0;
  SetTextIfChanged(c->inputText, folder);
  std::memcpy(folder, record.outputFolder, sizeof record.outputFolder);
  folder[sizeof record.outputFolder] = 0;
  SetTextIfChanged(c->outputText, folder);
  if (SendMessageA(c->format, CB_GETCURSEL, 0, 0) != view.formatIndex) {
    SendMessageA(c->format, CB_SETCURSEL, view.formatIndex, 0);
  }
  for (int t = 0; t < kInputTypes; ++t) {
    ShowColourList(c->colours[t], &c->shownColours[t], view.colours[t], view.colourSelected[t]);
  }
  ShowPanelList(c->preview, &c->previewKind, view.preview, enable);
  ShowPanelList(c->encoding, &c->encodingKind, view.encoding, enable);
  char profile[sizeof record.profileName + 1];
  std::memcpy(profile, record.profileName, sizeof record.profileName);
  profile[sizeof record.profileName] = 0;
  SelectProfileInCombo(c->profile, profile);
  // The flag keeps at most one store message waiting, however many paints happen before it is
  // handled.
  if (DiffersFromStored(block, index, record) && !c->storePosted && c->panel) {
    // The flag records whether the post succeeded, so a failed post is tried again by the next
    // fill.
    c->storePosted = PostMessageA(c->panel, kStoreAdjustedMessage, 0, 0) != FALSE;
  }
  // Must stay last, because record refers into the copy.
  ReleaseChannelCopy(&copy);
}

void DrawChannelListItem(const DRAWITEMSTRUCT* item) {
  // An item ID of -1 means an empty list with the focus. Draw requests for a focus change alone
  // are skipped too.
  if (item->itemID == static_cast<UINT>(-1) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  ConfigurationBlock* block = GetWorkingConfiguration();
  // The channel index comes from the item data and is checked, since a row may be drawn after the
  // configuration has changed.
  const int index = static_cast<int>(item->itemData);
  if (!block || index < 0 || index >= GetChannelCount(block)) return;
  const ChannelRecord* channel = GetChannelPointer(block, index);
  char name[sizeof channel->name + 1];
  std::memcpy(name, channel->name, sizeof channel->name);
  name[sizeof channel->name] = 0;
  char input[sizeof channel->inputFolder + 1];
  std::memcpy(input, channel->inputFolder, sizeof channel->inputFolder);
  input[sizeof channel->inputFolder] = 0;
  // Caps the path at 255 characters before it is shortened into the 512-byte buffer.
  input[255] = 0;
  const char* status = LanguageText(channel->active ? IDS_ENABLESETUP : IDS_DISABLESETUP);
  const int rowWidth = item->rcItem.right - item->rcItem.left;
  char shortened[512];
  // The path gets what the status text and 203 fixed pixels leave over: a row 480 wide with a
  // status of 50 leaves 227.
  ShortenPathToWidth(MeasureWidth, item->hwndItem, shortened, input,
                     rowWidth - ListTextWidth(item->hwndItem, status) - 203);
  RecordRow row = {index + 1, channel->active != 0, true, name, 160, shortened, status};
  HGDIOBJ old = SelectObject(item->hDC, SetupFont9());
  DrawRecordRow(item, row);
  SelectObject(item->hDC, old);
}

void ToggleChannelActiveOnClick(HWND panel, LPARAM point) {
  ChannelPanelControls* c = &g_controls;
  int item = -1;
  if (!IsCrossClickOnSelected(panel, c->list, point, &item) || IsSetupHoldPending()) return;
  SetupHold hold(panel);
  if (!hold.Held()) return;
  // Fetched after the hold is taken, so the index check and the change see the same configuration.
  ConfigurationBlock* block = GetWorkingConfiguration();
  const int index = static_cast<int>(SendMessageA(c->list, LB_GETITEMDATA, item, 0));
  if (!block || index < 0 || index >= GetChannelCount(block)) return;
  ChannelCopy copy;
  GetChannelCopy(block, &copy, index);
  // Any nonzero value counts as active and becomes 0; zero becomes 1.
  copy.record.active = copy.record.active ? 0 : 1;
  SetChannelRecord(block, &copy, index);
  SaveWorkingConfigurationNow();
  // Just the toggled row is invalidated, in the list's own client coordinates, which
  // LB_GETITEMRECT returns.
  RECT r;
  SendMessageA(c->list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  InvalidateRect(c->list, &r, TRUE);
}

LRESULT CALLBACK ChannelPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateChannelPanel(window);
      return 0;
    // Claims the erase as done, because PaintChannelPanel draws the background itself; a separate
    // erase would flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintChannelPanel(window);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ChannelColour(wParam, lParam);
    // Arrives while the owner-drawn controls are being created, that is, still inside WM_CREATE,
    // so it can't rely on the handles in g_controls and goes by the control ID.
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      measure->itemHeight = measure->CtlID == kChannelList ? 18 : kProfileItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kChannelList) DrawChannelListItem(item);
      if (item->CtlID == kProfileList) DrawProfileComboItem(item);
      return TRUE;
    }
    // Windows reports a mouse press on a child this way, with the point in the panel's client
    // coordinates. This lets the panel notice clicks inside the list without subclassing it.
    case WM_PARENTNOTIFY:
      if (LOWORD(wParam) == WM_LBUTTONDOWN) ToggleChannelActiveOnClick(window, lParam);
      return 0;
    case WM_COMMAND:
      RunPanelCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case kStoreAdjustedMessage:
      StoreAdjustedChannel(window);
      return 0;
    case WM_DESTROY:
      // Windows destroys the child controls itself. Resetting also forgets the remembered list
      // contents, so a new panel fills its empty combos.
      g_controls = ChannelPanelControls();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
