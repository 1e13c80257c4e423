// The common error folders panel and the file-purging panel under Wine.
#include "tests/setup/setup_window_fixture_win32.h"

#include "base/configuration_access.h"
#include "setup/file_purge_panel_win32.h"

namespace {

// Tests the two panels by sending control commands and then comparing the controls, the
// configuration in block_ and the saved bytes. Tests put their records into block_ before they
// open the window, and queue the answers for prompts, folder choices and questions in Script()
// before the command that uses them. Saved values are read at offsets within the last 796 bytes,
// so these checks count on the purge record being at the end of the saved data.
constexpr size_t kPurgeBytes = 796;

class PurgePanelTest : public SetupWindowTest {
 protected:
  void AddPurge(const char* name, const std::string& folder) {
    FilePurgeRecord record;
    InitFilePurgeRecord(&record, name, folder.c_str());
    // A failed ASSERT leaves only this helper, not the test that called it. The record goes into
    // block_ without a save, which is why tests can still expect Saved() to be empty afterwards.
    ASSERT_GT(AddFilePurgeRecord(block_, &record), 0);
  }
};

TEST_F(PurgePanelTest, ErrorFolderPanelStoresTheCommonErrorFolderOnly) {
  SetCommonFolder(block_, kCommonUnknownFolder, "D:\\Unknown");
  OpenSetupWindow(1);
  char cls[64];
  GetClassNameA(Panel(), cls, sizeof cls);
  EXPECT_STREQ("MyConvSetup3Class", cls);
  EXPECT_EQ("Error Files Folder", Text(Control(5)));
  EXPECT_EQ("Unknown Files Folder", Text(Control(8)));
  EXPECT_EQ("D:\\Unknown", Text(Control(10)));
  // Tab goes from the first folder's button, 6, straight to the second one's, 9, passing over the
  // texts between them.
  EXPECT_EQ(Control(9), GetNextDlgTabItem(Panel(), Control(6), FALSE));
  Script().folders = {"E:\\Errors"};
  Command(6, BN_CLICKED);
  ASSERT_EQ(1u, Script().folderCaptions.size());
  EXPECT_EQ("Error Files Folder", Script().folderCaptions[0]);
  char folder[300];
  // Both folders are read back, because storing the error folder must leave the unknown folder as
  // it was set above. The shared buffer is fine as each result is compared before the next call.
  EXPECT_STREQ("E:\\Errors", GetCommonFolder(block_, kCommonErrorFolder, folder));
  EXPECT_STREQ("D:\\Unknown", GetCommonFolder(block_, kCommonUnknownFolder, folder));
  EXPECT_NE("", Saved());
  EXPECT_EQ("E:\\Errors", Text(Control(7)));
  Shot("setup_window_error_folders");
}

TEST_F(PurgePanelTest, LayoutTextsAndTabOrder) {
  AddPurge("Archive", "D:\\Old");
  OpenSetupWindow(2);
  char cls[64];
  GetClassNameA(Panel(), cls, sizeof cls);
  EXPECT_STREQ("MyFileMgrSetupClass", cls);
  const struct {
    int id;
    const char* text;
  } texts[] = {{2, "New Channel"}, {5, "Folder"}, {19, "Include subfolders"}, {11, "File Purging"},
               {9, "Remove oldest file when there are more than"}, {12, "Remove files when they are older than"},
               {23, "Use waterfall storage"}, {16, "Copy to archive before delete"}};
  for (const auto& t : texts) EXPECT_EQ(t.text, Text(Control(t.id))) << t.id;
  EXPECT_EQ("D:\\Old", Text(Control(7)));
  EXPECT_EQ("5", Text(Control(13)));
  EXPECT_EQ("100", Text(Control(10)));
  EXPECT_EQ(BST_CHECKED, SendMessageA(Control(12), BM_GETCHECK, 0, 0));
  EXPECT_FALSE(IsWindowEnabled(Control(10))) << "the count limit is off";
  EXPECT_EQ(5, SendMessageA(Control(10), EM_GETLIMITTEXT, 0, 0));
  EXPECT_EQ(4, SendMessageA(Control(13), EM_GETLIMITTEXT, 0, 0));
  // UDM_GETRANGE packs both ends into one result, with the upper end in the low word and the lower
  // end in the high word.
  const LRESULT range = SendMessageA(Control(27), WM_USER + 102 /* UDM_GETRANGE */, 0, 0);
  EXPECT_EQ(99, LOWORD(range)) << "upper";
  EXPECT_EQ(1, HIWORD(range)) << "lower";
  // Buttons and check boxes in the table's order (disabled controls are passed over).
  const int order[] = {1, 2, 3, 4, 6, 19, 9, 12, 13, 23, 16};
  // The walk starts at control 1, so the loop compares from the second entry. Edit 10 is missing
  // from the list because the count limit is off: Tab goes from 9 directly to 12.
  HWND at = Control(1);
  for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
    at = GetNextDlgTabItem(Panel(), at, FALSE);
    EXPECT_EQ(order[i], GetDlgCtrlID(at)) << "after " << order[i - 1];
  }
  Shot("setup_window_file_purging");
  Command(23, BN_CLICKED);
  EXPECT_EQ(1, SavedIntFromEnd(kPurgeBytes, 780));
  EXPECT_EQ(1, SavedIntFromEnd(kPurgeBytes, 784)) << "a count outside 1..99 becomes 1";
  // Control 29 has to be visible once the waterfall box is on.
  EXPECT_TRUE(IsWindowVisible(Control(29)));
  Shot("file_purging_waterfall");
}

