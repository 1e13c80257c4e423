// The IPTC, Auto Printing and Text Block pages driven in a property sheet of their own
// over a channel copy, with the category map and page setup dialogs they open. Fields
// are read back at their record offsets.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "setup/channel_pages_win32.h"
#include "setup/edited_channel_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

// ---- Record access at the documented offsets.

uint8_t* Bytes(ChannelCopy* copy) { return reinterpret_cast<uint8_t*>(&copy->record); }
// Copying the bytes out with memcpy avoids reading the record through a pointer of another type,
// so alignment and aliasing rules hold for whatever offset a test passes. The caller must keep the
// offset plus 4 inside the record.
int32_t I32At(ChannelCopy* copy, size_t at) {
  int32_t v;
  std::memcpy(&v, Bytes(copy) + at, 4);
  return v;
}
void SetI32(ChannelCopy* copy, size_t at, int32_t v) { std::memcpy(Bytes(copy) + at, &v, 4); }
double F64At(ChannelCopy* copy, size_t at) {
  double v;
  std::memcpy(&v, Bytes(copy) + at, 8);
  return v;
}
void SetF64(ChannelCopy* copy, size_t at, double v) { std::memcpy(Bytes(copy) + at, &v, 8); }
// strnlen stops at the end of the field, so a field filled to its last byte without a NUL comes
// back whole instead of running on into the next one.
std::string TextAt(ChannelCopy* copy, size_t at, size_t bytes) {
  const char* p = reinterpret_cast<const char*>(Bytes(copy) + at);
  return std::string(p, strnlen(p, bytes));
}
// Zeroing the field first means that a shorter text leaves no tail of the old one, which the byte
// comparisons would see. The copy is not bounded by `bytes`: the text must fit, and needs one byte
// less to keep its NUL, as "RRR" does in 4.
void SetText(ChannelCopy* copy, size_t at, size_t bytes, const char* text) {
  std::memset(Bytes(copy) + at, 0, bytes);
  std::memcpy(Bytes(copy) + at, text, std::strlen(text));
}

// Offsets each page may write (first, last byte).
struct Span {
  size_t first;
  size_t last;
};
// Both ends are inclusive, so {2165, 2168} covers the 4 bytes of one text field. Bytes between
// spans, such as 3922 and 3923, must stay as they were even though a page writes on both sides of
// them.
const std::vector<Span> kIptcSpans = {{2165, 2168}, {3908, 3921}, {3924, 4467}, {4472, 6527}};
const std::vector<Span> kPrintSpans = {{7640, 7651}, {7656, 7943}, {7944, 8099}, {8104, 8139}};
const std::vector<Span> kTextBlockSpans = {{6656, 7507}};

// Every byte that differs lies in one of the spans.
void ExpectChangesOnlyIn(const std::vector<uint8_t>& before, ChannelCopy* copy, const std::vector<Span>& spans) {
  // A byte that keeps its value passes wherever it lies, so this shows that nothing outside the
  // spans was touched, not that the page stored anything. Tests check the stored values
  // separately.
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == Bytes(copy)[i]) continue;
    bool allowed = false;
    for (const Span& s : spans) allowed = allowed || (i >= s.first && i <= s.last);
    EXPECT_TRUE(allowed) << "byte " << i << " changed";
  }
}
// Takes the raw bytes of the whole record, padding included, so comparing two snapshots also
// catches a write to a byte that no test reads by offset.
std::vector<uint8_t> Snapshot(ChannelCopy* copy) {
  return std::vector<uint8_t>(Bytes(copy), Bytes(copy) + sizeof(ChannelRecord));
}

// Owns a heap-allocated copy for one test. The member initializer allocates it before the
// constructor body runs, and the record is initialized after the clearing, which would otherwise
// be free to wipe what was set up.
struct CopyHolder {
  std::unique_ptr<ChannelCopy> copy{new ChannelCopy};
  CopyHolder() {
    ClearChannelCopy(copy.get());
    InitChannelRecord(&copy->record);
  }
  ChannelCopy* get() { return copy.get(); }
};

// ---- Boxes, choosers and the printer setup of the tests.

std::vector<std::string> g_boxes;
// Stands in for a message box, so a refusal does not block the test waiting for a click. It keeps
// "caption|text" for the assertions and answers as if OK had been pressed.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

// The next file the fake chooser returns; an empty string plays a user who cancels.
std::string g_chosenFile;
std::vector<std::string> g_fileTitles;
// Titles are recorded before the cancel check, so a cancelled run still counts. The path buffer
// must hold 260 bytes.
int FakeFileChooser(HWND, char* path, const char* title) {
  g_fileTitles.push_back(title);
  if (g_chosenFile.empty()) return 0;
  std::memset(path, 0, 260);
  // At most 259 bytes are copied into the zeroed 260, which leaves a NUL. A chosen path of 263
  // characters arrives cut to 259, still above the 255 that the pages accept.
  std::memcpy(path, g_chosenFile.data(), g_chosenFile.size() < 259 ? g_chosenFile.size() : 259);
  return 1;
}

