// The Configuration page and its channel panel under Wine: layout, texts and tab
// order, format changes saved at their offsets, the profile list, and deleting a
// channel with its folders.
#include "tests/setup/setup_window_fixture_win32.h"

#include <algorithm>

#include "base/configuration_access.h"
#include "colour/profile_files.h"
#include "setup/channel_panel_win32.h"
#include "tests/setup/modal_driver_win32.h"

namespace {

// Drives the setup window's channel panel through real Win32 messages and checks three places for
// the outcome: the controls, the in-memory configuration block and the bytes handed back by
// Saved(). Most tests follow one order: add channels and files first, open the window so that it
// loads them, script the answers to message boxes and pickers, then send a command. The scripted
// answers must be in place before the command that asks for them. Offsets into the saved data are
// counted back from its end, so the tests that use them keep a single channel and read its record
// as the last one.
constexpr size_t kChannelBytes = 20200;

// Folders count as well as files, since both have attributes. Any failure to read the attributes
// is taken as absence.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Adds nothing to the base fixture; it gives these tests a suite name of their own, so they can be
// filtered as ChannelPanelTest.*.
class ChannelPanelTest : public SetupWindowTest {};

TEST_F(ChannelPanelTest, TabsPanelTextsAndTabOrder) {
  // The channel is needed for the tab order below as well as for the texts: without one, nearly
  // all the listed controls are disabled and tabbing would skip them.
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  EXPECT_EQ("Processing Channels", Text(GetDlgItem(setup_, 4)));
  EXPECT_EQ("Common Error Folders", Text(GetDlgItem(setup_, 5)));
  EXPECT_EQ("File Purging Folders", Text(GetDlgItem(setup_, 6)));
  ASSERT_NE(Panel(), nullptr);
  char cls[64];
  GetClassNameA(Panel(), cls, sizeof cls);
  EXPECT_STREQ("MyConvSetup1Class", cls);
  RECT panel;
  GetWindowRect(Panel(), &panel);
  EXPECT_EQ(626, panel.right - panel.left);
  EXPECT_EQ(377, panel.bottom - panel.top);
  const struct {
    int id;
    const char* text;
  } texts[] = {{2, "New Channel"}, {3, "Rename"}, {4, "Delete"}, {5, "Input Folder"}, {6, "Select Folder"},
               {8, "Output Folder"}, {11, "File Format"}, {17, "Processing and adjustments"},
               {18, "More file format options"}, {16, "More channel options"}, {19, "More image processing options"}};
  for (const auto& t : texts) EXPECT_EQ(t.text, Text(Control(t.id))) << t.id;
  EXPECT_EQ((folder_ / "In"), Text(Control(7)));
  EXPECT_EQ(10, SendMessageA(Control(12), CB_GETCOUNT, 0, 0));
  EXPECT_EQ("DCS 1 5 Files", ComboText(12, 5));
  EXPECT_EQ("DCS 2 Single File", ComboText(12, 6));
  // The two format arguments are left at their defaults here, and such a channel selects index 4
  // of the ten entries.
  EXPECT_EQ(4, SendMessageA(Control(12), CB_GETCURSEL, 0, 0));
  EXPECT_EQ("ASCII Uncompressed", ComboText(14, 0));
  EXPECT_EQ("Ignore, process in other channel", ComboText(21, 0));
  EXPECT_EQ("B/W No processing, just copy ", ComboText(21, 1));
  EXPECT_EQ("No profile", ComboText(20, 3));

  // The table order is the tab order.
  const int order[] = {1, 2, 3, 4, 6, 9, 12, 13, 14, 21, 22, 23, 20, 18, 16, 19};
  // The walk starts on the channel list, which is order[0], so the loop checks from index 1. Each
  // step continues from the control actually reached, not from the expected one, so a single
  // misplaced control can make several later lines fail too; the first failure is the one to read.
  HWND at = Control(1);
  for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
    // GetNextDlgTabItem passes over disabled and hidden controls and those without WS_TABSTOP.
    // Labels such as 5 and 8 therefore have no place in the table.
    at = GetNextDlgTabItem(Panel(), at, FALSE);
    EXPECT_EQ(order[i], GetDlgCtrlID(at)) << "after " << order[i - 1];
  }
  Shot("setup_window_channels");
}

