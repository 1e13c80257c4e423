// The channel options sheet run for real: a timer drives the modal sheet (and the
// next-number dialog) with messages, and the channel copy is read back at the
// documented offsets of the channel record and of the routing blocks.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "server/program_shell_win32.h"
#include "setup/channel_options_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// ---- Driving the modal windows -------------------------------------------------

// Steps run one per timer tick inside the modal loops; a step answers true when done
// and false to be tried again (a window not there yet).
struct Driver {
  std::vector<std::function<bool()>> steps;
  // Index of the step to run. It equals steps.size() both after success and after giving up, which
  // is why failed is kept separately.
  size_t next = 0;
  // Counts refusals of the current step alone; a step that completes sets it back to 0.
  int tries = 0;
  // A step may pump messages, and the timer can then call DriverTick again from within it. Without
  // this flag the same step would start a second time.
  bool busy = false;
  bool failed = false;
};
// A global, because a timer procedure gets no pointer of the caller's.
Driver g_driver;

// "#32770" is the system's class for dialog windows; the title tells the sheet from other dialogs.
HWND FindSheet() { return FindWindowA("#32770", "More channel options"); }

// Runs at most one step per tick. A step that answers false stays current and is tried at the next
// tick; one that answers true hands over to its successor.
void CALLBACK DriverTick(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_driver.busy) return;
  if (g_driver.next >= g_driver.steps.size()) {
    // Reached one tick after the last step, if the sheet's loop is still running by then.
    KillTimer(nullptr, id);
    return;
  }
  g_driver.busy = true;
  if (g_driver.steps[g_driver.next]()) {
    ++g_driver.next;
    g_driver.tries = 0;
  } else if (++g_driver.tries > 300) {
    // A window never came: give up and close what is open so the test ends.
    g_driver.failed = true;
    // Skips the remaining steps, so none of them acts on windows that are being closed.
    g_driver.next = g_driver.steps.size();
    HWND dialog = GetActiveWindow();
    // An inner dialog has to end first, since the sheet waits below it in the call stack. The
    // sheet's cancel is posted and so is handled once the loops are running again.
    if (dialog && dialog != FindSheet()) EndDialog(dialog, IDCANCEL);
    if (FindSheet()) PostMessageA(FindSheet(), WM_COMMAND, IDCANCEL, 0);
  }
  g_driver.busy = false;
}

// Runs EditChannelOptions on `copy` with the steps; the sheet's answer.
int RunSheet(ChannelCopy* copy, std::vector<std::function<bool()>> steps) {
  // Starts from a clean driver, because some tests run the sheet twice.
  g_driver = Driver();
  g_driver.steps = std::move(steps);
  // A timer without a window is delivered by whichever message loop runs on this thread. That is
  // how the steps get their turn while EditChannelOptions is still inside its modal loop.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, DriverTick);
  const int result = EditChannelOptions(nullptr, copy);
  // The press that closes the sheet is usually the last step, so the timer may still be alive here
  // and would tick into a later loop.
  KillTimer(nullptr, timer);
  EXPECT_FALSE(g_driver.failed) << "a step never completed";
  // Catches a sheet that closed early, before all its steps had run.
  EXPECT_EQ(g_driver.next, g_driver.steps.size());
  return result;
}