// Null makes the fake printer setup report a cancel; a name makes it succeed.
const char* g_printerName = nullptr;
int g_printerRuns = 0;
int g_seenSize = -1;
int g_seenDriverExtra = -1;
// Treats the buffer as an ANSI device mode of 156 bytes and notes what the page handed in before
// deciding on the outcome, so cancelled runs can be inspected too.
int FakePrinterSetup(HWND, uint8_t* mode) {
  ++g_printerRuns;
  // Reads a little-endian 16-bit value: dmSize sits at byte 36 of DEVMODEA and dmDriverExtra at
  // byte 38. Bytes 0x9C and 0x00 give 156.
  g_seenSize = mode[36] | mode[37] << 8;
  g_seenDriverExtra = mode[38] | mode[39] << 8;
  if (!g_printerName) return 0;
  std::memset(mode, 0, 156);
  std::memcpy(mode, g_printerName, std::strlen(g_printerName));
  return 1;
}

int g_fontRuns = 0;
// Fills a 60-byte LOGFONTA: height at 0, weight at 16, italic at 20, face name at 28. The negative
// height asks for a character height of 16 pixels, which is 12 points at 96 dpi.
int FakeFontChooser(HWND, uint8_t* font) {
  ++g_fontRuns;
  std::memset(font, 0, 60);
  const int32_t height = -16;
  const int32_t weight = 700;
  std::memcpy(font, &height, 4);
  std::memcpy(font + 16, &weight, 4);
  font[20] = 1;
  std::memcpy(font + 28, "Arial", 5);
  return 1;
}

// Resets the recorded globals and installs the fakes for the lifetime of the object. The globals
// outlive a test, so without the reset one test's boxes and titles would show up in the counts of
// the next.
struct Fakes {
  Fakes() {
    g_boxes.clear();
    g_chosenFile.clear();
    g_fileTitles.clear();
    g_printerName = nullptr;
    g_printerRuns = 0;
    g_seenSize = g_seenDriverExtra = -1;
    g_fontRuns = 0;
    SetSetupBoxObserver(RecordBox);
    SetPageFileChooser(FakeFileChooser);
    SetPrinterSetupFunction(FakePrinterSetup);
    SetPageFontChooser(FakeFontChooser);
  }
  // Takes the hooks out again, so that code running after the test does not call into these
  // functions.
  ~Fakes() {
    SetSetupBoxObserver(nullptr);
    SetPageFileChooser(nullptr);
    SetPrinterSetupFunction(nullptr);
    SetPageFontChooser(nullptr);
  }
};

// Every test runs with the fakes installed over a fresh channel copy.
class ChannelPageTest : public ::testing::Test {
 protected:
  // Declared before the copy, so the hooks are in place while the copy is built and stay until it
  // is gone; members are destroyed in reverse order.
  Fakes fakes;
  CopyHolder copy;
};
using IptcPage = ChannelPageTest;
using CategoryMap = ChannelPageTest;
using AutoPrintPage = ChannelPageTest;
using PageSetup = ChannelPageTest;
using TextBlockPage = ChannelPageTest;
using ChannelPages = ChannelPageTest;

// ---- A modeless sheet holding the three pages.

constexpr int kIptcPage = 0;
// These indexes must match the order of the page definitions in PageSheet, since they serve both
// as the start page and as the selection index.
constexpr int kPrintPage = 1;
constexpr int kTextBlockPage = 2;