TEST_F(ChannelPanelTest, WithoutChannelsOnlyNewChannelIsEnabled) {
  OpenSetupWindow();
  EXPECT_TRUE(IsWindowEnabled(Control(2)));
  // The channel list, control 1, is left out of this check.
  for (int id : {3, 4, 6, 9, 12, 13, 14, 16, 18, 19, 20, 21, 22, 23}) EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
  // Rename must ignore its command when no channel is selected: no prompt is shown and nothing is
  // saved.
  Command(3, BN_CLICKED);
  EXPECT_TRUE(Script().asked.empty());
  EXPECT_EQ("", Saved());
  Shot("channel_panel_empty");
}

TEST_F(ChannelPanelTest, FormatChangesSaveAtTheirOffsets) {
  // The last three arguments seed the format fields with 0, 3 and 2. The zeros expected at 3492
  // and 3496 after choosing GIF are thus a real change, not values that were there from the start.
  AddTestChannel("Tiff", folder_ / "In", folder_ / "Out", 0, 3, 2);
  OpenSetupWindow();
  ChooseInCombo(12, 8);  // GIF
  // The record takes up the last 20200 saved bytes, so offset 3488 lies 16712 bytes before the end
  // of the data. A change to the record size or to the field layout breaks these reads.
  EXPECT_EQ(8, SavedIntFromEnd(kChannelBytes, 3488));
  EXPECT_EQ(0, SavedIntFromEnd(kChannelBytes, 3492));
  EXPECT_EQ(0, SavedIntFromEnd(kChannelBytes, 3496));
  EXPECT_EQ("Use dithering", ComboText(13, 0));
  EXPECT_EQ("Image optimized palette", ComboText(14, 0));
  Shot("channel_panel_gif");
  ChooseInCombo(12, 1);  // JPEG, encoding 0
  EXPECT_EQ(1, SavedIntFromEnd(kChannelBytes, 3488));
  // Going from GIF to JPEG does not carry over the 0 stored for GIF: 3492 becomes 3, and the combo
  // selects the same index.
  EXPECT_EQ(3, SavedIntFromEnd(kChannelBytes, 3492));
  EXPECT_EQ(3, SendMessageA(Control(14), CB_GETCURSEL, 0, 0));
  ChooseInCombo(14, 5);
  EXPECT_EQ(5, SavedIntFromEnd(kChannelBytes, 3492));
  // One choice in this combo writes two fields: index 3 is stored as 2 at 3460 together with 1 at
  // 3512. The combo index is therefore not the stored value, unlike the format combo, where index
  // 8 is stored as 8.
  ChooseInCombo(22, 3);  // RGB/Lab inputs to Lab
  EXPECT_EQ(2, SavedIntFromEnd(kChannelBytes, 3460));
  EXPECT_EQ(1, SavedIntFromEnd(kChannelBytes, 3512));
}

TEST_F(ChannelPanelTest, CodesWithoutAnEntryShowNoFormatAndAreKept) {
  AddTestChannel("Eleven", folder_ / "In", folder_ / "Out", 11, 4, 0);
  OpenSetupWindow();
  // The format combo ends at index 9, so code 11 selects nothing. Opening the window must not
  // replace the unknown code by a listed one, and the encoding, 4, is still shown.
  EXPECT_EQ(CB_ERR, SendMessageA(Control(12), CB_GETCURSEL, 0, 0));
  EXPECT_EQ(11, GetChannelPointer(block_, 0)->outputFormat);
  EXPECT_EQ(4, SendMessageA(Control(14), CB_GETCURSEL, 0, 0));
}

