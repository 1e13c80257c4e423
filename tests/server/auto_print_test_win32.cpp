// Auto print on a printer that draws into enhanced metafiles: the image page, index
// sheets, the job report's slots, every failing spooler call, and the printer setup
// dialog's handling of the stored device mode.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "base/configuration_access.h"
#include "image/image_operations.h"
#include "image/image_record.h"
#include "server/auto_print.h"
#include "server/job_lifecycle.h"
#include "server/job_record.h"
#include "server/job_report_data.h"
#include "server/print_layout.h"
#include "server/printer_setup_win32.h"
#include "tests/server/emf_printer_win32.h"
#include "tests/server/pdf_printer_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A width x height RGB image at `dpi`: red left half, blue right half (rows are
// written in the plane's blue, green, red order).
bool MakeHalves(ImageRecord* image, int width, int height, double dpi) {
  InitImageRecord(image);
  if (!CreateImage(image, width, height, 3)) return false;
  // One row serves the whole image, since the rows are alike. At width 600, pixels 0 to 299 get
  // 255 in byte 2 (red) and pixels 300 to 599 get it in byte 0 (blue).
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3 + 2] = x < width / 2 ? 255 : 0;
    row[x * 3] = x < width / 2 ? 0 : 255;
  }
  SetImageRowCursor(image, 0);
  for (int y = 0; y < height; ++y)
    if (!WriteImageRows(image, row.data(), 1)) return false;
  image->resolution = image->inputResolution = dpi;
  return true;
}

// A stored device mode naming `name`, with dmSize `size` and dmDriverExtra `extra`.
std::vector<uint8_t> StoredMode(const std::string& name, uint16_t size = 156, uint16_t extra = 0) {
  std::vector<uint8_t> mode(156, 0);
  // A name of 32 characters or more fills the field with no terminating zero, which one test
  // relies on.
  std::memcpy(mode.data(), name.data(), std::min<size_t>(name.size(), 32));
  // Little-endian words at the DEVMODEA offsets of dmSize (36) and dmDriverExtra (38). They may
  // claim more than the 156 bytes held here, as a damaged record would.
  mode[36] = static_cast<uint8_t>(size), mode[37] = static_cast<uint8_t>(size >> 8);
  mode[38] = static_cast<uint8_t>(extra), mode[39] = static_cast<uint8_t>(extra >> 8);
  return mode;
}

bool SaveCanvas(const DibCanvas& canvas, const std::string& name) {
  const int w = canvas.width(), h = canvas.height();
  // BMP rows are padded to a multiple of 4 bytes: 850 pixels take 2550 bytes and are stored as
  // 2552.
  const int rowBytes = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info, info.biWidth = w, info.biHeight = h, info.biPlanes = 1, info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + rowBytes * h;
  FILE* out = std::fopen((ArtifactFolder() + "\\" + name + ".bmp").c_str(), "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::vector<uint8_t> row(rowBytes, 0);
  // A positive biHeight means the bottom row comes first, so the rows are written upwards, with
  // the bytes in blue, green, red order.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = canvas.At(x, y);
      row[x * 3] = GetBValue(c), row[x * 3 + 1] = GetGValue(c), row[x * 3 + 2] = GetRValue(c);
    }
    std::fwrite(row.data(), 1, rowBytes, out);
  }
  return std::fclose(out) == 0;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += t + "|";
  return all;
}

// A channel printing index sheets on the test printer.
std::unique_ptr<ChannelRecord> IndexChannel(const char* name, const std::vector<uint8_t>& mode) {
  auto channel = std::make_unique<ChannelRecord>();
  std::memset(channel.get(), 0, sizeof(ChannelRecord));
  std::snprintf(channel->name, sizeof channel->name, "%s", name);
  channel->autoPrintOn = 1;
  channel->printMode = kPrintIndexSheet;
  std::memcpy(channel->printerDeviceMode, mode.data(), 156);
  return channel;
}