// Runs the pages without blocking the test. The constructor publishes the copy and opens the
// sheet, tests send messages to the current page, and the destructor tears the window down. Record
// checks that depend on closing belong after Press, when the pages have stored or dropped their
// edits.
class PageSheet {
 public:
  PageSheet(ChannelCopy* copy, int startPage) {
    // The page structures carry no pointer to the copy, so it has to be set before the sheet
    // creates its start page.
    SetEditedChannel(copy);
    struct PageDef {
      int dialog;
      DLGPROC proc;
    } defs[] = {{135, TextOptionsPageProc}, {301, AutoPrintPageProc}, {176, CaptionPageProc}};
    PROPSHEETPAGEA pages[3] = {};
    for (int i = 0; i < 3; ++i) {
      pages[i].dwSize = sizeof pages[i];
      pages[i].hInstance = GetModuleHandleA(nullptr);
      pages[i].pszTemplate = MAKEINTRESOURCEA(defs[i].dialog);
      pages[i].pfnDlgProc = defs[i].proc;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    // PSH_MODELESS makes PropertySheetA return the sheet's window handle at once instead of
    // running its own loop until the sheet closes. PSH_PROPSHEETPAGE says that ppsp points at an
    // array of page structures rather than page handles.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW;
    header.hInstance = GetModuleHandleA(nullptr);
    header.pszCaption = "More channel options";
    header.nPages = 3;
    header.nStartPage = static_cast<UINT>(startPage);
    header.ppsp = pages;
    sheet_ = reinterpret_cast<HWND>(PropertySheetA(&header));
    LetWindowsSettle(100);
  }
  ~PageSheet() {
    // A modeless sheet does not destroy itself when OK or Cancel is pressed, so the owner has to.
    // The edited channel is cleared last, so page code that runs during the teardown still finds
    // it.
    if (sheet_) DestroyWindow(sheet_);
    LetWindowsSettle(30);
    SetEditedChannel(nullptr);
  }
  HWND sheet() const { return sheet_; }
  // Gives null once OK or Cancel has closed the sheet, which is how Press learns the outcome.
  HWND Page() const { return reinterpret_cast<HWND>(SendMessageA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  // A page's window is created when the page is first shown, so its handle has to be fetched after
  // the selection.
  HWND Select(int index) {
    SendMessageA(sheet_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    LetWindowsSettle(50);
    return Page();
  }
  // True when the sheet closed (every page agreed).
  bool Press(int button) {
    SendMessageA(sheet_, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    LetWindowsSettle(50);
    // When a page refuses, the sheet keeps a current page and this is false. The test can then
    // correct the entry and press again.
    return Page() == nullptr;
  }
  void Shot(const char* name) {
    LetWindowsSettle(100);
    SaveArtifactShot(sheet_, name);
  }

 private:
  HWND sheet_ = nullptr;
};

// SendMessageA returns after the click has been handled. If the click opens a modal dialog, it
// does not return until that dialog closes, so DriveNextDialog has to be called first.
void Click(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  LetWindowsSettle(10);
}
void SetItem(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }
std::string Item(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// Looks at the control's own state, not that of its parents.
bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// IsWindowVisible also takes the parents into account, so a control on a page that is not the
// current one counts as hidden.
bool IsShown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// ---- Modal dialogs: a timer finds the dialog of that caption and drives it.

std::function<void(HWND)> g_drive;
std::string g_driveTitle;
bool g_driven = false;

// Checks the class as well as the caption: "#32770" is the system's dialog class. The property
// sheet is a dialog of that class too, so the caption is what tells the wanted one apart.
// Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char title[256] = "";
  char cls[64] = "";
  GetWindowTextA(window, title, sizeof title);
  GetClassNameA(window, cls, sizeof cls);
  if (IsWindowVisible(window) && g_driveTitle == title && std::strcmp(cls, "#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs from the message loop of the modal dialog, while the click that opened it is still waiting.
// If the dialog is not up yet, the timer stays alive and tries again 30 ms later.
void CALLBACK DriveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  // The timer must go before the drive starts: if messages are pumped during the drive, a live
  // timer would find the same dialog and drive it a second time.
  KillTimer(nullptr, id);
  g_driven = true;
  // Works on a copy, so the drive may itself call DriveNextDialog and replace the global while it
  // is running.
  auto drive = g_drive;
  drive(dialog);
}

// Arms the timer and returns; the drive runs later, inside the click that opens the dialog. The
// drive has to close the dialog, or that click does not return. Callers check g_driven afterwards,
// because expectations inside a drive that did not run would go unnoticed.
void DriveNextDialog(const char* title, std::function<void(HWND)> drive) {
  g_driveTitle = title;
  g_drive = std::move(drive);
  g_driven = false;
  // With no window, the system picks the timer's id and passes it to the callback, which needs it
  // to kill the timer.
  SetTimer(nullptr, 0, 30, DriveTimer);
}

// ============================================================ IPTC page

void FillIptcFixture(ChannelCopy* c) {
  SetI32(c, 4472, 0);
  SetText(c, 2165, 4, "RRR");
  SetText(c, 3912, 10, "TXT");
  SetI32(c, 3908, 1);
  SetI32(c, 4452, 5);
  SetI32(c, 3924, 1);
  SetText(c, 3928, 256, "C:\\Templates\\old.txt");
  SetI32(c, 4192, 1);
  SetText(c, 4196, 256, "C:\\Texts");
}

// Shows a stored "RRR" as REUTERS with the text extension hidden, then edits the page and reads
// the record back after OK. The sheet lives in an inner scope, so it is gone before the record is
// checked.
TEST_F(IptcPage, ShowsTheChannelAndOkStoresOnlyItsFields) {
  FillIptcFixture(copy.get());
  const auto before = Snapshot(copy.get());
  {
    PageSheet sheet(copy.get(), kIptcPage);
    HWND page = sheet.Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Item(page, 1089), "REUTERS");
    EXPECT_FALSE(IsShown(page, 1331));
    EXPECT_FALSE(IsEnabled(page, 1240));
    EXPECT_TRUE(IsEnabled(page, 1230));
    EXPECT_EQ(Item(page, 1231), "C:\\Templates\\old.txt");
    EXPECT_EQ(Item(page, 1239), "5");
    // The field at 3912 has 10 bytes, so 9 characters leave room for the NUL at 3921.
    EXPECT_EQ(SendDlgItemMessageA(page, 1331, EM_GETLIMITTEXT, 0, 0), 9);
    sheet.Shot("channel_page_iptc");

    Click(page, 1084);
    EXPECT_TRUE(IsEnabled(page, 1240));
    SendDlgItemMessageA(page, 1089, CB_SETCURSEL, 1, 0);  // "JIF"
    // CB_SETCURSEL does not notify the parent, so the message that a user's choice would raise is
    // sent by hand.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1089, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 1089)));
    EXPECT_TRUE(IsShown(page, 1331));
    SetItem(page, 1239, "0");
    SetItem(page, 1331, "CAPTIONTEXT");  // typed text stops at 9; set text is cut on close
    g_chosenFile = "C:\\Templates\\new.txt";
    Click(page, 1230);
    EXPECT_EQ(Item(page, 1231), "C:\\Templates\\new.txt");
    Click(page, 1232);  // text copying off
    EXPECT_FALSE(IsEnabled(page, 1239));
    EXPECT_TRUE(sheet.Press(PSBTN_OK));
  }
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(g_fileTitles, std::vector<std::string>{"Select Template"});
  EXPECT_EQ(I32At(copy.get(), 4472), 1);
  EXPECT_EQ(TextAt(copy.get(), 2165, 4), "JIF");
  EXPECT_EQ(I32At(copy.get(), 4452), 1);  // 0 is stored as 1
  EXPECT_EQ(TextAt(copy.get(), 3912, 10), "CAPTIONTE");
  // "CAPTIONTEXT" has 11 characters; 9 are kept and the byte at 3912 + 9 is the terminator.
  EXPECT_EQ(Bytes(copy.get())[3921], 0);
  EXPECT_EQ(TextAt(copy.get(), 3928, 256), "C:\\Templates\\new.txt");
  EXPECT_EQ(I32At(copy.get(), 4192), 0);
  // Switching text copying off clears the flag at 4192 but keeps the folder, so it is there when
  // copying is switched on again.
  EXPECT_EQ(TextAt(copy.get(), 4196, 256), "C:\\Texts");
  ExpectChangesOnlyIn(before, copy.get(), kIptcSpans);
}

TEST_F(IptcPage, TypedReutersStoresRrrAndHidesTheTextExtension) {
  SetText(copy.get(), 2165, 4, "jif");
  SetI32(copy.get(), 3908, 1);
  {
    PageSheet sheet(copy.get(), kIptcPage);
    HWND page = sheet.Page();
    EXPECT_TRUE(IsShown(page, 1331));
    // Lower case on purpose: the page has to recognise the name whatever its case, and store "RRR"
    // rather than the first three letters typed.
    SetItem(page, 1089, "reuters");
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1089, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 1089)));
    EXPECT_FALSE(IsShown(page, 1330));
    EXPECT_FALSE(IsShown(page, 1331));
    EXPECT_TRUE(sheet.Press(PSBTN_OK));
  }
  EXPECT_EQ(TextAt(copy.get(), 2165, 4), "RRR");
  // Opening a second sheet over the same copy checks the way back, from the stored "RRR" to the
  // displayed name.
  PageSheet again(copy.get(), kIptcPage);
  EXPECT_EQ(Item(again.Page(), 1089), "REUTERS");
}

TEST_F(IptcPage, CancelLeavesTheCopyAndLongOrBadEntriesAreRefused) {
  FillIptcFixture(copy.get());
  const auto before = Snapshot(copy.get());
  {
    PageSheet sheet(copy.get(), kIptcPage);
    HWND page = sheet.Page();
    // 259 characters pass the fake chooser uncut, so the refusal comes from the page's own limit
    // of 255 for a 256-byte field.
    g_chosenFile = "C:\\" + std::string(256, 'd');  // 259 characters: too long for the field
    Click(page, 1230);
    EXPECT_EQ(Item(page, 1231), "C:\\Templates\\old.txt");
    ASSERT_EQ(g_boxes.size(), 1u);
    // rfind with position 0 is a prefix test: it gives 0 when the box starts with this text. The
    // rest of the long path is left out of the comparison.
    EXPECT_EQ(g_boxes[0].rfind("IPTC|A full path of at most 255 characters is needed:\nC:\\ddd", 0), 0u);

    SetItem(page, 1331, "..\\x");
    EXPECT_FALSE(sheet.Press(PSBTN_OK));  // the page stays
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].rfind("IPTC|A name cannot contain any of these characters:", 0), 0u);
    // A valid edit is pending when Cancel is pressed, so the unchanged snapshot shows that it was
    // dropped.
    SetItem(page, 1239, "77");
    EXPECT_TRUE(sheet.Press(PSBTN_CANCEL));
  }
  EXPECT_EQ(Snapshot(copy.get()), before);
}

// ============================================================ Category map

void FillCategories(ChannelCopy* c, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string name = std::to_string(i);
    SetText(c, 4476 + 4 * i, 4, name.c_str());
    SetText(c, 5500 + 4 * i, 4, "N");
  }
}