TEST_F(ChannelPanelTest, ProfileListHoldsOnlyShortNamesDirectlyInProfiles) {
  WriteTestFile(folder_ / "Profiles\\Newsprint.prf", "not a profile");
  // The 40-letter name is too long to be listed, and the file in Sub lies one level too deep. Of
  // the three files written, only Newsprint may appear.
  WriteTestFile(folder_ / ("Profiles\\" + std::string(40, 'L') + ".prf"), "x");
  CreateDirectoryA((folder_ / "Profiles\\Sub").c_str(), nullptr);
  WriteTestFile(folder_ / "Profiles\\Sub\\Inner.prf", "x");
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  // Five fixed entries, indexes 0 to 4, come before the profiles, so the first profile is index 5
  // and the total is 5 + 1 = 6.
  ASSERT_EQ(6, SendMessageA(Control(20), CB_GETCOUNT, 0, 0));
  EXPECT_EQ("Newsprint", ComboText(20, 5));
  EXPECT_EQ(3, SendMessageA(Control(20), CB_GETCURSEL, 0, 0));
  ChooseInCombo(20, 5);
  // The profile name starts at offset 1083 of the record and is read up to its terminating zero.
  // The std::string makes this a comparison of text and not of pointers.
  EXPECT_EQ("Newsprint", std::string(Saved().data() + Saved().size() - kChannelBytes + 1083));
  EXPECT_EQ(5, SendMessageA(Control(20), CB_GETCURSEL, 0, 0));
  ChooseInCombo(20, 2);  // a separator changes nothing
  EXPECT_EQ("Newsprint", std::string(GetChannelPointer(block_, 0)->profileName));
  ChooseInCombo(20, 3);
  // Index 3, "No profile", is stored as an empty name; the caption itself is not saved.
  EXPECT_EQ("", std::string(Saved().data() + Saved().size() - kChannelBytes + 1083));
}

TEST_F(ChannelPanelTest, ProfileTypesComeThroughTheProfileReader) {
  // A standard profile makes CMYK output but converts no CMYK input; a profile that
  // cannot be read offers every conversion.
  ASSERT_EQ(0, WriteNeutralProfileFile((folder_ / "Profiles\\Neutral.prf").c_str()));
  AddTestChannel("Standard", folder_ / "In", folder_ / "Out");
  // The name is written straight into the block before the window opens, so the panel meets it as
  // loaded data. The channel pointer is fetched again after each AddTestChannel and not kept
  // across the call.
  std::strcpy(GetChannelPointer(block_, 0)->profileName, "Neutral");
  AddTestChannel("Unreadable", folder_ / "In2", folder_ / "Out2");
  std::strcpy(GetChannelPointer(block_, 1)->profileName, "Missing");
  // Set before the window opens so that the panel starts on the standard profile; adding the
  // second channel might otherwise decide the selection.
  SetupState().selectedChannel = 0;
  OpenSetupWindow();
  EXPECT_EQ(5, SendMessageA(Control(20), CB_GETCURSEL, 0, 0));
  EXPECT_EQ(3, SendMessageA(Control(23), CB_GETCOUNT, 0, 0));
  EXPECT_EQ(6, SendMessageA(Control(22), CB_GETCOUNT, 0, 0));
  // LB_SETCURSEL does not make the list send LBN_SELCHANGE, so the notification has to be sent by
  // hand for the panel to switch channels.
  SendMessageA(Control(1), LB_SETCURSEL, 1, 0);
  Command(1, LBN_SELCHANGE);
  EXPECT_EQ(1, SetupState().selectedChannel);
  EXPECT_EQ(3, SendMessageA(Control(20), CB_GETCURSEL, 0, 0)) << "a name not listed shows No profile";
  EXPECT_STREQ("Missing", GetChannelPointer(block_, 1)->profileName) << "and keeps its name";
  EXPECT_EQ(6, SendMessageA(Control(23), CB_GETCOUNT, 0, 0));
  EXPECT_EQ("CMYK", ComboText(23, 5));
}

