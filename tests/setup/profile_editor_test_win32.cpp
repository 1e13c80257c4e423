// The profile editor run for real: the new-profile wizard and the editor sheet are
// driven by messages from a timer on the test thread, and the ".prf" files they write
// are read back at their byte offsets (file offset = 33 + entry offset) and through
// the colour layer's reader.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/ini_store.h"
#include "base/language_strings.h"
#include "colour/profile_curves.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "colour/profile_settings.h"
#include "profile_editor/editor_colours_win32.h"
#include "profile_editor/profile_charts_win32.h"
#include "profile_editor/profile_editor_pages_win32.h"
#include "profile_editor/profile_editor_win32.h"
#include "server/program_fonts_win32.h"
#include "server/spin_control_win32.h"
#include "setup/setup_boxes_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/support/fake_ini_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// --- Boxes: recorded and answered from a queue (IDOK when it is empty) ---

struct ShownBox {
  // Both texts are copied into strings, because the caller's pointers may be gone by the time a
  // test checks the boxes after the dialog has closed.
  std::string text, caption;
  UINT style;
};
std::vector<ShownBox> g_boxes;
// Taken from the front, one answer per box in the order the boxes appear. Answers left over stay
// here until SetUp or a test replaces them.
std::vector<int> g_answers;

// Stands in for the message box while SetUp has it installed, so nothing waits for a user. The box
// is recorded before an answer is picked. With {IDNO} queued, the first box gets IDNO and a second
// one would get IDOK.
int AnswerBox(const char* text, const char* caption, UINT style) {
  g_boxes.push_back({text, caption, style});
  if (g_answers.empty()) return IDOK;
  const int answer = g_answers.front();
  g_answers.erase(g_answers.begin());
  return answer;
}

// --- The driver: one step per timer tick until it answers true, 5 s at most each ---

using Step = std::function<bool()>;

// Kept in a global because a timer callback without a window gets no pointer of its own to carry
// state. `at` equals the number of steps both after a full run and after a timeout, so `timedOut`
// is needed to tell the two apart.
struct Script {
  std::vector<Step> steps;
  size_t at = 0;
  // Tick count at which the current step became due, not the start of the whole script.
  DWORD started = 0;
  bool timedOut = false;
  // Set while a step runs. A step may handle messages itself, as HoldSpinUp does, and a timer
  // message arriving then would start the same step a second time.
  bool busy = false;
};
Script g_script;

// Tells each visible dialog of the thread to cancel. The message is posted, so no window is
// destroyed while EnumThreadWindows is still walking the list, and TRUE keeps the walk going so
// that nested dialogs are reached too.
BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  char name[32];
  GetClassNameA(window, name, sizeof name);
  if (IsWindowVisible(window) && std::strcmp(name, "#32770") == 0) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// Runs the current step once. A step that answers false stays current and is tried again on the
// next tick. The elapsed time is an unsigned difference, so it holds when the tick count wraps:
// from 0xFFFFFF00 to 0x00000100 is 512 ms. The limit is looked at between calls of a step, so a
// step that blocks inside one call is not timed out.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_script.busy || g_script.at >= g_script.steps.size()) return;
  g_script.busy = true;
  if (g_script.steps[g_script.at]()) {
    ++g_script.at;
    // The clock restarts for the next step, so a long script may run far beyond 5 s in total.
    g_script.started = GetTickCount();
  } else if (GetTickCount() - g_script.started > 5000) {
    g_script.timedOut = true;
    g_script.at = g_script.steps.size();
    // The test thread is inside a modal call at this point. Closing its dialogs lets that call
    // return, so the test fails on Completed() and does not hang.
    EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
  }
  g_script.busy = false;
}

// Must be constructed before the modal call it is to drive, since that call's message loop
// delivers the timer. Drivers share g_script, so two must not live at once: tests with two runs
// put the first in its own block, which stops its timer before the second script replaces the
// first.
class Driver {
 public:
  explicit Driver(std::vector<Step> steps) {
    g_script = Script();
    g_script.steps = std::move(steps);
    g_script.started = GetTickCount();
    // With a null window the system picks the timer id, and the destructor needs that id to stop
    // the timer.
    timer_ = SetTimer(nullptr, 0, 60, Tick);
  }
  ~Driver() { KillTimer(nullptr, timer_); }
  // Every step ran and none timed out.
  bool Completed() const { return !g_script.timedOut && g_script.at == g_script.steps.size(); }

 private:
  UINT_PTR timer_;
};

struct DialogSearch {
  // A plain function pointer, so a lambda passed here must capture nothing, as in FileDialog.
  bool (*fits)(HWND dialog);
  HWND found;
};