// One job of `channel` with a 300 x 200 image through the job report.
int ReportJob(ChannelRecord* channel, JobRequest* request) {
  JobRecord* job = NewJobRecord();
  job->channel = channel;
  JobRequestLinks links{nullptr, nullptr, job, nullptr};
  // -1 tells a failed image from the 0 and 1 that the job report answers.
  const int printed = MakeHalves(&job->source, 300, 200, 300) ? WriteJobReport(request, &links) : -1;
  // The job goes right after the report, so an image waiting for its index sheet cannot depend on
  // the job record.
  FreeJobRecord(job);
  return printed;
}

// Common inputs for the printing tests: a page with text, half-inch margins and a mode naming the
// test printer. Tests change settings_ and pass other modes where they need to.
class AutoPrint : public testing::Test {
 protected:
  void SetUp() override {
    report_ = std::make_unique<JobReportData>();
    std::memset(report_.get(), 0, sizeof(JobReportData));
    std::strcpy(report_->channelName, "News");
    std::strcpy(report_->inputPathAtReport, "C:\\In\\photo.tif");
    settings_ = PrintSettings{};
    settings_.mode = kPrintPageWithText;
    settings_.resolutionKind = 2;
    for (double& m : settings_.margins) m = 0.5;
    mode_ = StoredMode("Test Printer");
  }
  PrintSettings settings_;
  std::unique_ptr<JobReportData> report_;
  std::vector<uint8_t> mode_;
};

// A landscape page of 1100 x 850 pixels at 100 dpi (279 mm wide).
TEST_F(AutoPrint, AnImagePageCarriesTitleTextImageAndFrame) {
  EmfPrinter printer(1100, 850, 100, 279);
  ImageRecord image;
  ASSERT_TRUE(MakeHalves(&image, 600, 400, 300));
  const char* text = "News   Mon 98/6/15 09:05\nA caption & more";
  ASSERT_EQ(1, PrintImagePage(&image, settings_, mode_.data(), *report_, text));
  FreeImage(&image);
  EXPECT_EQ("WINSPOOL", printer.driver);
  EXPECT_EQ("Test Printer", printer.device);
  EXPECT_EQ("", printer.port);
  EXPECT_EQ(156u, printer.modeSeen.size());
  EXPECT_EQ("Platewell", printer.documentName);
  EXPECT_TRUE(printer.nullDataType);
  EXPECT_EQ(1, printer.Count("StartPage"));
  EXPECT_EQ(1, printer.Count("EndPage"));
  EXPECT_EQ(1, printer.Count("EndDoc"));
  EXPECT_EQ(0, printer.Count("AbortDoc"));
  EXPECT_EQ(0, printer.openDcs);
  EXPECT_EQ(1, printer.Records(EMR_STRETCHDIBITS));
  const std::string texts = Joined(printer.PageTexts().at(0));
  EXPECT_NE(std::string::npos, texts.find("News - C:\\In\\photo.tif")) << texts;
  EXPECT_NE(std::string::npos, texts.find("A caption & more")) << "no prefix eats the '&': " << texts;

  // Played at the printer's own size, so canvas pixels are device pixels and 100 of them make an
  // inch.
  DibCanvas page(1100, 850, RGB(255, 255, 255));
  printer.Play(page);
  EXPECT_TRUE(SaveCanvas(page, "auto_print_page"));
  // The image lies centred in the field between title and text; red left, blue right.
  const int reds = page.Count(kRed, 0, 0, 550, 850), blues = page.Count(kBlue, 550, 0, 1100, 850);
  EXPECT_GT(reds, 50000);
  EXPECT_GT(blues, 50000);
  // The page's middle is at 550; the 10 pixels beyond it leave room for rounding at the colour
  // boundary.
  EXPECT_EQ(0, page.Count(kRed, 560, 0, 1100, 850));
  RECT redBox{};
  // This call is made for the bounding box; the frame is then looked for in the two pixels left of
  // the red half, at mid-height.
  page.Count(kRed, 0, 0, 1100, 850, &redBox);
  EXPECT_EQ(kBlack, page.At(redBox.left - 1, (redBox.top + redBox.bottom) / 2)) << "the frame";
  EXPECT_EQ(kBlack, page.At(redBox.left - 2, (redBox.top + redBox.bottom) / 2));
  // 0.5 inch at 100 dpi is 50 pixels.
  EXPECT_GE(redBox.left - 2, 50) << "inside the margins";
}

