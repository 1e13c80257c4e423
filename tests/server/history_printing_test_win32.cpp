// The history log, the statistics and the configuration on a default printer that
// draws into enhanced metafiles: pages and their lines, long lines, the print box,
// cancelling, failing spooler calls and the owner window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/configuration_block.h"
#include "base/file_purge_record.h"
#include "server/history_printing.h"
#include "server/print_box_win32.h"
#include "tests/server/emf_printer_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/server/pdf_printer_win32.h"
#include "tests/support/configuration_test_base.h"
#include "tests/support/window_shot_win32.h"

namespace {

// The line height of `font` on the metafile printer; by default the history's font
// at `dpi`.
int LineHeight(HFONT font = nullptr, int dpi = 200) {
  // Uses a short-lived printer of its own, because the tests need the line height before they can
  // choose the page height of theirs.
  EmfPrinter probe(1000, 1000, dpi, 254);
  HDC dc = probe.CreateDc(nullptr, "probe", nullptr, nullptr);
  // Only a font made here is deleted below; one passed in stays with the caller.
  HFONT own = font ? nullptr : CreateLogPrintFont(dpi);
  HGDIOBJ old = SelectObject(dc, font ? font : own);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // The old font goes back first, because a font must not be deleted while a device context has it
  // selected.
  SelectObject(dc, old);
  if (own) DeleteObject(own);
  probe.DeleteDc(dc);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  // The bar after each text keeps a search from matching across two neighbouring texts.
  for (const std::string& t : texts) all += t + "|";
  return all;
}

class LogPrint : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load("", "C:\\Home"));
    host_ = std::make_unique<HostWindow>("PrintOwnerHost");
  }
  void TearDown() override {
    // The owner window goes before the configuration, the reverse of the order in SetUp.
    host_.reset();
    ConfigurationTestBase::TearDown();
  }
  void AddLines(int count, const std::string& prefix = "line ") {
    for (int i = 0; i < count; ++i) AppendHistoryLogText(block_, (prefix + std::to_string(i)).c_str());
  }
  std::unique_ptr<HostWindow> host_;
};

TEST_F(LogPrint, HundredLinesAtFiftyLinesAPagePrintOnThreePages) {
  const int height = LineHeight();
  ASSERT_GT(height, 0);
  // A page 50 lines high takes 48 history lines, so 100 lines give pages of 48, 48 and 4.
  EmfPrinter printer(2000, 50 * height, 200, 254);
  AddLines(100);
  bool boxSeen = false, ownerDisabled = false;
  // Starts at a value the print functions aren't expected to answer, so a nested print that never
  // ran can't pass for a refused one.
  int nested = -1;
  std::string boxTitle;
  // Called from inside the running print, the only time at which the box is up and the owner
  // disabled.
  printer.onEndPage = [&](HDC, int page) {
    if (page != 1) return;
    // Asked before the box is examined, so the checks also show that the refused print left the
    // running one's box alone.
    nested = PrintStatisticsOf(host_->get(), block_);
    HWND box = GetPrintBox();
    boxSeen = box != nullptr && IsWindowVisible(box);
    ownerDisabled = !IsWindowEnabled(host_->get());
    char title[64] = {};
    GetWindowTextA(box, title, sizeof title);
    boxTitle = title;
    // Gives the box time to paint before its picture is taken.
    LetWindowsSettle(200);
    SaveArtifactShot(box, "print_box");
  };
  EXPECT_EQ(0, PrintHistoryLogOf(host_->get(), block_));
  EXPECT_EQ("Test Printer", printer.device);
  EXPECT_EQ("winspool", printer.driver);
  EXPECT_EQ("FILE:", printer.port);
  EXPECT_EQ("LOG", printer.documentName);
  const auto pages = printer.PageTexts();
  ASSERT_EQ(3u, pages.size());
  EXPECT_EQ(48u, pages[0].size());
  EXPECT_EQ(48u, pages[1].size());
  EXPECT_EQ(4u, pages[2].size());
  EXPECT_EQ("line 0", pages[0][0]);
  EXPECT_EQ("line 99", pages[2][3]);
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(1, nested) << "a print asked while one runs";
  EXPECT_EQ("Log", boxTitle);
  EXPECT_TRUE(ownerDisabled);
  // The owner must be usable again once the print returns, or the user would be left with a dead
  // window.
  EXPECT_TRUE(IsWindowEnabled(host_->get()));
  EXPECT_EQ(nullptr, GetPrintBox());
  EXPECT_EQ(0, printer.openDcs);
}

