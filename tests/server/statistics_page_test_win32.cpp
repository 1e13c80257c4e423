// The Statistics page under Wine: the page hosted in a test window over a working
// configuration, and the real program showing it, clearing the statistics and
// saving them at exit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "base/configuration_file_store.h"
#include "server/program_shell_win32.h"
#include "server/window_classes_win32.h"
#include "tests/server/emf_printer_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/server/program_run_win32.h"
#include "tests/server/statistics_line_text.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/fake_configuration_services.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// Byte offset of the active days within a channel record. It lies inside the range 3816 to 3847
// that clearing must set to zero.
constexpr size_t kActiveDaysAt = 3840;
const char kSportLine[] = "1  Sport\tNumber files: 12 / 3 / 0 / 5\t5 Files per day\t 10.0 MByte/Day";

// Returns an empty string for a missing line or an implausible length, so a comparison fails
// instead of reading or allocating wildly.
std::string ListLine(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR || length > 1000) return "";
  // One byte more than the reported length, because LB_GETTEXT also writes the terminator.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  // LB_GETTEXTLEN may report more than the real length, so the text is cut at its terminator.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void AddChannelWithStatistics(ConfigurationBlock* block, const char* name, int bw, int rgb, int lab, int cmyk,
                              double megabytes, int days) {
  ChannelCopy copy;
  ClearChannelCopy(&copy);
  // The defaults go in before the fields below, since initialising afterwards could overwrite
  // them.
  InitChannelRecord(&copy.record);
  std::strcpy(copy.record.name, name);
  std::strcpy(copy.record.inputFolder, "C:\\In");
  copy.record.filesFromBw = bw;
  copy.record.filesFromRgb = rgb;
  copy.record.filesFromLab = lab;
  copy.record.filesFromCmyk = cmyk;
  copy.record.megabytesWritten = megabytes;
  copy.record.activeDays = days;
  copy.record.lastDayKey = 126100;
  AddChannel(block, &copy);
}

// Presses OK on the message box of this process that says `text`, once it shows,
// photographed first.
void AnswerBoxLater(const char* text, const char* shot, bool* answered) {
  // Up to 100 tries 100 ms apart, so about ten seconds plus the time of the calls; without a box
  // the flag stays false and the test fails instead of hanging in this thread.
  for (int i = 0; i < 100 && !*answered; ++i) {
    HWND box = FindWindowA("#32770", "Platewell");
    // Other boxes can carry the same class and title, so the text decides.
    if (box && BoxText(box).find(text) != std::string::npos) {
      LetWindowsSettle(200);
      SaveArtifactShot(box, shot);
      // Posted, so this thread does not wait for the box, whose message loop runs in the thread
      // that opened it.
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      *answered = true;
      return;
    }
    Sleep(100);
  }
}