TEST_F(AutoPrint, ALandscapeImageOnAPortraitPageIsTurned) {
  EmfPrinter printer(850, 1100, 100, 216);
  settings_.mode = kPrintPageOnly;
  ImageRecord image;
  ASSERT_TRUE(MakeHalves(&image, 600, 400, 300));
  ASSERT_EQ(1, PrintImagePage(&image, settings_, mode_.data(), *report_, ""));
  FreeImage(&image);
  DibCanvas page(850, 1100, RGB(255, 255, 255));
  printer.Play(page);
  EXPECT_TRUE(SaveCanvas(page, "auto_print_turned"));
  RECT red{}, blue{};
  EXPECT_GT(page.Count(kRed, 0, 0, 850, 1100, &red), 50000);
  EXPECT_GT(page.Count(kBlue, 0, 0, 850, 1100, &blue), 50000);
  // Unturned, each half of a 600 x 400 image is 300 x 400, higher than wide; after a quarter turn
  // it is wider than high.
  EXPECT_GT(red.right - red.left, red.bottom - red.top) << "the halves lie one above the other";
  EXPECT_GT(red.top, blue.top) << "turned by 270 degrees: the left half at the bottom";
  EXPECT_TRUE(red.top > blue.bottom - 2 || blue.top > red.bottom - 2);
  EXPECT_EQ(0, printer.PageTexts().at(0).size()) << "mode 1 prints no title";
}

// aborts is the number of AbortDoc calls expected: none when StartDoc fails, as there is no
// document yet, and one after a failure in a begun document.
struct FailCase {
  const char* call;
  int aborts;
};

class AutoPrintFailure : public AutoPrint, public testing::WithParamInterface<FailCase> {};

TEST_P(AutoPrintFailure, AnyFailedSpoolerCallAbortsAndAnswersZero) {
  EmfPrinter printer(1100, 850, 100, 279);
  printer.failAt[GetParam().call] = 1;
  ImageRecord image;
  ASSERT_TRUE(MakeHalves(&image, 60, 40, 300));
  EXPECT_EQ(0, PrintImagePage(&image, settings_, mode_.data(), *report_, "text"));
  FreeImage(&image);
  EXPECT_EQ(GetParam().aborts, printer.Count("AbortDoc"));
  EXPECT_EQ(0, printer.openDcs) << "the device context is deleted";
  // The context is deleted once, whichever call failed; twice would be as wrong as not at all.
  EXPECT_EQ(1, printer.Count("DeleteDc"));
}

INSTANTIATE_TEST_SUITE_P(Calls, AutoPrintFailure,
                         testing::Values(FailCase{"StartDoc", 0}, FailCase{"StartPage", 1}, FailCase{"EndPage", 1},
                                         FailCase{"EndDoc", 1}));

TEST_F(AutoPrint, NoPrinterOrNoDeviceContextPrintsNothing) {
  EmfPrinter printer(1100, 850, 100, 279);
  ImageRecord image;
  ASSERT_TRUE(MakeHalves(&image, 60, 40, 300));
  // A mode without a device name ends the job before a device context is asked for; a refused
  // context, further down, ends it before StartDoc.
  std::vector<uint8_t> none(156, 0);
  EXPECT_EQ(0, PrintImagePage(&image, settings_, none.data(), *report_, "text"));
  EXPECT_EQ(0, printer.Count("CreateDc"));
  printer.refuseDc = true;
  EXPECT_EQ(0, PrintImagePage(&image, settings_, mode_.data(), *report_, "text"));
  EXPECT_EQ(0, printer.Count("StartDoc"));
  FreeImage(&image);
}

