// Line printing of the history log, the statistics and the configuration: lines per
// page, long lines continued on the next printed lines, items per page, and the
// default printer's device string.
#pragma once
#include <cstddef>
#include <cstdint>

// The width of the first `length` characters of `text` in the printing font.
using PrintTextMeasure = int32_t (*)(void* context, const char* text, int32_t length);

// Lines of `lineHeight` pixels on a page `vertRes` pixels high; 0 when none fits.
int32_t PrintLinesPerPage(int32_t vertRes, int32_t lineHeight);
// Printed lines per page of the history and the statistics: L - 2 (0 when below 1).
int32_t LogLinesPerPage(int32_t linesPerPage);
// The left and the widest line of the history and statistics pages: x 150, and
// HORZRES - 300 (0 when below 1).
constexpr int32_t kLogLineX = 150;
int32_t LogLineWidth(int32_t horzRes);

// The next printed segment of a line from `offset`: as many characters as fit `width`,
// cut after the last blank that fits, else at the width (at least one character).
// `*next` is where the following segment starts (blanks at the cut are skipped); the
// segment's length is answered (0 at the end of the text).
int32_t NextPrintSegment(const char* text, int32_t length, int32_t offset, int32_t width, PrintTextMeasure measure,
                       void* context, int32_t* next);
// The number of printed lines a line takes at `width`.
int32_t CountPrintSegments(const char* text, int32_t width, PrintTextMeasure measure, void* context);
// Pages for `printedLines` lines at `perPage` a page, rounded up (0 for no lines).
int32_t CountPrintPages(int64_t printedLines, int32_t perPage);

// The configuration print: a channel takes 19 lines, the first on a page at line 3;
// a file-purging folder takes at most 7. 0 when none fits a page.
constexpr int32_t kConfigFirstLine = 3;
constexpr int32_t kConfigChannelLines = 19;
constexpr int32_t kConfigFolderLines = 7;
int32_t ConfigChannelsPerPage(int32_t linesPerPage);
int32_t ConfigFoldersPerPage(int32_t linesPerPage);
// Boxes of configuration lines end at most at HORZRES - 50.
int32_t ConfigBoxRight(int32_t wanted, int32_t horzRes);

// The [windows] "device" string "device,driver,port" (at most 1,023 characters read):
// device before the first ',', driver up to the next, port the rest, blanks trimmed;
// each cut to its buffer of `size` bytes. false when the device is empty (no printer).
bool SplitDeviceString(const char* text, char* device, char* driver, char* port, size_t size);