HWND ListOf(HWND dialog) { return GetDlgItem(dialog, 1018); }
std::string Line(HWND dialog, int index) {
  char text[256] = "";
  SendMessageA(ListOf(dialog), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}
void Edit(HWND dialog, int id, const char* text) {
  SetDlgItemTextA(dialog, id, text);  // sends EN_CHANGE
}
// LB_SETCURSEL raises no LBN_SELCHANGE, so it is sent by hand; without it the dialog would not
// load the line into its edit fields.
void SelectLine(HWND dialog, int index) {
  SendMessageA(ListOf(dialog), LB_SETCURSEL, index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1018, LBN_SELCHANGE), reinterpret_cast<LPARAM>(ListOf(dialog)));
}

TEST_F(CategoryMap, AddReplaceDeleteAndOkReachTheChannel) {
  FillCategories(copy.get(), 2);  // "0 = N", "1 = N"
  SetI32(copy.get(), 4472, 1);
  const auto before = Snapshot(copy.get());
  PageSheet sheet(copy.get(), kIptcPage);
  // This body runs during the click on 1240 further down, not here. The map button needs mode 1 at
  // 4472, which is set before the sheet opens.
  DriveNextDialog("Set category mapping", [](HWND d) {
    EXPECT_EQ(SendMessageA(ListOf(d), LB_GETCOUNT, 0, 0), 2);
    EXPECT_FALSE(IsEnabled(d, 1197));
    EXPECT_FALSE(IsEnabled(d, 1198));
    EXPECT_FALSE(IsEnabled(d, 1199));
    EXPECT_EQ(SendDlgItemMessageA(d, 1194, EM_GETLIMITTEXT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(d, 1196, EM_GETLIMITTEXT, 0, 0), 3);
    Edit(d, 1194, "SPORT");  // set past the typing limit: stored cut to 3
    EXPECT_FALSE(IsEnabled(d, 1197));
    Edit(d, 1196, "SPX");
    EXPECT_TRUE(IsEnabled(d, 1197));
    EXPECT_EQ(LOWORD(SendMessageA(d, DM_GETDEFID, 0, 0)), 1197);
    Click(d, 1197);
    // The list shows the whole text; the cut to 3 characters shows up in the record, where "SPO"
    // is expected.
    EXPECT_EQ(Line(d, 2), "SPORT = SPX");
    EXPECT_EQ(Item(d, 1194), "");
    EXPECT_FALSE(IsEnabled(d, 1197));
    SelectLine(d, 0);
    EXPECT_EQ(Item(d, 1194), "0");
    EXPECT_EQ(Item(d, 1196), "N");
    EXPECT_TRUE(IsEnabled(d, 1198));
    EXPECT_TRUE(IsEnabled(d, 1199));
    Edit(d, 1196, "Z");
    Click(d, 1198);
    EXPECT_EQ(Line(d, 0), "0 = Z");
    EXPECT_EQ(SendMessageA(ListOf(d), LB_GETCURSEL, 0, 0), 0);
    SelectLine(d, 1);
    Click(d, 1199);
    EXPECT_EQ(SendMessageA(ListOf(d), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(ListOf(d), LB_GETCURSEL, 0, 0), 0);
    Click(d, 1208);
    LetWindowsSettle(100);
    SaveArtifactShot(d, "category_map");
    Click(d, IDOK);
  });
  Click(sheet.Page(), 1240);
  EXPECT_TRUE(g_driven);
  // The sheet is still open here: the map's own OK has written to the copy without waiting for the
  // sheet's.
  EXPECT_EQ(TextAt(copy.get(), 4476, 4), "0");
  EXPECT_EQ(TextAt(copy.get(), 5500, 4), "Z");
  EXPECT_EQ(TextAt(copy.get(), 4480, 4), "SPO");
  EXPECT_EQ(TextAt(copy.get(), 5504, 4), "SPX");
  EXPECT_EQ(TextAt(copy.get(), 4484, 4), "");
  EXPECT_EQ(I32At(copy.get(), 6524), 1);
  ExpectChangesOnlyIn(before, copy.get(), kIptcSpans);
}

TEST_F(CategoryMap, CancelKeepsTheTablesAndAFullMapOffersNoAdd) {
  FillCategories(copy.get(), 256);
  SetI32(copy.get(), 4472, 1);
  const auto before = Snapshot(copy.get());
  PageSheet sheet(copy.get(), kIptcPage);
  DriveNextDialog("Set category mapping", [](HWND d) {
    EXPECT_EQ(SendMessageA(ListOf(d), LB_GETCOUNT, 0, 0), 256);
    Edit(d, 1194, "NEW");
    Edit(d, 1196, "X");
    EXPECT_FALSE(IsEnabled(d, 1197));  // 256 lines: no room for another
    // Deleting one line brings the count to 255, so the same two entries that were refused above
    // can now be added.
    SelectLine(d, 3);
    Click(d, 1199);
    Edit(d, 1194, "NEW");
    Edit(d, 1196, "X");
    EXPECT_TRUE(IsEnabled(d, 1197));
    Click(d, 1197);
    EXPECT_EQ(SendMessageA(ListOf(d), LB_GETCOUNT, 0, 0), 256);
    Click(d, IDCANCEL);
  });
  Click(sheet.Page(), 1240);
  EXPECT_TRUE(g_driven);
  // The delete and the add both happened inside the dialog, so an unchanged record shows that it
  // edits its own list until OK.
  EXPECT_EQ(Snapshot(copy.get()), before);
}

// ============================================================ Auto Printing page

TEST_F(AutoPrintPage, PrintingNeedsAPrinterAndTheSetupGetsAPlainDeviceMode) {
  // Clears the stored device mode at 7944 to 8099, so the name is empty and the page starts with
  // no printer.
  std::memset(Bytes(copy.get()) + 7944, 0, 156);
  SetI32(copy.get(), 7640, 0);
  Bytes(copy.get())[7944 + 36] = 0x44;  // a stored size and driver data that are not the platform's
  Bytes(copy.get())[7944 + 38] = 0x99;
  PageSheet sheet(copy.get(), kPrintPage);
  HWND page = sheet.Page();
  EXPECT_EQ(Item(page, 1257), "No printer selected");
  EXPECT_FALSE(IsEnabled(page, 1248));

  Click(page, 1241);  // the printer setup is cancelled: printing stays off
  EXPECT_EQ(g_printerRuns, 1);
  // The stored size byte was 0x44, or 68. The setup has to see 156 and no driver data instead,
  // because a wrong size would misdescribe the buffer that is passed.
  EXPECT_EQ(g_seenSize, 156);
  EXPECT_EQ(g_seenDriverExtra, 0);
  EXPECT_FALSE(IsChecked(page, 1241));
  EXPECT_EQ(Bytes(copy.get())[7944 + 38], 0x99);  // a cancelled setup changes nothing

  g_printerName = "Proofer";
  Click(page, 1241);
  EXPECT_EQ(g_printerRuns, 2);
  EXPECT_TRUE(IsChecked(page, 1241));
  EXPECT_TRUE(IsEnabled(page, 1248));
  EXPECT_EQ(Item(page, 1257), "Current printer: Proofer");
  // No button of the sheet has been pressed yet: an accepted printer setup is expected in the copy
  // at once.
  EXPECT_EQ(TextAt(copy.get(), 7944, 32), "Proofer");
}

TEST_F(AutoPrintPage, ModesAndResolutionFollowTheRulesAndOkStoresOnlyItsFields) {
  ChannelCopy* c = copy.get();
  SetI32(c, 7640, 1);
  SetI32(c, 7644, 0);
  SetI32(c, 7648, 0);
  SetF64(c, 7656, 0);
  SetI32(c, 7664, 1);
  SetI32(c, 7668, 0x70 | 1);
  SetI32(c, 7672, 1);
  SetI32(c, 7676, 0);
  SetI32(c, 7940, 0);
  // The 40 bytes run past the 32 of the name, so a read without a bound would show more than 32
  // letters.
  std::memset(Bytes(c) + 7944, 'P', 40);  // a device name with no NUL in its 32 bytes
  const auto before = Snapshot(c);
  {
    PageSheet sheet(c, kPrintPage);
    HWND page = sheet.Page();
    EXPECT_EQ(Item(page, 1257), "Current printer: " + std::string(32, 'P'));
    // A stored resolution of 0 is displayed as 120.
    EXPECT_EQ(Item(page, 1102), "120");
    EXPECT_TRUE(IsEnabled(page, 1102));
    EXPECT_TRUE(IsShown(page, 1245));
    EXPECT_FALSE(IsShown(page, 1246));
    EXPECT_FALSE(IsEnabled(page, 1359));
    EXPECT_TRUE(IsEnabled(page, 1262));
    EXPECT_FALSE(IsEnabled(page, 1053));
    sheet.Shot("channel_page_auto_printing");

    Click(page, 1249);  // mode 1
    EXPECT_TRUE(IsEnabled(page, 1359));
    EXPECT_FALSE(IsEnabled(page, 1251));
    EXPECT_FALSE(IsEnabled(page, 1052));
    EXPECT_TRUE(IsShown(page, 1246));
    EXPECT_FALSE(IsShown(page, 1245));
    Click(page, 1359);
    Click(page, 1250);  // black and white off
    Click(page, 1248);  // back to mode 0
    Click(page, 1251);  // processing info off
    EXPECT_FALSE(IsEnabled(page, 1262));

    // A cancelled chooser has to undo the check, otherwise the page would claim a template that it
    // does not have.
    g_chosenFile.clear();  // "Use style template" with no template and none chosen
    Click(page, 1052);
    EXPECT_FALSE(IsChecked(page, 1052));
    EXPECT_FALSE(IsEnabled(page, 1053));
    g_chosenFile = "C:\\Styles\\print.sty";
    Click(page, 1052);
    EXPECT_TRUE(IsChecked(page, 1052));
    EXPECT_EQ(Item(page, 1056), "C:\\Styles\\print.sty");

    SetItem(page, 1102, "10000");
    EXPECT_FALSE(sheet.Press(PSBTN_OK));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Auto Printing|Please enter a number from 1 to 9999.");
    // The refused OK must not store part of the page: the edits made so far are valid, yet the
    // record is still the one from before.
    EXPECT_EQ(Snapshot(c), before);
    EXPECT_EQ(SendDlgItemMessageA(page, 1102, EM_GETLIMITTEXT, 0, 0), 9);
    SetItem(page, 1102, "300.5");
    // Disabling the resolution field does not discard its entry; 300.5 is still what OK stores.
    Click(page, 1259);
    EXPECT_FALSE(IsEnabled(page, 1102));
    Click(page, 1260);
    EXPECT_TRUE(sheet.Press(PSBTN_OK));
  }
  EXPECT_EQ(I32At(c, 7644), 0);
  EXPECT_EQ(I32At(c, 7648), 0);
  EXPECT_DOUBLE_EQ(F64At(c, 7656), 300.5);
  EXPECT_EQ(I32At(c, 7668), 0x70 | 2);  // bit 1 set, bit 0 cleared, the others kept
  EXPECT_EQ(I32At(c, 7672), 0);
  EXPECT_EQ(I32At(c, 7940), 1);
  EXPECT_EQ(TextAt(c, 7684, 256), "C:\\Styles\\print.sty");
  ExpectChangesOnlyIn(before, c, kPrintSpans);
}

TEST_F(AutoPrintPage, ZeroResolutionIsSavedAs120) {
  // Nothing is edited here: pressing OK on an untouched page is enough to replace the 0, and the
  // value at 7648 survives.
  SetF64(copy.get(), 7656, 0);
  SetI32(copy.get(), 7648, 1);
  {
    PageSheet sheet(copy.get(), kPrintPage);
    EXPECT_TRUE(sheet.Press(PSBTN_OK));
  }
  EXPECT_DOUBLE_EQ(F64At(copy.get(), 7656), 120.0);
  EXPECT_EQ(I32At(copy.get(), 7648), 1);
}

TEST_F(PageSetup, UnitRelabelsOnlyAndOkChecksTheMargins) {
  ChannelCopy* c = copy.get();
  const double margins[4] = {0.25, 1.0, 2.5, 3.0};
  // Four doubles of 8 bytes take up 8104 to 8135, directly before the unit at 8136.
  for (int i = 0; i < 4; ++i) SetF64(c, 8104 + 8 * i, margins[i]);
  SetI32(c, 8136, 0);
  SetI32(c, 7640, 1);
  PageSheet sheet(c, kPrintPage);
  DriveNextDialog("Page setup", [](HWND d) {
    // 0.25 is shown with one decimal as "0.2". The text therefore differs from the value, which
    // the check of 8104 after OK relies on.
    EXPECT_EQ(Item(d, 1338), "0.2");
    EXPECT_EQ(Item(d, 1007), "3.0");
    EXPECT_EQ(Item(d, 1001), "inch");
    SendDlgItemMessageA(d, 1204, CB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1204, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 1204)));
    EXPECT_EQ(Item(d, 1001), "cm");
    EXPECT_EQ(Item(d, 1015), "cm");
    EXPECT_EQ(Item(d, 1017), "cm");
    // Still "1.0" after the change to cm: the number is not converted, which would have given
    // 2.54.
    EXPECT_EQ(Item(d, 1340), "1.0");
    LetWindowsSettle(100);
    SaveArtifactShot(d, "page_setup");
    // Just above the upper limit of 99.9, so OK has to refuse it and keep the dialog open.
    SetDlgItemTextA(d, 1342, "100");
    Click(d, IDOK);
    EXPECT_TRUE(IsWindow(d));  // refused: the dialog stays
    SetDlgItemTextA(d, 1342, "4.5");
    Click(d, IDOK);
  });
  Click(sheet.Page(), 1109);
  EXPECT_TRUE(g_driven);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Page setup|Please enter a number from 0 to 99.9.");
  // Reading the margin back from its text would give 0.2; an untouched field has to keep the
  // stored 0.25.
  EXPECT_DOUBLE_EQ(F64At(c, 8104), 0.25);  // left as shown: not rounded
  EXPECT_DOUBLE_EQ(F64At(c, 8112), 1.0);
  EXPECT_DOUBLE_EQ(F64At(c, 8120), 4.5);
  EXPECT_DOUBLE_EQ(F64At(c, 8128), 3.0);
  EXPECT_EQ(I32At(c, 8136), 1);

  // Taken after the first run, because its OK has already changed the copy. The second run then
  // has to leave these bytes alone on Cancel.
  const auto before = Snapshot(c);
  DriveNextDialog("Page setup", [](HWND d) {
    SetDlgItemTextA(d, 1338, "9");
    Click(d, IDCANCEL);
  });
  Click(sheet.Page(), 1109);
  EXPECT_EQ(Snapshot(c), before);
}

