// The folder chooser in both forms, driven through its dialogs: the "Change Directory"
// dialog (173) with its option dialogs, and the new shell's open-file form, chosen by
// setting the shell generation to 2.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "step_driver_win32.h"
#include "server/program_shell_win32.h"
#include "setup/folder_chooser_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "tests/support/temp_folder.h"

namespace {

// Boxes in the order they came up, each as "caption|text". SetUp empties the list, so a test can
// check its size and positions directly.
std::vector<std::string> g_boxes;
// The name AnswerPrompt gives when the dialog asks for a new folder. SetUp does not clear it, so a
// test that reaches the prompt has to set it first.
std::string g_promptName;

// Answers IDOK at once, and joins caption and text so that one comparison checks both.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

int AnswerPrompt(HWND, char* name) {
  // The 32 counts the terminator, so a name longer than 31 characters arrives cut.
  std::snprintf(name, 32, "%s", g_promptName.c_str());
  return 1;
}

// MAX_PATH is 260 with the terminator, so even the 257-character folder used further down can be
// read back.
std::string CurrentFolder() {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  return folder;
}

// Reads the rows of list 1000 in the order shown. Folder rows carry brackets, as in "[Alpha]", so
// callers must compare and highlight with the brackets included.
std::vector<std::string> ListItems(HWND dialog) {
  std::vector<std::string> items;
  HWND list = GetDlgItem(dialog, 1000);
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT is given no buffer size and copies the whole row, so this buffer has to be longer
    // than any row a folder name can make.
    char item[300] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
    items.push_back(item);
  }
  return items;
}

// Highlights a list item as a click does (the dialog hears LBN_SELCHANGE).
void Highlight(HWND dialog, const char* item) {
  HWND list = GetDlgItem(dialog, 1000);
  // A start index of -1 searches from the top, and the exact match keeps one name from finding a
  // longer one that begins the same way. A missing item gives LB_ERR (-1), and setting that as the
  // selection clears the highlight.
  const LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
  SendMessageA(list, LB_SETCURSEL, index, 0);
  // LB_SETCURSEL does not notify the parent, so the dialog would not update its buttons without
  // this message.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// A real double click selects the row first, so the highlight comes first here too. Both messages
// are sent, not posted, so the dialog has handled them on return and a caller can read the new
// folder straight away.
void DoubleClick(HWND dialog, const char* item) {
  Highlight(dialog, item);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, LBN_DBLCLK), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1000)));
}

