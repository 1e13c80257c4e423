// Texts of the prints: the job report's text, long lines continued on the next lines,
// page and item counts, the default printer's device string and the configuration
// print's lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "base/civil_time.h"
#include "base/file_purge_record.h"
#include "base/file_time.h"
#include "server/configuration_print_lines.h"
#include "server/job_report_data.h"
#include "server/job_report_text.h"
#include "server/print_lines.h"

namespace {

// Compares the composed print texts with literal strings and the line and page counts with worked
// numbers. Job report tests start from one filled report, change the fields they are about and
// compose it again. The line breaking tests measure with a fake of ten pixels a character, so
// widths convert to characters by eye. Configuration tests write fields into a zeroed record and
// format single lines from it. The expected strings fix blanks and tabs exactly, so a changed
// separator fails here.
uint32_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  CivilTime t{year, month, day, hour, minute, second, 0, 0};
  return FileTimeToSeconds(CivilToFileTime(t));
}

// A fresh report per call, so a test may change it freely. It is zeroed first: the text fields
// then end in zero bytes and the fields not set below have a known value.
std::unique_ptr<JobReportData> NewsReport() {
  auto r = std::make_unique<JobReportData>();
  std::memset(r.get(), 0, sizeof(JobReportData));
  std::strcpy(r->channelName, "News");
  r->startTime = LocalSeconds(1998, 6, 15, 9, 5, 0);
  r->endTime = r->startTime + 3;
  // Colour index 1 prints as RGB and 3 as CMYK. The index gives just the name; the size in MByte
  // comes from the channel counts below.
  r->inputColourIndex = 1;
  r->outputColourIndex = 3;
  r->inputWidth = 3000, r->inputHeight = 2000, r->inputChannels = 3, r->inputResolution = 300;
  r->processedWidth = 1500, r->processedHeight = 1000, r->processedChannels = 4, r->processedResolution = 150;
  std::strcpy(r->doneText, "Processing done: Resize");
  return r;
}

// Unit 0 prints inches and 1 centimetres. The text is returned as a string that ends at the first
// zero byte, so the composer has to terminate the buffer.
std::string Compose(const JobReportData& r, int unit) {
  char out[kJobTextBytes];
  ComposeJobText(r, DefaultJobTextWords(), unit, "photo.tif", "photo.jpg", out, sizeof out);
  return out;
}

// A MByte is a million bytes here: 3000 * 2000 * 3 gives 18.0 and 1500 * 1000 * 4 gives 6.0. The
// print size is pixels divided by resolution, 2000 / 300 = 6.67, shown as 6.7. The three seconds
// are end time minus start time.
TEST(JobText, TheMondayJobReadsAsTheReportShowsIt) {
  const auto r = NewsReport();
  EXPECT_EQ(
      "News   Mon 98/6/15 09:05   Total time for open,process and save: 3 Sec\n"
      "Input : photo.tif    RGB  18.0 MByte  10.0*6.7 inch  300.0 pixel/inch\n"
      "Output : photo.jpg    CMYK  6.0 MByte  10.0*6.7 inch  150.0 pixel/inch\n"
      "\nProcessing done: Resize\n",
      Compose(*r, 0));
}

// The year is padded to two digits, so 2000 prints as 00, while month and day are not padded. The
// blanks around the expected date keep it from matching inside a longer run of digits.
TEST(JobText, YearsPrintTwoDigits) {
  auto r = NewsReport();
  struct Case {
    int year, month, day;
    const char* date;
  } cases[] = {{2005, 1, 3, " 05/1/3 "}, {2026, 12, 27, " 26/12/27 "}, {2000, 2, 29, " 00/2/29 "}};
  for (const Case& c : cases) {
    r->startTime = r->endTime = LocalSeconds(c.year, c.month, c.day, 23, 59, 0);
    EXPECT_NE(std::string::npos, Compose(*r, 0).find(c.date)) << c.year;
  }
}

