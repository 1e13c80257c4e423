/*
 * Runs the real ICC profile picker and checks what it lists, what it returns and what it writes to
 * the caller's buffer. The call blocks its thread while the dialog is open, so a test that expects
 * a window first builds a driver, whose worker thread finds the dialog, copies its rows and then
 * cancels it or chooses a file. The fixture puts known profiles into the system colour folder and
 * deletes them afterwards. A last test reads the profiles built into the program.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "colour/builtin_profiles.h"
#include "colour/icc_profile_picker.h"
#include "platform/colour_management/colour_management.h"
#include "resources/resource_ids.h"
#include "tests/support/icc_test_profiles.h"
#include "tests/support/window_shot_win32.h"

namespace {

struct Row {
  std::string description, file, deviceClass;
};

// The message carries a pointer to a local buffer, which works because the list belongs to this
// same process. An unanswered message leaves the text empty.
std::string CellText(HWND list, int item, int column) {
  char text[260] = "";
  LVITEMA cell = {};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&cell));
  return text;
}

// Waits on another thread for the picker, reads and photographs it, then acts on it.
class PickerDriver {
 public:
  explicit PickerDriver(std::function<void(HWND)> act, std::string shot = "")
      : act_(std::move(act)), shot_(std::move(shot)) {
    // Started in the constructor body, when all members already hold their initial values, since
    // Run uses them at once.
    worker_ = std::thread([this] { Run(); });
  }
  // Waits for the worker, which gives up after 30 seconds when no dialog appears; without the
  // join, destroying a running thread would end the program.
  ~PickerDriver() { worker_.join(); }
  bool found() const { return found_; }
  // Filled by the worker before it acts on the dialog, so a test may read it once the picker has
  // returned and found() is true.
  std::vector<Row> rows;
  bool okEnabledAtStart = true;

 private:
  void Run() {
    HWND dialog = WaitForWindow("#32770", "Select ICC Profile", 30000);
    if (!dialog) return;
    found_ = true;
    // A sent message returns only after the dialog's own thread has handled it, so the picker is
    // answering messages before its list is read.
    SendMessageA(dialog, WM_NULL, 0, 0);
    HWND list = GetDlgItem(dialog, IDC_CMPICK_LIST);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) rows.push_back({CellText(list, i, 0), CellText(list, i, 1), CellText(list, i, 2)});
    // Must be read before act_ runs, because selecting a row may change the button.
    okEnabledAtStart = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
    if (!shot_.empty()) {
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Sleep(300);
      SaveArtifactShot(dialog, shot_);
    }
    // Comes last: after this the dialog may be gone, and the test's thread goes on.
    act_(dialog);
  }

  std::function<void(HWND)> act_;
  std::string shot_;
  std::atomic<bool> found_{false};
  std::thread worker_;
};

// Posted and not sent, so the worker does not wait while the dialog closes.
void PressCancel(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

// Selects the row of a file name and presses OK.
std::function<void(HWND)> ChooseFile(const std::string& file) {
  return [file](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_CMPICK_LIST);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (CellText(list, i, 1) != file) continue;
      LVITEMA state = {};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      // The selection is sent and therefore complete before OK is pressed.
      SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (IsWindow(dialog)) PressCancel(dialog);  // nothing chosen: do not hang
  };
}

// Test profiles in the system colour folder for the life of the fixture.
class ProfilePicker : public testing::Test {
 protected:
  void SetUp() override {
    char folder[kCmPathSize] = "";
    ASSERT_EQ(CmGetSystemProfileFolder(folder, 1, sizeof folder), kCmOk);
    folder_ = folder;
    // The result is ignored because the folder normally exists already; a folder that cannot be
    // written shows in Put.
    CreateDirectoryA(folder_.c_str(), nullptr);
    Put("pw_test_monitor.icc", icc_test::RgbProfile(2.2, false, 0.64, "Platewell test monitor"));
    Put("pw_test_scanner.icm", icc_test::RgbProfile(1.8, true, 0.66, "Platewell test scanner"));
    Put("pw_test_press.icc", icc_test::CmykProfile("Platewell test press"));
    // 200 equal bytes are no valid profile, so this file must not appear in the list of any class.
    Put("pw_test_damaged.icc", std::vector<uint8_t>(200, 0x5A));
    GetCurrentDirectoryA(sizeof current_, current_);
  }
  void TearDown() override {
    for (const std::string& name : files_) DeleteFileA((folder_ + "\\" + name).c_str());
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Recorded for deletion only once written. A failed assertion leaves Put alone, so SetUp still
    // goes on to the next file.
    ASSERT_TRUE(icc_test::WriteFile(folder_ + "\\" + name, bytes));
    files_.push_back(name);
  }
  // The system folder may hold profiles of the machine, so lists are compared by the test files'
  // prefix.
  static std::vector<std::string> Files(const std::vector<Row>& rows, const char* prefix = "pw_test_") {
    std::vector<std::string> files;
    for (const Row& r : rows) {
      if (r.file.rfind(prefix, 0) == 0) files.push_back(r.file);
    }
    return files;
  }
  std::string CurrentFolder() {
    char now[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof now, now);
    return now;
  }

  std::string folder_;
  std::vector<std::string> files_;
  char current_[MAX_PATH] = "";
};

TEST_F(ProfilePicker, MonitorClassListsOnlyMonitorProfilesAndCancelLeavesTheBufferAlone) {
  char name[kPickedNameSize] = "unchanged";
  // Must exist before the call below, which does not return until the driver has closed the
  // dialog.
  PickerDriver driver(PressCancel, "icc_profile_picker");
  EXPECT_EQ(PickIccProfile(name, kPickMonitorProfile), 0);
  ASSERT_TRUE(driver.found());
  EXPECT_STREQ(name, "unchanged");
  EXPECT_EQ(Files(driver.rows), std::vector<std::string>{"pw_test_monitor.icc"});
  for (const Row& r : driver.rows) EXPECT_EQ(r.deviceClass, "mntr") << r.file;
  bool described = false;
  for (const Row& r : driver.rows) described |= r.description == "Platewell test monitor";
  EXPECT_TRUE(described);
  EXPECT_FALSE(driver.okEnabledAtStart) << "OK waits for a selection";
  EXPECT_EQ(CurrentFolder(), current_);
}

TEST_F(ProfilePicker, EachClassOffersItsOwnKindsAndTheChoiceIsTheFullPath) {
  const struct {
    int profileClass;
    std::vector<std::string> files;
    const char* choose;
  } cases[] = {{kPickScannerProfile, {"pw_test_scanner.icm"}, "pw_test_scanner.icm"},
               {kPickOutputProfile, {"pw_test_press.icc"}, "pw_test_press.icc"},
               {kPickAnyProfile, {"pw_test_monitor.icc", "pw_test_press.icc", "pw_test_scanner.icm"}, "pw_test_monitor.icc"}};
  // Each pass builds its own driver, and its destructor joins the worker before the next dialog
  // opens.
  for (const auto& c : cases) {
    char name[kPickedNameSize] = "";
    PickerDriver driver(ChooseFile(c.choose));
    EXPECT_EQ(PickIccProfile(name, c.profileClass), 1) << c.profileClass;
    ASSERT_TRUE(driver.found());
    std::vector<std::string> listed = Files(driver.rows);
    // The expected names are in alphabetical order; the order of rows in the dialog is not under
    // test.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.files) << c.profileClass;
    EXPECT_EQ(std::string(name), folder_ + "\\" + c.choose);
    EXPECT_EQ(CurrentFolder(), current_);
  }
}

TEST_F(ProfilePicker, OtherClassesAnswerZeroWithoutAWindow) {
  // No driver runs here, so a dialog that did open would block the test.
  for (int profileClass : {3, -1, 9, 11}) {
    char name[kPickedNameSize] = "unchanged";
    EXPECT_EQ(PickIccProfile(name, profileClass), 0);
    EXPECT_STREQ(name, "unchanged");
  }
  EXPECT_EQ(PickIccProfile(nullptr, kPickMonitorProfile), 0);
}

TEST(BuiltInProfileResources, TheProgramCarriesTheDisplayAndLabProfiles) {
  const ByteSpan display = FindBuiltInProfile(kGenericDisplayProfile), lab = FindBuiltInProfile(kLabIdentityProfile);
  // An ICC profile starts with a 128-byte header whose bytes 12 to 15 hold the device class, so
  // the reads below need more than that.
  ASSERT_GT(display.size, 128);
  ASSERT_GT(lab.size, 128);
  const auto* d = static_cast<const uint8_t*>(display.data);
  const auto* l = static_cast<const uint8_t*>(lab.data);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 12), 4), "mntr");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l + 12), 4), "abst");
  EXPECT_EQ(FindBuiltInProfile("IDR_NONE").data, nullptr);
}

}  // namespace