// Clicks a button later, from the dialog's own loop (it may open a dialog of its own).
void Click(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A control that does not exist also reads as disabled.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Acts on the dialog once it has been on top for a few ticks (painted).
ModalStep OnDialog(const char* caption, std::function<void(HWND)> action) {
  // Shared rather than captured by value, because the step is copied into a std::function and all
  // copies have to count in the same place.
  auto seen = std::make_shared<int>(0);
  return [caption, action, seen]() {
    // Looked up again on each call, so a dialog that closed and came back under the same caption
    // is never reached through an old handle.
    HWND dialog = DialogTitled(caption);
    if (!dialog) {
      *seen = 0;
      return false;
    }
    // The first two sightings count 1 and 2 and return false; the third runs the action. A call
    // that finds no dialog sets the count back to 0, so the sightings must be consecutive.
    if (++*seen < 3) return false;
    action(dialog);
    return true;
  };
}

// Gives each test a start folder with two subfolders and a file, records boxes and answers the
// name prompt without a user. The chooser moves the process-wide current folder, so that is saved
// and put back around each test.
class FolderChooser : public testing::Test {
 protected:
  void SetUp() override {
    Shell().shellGeneration = 1;  // the dialog form, whatever an earlier test set
    g_boxes.clear();
    SetSetupBoxObserver(RecordBox);
    SetFolderNamePromptForTest(AnswerPrompt);
    GetCurrentDirectoryA(sizeof original_, original_);
    start_ = temp_ / "Start";
    CreateDirectoryA(start_.c_str(), nullptr);
    CreateDirectoryA((start_ + "\\Alpha").c_str(), nullptr);
    CreateDirectoryA((start_ + "\\Beta").c_str(), nullptr);
    // A plain file beside the folders, so that a list holding only "[..]", "[Alpha]" and "[Beta]"
    // shows that files are left out.
    WriteTestFile(start_ + "\\file.txt", "x");
  }
  void TearDown() override {
    SetSetupBoxObserver(nullptr);
    SetFolderNamePromptForTest(nullptr);
    Shell().shellGeneration = 1;
    // Windows does not remove a folder that is a process's current one, so the process steps out
    // before temp_ is destroyed.
    SetCurrentDirectoryA(original_);
  }

  TempFolder temp_;
  std::string start_;
  char original_[MAX_PATH] = "";
};

// Visits the chooser twice with the option dialog between: the first visit reads the controls and
// opens "Options", the second selects Alpha. The steps only store what they see, and the checks
// run after SelectFolder has returned.
TEST_F(FolderChooser, ChangeDirectoryShowsSubfoldersAndSelectsTheHighlightedOne) {
  // The values all differ, so an option written to the wrong place shows up. Kind 100 is the one
  // whose button reads "Options".
  int32_t kind = 100, delayRead = 0, option2 = 22, option3 = 33;
  std::vector<std::string> items;
  // Each flag except optionsEnabled and the subfolder pair starts at the opposite of a false
  // expectation, and those start false where true is expected, so a step that never ran cannot
  // pass.
  bool subfolderButtons[3] = {}, parentButtons[2] = {true, true}, optionsEnabled = false, delayShown = true;
  std::string currentText, highlightedText, optionsText;
  // The driver has to exist before SelectFolder is called, because that call does not return until
  // the dialog closes.
  ModalDriver driver({
      WaitTicks(4),
      OnDialog("Input folder", [&](HWND d) {
        items = ListItems(d);
        currentText = WindowText(GetDlgItem(d, 1));
        optionsText = WindowText(GetDlgItem(d, 1010));
        optionsEnabled = Enabled(d, 1010);
        Highlight(d, "[Alpha]");
        subfolderButtons[0] = Enabled(d, 3);
        subfolderButtons[1] = Enabled(d, 1094);
        highlightedText = WindowText(GetDlgItem(d, 3));
        ShootWindow(d, "folder_chooser_173");
        Highlight(d, "[..]");
        parentButtons[0] = Enabled(d, 3);
        parentButtons[1] = Enabled(d, 1094);
        Click(d, 1010);
      }),
      OnDialog("Options", [&](HWND d) {
        delayShown = IsDlgButtonChecked(d, 1007) == BST_CHECKED;
        CheckDlgButton(d, 1007, BST_CHECKED);
        ShootWindow(d, "folder_chooser_118_options");
        Click(d, IDOK);
      }),
      OnDialog("Input folder", [&](HWND d) {
        // The last row highlighted was "[..]", which leaves button 3 disabled, so Alpha has to be
        // highlighted again before the click.
        Highlight(d, "[Alpha]");
        Click(d, 3);
      }),
  });
  char out[256] = "unchanged";
  ASSERT_EQ(SelectFolder(nullptr, "Input folder", start_.c_str(), out, sizeof out, &kind, &delayRead, &option2,
                         &option3),
            1);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  EXPECT_EQ(std::string(out), start_ + "\\Alpha");
  // Selecting a folder also makes it the current folder of the process, not just the text in the
  // buffer.
  EXPECT_EQ(CurrentFolder(), start_ + "\\Alpha");
  EXPECT_EQ(items, std::vector<std::string>({"[..]", "[Alpha]", "[Beta]"}));
  // rfind with position 0 can match only at the start, so this is a "begins with" check.
  EXPECT_EQ(currentText.rfind("Select Folder ", 0), 0u);
  EXPECT_EQ(highlightedText.rfind("Select Folder ", 0), 0u);
  EXPECT_NE(highlightedText.find("Alpha"), std::string::npos) << highlightedText;
  EXPECT_TRUE(subfolderButtons[0] && subfolderButtons[1]);
  // The parent row is not a folder to select: highlighting it turns off both buttons that Alpha
  // turned on.
  EXPECT_FALSE(parentButtons[0] || parentButtons[1]);
  EXPECT_EQ(optionsText, "Options");
  EXPECT_TRUE(optionsEnabled);
  EXPECT_FALSE(delayShown);
  EXPECT_EQ(delayRead, 1);  // the delay-read flag comes back
  EXPECT_EQ(kind, 100);
  EXPECT_EQ(option2, 22);
  EXPECT_EQ(option3, 33);
}

// Walks into Beta, back up and into Alpha, so that Cancel happens away from the start folder and
// the return to it can be seen. The buffer must keep its old text.
TEST_F(FolderChooser, CancelReturnsToTheStartFolder) {
  std::string entered;
  ModalDriver driver({
      WaitTicks(2),
      OnDialog("Pick", [&](HWND d) {
        DoubleClick(d, "[Beta]");
        entered = CurrentFolder();
        DoubleClick(d, "[..]");
        DoubleClick(d, "[Alpha]");
        Click(d, IDCANCEL);
      }),
  });
  char out[256] = "unchanged";
  // All four option pointers may be null.
  EXPECT_EQ(SelectFolder(nullptr, "Pick", start_.c_str(), out, sizeof out, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_TRUE(driver.Finished());
  EXPECT_EQ(entered, start_ + "\\Beta");
  EXPECT_STREQ(out, "unchanged");
  EXPECT_EQ(CurrentFolder(), start_);
}

// A start folder on another drive: the dialog opens there with that drive chosen, and
// Cancel leaves the process there.
TEST_F(FolderChooser, StartOnAnotherDriveAndCancelStaysThere) {
  const std::string other = "Z:\\tmp";
  // Only a machine with this folder can run the test; elsewhere it is skipped, not failed.
  if (GetFileAttributesA(other.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no Z:\\tmp here";
  std::string shownFolder, drive;
  ModalDriver driver({
      WaitTicks(2),
      OnDialog("Pick", [&](HWND d) {
        shownFolder = CurrentFolder();
        drive = WindowText(GetDlgItem(d, 1005));
        // Moves up to the root of the drive first, so that ending in Z:\tmp proves Cancel went
        // back there.
        DoubleClick(d, "[..]");
        Click(d, IDCANCEL);
      }),
  });
  char out[256] = "";
  EXPECT_EQ(SelectFolder(nullptr, "Pick", other.c_str(), out, sizeof out, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_TRUE(driver.Finished());
  EXPECT_STRCASEEQ(shownFolder.c_str(), other.c_str());
  // Windows drive lists write a drive as "[-Z-]"; only the start is compared, since more text may
  // follow.
  EXPECT_EQ(drive.rfind("[-Z-]", 0), 0u) << drive;
  EXPECT_STRCASEEQ(CurrentFolder().c_str(), other.c_str());
}

// Tries four names that must be refused, then one that already exists, then a good one, all in a
// single dialog. The good one is also entered, so a plain OK afterwards selects it.
TEST_F(FolderChooser, CreateDirMakesOneFolderHereAndRefusesOthers) {
  std::vector<std::string> afterCreate;
  std::string afterCreateFolder;
  ModalDriver driver({
      WaitTicks(2),
      OnDialog("Pick", [&](HWND d) {
        // Two of these climb out of the folder, one holds a drive colon and one is a wildcard.
        // Each has to end in a refusal box and no folder.
        for (const char* bad : {"..", "..\\evil", "a:b", "*"}) {
          g_promptName = bad;
          // Sending is fine here, because AnswerPrompt replies at once and no second dialog has to
          // be driven. The creation is finished when the call returns.
          SendMessageA(d, WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
        }
        g_promptName = "Alpha";  // there already: the creation fails
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
        g_promptName = "New";
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
        // The dialog now stands in the new, empty folder, so only the parent row is left.
        afterCreate = ListItems(d);
        afterCreateFolder = CurrentFolder();
        Click(d, IDOK);
      }),
  });
  char out[256] = "";
  ASSERT_EQ(SelectFolder(nullptr, "Pick", start_.c_str(), out, sizeof out, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_TRUE(driver.Finished());
  EXPECT_EQ(std::string(out), start_ + "\\New");
  EXPECT_EQ(afterCreateFolder, start_ + "\\New");
  EXPECT_EQ(afterCreate, std::vector<std::string>({"[..]"}));
  // Four refusals and the failed Alpha make five; creating "New" shows no box.
  ASSERT_EQ(g_boxes.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_boxes[i].rfind("Create dir|A name cannot contain any of these characters:", 0), 0u) << g_boxes[i];
  }
  EXPECT_EQ(g_boxes[4], "Failed to create directory|" + start_ + "\\Alpha");
  // From the start folder, "..\evil" would have landed here, one level up.
  EXPECT_EQ(GetFileAttributesA((temp_ / "evil").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Kind 0 gives the same button another label, "Auto Routing", and another dialog. Ticking the box
// there and confirming leaves the kind and all three options as the caller passed them.
TEST_F(FolderChooser, RoutingDialogShowsItsControlsAndOptionsPassThrough) {
  int32_t kind = 0, option1 = 7, option2 = 8, option3 = 9;
  std::string buttonText;
  bool useChecked = true;
  LRESULT listCount = -1;
  ModalDriver driver({
      WaitTicks(2),
      OnDialog("Output folder", [&](HWND d) {
        buttonText = WindowText(GetDlgItem(d, 1010));
        Click(d, 1010);
      }),
      OnDialog("Automatic folder routing", [&](HWND d) {
        useChecked = IsDlgButtonChecked(d, 1179) == BST_CHECKED;
        listCount = SendDlgItemMessageA(d, 1180, CB_GETCOUNT, 0, 0);
        CheckDlgButton(d, 1179, BST_CHECKED);
        ShootWindow(d, "folder_chooser_routing");
        // The Enter key reaches a dialog as IDOK without a control handle, unlike the button
        // clicks made by Click.
        PostMessageA(d, WM_COMMAND, IDOK, 0);  // Enter
      }),
      OnDialog("Output folder", [&](HWND d) { Click(d, IDOK); }),
  });
  char out[256] = "";
  ASSERT_EQ(SelectFolder(nullptr, "Output folder", start_.c_str(), out, sizeof out, &kind, &option1, &option2,
                         &option3),
            1);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  EXPECT_EQ(std::string(out), start_);
  EXPECT_EQ(buttonText, "Auto Routing");
  EXPECT_FALSE(useChecked);
  EXPECT_EQ(listCount, 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(option1, 7);
  EXPECT_EQ(option2, 8);
  EXPECT_EQ(option3, 9);
}

// There are two ways to offer no options: a kind of -1, and no kind pointer at all, for which 999
// stands in the loop.
TEST_F(FolderChooser, WithoutOptionsTheOptionsButtonIsDisabled) {
  for (int32_t kindValue : {-1, 999}) {
    int32_t kind = kindValue;
    bool enabled = kindValue != -1 ? false : true;
    ModalDriver driver({
        WaitTicks(2),
        OnDialog("Pick", [&](HWND d) {
          enabled = Enabled(d, 1010);
          Click(d, IDCANCEL);
        }),
    });
    char out[256] = "";
    SelectFolder(nullptr, "Pick", start_.c_str(), out, sizeof out, kindValue == 999 ? nullptr : &kind, nullptr,
                 nullptr, nullptr);
    ASSERT_TRUE(driver.Finished());
    EXPECT_FALSE(enabled) << kindValue;
  }
}

// A folder of exactly `length` characters below the temp folder, made of levels.
std::string DeepFolder(const std::string& root, size_t length) {
  std::string folder = root;
  // A level needs a separator and at least one character. With a root of 40 and a length of 200,
  // three levels of 50 give 91, 142 and 193, and a last one of 6 gives exactly 200. A root one
  // character short of the length is returned as it is, so callers that need the exact size should
  // check it.
  while (folder.size() + 1 < length) {
    const size_t level = std::min<size_t>(50, length - folder.size() - 1);
    folder += "\\" + std::string(level, 'd');
    // CreateDirectoryA makes only the last part of a path, so each level is made before the next
    // is added.
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  return folder;
}

// Passes a 200-character folder through the dialog form and the new shell's form into a 256-byte
// buffer, then into one of 100 bytes, where OK has to fail without writing a shortened path.
TEST_F(FolderChooser, LongFolderComesBackWholeFromBothForms) {
  const std::string deep = DeepFolder(temp_.path(), 200);
  ASSERT_EQ(deep.size(), 200u);
  for (int generation : {1, 2}) {
    Shell().shellGeneration = generation;
    ModalDriver driver({
        WaitTicks(6),
        OnDialog("Deep", [generation](HWND d) {
          if (generation == 1) {
            Click(d, IDOK);
            return;
          }
          Click(d, IDOK);
        }),
    });
    char out[256] = "";
    ASSERT_EQ(SelectFolder(nullptr, "Deep", deep.c_str(), out, sizeof out, nullptr, nullptr, nullptr, nullptr), 1)
        << generation;
    ASSERT_TRUE(driver.Finished());
    EXPECT_EQ(std::string(out), deep) << generation;
    // OK left the process in the deep folder, so it steps back and the second form starts from the
    // same place as the first.
    SetCurrentDirectoryA(original_);
  }
  // A buffer too small for the folder takes nothing.
  Shell().shellGeneration = 1;
  ModalDriver driver({WaitTicks(2), OnDialog("Deep", [](HWND d) { Click(d, IDOK); })});
  char small[100] = "unchanged";
  EXPECT_EQ(SelectFolder(nullptr, "Deep", deep.c_str(), small, sizeof small, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(small, "unchanged");
  // One box in all, so the two successful rounds before showed none.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Deep|A full path of at most 255 characters is needed:\n" + deep);
}

// The name field can have either of two ids; 0x47C is tried first. The result is null when the
// dialog has neither.
HWND FileNameControl(HWND dialog) {
  return GetDlgItem(dialog, 0x47C) ? GetDlgItem(dialog, 0x47C) : GetDlgItem(dialog, 0x480);
}

TEST_F(FolderChooser, ExplorerFormShowsOnlyTheFolderViewAndNamesTheFolderOnOk) {
  Shell().shellGeneration = 2;
  // The 5 is neither 0 nor 1, so a flag written back by mistake would be noticed.
  int32_t kind = 100, delayRead = 5;
  std::string okText, cancelText;
  bool nameHidden = false, typeHidden = false;
  ModalDriver driver({
      WaitTicks(8),
      OnDialog("Select Folder", [&](HWND d) {
        okText = WindowText(GetDlgItem(d, IDOK));
        cancelText = WindowText(GetDlgItem(d, IDCANCEL));
        // IsWindowVisible is also false for a control that is not there, so absent and hidden both
        // pass.
        nameHidden = !IsWindowVisible(FileNameControl(d));
        typeHidden = !IsWindowVisible(GetDlgItem(d, 0x470));
        ShootWindow(d, "folder_chooser_explorer");
        Click(d, IDOK);
      }),
  });
  char out[256] = "";
  ASSERT_EQ(SelectFolder(nullptr, "Select Folder", start_.c_str(), out, sizeof out, &kind, &delayRead, nullptr,
                         nullptr),
            1);
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  // The OK button carries only the last part of the path, not the whole folder.
  EXPECT_EQ(okText, "Select Folder Start");
  EXPECT_EQ(cancelText, "Cancel");
  EXPECT_TRUE(nameHidden && typeHidden);
  EXPECT_EQ(std::string(out), start_);
  EXPECT_EQ(kind, 100);  // the new shell's form offers no options
  EXPECT_EQ(delayRead, 5);
}

// Moving up to the root of C: names "C:\\" on OK, and OK answers "C:\\", never the
// drive-relative "C:".
TEST_F(FolderChooser, ExplorerFormReturnsTheDriveRootWithItsBackslash) {
  Shell().shellGeneration = 2;
  constexpr int kUpFolderCommand = 0xA001;  // the dialog's "up one level" tool button
  std::string okText;
  ModalDriver driver({
      WaitTicks(8),
      OnDialog("Root", [&](HWND) {}),
      [&]() {
        // This step repeats itself: while the button does not yet name the root it sends one "up"
        // command and returns false, so the next call reads the new label. The temp folder
        // therefore has to be on drive C:, or the label never matches.
        HWND d = DialogTitled("Root");
        if (!d) return false;
        okText = WindowText(GetDlgItem(d, IDOK));
        if (okText != "Select Folder C:\\") {
          SendMessageA(d, WM_COMMAND, kUpFolderCommand, 0);
          return false;
        }
        okText = WindowText(GetDlgItem(d, IDOK));
        ShootWindow(d, "folder_chooser_explorer_root");
        Click(d, IDOK);
        return true;
      },
  }, 15000);
  char out[256] = "";
  ASSERT_EQ(SelectFolder(nullptr, "Root", start_.c_str(), out, sizeof out, nullptr, nullptr, nullptr, nullptr), 1)
      << okText;
  ASSERT_TRUE(driver.Finished()) << "stopped at step " << driver.NextStep();
  EXPECT_EQ(okText, "Select Folder C:\\");
  EXPECT_STREQ(out, "C:\\");
}

// A current folder too long for a 256-byte field can be neither selected nor opened
// into.
TEST_F(FolderChooser, FolderOverTheFieldSizeCannotBeSelected) {
  // A 256-byte field holds 255 characters and the terminator, so 257 is too long by two.
  const std::string deep = DeepFolder(temp_.path(), 257);
  // A trial only: the chooser has to enter this folder itself, so the test is skipped where
  // Windows will not, and the next line steps straight back.
  if (!SetCurrentDirectoryA(deep.c_str())) GTEST_SKIP() << "the system refuses a current folder this long";
  SetCurrentDirectoryA(original_);
  bool currentEnabled = true, subfolderEnabled = true;
  std::string shown;
  // Gives the list a subfolder to highlight, so the subfolder button is tested as well; its path
  // is 259 characters.
  CreateDirectoryA((deep + "\\x").c_str(), nullptr);
  ModalDriver driver({
      WaitTicks(2),
      OnDialog("Deep", [&](HWND d) {
        shown = CurrentFolder();
        Highlight(d, "[x]");
        currentEnabled = Enabled(d, IDOK);
        subfolderEnabled = Enabled(d, 3);
        // A disabled button cannot be clicked, but a sent command still reaches the dialog
        // procedure, so the handler has to refuse as well. The dialog must stay open for the
        // Cancel that follows.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // does nothing
        Click(d, IDCANCEL);
      }),
  });
  char out[256] = "unchanged";
  EXPECT_EQ(SelectFolder(nullptr, "Deep", deep.c_str(), out, sizeof out, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_TRUE(driver.Finished());
  EXPECT_EQ(shown, deep);
  EXPECT_FALSE(currentEnabled);
  EXPECT_FALSE(subfolderEnabled);
  EXPECT_STREQ(out, "unchanged");
}

}  // namespace