HWND CurrentPage() {
  return reinterpret_cast<HWND>(SendMessageA(FindSheet(), PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Steps.
std::function<bool()> WaitSheet() {
  // Requires a current page as well, because the steps that follow look up their controls on it.
  return [] { return FindSheet() && IsWindowVisible(FindSheet()) && CurrentPage(); };
}
// Pages by their dialog: 132 General, 307 File name, 178 File Extensions, 302 Error
// Folders, 107 Auto Routing (the sheet may hold more pages between them).
std::function<bool()> GoToPage(int dialog) {
  return [dialog] {
    // Selects by the page's dialog id, so the position in the sheet does not matter. The page
    // being left may refuse; the step counts as done all the same, so a test has to look at
    // CurrentPage to find out.
    SendMessageA(FindSheet(), PSM_SETCURSELID, 0, static_cast<LPARAM>(dialog));
    return true;
  };
}
std::function<bool()> Shot(const std::string& name) {
  return [name] {
    // Prefers the active window, so an open inner dialog is pictured instead of the sheet behind
    // it.
    HWND window = GetActiveWindow() ? GetActiveWindow() : FindSheet();
    LetWindowsSettle(250);
    SaveArtifactShot(window, name);
    return true;
  };
}
std::function<bool()> Press(int button) {
  return [button] {
    // A page may refuse OK, and the sheet then stays open for further steps.
    SendMessageA(FindSheet(), PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    return true;
  };
}
// Wraps an action that needs no waiting: it runs once, in one tick, and counts as done.
std::function<bool()> Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

// The item of the current page, or of the Auto Routing page's child page.
HWND Item(int id) {
  // GetDlgItem looks at direct children only. The controls of a routing type sit one level deeper,
  // in a child dialog, so that is searched second; an id found on the page itself wins.
  HWND item = GetDlgItem(CurrentPage(), id);
  if (item) return item;
  for (HWND child = GetWindow(CurrentPage(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && GetDlgItem(child, id)) return GetDlgItem(child, id);
  }
  return nullptr;
}
// Setting the text of a single-line edit still raises its change notification, so the page reacts
// as if to typing. It does not obey the edit's length limit, though.
void SetText(int id, const char* text) { SetWindowTextA(Item(id), text); }
// BM_CLICK flips an automatic check box and notifies the parent, so a second click undoes the
// first.
void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
void Choose(int id, int index) {
  HWND list = Item(id);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL changes the selection without telling the parent, so the notification is sent by
  // hand. It goes to the list's own parent, which may be the child page.
  SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
void SelectLine(int id, int index) {
  HWND list = Item(id);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // LB_SETCURSEL is silent in the same way and needs the same notification.
  SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
std::string Text(int id) {
  char text[512] = "";
  GetWindowTextA(Item(id), text, sizeof text);
  return text;
}

// ---- Boxes -------------------------------------------------------------------

std::vector<std::string> g_boxes;
// What RecordBox answers; a test sets it before the run, and SetUp puts it back to IDOK.
int g_boxAnswer = IDOK;
// Takes the place of a message box: it stores "caption|text" and returns at once, so no box stops
// the driven sheet.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return g_boxAnswer;
}

// ---- Macintosh registration ----------------------------------------------------

std::vector<std::string> g_registered;
bool FakePresent() { return true; }
// Writes each call as one line such as "type 5201 JPEG 8BIM", so tests can compare the order and
// the arguments of the calls as plain text.
void FakeTypeCreator(const char* value, const char* type, const char* creator, const char*) {
  g_registered.push_back(std::string("type ") + value + " " + type + " " + creator);
}
void FakeExtension(const char* extension, const char* id) {
  g_registered.push_back(std::string("ext ") + extension + " " + id);
}
const MacRegistration kFakeRegistration = {FakePresent, FakeTypeCreator, FakeExtension};

// ---- The channel --------------------------------------------------------------

// Field offsets of each page, from the channel record's layout.
struct Span {
  size_t at, bytes;
};
// Offset 3880 stands here and among the file name fields, because both pages keep bits in the same
// flags word. The span check cannot tell those bits apart, so the tests mask them separately.
const std::vector<Span> kGeneralFields = {{3864, 4}, {3868, 4}, {3872, 4}, {3876, 4}, {11752, 4}, {11756, 4},
                                          {3884, 4}, {3888, 4}, {3892, 4}, {3548, 4}, {3880, 4}};
const std::vector<Span> kFileNameFields = {{2172, 4}, {3896, 4}, {3904, 4}, {3880, 4}, {9564, 4}, {9568, 4}, {9572, 1}};
// One span for the whole naming table, offsets 9076 to 9305.
const std::vector<Span> kExtensionFields = {{9076, 230}};
const std::vector<Span> kErrorFields = {{3848, 4}, {3852, 4}, {1465, 700}};
const std::vector<Span> kRoutingFields = {{15932, 4}, {15936, 4}};

// Shows the record as raw bytes, so a check at an offset also fails when a field moves within the
// structure.
uint8_t* Bytes(ChannelCopy& copy) { return reinterpret_cast<uint8_t*>(&copy.record); }
int32_t I32(ChannelCopy& copy, size_t at) {
  int32_t v;
  // Copying the four bytes avoids reading through a misaligned or wrongly typed pointer.
  std::memcpy(&v, Bytes(copy) + at, 4);
  return v;
}

// Each test edits copy_ through the real sheet and then compares its bytes. Message boxes and the
// Macintosh registration are redirected to recorders, which are global and so are taken out again
// in TearDown.
class ChannelOptionsSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    g_boxAnswer = IDOK;
    g_registered.clear();
    SetSetupBoxObserver(RecordBox);
    SetMacRegistration(&kFakeRegistration);
    // The temporary folder acts as the program folder, so the next-number dialog uses an INI file
    // that the test can prepare and read.
    std::strncpy(Shell().paths.programFolder, folder_.path().c_str(), sizeof Shell().paths.programFolder - 1);
    ClearChannelCopy(&copy_);
    InitChannelRecord(&copy_.record);
    std::strcpy(copy_.record.name, "Sheet test");
    std::strcpy(copy_.record.inputFolder, "D:\\In");
    std::strcpy(copy_.record.outputFolder, "D:\\Out");
    // Cleared before the short text goes in, so no older bytes remain behind its terminator when
    // records are compared byte by byte.
    std::memset(copy_.record.errorFolder, 0, sizeof copy_.record.errorFolder);
    std::strcpy(copy_.record.errorFolder, "ERROR FILES");
    std::memset(copy_.record.unknownFilesFolder, 0, sizeof copy_.record.unknownFilesFolder);
    std::strcpy(copy_.record.unknownFilesFolder, "E:\\Unknown");
    copy_.record.unknownFilesDestination = 0;
    // Bits no page edits, which must stay.
    copy_.record.fileFlags |= 1 << 9;
    copy_.record.archiveDataFlags |= 1 << 5;
  }
  void TearDown() override {
    // Releases the routing blocks that a test or the sheet attached to the copy.
    ReleaseChannelCopy(&copy_);
    SetSetupBoxObserver(nullptr);
    SetMacRegistration(nullptr);
  }
  // A type 6 block with the interval 150.25 - 300 into "big".
  void GiveSizeRouting() {
    copy_.record.routingOn = 1;
    copy_.record.routingType = 6;
    // The block belongs to the copy, so nothing is freed here. The unit goes to offset 0, the
    // bounds to 8 and 16, and the folder to 520.
    uint8_t* block = EnsureChannelRoutingBlock(&copy_, 6);
    const int32_t unit = 2;
    const double lo = 150.25, hi = 300;
    std::memcpy(block, &unit, 4);
    std::memcpy(block + 8, &lo, 8);
    std::memcpy(block + 16, &hi, 8);
    std::strcpy(reinterpret_cast<char*>(block + 520), "big");
  }
  // A snapshot by value; the sheet writes to copy_ itself, so a reference would change along with
  // it.
  std::vector<uint8_t> RecordBytes() { return std::vector<uint8_t>(Bytes(copy_), Bytes(copy_) + sizeof copy_.record); }
  // Offsets that differ from `before`, outside the spans given.
  std::vector<size_t> ChangedOutside(const std::vector<uint8_t>& before, const std::vector<std::vector<Span>>& pages) {
    // Turns spans into single offsets: {3864, 4} permits 3864 to 3867.
    std::set<size_t> allowed;
    for (const auto& page : pages)
      for (const Span& span : page)
        for (size_t i = 0; i < span.bytes; ++i) allowed.insert(span.at + i);
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != Bytes(copy_)[i] && !allowed.count(i)) changed.push_back(i);
    // An empty list means that nothing outside the given pages changed; otherwise the offsets show
    // where to look.
    return changed;
  }

  TempFolder folder_;
  ChannelCopy copy_;
};

// Edits three pages and switches routing before cancelling. Leaving a page must not write into the
// caller's copy, since Cancel could not take that back.
TEST_F(ChannelOptionsSheet, EveryPageIsShownAndCancelLeavesTheCopyAsItWas) {
  GiveSizeRouting();
  const std::vector<uint8_t> before = RecordBytes();
  std::vector<uint8_t> blockBefore(copy_.routing[6], copy_.routing[6] + 2600);
  const int result = RunSheet(&copy_, {WaitSheet(), Shot("channel_options_general"), Do([] { SetText(1061, "999"); }),
                                       GoToPage(307), Shot("channel_options_file_name"), GoToPage(178),
                                       Shot("channel_options_file_extensions"), Do([] { SetText(1064, "tiff"); }),
                                       GoToPage(302), Shot("channel_options_error_folders"),
                                       Do([] { Click(1266); }), GoToPage(107), Shot("channel_options_auto_routing"),
                                       Do([] { Click(1179); }), Press(PSBTN_CANCEL)});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RecordBytes(), before);
  // Asserted first, because the comparison below reads 2600 bytes through this pointer.
  ASSERT_NE(copy_.routing[6], nullptr);
  EXPECT_EQ(std::vector<uint8_t>(copy_.routing[6], copy_.routing[6] + 2600), blockBefore);
  EXPECT_TRUE(g_registered.empty());
  EXPECT_TRUE(g_boxes.empty());
}

// Each page visited reads its fields and may write them back on OK, so this finds values that do
// not survive the round trip. The size bounds 150.25 and 300 are the most likely to suffer.
TEST_F(ChannelOptionsSheet, OkWithoutEditsKeepsEveryByteAndTheRoutingBlock) {
  GiveSizeRouting();
  const std::vector<uint8_t> before = RecordBytes();
  std::vector<uint8_t> blockBefore(copy_.routing[6], copy_.routing[6] + 2600);
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(307), GoToPage(178), GoToPage(302), GoToPage(107),
                                       Shot("channel_options_route_size_stored"), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_EQ(RecordBytes(), before);
  ASSERT_NE(copy_.routing[6], nullptr);
  EXPECT_EQ(std::vector<uint8_t>(copy_.routing[6], copy_.routing[6] + 2600), blockBefore);
  // Looking at the routing page must not leave blocks behind for types that are not in use.
  for (int type = 0; type < 9; ++type)
    if (type != 6) {
      EXPECT_EQ(copy_.routing[type], nullptr) << type;
    }
}

TEST_F(ChannelOptionsSheet, EditsChangeOnlyTheFieldsOfThePagesShown) {
  const std::vector<uint8_t> before = RecordBytes();
  const int result = RunSheet(&copy_, {WaitSheet(), Do([] {
                                         SetText(1061, "320");
                                         Click(1037);  // keep resource fork
                                         Choose(1362, 0);
                                       }),
                                       GoToPage(302), Do([] {
                                         Click(1358);  // unknown files to the output folder
                                       }),
                                       Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  // Only the General and Error Folders pages were shown, so the fields of the other pages must not
  // differ by a single byte.
  EXPECT_TRUE(ChangedOutside(before, {kGeneralFields, kErrorFields}).empty());
  EXPECT_EQ(I32(copy_, 3872), 320);
  EXPECT_EQ(I32(copy_, 11752), 1);
  EXPECT_EQ(I32(copy_, 3852), 2);
  // Bit 0 changes while bit 9 of the same word, set in SetUp, must survive; a page that wrote the
  // whole word would lose it.
  EXPECT_EQ(I32(copy_, 3880) & 1, 1);
  EXPECT_EQ(I32(copy_, 3880) & (1 << 9), 1 << 9);  // a bit no page edits
  EXPECT_EQ(I32(copy_, 3868) & (1 << 5), 1 << 5);
  // The relative error folder stays relative, the full unknown-files path as it was.
  EXPECT_STREQ(copy_.record.errorFolder, "ERROR FILES");
  EXPECT_STREQ(copy_.record.unknownFilesFolder, "E:\\Unknown");
}

TEST_F(ChannelOptionsSheet, ThumbnailSizeZeroIsRefusedAndThePageStays) {
  HWND general = nullptr, after = nullptr;
  // The steps may capture locals by reference, because RunSheet returns after the last step has
  // run.
  const int result = RunSheet(&copy_, {WaitSheet(), Do([&general] {
                                         general = CurrentPage();
                                         SetText(1061, "0");
                                       }),
                                       GoToPage(307), Do([&after] { after = CurrentPage(); }), Press(PSBTN_CANCEL)});
  EXPECT_EQ(result, 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "General|Please enter a number from 16 to 4096.");
  // The page change was asked for but refused, so the current page is still the same window.
  EXPECT_EQ(after, general);
}

TEST_F(ChannelOptionsSheet, NextNumberTakesNineDigitsAndIsWrittenAsTyped) {
  const std::string ini = folder_ / "NEXTFILE.INI";
  // Ten digits, one more than the dialog accepts; it opens with 0000001 instead of this number.
  WritePrivateProfileStringA("FILENAME", "NEXTNAME", "1234567890", ini.c_str());
  std::string shown;
  int limit = 0;
  std::string typed;
  // Looks the dialog up anew at each use, since it does not exist yet when the steps are built.
  const auto dialog = [] { return FindWindowA("#32770", "Set current number"); };
  const int result = RunSheet(
      &copy_, {WaitSheet(), GoToPage(307), Do([] {
                 Click(1308);  // numbering on enables the button
                 // Posted and not sent: the click opens a modal dialog, and a sent message would
                 // not return until that closed. The driver would stay busy and the next step
                 // would never run.
                 PostMessageA(Item(1326), BM_CLICK, 0, 0);
               }),
               [&] {
                 HWND box = dialog();
                 // Answering false makes the driver try again at the next tick until the dialog is
                 // on screen.
                 if (!box || !IsWindowVisible(box)) return false;
                 HWND edit = GetDlgItem(box, 1002);
                 char text[64] = "";
                 GetWindowTextA(edit, text, sizeof text);
                 shown = text;
                 limit = static_cast<int>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
                 SetWindowTextA(edit, "");
                 // Characters sent one by one pass through the edit's limit, which SetWindowTextA
                 // ignores. The tenth digit is dropped and "123456789" remains.
                 for (char c : std::string("1234567890")) SendMessageA(edit, WM_CHAR, c, 0);
                 GetWindowTextA(edit, text, sizeof text);
                 typed = text;
                 SetWindowTextA(edit, "0042");
                 return true;
               },
               Shot("channel_options_next_number"),
               [&] {
                 // This OK writes the number to the INI file at once; cancelling the sheet
                 // afterwards does not take it back.
                 SendMessageA(GetDlgItem(dialog(), IDOK), BM_CLICK, 0, 0);
                 return true;
               },
               Press(PSBTN_CANCEL)});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shown, "0000001");
  EXPECT_EQ(limit, 9);
  EXPECT_EQ(typed, "123456789");
  char stored[64] = "";
  GetPrivateProfileStringA("FILENAME", "NEXTNAME", "", stored, sizeof stored, ini.c_str());
  // The leading zeros are kept, so the number is stored as text and not converted.
  EXPECT_STREQ(stored, "0042");
}

TEST_F(ChannelOptionsSheet, ChangedExtensionAsksAndRegistersOnOkOnly) {
  g_boxAnswer = IDOK;
  int result = RunSheet(&copy_, {WaitSheet(), GoToPage(178), Do([] { SetText(1064, "tiff"); }), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_STREQ(copy_.record.namingTable[0], "tiff");
  ASSERT_EQ(g_boxes.size(), 1u);
  // rfind with position 0 matches at the start only, so this tests how the message begins.
  EXPECT_EQ(g_boxes[0].rfind("Info|The program will setup the Macintosh file type association.", 0), 0u);
  ASSERT_EQ(g_registered.size(), 12u);
  // Type registrations come first in the list; entry 8 is an extension and already carries the new
  // "tiff".
  EXPECT_EQ(g_registered[0], "type 5201 JPEG 8BIM");
  EXPECT_EQ(g_registered[8], "ext tiff 5203");

  // Cancel in the box registers nothing; the extension stays.
  g_boxes.clear();
  g_registered.clear();
  // The answer governs the registration alone. The sheet still closes with OK, and the new
  // extension is stored.
  g_boxAnswer = IDCANCEL;
  result = RunSheet(&copy_, {WaitSheet(), GoToPage(178), Do([] { SetText(1064, "tif"); }), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_TRUE(g_registered.empty());
  EXPECT_STREQ(copy_.record.namingTable[0], "tif");

  // Without the Macintosh file services nothing is asked.
  g_boxes.clear();
  // The presence check answers false while the other two functions still record, so a registration
  // made regardless would show up in g_registered.
  const MacRegistration absent = {[] { return false; }, FakeTypeCreator, FakeExtension};
  SetMacRegistration(&absent);
  // Each run types an extension different from the one stored before, so the missing question
  // cannot be put down to an unchanged value.
  result = RunSheet(&copy_, {WaitSheet(), GoToPage(178), Do([] { SetText(1064, "tf"); }), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(g_registered.empty());
}

TEST_F(ChannelOptionsSheet, SizeIntervalIsStoredWithItsExactBounds) {
  copy_.record.routingOn = 0;
  copy_.record.routingType = 6;
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([] { Click(1179); }), Do([] {
                                         SetText(1225, "150.25");
                                         SetText(1201, "300");
                                         SetText(1196, "big");
                                         Click(1197);
                                         // 200 to 250 lies wholly inside 150.25 to 300, so adding
                                         // it must bring up the box naming "big" and store
                                         // nothing.
                                         SetText(1225, "200");
                                         SetText(1201, "250");
                                         SetText(1196, "inside");
                                         Click(1197);  // refused: 150.25 - 300 covers it
                                       }),
                                       Shot("channel_options_route_size_added"), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  ASSERT_NE(copy_.routing[6], nullptr);
  double lo = 0, hi = 0, next = -1;
  std::memcpy(&lo, copy_.routing[6] + 8, 8);
  std::memcpy(&hi, copy_.routing[6] + 16, 8);
  std::memcpy(&next, copy_.routing[6] + 32, 8);
  // 150.25 has an exact binary form, so the bounds can be compared for equality without a
  // tolerance.
  EXPECT_EQ(lo, 150.25);
  EXPECT_EQ(hi, 300.0);
  // Still 0: the refused interval has left no bound behind.
  EXPECT_EQ(next, 0.0);
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[6] + 520), "big");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Bad size interval|big already covers some or all of this interval");
}

TEST_F(ChannelOptionsSheet, EveryRoutingTypeShowsItsChildPage) {
  copy_.record.routingOn = 1;
  copy_.record.routingType = 0;
  std::vector<std::function<bool()>> steps = {WaitSheet(), GoToPage(107)};
  static const char* const kNames[9] = {"prefix", "category", "weekday", "month_day", "folder_series",
                                        "quality", "size", "colour", "text_search"};
  for (int type = 0; type < 9; ++type) {
    // The list position equals the routing type, so Choose with 0 to 8 walks through all nine
    // child pages.
    steps.push_back(Do([type] { Choose(1180, type); }));
    steps.push_back(Shot(std::string("channel_options_route_") + kNames[type]));
  }
  // Type 3 closed unedited stores the day numbers; type 7 starts with the colour folders.
  steps.push_back(Do([] { Choose(1180, 3); }));
  // Type 7 is chosen last, so it alone may keep a block. The pages passed on the way, type 3 among
  // them, must leave none after OK.
  steps.push_back(Do([] { Choose(1180, 7); }));
  steps.push_back(Press(PSBTN_OK));
  const int result = RunSheet(&copy_, steps);
  EXPECT_GT(result, 0);
  EXPECT_EQ(copy_.record.routingType, 7);
  ASSERT_NE(copy_.routing[7], nullptr);
  // Nothing was typed on the colour page, so these names are its starting values.
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[7] + 0), "B-W");
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[7] + 195), "CMYK");
  for (int type = 0; type < 9; ++type)
    if (type != 7) {
      EXPECT_EQ(copy_.routing[type], nullptr) << type;
    }
}

TEST_F(ChannelOptionsSheet, PrefixPageAddsOnlyKeysOfTheSizesInUse) {
  copy_.record.routingOn = 1;
  copy_.record.routingType = 0;
  std::vector<bool> enabled;
  // Types a key and notes whether the Add button is enabled, without pressing it.
  const auto probe = [&enabled](const char* key) {
    SetText(1194, key);
    enabled.push_back(IsWindowEnabled(Item(1197)) != FALSE);
  };
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([&] {
                                         Choose(1200, 1);  // two prefixes
                                         // Three sizes are filled in but two are in use, 2 and 3.
                                         // "AB" and "ABC" match them, while "ABCD" with four
                                         // characters matches neither.
                                         SetText(1184, "2");
                                         SetText(1185, "3");
                                         SetText(1186, "3");
                                         SetText(1196, "sport");
                                         probe("AB");
                                         probe("ABC");
                                         probe("ABCD");
                                         SetText(1194, "SP");
                                         Click(1197);
                                         Choose(1201, 1);  // separators: sizes below 10 become '-'
                                       }),
                                       Shot("channel_options_route_prefix_separators"), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
  ASSERT_NE(copy_.routing[0], nullptr);
  // The block opens with the count, the kind and the first size or separator, four bytes each. The
  // size 2 has been replaced by '-' after the switch to separators.
  int32_t count = 0, kind = 0, first = 0;
  std::memcpy(&count, copy_.routing[0], 4);
  std::memcpy(&kind, copy_.routing[0] + 4, 4);
  std::memcpy(&first, copy_.routing[0] + 8, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(first, '-');
  // The key at 24 was added while sizes were in use and survives the switch; its folder is at
  // 2840.
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[0] + 24), "SP");
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[0] + 2840), "sport");
}