BOOL CALLBACK FindDialogProc(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  char name[32];
  GetClassNameA(window, name, sizeof name);
  // Windows disables the owner of a modal dialog, so the test for an enabled window skips a sheet
  // that has a file dialog open over it and finds the one on top. Pages are child windows, which
  // EnumThreadWindows does not list, so a page is not mistaken for its sheet.
  if (IsWindowVisible(window) && IsWindowEnabled(window) && std::strcmp(name, "#32770") == 0 && search->fits(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The visible, enabled dialog of this thread that `fits`, or null.
HWND FindThreadDialog(bool (*fits)(HWND dialog)) {
  DialogSearch search = {fits, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A property sheet answers this message with its page window. The test relies on the thread's
// other dialogs leaving it unhandled, which gives 0.
bool IsPropertySheet(HWND dialog) { return SendMessageA(dialog, PSM_GETCURRENTPAGEHWND, 0, 0) != 0; }

// The property sheet (wizard or editor) this thread shows, or null.
HWND Sheet() { return FindThreadDialog(IsPropertySheet); }

// The current page of the sheet, asked for afresh at each use because Next or a tab change puts
// another window in its place. Null when no sheet is shown, which is why the waiting steps test it
// before they look for a control.
HWND Page() {
  HWND sheet = Sheet();
  return sheet ? reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
}

std::string WindowText(HWND window) {
  // Zeroed first, so a window without text gives an empty string. Text beyond 511 characters is
  // cut off.
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Saves a picture of the sheet. It needs a sheet on screen, since RedrawWindow with a null handle
// acts on the desktop. RDW_UPDATENOW makes the windows paint before the call returns and GdiFlush
// pushes out batched drawing, both ahead of the capture.
void Shot(const std::string& name) {
  HWND sheet = Sheet();
  RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
  Sleep(150);
  SaveArtifactShot(sheet, name);
}

// Steps that wait for a sheet whose caption (or current page title) begins with text.
Step WaitForSheetCaption(const std::string& prefix) {
  return [prefix] {
    HWND sheet = Sheet();
    // rfind from position 0 can match only at the start, so this is a "begins with" test. "Profile
    // editor - " fits "Profile editor - Coated A", and while another sheet is still up the step
    // answers false and is tried again.
    return sheet && WindowText(sheet).rfind(prefix, 0) == 0;
  };
}

// Wraps an action that runs once and is then done. Results are often captured by reference, so
// those locals must outlive the modal call during which the step runs.
Step Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

Step Press(int button) {
  // The sheet is looked up when the step runs, not when the list is built, because the wizard and
  // the editor are different windows within one script.
  return Do([button] { SendMessageA(Sheet(), PSM_PRESSBUTTON, button, 0); });
}

// Waits until the current page holds control `id`.
Step WaitForPageWith(int id) {
  return [id] { return Page() && GetDlgItem(Page(), id); };
}

Step ShowPage(int index, const std::string& shot) {
  // `sent` lives in the closure and survives from one tick to the next because the script calls
  // its stored step in place. The first tick selects the page and the second takes the shot.
  // Without a name the extra tick still gives the page time to load and paint.
  return [index, shot, sent = false]() mutable {
    if (!sent) {
      SendMessageA(Sheet(), PSM_SETCURSEL, index, 0);
      sent = true;
      return false;  // let it paint before the shot
    }
    if (!shot.empty()) Shot(shot);
    return true;
  };
}

// --- Files ---

std::string Bytes(const std::string& path) { return ReadTestFile(path); }

// An offset beyond the end gives 0xEE, so a short file shows up as a wrong value and not as a read
// past the string. The unsigned result lets a byte such as 0xC4 compare as 196. Signed settings
// are cast to int8_t by the caller.
uint8_t At(const std::string& bytes, size_t offset) { return offset < bytes.size() ? bytes[offset] : 0xEE; }

bool IsFilePresent(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Counts entries that are not folders, so "." and ".." drop out, and so does the folder named
// Blocked.prf in the test that puts one in the file's place. A folder that cannot be listed counts
// as 0.
int CountFiles(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  int count = 0;
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return count;
}

// A standard profile of the default set written to `path`.
void WriteStandardProfile(const std::string& path, const char* name) {
  // A failed ASSERT leaves this helper and not the calling test, which goes on and fails at its
  // own checks.
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
  SetProfileEntryName(record, name);
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), kProfileOk);
  FreeProfileRecord(&record);
}

// Nine values, none of them zero, so a file that still holds zeros in this block cannot pass the
// byte comparison. They fill offsets 381 to 416, which is 36 bytes or four for each value.
MonitorRecord TestMonitor() { return MonitorRecord{200, 3127, 3290, 6400, 3300, 3000, 6000, 1500, 600}; }

class ProfileEditorTest : public ::testing::Test {
 protected:
  // What the program sets up at its start: the spin class and the program fonts.
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterSpinControl(GetModuleHandleA(nullptr)));
    CreateProgramFonts();
  }

  void SetUp() override {
    // Boxes and answers are globals that outlive the fixture, so what an earlier test left behind
    // is dropped here.
    g_boxes.clear();
    g_answers.clear();
    SetSetupBoxObserver(AnswerBox);
    profiles_ = folder_.path() + "\\";
  }
  // Takes the observer out again, so AnswerBox is not called by tests that do not use this
  // fixture.
  void TearDown() override { SetSetupBoxObserver(nullptr); }

  TempFolder folder_;
  // The folder with a trailing backslash, the form handed to CreateNewProfile.
  std::string profiles_;
  // Room for 32 characters and the closing zero, the same 33 bytes that stand before the entry in
  // a profile file. CreateNewProfile fills it in when a profile is written, and EditProfile takes
  // the profile's name from it, so the editor tests set it first.
  char name_[33] = {};
};

// The wizard up to Finish: name, type button, then `source` on the source page.
std::vector<Step> WizardSteps(const std::string& name, int typeButton, std::function<void(HWND)> source,
                              const std::string& shotPrefix) {
  // The page is recognised by a control it holds: 1120 for the name, 1121 for the type and 1118
  // for the source. Finish must stay the last step, because some tests remove it with pop_back to
  // check the button or choose a file first.
  return {
      WaitForPageWith(1120),
      Do([shotPrefix] { Shot(shotPrefix + "_name"); }),
      Do([name] { SetDlgItemTextA(Page(), 1120, name.c_str()); }),
      Press(PSBTN_NEXT),
      WaitForPageWith(1121),
      Do([typeButton, shotPrefix] {
        // BM_CLICK makes the button notify its page as a real click does. Setting the check mark
        // directly would send no notification.
        SendDlgItemMessageA(Page(), typeButton, BM_CLICK, 0, 0);
        Shot(shotPrefix + "_type");
      }),
      Press(PSBTN_NEXT),
      WaitForPageWith(1118),
      [source, shotPrefix, shown = false]() mutable {
        // Lets one tick pass after the source page appears, so the page can paint before `source`
        // works on it and the shot is taken.
        if (!shown) {
          shown = true;
          return false;
        }
        // Runs while the page is up and before Finish. One test uses this moment to delete the
        // profile that is about to be copied.
        source(Page());
        Shot(shotPrefix + "_source");
        return true;
      },
      Press(PSBTN_FINISH),
  };
}

TEST_F(ProfileEditorTest, CoatedDefaultFinishedThenEditorCancelledLeavesTheWizardsFile) {
  // CB_SETCURSEL sends no notification, so the wizard cannot learn of this choice from
  // CBN_SELCHANGE and has to read the list itself.
  std::vector<Step> steps = WizardSteps(
      "Coated A", 1121, [](HWND page) { SendDlgItemMessageA(page, 1118, CB_SETCURSEL, 1, 0); }, "wizard_standard");
  std::string caption;
  steps.push_back(WaitForSheetCaption("Profile editor - "));
  steps.push_back(Do([&caption] { caption = WindowText(Sheet()); }));
  const char* shots[] = {"editor_color_balance", "editor_gcr_levels",    "editor_dotgain_curves",
                         "editor_contrast_curves", "editor_printing_inks", "editor_advanced_gcr",
                         "editor_selective_correction", "editor_sample_color"};
  for (int i = 0; i < 8; ++i) steps.push_back(ShowPage(i, shots[i]));
  steps.push_back(Press(PSBTN_CANCEL));

  Driver driver(steps);
  MonitorRecord monitor = TestMonitor();
  // Returns after both the wizard and the editor have closed, with the steps running inside the
  // call. The result is 0 because the editor was cancelled, yet the file that Finish wrote stays,
  // which the checks below read.
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, &monitor), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(caption, "Profile editor - Coated A");
  EXPECT_STREQ(name_, "Coated A");
  const std::string bytes = Bytes(folder_ / "Coated A.prf");
  ASSERT_EQ(bytes.size(), 1001u);
  EXPECT_EQ(std::string(bytes.c_str()), "Coated A");
  // Offset 160 is entry offset 127, the UCA level, and 374 to 378 are the five global dot gains
  // that begin at entry offset 341.
  EXPECT_EQ(At(bytes, 160), 55);
  for (size_t i = 374; i <= 378; ++i) EXPECT_EQ(At(bytes, i), 25) << i;
  for (size_t i = 381; i <= 416; ++i) EXPECT_EQ(At(bytes, i), 0) << i;  // no monitor data before OK
  EXPECT_EQ(CountFiles(folder_.path()), 1);                             // no temporary file left
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ProfileEditorTest, IccProfileIsWrittenWholeAndReadsBack) {
  std::vector<Step> steps = WizardSteps("Icc One", 1131, [](HWND) {}, "wizard_icc");
  steps.push_back(WaitForSheetCaption("Profile editor - "));
  std::string firstTitle;
  int pageCount = 0;
  steps.push_back(Do([&] {
    // Title and page count are read while the sheet exists and compared after the modal call has
    // returned, when its windows are gone.
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(Sheet(), PSM_GETTABCONTROL, 0, 0));
    pageCount = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    char title[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    firstTitle = title;
    Shot("editor_icc_profiles");
  }));
  steps.push_back(Press(PSBTN_CANCEL));

  Driver driver(steps);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(pageCount, 3);
  EXPECT_EQ(firstTitle, "ICC Profiles");
  const std::string bytes = Bytes(folder_ / "Icc One.prf");
  // A standard profile takes 1001 bytes, 33 for the name and 968 for the entry. An ICC profile
  // adds 26052 more, which makes 27053.
  ASSERT_EQ(bytes.size(), 27053u);
  EXPECT_EQ(At(bytes, 33), 2);
  // The four bytes from 661 are a little-endian number: C4 65 00 00 is 0x65C4 or 26052, the number
  // of bytes this file has beyond the 1001 of a standard one.
  EXPECT_EQ(At(bytes, 661), 0xC4);
  EXPECT_EQ(At(bytes, 662), 0x65);
  EXPECT_EQ(At(bytes, 663), 0);
  EXPECT_EQ(At(bytes, 664), 0);
  EXPECT_EQ(At(bytes, 3601), 2);
  ProfileRecord* record = nullptr;
  ASSERT_EQ(ReadProfileFile(&record, (folder_ / "Icc One.prf").c_str(), "Icc One"), 1);
  EXPECT_EQ(GetProfileEntryType(record), 2);
  EXPECT_EQ(GetIccMode(record), 0);
  FreeProfileRecord(&record);
}

TEST_F(ProfileEditorTest, CancelOnTheSourcePageWritesNothingAndTheTypeIsRemembered) {
  std::vector<int> nextEnabled;
  // 0x3024 is the id of a property sheet's Next button and 0x3025 that of Finish. This step is run
  // with no name, with "Never" and after the name is cleared, which should give 0, 1, 0.
  auto next = [&nextEnabled] { nextEnabled.push_back(IsWindowEnabled(GetDlgItem(Sheet(), 0x3024)) ? 1 : 0); };
  {
    Driver driver({WaitForPageWith(1120), Do(next), Do([] { SetDlgItemTextA(Page(), 1120, "Never"); }), Do(next),
                   Do([] { SetDlgItemTextA(Page(), 1120, ""); }), Do(next),
                   Do([] { SetDlgItemTextA(Page(), 1120, "Never"); }), Press(PSBTN_NEXT), WaitForPageWith(1121),
                   Do([] { SendDlgItemMessageA(Page(), 1131, BM_CLICK, 0, 0); }), Press(PSBTN_NEXT),
                   WaitForPageWith(1118), Press(PSBTN_CANCEL)});
    EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
    EXPECT_TRUE(driver.Completed());
  }
  EXPECT_EQ(nextEnabled, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(CountFiles(folder_.path()), 0);
  EXPECT_STREQ(name_, "");
  // The next run opens on the type chosen last, with an empty name.
  std::string nameText = "x";
  // Starts false, as nameText starts as "x", so a step that did not run would fail the checks at
  // the end.
  bool iccChecked = false;
  Driver driver({WaitForPageWith(1120), Do([&nameText] { nameText = WindowText(GetDlgItem(Page(), 1120)); }),
                 Do([] { SetDlgItemTextA(Page(), 1120, "Again"); }), Press(PSBTN_NEXT), WaitForPageWith(1121),
                 Do([&iccChecked] { iccChecked = IsDlgButtonChecked(Page(), 1131) == BST_CHECKED; }),
                 Press(PSBTN_CANCEL)});
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(nameText, "");
  EXPECT_TRUE(iccChecked);
}

TEST_F(ProfileEditorTest, NamesThatAreNoPlainFileNameAreRefused) {
  // Must outlive the script, since the steps copy just the pointer. Its 40 characters are more
  // than the 32 that a name has room for.
  const std::string tooLong(40, 'n');
  // One name for each kind of refusal: a path separator, a device name, a colon that would open a
  // stream of file "x", a final dot that Windows drops, nothing but blanks, and too many
  // characters.
  const char* names[] = {"a\\b", "CON", "x:y", "trailing.", "   ", tooLong.c_str()};
  std::vector<Step> steps = {WaitForPageWith(1120)};
  std::vector<int> stayed;
  for (const char* name : names) {
    steps.push_back(Do([name] { SendDlgItemMessageA(Page(), 1120, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name)); }));
    steps.push_back(Press(PSBTN_NEXT));
    // The name control is still on the current page only if Next was refused. The list holds 1 for
    // each name that was turned down, so six refusals give six ones.
    steps.push_back(Do([&stayed] { stayed.push_back(GetDlgItem(Page(), 1120) != nullptr); }));
  }
  steps.push_back(Press(PSBTN_CANCEL));

  Driver driver(steps);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  ASSERT_EQ(g_boxes.size(), 6u);
  for (const ShownBox& box : g_boxes) {
    EXPECT_EQ(box.text, "You must enter a valid name !");
    EXPECT_EQ(box.caption, "Profile");
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }
  EXPECT_EQ(stayed, std::vector<int>(6, 1));
  EXPECT_EQ(CountFiles(folder_.path()), 0);
}

TEST_F(ProfileEditorTest, AnExistingNameAsksBeforeItIsReplaced) {
  const std::string path = folder_ / "Old.prf";
  WriteStandardProfile(path, "Old");
  const std::string before = Bytes(path);
  // No stays on the name page; the wizard is then cancelled.
  g_answers = {IDNO};
  {
    // "old" must be found to clash with Old.prf because Windows file names ignore case. The empty
    // step puts one more tick between the refused Next and Cancel.
    Driver driver({WaitForPageWith(1120), Do([] { SetDlgItemTextA(Page(), 1120, "old"); }), Press(PSBTN_NEXT),
                   Do([] {}), Press(PSBTN_CANCEL)});
    EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
    EXPECT_TRUE(driver.Completed());
  }
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "A profile with this name already exists.\nDo you want to replace it?");
  // Icon and button set are compared without the remaining style bits, so a flag such as a default
  // button would not fail the test.
  EXPECT_EQ(g_boxes[0].style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
  EXPECT_EQ(Bytes(path), before);
  // Yes replaces it with a new coated profile.
  g_boxes.clear();
  g_answers = {IDYES};
  std::vector<Step> steps = WizardSteps(
      "Old", 1121, [](HWND page) { SendDlgItemMessageA(page, 1118, CB_SETCURSEL, 1, 0); }, "wizard_replace");
  steps.push_back(WaitForSheetCaption("Profile editor - "));
  steps.push_back(Press(PSBTN_CANCEL));

  Driver driver(steps);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  // One box means the question was put once for the whole run: Finish replaces the file without
  // asking again.
  EXPECT_EQ(g_boxes.size(), 1u);
  const std::string after = Bytes(path);
  ASSERT_EQ(after.size(), 1001u);
  EXPECT_NE(after, before);
  EXPECT_EQ(At(after, 160), 55);
}

TEST_F(ProfileEditorTest, AFolderInThePlaceOfTheFileGivesRetryAndCancelAnswersNothing) {
  ASSERT_TRUE(CreateDirectoryA((folder_ / "Blocked.prf").c_str(), nullptr));
  // The folder counts as an existing profile, so the first answer accepts replacing it. The write
  // then fails, IDRETRY makes it fail a second time and IDCANCEL gives up, which makes three
  // boxes.
  g_answers = {IDYES, IDRETRY, IDCANCEL};
  std::vector<Step> steps = WizardSteps("Blocked", 1121, [](HWND) {}, "wizard_blocked");

  Driver driver(steps);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  ASSERT_EQ(g_boxes.size(), 3u);
  EXPECT_EQ(g_boxes[1].text, "The profile could not be saved\n" + (folder_ / "Blocked.prf"));
  EXPECT_EQ(g_boxes[1].caption, "Profile");
  EXPECT_EQ(g_boxes[1].style & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONERROR | MB_RETRYCANCEL));
  EXPECT_EQ(g_boxes[2].text, g_boxes[1].text);
  EXPECT_STREQ(name_, "");  // the failed write hands back no name
  // The blocking folder is not counted, so 0 shows that no temporary file was left behind by
  // either failed write.
  EXPECT_EQ(CountFiles(folder_.path()), 0);
}

TEST_F(ProfileEditorTest, CopyIsOfferedOnlyWithAProfileToCopy) {
  bool finishEnabled = true;
  std::vector<Step> steps = WizardSteps("Copy", 1130, [](HWND) {}, "wizard_copy_empty");
  steps.pop_back();  // no Finish: the list is empty
  // finishEnabled starts true, so the check after the run passes only if this step ran and found
  // the button disabled.
  steps.push_back(Do([&finishEnabled] { finishEnabled = IsWindowEnabled(GetDlgItem(Sheet(), 0x3025)) != FALSE; }));
  steps.push_back(Press(PSBTN_CANCEL));

  {
    Driver driver(steps);
    EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
    EXPECT_TRUE(driver.Completed());
  }
  EXPECT_FALSE(finishEnabled);
  EXPECT_EQ(CountFiles(folder_.path()), 0);

  // With a source: its settings are copied.
  ProfileRecord* source = nullptr;
  ASSERT_EQ(NewProfileRecord(&source), kProfileOk);
  SetProfileEntryName(source, "Source");
  // A value set here for the test, so that finding 77 at entry offset 126 of the copy shows that
  // the settings came from this source.
  SetGcrLevel(source, 77);
  ASSERT_EQ(WriteProfileFile(source, (folder_ / "Source.prf").c_str()), kProfileOk);
  FreeProfileRecord(&source);
  // The source callback does nothing. Source.prf is the one profile in the folder, and the page's
  // own selection has to pick it.
  std::vector<Step> copy = WizardSteps("Copy", 1130, [](HWND) {}, "wizard_copy");
  copy.push_back(WaitForSheetCaption("Profile editor - "));
  copy.push_back(Press(PSBTN_CANCEL));

  Driver driver(copy);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  const std::string bytes = Bytes(folder_ / "Copy.prf");
  ASSERT_EQ(bytes.size(), 1001u);
  EXPECT_EQ(std::string(bytes.c_str()), "Copy");
  EXPECT_EQ(At(bytes, 33 + 126), 77);
}

// The open-file dialog this thread shows (its file-name edit is 0x480), or null.
HWND FileDialog() {
  // A property sheet is ruled out first, so a page or wizard that happened to hold a control with
  // this id could not be taken for the file dialog.
  return FindThreadDialog([](HWND dialog) { return !IsPropertySheet(dialog) && GetDlgItem(dialog, 0x480) != nullptr; });
}

// Opens the file dialog from the source page and chooses `path` in it.
std::vector<Step> ChooseInFileDialog(const std::string& path) {
  // The click is posted because the file dialog runs its own message loop. Sent, it would not
  // return until the dialog closed, `busy` would stay set, and the steps that are to fill in the
  // dialog could not run. The second and fourth steps wait for the dialog to appear and to go
  // away.
  return {
      Do([] { PostMessageA(GetDlgItem(Page(), 1107), BM_CLICK, 0, 0); }),
      [] { return FileDialog() != nullptr; },
      Do([path] {
        SetDlgItemTextA(FileDialog(), 0x480, path.c_str());
        PostMessageA(FileDialog(), WM_COMMAND, IDOK, 0);
      }),
      [] { return FileDialog() == nullptr; },
  };
}

TEST_F(ProfileEditorTest, PhotoshopTableIsCheckedBeforeItIsTaken) {
  const std::string shortTable = folder_ / "short.tbl";
  ASSERT_TRUE(WriteTestFile(shortTable, std::string("\x01\x2C\x01", 3)));
  // Begins with the same three bytes as the short file, so length is what sets the refused table
  // apart from the accepted one.
  std::string table(252327, '\0');
  table[0] = 0x01;
  table[1] = 0x2C;
  table[2] = 0x01;
  const std::string goodTable = folder_ / "press.tbl";
  ASSERT_TRUE(WriteTestFile(goodTable, table));
  std::vector<Step> steps = WizardSteps("Pressed", 1129, [](HWND) {}, "wizard_photoshop");
  steps.pop_back();  // Finish comes after a table is chosen
  bool finishAfterBadFile = true;
  std::string shownPath;
  for (Step& step : ChooseInFileDialog(shortTable)) steps.push_back(step);
  // By now the refused file's box has been answered and the dialog is gone. Finish must still be
  // disabled, since no table has been taken.
  steps.push_back(Do([&] { finishAfterBadFile = IsWindowEnabled(GetDlgItem(Sheet(), 0x3025)) != FALSE; }));
  for (Step& step : ChooseInFileDialog(goodTable)) steps.push_back(step);
  // The page may show the path a little after the dialog has closed, so this step repeats until
  // control 1006 holds some text.
  steps.push_back([&] {
    shownPath = WindowText(GetDlgItem(Page(), 1006));
    return !shownPath.empty();
  });
  steps.push_back(Do([] { Shot("wizard_photoshop_chosen"); }));
  steps.push_back(Press(PSBTN_FINISH));
  steps.push_back(WaitForSheetCaption("Profile editor - Pressed"));
  steps.push_back(Press(PSBTN_CANCEL));
  Driver driver(steps);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "short.tbl is not a valid Photoshop separation table");
  EXPECT_EQ(g_boxes[0].caption, "Error");
  EXPECT_FALSE(finishAfterBadFile);
  EXPECT_STRCASEEQ(shownPath.c_str(), goodTable.c_str());
  const std::string bytes = Bytes(folder_ / "Pressed.prf");
  // The table follows the standard part whole: 33 + 968 + 252327 is 253328 bytes.
  ASSERT_EQ(bytes.size(), 33u + 968u + 252327u);
  EXPECT_EQ(At(bytes, 33), 1);
  // File offset 417, the first byte after the monitor data. The table's plain file name is stored
  // there, without its folder.
  EXPECT_EQ(std::string(bytes.c_str() + 33 + 384), "press.tbl");
}