TEST(JobText, CentimetresAndOddValues) {
  auto r = NewsReport();
  // The difference would be negative, or huge if taken as unsigned, and has to print as 0.
  r->endTime = r->startTime - 10;  // a clock set back
  r->inputColourIndex = 7;
  r->outputColourIndex = -1;
  // At 72 dpi, 3000 pixels are 41.67 inches or 105.8 cm, and the resolution prints as 72 / 2.54 =
  // 28.3 per cm.
  r->inputResolution = 0;  // counts 72 dpi
  // 40000 * 40000 * 4 is 6.4 thousand million bytes, more than 32 bits hold, so the product has to
  // be formed in a wider type.
  r->processedWidth = 40000, r->processedHeight = 40000, r->processedChannels = 4;
  const std::string text = Compose(*r, 1);
  EXPECT_NE(std::string::npos, text.find("save: 0 Sec")) << text;
  EXPECT_NE(std::string::npos, text.find("Input : photo.tif    ?  18.0 MByte  105.8*70.6 cm  28.3 pixel/cm")) << text;
  EXPECT_NE(std::string::npos, text.find("Output : photo.jpg    ?  6400.0 MByte")) << text;
  EXPECT_EQ(std::string::npos, text.find("inf"));
}

// With both arrays filled to the last byte, reading must stop at the array's size, since no zero
// ends it. The result fills the buffer up to its last byte, which holds the terminator, and the
// name contributes exactly its 64 characters.
TEST(JobText, AFullDoneTextStaysWithinTheField) {
  auto r = NewsReport();
  std::memset(r->doneText, 'x', sizeof r->doneText);  // not even terminated
  std::memset(r->channelName, 'N', sizeof r->channelName);
  char out[kJobTextBytes];
  ComposeJobText(*r, DefaultJobTextWords(), 0, "photo.tif", "photo.jpg", out, sizeof out);
  EXPECT_EQ(kJobTextBytes - 1, std::strlen(out));
  EXPECT_EQ(0, std::strncmp(out, std::string(64, 'N').c_str(), 64));
}

// Every character is 10 pixels wide.
int32_t TenEach(void*, const char*, int32_t length) { return length * 10; }

// Walks a text as a printing loop does: the segment's length says what to print, and next says
// where to go on. The two differ when a blank at the break is dropped. The loop ends because a
// call moves at least one character forward.
std::vector<std::string> Segments(const std::string& text, int32_t width) {
  std::vector<std::string> out;
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t offset = 0;
  while (offset < length) {
    int32_t next = 0;
    const int32_t n = NextPrintSegment(text.c_str(), length, offset, width, TenEach, nullptr, &next);
    out.push_back(text.substr(offset, n));
    offset = next;
  }
  return out;
}

// A width of 100 holds ten characters. "one two th" breaks at its last blank, which is swallowed,
// and "three four" then fits exactly. A word without a blank is cut at the width. An empty text
// still counts as one line, so it takes up a line on paper.
TEST(LongLines, ContinueAtTheLastBlankThatFitsElseAtTheWidth) {
  EXPECT_EQ((std::vector<std::string>{"short line"}), Segments("short line", 200));
  EXPECT_EQ((std::vector<std::string>{"one two", "three four"}), Segments("one two three four", 100));
  EXPECT_EQ((std::vector<std::string>{"abcdefghij", "klmno"}), Segments("abcdefghijklmno", 100));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Segments("abc", 0)) << "at least one character a line";
  const std::string long300(300, 'w');
  const std::vector<std::string> segments = Segments(long300, 1000);
  ASSERT_EQ(3u, segments.size());
  EXPECT_EQ(long300, segments[0] + segments[1] + segments[2]) << "printed whole";
  EXPECT_EQ(3, CountPrintSegments(long300.c_str(), 1000, TenEach, nullptr));
  EXPECT_EQ(1, CountPrintSegments("", 1000, TenEach, nullptr));
}

// Pages are rounded up: 145 lines at 48 a page fill three pages with 144 and need a fourth. Two of
// the 50 lines on a page are not available to the log. A zero line height or zero lines per page
// gives 0 instead of a division by zero, and small pages give 0, not a negative count or width.
TEST(LinePages, LinesAndPagesOfTheHistory) {
  EXPECT_EQ(50, PrintLinesPerPage(5000, 100));
  EXPECT_EQ(0, PrintLinesPerPage(5000, 0));
  EXPECT_EQ(48, LogLinesPerPage(50));
  EXPECT_EQ(0, LogLinesPerPage(2));
  EXPECT_EQ(3, CountPrintPages(100, 48));
  EXPECT_EQ(0, CountPrintPages(100, 0));
  EXPECT_EQ(0, CountPrintPages(0, 48));
  EXPECT_EQ(4, CountPrintPages(145, 48));
  EXPECT_EQ(2180, LogLineWidth(2480));
  EXPECT_EQ(0, LogLineWidth(300));
}

