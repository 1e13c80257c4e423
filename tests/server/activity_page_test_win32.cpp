// The Activity page on the program's main window in this process, over a configuration
// with history lines and queued files: its controls, what the engine's events show,
// the operator's commands and the page made again.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/memory.h"
#include "server/engine_events.h"
#include "server/engine_events_win32.h"
#include "server/engine_status.h"
#include "server/job_queue.h"
#include "server/main_window_win32.h"
#include "server/program_fonts_win32.h"
#include "server/program_shell_win32.h"
#include "server/progress_bar_win32.h"
#include "server/window_classes_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/server/emf_printer_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/server/program_run_win32.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/window_shot_win32.h"

namespace {

constexpr char kConfigurationPath[] = "C:\\Platewell\\Configuration\\Platewell CONFIGURATION DATA";
const COLORREF kYellow = RGB(255, 255, 0), kGrey = RGB(192, 192, 192), kBlueGrey = RGB(80, 80, 130);

// Raw offsets of the block: the job request's input and output paths.
constexpr size_t kInputPathAt = 70408 + 350, kOutputPathAt = 70408 + 700;

// Enough lines that the history list has to scroll; with a short history the top index could be 0
// whatever the page did.
constexpr int kHistoryLines = 40;

std::string HistoryText(int i) { return "Mon 2.3.  C:\\Out\\picture" + std::to_string(i) + ".tif  CMYK"; }

std::string ListLine(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return "<none>";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) lines.push_back(ListLine(list, i));
  return lines;
}

// The top line the history list takes when asked to show the fifth line from the end
// on top: as far as it can scroll.
int ExpectedTop(HWND list) {
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  const int visible = client.bottom / static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  // With 41 lines and room for 13 whole rows the wish is 41 - 5 = 36, but the list can scroll no
  // further than 41 - 13 = 28, so 28 is expected. With room for 4 rows it would be 36, as 37 lies
  // further down. The division drops a partly visible row, and a list that fits gives 0.
  const int top = count - 5 < count - visible ? count - 5 : count - visible;
  return top > 0 ? top : 0;
}

