// The image-processing options sheet run for real: pages driven by messages, the
// channel copy read back at the documented offsets, a screenshot of every page.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "colour/monitor_settings.h"
#include "server/program_shell_win32.h"
#include "setup/image_options_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "tests/setup/modal_driver_win32.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// DriveModal compares the whole window text with this string, so a script starts only on a window
// with exactly this caption. The nested crop dialog is found under a caption of its own.
constexpr const char* kSheetCaption = "More image processing options";
// Zero-based page positions, used both for PSM_SETCURSEL and to compare with what PSM_HWNDTOINDEX
// returns. They must follow the order of the pages in the sheet.
enum PageIndex { kMonitor = 0, kResolution = 1, kLab = 2, kUsm = 3, kDust = 4, kAuto = 5 };

// Boxes in the order they were reported. SetUp empties the list, and a test that opens several
// sheets has to empty it between them.
std::vector<std::string> g_boxes;
// Joins caption and text with a bar, so that one string comparison checks both, and answers IDOK
// at once without waiting for a user.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

// The handle belongs to the page current at the moment of the call. After a page change it has to
// be asked for again.
HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
// Tells where the sheet really stands, which is how a refused page change is noticed.
int PageIndexOf(HWND sheet) {
  return static_cast<int>(SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(Page(sheet)), 0));
}
// PSM_SETCURSEL lets the page being left refuse. The returned window is therefore the page that is
// current afterwards, which need not be the one at `index`.
HWND Show(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, index, 0);
  LetWindowsSettle(50);
  return Page(sheet);
}
// `button` is a PSBTN_ code and not a control id.
void Press(HWND sheet, int button) {
  SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
  LetWindowsSettle(50);
}
// WM_SETTEXT replaces the whole text and makes a single-line edit send EN_CHANGE, but it moves no
// focus. A test that needs EN_KILLFOCUS has to send it itself.
void Type(HWND page, int id, const char* text) {
  SendDlgItemMessageA(page, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
// BM_CLICK toggles an automatic check box, so a second click undoes the first. The call returns
// after the page has handled the click; if that opens a modal dialog, it returns once the dialog
// has closed.
void Click(HWND page, int id) { SendDlgItemMessageA(page, id, BM_CLICK, 0, 0); }
std::string Text(HWND page, int id) {
  char text[512] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}
// A box in the third, indeterminate state counts as not checked.
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Little-endian fields of a record image.
int32_t I32(const ChannelRecord& r, size_t at) {
  // The bytes are copied into a local variable, so the offset needs no alignment and no pointer of
  // a foreign type is read through.
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, 4);
  return v;
}
double F64(const ChannelRecord& r, size_t at) {
  double v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, 8);
  return v;
}
// The offset is not checked: `at` plus the size of the value must stay within the record.
void PutI32(ChannelRecord& r, size_t at, int32_t v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 4); }
void PutF64(ChannelRecord& r, size_t at, double v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 8); }