TEST_F(PurgePanelTest, WithoutRecordsOnlyNewIsEnabled) {
  OpenSetupWindow(2);
  EXPECT_TRUE(IsWindowEnabled(Control(2)));
  for (int id : {3, 4, 6, 9, 10, 12, 13, 16, 17, 19, 20, 23}) EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
  Shot("file_purging_empty");
}

TEST_F(PurgePanelTest, ADriveRootIsRefusedAsPurgeFolder) {
  OpenSetupWindow(2);
  Script().prompts = {"Old files"};
  Script().folders = {"C:\\"};
  Command(2, BN_CLICKED);
  // Prompts and message boxes share one list in the order they appeared, and the "box:" prefix
  // marks a message box. The name is therefore asked before the folder is refused.
  ASSERT_EQ(2u, Script().asked.size());
  EXPECT_EQ("New Channel|New Channel name", Script().asked[0]);
  EXPECT_EQ("box:Input Folder|This folder cannot be purged:\nC:\\", Script().asked[1]);
  EXPECT_EQ(0, GetFilePurgeCount(block_));
  // A refused folder leaves neither a record in memory nor anything saved.
  EXPECT_EQ("", Saved());
  // The program folder and what holds it are refused too; a folder of its own is taken.
  Script().prompts = {"Program", "Old files"};
  // Each click on New takes the next name and the next folder. The first click pairs "Program"
  // with the program folder and is refused, the second pairs "Old files" with its subfolder and
  // adds the record.
  Script().folders = {folder_.path(), folder_ / "Old"};
  Command(2, BN_CLICKED);
  EXPECT_EQ(0, GetFilePurgeCount(block_));
  Command(2, BN_CLICKED);
  ASSERT_EQ(1, GetFilePurgeCount(block_));
  EXPECT_EQ(0, SavedIntFromEnd(kPurgeBytes, 384)) << "a new record starts disabled";
  // The new record has its age limit on, with an age of 5.
  EXPECT_EQ(1, SavedIntFromEnd(kPurgeBytes, 764));
  EXPECT_EQ(5, SavedIntFromEnd(kPurgeBytes, 768));
  EXPECT_TRUE(IsWindowEnabled(Control(4)));
}

TEST_F(PurgePanelTest, ATypedLimitIsSavedWhenTheEditLosesTheFocus) {
  AddPurge("Archive", "D:\\Old");
  OpenSetupWindow(2);
  Command(9, BN_CLICKED);  // count limit on
  ASSERT_EQ(1, SavedIntFromEnd(kPurgeBytes, 756));
  HWND edit = Control(10);
  SetFocus(edit);
  SetWindowTextA(edit, "250");
  EXPECT_EQ(100, SavedIntFromEnd(kPurgeBytes, 760)) << "not stored while typing";
  // The record in memory must also keep 100 until the edit loses the focus, not just the saved
  // copy.
  EXPECT_EQ(100, GetFilePurgePointer(block_, 0)->limit);
  SetFocus(Control(13));
  if (GetFocus() != Control(13)) Command(10, EN_KILLFOCUS);  // without a focus change on this display
  EXPECT_EQ(250, SavedIntFromEnd(kPurgeBytes, 760));
  // 99999 has five digits and so fits the edit's length limit; it is the value's range that
  // rejects it. The text is put back at once, without a focus change.
  SetWindowTextA(edit, "99999");
  EXPECT_EQ("250", Text(edit)) << "out of range: the value's text is put back";
  SetWindowTextA(edit, "12x");
  EXPECT_EQ("250", Text(edit));
}