TEST_F(AutoPrint, StoredDeviceModesAreCheckedBeforeTheyReachTheDevice) {
  EmfPrinter printer(1100, 850, 100, 279);
  ImageRecord image;
  ASSERT_TRUE(MakeHalves(&image, 60, 40, 300));
  // The name fills its 32 bytes with no terminator, and the sizes claim far more than is stored.
  // The device must get exactly 32 characters, 156 bytes of mode and a driver extra of 0;
  // following the claims would read past the record.
  std::vector<uint8_t> mode = StoredMode(std::string(40, 'P'), 0xFFFF, 3000);
  ASSERT_EQ(1, PrintImagePage(&image, settings_, mode.data(), *report_, "text"));
  EXPECT_EQ(std::string(32, 'P'), printer.device);
  ASSERT_EQ(156u, printer.modeSeen.size());
  EXPECT_EQ(0, printer.modeSeen[38] | printer.modeSeen[39] << 8);
  // A mode that claims just 60 bytes is dropped, yet the page still prints: the printer's name is
  // enough.
  mode = StoredMode("Short", 60);
  ASSERT_EQ(1, PrintImagePage(&image, settings_, mode.data(), *report_, "text"));
  EXPECT_TRUE(printer.modeSeen.empty()) << "too short to be a device mode: none";
  FreeImage(&image);
}

TEST_F(AutoPrint, TinyPagesPrintNothingAndSaySo) {
  const std::string caption(20000, 'w');
  // Three extremes at 100 dpi, with a caption far too long for the page: a small square page
  // without margins, margins of 6 inches a side on an 11 inch page, which leave less than nothing
  // (11 - 12 = -1), and a page of 40 x 20 pixels.
  struct Page {
    int width, height, mm;
    double margin;
  } pages[] = {{400, 400, 0, 0.0}, {1100, 850, 279, 6.0}, {40, 20, 0, 0.0}};
  for (const Page& p : pages) {
    EmfPrinter printer(p.width, p.height, 100, p.mm);
    for (double& m : settings_.margins) m = p.margin;
    ImageRecord image;
    ASSERT_TRUE(MakeHalves(&image, 60, 40, 300));
    const int printed = PrintImagePage(&image, settings_, mode_.data(), *report_, caption.c_str());
    FreeImage(&image);
    // The first page may print or not; the test asks just that its device context is closed.
    if (p.margin > 0 || p.width < 100) {
      EXPECT_EQ(0, printed) << p.width;
      EXPECT_EQ(0, printer.Count("StartDoc"));
    }
    EXPECT_EQ(0, printer.openDcs);
  }
}

TEST_F(AutoPrint, AnIndexSheetPrintsFiveRowsOnOnePage) {
  EmfPrinter printer(850, 1100, 100, 216);
  settings_.mode = kPrintIndexSheet;
  for (double& m : settings_.margins) m = 0.2;
  IndexSheetSlot slots[5];
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(MakeHalves(&slots[i].image, 80, 60, 72));
    std::snprintf(slots[i].text, sizeof slots[i].text, "Row %d caption", i + 1);
  }
  ASSERT_EQ(1, PrintIndexSheet(slots, 5, settings_, mode_.data()));
  for (IndexSheetSlot& slot : slots) FreeImage(&slot.image);
  EXPECT_EQ(5, printer.Records(EMR_STRETCHDIBITS));
  EXPECT_EQ(1, printer.Count("EndPage"));
  const std::string texts = Joined(printer.PageTexts().at(0));
  for (int i = 1; i <= 5; ++i) EXPECT_NE(std::string::npos, texts.find("Row " + std::to_string(i))) << texts;
  DibCanvas page(850, 1100, RGB(255, 255, 255));
  printer.Play(page);
  EXPECT_TRUE(SaveCanvas(page, "auto_print_index_sheet"));
  EXPECT_GT(page.Count(RGB(240, 240, 240), 0, 0, 850, 1100), 1000) << "odd rows are shaded";
  // The 0.2 inch bottom margin is 20 pixels at 100 dpi.
  EXPECT_EQ(0, page.Count(kRed, 0, 1100 - 20, 850, 1100)) << "nothing below the bottom margin";
}

