// The profile editor's "ICC Profiles" page over an ICC profile record.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "profile_editor/icc_page_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// The list of modes on the page; its row index is the mode number.
constexpr int kModeList = 1180;

// The path FakePicker chooses next; empty means the user cancelled.
std::string g_nextPick;
// The profile class the page asked for in the latest pick. SetUp does not reset it, so check it
// only after a click that opens the picker.
int g_lastClass = -1;

int FakePicker(char* fileName, int profileClass) {
  g_lastClass = profileClass;
  if (g_nextPick.empty()) return 0;  // cancelled
  // Copies at most 255 characters and always terminates, so the page's buffer has to hold 256
  // bytes.
  lstrcpynA(fileName, g_nextPick.c_str(), 256);
  return 1;
}

// Puts the page on a visible host window over a fresh record in mode 0, with FakePicker in place
// of the file dialog. Tests act through the controls and check both the screen and the record.
class IccPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NewProfileRecord(&record_), 0);
    SetProfileEntryType(record_, 2);
    SetIccMode(record_, 0);
    SetEditedProfile(record_);
    SetIccProfilePicker(FakePicker);
    g_nextPick.clear();
    host_ = CreateWindowExA(0, "STATIC", "ICC", WS_POPUP | WS_VISIBLE, 30, 30, 480, 340, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(host_, nullptr);
  }

  void TearDown() override {
    // The windows go first, while the record they edit still exists; destroying the host takes its
    // child windows with it.
    if (IsWindow(host_)) DestroyWindow(host_);
    SetIccProfilePicker(nullptr);
    SetEditedProfile(nullptr);
    FreeProfileRecord(&record_);
  }

  void OpenPage() {
    page_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIccPageDialog), host_, IccTabDlgProc, 0);
    ASSERT_NE(page_, nullptr);
    SetWindowPos(page_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  }

  void ChooseMode(int mode) {
    SendDlgItemMessageA(page_, kModeList, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
    // CB_SETCURSEL does not notify the parent, so the page would keep showing the old mode without
    // this message.
    SendMessageA(page_, WM_COMMAND, MAKEWPARAM(kModeList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page_, kModeList)));
  }

  void Click(int id) {
    // The buttons sit on the mode page, not on page_, and a mode change can bring another window,
    // so it is asked for on each click.
    HWND child = CurrentIccModePage();
    SendMessageA(child, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(child, id)));
  }

  std::string ShownText(int id) {
    char text[300] = "";
    GetDlgItemTextA(CurrentIccModePage(), id, text, sizeof text);
    return text;
  }

  // Reads a profile name and its intent from the record itself, to check what was stored and not
  // just what is shown.
  void Slot(int group, int slot, std::string* name, int* intent) {
    char text[256] = "";
    GetIccProfileSlot(record_, text, intent, group, slot);
    *name = text;
  }

  ProfileRecord* record_ = nullptr;
  HWND host_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(IccPageTest, NewProfileOpensInScannerModeWithTheChannelMonitor) {
  OpenPage();
  HWND child = CurrentIccModePage();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(page_, kModeList, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ShownText(1279), "");
  EXPECT_EQ(ShownText(1278), "ICC Scanner Profile");
  EXPECT_EQ(GetDlgItem(child, 1281), nullptr);  // no intent list in scanner mode
  EXPECT_EQ(IsDlgButtonChecked(child, 1283), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 1293)));
  EXPECT_EQ(EditorPageIndex(), 6);
  RECT placed;
  GetWindowRect(child, &placed);
  POINT origin = {placed.left, placed.top};
  // GetWindowRect gives screen coordinates, so the corner is converted before it is compared with
  // a place inside the page.
  ScreenToClient(page_, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 35);
  LetWindowsSettle(50);
  SaveArtifactShot(page_, "profile_icc_page_mode0");
}

// Picks a profile in mode 1, sees the same field empty in mode 2 and finds the path again on the
// way back.
TEST_F(IccPageTest, EachModeKeepsItsOwnProfiles) {
  OpenPage();
  ChooseMode(1);
  g_nextPick = "C:\\Profiles\\press.icc";
  Click(1277);
  EXPECT_EQ(g_lastClass, 2);
  EXPECT_EQ(ShownText(1279), "C:\\Profiles\\press.icc");
  ChooseMode(2);
  EXPECT_EQ(ShownText(1279), "");
  ChooseMode(1);
  EXPECT_EQ(ShownText(1279), "C:\\Profiles\\press.icc");
  EXPECT_EQ(GetIccMode(record_), 1);
}