TEST_F(ProfileEditorTest, ACopySourceThatCannotBeReadGivesTheBoxAndWritesNothing) {
  WriteStandardProfile(folder_ / "Gone.prf", "Gone");
  const std::string gone = folder_ / "Gone.prf";
  // The profile exists while the source page lists it and is deleted just before Finish, so the
  // copy fails on reading and not on an empty list.
  std::vector<Step> steps =
      WizardSteps("Copy Two", 1130, [gone](HWND) { DeleteFileA(gone.c_str()); }, "wizard_copy_gone");
  Driver driver(steps);
  EXPECT_EQ(CreateNewProfile(nullptr, profiles_.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "Gone.prf Could not find the profile");
  EXPECT_EQ(CountFiles(folder_.path()), 0);
  EXPECT_STREQ(name_, "");
}

// --- The editor sheet over an existing profile ---

TEST_F(ProfileEditorTest, ColorBalanceAtTheTopShowsFiftyAndStoresFortyOnOk) {
  const std::string path = folder_ / "Edit.prf";
  WriteStandardProfile(path, "Edit");
  std::string label;
  RECT update = {};
  Driver driver({WaitForSheetCaption("Profile editor - Edit"), Do([&] {
                   HWND page = Page();
                   HWND bar = GetDlgItem(page, 0);
                   // Clears whatever the page still had to repaint, so the rectangle read after
                   // the scroll covers what that scroll invalidated and nothing older.
                   ValidateRect(page, nullptr);
                   SendMessageA(page, WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(bar));
                   // Read in the same step, before a paint message can empty the update region.
                   // FALSE asks for the rectangle without erasing.
                   GetUpdateRect(page, &update, FALSE);
                   label = WindowText(GetDlgItem(page, 4));
                 }),
                 Press(PSBTN_OK)});
  std::strcpy(name_, "Edit");
  MonitorRecord monitor = TestMonitor();
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, &monitor), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(label, "50%");
  // The update must cover 232,45 to 435,285, the rectangle in which the chart tests draw the ink
  // bars, or the bars would keep showing the old balance.
  EXPECT_LE(update.left, 232);
  EXPECT_LE(update.top, 45);
  EXPECT_GE(update.right, 435);
  EXPECT_GE(update.bottom, 285);
  const std::string bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 1001u);
  // Offset 43 is entry offset 10, the first balance value. The label says 50 % because that is the
  // slider's position, while storing limits the value to 40.
  EXPECT_EQ(At(bytes, 43), 40);
  EXPECT_EQ(std::memcmp(bytes.data() + 381, &monitor, sizeof monitor), 0);
  EXPECT_STREQ(name_, "Edit");
  EXPECT_EQ(CountFiles(folder_.path()), 1);
}