// The job report of a channel printing index sheets: four images wait, the fifth
// prints the sheet of all five.
TEST_F(AutoPrint, TheFifthImagePrintsTheSheet) {
  EmfPrinter printer(850, 1100, 100, 216);
  auto channel = IndexChannel("Index", mode_);
  channel->printResolutionKind = 1;
  JobRequest request{};
  std::strcpy(request.outputPath, "C:\\Out\\photo.tif");
  for (int n = 1; n <= 5; ++n) {
    // The report data is shared and not part of the request, so the channel's name is written
    // before each job.
    std::strcpy(GetJobReportData()->channelName, "Index");
    // An image that just waits also answers 1; StartDoc has been called 0 times after jobs 1 to 4
    // and once after the fifth.
    EXPECT_EQ(1, ReportJob(channel.get(), &request)) << n;
    EXPECT_EQ(n < 5 ? 0 : 1, printer.Count("StartDoc")) << n;
  }
  EXPECT_EQ(5, printer.Records(EMR_STRETCHDIBITS));
  PrintWaitingIndexSheets();
  EXPECT_EQ(1, printer.Count("StartDoc")) << "nothing waits any more";
}

TEST_F(AutoPrint, AWaitingPartialSheetPrintsAtTheStopAndNoPrinterIsAPrintNotMade) {
  EmfPrinter printer(850, 1100, 100, 216);
  auto channel = IndexChannel("Partial", mode_);
  JobRequest request{};
  // Two of five slots are filled; the sheet stays unprinted until PrintWaitingIndexSheets is
  // called.
  for (int n = 0; n < 2; ++n) EXPECT_EQ(1, ReportJob(channel.get(), &request));
  EXPECT_EQ(0, printer.Count("StartDoc"));
  PrintWaitingIndexSheets();
  EXPECT_EQ(1, printer.Count("EndDoc"));
  EXPECT_EQ(2, printer.Records(EMR_STRETCHDIBITS));

  // Without a printer name the job report answers 0 and sets printFailed, which tells this case
  // from an image that waits.
  std::memset(channel->printerDeviceMode, 0, 156);
  EXPECT_EQ(0, ReportJob(channel.get(), &request));
  EXPECT_EQ(1, GetJobReportData()->printFailed);
  // Waiting sheets are kept outside the channel made here, so the test leaves none behind for a
  // later one.
  PrintWaitingIndexSheets();
}