TEST_F(PurgePanelTest, ATypedAgeIsSavedWhenThePanelGoes) {
  AddPurge("Archive", "D:\\Old");
  OpenSetupWindow(2);
  SetWindowTextA(Control(13), "30");
  // Changing the text alone saves nothing; the 30 is stored only when the tab change below takes
  // the panel away.
  EXPECT_EQ("", Saved());
  SendMessageA(setup_, WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);  // to the channels tab
  EXPECT_EQ(30, SavedIntFromEnd(kPurgeBytes, 768));
}

TEST_F(PurgePanelTest, LimitsNeverBothOffThroughTheBoxes) {
  AddPurge("Archive", "D:\\Old");
  OpenSetupWindow(2);
  // The record starts with age on and count off. Switching age off gives 0 and 1, and switching
  // count off afterwards gives 1 and 0, so one limit remains on after each click.
  Command(12, BN_CLICKED);  // age off: the count limit goes on
  EXPECT_EQ(0, SavedIntFromEnd(kPurgeBytes, 764));
  EXPECT_EQ(1, SavedIntFromEnd(kPurgeBytes, 756));
  EXPECT_TRUE(IsWindowEnabled(Control(10)));
  Command(9, BN_CLICKED);
  EXPECT_EQ(1, SavedIntFromEnd(kPurgeBytes, 764));
  EXPECT_EQ(0, SavedIntFromEnd(kPurgeBytes, 756));
}

TEST_F(PurgePanelTest, CheckBoxesUnitAndUpDownSaveTheirFields) {
  AddPurge("Archive", "D:\\Old");
  OpenSetupWindow(2);
  const struct {
    int id;
    size_t at;
    int32_t after;
  } flips[] = {{19, 776, 1}, {16, 772, 1}, {19, 776, 0}, {23, 780, 1}};
  for (const auto& f : flips) {
    Command(f.id, BN_CLICKED);
    EXPECT_EQ(f.after, SavedIntFromEnd(kPurgeBytes, f.at)) << f.id;
  }
  EXPECT_TRUE(IsWindowEnabled(Control(17))) << "archive Select Folder follows copy to archive";
  Script().folders = {"E:\\Archive"};
  Command(17, BN_CLICKED);
  ASSERT_EQ(1u, Script().folderCaptions.size());
  EXPECT_EQ("Processing and adjustments", Script().folderCaptions[0]);
  // The archive folder is text at offset 388 of the record, and the string ends at its first null
  // byte.
  EXPECT_EQ("E:\\Archive", std::string(Saved().data() + Saved().size() - kPurgeBytes + 388));
  Command(9, BN_CLICKED);
  // The saved value is the index of the chosen entry, here 1.
  ChooseInCombo(20, 1);
  EXPECT_EQ(1, SavedIntFromEnd(kPurgeBytes, 788));
  SendMessageA(Control(27), WM_USER + 103 /* UDM_SETPOS */, 0, MAKELPARAM(42, 0));
  // The panel gets the scroll message directly, with 42 in the high word and the up-down control
  // as its source. The position must reach both the record and the text of control 26.
  SendMessageA(Panel(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 42), reinterpret_cast<LPARAM>(Control(27)));
  EXPECT_EQ(42, SavedIntFromEnd(kPurgeBytes, 784));
  EXPECT_EQ("42", Text(Control(26)));
}

TEST_F(PurgePanelTest, DeletingTheLastRecordDisablesThePanel) {
  AddPurge("Archive", "D:\\Old");
  OpenSetupWindow(2);
  // The Yes is queued before the click because the delete command asks its question while it runs.
  Script().questions = {IDYES};
  Command(4, BN_CLICKED);
  ASSERT_EQ(1u, Script().asked.size());
  EXPECT_EQ("Delete|Delete Channel Archive ?", Script().asked[0]);
  EXPECT_EQ(0, GetFilePurgeCount(block_));
  EXPECT_FALSE(IsWindowEnabled(Control(3)));
  EXPECT_TRUE(IsWindowEnabled(Control(2)));
}

}  // namespace