TEST_F(ChannelOptionsSheet, RoutingOffReleasesEveryBlockAndAnUnknownTypeIsKept) {
  GiveSizeRouting();
  int result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([] { Click(1179); }), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_EQ(copy_.record.routingOn, 0);
  for (int type = 0; type < 9; ++type) EXPECT_EQ(copy_.routing[type], nullptr) << type;

  copy_.record.routingOn = 1;
  // The list has no entry for type 12, so nothing is selected and no child page opens. OK must
  // then keep the number instead of replacing it with a known type.
  copy_.record.routingType = 12;
  int selected = 0;
  // Starts with a value that is not null, so the null checked below proves that the step ran and
  // found no child dialog.
  HWND child = reinterpret_cast<HWND>(1);
  result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([&] {
                               selected = static_cast<int>(SendMessageA(Item(1180), CB_GETCURSEL, 0, 0));
                               child = FindWindowExA(CurrentPage(), nullptr, "#32770", nullptr);
                             }),
                             Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  // CB_ERR means no selection; the starting value 0 would have been a valid one.
  EXPECT_EQ(selected, CB_ERR);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(copy_.record.routingType, 12);
  for (int type = 0; type < 9; ++type) EXPECT_EQ(copy_.routing[type], nullptr) << type;
}

TEST_F(ChannelOptionsSheet, FixedLinesReplaceTheirFolderAndRoutingOffKeepsTheEntries) {
  copy_.record.routingOn = 1;
  copy_.record.routingType = 2;
  uint8_t* block = EnsureChannelRoutingBlock(&copy_, 2);
  // Entry 0 is filled beforehand to show that an edit to entry 1 leaves its neighbour alone.
  std::strcpy(reinterpret_cast<char*>(block), "sun");
  std::string key, line, again;
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([&] {
                                         // Selecting the line puts its fixed key, "Monday", into
                                         // the key field.
                                         SelectLine(1192, 1);
                                         key = Text(1194);
                                         SetText(1196, "mon");
                                         // Replaces the folder of the selected line; the number of
                                         // lines stays the same, as the weekdays are given.
                                         Click(1198);
                                         char text[128] = "";
                                         SendMessageA(Item(1192), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
                                         line = text;
                                         Click(1179);  // off: the child page writes its work area back
                                         Click(1179);  // on again: the lines entered before
                                         // Read again after routing went off and on, to show that
                                         // the edit was not lost with the child page.
                                         SendMessageA(Item(1192), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
                                         again = text;
                                       }),
                                       Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_EQ(key, "Monday");
  EXPECT_EQ(line, "Monday = mon");
  EXPECT_EQ(again, "Monday = mon");
  ASSERT_NE(copy_.routing[2], nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[2]), "sun");
  // The entries are 65 bytes apart: the first at 0, Monday at 65, and the next one at 130, still
  // empty.
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[2] + 65), "mon");
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[2] + 130), "");
}