TEST_F(LogPrint, ALineWiderThanThePageContinuesOnTheNextLines) {
  // The page is narrow enough to break the long line but 40 lines high, so all pieces fit on one
  // page.
  EmfPrinter printer(700, 40 * LineHeight(nullptr, 100), 100, 178);
  std::string words;
  while (words.size() < 240) words += "word" + std::to_string(words.size()) + " ";
  AppendHistoryLogText(block_, words.c_str());
  AppendHistoryLogText(block_, "after");
  EXPECT_EQ(0, PrintHistoryLogOf(host_->get(), block_));
  const auto pages = printer.PageTexts();
  ASSERT_EQ(1u, pages.size());
  ASSERT_GT(pages[0].size(), 3u);
  std::string rebuilt;
  // The last text is the separate line and is left out. Breaks fall on spaces that aren't printed,
  // so each piece gets its space back; as the source also ends in a space, the result matches
  // exactly.
  for (size_t i = 0; i + 1 < pages[0].size(); ++i) rebuilt += pages[0][i] + " ";
  EXPECT_EQ(words, rebuilt) << "printed whole";
  EXPECT_EQ("after", pages[0].back());
}

// The call named is made to fail at its occurrence `at`, counted from 1; `aborts` is how often
// AbortDoc must then be called.
struct LogFailCase {
  const char* call;
  int at;
  int aborts;
};

class LogPrintFailure : public LogPrint, public testing::WithParamInterface<LogFailCase> {};

TEST_P(LogPrintFailure, AFailedCallAbortsAnswersOneAndCleansUp) {
  // A page holds 18 lines, so 60 lines need four pages and the second StartPage and EndPage are
  // really reached.
  EmfPrinter printer(2000, 20 * LineHeight(), 200, 254);
  AddLines(60);
  printer.failAt[GetParam().call] = GetParam().at;
  EXPECT_EQ(1, PrintHistoryLogOf(host_->get(), block_));
  EXPECT_EQ(GetParam().aborts, printer.Count("AbortDoc"));
  // Every failure has to leave the same state as a finished print: owner enabled, no box and no
  // open device context.
  EXPECT_TRUE(IsWindowEnabled(host_->get()));
  EXPECT_EQ(nullptr, GetPrintBox());
  EXPECT_EQ(0, printer.openDcs);
}

// A failed StartDoc has opened no document, so there is nothing to abort; the later failures abort
// it once.
INSTANTIATE_TEST_SUITE_P(Calls, LogPrintFailure,
                         testing::Values(LogFailCase{"StartDoc", 1, 0}, LogFailCase{"StartPage", 2, 1},
                                         LogFailCase{"EndPage", 2, 1}, LogFailCase{"EndDoc", 1, 1}));

TEST_F(LogPrint, CancellingInTheBoxStopsAfterThePage) {
  EmfPrinter printer(2000, 20 * LineHeight(), 200, 254);
  AddLines(100);
  printer.onEndPage = [&](HDC, int page) {
    // SendMessage returns only after the box has handled the cancel, so the print finds it set as
    // soon as the callback ends.
    if (page == 1) SendMessageA(GetPrintBox(), WM_COMMAND, IDCANCEL, 0);
  };
  EXPECT_EQ(1, PrintHistoryLogOf(host_->get(), block_));
  // At 18 lines a page the 100 lines would take six pages; only the first is completed.
  EXPECT_EQ(1, printer.Count("EndPage"));
  EXPECT_EQ(1, printer.Count("AbortDoc"));
  EXPECT_EQ(0, printer.Count("EndDoc"));
  EXPECT_TRUE(IsWindowEnabled(host_->get()));
}