TEST_F(IccPageTest, ProoferIntentSurvivesANewProfileAndACancelledPickChangesNothing) {
  OpenPage();
  ChooseMode(2);
  HWND child = CurrentIccModePage();
  // The intent is chosen before any profile, so the pick that follows has to keep the 3 and not
  // reset it.
  SendDlgItemMessageA(child, 1290, CB_SETCURSEL, 3, 0);
  SendMessageA(child, WM_COMMAND, MAKEWPARAM(1290, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(child, 1290)));
  g_nextPick = "C:\\Profiles\\proofer.icc";
  Click(1287);
  EXPECT_EQ(g_lastClass, 10);
  std::string name;
  int intent = -1;
  Slot(2, 1, &name, &intent);
  EXPECT_EQ(name, "C:\\Profiles\\proofer.icc");
  EXPECT_EQ(intent, 3);
  // With no path set the picker reports a cancel, and both the record and the shown text must keep
  // the earlier profile.
  g_nextPick.clear();
  Click(1287);
  Slot(2, 1, &name, &intent);
  EXPECT_EQ(name, "C:\\Profiles\\proofer.icc");
  EXPECT_EQ(ShownText(1288), "C:\\Profiles\\proofer.icc");
  LetWindowsSettle(50);
  SaveArtifactShot(page_, "profile_icc_page_mode2");
}

TEST_F(IccPageTest, MonitorFromAnIccProfileEnablesItsChoice) {
  OpenPage();
  ChooseMode(1);
  HWND child = CurrentIccModePage();
  CheckRadioButton(child, 1283, 1284, 1284);
  // CheckRadioButton only changes the marks and sends no click, so the page is told separately.
  Click(1284);
  EXPECT_EQ(GetIccProfileChoice(record_), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(child, 1293)));
  g_nextPick = "C:\\Profiles\\monitor.icc";
  Click(1293);
  EXPECT_EQ(g_lastClass, 0);
  std::string name;
  int intent = -1;
  Slot(1, 1, &name, &intent);
  EXPECT_EQ(name, "C:\\Profiles\\monitor.icc");
  EXPECT_EQ(intent, 0);
}

TEST_F(IccPageTest, ProofModeIsWrittenIntoTheProfileFile) {
  OpenPage();
  ChooseMode(2);
  TempFolder folder;
  const std::string path = folder / "proof.prf";
  ASSERT_EQ(WriteProfileFile(record_, path.c_str()), 0);
  const std::string bytes = ReadTestFile(path);
  ASSERT_EQ(bytes.size(), 27053u);
  // The mode chosen on the page is stored in the eighth byte from the end of the file: 27053 - 8 =
  // 27045.
  EXPECT_EQ(bytes[27045], 2);
  EXPECT_EQ(bytes[3601], 3);
}

// Windows may give a destroyed window's handle to a new one. If the page kept its old mode page
// handle, a later mode change could destroy the bystander instead.
TEST_F(IccPageTest, AWindowMadeAfterThePageClosedSurvivesTheNextPage) {
  OpenPage();
  DestroyWindow(page_);
  EXPECT_EQ(CurrentIccModePage(), nullptr);
  HWND bystander = CreateWindowExA(0, "STATIC", "bystander", WS_CHILD, 0, 0, 10, 10, host_, nullptr, nullptr, nullptr);
  OpenPage();
  ChooseMode(1);
  ChooseMode(2);
  EXPECT_TRUE(IsWindow(bystander));
}

TEST_F(IccPageTest, AStoredModeOutsideTheListShowsNoModePage) {
  // A mode the page does not know is shown as no selection; nothing is stored.
  ASSERT_EQ(CreateIccModePage(3, host_, nullptr, 1), nullptr);
  // Mode 1 is known to the page, yet a last argument of 0 still gives no window.
  ASSERT_EQ(CreateIccModePage(1, host_, nullptr, 0), nullptr);
}

}  // namespace