TEST_F(ChannelOptionsSheet, CategoryKeysKeepThreeCharactersAndBadFoldersAreRefused) {
  copy_.record.routingOn = 1;
  copy_.record.routingType = 1;
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([] {
                                         // SetText passes over any limit of the edit, so all five
                                         // characters arrive and the cut to "SPO" is part of what
                                         // is tested.
                                         SetText(1194, "SPORT");
                                         SetText(1196, "..\\elsewhere");
                                         Click(1197);  // refused: the folder leaves the output folder
                                         // A backslash is allowed as such: a folder below the
                                         // output folder is accepted, while one that climbs out
                                         // with ".." is not.
                                         SetText(1196, "sport\\today");
                                         Click(1197);
                                       }),
                                       Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind("Auto Routing|A name cannot contain", 0), 0u);
  ASSERT_NE(copy_.routing[1], nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[1] + 4), "SPO");
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[1] + 1028), "sport\\today");
  // Keys take four bytes, three characters and a terminator, so the second would be at 8. It is
  // empty, so the refused attempt stored nothing.
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[1] + 8), "");
}

TEST_F(ChannelOptionsSheet, FolderChooserShowsOnlyForTheOutputFolderChoice) {
  copy_.record.routingOn = 1;
  copy_.record.routingType = 4;
  uint8_t* block = EnsureChannelRoutingBlock(&copy_, 4);
  const int32_t inUse = -1, count = 3, flags = 0, limit = 50;
  // Fills the block by hand: in-use value at 0, count at 4, flags at 8, limit at 16 and the folder
  // text at 85.
  std::memcpy(block, &inUse, 4);
  std::memcpy(block + 4, &count, 4);
  std::memcpy(block + 8, &flags, 4);
  std::memcpy(block + 16, &limit, 4);
  std::strcpy(reinterpret_cast<char*>(block + 85), "F:\\Next");
  std::vector<bool> shown;
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(107), Do([&] {
                                         shown.push_back(IsWindowVisible(Item(1206)) != FALSE);
                                         // Choice 3 shows control 1206 and hides 1364, choice 1
                                         // does the reverse. With the starting state this gives
                                         // false, true, false, false, true.
                                         Choose(1205, 3);
                                         shown.push_back(IsWindowVisible(Item(1206)) != FALSE);
                                         shown.push_back(IsWindowVisible(Item(1364)) != FALSE);
                                         Choose(1205, 1);
                                         shown.push_back(IsWindowVisible(Item(1206)) != FALSE);
                                         shown.push_back(IsWindowVisible(Item(1364)) != FALSE);
                                         SetText(1146, "0");
                                       }),
                                       Press(PSBTN_OK),  // refused: a limit of 0
                                       Do([] { SetText(1146, "250"); }), Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false, true}));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Auto Routing|Please enter a number from 1 to 999999.");
  ASSERT_NE(copy_.routing[4], nullptr);
  int32_t storedFlags = 0, storedLimit = 0, storedInUse = 0;
  std::memcpy(&storedInUse, copy_.routing[4], 4);
  std::memcpy(&storedFlags, copy_.routing[4] + 8, 4);
  std::memcpy(&storedLimit, copy_.routing[4] + 16, 4);
  EXPECT_EQ(storedInUse, -1);
  // The choice is kept in the low 16 bits of the flags, here 1.
  EXPECT_EQ(storedFlags & 0xFFFF, 1);
  EXPECT_EQ(storedLimit, 250);
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[4] + 85), "F:\\Next");  // kept: not the folder choice
}