TEST_F(ProfileEditorTest, CancelLeavesTheFileAsItWas) {
  const std::string path = folder_ / "Keep.prf";
  WriteStandardProfile(path, "Keep");
  const std::string before = Bytes(path);
  // Changes one setting on each of two pages before cancelling, so edits made before a page change
  // are covered as well as those on the page open at the end.
  Driver driver({WaitForSheetCaption("Profile editor - Keep"), Do([] {
                   SendMessageA(Page(), WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 0)));
                 }),
                 ShowPage(1, "editor_gcr_after_edit"), Do([] {
                   SendMessageA(Page(), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 2)));
                 }),
                 Press(PSBTN_CANCEL)});
  std::strcpy(name_, "Keep");
  MonitorRecord monitor = TestMonitor();
  EXPECT_EQ(EditProfile(nullptr, path.c_str(), name_, &monitor), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(Bytes(path), before);
}

// The file after OK against the file before: every byte the same but the monitor data
// (381..416), which holds `monitor`.
void ExpectOnlyMonitorDataChanged(const std::string& before, const std::string& after, const MonitorRecord& monitor) {
  // Sizes are checked first, so the loop compares real bytes of both files and not the 0xEE that
  // At gives past the end.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i >= 381 && i <= 416) continue;
    EXPECT_EQ(At(after, i), At(before, i)) << i;
  }
  EXPECT_EQ(std::memcmp(after.data() + 381, &monitor, sizeof monitor), 0);
}

TEST_F(ProfileEditorTest, ViewingEveryPageThenOkChangesOnlyTheMonitorData) {
  const std::string path = folder_ / "View.prf";
  WriteStandardProfile(path, "View");
  const std::string before = Bytes(path);
  std::vector<Step> steps = {WaitForSheetCaption("Profile editor - View")};
  // Loading a page fills its controls, which can itself send change notifications. This run
  // catches a page that would store values back merely because it was shown.
  for (int i = 0; i < 8; ++i) steps.push_back(ShowPage(i, ""));
  steps.push_back(Press(PSBTN_OK));
  Driver driver(steps);
  std::strcpy(name_, "View");
  MonitorRecord monitor = TestMonitor();
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, &monitor), 0);
  EXPECT_TRUE(driver.Completed());
  ExpectOnlyMonitorDataChanged(before, Bytes(path), monitor);
}