// Channels start 19 lines apart, so 19 lines hold one and 18 hold none. The third needs just its
// own 16 lines of text after two full steps. The box keeps its right edge of 4050 if the page is
// wide enough, otherwise it ends 50 pixels before the page does.
TEST(LinePages, ConfigurationItemsPerPage) {
  EXPECT_EQ(3, ConfigChannelsPerPage(70));
  EXPECT_LE(kConfigFirstLine + 19 * 2 + 16, 70) << "the third channel ends on the page";
  EXPECT_EQ(1, ConfigChannelsPerPage(19));
  EXPECT_EQ(0, ConfigChannelsPerPage(18));
  EXPECT_EQ(9, ConfigFoldersPerPage(70));
  EXPECT_EQ(0, ConfigFoldersPerPage(12));
  EXPECT_EQ(2430, ConfigBoxRight(4050, 2480));
  EXPECT_EQ(4050, ConfigBoxRight(4050, 5000));
}

// The first two commas split the text and the rest belongs to the port, so "A,B,C,D" gives the
// port "C,D" and ",,," gives ",". Blanks are trimmed at the ends of a part but kept within it, as
// in "Big Printer". The result tells whether a device name was found; the other parts are filled
// in either case.
TEST(DeviceString, SplitsAtCommasAndTrimsBlanks) {
  struct Case {
    const char* text;
    bool printer;
    const char *device, *driver, *port;
  } cases[] = {
      {"Laser,winspool,LPT1:", true, "Laser", "winspool", "LPT1:"},
      {"Laser, winspool, LPT1:", true, "Laser", "winspool", "LPT1:"},
      {"\\\\server\\Big Printer,winspool,Ne00:", true, "\\\\server\\Big Printer", "winspool", "Ne00:"},
      {"Only", true, "Only", "", ""},
      {",,,", false, "", "", ","},
      {"  ,winspool,LPT1:", false, "", "winspool", "LPT1:"},
      {"", false, "", "", ""},
      {"A,B,C,D", true, "A", "B", "C,D"},
  };
  for (const Case& c : cases) {
    char device[64], driver[64], port[64];
    EXPECT_EQ(c.printer, SplitDeviceString(c.text, device, driver, port, sizeof device)) << c.text;
    EXPECT_STREQ(c.device, device);
    EXPECT_STREQ(c.driver, driver);
    EXPECT_STREQ(c.port, port);
  }
  const std::string longName(200, 'n');
  char small[16], d[16], p[16];
  // One size serves the three buffers, so they must be equally large. The long name is cut to 15
  // characters and a terminator, and the split still succeeds.
  EXPECT_TRUE(SplitDeviceString((longName + ",x,y").c_str(), small, d, p, sizeof small));
  EXPECT_EQ(15u, std::strlen(small));
}