TEST_F(ChannelOptionsSheet, GeneralPageTabsInTableOrder) {
  // Both settings are switched on before the sheet opens, as the page's state decides which
  // controls the Tab key can reach.
  copy_.record.addArchiveData = 1;
  copy_.record.smallFilesToErrorFolder = 1;
  std::vector<int> order;
  const int result = RunSheet(&copy_, {WaitSheet(), Do([&order] {
                                         HWND page = CurrentPage();
                                         HWND first = GetDlgItem(page, 1033);
                                         HWND item = first;
                                         // Follows the Tab order until it is back at the first
                                         // control. The cap of 40 ends the walk if that control is
                                         // never met again.
                                         do {
                                           order.push_back(GetDlgCtrlID(item));
                                           // Passes over hidden and disabled controls, so a
                                           // control greyed out by mistake would be missing from
                                           // the list.
                                           item = GetNextDlgTabItem(page, item, FALSE);
                                         } while (item && item != first && order.size() < 40);
                                       }),
                                       Press(PSBTN_CANCEL)});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(order, (std::vector<int>{1033, 1034, 1036, 1061, 1007, 1362, 1363, 1082, 1062, 1008, 1035, 1037, 1038}));
}

TEST_F(ChannelOptionsSheet, FileNameExtensionsAndRoutingEditsStayInTheirFields) {
  // Filled so that the default button has something to clear; offset 9236 must be empty
  // afterwards.
  std::strcpy(copy_.record.namePrefixes[1], "rgb_");
  copy_.record.fileFlags |= 1 << 3;  // object name to file name
  const std::vector<uint8_t> before = RecordBytes();
  const int result = RunSheet(&copy_, {WaitSheet(), GoToPage(307), Do([] {
                                         SetText(1065, "64");
                                         Choose(1356, 3);  // file name to object name
                                         Click(1308);
                                         Click(1314);
                                         SetText(1312, "12");
                                       }),
                                       GoToPage(178), Do([] {
                                         SetText(1063, "jpeg");
                                         Click(1090);  // set default: jpg again, prefixes empty
                                         // Typed after the defaults were restored, so this text
                                         // must remain while the others are reset.
                                         SetText(1035, "_bw");
                                       }),
                                       GoToPage(107), Do([] {
                                         Click(1179);
                                         Choose(1180, 8);
                                         SetText(1343, "flood");
                                       }),
                                       Press(PSBTN_OK)});
  EXPECT_GT(result, 0);
  EXPECT_TRUE(ChangedOutside(before, {kFileNameFields, kExtensionFields, kRoutingFields}).empty());
  EXPECT_EQ(I32(copy_, 2172), 64);
  // 0x1C covers bits 2 to 4, which hold one choice. Bit 3 was set before the run and must be gone,
  // leaving bit 4 alone.
  EXPECT_EQ(I32(copy_, 3880) & 0x1C, 1 << 4);
  EXPECT_EQ(I32(copy_, 3880) & (1 << 9), 1 << 9);
  EXPECT_EQ(I32(copy_, 9564), 1);
  EXPECT_EQ(I32(copy_, 9568), 1);
  // This field is a single byte, so it is read directly and not through I32.
  EXPECT_EQ(Bytes(copy_)[9572], 12);
  EXPECT_STREQ(reinterpret_cast<char*>(Bytes(copy_) + 9146), "jpg");
  EXPECT_STREQ(reinterpret_cast<char*>(Bytes(copy_) + 9236), "");
  EXPECT_STREQ(reinterpret_cast<char*>(Bytes(copy_) + 9266), "_bw");
  EXPECT_EQ(I32(copy_, 15932), 1);
  EXPECT_EQ(I32(copy_, 15936), 8);
  // The sheet had to create this block itself, as the test attached none before the run.
  ASSERT_NE(copy_.routing[8], nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(copy_.routing[8] + 130), "flood");
}

}  // namespace