class StatisticsPageTest : public testing::Test {
 protected:
  void SetUp() override {
    LoadConfiguration(&block_, "", nullptr, nullptr);
    ASSERT_NE(block_, nullptr);
    // Set before any page is created, because the page reaches the channels through the shell and
    // not through a parameter.
    Shell().configuration = block_;
    ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  }
  void TearDown() override {
    // The host is a local of the test body, so its destruction has usually taken the child page
    // with it by now; the handle is checked first.
    if (page_ && IsWindow(page_)) DestroyWindow(page_);
    PumpMessages();
    // The page is gone and the queue drained before the configuration is detached and freed, so no
    // late timer message can read released channels.
    Shell().configuration = nullptr;
    FreeConfiguration(block_);
  }
  HWND CreatePage(HWND parent) {
    // Kept in page_, which List and TearDown use; a second call in one test would lose the first
    // handle.
    page_ = CreateWindowExA(0, PageClassName(2), "Setup", WS_CHILD | WS_VISIBLE, 6, 31, 626, 404, parent, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    return page_;
  }
  HWND List() const { return GetDlgItem(page_, 0); }

  FakeConfigurationServices services_;
  ConfigurationBlock* block_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(StatisticsPageTest, ListsEveryChannelAndTheDetailsOfTheLast) {
  // No active day gives this line the short form, so both forms appear in one list.
  AddChannelWithStatistics(block_, "Night", 1, 0, 0, 0, 0.5, 0);
  AddChannelWithStatistics(block_, "Sport", 12, 3, 0, 5, 40.0, 4);
  HostWindow host("StatisticsHost", DefWindowProcA, 0, 0, 640, 480);
  ASSERT_NE(CreatePage(host.get()), nullptr);
  PumpMessages();
  ASSERT_EQ(2, SendMessageA(List(), LB_GETCOUNT, 0, 0));
  EXPECT_EQ("1  Night\tNumber files: 1 / 0 / 0 / 0\t0.0 MByte/Day", WithoutPadding(ListLine(List(), 0)));
  // Skipping the leading "1" of kSportLine reuses its text for the second row, whose number is 2.
  EXPECT_EQ(std::string("2") + (kSportLine + 1), WithoutPadding(ListLine(List(), 1)));
  // The page opens with the last channel selected, and the group title follows the selection.
  EXPECT_EQ(1, SendMessageA(List(), LB_GETCURSEL, 0, 0));
  EXPECT_EQ("Sport DETAILS", WindowText(GetDlgItem(page_, 1)));
  EXPECT_EQ("Print statistics", WindowText(GetDlgItem(page_, 9)));
  EXPECT_EQ("Clear statistics", WindowText(GetDlgItem(page_, 10)));
  const RECT list = RectInParent(List());
  EXPECT_EQ(7, list.left);
  EXPECT_EQ(24, list.top);
  EXPECT_EQ(613, list.right - list.left);
  LetWindowsSettle(300);
  EXPECT_TRUE(SaveArtifactShot(host.get(), "statistics_page"));

  // Choosing the first line shows its details.
  SendMessageA(List(), LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL does not send LBN_SELCHANGE to the parent, so the notification a user's click
  // would cause is sent by hand.
  SendMessageA(page_, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(List()));
  EXPECT_EQ("Night DETAILS", WindowText(GetDlgItem(page_, 1)));

  // The timer follows the channels present: one deleted, the list is one line shorter.
  DeleteChannel(block_, 1);
  // Selects the line that survives, so the check below shows that the refresh keeps a valid
  // selection.
  SendMessageA(List(), LB_SETCURSEL, 0, 0);
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(1, SendMessageA(List(), LB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, SendMessageA(List(), LB_GETCURSEL, 0, 0));
}

TEST_F(StatisticsPageTest, ClearSetsEveryCounterToZeroAndPrintingWithoutAPrinterSaysSo) {
  // No default printer is set up, whatever the machine has.
  EmfPrinter printer(850, 1100, 100, 216);
  // Device, driver and port are all empty, which makes the print command end in its notice.
  printer.defaultDevice = ",,,";
  AddChannelWithStatistics(block_, "Sport", 12, 3, 0, 5, 40.0, 4);
  HostWindow host("StatisticsHost", DefWindowProcA, 0, 0, 640, 480);
  ASSERT_NE(CreatePage(host.get()), nullptr);
  PumpMessages();
  // Sent and not posted, so the counters and the list have changed by the time the call returns.
  SendMessageA(page_, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page_, 10)));
  EXPECT_EQ("1  Sport\tNumber files: 0 / 0 / 0 / 0\t0.0 MByte/Day", WithoutPadding(ListLine(List(), 0)));
  const auto* bytes = reinterpret_cast<const uint8_t*>(GetChannelPointer(block_, 0));
  // Checks the raw record, since the list line alone would not show a leftover in a field it does
  // not print.
  for (size_t at = 3816; at < 3848; ++at) EXPECT_EQ(0, bytes[at]) << at;
  LetWindowsSettle(200);
  EXPECT_TRUE(SaveArtifactShot(host.get(), "statistics_page_cleared"));

  bool answered = false;
  // Started before the click: the message box keeps SendMessageA from returning, so this thread
  // could not answer it itself.
  std::thread answer(AnswerBoxLater, "Could not print log", "statistics_print_notice", &answered);
  SendMessageA(page_, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page_, 9)));
  // The join comes before the flag is read, which makes the write of the other thread visible
  // here.
  answer.join();
  EXPECT_TRUE(answered);
}

