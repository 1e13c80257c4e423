/*
 * Opens the real Windows file dialogs and checks what they return, then calls the dialogs' hook
 * procedure directly to check its colours. A file dialog blocks the thread that opens it, so a
 * test first calls PrepareFileDialog, then creates a DialogDriver, then makes the blocking Choose
 * call. The driver's worker thread finds the dialog, records its title and presses a button, which
 * lets the blocked call return. The fixture puts back the shell generation and the current
 * directory, which would otherwise carry over into the next test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "server/file_dialogs_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

constexpr int kFileNameEdit = 0x480;  // the old-style dialog's file name field

struct DialogSearch {
  HWND found = nullptr;
};

// #32770 is the window class Windows gives its standard dialog boxes. Returning FALSE ends the
// enumeration at the first visible one; hidden ones are passed over, because a dialog exists for a
// moment before it is shown.
BOOL CALLBACK FindDialog(HWND window, LPARAM context) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  reinterpret_cast<DialogSearch*>(context)->found = window;
  return FALSE;
}

// Waits on another thread for the dialog that `thread` opens, photographs it, then
// acts on it. `act` posts its answer.
class DialogDriver {
 public:
  DialogDriver(std::string shot, std::function<void(HWND)> act)
      : thread_(GetCurrentThreadId()), shot_(std::move(shot)), act_(std::move(act)) {
    // The thread starts in the body, after the initialiser list has stored the opening thread's
    // id, the shot name and the action that Run reads.
    worker_ = std::thread([this] { Run(); });
  }
  // Joining here keeps Run from using members that are already destroyed.
  ~DialogDriver() { worker_.join(); }
  bool found() const { return found_; }
  std::string title() const { return title_; }

 private:
  void Run() {
    DialogSearch search;
    // 300 tries with 100 ms between them give the dialog about 30 seconds to appear; after that
    // found_ stays false and nothing is pressed.
    for (int i = 0; i < 300 && !search.found; ++i) {
      EnumThreadWindows(thread_, FindDialog, reinterpret_cast<LPARAM>(&search));
      if (!search.found) Sleep(100);
    }
    if (!search.found) return;
    found_ = true;
    char title[128] = "";
    GetWindowTextA(search.found, title, sizeof title);
    // Stored before act_ closes the dialog, so the test can read the title once its Choose call
    // has returned.
    title_ = title;
    // Returns once the dialog's thread handles messages; then the painting is flushed.
    SendMessageA(search.found, WM_NULL, 0, 0);
    RedrawWindow(search.found, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendMessageA(search.found, WM_NULL, 0, 0);
    Sleep(300);
    if (!shot_.empty()) SaveArtifactShot(search.found, shot_);
    act_(search.found);
  }

  DWORD thread_;
  std::string shot_;
  std::function<void(HWND)> act_;
  std::atomic<bool> found_{false};
  std::string title_;
  std::thread worker_;
};

void PressCancel(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

std::function<void(HWND)> TypeNameAndPressOk(const std::string& name) {
  return [name](HWND dialog) {
    // Setting the text waits until the edit field has taken it, so the name is in place before the
    // posted OK is handled.
    SetDlgItemTextA(dialog, kFileNameEdit, name.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
}

// The old-style dialogs move the process's current directory as the user browses:
// each test puts it back, so that its folders can be removed.
class FileDialogs : public testing::Test {
 protected:
  void SetUp() override {
    // One test switches to generation 2; resetting it at both ends keeps the others on 1 whatever
    // ran before.
    SetFileDialogShellGeneration(1);
    GetCurrentDirectoryA(sizeof directory_, directory_);
  }
  void TearDown() override {
    SetFileDialogShellGeneration(1);
    SetCurrentDirectoryA(directory_);
  }
  char directory_[MAX_PATH] = "";
};

TEST_F(FileDialogs, CancelledOpenAndSaveDialogsAnswerZero) {
  HostWindow owner("PlatewellDialogOwner");
  char path[kFileDialogPathSize] = "";
  {
    PrepareFileDialog(owner.get(), kFileDialogConfiguration);
    DialogDriver driver("open_dialog", PressCancel);
    EXPECT_EQ(ChooseFileToOpen(owner.get(), path, "Open Configuration"), 0);
    EXPECT_TRUE(driver.found());
    EXPECT_EQ(driver.title(), "Open Configuration");
  }
  {
    PrepareFileDialog(owner.get(), kFileDialogConfiguration);
    DialogDriver driver("save_dialog", PressCancel);
    EXPECT_EQ(ChooseFileToSave(owner.get(), path, "Save Configuration"), 0);
    EXPECT_TRUE(driver.found());
    EXPECT_EQ(driver.title(), "Save Configuration");
  }
  EXPECT_STREQ(path, "");
}

TEST_F(FileDialogs, ExplorerStyleDialogsOnTheNewShellCancelToo) {
  SetFileDialogShellGeneration(2);
  EXPECT_EQ(GetFileDialogShellGeneration(), 2);
  char path[kFileDialogPathSize] = "";
  PrepareFileDialog(nullptr, kFileDialogAnyFile);
  DialogDriver driver("open_dialog_explorer", PressCancel);
  EXPECT_EQ(ChooseFileToOpen(nullptr, path, "Open Configuration"), 0);
  EXPECT_TRUE(driver.found());
}

// Typed names without an extension get the kind's own: report becomes report.scd or report.pgp. A
// typed extension wins, so report.txt stays as it is, and the monitor and start-up kinds leave
// report bare.
TEST_F(FileDialogs, SavingAddsTheKindsExtensionOnlyWhereItHasOne) {
  TempFolder folder;
  struct Case {
    int kind;
    const char* typed;
    const char* expect;
  } cases[] = {{kFileDialogConfiguration, "report", "report.scd"},
               {kFileDialogProfileGroup, "report", "report.pgp"},
               {kFileDialogConfiguration, "report.txt", "report.txt"},
               {kFileDialogMonitor, "report", "report"},
               {kFileDialogStartUp, "report", "report"}};
  for (const Case& c : cases) {
    char path[kFileDialogPathSize] = "";
    PrepareFileDialog(nullptr, c.kind);
    DialogDriver driver("", TypeNameAndPressOk(c.typed));
    EXPECT_NE(ChooseFileToSaveIn(nullptr, path, folder.path().c_str(), "Save Configuration"), 0) << c.kind;
    EXPECT_TRUE(driver.found());
    EXPECT_STREQ(path, (folder / c.expect).c_str()) << c.kind;
  }
}

TEST_F(FileDialogs, AFolderNameTypedIntoTheSaveDialogOpensTheFolder) {
  TempFolder folder;
  ASSERT_TRUE(CreateDirectoryA((folder / "Out").c_str(), nullptr));
  char path[kFileDialogPathSize] = "";
  bool stayedOpen = false;
  PrepareFileDialog(nullptr, kFileDialogConfiguration);
  DialogDriver driver("", [&stayedOpen](HWND dialog) {
    SetDlgItemTextA(dialog, kFileNameEdit, "Out");
    // Sent, not posted, so the dialog has finished handling OK before the next line looks at
    // whether it is still open. The cancel that follows is what ends the blocking call below.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    PressCancel(dialog);
  });
  EXPECT_EQ(ChooseFileToSaveIn(nullptr, path, folder.path().c_str(), "Save Configuration"), 0);
  EXPECT_TRUE(driver.found());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(GetFileAttributesA((folder / "Out.scd").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileDialogs, OpeningAnExistingFileGivesItsFullPath) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "night.scd", "configuration"));
  char path[kFileDialogPathSize] = "";
  const std::string typed = folder / "night.scd";
  PrepareFileDialog(nullptr, kFileDialogConfiguration);
  DialogDriver driver("", TypeNameAndPressOk(typed));
  EXPECT_EQ(ChooseFileToOpen(nullptr, path, "Open Configuration"), 1);
  EXPECT_TRUE(driver.found());
  EXPECT_STREQ(path, typed.c_str());
}

TEST(FileDialogHook, PaintsTheDialogGreyWithBlackButtonAndWhiteStaticTexts) {
  HostWindow dialog("PlatewellHookedDialog", DefWindowProcA, 0, 0, 120, 80);
  // The canvas starts magenta, so a count of 120 * 80 = 9600 grey pixels shows that the hook
  // filled the whole area.
  DibCanvas canvas(120, 80, RGB(255, 0, 255));
  EXPECT_EQ(FileDialogHookProc(dialog.get(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0), 1u);
  EXPECT_EQ(canvas.Count(RGB(128, 128, 128), 0, 0, 120, 80), 120 * 80);

  HBRUSH brushes[2];
  const struct {
    UINT message;
    COLORREF text;
  } cases[] = {{WM_CTLCOLORBTN, RGB(0, 0, 0)}, {WM_CTLCOLORSTATIC, RGB(255, 255, 255)}};
  for (int i = 0; i < 2; ++i) {
    // Mode and colour are first set to values the hook must change; otherwise the checks below
    // could pass on leftovers from the pass before.
    SetBkMode(canvas.dc(), OPAQUE);
    SetTextColor(canvas.dc(), RGB(1, 2, 3));
    brushes[i] = reinterpret_cast<HBRUSH>(
        FileDialogHookProc(dialog.get(), cases[i].message, reinterpret_cast<WPARAM>(canvas.dc()), 0));
    ASSERT_NE(brushes[i], nullptr);
    LOGBRUSH brush;
    GetObject(brushes[i], sizeof brush, &brush);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(128, 128, 128));
    EXPECT_EQ(GetBkMode(canvas.dc()), TRANSPARENT);
    EXPECT_EQ(GetTextColor(canvas.dc()), cases[i].text);
  }
  EXPECT_EQ(brushes[0], brushes[1]);  // one brush for the life of the process
  // Zero leaves the message to the default handling, so edit fields keep their usual colours.
  EXPECT_EQ(FileDialogHookProc(dialog.get(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(canvas.dc()), 0), 0u);
  EXPECT_EQ(FileDialogHookProc(dialog.get(), WM_INITDIALOG, 0, 0), 1u);
  EXPECT_EQ(FileDialogHookProc(dialog.get(), WM_COMMAND, IDOK, 0), 0u);  // not saving: nothing to add
}

}  // namespace