// --- The curve and ICC pages in the sheet ---

constexpr int kContrastPage = 3;
// Tab positions in the eight-page sheet of a standard profile. A Photoshop table or ICC profile
// has fewer pages, so these numbers do not hold there.
constexpr int kDotGainPage = 2;
// Contrast curves start at entry offset 236 with 21 bytes each, and cyan is curve 1, which gives
// file offset 290. Point i of a curve stands for 5 * i percent, so the 40 % point is at 298.
constexpr size_t kCyanContrastAt = 33 + 236 + 21;  // file offset of the cyan contrast curve
constexpr size_t kCurveParamsAt = 33 + 341;        // the five global dot gains

// Chooses `curve` in the page's curve list (id 0) and lets the page reload its boxes.
Step SelectCurve(int curve) {
  return [curve, sent = false]() mutable {
    if (!sent) {
      HWND list = GetDlgItem(Page(), 0);
      SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(curve), 0);
      // Selecting by message notifies nobody, so the page is told by hand, as a user's choice
      // would do. The step then takes a second tick so the boxes can reload.
      SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      sent = true;
      return false;
    }
    UpdateWindow(Page());
    return true;
  };
}

// A real press on the upper half of a spin, held for `ms` with messages handled, then let go.
void HoldSpinUp(int id, DWORD ms) {
  // A quarter of the way down is the middle of the upper half, the part that counts up.
  HWND spin = GetDlgItem(Page(), id);
  RECT area;
  GetClientRect(spin, &area);
  const LPARAM at = MAKELPARAM(area.right / 2, area.bottom / 4);
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
  // Messages must be handled during the hold, since a spin held down repeats from a timer. The
  // script's own timer fires too, and `busy` keeps it from running this step again.
  LetWindowsSettle(ms);
  SendMessageA(spin, WM_LBUTTONUP, 0, at);
}

std::string BoxText(int id) { return WindowText(GetDlgItem(Page(), id)); }

TEST_F(ProfileEditorTest, ATypedContrastPointIsStoredWithItsNeighboursAndOutOfRangeTextIsNot) {
  const std::string path = folder_ / "Typed.prf";
  WriteStandardProfile(path, "Typed");
  std::vector<std::string> shown;
  Driver driver({WaitForSheetCaption("Profile editor - Typed"), ShowPage(kContrastPage, ""), SelectCurve(1),
                 Do([&] {
                   // The box needs the focus first: it keeps what was typed while it is being
                   // edited and goes back to the stored value when it is left.
                   SetFocus(GetDlgItem(Page(), 106));
                   // 55 is in range and is stored. 150 and 1000 are not, so the stored point stays
                   // 55 although the box shows 1000.
                   SendDlgItemMessageA(Page(), 106, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("55"));
                   SendDlgItemMessageA(Page(), 106, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("150"));
                   SendDlgItemMessageA(Page(), 106, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1000"));
                   shown.push_back(BoxText(106));  // shown as typed until the box is left
                   // Typed into the 100 % box: live stores, then the stored value shown on leaving.
                   HWND box = GetDlgItem(Page(), 114);
                   SetFocus(box);
                   // Selects the whole text, so the first digit replaces it and the digits are not
                   // added to the old value.
                   SendMessageA(box, EM_SETSEL, 0, -1);
                   // Each digit arrives as a real key would. The box reads 1, then 15, then 150.
                   // The first two are stored as they come and 150 is refused, which leaves 15.
                   for (char key : {'1', '5', '0'}) SendMessageA(box, WM_CHAR, static_cast<WPARAM>(key), 0);
                   shown.push_back(BoxText(114));
                   SetFocus(GetDlgItem(Page(), 100));
                   shown.push_back(BoxText(114));
                   shown.push_back(BoxText(106));
                 }),
                 [] {
                   Shot("editor_contrast_cyan_typed");
                   return true;
                 },
                 Press(PSBTN_OK)});
  std::strcpy(name_, "Typed");
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(shown, (std::vector<std::string>{"1000", "150", "15", "55"}));
  const std::string bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 1001u);
  // Box 106 is the 40 % point, at 298. The points beside it have no box and become the mean of
  // their neighbours, rounded down: (30 + 55) / 2 gives 42 and (55 + 50) / 2 gives 52.
  EXPECT_EQ(At(bytes, 297), 42);
  EXPECT_EQ(At(bytes, 298), 55);
  EXPECT_EQ(At(bytes, 299), 52);
  EXPECT_EQ(At(bytes, kCyanContrastAt + 20), 15);
  EXPECT_EQ(At(bytes, kCyanContrastAt + 10), 50);  // the rest of the curve as it was
}

TEST_F(ProfileEditorTest, ViewingEveryPageAndCurveOfASmoothedProfileChangesOnlyTheMonitorData) {
  const std::string path = folder_ / "Smooth.prf";
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
  SetProfileEntryName(record, "Smooth");
  for (int curve = 0; curve < 5; ++curve) {
    uint8_t points[21];
    // Raises points 1, 5, 9, 13 and 17 above the straight line. For curve 2, point 5 is 25 + 12 +
    // 2 = 39. Adding the curve number keeps the five curves different, so curves swapped on saving
    // would show.
    for (int i = 0; i < 21; ++i) points[i] = static_cast<uint8_t>(i % 4 == 1 ? 5 * i + 12 + curve : 5 * i);
    SmoothCurve(points);
    SetContrastCurve(record, points, curve);
    // Mirrors the curve end to end and upside down, so the dot gain curves differ from the
    // contrast curves written just above.
    for (int i = 0; i < 21; ++i) points[i] = static_cast<uint8_t>(100 - points[20 - i]);
    SetDotGainCurve(record, points, curve);
  }
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), kProfileOk);
  FreeProfileRecord(&record);
  const std::string before = Bytes(path);
  // The fixture is what it claims: some odd point is not the mean of its neighbours.
  int uneven = 0;
  for (size_t curve = 0; curve < 10; ++curve) {
    // Ten curves in a row from entry offset 131: five for dot gain, then five for contrast from
    // 131 + 105 = 236.
    const size_t at = 33 + 131 + 21 * curve;
    // Compares twice the point with the sum of its neighbours, which avoids halves. Six odd points
    // on ten curves can give up to 60. With too few uneven points, a page that wrongly recomputed
    // points as means would change nothing and the test would prove little.
    for (size_t i = 5; i <= 15; i += 2) uneven += 2 * At(before, at + i) != At(before, at + i - 1) + At(before, at + i + 1);
  }
  ASSERT_GT(uneven, 10);

  std::vector<Step> steps = {WaitForSheetCaption("Profile editor - Smooth")};
  for (int i = 0; i < 8; ++i) steps.push_back(ShowPage(i, ""));
  for (int page : {kDotGainPage, kContrastPage}) {
    steps.push_back(ShowPage(page, ""));
    // Loads each curve on both pages in turn, since a curve's boxes are filled when it is selected
    // and not when the page opens.
    for (int curve = 0; curve < 5; ++curve) steps.push_back(SelectCurve(curve));
  }
  steps.push_back(Do([] { Shot("editor_contrast_smoothed"); }));
  steps.push_back(Press(PSBTN_OK));
  Driver driver(steps);
  std::strcpy(name_, "Smooth");
  MonitorRecord monitor = TestMonitor();
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, &monitor), 0);
  EXPECT_TRUE(driver.Completed());
  ExpectOnlyMonitorDataChanged(before, Bytes(path), monitor);
}