TEST_F(StatisticsPageTest, WithoutChannelsTheListIsEmpty) {
  HostWindow host("StatisticsHost", DefWindowProcA, 0, 0, 640, 480);
  ASSERT_NE(CreatePage(host.get()), nullptr);
  PumpMessages();
  EXPECT_EQ(0, SendMessageA(List(), LB_GETCOUNT, 0, 0));
  EXPECT_EQ("", WindowText(GetDlgItem(page_, 1)));
  // A refresh with nothing to list must leave the list empty too.
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(0, SendMessageA(List(), LB_GETCOUNT, 0, 0));
}

TEST(StatisticsInTheProgram, ShownClearedAndSavedAtExit) {
  TempFolder folder;
  fixture::ConfigurationFixture configuration;
  configuration.channels.resize(1);
  fixture::ChannelFixture& sport = configuration.channels[0];
  sport.name = "Sport";
  sport.input = folder / "In";
  sport.output = folder / "Out";
  sport.counters[0] = 12;
  sport.counters[1] = 3;
  sport.counters[2] = 0;
  sport.counters[3] = 5;
  sport.megabytes = 40.0;
  std::string bytes = configuration.Build();
  // The first channel record follows the block, so its active days lie at kBlockBytes + 3840. They
  // are patched into the built bytes directly.
  fixture::PutI32(bytes, fixture::kBlockBytes + kActiveDaysAt, 4);
  CreateDirectoryA((folder / "Configuration").c_str(), nullptr);
  CreateDirectoryA((folder / "In").c_str(), nullptr);
  CreateDirectoryA((folder / "Out").c_str(), nullptr);
  const std::string path = folder / "Configuration\\Platewell CONFIGURATION DATA";
  // The folders and the file have to be in place before the program starts below and loads them.
  ASSERT_TRUE(WriteTestFile(path, bytes));

  ProgramRun program(folder.path(), "");
  ASSERT_TRUE(program.started());
  HWND window = program.WaitForMainWindow(30000);
  ASSERT_NE(window, nullptr);
  program.CloseLogo(8000);
  // Command 1002 brings up the Statistics page; the page window is then awaited, since the post
  // returns before it exists.
  PostCommand(window, 1002);
  HWND page = WaitForChildWindow(window, "MyStatsClass", 5000);
  ASSERT_NE(page, nullptr);
  // The list of another process is counted, not read: its texts do not cross processes
  // under Wine; the page's lines are checked in this process above.
  HWND list = GetDlgItem(page, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(1, SendMessageA(list, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, SendMessageA(list, LB_GETCURSEL, 0, 0));
  EXPECT_EQ("Sport DETAILS", WindowText(GetDlgItem(page, 1)));
  LetWindowsSettle(300);
  EXPECT_TRUE(SaveArtifactShot(window, "program_statistics"));

  // Clear, then quit: the posted click is handled before the close.
  PostMessageA(page, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 10)));
  LetWindowsSettle(500);
  EXPECT_TRUE(SaveArtifactShot(window, "program_statistics_cleared"));
  QuitWithYes(program, window);

  // Read only after the program has quit, since the cleared counters are saved at exit.
  const std::string saved = ReadTestFile(path);
  // Fatal on failure, so the loop below cannot index past the end of a shortened file.
  ASSERT_GE(saved.size(), fixture::kBlockBytes + fixture::kChannelBytes);
  // The name must survive: clearing resets the counters and leaves the channel itself in place.
  EXPECT_EQ("Sport", fixture::GetText(saved, fixture::kBlockBytes));
  for (size_t at = 3816; at < 3848; ++at) EXPECT_EQ(0, saved[fixture::kBlockBytes + at]) << at;
}

}  // namespace