TEST(PrinterSetup, CancelKeepsTheStoredBytesExactly) {
  EmfPrinter printer(850, 1100, 100, 216);
  // Sizes of 0x4000 and 900 are false for a 156 byte record. The dialog must be seeded with 156
  // and 0, while the stored bytes stay as they were after Cancel.
  std::vector<uint8_t> stored = StoredMode("Old Printer", 0x4000, 900);
  for (size_t i = 40; i < 156; ++i) stored[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> before = stored;
  std::string seeded;
  // Plays the system dialog and answers 0, as for Cancel. seeded is checked outside, so a missing
  // seed fails too.
  printer.dialog = [&](PRINTDLGA* d) {
    EXPECT_TRUE(d->Flags & PD_PRINTSETUP);
    if (d->hDevMode) {
      const auto* m = static_cast<const DEVMODEA*>(GlobalLock(d->hDevMode));
      seeded.assign(reinterpret_cast<const char*>(m->dmDeviceName));
      EXPECT_EQ(156, m->dmSize);
      EXPECT_EQ(0, m->dmDriverExtra);
      GlobalUnlock(d->hDevMode);
    }
    return 0;
  };
  EXPECT_EQ(0, ShowPrinterSetup(nullptr, stored.data()));
  EXPECT_EQ("Old Printer", seeded);
  EXPECT_EQ(before, stored);
}

TEST(PrinterSetup, OkStoresTheChosenModeAndARemovedPrinterOpensAgainWithoutIt) {
  EmfPrinter printer(850, 1100, 100, 216);
  std::vector<uint8_t> stored = StoredMode("Removed Printer");
  int runs = 0;
  printer.dialog = [&](PRINTDLGA* d) {
    ++runs;
    // -1 plays a dialog that cannot open for the seeded printer; ShowPrinterSetup must then run it
    // again without a seed, hence two runs.
    if (d->hDevMode) return -1;  // the seed's printer is gone
    std::vector<uint8_t> chosen = StoredMode("New Printer", 120);
    chosen[60] = 1;
    // The block is larger than the mode, and bytes 120 to 199 hold 0x5A. Storing must stop at
    // dmSize, 120, and clear the rest of the 156 bytes; a plain copy of 156 would leave 0x5A in
    // 120 to 155.
    d->hDevMode = GlobalAlloc(GMEM_MOVEABLE, 200);
    void* p = GlobalLock(d->hDevMode);
    std::memset(p, 0x5A, 200);
    std::memcpy(p, chosen.data(), 120);
    GlobalUnlock(d->hDevMode);
    return 1;
  };
  EXPECT_EQ(1, ShowPrinterSetup(nullptr, stored.data()));
  EXPECT_EQ(2, runs);
  EXPECT_STREQ("New Printer", reinterpret_cast<const char*>(stored.data()));
  EXPECT_EQ(1, stored[60]);
  for (size_t i = 120; i < 156; ++i) EXPECT_EQ(0, stored[i]) << i;
}

// The index sheet on the real queue: four images leave the spooler idle, the fifth
// prints one page of five thumbnails, kept as "index_sheet.pdf".
class RealPrinterAutoPrint : public AutoPrint {
 protected:
  void SetUp() override {
    // A skip here also keeps the test body from running, so the members may stay unset.
    if (PdfOutputFolder().empty()) GTEST_SKIP() << "no print queue prepared for this run";
    AutoPrint::SetUp();
    ASSERT_EQ(kPdfQueueName, DefaultPrinterName());
    mode_ = StoredMode(kPdfQueueName);
  }
};

TEST_F(RealPrinterAutoPrint, FourImagesWaitAndTheFifthPrintsOneSheet) {
  auto channel = IndexChannel("Index", mode_);
  channel->printResolutionKind = 1;
  for (double& m : channel->printMargins) m = 0.3;
  JobRequest request{};
  std::strcpy(request.outputPath, "C:\\Out\\photo.tif");
  // New files are found by comparing with the earlier ones, so this has to be taken before the
  // first job.
  const std::set<std::string> before = PdfFilesNow();
  for (int n = 1; n <= 4; ++n) {
    std::strcpy(GetJobReportData()->channelName, "Index");
    ASSERT_EQ(1, ReportJob(channel.get(), &request)) << n;
  }
  // This waits its full time when all is well, to give a sheet printed too early the chance to
  // appear.
  EXPECT_EQ("", WaitForNewPdf(before, 20)) << "four images print nothing yet";
  std::strcpy(GetJobReportData()->channelName, "Index");
  ASSERT_EQ(1, ReportJob(channel.get(), &request));
  const std::string pdf = WaitForNewPdf(before, 90);
  ASSERT_NE("", pdf) << "the sheet reached no file";
  EXPECT_TRUE(KeepPdfAs(pdf, "index_sheet"));
  // A fresh list is taken, so the sheet already found does not count as new.
  EXPECT_EQ("", WaitForNewPdf(PdfFilesNow(), 2)) << "one file only";
}

}  // namespace