TEST_F(ProfileEditorTest, HeldSpinsStopAtTheirRangeEnds) {
  const std::string path = folder_ / "Held.prf";
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
  SetProfileEntryName(record, "Held");
  // Starts two below the end of the range, so a hold of one second is enough to run into the limit
  // of 45.
  for (int curve = 0; curve < 5; ++curve) SetCurveParam(record, 43, curve);
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), kProfileOk);
  FreeProfileRecord(&record);
  std::string pointText;
  LRESULT pointSpin = -1, globalSpin = -1;
  Driver driver({WaitForSheetCaption("Profile editor - Held"), ShowPage(kDotGainPage, ""), SelectCurve(1), Do([&] {
                   // Spin 215 belongs to the global dot gain and spin 214 to box 114, the 100 %
                   // point. Both holds run inside one step, whose two seconds do not count against
                   // the time limit.
                   HoldSpinUp(215, 1000);
                   globalSpin = SendDlgItemMessageA(Page(), 215, kSpinGetPosition, 0, 0);
                   HoldSpinUp(214, 1000);
                   pointSpin = SendDlgItemMessageA(Page(), 214, kSpinGetPosition, 0, 0);
                   pointText = BoxText(114);
                 }),
                 [] {
                   Shot("editor_dotgain_held");
                   return true;
                 },
                 Press(PSBTN_OK)});
  std::strcpy(name_, "Held");
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(globalSpin, 45);
  EXPECT_EQ(pointSpin, 100);
  EXPECT_EQ(pointText, "100");
  const std::string bytes = Bytes(path);
  // The spin was held with the cyan curve selected, yet the dot gain is global and all five bytes
  // must read 45.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(At(bytes, kCurveParamsAt + i), 45) << i;
  ProfileRecord* read = nullptr;
  ASSERT_EQ(ReadProfileFile(&read, path.c_str(), "Held"), 1);
  uint8_t cyan[21];
  GetDotGainCurve(read, cyan, 1);
  EXPECT_EQ(cyan[20], 100);
  EXPECT_EQ(cyan[19], 95);
  FreeProfileRecord(&read);
}

// An ICC profile of mode 0 written the way the wizard writes one.
void WriteIccProfile(const std::string& path, const char* name) {
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
  SetProfileEntryName(record, name);
  SetProfileEntryType(record, 2);
  SetIccMode(record, 0);
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), kProfileOk);
  FreeProfileRecord(&record);
}

Step ChooseIccMode(int mode) {
  // The position in list 1180 is the mode itself. The change notification has to be sent by hand,
  // as CB_SETCURSEL gives none.
  return Do([mode] {
    HWND list = GetDlgItem(Page(), 1180);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(1180, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  });
}

TEST_F(ProfileEditorTest, ProofModeChosenOnTheIccPageIsSavedAndLaterWindowsSurviveTheNextSheet) {
  const std::string path = folder_ / "Proof.prf";
  WriteIccProfile(path, "Proof");
  {
    Driver driver({WaitForSheetCaption("Profile editor - Proof"), WaitForPageWith(1180), ChooseIccMode(2),
                   [] {
                     Shot("editor_icc_mode2");
                     return true;
                   },
                   Press(PSBTN_OK)});
    std::strcpy(name_, "Proof");
    EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
    EXPECT_TRUE(driver.Completed());
  }
  const std::string bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 27053u);
  // The mode is kept eight bytes before the end of the file. The byte at 3601 changes along with
  // it, from the 2 of a new mode 0 profile to 3.
  EXPECT_EQ(At(bytes, 27045), 2);
  EXPECT_EQ(At(bytes, 3601), 3);
  // Windows made after the sheet closed, then the ICC page again, its mode page changed twice.
  std::vector<HWND> bystanders;
  // Windows may hand out the handle values of closed windows again. If the editor kept a page
  // handle from the first sheet and destroyed it while building the second, one of these new
  // windows could be the one to vanish.
  for (int i = 0; i < 8; ++i) {
    bystanders.push_back(CreateWindowExA(0, "STATIC", "bystander", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleA(nullptr), nullptr));
  }
  Driver driver({WaitForSheetCaption("Profile editor - Proof"), WaitForPageWith(1180), ChooseIccMode(1),
                 ChooseIccMode(0), Press(PSBTN_CANCEL)});
  EXPECT_EQ(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  for (HWND window : bystanders) {
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
  }
  // The mode was changed twice in this run and then cancelled, so the file must still hold mode 2
  // and be the same byte for byte.
  EXPECT_EQ(Bytes(path), bytes);
}

TEST_F(ProfileEditorTest, SlidersStepWithinTheirRanges) {
  const std::string path = folder_ / "Steps.prf";
  WriteStandardProfile(path, "Steps");
  std::vector<std::string> labels;
  // Sends what a scroll bar sends its parent, the code in the low word and the bar's window in
  // lParam, because pages tell their sliders apart by that window.
  auto scroll = [](int control, int code) {
    SendMessageA(Page(), WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(GetDlgItem(Page(), control)));
  };
  Driver driver({WaitForSheetCaption("Profile editor - Steps"), ShowPage(1, "editor_gcr_levels_steps"), Do([&] {
                   // Top is the high end and bottom the low one. Each pair goes to an end and then
                   // one step beyond it, where the label must not move: 0 % stays 0 % and 100 %
                   // stays 100 %.
                   scroll(0, SB_BOTTOM);
                   scroll(0, SB_LINEDOWN);
                   labels.push_back(WindowText(GetDlgItem(Page(), 4)));
                   scroll(1, SB_TOP);
                   scroll(1, SB_PAGEUP);
                   labels.push_back(WindowText(GetDlgItem(Page(), 5)));
                 }),
                 ShowPage(5, "editor_advanced_gcr_steps"), Do([&] {
                   scroll(1, SB_BOTTOM);
                   scroll(1, SB_LINEDOWN);
                   labels.push_back(WindowText(GetDlgItem(Page(), 5)));
                   // A dragged position travels in the high word of wParam. Positions count
                   // downwards from the zero mark here, so 20 shows as -20 %.
                   SendMessageA(Page(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20),
                                reinterpret_cast<LPARAM>(GetDlgItem(Page(), 2)));
                   labels.push_back(WindowText(GetDlgItem(Page(), 6)));
                 }),
                 // Balance is stored limited to -40..40 and each step starts from the stored value.
                 ShowPage(0, "editor_balance_steps"), Do([&] {
                   // At the bottom the label shows -50 % while -40 is stored. The next step down
                   // starts from that -40 and shows -41 %, and storing limits it to -40 again.
                   scroll(1, SB_BOTTOM);
                   labels.push_back(WindowText(GetDlgItem(Page(), 5)));
                   scroll(1, SB_LINEDOWN);
                   labels.push_back(WindowText(GetDlgItem(Page(), 5)));
                 }),
                 Press(PSBTN_OK)});
  std::strcpy(name_, "Steps");
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(labels, (std::vector<std::string>{"0%", "100%", "-50%", "-20%", "-50%", "-41%"}));
  const std::string bytes = Bytes(path);
  EXPECT_EQ(At(bytes, 33 + 126), 0);                          // GCR level
  EXPECT_EQ(At(bytes, 33 + 127), 100);                        // UCA level
  // Negative settings are single signed bytes: -50 lies in the file as 206, -20 as 236 and -40 as
  // 216, hence the casts.
  EXPECT_EQ(static_cast<int8_t>(At(bytes, 33 + 129)), -50);   // colour saturation
  EXPECT_EQ(static_cast<int8_t>(At(bytes, 33 + 125)), -20);   // trapping
  EXPECT_EQ(static_cast<int8_t>(At(bytes, 33 + 11)), -40);    // magenta balance, limited
}

TEST_F(ProfileEditorTest, ShiftMovesTheWholeSampleColour) {
  const std::string path = folder_ / "Sample.prf";
  WriteStandardProfile(path, "Sample");
  // Red has 5 left before 255, which is what limits how far the three values can move together.
  const int start[3] = {250, 128, 0};
  SetSampleColour(start);
  int after[3] = {}, again[3] = {};
  std::vector<std::string> labels;
  Driver driver({WaitForSheetCaption("Profile editor - Sample"), ShowPage(7, "editor_sample_color_shift"), Do([&] {
                   // SetKeyboardState changes the key table of this thread, so the page sees Shift
                   // held without a real key press. The high bit, 0x80, means down.
                   BYTE keys[256];
                   GetKeyboardState(keys);
                   keys[VK_SHIFT] = 0x80;
                   SetKeyboardState(keys);
                   SendMessageA(Page(), WM_VSCROLL, SB_PAGEUP, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 0)));
                   GetSampleColour(after);
                   // Red already stands at 255, so the shared shift is 0 and the other two must
                   // stay put as well: green remains 133.
                   SendMessageA(Page(), WM_VSCROLL, SB_PAGEUP, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 0)));
                   GetSampleColour(again);
                   // The key table outlives the dialog, so Shift is released here or later tests
                   // on this thread would run with it held.
                   keys[VK_SHIFT] = 0;
                   SetKeyboardState(keys);
                   for (int id = 4; id <= 6; ++id) labels.push_back(WindowText(GetDlgItem(Page(), id)));
                 }),
                 Press(PSBTN_CANCEL)});
  std::strcpy(name_, "Sample");
  EXPECT_EQ(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(after[0], 255);
  EXPECT_EQ(after[1], 133);
  EXPECT_EQ(after[2], 5);
  EXPECT_EQ(again[1], 133);
  EXPECT_EQ(labels, (std::vector<std::string>{"255", "133", "5"}));
  // Entry 0 of the table is the current sample colour, so it has to follow the sliders.
  EXPECT_EQ(TestColourTable()[0].g, 133);
  // The sample colour outlives the sheet and is not undone by Cancel, so it is set to a plain grey
  // for the tests that follow.
  const int grey[3] = {128, 128, 128};
  SetSampleColour(grey);
}