// Gives each test a channel copy with known values and a snapshot of it. Run shows the sheet on
// the copy, and ChangedOffsets then tells which bytes the sheet wrote.
class ImageOptionsSheet : public testing::Test {
 protected:
  // The order matters: the record gets its defaults first, then the values the tests rely on, and
  // the snapshot is taken last so that none of these writes count as changes.
  void SetUp() override {
    ClearChannelCopy(&copy_);
    InitChannelRecord(&copy_.record);
    InitChannelMonitorDefaults(&copy_.record);
    ChannelRecord& r = copy_.record;
    PutI32(r, 12400, 1);      // resizing on
    PutI32(r, 12404, 300);    // to 300
    PutI32(r, 12408, 0);      // pixel/inch
    PutI32(r, 12412, 100);
    PutI32(r, 12416, 600);
    PutF64(r, 12448, 1.255);  // shown "1.25" or "1.26": kept when left alone
    PutF64(r, 12632, 1.25);   // Lab L blur, shown "1.2"
    PutI32(r, 13528, 1);      // dust filter on
    PutF64(r, 13536, 2.0);
    PutI32(r, 13544, 5);
    // Black dust is on and white dust (13552) is off, the starting point that the dust test turns
    // round.
    PutI32(r, 13548, 1);
    PutI32(r, 13552, 0);
    // The shell is shared by the whole test program, so its folder is kept here and put back in
    // TearDown.
    std::strcpy(programFolder_, Shell().paths.programFolder);
    // The temporary folder stands in as program folder. It holds no KMONINST.EXE, which the
    // installer test relies on.
    std::snprintf(Shell().paths.programFolder, sizeof Shell().paths.programFolder, "%s", folder_.path().c_str());
    before_ = copy_.record;
    g_boxes.clear();
    SetSetupBoxObserver(RecordBox);
  }
  // Undoes what was put into program-wide state. The choosers are reset here because the test that
  // sets them keeps them in a local variable.
  void TearDown() override {
    SetSetupBoxObserver(nullptr);
    SetMonitorPageChoosers(nullptr);
    std::strcpy(Shell().paths.programFolder, programFolder_);
  }
  // Blocks until the sheet has closed, so a script may capture the caller's locals by reference.
  // The result is 1 after OK and 0 after Cancel; the starting value -1 is neither, so it can't be
  // taken for an answer.
  int Run(std::function<void(HWND)> script) {
    int result = -1;
    DriveModal(kSheetCaption, std::move(script), [&] { result = RunImageOptionsForChannel(nullptr, &copy_); });
    return result;
  }
  // Compares byte by byte, so a changed integer appears with just those of its bytes that differ,
  // lowest offset first.
  std::vector<size_t> ChangedOffsets() const {
    std::vector<size_t> changed;
    const auto* a = reinterpret_cast<const uint8_t*>(&before_);
    const auto* b = reinterpret_cast<const uint8_t*>(&copy_.record);
    for (size_t i = 0; i < sizeof(ChannelRecord); ++i) {
      if (a[i] != b[i]) changed.push_back(i);
    }
    return changed;
  }

  TempFolder folder_;
  // The sheet is given the address of this copy, and the tests read its results here.
  ChannelCopy copy_;
  // Has to be taken again when a test changes the record itself after SetUp.
  ChannelRecord before_;
  char programFolder_[256] = "";
};