TEST_F(LogPrint, AQuitMessageCancelsAndIsKept) {
  EmfPrinter printer(2000, 20 * LineHeight(), 200, 254);
  AddLines(100);
  // Posts a quit while the print runs, as if the program were being closed in the meantime.
  printer.onEndPage = [&](HDC, int page) {
    if (page == 1) PostQuitMessage(7);
  };
  EXPECT_EQ(1, PrintHistoryLogOf(host_->get(), block_));
  MSG message;
  // The print may consume the quit message while it handles messages, but has to leave one for the
  // main loop with the same exit code. Removing it here keeps it out of later tests.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, message.wParam);
}

TEST_F(LogPrint, NothingToPrintOrNoPrinterAnswersOne) {
  EmfPrinter printer(2000, 20 * LineHeight(), 200, 254);
  EXPECT_EQ(1, PrintHistoryLogOf(host_->get(), block_)) << "no history line";
  AddLines(3);
  // The device string normally holds name, driver and port between commas; here all of them are
  // empty.
  printer.defaultDevice = ",,,";
  EXPECT_EQ(1, PrintHistoryLogOf(host_->get(), block_)) << "no default printer";
  EXPECT_EQ(0, printer.Count("StartDoc"));
  printer.defaultDevice = "Test Printer,winspool,FILE:";
  // Two lines of each page aren't available for the history, so a page two lines high has no room
  // for any. The print must give up before it starts a document.
  EmfPrinter tiny(2000, 2 * LineHeight(), 200, 254);
  EXPECT_EQ(1, PrintHistoryLogOf(host_->get(), block_)) << "no line fits a page";
  EXPECT_EQ(0, tiny.Count("StartDoc"));
  EXPECT_EQ(0, tiny.openDcs);
}

TEST_F(LogPrint, TheStatisticsPrintALinePerChannel) {
  EmfPrinter printer(3000, 40 * LineHeight(nullptr, 300), 300, 254);
  AddInputChannel("C:\\In1");
  AddInputChannel("C:\\In2");
  std::snprintf(GetChannelPointer(block_, 0)->name, 33, "%s", "Sport");
  std::snprintf(GetChannelPointer(block_, 1)->name, 33, "%s", "Culture");
  EXPECT_EQ(0, PrintStatisticsOf(host_->get(), block_));
  const auto pages = printer.PageTexts();
  ASSERT_EQ(1u, pages.size());
  const std::string all = Joined(pages[0]);
  EXPECT_NE(std::string::npos, all.find("Sport")) << all;
  EXPECT_NE(std::string::npos, all.find("Culture")) << all;
}

TEST_F(LogPrint, TheConfigurationPrintsThreeChannelsAPageAtSeventyLines) {
  // The page height is measured in lines of this bold font, not of the history's font.
  HFONT bold = CreateFontA(56, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
  const int b = LineHeight(bold);
  // LineHeight doesn't delete a font it is given, so that is done here.
  DeleteObject(bold);
  ASSERT_GT(b, 0);
  EmfPrinter printer(4800, 70 * b, 600, 203);
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int i = 0; i < 4; ++i) {
    ChannelRecord* c = AddInputChannel(("C:\\In" + std::to_string(i)).c_str());
    std::snprintf(c->name, sizeof c->name, "%s", names[i]);
    c->outputFormat = i == 0 ? 2 : (i == 1 ? 99 : 0);
    c->encoding = 3;
  }
  FilePurgeRecord purge;
  InitFilePurgeRecord(&purge, "Old", "D:\\Old");
  ASSERT_EQ(1, AddFilePurgeRecord(block_, &purge));
  EXPECT_EQ(0, PrintConfigurationOf(host_->get(), block_));
  const auto pages = printer.PageTexts();
  // Three channels fit a page, so four take two pages, and the purging folders start on a third.
  ASSERT_EQ(3u, pages.size());
  const std::string first = Joined(pages[0]), second = Joined(pages[1]), third = Joined(pages[2]);
  EXPECT_NE(std::string::npos, first.find("Processing Channels    ")) << first;
  EXPECT_NE(std::string::npos, first.find("Alpha")) << first;
  EXPECT_NE(std::string::npos, first.find("Gamma")) << first;
  // The fourth channel must be absent here as well as present on the next page, which shows that
  // the break falls between Gamma and Delta.
  EXPECT_EQ(std::string::npos, first.find("Delta")) << first;
  EXPECT_NE(std::string::npos, second.find("Delta")) << second;
  EXPECT_NE(std::string::npos, first.find("JPEG")) << first;
  EXPECT_NE(std::string::npos, first.find("Normal image quality")) << first;
  EXPECT_NE(std::string::npos, third.find("File Purging Folders")) << third;
  EXPECT_NE(std::string::npos, third.find("D:\\Old")) << third;
  EXPECT_EQ(0, printer.openDcs);
}