TEST_F(ProfileEditorTest, SelectiveCorrectionMarksCorrectedRanges) {
  const std::string path = folder_ / "Select.prf";
  WriteStandardProfile(path, "Select");
  std::string marked, cleared;
  // Reads the list entry itself, because the mark is part of its text: "* " before a corrected
  // range and three blanks before one without correction. CB_GETLBTEXT takes no length, so the
  // buffer must be large enough for the longest entry.
  auto rangeText = [] {
    char text[128] = {};
    SendDlgItemMessageA(Page(), 10, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  Driver driver({WaitForSheetCaption("Profile editor - Select"), ShowPage(6, "editor_selective_correction_marks"),
                 Do([&] {
                   SendDlgItemMessageA(Page(), 10, CB_SETCURSEL, 2, 0);
                   SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(10, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(GetDlgItem(Page(), 10)));
                   // One step up gives the range a correction and the step down below brings it
                   // back to 0, so the mark must appear and then go again.
                   SendMessageA(Page(), WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 3)));
                   UpdateWindow(Page());
                   marked = rangeText();
                   SendMessageA(Page(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 3)));
                   UpdateWindow(Page());
                   cleared = rangeText();
                   SendMessageA(Page(), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(GetDlgItem(Page(), 0)));
                 }),
                 Press(PSBTN_OK)});
  std::strcpy(name_, "Select");
  EXPECT_NE(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(marked, "* Green Colors");
  EXPECT_EQ(cleared, "   Green Colors");
  const std::string bytes = Bytes(path);
  // Four signed bytes per range start at entry offset 13. Range 2 is green, so cyan is at 33 + 13
  // + 8 = 54 and the fourth ink at 57, which the step up and down left at 0.
  EXPECT_EQ(static_cast<int8_t>(At(bytes, 33 + 13 + 2 * 4 + 0)), -100);  // green range, cyan
  EXPECT_EQ(At(bytes, 33 + 13 + 2 * 4 + 3), 0);
}

TEST_F(ProfileEditorTest, PhotoshopTableProfileShowsFivePagesAndOnlySaturationMoves) {
  std::string table(252327, '\0');
  table[0] = 0x01;
  table[1] = 0x2C;
  table[2] = 0x01;
  const std::string tablePath = folder_ / "press.tbl";
  ASSERT_TRUE(WriteTestFile(tablePath, table));
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
  ASSERT_EQ(LoadPhotoshopTable(record, tablePath.c_str()), kProfileOk);
  SetProfileEntryName(record, "Table");
  const std::string path = folder_ / "Table.prf";
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), kProfileOk);
  FreeProfileRecord(&record);
  int pages = 0;
  std::vector<int> enabled;
  Driver driver({WaitForSheetCaption("Profile editor - Table"), Do([&] {
                   HWND tabs = reinterpret_cast<HWND>(SendMessageA(Sheet(), PSM_GETTABCONTROL, 0, 0));
                   pages = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
                 }),
                 ShowPage(2, "editor_photoshop_advanced_gcr"), Do([&] {
                   // Of the three sliders on this page only control 1, the colour saturation, may
                   // be enabled for a profile with a table.
                   for (int id = 0; id < 3; ++id) enabled.push_back(IsWindowEnabled(GetDlgItem(Page(), id)) ? 1 : 0);
                 }),
                 ShowPage(4, "editor_photoshop_sample_color"), Press(PSBTN_CANCEL)});
  std::strcpy(name_, "Table");
  EXPECT_EQ(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(enabled, (std::vector<int>{0, 1, 0}));
}

TEST_F(ProfileEditorTest, AProfileTheReaderRefusesGivesTheBoxAndNoSheet) {
  const std::string path = folder_ / "Short.prf";
  WriteStandardProfile(path, "Short");
  std::string bytes = Bytes(path);
  // Cuts the 1001 bytes to 500, so the entry is incomplete. No Driver is set up in this test: the
  // call has to return by itself, and a sheet that did open would wait for a user.
  bytes.resize(500);
  ASSERT_TRUE(WriteTestFile(path, bytes));
  std::strcpy(name_, "Short");
  EXPECT_EQ(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "Short.prf Could not find the profile");
  EXPECT_EQ(g_boxes[0].caption, "Error");
  EXPECT_EQ(g_boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(Bytes(path), bytes);
  EXPECT_STREQ(name_, "Short");
  // A name that is no plain file name is refused the same way.
  g_boxes.clear();
  const std::string good = folder_ / "Good.prf";
  WriteStandardProfile(good, "Good");
  std::strcpy(name_, "a:b");
  EXPECT_EQ(EditProfile(nullptr, good.c_str(), name_, nullptr), 0);
  EXPECT_EQ(g_boxes.size(), 1u);
  // Windows reads "a:b" as stream b of file "a", so a write that slipped through would leave a
  // file named "a" here.
  EXPECT_FALSE(IsFilePresent(folder_ / "a"));
}

TEST_F(ProfileEditorTest, TestTonesFillTheSelector) {
  FakeIniStore store;
  store.Set(kWindowStringsSection, "IDS_TESTTONEVAL2", "50,0,0");
  store.Set(kWindowStringsSection, "IDS_TESTTONE2", "");
  store.Set(kWindowStringsSection, "IDS_TESTTONE9", "Ninth");
  store.Set(kWindowStringsSection, "IDS_TESTTONEVAL9", "0,100,0");
  // The texts must be loaded from the store before LoadProfileEditorStrings uses them, and both
  // must be done before the sheet fills its selector.
  LoadLanguageGroup(store, kTestToneTexts);
  LoadProfileEditorStrings();
  const std::string path = folder_ / "Tones.prf";
  WriteStandardProfile(path, "Tones");
  std::vector<std::string> items;
  Driver driver({WaitForSheetCaption("Profile editor - Tones"), Do([&] {
                   HWND selector = GetDlgItem(Page(), 9);
                   const int count = static_cast<int>(SendMessageA(selector, CB_GETCOUNT, 0, 0));
                   for (int i = 0; i < count; ++i) {
                     char text[128] = {};
                     SendMessageA(selector, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                     items.push_back(text);
                   }
                   // Position in the list and number of the colour are not the same: entry 8 is
                   // the ninth tone and must select colour 9, which is checked after the run.
                   SendMessageA(selector, CB_SETCURSEL, 8, 0);
                   SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(9, CBN_SELCHANGE), reinterpret_cast<LPARAM>(selector));
                   UpdateWindow(Page());
                 }),
                 [] {
                   Shot("editor_color_balance_tone9");
                   return true;
                 },
                 Press(PSBTN_CANCEL)});
  std::strcpy(name_, "Tones");
  EXPECT_EQ(EditProfile(nullptr, path.c_str(), name_, nullptr), 0);
  EXPECT_TRUE(driver.Completed());
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0], "Current sample color");
  EXPECT_EQ(items[1], "A Black Color");
  EXPECT_EQ(items[2], "");
  EXPECT_EQ(items[8], "Ninth");
  EXPECT_EQ(SelectedTestColour(), 9);
  // The tone values are ink percentages. 50 % of the first ink leaves 127 of 255 in red, and 100 %
  // of the second leaves nothing in green.
  EXPECT_EQ(TestColourTable()[2].r, 127);
  EXPECT_EQ(TestColourTable()[9].g, 0);
  // Both keys of every tone are written back empty when missing.
  EXPECT_NE(store.Raw(kWindowStringsSection, "IDS_TESTTONE8"), nullptr);
  EXPECT_NE(store.Raw(kWindowStringsSection, "IDS_TESTTONEVAL8"), nullptr);
  // Loads again from a store without entries and goes back to colour 0, so the tones of this test
  // do not stay in the process-wide tables.
  FakeIniStore empty;
  LoadLanguageGroup(empty, kTestToneTexts);
  LoadProfileEditorStrings();
  SetSelectedTestColour(0);
}