// A channel with the configuration print's fields written at their documented offsets.
class ConfigChannel {
 public:
  // Zeroed, which SetText relies on.
  ConfigChannel() : bytes_(new uint8_t[sizeof(ChannelRecord)]()) {}
  const ChannelRecord& record() const { return *reinterpret_cast<const ChannelRecord*>(bytes_.get()); }
  void SetInt(size_t offset, int32_t value) { std::memcpy(bytes_.get() + offset, &value, 4); }
  // No terminator is written: the zero bytes already in the record end the text. Writing a shorter
  // text over a longer one would leave the old tail.
  void SetText(size_t offset, const char* text) { std::memcpy(bytes_.get() + offset, text, std::strlen(text)); }
  // The marker text keeps a line that the formatter declines apart from one that it formats as
  // empty.
  std::string Line(int n) const {
    char out[kConfigPrintLineBytes];
    return FormatChannelPrintLine(record(), n, out, sizeof out) ? out : "<none>";
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

constexpr size_t kOutputFormat = 3488, kEncoding = 3492, kPreview = 3496, kPhotoCd = 3500, kActive = 3504;

TEST(ConfigurationLines, AChannelBlockReadsItsFields) {
  ConfigChannel c;
  c.SetText(0, "News");
  c.SetText(33, "C:\\In");
  c.SetInt(kActive, 1);
  c.SetInt(kOutputFormat, 2);
  c.SetInt(kEncoding, 3);
  c.SetInt(kPhotoCd, 5);
  c.SetInt(3528, 1);   // image-archive server
  c.SetInt(3532, 4);   // routing by day of the week
  c.SetInt(3456, 3);  // grey inputs to CMYK
  EXPECT_EQ("Channel: News        ACTIVE", c.Line(0));
  EXPECT_EQ("Input Folder: \tC:\\In", c.Line(1));
  EXPECT_EQ("\t\t\tAuto Routing: \tUse Day of the Week (Mon-Sun)", c.Line(3));
  EXPECT_EQ("File Format: \tJPEG\tNormal image quality", c.Line(5));
  EXPECT_EQ("Open Photo CD Image Pack: 4096 * 6144  72 MB\tGlimmerdesk Server", c.Line(6));
  EXPECT_EQ(" \t\tB/W -> CMYK", c.Line(9));
  EXPECT_EQ("<none>", c.Line(4));
  EXPECT_EQ("<none>", c.Line(16));
}

// An index outside its table, on either side, must leave the text out and not read beside the
// table. The fixed label and its tabs stay, so the columns still line up.
TEST(ConfigurationLines, StoredIndicesOutsideTheirTablesPrintNoText) {
  ConfigChannel c;
  c.SetInt(kOutputFormat, 99);
  c.SetInt(kPhotoCd, 6);
  c.SetInt(3532, -3);
  c.SetInt(3460, 2);  // RGB inputs to target 2: no name
  c.SetInt(3512, 1);  // RGB inputs use the profile
  EXPECT_EQ("File Format: \t", c.Line(5));
  EXPECT_EQ("Open Photo CD Image Pack: ", c.Line(6));
  EXPECT_EQ("\t\t\tAuto Routing: \t", c.Line(3));
  EXPECT_EQ(" \t\tRGB ->    \tUse Profile", c.Line(10));
  c.SetInt(kOutputFormat, 5);
  c.SetInt(kPreview, 1);
  c.SetInt(kEncoding, -1);  // ASCII
  EXPECT_EQ("File Format: \tDCS 1\t8 bit,72 dpi preview\t", c.Line(5));
  c.SetInt(kOutputFormat, 8);
  // The preview and encoding set above are still in the record, but this format prints neither.
  EXPECT_EQ("File Format: \tGIF", c.Line(5));
}

// The name fills bytes 0 to 32 and the folder starts at 33, so a reader without a limit would run
// from the C's straight into the i's.
TEST(ConfigurationLines, UnterminatedFieldsStopAtTheirEnd) {
  ConfigChannel c;
  c.SetText(0, std::string(33, 'C').c_str());
  c.SetText(33, std::string(350, 'i').c_str());
  EXPECT_EQ("Channel: " + std::string(33, 'C') + "        DISABLED", c.Line(0));
  EXPECT_EQ("Input Folder: \t" + std::string(350, 'i'), c.Line(1));
}

// Optional lines follow each other without gaps, so their position depends on what is set: the age
// line stands at index 2 until the limit is switched on and takes that place. The returned count
// says how many rows are filled, which is why it is asserted before they are read.
TEST(ConfigurationLines, APurgeFolderPrintsOnlyWhatIsSet) {
  auto f = std::make_unique<FilePurgeRecord>();
  std::memset(f.get(), 0, sizeof(FilePurgeRecord));
  std::strcpy(f->name, "Old");
  std::strcpy(f->folder, "D:\\Old");
  f->enabled = 1;
  f->byAge = 1;
  f->days = 5;
  char lines[kConfigFolderTexts][kConfigPrintLineBytes];
  ASSERT_EQ(3, FormatPurgeFolderPrintLines(*f, lines));
  EXPECT_STREQ("Channel: Old        ACTIVE", lines[0]);
  EXPECT_STREQ("Input Folder: \tD:\\Old", lines[1]);
  EXPECT_STREQ("Remove files when they are older than \t5", lines[2]);
  f->byLimit = 1, f->limit = 100, f->move = 1;
  std::strcpy(f->targetFolder, "E:\\Archive");
  ASSERT_EQ(5, FormatPurgeFolderPrintLines(*f, lines));
  EXPECT_STREQ("Remove oldest file when there are more than \t100", lines[2]);
  EXPECT_STREQ("Copy to archive before delete: \tE:\\Archive", lines[4]);
  char title[kConfigPrintLineBytes];
  FormatConfigPageTitle("Processing Channels", "27.12.2026 10:00", title, sizeof title);
  EXPECT_STREQ("Processing Channels    27.12.2026 10:00", title);
}

}  // namespace