int Selected(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

class ActivityPage : public testing::Test {
 protected:
  void SetUp() override {
    fixture::ConfigurationFixture file;
    fixture::ChannelFixture channel;
    channel.input = "C:\\In";
    file.channels.push_back(channel);
    for (int i = 0; i < kHistoryLines; ++i) file.history.push_back(HistoryText(i));
    services_.files.Put(kConfigurationPath, file.Build());
    ASSERT_EQ(kConfigurationLoaded, LoadConfiguration(&block_, kConfigurationPath, nullptr, nullptr));
    // The first entry stands for the file in progress, which the waiting list leaves out; the
    // other five appear there with the channel's input folder in front, as C:\In\a.tif.
    for (const char* name : {"head.tif", "a.tif", "b.tif", "c.tif", "d.tif", "e.tif"}) {
      ASSERT_EQ(1, AppendJobQueueEntry(block_, name, 0));
    }
    // CreateMainWindow is not handed the block, so the shared shell must hold it before the window
    // and its page are made.
    ProgramShell& shell = Shell();
    shell.configuration = block_;
    std::strcpy(shell.paths.configuration, kConfigurationPath);
    CreateProgramFonts();
    ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
    InstallStatusWindowEventSink();
    main_ = CreateMainWindow(GetModuleHandleA(nullptr), 1);
    ASSERT_NE(main_, nullptr);
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
    page_ = FindWindowExA(main_, nullptr, "MyActivityClass", nullptr);
    ASSERT_NE(page_, nullptr);
    history_ = GetDlgItem(page_, 0);
    waiting_ = GetDlgItem(page_, 8);
    LetWindowsSettle(200);
  }
  void TearDown() override {
    // The current page is asked for without a window handle, so it is set back to Activity before
    // the window goes; the next SetUp looks for the Activity page and fails if another one comes
    // up.
    if (main_ && GetCurrentPage() != 0) SendMessageA(main_, WM_COMMAND, 1000, 0);
    if (main_) DestroyWindow(main_);
    MSG quit;
    // Takes out what is left in this thread's queue, including a WM_QUIT if closing the main
    // window posted one, which could otherwise reach the next test's message loop.
    while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
    // The sink and the shell's pointer go before the block is freed, so neither can lead to freed
    // memory.
    SetEngineEventSink(nullptr);
    Shell().configuration = nullptr;
    FreeConfiguration(block_);
  }

  // SendMessage returns after the page has handled the command, so a test can look at the result
  // at once. The message goes to the page as if button id had been clicked, without a control
  // handle.
  void Command(int id) { SendMessageA(page_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Writes straight into the block without a length check: the field is 350 bytes, and the path
  // must be shorter for a terminating zero to stay. The longest one used here has 306 characters.
  void PutPath(size_t at, const std::string& path) {
    auto* bytes = reinterpret_cast<uint8_t*>(block_);
    std::memset(bytes + at, 0, 350);
    std::memcpy(bytes + at, path.data(), path.size());
  }
  // The queue as one string, front first, with * after a name whose state is not 0, as in
  // "head.tif,a.tif*,b.tif,". The loop ends when GetJobQueueEntry answers 0 for an index past the
  // last entry.
  std::string Order() {
    std::string order;
    JobQueueEntry entry;
    for (int i = 0; GetJobQueueEntry(block_, i, &entry); ++i) order += std::string(entry.name) + (entry.state ? "*," : ",");
    return order;
  }
  // Pixels of the page's client area.
  COLORREF At(int x, int y) { return ClientPixel(page_, x, y); }
  // Right and bottom are excluded, so 457, 204, 611, 224 covers 154 x 20 = 3080 pixels. A pixel
  // counts on an exact match; the in-between shades of smoothed text do not.
  int CountInPage(COLORREF colour, int left, int top, int right, int bottom) {
    HDC dc = GetDC(page_);
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) == colour;
    }
    ReleaseDC(page_, dc);
    return n;
  }
  HWND Bar() const { return GetDlgItem(page_, 7); }
  // Counts inside the bar's 2 pixel border: the control is 154 x 15, which leaves 150 x 11 = 1650
  // pixels.
  int BarCount(COLORREF colour) {
    HDC dc = GetDC(Bar());
    int n = 0;
    for (int y = 2; y < 13; ++y) {
      for (int x = 2; x < 152; ++x) n += GetPixel(dc, x, y) == colour;
    }
    ReleaseDC(Bar(), dc);
    return n;
  }

  FakeConfigurationServices services_;
  ConfigurationBlock* block_ = nullptr;
  HWND main_ = nullptr;
  HWND page_ = nullptr;
  HWND history_ = nullptr;
  HWND waiting_ = nullptr;
};

// Expected place and look of one child control. A height of -1 is not compared, because a list box
// normally shrinks its height to whole lines.
struct ControlCase {
  int id;
  const char* className;
  int x, y, width, height;
  const char* text;
  int weight;  // of its font; 0 for none set
};

TEST_F(ActivityPage, BuildsItsControlsAtTheirPlaces) {
  const ControlCase cases[] = {
      {0, "ListBox", 5, 20, 511, -1, "", FW_NORMAL},
      {9, "Button", 526, 20, 95, 24, "Print log", 0},
      {10, "Button", 526, 52, 95, 24, "Clear log", 0},
      {1, "Button", 10, 156, 432, 40, "Reading source file", FW_NORMAL},
      {3, "Static", 15, 172, 422, 17, "", FW_SEMIBOLD},
      {2, "Button", 10, 204, 432, 40, "Writing target file", FW_NORMAL},
      {4, "Static", 15, 220, 422, 17, "", FW_SEMIBOLD},
      {5, "Button", 452, 156, 164, 88, "Converting", FW_NORMAL},
      {7, "MyProgressClass", 457, 224, 154, 15, "", 0},
      {8, "ListBox", 5, 276, 511, -1, "", FW_NORMAL},
      {11, "Button", 526, 276, 95, 24, "Cancel job", 0},
      {12, "Button", 526, 308, 95, 24, "Put job first", 0},
  };
  int children = 0;
  for (HWND child = GetWindow(page_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
  EXPECT_EQ(children, 12);
  for (const ControlCase& c : cases) {
    HWND control = GetDlgItem(page_, c.id);
    ASSERT_NE(control, nullptr) << c.id;
    char className[64] = "";
    GetClassNameA(control, className, sizeof className);
    EXPECT_STRCASEEQ(c.className, className) << c.id;
    const RECT rect = ChildRect(control);
    EXPECT_EQ(rect.left, c.x) << c.id;
    EXPECT_EQ(rect.top, c.y) << c.id;
    EXPECT_EQ(rect.right - rect.left, c.width) << c.id;
    if (c.height > 0) {
      EXPECT_EQ(rect.bottom - rect.top, c.height) << c.id;
    }
    if (c.id != 0 && c.id != 8) {
      EXPECT_EQ(WindowText(control), c.text) << c.id;
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    if (c.weight == 0) continue;
    ASSERT_NE(font, nullptr) << c.id;
    LOGFONTA face = {};
    GetObjectA(font, sizeof face, &face);
    EXPECT_STREQ(face.lfFaceName, "MS Sans Serif") << c.id;
    EXPECT_EQ(face.lfHeight, 8) << c.id;
    EXPECT_EQ(face.lfWeight, c.weight) << c.id;
  }
  // The waiting list is short: its scroll bar is hidden while nothing is to scroll.
  for (HWND list : {history_, waiting_}) {
    EXPECT_TRUE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const LONG style = GetWindowLongA(list, GWL_STYLE) | (list == waiting_ ? WS_VSCROLL : 0);
    EXPECT_EQ(style & (WS_BORDER | WS_VSCROLL | LBS_NOTIFY), WS_BORDER | WS_VSCROLL | LBS_NOTIFY);
  }
  EXPECT_EQ(GetStatusWindow(block_), page_);
}

TEST_F(ActivityPage, ShowsTheHistoryAndTheWaitingFiles) {
  std::vector<std::string> expected;
  for (int i = 0; i < kHistoryLines; ++i) expected.push_back(HistoryText(i));
  EXPECT_EQ(ListLines(history_), expected);
  ASSERT_GT(ExpectedTop(history_), 10);
  EXPECT_EQ(SendMessageA(history_, LB_GETTOPINDEX, 0, 0), ExpectedTop(history_)) << "scrolled to the end";
  const std::vector<std::string> waiting = {"C:\\In\\a.tif", "C:\\In\\b.tif", "C:\\In\\c.tif", "C:\\In\\d.tif",
                                            "C:\\In\\e.tif"};
  EXPECT_EQ(ListLines(waiting_), waiting) << "the file in progress is not listed";
  SendMessageA(page_, WM_TIMER, 1, 0);  // the memory figures, as every 2 s
  LetWindowsSettle(300);
  // Page background, the sunken grey panel and the white headings over black.
  EXPECT_EQ(At(600, 140), kBlueGrey);
  // Dark on the left edge, light on the right and bottom edges, as on a sunken panel. Column 446
  // lies in the gap between the file boxes, which end at 442, and the Converting box, which starts
  // at 452.
  EXPECT_EQ(At(5, 200), RGB(64, 64, 64));
  EXPECT_EQ(At(620, 200), RGB(235, 235, 235));
  EXPECT_EQ(At(300, 248), RGB(235, 235, 235));
  EXPECT_EQ(At(446, 200), kGrey);
  EXPECT_GT(CountInPage(RGB(255, 255, 255), 5, 1, 120, 18), 10);
  EXPECT_GT(CountInPage(RGB(0, 0, 0), 5, 1, 120, 20), 10);
  EXPECT_GT(CountInPage(RGB(255, 255, 255), 5, 257, 120, 274), 10);
  EXPECT_GT(CountInPage(RGB(0, 0, 0), 457, 169, 611, 204), 20) << "memory and load written";
  EXPECT_TRUE(SaveArtifactShot(main_, "activity_page"));
}

TEST_F(ActivityPage, FollowsAFileThroughTheEngineEvents) {
  // Grows to 6 + 25 x 12 = 306 characters: it fits the block's 350 byte field but is longer than
  // the 164 characters the page shows.
  std::string longPath = "C:\\In\\";
  while (longPath.size() < 300) longPath += "deep folder\\";
  PutPath(kInputPathAt, longPath);
  PutPath(kOutputPathAt, "C:\\Out\\head.tif");
  block_->progressPercent = 0;
  WriteProcessLogCodes(block_, ENGINE_EVENT_FILE_STARTED, 0, 0);
  EXPECT_EQ(WindowText(GetDlgItem(page_, 3)), longPath.substr(0, 164));
  // The output path is in the block already, but the page does not show it before the converted
  // event.
  EXPECT_EQ(WindowText(GetDlgItem(page_, 4)), "");

  OnConversionProgress(block_, 40);  // colour tables
  LetWindowsSettle(100);
  EXPECT_EQ(ClientPixel(Bar(), 3, 3), kYellow);
  EXPECT_EQ(ClientPixel(Bar(), 150, 3), kGrey);
  EXPECT_GT(CountInPage(RGB(0, 0, 0), 457, 204, 611, 224), 20) << "Creating Color Table..";

  WriteProcessLogCodes(block_, ENGINE_EVENT_CONVERTED, 1, 3);
  EXPECT_EQ(WindowText(GetDlgItem(page_, 4)), "C:\\Out\\head.tif");
  EXPECT_EQ(BarCount(kGrey), 150 * 11) << "emptied for the output";

  OnOutputProgress(block_, 60);
  LetWindowsSettle(200);
  EXPECT_GT(BarCount(kYellow), 0);
  EXPECT_TRUE(SaveArtifactShot(main_, "activity_page_converting"));
  OnOutputProgress(block_, 150);
  EXPECT_EQ(BarCount(kGrey), 0) << "150 reads as a full bar";
  // The expected full bar is painted by PaintProgressBar onto magenta, so a pixel the routine
  // leaves out would differ from the control's. The shift by 2 below skips the control's border.
  DibCanvas full(150, 11, RGB(255, 0, 255));
  PaintProgressBar(full.dc(), 0, 0, 150, 11, 100);
  HDC dc = GetDC(Bar());
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 150; ++x) ASSERT_EQ(GetPixel(dc, x + 2, y + 2), full.At(x, y)) << "\"100%\" at " << x << "," << y;
  }
  ReleaseDC(Bar(), dc);

  // The file is done: its line is logged, the head leaves the queue.
  AppendHistoryLogText(block_, "Mon 2.3.  C:\\Out\\head.tif  CMYK");
  // The log and the queue change first, because the event carries no text and the page takes both
  // from the block when it arrives. a.tif moves up to the place in progress, so b.tif heads the
  // waiting list and four lines stay.
  RemoveJobQueueSlot(block_, 0);
  WriteProcessLogCodes(block_, ENGINE_EVENT_FILE_DONE, 0, 0);
  LetWindowsSettle(100);
  EXPECT_EQ(WindowText(GetDlgItem(page_, 3)), "");
  EXPECT_EQ(WindowText(GetDlgItem(page_, 4)), "");
  EXPECT_EQ(BarCount(kGrey), 150 * 11);
  EXPECT_EQ(CountInPage(kGrey, 457, 204, 611, 224), 154 * 20) << "phase cleared";
  ASSERT_EQ(SendMessageA(history_, LB_GETCOUNT, 0, 0), kHistoryLines + 1);
  EXPECT_EQ(ListLine(history_, kHistoryLines), "Mon 2.3.  C:\\Out\\head.tif  CMYK");
  EXPECT_EQ(SendMessageA(history_, LB_GETTOPINDEX, 0, 0), ExpectedTop(history_));
  EXPECT_EQ(ListLine(waiting_, 0), "C:\\In\\b.tif");
  EXPECT_EQ(SendMessageA(waiting_, LB_GETCOUNT, 0, 0), 4);

  // A file queued, and the oldest history line dropped.
  ASSERT_EQ(1, AddJobQueueEntry(block_, "f.tif", 0));
  // The test sends no event here; AddJobQueueEntry itself brings the page up to date.
  EXPECT_EQ(ListLine(waiting_, 4), "C:\\In\\f.tif");
  // The event is sent alone and the block's log is left as it is, so the page must drop its own
  // top line: 41 lines become 40 and number 1 comes first.
  SendEngineEvent(block_, ENGINE_EVENT_HISTORY_DROPPED);
  EXPECT_EQ(ListLine(history_, 0), HistoryText(1));
  EXPECT_EQ(SendMessageA(history_, LB_GETCOUNT, 0, 0), kHistoryLines);
  EXPECT_EQ(SendMessageA(history_, LB_GETTOPINDEX, 0, 0), ExpectedTop(history_));
}

// The engine's thread waits until the page has handled the event: when the call
// returns, the page already shows the file.
TEST_F(ActivityPage, EventsFromTheEngineThreadAreHandledBeforeTheEngineGoesOn) {
  PutPath(kInputPathAt, "C:\\In\\head.tif");
  std::atomic<bool> done{false};
  std::string shown;
  // The engine's call sends a message to a window of the main thread, and that is handled only
  // while the main thread takes messages. GetWindowTextA from this thread needs the same.
  std::thread engine([&] {
    WriteProcessLogCodes(block_, ENGINE_EVENT_FILE_STARTED, 0, 0);
    char text[200] = "";
    GetWindowTextA(GetDlgItem(page_, 3), text, sizeof text);
    shown = text;
    done = true;
  });
  // Joining at once would deadlock: the engine thread waits for the page, and the page waits for
  // this thread to take messages.
  while (!done) {
    PumpMessages();
    Sleep(1);
  }
  engine.join();
  EXPECT_EQ(shown, "C:\\In\\head.tif");
}

TEST_F(ActivityPage, CancelJobMarksTheSelectedWaitingFile) {
  Command(11);  // nothing selected: nothing happens
  EXPECT_EQ(Order(), "head.tif,a.tif,b.tif,c.tif,d.tif,e.tif,");
  SendMessageA(waiting_, LB_SETCURSEL, 0, 0);
  Command(11);
  // A cancelled file keeps its place in the queue; its state changes, and the list still has five
  // lines.
  EXPECT_EQ(Order(), "head.tif,a.tif*,b.tif,c.tif,d.tif,e.tif,");
  EXPECT_EQ(ListLine(waiting_, 0), "C:\\In\\a.tif  CANCELED");
  EXPECT_EQ(Selected(waiting_), 0);
  EXPECT_EQ(SendMessageA(waiting_, LB_GETCOUNT, 0, 0), 5);
  JobQueueEntry head;
  ASSERT_EQ(1, GetJobQueueEntry(block_, 0, &head));
  EXPECT_EQ(head.state, 0) << "the file in progress is never touched";
}

TEST_F(ActivityPage, PutJobFirstMovesTheFileBehindTheOneInProgress) {
  SendMessageA(waiting_, LB_SETCURSEL, 3, 0);
  Command(12);
  EXPECT_EQ(Order(), "head.tif,d.tif,a.tif,b.tif,c.tif,e.tif,");
  EXPECT_EQ(ListLine(waiting_, 0), "C:\\In\\d.tif");
  EXPECT_EQ(ListLine(waiting_, 3), "C:\\In\\c.tif");
  EXPECT_EQ(Selected(waiting_), 3);
  SendMessageA(waiting_, LB_SETCURSEL, -1, 0);
  Command(12);
  EXPECT_EQ(Order(), "head.tif,d.tif,a.tif,b.tif,c.tif,e.tif,");
}

// The engine took the head away and the list has not been shown afresh yet: the
// selected line names a file that now stands elsewhere. Nothing changes; the list is
// rebuilt from the queue.
TEST_F(ActivityPage, CommandsOnAStaleListChangeNothing) {
  ASSERT_EQ(1, RemoveJobQueueSlot(block_, 0));  // no event: the page still shows a.tif first
  ASSERT_EQ(ListLine(waiting_, 0), "C:\\In\\a.tif");
  SendMessageA(waiting_, LB_SETCURSEL, 1, 0);
  Command(11);
  EXPECT_EQ(Order(), "a.tif,b.tif,c.tif,d.tif,e.tif,");
  EXPECT_EQ(ListLine(waiting_, 0), "C:\\In\\b.tif") << "rebuilt";
  EXPECT_EQ(Selected(waiting_), -1);
  ASSERT_EQ(1, RemoveJobQueueSlot(block_, 0));
  SendMessageA(waiting_, LB_SETCURSEL, 2, 0);
  Command(12);
  EXPECT_EQ(Order(), "b.tif,c.tif,d.tif,e.tif,");
  EXPECT_EQ(ListLines(waiting_), (std::vector<std::string>{"C:\\In\\c.tif", "C:\\In\\d.tif", "C:\\In\\e.tif"}));
}

TEST_F(ActivityPage, ClearLogEmptiesTheListAndTheSavedHistory) {
  Command(10);
  EXPECT_EQ(SendMessageA(history_, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(GetHistoryLogCount(block_), 0);
  ConfigurationBlock* saved = nullptr;
  // Read back by path into a second block, which shows that the command saved the configuration
  // and did not just change the block in memory. The channel must have survived the saving.
  ASSERT_EQ(kConfigurationLoaded, LoadConfiguration(&saved, kConfigurationPath, nullptr, nullptr));
  EXPECT_EQ(GetHistoryLogCount(saved), 0);
  EXPECT_EQ(GetChannelCount(saved), 1);
  FreeConfiguration(saved);
}

TEST_F(ActivityPage, PrintLogSaysItCouldNotPrint) {
  // No default printer is set up, whatever the machine has.
  EmfPrinter printer(850, 1100, 100, 216);
  printer.defaultDevice = ",,,";
  // Taken here, because inside the lambda it would be the answering thread's own id.
  const DWORD thread = GetCurrentThreadId();
  std::string boxText, caption;
  // The message box is modal, so Command(9) does not return until OK is pressed. This second
  // thread waits a limited time for the box; if none comes, the strings stay empty and the
  // comparisons fail.
  std::thread answer([&] {
    HWND box = WaitForThreadDialog(thread, "Could not print log", 10000);
    if (!box) return;
    boxText = BoxText(box);
    caption = WindowText(box);
    Sleep(300);
    SaveArtifactShot(box, "activity_print_log_failed");
    PressDialogButton(box, IDOK);
  });
  Command(9);
  answer.join();
  EXPECT_EQ(boxText, "Could not print log");
  EXPECT_EQ(caption, "Platewell");
  EXPECT_EQ(GetHistoryLogCount(block_), kHistoryLines) << "the log stays";
}

TEST_F(ActivityPage, AnotherPageAndBackLosesNoHistoryLine) {
  SendMessageA(main_, WM_COMMAND, 1002, 0);  // Statistics
  EXPECT_EQ(FindWindowExA(main_, nullptr, "MyActivityClass", nullptr), nullptr);
  EXPECT_EQ(GetStatusWindow(block_), nullptr) << "no events while another page is shown";
  // Logged with no page to show it; the new page must pick it up from the block when it is made.
  AppendHistoryLogText(block_, "Mon 2.3.  C:\\Out\\meanwhile.tif  RGB");
  SendMessageA(main_, WM_COMMAND, 1000, 0);
  HWND page = FindWindowExA(main_, nullptr, "MyActivityClass", nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetStatusWindow(block_), page);
  HWND history = GetDlgItem(page, 0);
  ASSERT_EQ(SendMessageA(history, LB_GETCOUNT, 0, 0), kHistoryLines + 1);
  EXPECT_EQ(ListLine(history, 0), HistoryText(0));
  EXPECT_EQ(ListLine(history, kHistoryLines), "Mon 2.3.  C:\\Out\\meanwhile.tif  RGB");
  EXPECT_EQ(SendMessageA(history, LB_GETTOPINDEX, 0, 0), ExpectedTop(history));
  EXPECT_EQ(SendMessageA(GetDlgItem(page, 8), LB_GETCOUNT, 0, 0), 5);
}

// A page on its own host window, made and destroyed: it gives back what it took and
// unregisters itself.
TEST_F(ActivityPage, DestroyedPageUnregistersAndFreesItsState) {
  DestroyWindow(main_);
  main_ = nullptr;
  EXPECT_EQ(GetStatusWindow(block_), nullptr);
  HostWindow host("PlatewellActivityHost", DefWindowProcA, 0, 0, 640, 480);
  // Taken after the main window is gone and the host is made, so the difference is what the page
  // itself holds.
  const int64_t blocks = GetHeapBlockCount();
  HWND page = CreateWindowExA(0, "MyActivityClass", "Setup", WS_CHILD | WS_VISIBLE, 6, 31, 626, 404, host.get(),
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetStatusWindow(block_), page);
  EXPECT_GT(GetHeapBlockCount(), blocks);
  DestroyWindow(page);
  EXPECT_EQ(GetStatusWindow(block_), nullptr);
  EXPECT_EQ(GetHeapBlockCount(), blocks);
  WriteProcessLogCodes(block_, ENGINE_EVENT_FILE_DONE, 0, 0);  // no page: nothing is sent
}

}  // namespace