// Guards against values being rounded through their text. If 1.255 were read back from its two
// decimals, or the Lab blur 1.25 from "1.2", OK would store another number though nobody typed
// anything.
TEST_F(ImageOptionsSheet, EveryPageShownAndOkChangeNothingUntyped) {
  const int result = Run([](HWND sheet) {
    // Listed in PageIndex order, since the same `i` selects the page and its name.
    const char* names[] = {"monitor", "resolution", "lab_filter", "unsharp_mask", "dust_removal", "auto_contrast"};
    for (int i = 0; i < 6; ++i) {
      Show(sheet, i);
      LetWindowsSettle(150);
      SaveArtifactShot(sheet, std::string("image_options_") + names[i]);
    }
    Press(sheet, PSBTN_OK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(g_boxes.empty());
  const std::vector<size_t> changed = ChangedOffsets();
  // The text after << is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(changed.empty()) << "first changed offset " << changed.front();
}

TEST_F(ImageOptionsSheet, OkWritesOnlyTheOffsetsOfThePagesShown) {
  PutF64(copy_.record, 12680, 7.77);  // Lab a blur: its page is never shown
  // The 7.77 is the test's own write, so the snapshot is taken again to keep it out of the
  // changes.
  before_ = copy_.record;
  const int result = Run([](HWND sheet) {
    HWND page = Show(sheet, kResolution);
    Type(page, 1039, "250");
    Press(sheet, PSBTN_OK);
  });
  ASSERT_EQ(result, 1);
  // 300 is 0x012C and 250 is 0x00FA: the lowest byte goes from 2C to FA and the next from 01 to
  // 00, while the upper two are zero both times.
  EXPECT_EQ(ChangedOffsets(), (std::vector<size_t>{12404, 12405}));  // 300 -> 250: the low two bytes
  EXPECT_EQ(I32(copy_.record, 12404), 250);
  EXPECT_DOUBLE_EQ(F64(copy_.record, 12680), 7.77);
}

// The entries are valid (2.2 lies within 0.75 to 3.00, 150 within 1 to 9999), so the pages can be
// left one after another. Cancel then has to drop edits from pages already left as well as from
// the current one.
TEST_F(ImageOptionsSheet, CancelLeavesTheCopyAsItWas) {
  const int result = Run([](HWND sheet) {
    // The sheet opens on the monitor page, so no Show is needed first.
    Type(Page(sheet), 2017, "2.2");
    Type(Show(sheet, kResolution), 1039, "150");
    Click(Show(sheet, kLab), 1163);
    Click(Show(sheet, kUsm), 1164);
    Click(Show(sheet, kAuto), 1152);
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ChangedOffsets().empty());
}

// One bad entry: where it is typed, and the box it must bring up in the "caption|text" form of
// RecordBox.
struct RangeCase {
  int page;
  int switchOn;  // check box that makes the entry count, 0 for none
  int edit;
  const char* text;
  const char* box;
};

// Each case opens a sheet of its own and cancels it, so the cases all start from the same record.
TEST_F(ImageOptionsSheet, EntriesOutOfRangeKeepThePage) {
  const RangeCase cases[] = {
      {kMonitor, 0, 2017, "5.0", "Monitor Setup|Please enter a number from 0.75 to 3.00."},
      {kMonitor, 0, 1005, "1.5", "Monitor Setup|Please enter a number from 0.0001 to 0.9999."},
      {kResolution, 0, 1039, "0", "Resolution|Please enter a number from 1 to 9999."},
      {kResolution, 0, 1007, "100000", "Resolution|Please enter a number from 0 to 99999."},
      {kResolution, 1079, 1040, "0", "Resolution|Please enter a number from 0.01 to 99999."},
      {kLab, 1098, 1007, "101", "Lab Filter|Please enter a number from 0 to 100."},
      {kLab, 1098, 1223, "501", "Lab Filter|Please enter a number from 0 to 500."},
      {kUsm, 1144, 1148, "0", "Unsharp Mask|Please enter a number from 1 to 500."},
      {kUsm, 1144, 1150, "300", "Unsharp Mask|Please enter a number from 0.1 to 250."},
      {kDust, 0, 1008, "256", "Dust Removal|Please enter a number from 0 to 255."},
      {kAuto, 1152, 1155, "10", "Auto Contrast|Please enter a number from 0 to 9.99."},
  };
  for (const RangeCase& c : cases) {
    g_boxes.clear();
    int shownAfter = -1;
    Run([&](HWND sheet) {
      HWND page = Show(sheet, c.page);
      // A click toggles, so a switch that is already on is left alone; clicking it would turn the
      // entry off and no range would be checked.
      if (c.switchOn && !Checked(page, c.switchOn)) Click(page, c.switchOn);
      Type(page, c.edit, c.text);
      // Tries to leave for the next page. Auto contrast is the last one and has no next, so page 0
      // is tried instead.
      Show(sheet, c.page == kAuto ? kMonitor : c.page + 1);
      // Read before Cancel, while the sheet still exists.
      shownAfter = PageIndexOf(sheet);
      Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(shownAfter, c.page) << c.box;
    // Ends the test when the count is wrong, because the next line reads the first box.
    ASSERT_EQ(g_boxes.size(), 1u) << c.box;
    EXPECT_EQ(g_boxes[0], c.box);
  }
}

TEST_F(ImageOptionsSheet, MonitorPageShowsAndReadsTheMonitorRecord) {
  // -2 differs from -1, which CB_GETCURSEL returns when nothing is selected, so a script that
  // never ran can't pass for an empty selection.
  int presetFor6500 = -2, presetFor3130 = -2;
  std::string gammaAt10;
  Run([&](HWND sheet) {
    HWND page = Page(sheet);
    EXPECT_EQ(Text(page, 2017), "1.8");
    EXPECT_EQ(SendDlgItemMessageA(page, 1335, UDM_GETPOS32, 0, 0), 18);
    EXPECT_EQ(Text(page, 1003), "0.3127");
    presetFor6500 = static_cast<int>(SendDlgItemMessageA(page, 1334, CB_GETCURSEL, 0, 0));
    // Moves the spin position and then sends the page the scroll notice by hand, in the form an
    // up-down control uses. The spin counts tenths: 18 stands for gamma 1.8 and 10 for 1.0, which
    // is shown as "NONE".
    SendDlgItemMessageA(page, 1335, UDM_SETPOS32, 0, 10);
    SendMessageA(page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, 1335)));
    gammaAt10 = Text(page, 2017);
    Type(page, 1003, "0.3130");
    Type(page, 2003, "");  // red y cleared: red keeps its pair
    Type(page, 1008, "0.3000");
    Type(page, 2004, "0.6000");
    Press(sheet, PSBTN_OK);
  });
  EXPECT_EQ(presetFor6500, 2);
  EXPECT_EQ(gammaAt10, "NONE");
  // Chromaticities are stored in ten-thousandths, so 0.3130 becomes 3130. Entries 3 and 4 are the
  // red pair, kept at 6250 and 3400 because one half of it was left empty; 5 and 6 are the new
  // pair 0.3000, 0.6000.
  const int32_t* m = copy_.record.monitorRecord;
  EXPECT_EQ(I32(copy_.record, 15896), 100);  // "NONE" stores gamma 1.0
  EXPECT_EQ(m[1], 3130);
  EXPECT_EQ(m[3], 6250);
  EXPECT_EQ(m[4], 3400);
  EXPECT_EQ(m[5], 3000);
  EXPECT_EQ(m[6], 6000);
  // 0.3130, 0.3290 matches no preset at three decimals.
  Run([&](HWND sheet) {
    // The second sheet opens on the record the first one stored, so the preset is worked out from
    // 3130 and not from the earlier selection.
    presetFor3130 = static_cast<int>(SendDlgItemMessageA(Page(sheet), 1334, CB_GETCURSEL, 0, 0));
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(presetFor3130, -1);
}

TEST_F(ImageOptionsSheet, MonitorPageLoadsSavesAndLooksForTheInstaller) {
  // Static, so that the lambdas below can use them without a capture; a lambda with a capture
  // would not convert to a plain function pointer. The script changes `s_save` between two clicks.
  static std::string s_open, s_save;
  s_open = folder_ / "studio.mon";
  const MonitorRecord loaded = {220, 3457, 3585, 6400, 3300, 3000, 6000, 1500, 600};
  ASSERT_EQ(WriteMonitorSettings(&loaded, s_open.c_str()), 1);
  // Each chooser writes a path of at most 259 characters and returns 1 for a choice. An empty path
  // would return 0.
  MonitorPageChoosers choosers = {
      [](HWND, char* path) { return std::snprintf(path, 260, "%s", s_open.c_str()) > 0 ? 1 : 0; },
      [](HWND, char* path) { return std::snprintf(path, 260, "%s", s_save.c_str()) > 0 ? 1 : 0; },
      [](char* path) { return std::snprintf(path, 260, "%s", "C:\\Profiles\\monitor.icc") > 0 ? 1 : 0; }};
  SetMonitorPageChoosers(&choosers);
  std::string name, gamma, preset;
  Run([&](HWND sheet) {
    HWND page = Page(sheet);
    // Loads the file behind `s_open`. The page then shows its name without the folder, gamma 220
    // as "2.2", and the first preset for the white point 3457, 3585.
    Click(page, 3);
    name = Text(page, 1295);
    gamma = Text(page, 2017);
    preset = std::to_string(SendDlgItemMessageA(page, 1334, CB_GETCURSEL, 0, 0));
    s_save = "Q:\\missing\\m.mon";  // a drive that is not there
    Click(page, 1165);
    s_save = folder_ / "saved.mon";
    Click(page, 1165);
    // Together these three clicks lead to the flag at 11880, the chosen ICC path and the box about
    // the missing program, all checked below.
    Click(page, 1284);
    Click(page, 1293);
    Click(page, 1315);
    LetWindowsSettle(100);
    SaveArtifactShot(sheet, "image_options_monitor_icc");
    Press(sheet, PSBTN_OK);
  });
  EXPECT_EQ(name, "studio.mon");
  EXPECT_EQ(gamma, "2.2");
  EXPECT_EQ(preset, "0");
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0], "Monitor Settings|Q:\\missing\\m.mon");
  EXPECT_EQ(g_boxes[1], "Missing program file|Could not find the Kodak Monitor profile program:\n" +
                            folder_.path() + "\\KMONINST.EXE");
  MonitorRecord saved = {};
  ASSERT_EQ(ReadMonitorSettings(&saved, (folder_ / "saved.mon").c_str()), 1);
  // The whole record is compared, so a value that changed on its way through the page would show
  // up here.
  EXPECT_EQ(std::memcmp(&saved, &loaded, sizeof saved), 0);
  EXPECT_EQ(I32(copy_.record, 11880), 1);
  EXPECT_STREQ(copy_.record.monitorSettingsFile, "studio.mon");
  EXPECT_STREQ(copy_.record.monitorIccProfile, "C:\\Profiles\\monitor.icc");
  EXPECT_EQ(copy_.record.monitorRecord[0], 220);
  EXPECT_EQ(copy_.record.monitorRecord[1], 3457);
}

// Entries that contradict each other are moved instead of refused. Around a resolution of 300, a
// lower bound of 400 becomes 299 and an upper bound of 200 becomes 301.
TEST_F(ImageOptionsSheet, ResolutionPageKeepsBoundsAroundAndSettlesTheCropFrame) {
  std::string below, above, leftTop, rightBottom;
  Run([&](HWND sheet) {
    HWND page = Show(sheet, kResolution);
    Type(page, 1042, "400");
    Type(page, 1043, "200");
    // Typing by message moves no focus, so the notice is sent by hand. It names the resolution
    // edit 1039, yet it is the two bounds that get settled.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1039, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page, 1039)));
    below = Text(page, 1042);
    above = Text(page, 1043);
    Click(page, 1080);
    // The script has to be queued before the click, which does not return until the crop dialog
    // has closed. The timer then fires in that dialog's own message loop.
    DriveModal("Crop frame",
               [](HWND crop) {
                 Type(crop, 1320, "60");
                 Type(crop, 1321, "10");
                 // The right edge 40 lies left of the left edge 60, so it is moved to 61, one
                 // percent beyond it. Top 10 and bottom 90 are in order and stay.
                 Type(crop, 1324, "40");
                 Type(crop, 1327, "90");
                 LetWindowsSettle(100);
                 SaveArtifactShot(crop, "image_options_crop_frame");
                 // This is a plain dialog and not a property sheet, so it gets IDOK as a command
                 // instead of a PSM_PRESSBUTTON message.
                 SendMessageA(crop, WM_COMMAND, IDOK, 0);
               },
               [&] { Click(page, 1322); });
    leftTop = Text(page, 1206);
    // 1321 is a text on the page here; in the crop dialog the same id is the edit for the top
    // edge.
    rightBottom = Text(page, 1321);
    Press(sheet, PSBTN_OK);
  });
  EXPECT_EQ(below, "299");
  EXPECT_EQ(above, "301");
  EXPECT_EQ(leftTop, "60.0% , 10.0%");
  EXPECT_EQ(rightBottom, "61.0% , 90.0%");
  EXPECT_EQ(I32(copy_.record, 12460), 1);
  EXPECT_DOUBLE_EQ(F64(copy_.record, 12464), 60.0);
  EXPECT_DOUBLE_EQ(F64(copy_.record, 12480), 61.0);
  EXPECT_EQ(I32(copy_.record, 12412), 299);
  EXPECT_EQ(I32(copy_.record, 12416), 301);
}

TEST_F(ImageOptionsSheet, UnsharpMaskSetsSwitchOnInOrder) {
  // The four sets lie 168 bytes apart, each beginning with its switch. All are turned off so that
  // the test decides the order of switching on.
  for (int n = 0; n < 4; ++n) PutI32(copy_.record, 12856 + 168 * n, 0);
  bool fourthEnabled = true;
  std::string line2, label2;
  Run([&](HWND sheet) {
    HWND page = Show(sheet, kUsm);
    SendDlgItemMessageA(page, 1000, LB_SETCURSEL, 3, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the page is told by hand. With the first three sets
    // off, the switch of the fourth must be disabled.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), 0);
    fourthEnabled = IsWindowEnabled(GetDlgItem(page, 1144)) != 0;
    for (int n = 0; n < 2; ++n) {
      SendDlgItemMessageA(page, 1000, LB_SETCURSEL, n, 0);
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), 0);
      Click(page, 1144);
      Type(page, 1148, n == 0 ? "150" : "180");
      Type(page, 1150, "1.5");
    }
    Type(page, 1146, "0");  // set 2 edits w0: 0 stores nothing
    Type(page, 1146, "25");
    char line[256] = "";
    SendDlgItemMessageA(page, 1000, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
    line2 = line;
    label2 = Text(page, 1145);
    LetWindowsSettle(100);
    SaveArtifactShot(sheet, "image_options_unsharp_mask_two_sets");
    Press(sheet, PSBTN_OK);
  });
  EXPECT_FALSE(fourthEnabled);
  EXPECT_EQ(label2, "Apply on images with size less than");
  // rfind with position 0 can match only at the start, so this checks the beginning of the line
  // and leaves the rest open.
  EXPECT_EQ(line2.rfind("Unsharp Mask 2 ON Apply on images with size less than 25.0", 0), 0u) << line2;
  EXPECT_EQ(I32(copy_.record, 12856), 1);
  EXPECT_EQ(I32(copy_.record, 12856 + 4), 150);
  EXPECT_EQ(I32(copy_.record, 12856 + 168), 1);
  EXPECT_EQ(I32(copy_.record, 12856 + 168 + 4), 180);
  // The size limit typed while set 2 was selected is stored at offset 24 of the first set, not in
  // the record of set 2.
  EXPECT_DOUBLE_EQ(F64(copy_.record, 12856 + 24), 25.0);
  EXPECT_EQ(I32(copy_.record, 12856 + 336), 0);
}

TEST_F(ImageOptionsSheet, ResolutionPageTabsInTheOrderOfItsTable) {
  std::vector<int> order;
  Run([&](HWND sheet) {
    HWND page = Show(sheet, kResolution);
    // GetNextDlgTabItem passes over disabled controls, so both switches are clicked first to bring
    // the controls that depend on them into the walk.
    Click(page, 1079);
    Click(page, 1080);
    HWND control = GetDlgItem(page, 1078);
    // Fifteen steps match the fifteen ids expected below. The walk wraps round at the end, so a
    // larger count would repeat the first ids.
    for (int i = 0; i < 15; ++i) {
      order.push_back(GetDlgCtrlID(control));
      control = GetNextDlgTabItem(page, control, FALSE);
    }
    Press(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(order, (std::vector<int>{1078, 1039, 1136, 1042, 1043, 1167, 1168, 1007, 1006, 1010, 1079, 1040, 1008,
                                     1080, 1322}));
}

// SetUp starts with black on and white off, so a single click has to change both stored flags.
TEST_F(ImageOptionsSheet, DustPageKeepsOneKindOfDust) {
  bool whiteAfter = false;
  Run([&](HWND sheet) {
    HWND page = Show(sheet, kDust);
    Click(page, 1159);  // clearing black selects white
    whiteAfter = Checked(page, 1160);
    Press(sheet, PSBTN_OK);
  });
  EXPECT_TRUE(whiteAfter);
  EXPECT_EQ(I32(copy_.record, 13548), 0);
  EXPECT_EQ(I32(copy_.record, 13552), 1);
}

}  // namespace