// ============================================================ Text Block page

void SetFont(ChannelCopy* c, int32_t height, int32_t weight, uint8_t italic, const char* face) {
  std::memset(Bytes(c) + 7440, 0, 60);
  std::memcpy(Bytes(c) + 7440, &height, 4);
  std::memcpy(Bytes(c) + 7456, &weight, 4);
  Bytes(c)[7460] = italic;
  std::memcpy(Bytes(c) + 7468, face, std::strlen(face));
}

// Font heights are stored in pixels but shown in points, so expectations are worked out from the
// screen's vertical dpi and hold at other display scalings.
int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

TEST_F(TextBlockPage, OffKeepsTheLogosAndOkStoresOnlyItsFields) {
  ChannelCopy* c = copy.get();
  SetI32(c, 6656, 1);
  SetI32(c, 6660, 1);
  SetText(c, 6664, 256, "C:\\Logos\\left.bmp");
  SetI32(c, 6920, 0);
  SetText(c, 6924, 256, "C:\\Logos\\below.bmp");
  SetI32(c, 7180, 0);
  // 12 points become -16 at 96 dpi and -24 at 144 dpi; the page has to turn either back into 12.
  SetFont(c, -MulDiv(12, ScreenDpi(), 72), 400, 0, "Times New Roman");
  SetI32(c, 7500, 0);
  SetI32(c, 7504, 0);
  const auto before = Snapshot(c);
  {
    PageSheet sheet(c, kTextBlockPage);
    HWND page = sheet.Page();
    EXPECT_EQ(Item(page, 1054), "C:\\Logos\\left.bmp");
    // The trailing space belongs to the expected text: it precedes the place where "Italic" would
    // stand.
    EXPECT_EQ(Item(page, 1057), "Times New Roman 12 Normal ");
    EXPECT_TRUE(IsEnabled(page, 1048));
    EXPECT_FALSE(IsEnabled(page, 1050));
    EXPECT_TRUE(IsShown(page, 1242));
    sheet.Shot("channel_page_text_block");

    SendDlgItemMessageA(page, 1058, CB_SETCURSEL, 2, 0);
    Click(page, 1073);
    Click(page, 1046);  // off
    EXPECT_FALSE(IsEnabled(page, 1047));
    EXPECT_FALSE(IsShown(page, 1242));
    EXPECT_FALSE(IsShown(page, 1243));
    EXPECT_TRUE(sheet.Press(PSBTN_OK));
  }
  // Switching the block off clears its own flag and leaves the logo's flag and path, so the
  // settings return when it is switched on again.
  EXPECT_EQ(I32At(c, 6656), 0);
  EXPECT_EQ(I32At(c, 6660), 1);
  EXPECT_EQ(TextAt(c, 6664, 256), "C:\\Logos\\left.bmp");
  EXPECT_EQ(I32At(c, 7500), 2);
  EXPECT_EQ(I32At(c, 7504), 1);
  // A face was already stored and the block was switched off, so there was no reason to run the
  // font chooser.
  EXPECT_EQ(g_fontRuns, 0);
  ExpectChangesOnlyIn(before, c, kTextBlockSpans);
}