// The history on the real default printer. Its page's printed lines P come from the
// queue's own page and font, so 2P + 4 lines give pages of P, P and 4 lines; the
// host's checks read the counts from "history_pages.txt".
class RealPrinterLog : public LogPrint {
 protected:
  void SetUp() override {
    if (PdfOutputFolder().empty()) GTEST_SKIP() << "no print queue prepared for this run";
    LogPrint::SetUp();
    // The print goes to the default printer, so it must be the prepared queue before anything is
    // printed.
    ASSERT_EQ(kPdfQueueName, DefaultPrinterName());
  }
  // The printed lines of one page of the queue.
  int PrintedLinesPerPage() {
    HDC dc = CreateDCA("WINSPOOL", kPdfQueueName, nullptr, nullptr);
    // An answer of 0 fails the caller's check for more than four lines, so no print is started.
    if (!dc) return 0;
    HFONT font = CreateLogPrintFont(GetDeviceCaps(dc, LOGPIXELSY));
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Whole lines only: the division drops a part of a line at the foot of the page.
    const int lines = GetDeviceCaps(dc, VERTRES) / (metrics.tmHeight + metrics.tmExternalLeading);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    // The same two lines that leave 48 of 50 on the metafile printer.
    return lines - 2;
  }
  // Answers an empty string on success and otherwise the step that failed, so comparing with ""
  // puts the reason into the test's output.
  std::string PrintAndKeep(const std::string& kept) {
    // The files already there are noted before printing, so that the new one can be told from
    // them.
    const std::set<std::string> before = PdfFilesNow();
    if (PrintHistoryLogOf(host_->get(), block_) != 0) return "the print answered 1";
    const std::string pdf = WaitForNewPdf(before, 90);
    if (pdf.empty()) return "the print reached no file";
    return KeepPdfAs(pdf, kept) ? "" : "the file could not be kept";
  }
};

TEST_F(RealPrinterLog, PagesOfTheQueuePrintTheirLinesAndALastShortPage) {
  const int perPage = PrintedLinesPerPage();
  // With four lines or fewer on a page the last four would no longer make a short page.
  ASSERT_GT(perPage, 4);
  // With 48 lines a page this would be 100 lines, on pages of 48, 48 and 4.
  AddLines(2 * perPage + 4, "history line ");
  EXPECT_EQ("", PrintAndKeep("history"));
  EXPECT_TRUE(WritePdfNote("history_pages.txt",
                           std::to_string(perPage) + " " + std::to_string(perPage) + " 4\n"));
}

// The longest line a history record holds, three printed lines wide on the page.
TEST_F(RealPrinterLog, TheLongestLinePrintsWhole) {
  std::string words;
  for (int n = 1; words.size() < kHistoryLineBytes; ++n) words += "word" + std::to_string(1000 + n) + " ";
  // The loop runs up to or past the size of the record; the cut leaves one byte for the terminator
  // and may fall inside a word.
  words.resize(kHistoryLineBytes - 1);
  AppendHistoryLogText(block_, words.c_str());
  // A second line shows that printing goes on properly after the long one.
  AppendHistoryLogText(block_, "after the long line");
  EXPECT_EQ("", PrintAndKeep("history_long_line"));
  // Keeps the exact text next to the printed file, so that the two can be compared outside the
  // test.
  EXPECT_TRUE(WritePdfNote("history_long_line.txt", words + "\n"));
}

}  // namespace
