// The channel panel ("MyConvSetup1Class"): its controls, filling, enabling, list rows,
// the cross toggle and its commands.
#pragma once

#include <windows.h>

#include "base/channel_panel_rules.h"
#include "base/configuration_block.h"

// Control ids of the panel.
enum ChannelPanelId {
  kChannelList = 1,
  kNewChannelButton = 2,
  kRenameButton = 3,
  kDeleteButton = 4,
  kInputGroup = 5,
  kInputSelect = 6,
  kInputText = 7,
  kOutputGroup = 8,
  kOutputSelect = 9,
  kOutputText = 10,
  kFormatGroup = 11,
  kFormatList = 12,
  kPreviewList = 13,
  kEncodingList = 14,
  kMoreChannelButton = 16,
  kImageGroup = 17,
  kMoreFormatButton = 18,
  kMoreImageButton = 19,
  kProfileList = 20,
  kColourListBw = 21,
  kColourListRgb = 22,
  kColourListCmyk = 23,
  kEditProfileCommand = 30,
  kNewProfileCommand = 31,
};

struct ChannelPanelControls {
  HWND panel = nullptr;
  HWND list = nullptr;
  HWND newChannel = nullptr, rename = nullptr, remove = nullptr;
  HWND inputSelect = nullptr, inputText = nullptr, outputSelect = nullptr, outputText = nullptr;
  HWND format = nullptr, preview = nullptr, encoding = nullptr;
  HWND colours[kInputTypes] = {};
  HWND profile = nullptr;
  HWND moreFormat = nullptr, moreChannel = nullptr, moreImage = nullptr;
  // What the lists show now, so that a refill changes only what differs.
  int previewKind = -1;
  int encodingKind = -1;
  ColourChoiceList shownColours[kInputTypes] = {};
  bool storePosted = false;
};

// The panel's controls while it exists (one channel panel at a time).
ChannelPanelControls& ChannelPanel();

void FillChannelPanel(ChannelPanelControls* controls, ConfigurationBlock* configuration, int index, bool enable);
void EnableChannelPanelControls(ChannelPanelControls* controls, bool enable);
void DrawChannelListItem(const DRAWITEMSTRUCT* item);
// A press on the cross of the selected channel flips its active flag (under a hold).
void ToggleChannelActiveOnClick(HWND panel, LPARAM point);
// One list item per channel, the selection set.
void RebuildChannelList(ChannelPanelControls* controls, int selected);
// Repaints the panel's File Format group with its painted labels.
void RepaintFormatGroup(ChannelPanelControls* controls);

// 1 when the panel must be refilled. Runs inside the caller's hold.
int HandleChannelPanelCommand(HWND window, int id, int code, ChannelPanelControls* controls, int* selected);
// True for the notifications the panel acts on (clicks, selection changes).
bool IsChannelCommandActionable(int id, int code);
// Command 4.
int DeleteSelectedChannel(HWND window, ChannelPanelControls* controls, int* selected);