TEST_F(ChannelPanelTest, CancelledSheetsChangeNothing) {
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  const auto cancel = [](HWND sheet) { PropSheet_PressButton(sheet, PSBTN_CANCEL); };
  const std::pair<int, const char*> sheets[] = {
      {16, "More channel options"}, {18, "More file format options"}, {19, "More image processing options"}};
  for (const auto& sheet : sheets) DriveModal(sheet.second, cancel, [&] { Command(sheet.first, BN_CLICKED); });
  // No modal driver is wrapped around this call, so it must open no dialog; one would wait here
  // for input.
  ChooseInCombo(20, 1);  // edit the profile: the channel has none
  DriveModal("", cancel, [&] { ChooseInCombo(20, 0); });  // a new profile: the wizard is cancelled
  EXPECT_EQ("", Saved());
  // The cancelled wizard must not leave the "new profile" entry selected: the combo goes back to
  // index 3.
  EXPECT_EQ(3, SendMessageA(Control(20), CB_GETCURSEL, 0, 0));
}

TEST_F(ChannelPanelTest, RenameStoresTheNewName) {
  AddTestChannel("Old", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  Script().prompts = {"Sport"};
  Command(3, BN_CLICKED);
  ASSERT_EQ(1u, Script().asked.size());
  EXPECT_EQ("New Channel|New Channel name", Script().asked[0]);
  // The name is at offset 0 of the record, hence no offset is added after subtracting
  // kChannelBytes.
  EXPECT_EQ("Sport", std::string(Saved().data() + Saved().size() - kChannelBytes));
}

TEST_F(ChannelPanelTest, ChosenInputFolderIsStored) {
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  Script().folders = {folder_ / "New In"};
  Command(6, BN_CLICKED);
  ASSERT_EQ(1u, Script().folderCaptions.size());
  EXPECT_EQ("Input Folder", Script().folderCaptions[0]);
  // The input folder starts at offset 33. The path is checked both in the saved record and in the
  // panel's text, since each could be updated without the other.
  EXPECT_EQ(folder_ / "New In", std::string(Saved().data() + Saved().size() - kChannelBytes + 33));
  EXPECT_EQ(folder_ / "New In", Text(Control(7)));
}

TEST_F(ChannelPanelTest, DeleteWithAQueuedFileShowsTheBusyBoxAndKeepsEverything) {
  CreateDirectoryA((folder_ / "In").c_str(), nullptr);
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  ASSERT_EQ(1, AppendJobQueueEntry(block_, "waiting.tif", 0));
  OpenSetupWindow();
  // One box is expected, but three yes answers are ready: if the queued file went unnoticed, the
  // deletion could run to its end and the checks below would catch it.
  Script().questions = {IDYES, IDYES, IDYES};
  Command(4, BN_CLICKED);
  ASSERT_EQ(1u, Script().asked.size());
  EXPECT_EQ("box:|Image Process is running. Can only change configuration when idle.", Script().asked[0]);
  EXPECT_EQ(1, GetChannelCount(block_));
  EXPECT_EQ("", Saved());
  EXPECT_TRUE(Exists(folder_ / "In"));
}

TEST_F(ChannelPanelTest, AFolderWithOnlyFilledSubfoldersIsNotEmpty) {
  CreateDirectoryA((folder_ / "In").c_str(), nullptr);
  CreateDirectoryA((folder_ / "In\\Sub").c_str(), nullptr);
  // The input folder itself holds no file, only a subfolder with one. The emptiness check must
  // look below the first level, or kept.tif would be lost without a question.
  WriteTestFile(folder_ / "In\\Sub\\kept.tif", "data");
  CreateDirectoryA((folder_ / "Out").c_str(), nullptr);
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  // Delete? Yes. Remove the folders? Yes. The input "is not empty": No.
  Script().questions = {IDYES, IDYES, IDNO};
  Command(4, BN_CLICKED);
  ASSERT_EQ(3u, Script().asked.size());
  EXPECT_EQ("Delete|Delete Channel News ?", Script().asked[0]);
  EXPECT_EQ("Delete|Do you also want to remove the Input and Output folders from the disk?", Script().asked[1]);
  EXPECT_EQ("Delete|" + (folder_ / "In") + " is not empty\nDo you want to remove this folder and delete all the files in it",
            Script().asked[2]);
  EXPECT_EQ(0, GetChannelCount(block_));
  EXPECT_TRUE(Exists(folder_ / "In\\Sub\\kept.tif"));
  EXPECT_FALSE(Exists(folder_ / "Out")) << "the empty output folder went with the channel";
  // Deleting the last channel leaves no selection, which is stored as -1, and the panel disables
  // Delete again.
  EXPECT_EQ(-1, SetupState().selectedChannel);
  EXPECT_FALSE(IsWindowEnabled(Control(4)));
  EXPECT_NE("", Saved());
}

TEST_F(ChannelPanelTest, AnOutputFolderHoldingAnotherChannelsInputIsNotOffered) {
  CreateDirectoryA((folder_ / "Mine").c_str(), nullptr);
  CreateDirectoryA((folder_ / "Out").c_str(), nullptr);
  CreateDirectoryA((folder_ / "Out\\Other").c_str(), nullptr);
  AddTestChannel("Mine", folder_ / "Mine", folder_ / "Out");
  AddTestChannel("Other", folder_ / "Out\\Other", folder_ / "Other Out");
  OpenSetupWindow();
  // Yes to everything, with more answers than needed, so that only the panel's own check keeps the
  // shared output folder from being removed.
  Script().questions = {IDYES, IDYES, IDYES, IDYES};
  Command(4, BN_CLICKED);
  EXPECT_EQ(1, GetChannelCount(block_));
  EXPECT_STREQ("Other", GetChannelPointer(block_, 0)->name);
  for (const std::string& asked : Script().asked) {
    // The search also matches the folder below it, Out\Other. The path of "Other Out" does not
    // match, because the text after the common folder differs.
    EXPECT_EQ(std::string::npos, asked.find(folder_ / "Out")) << asked;
  }
  EXPECT_TRUE(Exists(folder_ / "Out\\Other"));
  EXPECT_FALSE(Exists(folder_ / "Mine")) << "the channel's own empty input folder was offered and removed";
}

TEST_F(ChannelPanelTest, TheCrossOfTheSelectedChannelEnablesIt) {
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  HWND list = Control(1);
  RECT item;
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  RECT client;
  GetClientRect(list, &client);
  // Aims 10 pixels in from the right edge, at half the item's height. The smaller of the two right
  // edges is used because an item can be wider than the visible list.
  POINT p = {std::min(item.right, client.right) - 10, (item.top + item.bottom) / 2};
  // WM_PARENTNOTIFY carries the click position in the parent's client coordinates, while
  // LB_GETITEMRECT answers in those of the list.
  MapWindowPoints(list, Panel(), &p, 1);
  SendMessageA(Panel(), WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(1, SavedIntFromEnd(kChannelBytes, 3504));
  Shot("channel_panel_active");
}

TEST_F(ChannelPanelTest, NewShellForms) {
  // Must come before OpenSetupWindow, since the controls checked below get their styles when they
  // are created.
  Shell().shellGeneration = 2;
  WriteTestFile(folder_ / "Profiles\\Newsprint.prf", "not a profile");
  AddTestChannel("News", folder_ / "In", folder_ / "Out");
  OpenSetupWindow();
  EXPECT_EQ(BST_CHECKED, SendMessageA(GetDlgItem(setup_, 4), BM_GETCHECK, 0, 0));
  // Owner drawing changes how the combo is painted, but its entries keep their readable text and
  // their indexes: the first profile is still at 5.
  EXPECT_TRUE(GetWindowLongA(Control(20), GWL_STYLE) & CBS_OWNERDRAWFIXED);
  EXPECT_EQ("Newsprint", ComboText(20, 5));
  Shot("setup_window_new_shell");
}

}  // namespace