// --- Charts into a 32-bit DIB ---

// Saves a canvas as a 24-bit BMP among the test outputs.
void SaveCanvas(const DibCanvas& canvas, const std::string& name) {
  const int width = canvas.width(), height = canvas.height();
  // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and gets (15 + 3)
  // & ~3 = 16.
  const int stride = (width * 3 + 3) & ~3;
  std::string file(54 + static_cast<size_t>(stride) * height, '\0');
  // The headers are written straight into the string, 14 bytes for the file and 40 for the image,
  // which is the 54 used above. Fields not set here stay 0 from the fill, among them the
  // compression, which means plain pixels.
  BITMAPFILEHEADER* head = reinterpret_cast<BITMAPFILEHEADER*>(&file[0]);
  head->bfType = 0x4D42;
  head->bfOffBits = 54;
  head->bfSize = static_cast<DWORD>(file.size());
  BITMAPINFOHEADER* info = reinterpret_cast<BITMAPINFOHEADER*>(&file[14]);
  info->biSize = 40;
  info->biWidth = width;
  info->biHeight = height;
  info->biPlanes = 1;
  info->biBitCount = 24;
  for (int y = 0; y < height; ++y) {
    // A positive height means the bottom row comes first, so row 0 of the canvas goes to the end
    // of the file. Within a pixel the order is blue, green, red.
    char* row = &file[54 + static_cast<size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      const COLORREF p = canvas.At(x, y);
      row[3 * x] = static_cast<char>(GetBValue(p));
      row[3 * x + 1] = static_cast<char>(GetGValue(p));
      row[3 * x + 2] = static_cast<char>(GetRValue(p));
    }
  }
  WriteTestFile(ArtifactFolder() + "\\" + name + ".bmp", file);
}

TEST(ProfileCharts, FullInkBarsStandOneHundredAndEightyPixelsHigh) {
  DibCanvas dib(460, 300, RGB(255, 255, 255));
  DrawInkBars(dib.dc(), 232, 45, 435, 285, 100, 100, 100, 100);
  SaveCanvas(dib, "chart_ink_bars_full");
  const COLORREF inks[4] = {RGB(0, 190, 240), RGB(245, 0, 160), RGB(255, 245, 5), RGB(40, 40, 40)};
  // Bars stand 36 pixels apart on a base line at y = 249, and 100 % is 180 pixels high, or 1.8 per
  // percent. The check above the bar is made two pixels higher and not one, which leaves a pixel
  // of tolerance at the edge.
  const int centres[4] = {292, 328, 364, 400};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dib.At(centres[i], 249 - 180), inks[i]) << i;  // top row of the bar
    EXPECT_EQ(dib.At(centres[i], 246), inks[i]) << i;
    EXPECT_NE(dib.At(centres[i], 249 - 182), inks[i]) << i;  // nothing above it
  }
  // An empty bar leaves the panel grey.
  DibCanvas empty(460, 300, RGB(255, 255, 255));
  DrawInkBars(empty.dc(), 232, 45, 435, 285, 0, 50, 0, 0);
  EXPECT_EQ(empty.At(292, 200), RGB(192, 192, 192));
  // 50 % is 90 pixels, so the bar's top row is at y = 159 and two pixels higher the ink must be
  // gone.
  EXPECT_EQ(empty.At(328, 249 - 90), RGB(245, 0, 160));
  EXPECT_NE(empty.At(328, 249 - 92), RGB(245, 0, 160));
}

TEST(ProfileCharts, CurvePointsLieOnTheirGridAndStayInTheBox) {
  DibCanvas dib(460, 260, RGB(255, 255, 255));
  uint8_t curve[21];
  for (int i = 0; i < 21; ++i) curve[i] = static_cast<uint8_t>(5 * i);
  // Drawn as it is, this would lie 450 pixels above the base line and far outside the canvas.
  curve[20] = 250;  // drawn at 100 %
  DrawCurve(dib.dc(), 232, 18, 455, 245, curve, RGB(255, 0, 0), 1, 1, -1);
  SaveCanvas(dib, "chart_curve");
  // Point i lies at x = 268 + 8 * i and y = 218 - 1.8 * value. The 50 % point is i = 10, so x is
  // 348 and y is 218 - 90 = 128.
  EXPECT_EQ(dib.At(268 + 8 * 10, 218 - 90), RGB(255, 0, 0));  // the point of 50 %
  EXPECT_EQ(dib.At(268 + 8 * 20, 38), RGB(255, 0, 0));        // limited to 100 %
  EXPECT_EQ(dib.At(240, 30), RGB(192, 192, 192));             // the panel around the grid
  EXPECT_EQ(dib.At(458, 100), RGB(255, 255, 255));            // nothing outside the box
}

TEST(ProfileCharts, FeedbackDialogTurnsReadingsIntoTheTable) {
  uint8_t table[21];
  for (int i = 0; i < 21; ++i) table[i] = static_cast<uint8_t>(5 * i);
  uint8_t unchanged[21];
  std::memcpy(unchanged, table, sizeof table);
  // Looks at the active window of this thread and accepts it only if it is a dialog holding
  // control 3001. Both results are cast to HWND so that the lambda has a single return type.
  auto dialog = [] {
    char name[32];
    HWND window = GetActiveWindow();
    if (!window) return static_cast<HWND>(nullptr);
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0 && GetDlgItem(window, 3001) ? window : static_cast<HWND>(nullptr);
  };
  std::string caption, label, shown50;
  {
    Driver driver({[&] { return dialog() != nullptr; }, Do([&] {
                     HWND d = dialog();
                     caption = WindowText(d);
                     label = WindowText(GetDlgItem(d, 2018));
                     shown50 = WindowText(GetDlgItem(d, 3008));
                     // 0.1 and 1.1 are the readings at the two ends of the scale, the second typed
                     // with a decimal comma on purpose. The others are measured between them: 0.6
                     // gives (0.6 - 0.1) / (1.1 - 0.1), or 50 %.
                     SetDlgItemTextA(d, 3001, "0.1");
                     SetDlgItemTextA(d, 3015, "1,1");
                     SetDlgItemTextA(d, 3008, "0.6");
                     SetDlgItemTextA(d, 3014, "1.3");
                     // Text with letters in it must not count as 55, which would be far above the
                     // top reading and end at 100. The 5 % point is expected to be 0.
                     SetDlgItemTextA(d, 3002, "55abc");
                     RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                     Sleep(150);
                     SaveArtifactShot(d, "feedback_dialog");
                     SendMessageA(d, WM_COMMAND, IDOK, 0);
                   })});
    EXPECT_EQ(ShowDotGainFeedbackDialog(nullptr, "CYAN Dotgain fine tuning curve", "Test result for", table), 1);
    EXPECT_TRUE(driver.Completed());
  }
  EXPECT_EQ(caption, "CYAN Dotgain fine tuning curve");
  EXPECT_EQ(label, "Test result for");
  EXPECT_EQ(shown50, "50");
  EXPECT_EQ(table[10], 50);
  // The reading 1.3 lies above the 1.1 of full ink and would give 120 %, so it is limited to 100.
  EXPECT_EQ(table[19], 100);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[5], unchanged[5]);  // 25 % is the caller's
  // Takes the table as OK left it, so the second run can show that Cancel discards the 99 typed
  // into the dialog.
  std::memcpy(unchanged, table, sizeof table);
  Driver driver({[&] { return dialog() != nullptr; }, Do([&] {
                   SetDlgItemTextA(dialog(), 3008, "99");
                   SendMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
                 })});
  EXPECT_EQ(ShowDotGainFeedbackDialog(nullptr, "t", "l", table), 0);
  EXPECT_TRUE(driver.Completed());
  EXPECT_EQ(std::memcmp(table, unchanged, sizeof table), 0);
}

}  // namespace
