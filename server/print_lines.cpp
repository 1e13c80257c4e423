/*
 * Breaks long lines into printed segments, works out how many lines and items go on a page, and
 * takes the default printer's string apart. CountPrintSegments walks a line by feeding the `*next`
 * of NextPrintSegment back in as the following offset, so printing with the same width and measure
 * yields exactly the counted segments. The font is reached through the measure callback alone, and
 * nothing is kept between calls.
 */
#include "server/print_lines.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kDeviceStringMax = 1023;

int32_t Measure(PrintTextMeasure measure, void* context, const char* text, int32_t length) {
  return length <= 0 ? 0 : measure(context, text, length);
}

// The longest prefix of text[offset..length) not wider than `width` (widths grow with
// the length), at least one character.
int32_t FittingLength(const char* text, int32_t length, int32_t offset, int32_t width, PrintTextMeasure measure,
                      void* context) {
  // Binary search over prefix lengths, begun once the whole rest has proved too wide. mid rounds
  // up: with low 1 and high 2 it tests 2, where rounding down would test 1 again and never end.
  // Length 1 is taken unmeasured, so one character comes back even when it is wider than `width`.
  int32_t low = 1, high = length - offset;
  if (Measure(measure, context, text + offset, high) <= width) return high;
  while (low < high) {
    const int32_t mid = low + (high - low + 1) / 2;
    if (Measure(measure, context, text + offset, mid) <= width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CopyTrimmed(char* out, size_t size, const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  // One byte is kept for the NUL; `size` must be at least 1, or size - 1 would wrap around.
  const size_t n = std::min(static_cast<size_t>(end - begin), size - 1);
  std::memcpy(out, begin, n);
  out[n] = 0;
}

}  // namespace

int32_t PrintLinesPerPage(int32_t vertRes, int32_t lineHeight) {
  if (lineHeight <= 0 || vertRes <= 0) return 0;
  return vertRes / lineHeight;
}

int32_t LogLinesPerPage(int32_t linesPerPage) { return linesPerPage - 2 < 1 ? 0 : linesPerPage - 2; }

int32_t LogLineWidth(int32_t horzRes) { return horzRes - 300 < 1 ? 0 : horzRes - 300; }

int32_t NextPrintSegment(const char* text, int32_t length, int32_t offset, int32_t width, PrintTextMeasure measure,
                       void* context, int32_t* next) {
  *next = length;
  if (offset >= length) return 0;
  int32_t segment = FittingLength(text, length, offset, std::max(width, 0), measure, context);
  int32_t resume = offset + segment;
  // With room for 5 characters of "ab cdef" the fit ends before 'e'. The search steps back to the
  // blank at 2, the segment becomes "ab" and the next one starts at 3. A blank at position 0 does
  // not count, as cutting there would leave nothing to print.
  if (resume < length && !IsBlank(text[resume])) {
    // Cut after the last blank of the segment, when there is one.
    int32_t blank = segment - 1;
    while (blank > 0 && !IsBlank(text[offset + blank])) --blank;
    if (blank > 0) {
      segment = blank;
      resume = offset + blank;
    }
  }
  while (segment > 0 && IsBlank(text[offset + segment - 1])) --segment;
  // A segment of blanks alone still answers 1, because 0 tells the caller that the text has ended.
  if (segment == 0) segment = std::min(1, length - offset);
  while (resume < length && IsBlank(text[resume])) ++resume;
  *next = std::max(resume, offset + 1);
  return segment;
}

int32_t CountPrintSegments(const char* text, int32_t width, PrintTextMeasure measure, void* context) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (length == 0) return 1;  // an empty line still takes its line
  int32_t count = 0, offset = 0;
  while (offset < length) {
    int32_t next = length;
    NextPrintSegment(text, length, offset, width, measure, context, &next);
    offset = next;
    ++count;
  }
  return count;
}

int32_t CountPrintPages(int64_t printedLines, int32_t perPage) {
  if (printedLines <= 0 || perPage <= 0) return 0;
  // 101 lines at 50 a page give (101 + 49) / 50 = 3 pages.
  return static_cast<int32_t>((printedLines + perPage - 1) / perPage);
}

int32_t ConfigChannelsPerPage(int32_t linesPerPage) {
  return linesPerPage < kConfigChannelLines ? 0 : linesPerPage / kConfigChannelLines;
}

int32_t ConfigFoldersPerPage(int32_t linesPerPage) {
  // Six lines of the page are set aside first: 60 lines give 54 / 7 = 7 folders, 12 lines give 0.
  return linesPerPage - 6 < kConfigFolderLines ? 0 : (linesPerPage - 6) / kConfigFolderLines;
}

int32_t ConfigBoxRight(int32_t wanted, int32_t horzRes) { return std::min(wanted, horzRes - 50); }

bool SplitDeviceString(const char* text, char* device, char* driver, char* port, size_t size) {
  device[0] = driver[0] = port[0] = 0;
  if (size == 0 || !text) return false;
  const char* end = text + strnlen(text, kDeviceStringMax);
  // Without a comma `first` is `end`: the whole string is the device, and driver and port stay
  // empty.
  const char* first = std::find(text, end, ',');
  CopyTrimmed(device, size, text, first);
  if (first < end) {
    const char* second = std::find(first + 1, end, ',');
    CopyTrimmed(driver, size, first + 1, second);
    if (second < end) CopyTrimmed(port, size, second + 1, end);
  }
  return device[0] != 0;
}