TEST_F(TextBlockPage, ChecksRunTheirChoosersAndLongPathsAreRefused) {
  ChannelCopy* c = copy.get();
  SetI32(c, 6656, 0);
  SetI32(c, 6920, 0);
  SetText(c, 6924, 256, "");
  std::memset(Bytes(c) + 7440, 0, 60);  // no font face yet
  {
    PageSheet sheet(c, kTextBlockPage);
    HWND page = sheet.Page();
    Click(page, 1046);  // on, with no face: the font dialog runs at once
    EXPECT_EQ(g_fontRuns, 1);
    // The height of 16 pixels from the fake chooser gives "Arial 12 Bold Italic" at 96 dpi.
    EXPECT_EQ(Item(page, 1057), "Arial " + std::to_string(MulDiv(16, 72, ScreenDpi())) + " Bold Italic");

    g_chosenFile = "C:\\" + std::string(260, 'x');
    Click(page, 1049);  // on: the logo chooser runs at once, and its long path is refused
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind("Text Block|A full path of at most 255 characters is needed:", 0), 0u);
    EXPECT_EQ(Item(page, 1055), "");
    g_chosenFile = "C:\\Logos\\below.bmp";
    // 1049 is not clicked again after the refusal, yet 6920 is expected to be 1 at the end; the
    // button beside it supplies the path that was missing.
    Click(page, 1050);
    EXPECT_EQ(Item(page, 1055), "C:\\Logos\\below.bmp");
    EXPECT_EQ(g_fileTitles, (std::vector<std::string>{"Select Logo", "Select Logo"}));
    EXPECT_TRUE(sheet.Press(PSBTN_OK));
  }
  EXPECT_EQ(I32At(c, 6656), 1);
  EXPECT_EQ(I32At(c, 6920), 1);
  EXPECT_EQ(TextAt(c, 6924, 256), "C:\\Logos\\below.bmp");
  EXPECT_EQ(TextAt(c, 7468, 32), "Arial");
}

// ============================================================ The three pages together

TEST_F(ChannelPages, CancelAfterEditingEveryPageLeavesTheCopy) {
  FillIptcFixture(copy.get());
  SetI32(copy.get(), 7640, 1);
  SetI32(copy.get(), 6656, 1);
  const auto before = Snapshot(copy.get());
  {
    PageSheet sheet(copy.get(), kIptcPage);
    Click(sheet.Page(), 1084);
    SetItem(sheet.Page(), 1239, "9");
    HWND print = sheet.Select(kPrintPage);
    Click(print, 1249);
    // Printing starts switched on, so this click turns it off and no printer setup runs. The mode
    // is clicked first because mode buttons can be disabled while printing is off.
    Click(print, 1241);
    HWND band = sheet.Select(kTextBlockPage);
    Click(band, 1073);
    Click(band, 1046);
    EXPECT_TRUE(sheet.Press(PSBTN_CANCEL));
  }
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(Snapshot(copy.get()), before);
}

}  // namespace
