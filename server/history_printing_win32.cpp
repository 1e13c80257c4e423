// The history log, the statistics and the configuration on the default printer.
// One document "LOG": the owner's top-level window disabled, the print box shown, the
// abort procedure installed, every page started and ended with checks. Any failure
// aborts the document; the owner is enabled, the box destroyed and the device context
// deleted on every path.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "base/date_texts.h"
#include "base/file_purge_record.h"
#include "base/language_strings.h"
#include "base/memory.h"
#include "server/configuration_print_lines.h"
#include "server/history_printing.h"
#include "server/print_box_win32.h"
#include "server/print_lines.h"
#include "server/printer_dc_win32.h"
#include "server/program_shell_win32.h"
#include "server/statistics_lines.h"
#include "server/statistics_page_win32.h"

namespace {

// "LOG" is the document name given to StartDoc, while "Log" is the title of the box shown
// meanwhile.
constexpr char kDocumentName[] = "LOG";
constexpr char kBoxTitle[] = "Log";
constexpr char kBoxTemplate[] = "PrintDlgBox";
constexpr size_t kDeviceStringBytes = 1024;
// DT_NOPREFIX prints an ampersand in a name as it is instead of underlining the next letter;
// DT_END_ELLIPSIS ends a text too wide for its box with dots.
constexpr UINT kConfigTextFormat = DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS;

// State shared by RunDocument, the box procedure and the abort procedure. Windows calls the last
// two without any pointer of ours, so it has to be global. One print can use it at a time, which
// the running flag enforces.
struct PrintRun {
  bool running = false;
  volatile bool aborted = false;
  HWND box = nullptr;
  HWND owner = nullptr;  // the disabled top-level window
};
PrintRun g_run;

// The default printer's device context; null when none is set up.
HDC OpenDefaultPrinter() {
  char text[kDeviceStringBytes] = {};
  GetPrinterDcProvider().ReadDefaultDevice(text, sizeof text);
  text[sizeof text - 1] = 0;
  char device[kDeviceStringBytes], driver[kDeviceStringBytes], port[kDeviceStringBytes];
  if (!SplitDeviceString(text, device, driver, port, sizeof device)) return nullptr;
  return GetPrinterDcProvider().CreateDc(driver[0] ? driver : nullptr, device, port[0] ? port : nullptr, nullptr);
}

// Measures the font selected in dc at that moment, so select the font first. 0 when the metrics
// cannot be read.
int32_t LineHeightOf(HDC dc) {
  TEXTMETRICA metrics{};
  if (!GetTextMetricsA(dc, &metrics)) return 0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

int32_t MeasureOn(void* context, const char* text, int32_t length) {
  SIZE size{};
  GetTextExtentPoint32A(static_cast<HDC>(context), text, length, &size);
  return size.cx;
}

// What a print draws: the number of pages and each page.
class PrintPages {
 public:
  virtual ~PrintPages() = default;
  virtual int Count() const = 0;
  virtual void Draw(HDC dc, int page) = 0;
};

// Runs the document of `pages` on `dc`; 0 when every page was printed.
int RunDocument(HWND owner, HDC dc, PrintPages& pages) {
  PrinterDcProvider& p = GetPrinterDcProvider();
  // owner may be a child window, so its root is disabled; otherwise the rest of the program window
  // would still take input while messages are pumped.
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  g_run.running = true;
  g_run.aborted = false;
  g_run.owner = top;
  if (top) EnableWindow(top, FALSE);
  // Modeless, so this function goes on printing while PrintAbortProc delivers the box's messages.
  g_run.box = CreateDialogA(GetModuleHandleA(nullptr), kBoxTemplate, top, PrintDlgBoxProc);
  p.SetAbortProc(dc, PrintAbortProc);
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = kDocumentName;
  bool ok = p.StartDoc(dc, &info) > 0;
  // Remembered apart from ok, so that a failed StartDoc is not followed by AbortDoc.
  const bool started = ok;
  for (int page = 0; ok && page < pages.Count(); ++page) {
    ok = p.StartPage(dc) > 0;
    if (!ok) break;
    pages.Draw(dc, page);
    ok = p.EndPage(dc) > 0;
    // Called directly as well, so the box's messages are handled after each page even if the
    // driver does not call the procedure.
    if (ok && !PrintAbortProc(dc, 0)) ok = false;  // cancelled: stop after this page
  }
  if (ok) ok = p.EndDoc(dc) > 0;
  if (!ok && started) p.AbortDoc(dc);
  // Enabled before the box goes: destroying it while the owner is disabled could let Windows
  // activate another program's window.
  if (top) EnableWindow(top, TRUE);
  // Already null when the user cancelled, because the box procedure destroys the box itself.
  if (g_run.box) DestroyWindow(g_run.box);
  g_run = PrintRun();
  return ok ? 0 : 1;
}

// Line pages of the history and the statistics: each text continues on the next
// printed lines when it is wider than the page allows.
class LinePages : public PrintPages {
 public:
  // Selects the font, then cuts the lines into segments measured with it, so page count and
  // drawing work from the same list. lines is held by reference and must outlive the object.
  LinePages(HDC dc, const std::vector<std::string>& lines) : lines_(lines), dc_(dc) {
    font_ = CreateLogPrintFont(GetPrinterDcProvider().GetCaps(dc, LOGPIXELSY));
    old_ = SelectObject(dc, font_);
    const int32_t linesPerPage = PrintLinesPerPage(GetPrinterDcProvider().GetCaps(dc, VERTRES), LineHeightOf(dc));
    perPage_ = LogLinesPerPage(linesPerPage);
    lineHeight_ = LineHeightOf(dc);
    const int32_t width = LogLineWidth(GetPrinterDcProvider().GetCaps(dc, HORZRES));
    if (perPage_ < 1 || width < 1) return;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      const int32_t length = static_cast<int32_t>(line.size());
      int32_t offset = 0;
      // The body runs once even for an empty line, which so keeps its own blank row.
      do {
        // Starts at the end of the line, so the loop ends if NextPrintSegment leaves it unset.
        int32_t next = length;
        const int32_t segment = NextPrintSegment(line.c_str(), length, offset, width, MeasureOn, dc, &next);
        segments_.push_back(Segment{i, offset, segment});
        offset = next;
      } while (offset < length);
    }
  }
  ~LinePages() override {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  int Count() const override { return CountPrintPages(static_cast<int64_t>(segments_.size()), perPage_); }
  void Draw(HDC dc, int page) override {
    const size_t first = static_cast<size_t>(page) * static_cast<size_t>(perPage_);
    for (size_t k = 0; k < static_cast<size_t>(perPage_) && first + k < segments_.size(); ++k) {
      const Segment& segment = segments_[first + k];
      // The first two rows stay empty: with a line height of 80 the first text is at y 160 and the
      // next at 240.
      TextOutA(dc, kLogLineX, static_cast<int>((2 + k) * lineHeight_), lines_[segment.line].c_str() + segment.offset,
               segment.length);
    }
  }

 private:
  struct Segment {
    size_t line;
    int32_t offset;
    int32_t length;
  };
  const std::vector<std::string>& lines_;
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::vector<Segment> segments_;
  int32_t perPage_ = 0;
  int32_t lineHeight_ = 0;
};

// Takes over dc, which the caller must not use afterwards. Gives 1 without starting a document
// when there is no page to print.
int PrintLines(HWND owner, const std::vector<std::string>& lines, HDC dc) {
  LinePages pages(dc, lines);
  const int result = pages.Count() > 0 ? RunDocument(owner, dc, pages) : 1;
  GetPrinterDcProvider().DeleteDc(dc);
  return result;
}

// The configuration: channel pages, then file-purging pages, each with its title.
class ConfigurationPages : public PrintPages {
 public:
  ConfigurationPages(HDC dc, ConfigurationBlock* block) : block_(block) {
    bold_ = CreateFontA(56, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    semibold_ = CreateFontA(48, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    old_ = SelectObject(dc, bold_);
    dc_ = dc;
    // Measured with the bold font selected; the rows of these pages, semibold ones too, are
    // multiples of it.
    b_ = LineHeightOf(dc);
    const int32_t lines = PrintLinesPerPage(GetPrinterDcProvider().GetCaps(dc, VERTRES), b_);
    horzRes_ = GetPrinterDcProvider().GetCaps(dc, HORZRES);
    channelsPerPage_ = ConfigChannelsPerPage(lines);
    foldersPerPage_ = ConfigFoldersPerPage(lines);
    channels_ = GetChannelCount(block);
    folders_ = GetFilePurgeCount(block);
    FormatDateTime(dateTime_);
  }
  ~ConfigurationPages() override {
    SelectObject(dc_, old_);
    DeleteObject(bold_);
    DeleteObject(semibold_);
  }
  // A kind with no records cannot prevent printing, but one that has records needs room for at
  // least one per page. With 4 channels, no folders and foldersPerPage_ 0 the answer depends on
  // channelsPerPage_ alone.
  bool Printable() const {
    return channels_ + folders_ > 0 && (channels_ == 0 || channelsPerPage_ >= 1) &&
           (folders_ == 0 || foldersPerPage_ >= 1);
  }
  int Count() const override { return ChannelPages() + FolderPages(); }
  void Draw(HDC dc, int page) override {
    if (page < ChannelPages()) {
      DrawTitle(dc, LanguageText(IDS_CONVERTFOLDER1));
      for (int s = 0; s < channelsPerPage_; ++s) {
        // With 3 channels per page, slot 1 of page 2 is channel 7.
        const int index = page * channelsPerPage_ + s;
        if (index >= channels_) break;
        // Each slot has 19 rows, so slot 2 begins 38 rows below the first; a null record leaves
        // its slot blank.
        if (const ChannelRecord* c = GetChannelPointer(block_, index)) DrawChannel(dc, *c, kConfigFirstLine + 19 * s);
      }
      return;
    }
    DrawTitle(dc, LanguageText(IDS_FILEPURGING));
    int line = kConfigFirstLine;
    for (int s = 0; s < foldersPerPage_; ++s) {
      // Folder pages are numbered after the channel pages: with 2 channel pages and 4 folders per
      // page, page 3 starts at folder 4.
      const int index = (page - ChannelPages()) * foldersPerPage_ + s;
      if (index >= folders_) break;
      const FilePurgeRecord* f = GetFilePurgePointer(block_, index);
      if (!f) continue;
      char lines[kConfigFolderTexts][kConfigPrintLineBytes];
      const int n = FormatPurgeFolderPrintLines(*f, lines);
      for (int k = 0; k < n; ++k) DrawLine(dc, lines[k], k, line + k);
      // Folders can differ in length, so the next one starts after the rows of this one and two
      // blank rows.
      line += n + 2;
    }
  }

 private:
  int ChannelPages() const { return CountPrintPages(channels_, channelsPerPage_); }
  int FolderPages() const { return CountPrintPages(folders_, foldersPerPage_); }
  void DrawTitle(HDC dc, const char* title) {
    char text[kConfigPrintLineBytes];
    FormatConfigPageTitle(title, dateTime_, text, sizeof text);
    SelectObject(dc, bold_);
    RECT r{50, b_, ConfigBoxRight(4050, horzRes_), b_ + 200};
    DrawTextA(dc, text, -1, &r, kConfigTextFormat);
  }
  void DrawLine(HDC dc, const char* text, int n, int line) {
    SelectObject(dc, n == 0 ? bold_ : semibold_);
    const int32_t left = ConfigLineX(n);
    RECT r{left, line * b_, ConfigBoxRight(left + 4000, horzRes_), line * b_ + 200};
    if (r.right > r.left) DrawTextA(dc, text, -1, &r, kConfigTextFormat);
  }
  void DrawChannel(HDC dc, const ChannelRecord& channel, int start) {
    char text[kConfigPrintLineBytes];
    for (int n = 0; n < kConfigChannelLines - 3; ++n) {
      // The row follows from n, so a text that is left out leaves a gap and the later ones keep
      // their places.
      if (FormatChannelPrintLine(channel, n, text, sizeof text)) DrawLine(dc, text, n, start + n);
    }
  }

  ConfigurationBlock* block_;
  HDC dc_ = nullptr;
  HFONT bold_ = nullptr;
  HFONT semibold_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int32_t b_ = 0;
  int32_t horzRes_ = 0;
  int channelsPerPage_ = 0;
  int foldersPerPage_ = 0;
  int channels_ = 0;
  int folders_ = 0;
  char dateTime_[kDateTextCapacity] = {};
};

}  // namespace

// Called by Windows for the box. A command from it, by a button or the Esc key, cancels the print;
// RunDocument learns of it through g_run.aborted.
INT_PTR CALLBACK PrintDlgBoxProc(HWND box, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowTextA(box, kBoxTitle);
      EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      return TRUE;
    case WM_COMMAND:
      g_run.aborted = true;
      if (g_run.owner) EnableWindow(g_run.owner, TRUE);
      DestroyWindow(box);
      // Keeps PrintAbortProc and RunDocument from using the destroyed handle.
      if (g_run.box == box) g_run.box = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

// Delivers the waiting messages of the whole thread, not only the box's, so the program keeps
// repainting. Code reached from here can ask for another print, which the g_run.running checks
// refuse. FALSE tells Windows to cancel the document.
BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG message;
  while (!g_run.aborted && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Put back so that the program's main message loop also sees the quit and ends.
      PostQuitMessage(static_cast<int>(message.wParam));
      g_run.aborted = true;
      break;
    }
    if (!g_run.box || !IsDialogMessageA(g_run.box, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return g_run.aborted ? FALSE : TRUE;
}

HWND GetPrintBox() { return g_run.box; }

HFONT CreateLogPrintFont(int logPixelsY) {
  // Ten points in device pixels, negative to mean character height: at 600 dots per inch 10 * 600
  // / 72 gives -83. A resolution of 0 or less counts as 72 and gives -10.
  const int height = -MulDiv(10, logPixelsY > 0 ? logPixelsY : 72, 72);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
}

int PrintHistoryLogOf(HWND owner, const ConfigurationBlock* block) {
  if (g_run.running || !block) return 1;
  // The lines are copied at once, so that lines added while printing cannot shift them.
  auto* copy = static_cast<char(*)[kHistoryLineBytes]>(MemAlloc(sizeof(char[kHistoryLineBytes]) * kHistoryLogSlots));
  const int count = CopyHistoryLogLines(block, copy, kHistoryLogSlots);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.emplace_back(copy[i]);
  MemFree(copy);
  if (lines.empty()) return 1;
  HDC dc = OpenDefaultPrinter();
  if (!dc) return 1;
  return PrintLines(owner, lines, dc);
}

int PrintStatisticsOf(HWND owner, const ConfigurationBlock* block) {
  if (g_run.running || !block) return 1;
  const int count = GetChannelCount(block);
  if (count <= 0) return 1;
  HDC dc = OpenDefaultPrinter();
  if (!dc) return 1;
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    char line[kStatisticsLineBytes] = {};
    FormatStatisticsPrintLine(dc, block, line, i);
    lines.emplace_back(line);
  }
  return PrintLines(owner, lines, dc);
}

int PrintConfigurationOf(HWND owner, ConfigurationBlock* block) {
  if (g_run.running || !block) return 1;
  if (GetChannelCount(block) + GetFilePurgeCount(block) <= 0) return 1;
  HDC dc = OpenDefaultPrinter();
  if (!dc) return 1;
  int result = 1;
  {
    // The braces end the life of pages before dc is deleted, as its destructor still selects the
    // old font into dc.
    ConfigurationPages pages(dc, block);
    if (pages.Printable() && pages.Count() > 0) result = RunDocument(owner, dc, pages);
  }
  GetPrinterDcProvider().DeleteDc(dc);
  return result;
}

int PrintHistoryLog(HWND owner) { return PrintHistoryLogOf(owner, GetWorkingConfiguration()); }
int PrintStatistics(HWND owner) { return PrintStatisticsOf(owner, GetWorkingConfiguration()); }
int PrintConfiguration(HWND owner) { return PrintConfigurationOf(owner, GetWorkingConfiguration()); }
