/*
 * Looks up settings in a small text of sections and "key=value" lines and turns their values into
 * integers. FindJobValue scans the data from the start on each call, through LineReader, and
 * copies the raw value out; the ParseJob functions then take such a terminated string. The numeric
 * ones share ReadLeadingNumber, which tidies the digits, and differ in scale and range. A value
 * that cannot be used gives -1 throughout, and no state is kept between calls.
 */
#include "server/job_file_parser.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr char kHead[] = "[QDL]";

// Changes ASCII letters only, so comparisons do not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool EqualsNoCase(const char* a, size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line of the data, its blanks at both ends dropped.
struct Line {
  const char* begin;
  const char* end;
};

// Lines point into the caller's data and nothing is copied, so the data must outlive them.
class LineReader {
 public:
  LineReader(const char* data, size_t size) : at_(data) {
    // The text ends at the first zero byte or at size, whichever comes first; no terminator is
    // needed.
    const void* nul = std::memchr(data, 0, size);
    end_ = nul ? static_cast<const char*>(nul) : data + size;
  }
  // Skips a whole run of CR and LF at once, so any line-end style works and blank lines between
  // others vanish. An empty line can still come back, at the very start or when it held only
  // blanks, so callers must check for it.
  bool Next(Line* line) {
    if (at_ >= end_) return false;
    const char* start = at_;
    while (at_ < end_ && *at_ != '\r' && *at_ != '\n') ++at_;
    line->begin = start;
    line->end = at_;
    while (at_ < end_ && (*at_ == '\r' || *at_ == '\n')) ++at_;
    while (line->begin < line->end && IsBlank(*line->begin)) ++line->begin;
    while (line->end > line->begin && IsBlank(line->end[-1])) --line->end;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
};

// The section name of a "[name]" line (blanks inside the brackets dropped); false for
// other lines.
bool SectionName(const Line& line, const char** begin, const char** end) {
  // Text after the closing bracket is ignored. Without a closing bracket the line counts as an
  // ordinary one.
  if (line.begin == line.end || *line.begin != '[') return false;
  const char* close = static_cast<const char*>(std::memchr(line.begin, ']', static_cast<size_t>(line.end - line.begin)));
  if (!close) return false;
  *begin = line.begin + 1;
  *end = close;
  while (*begin < *end && IsBlank(**begin)) ++*begin;
  while (*end > *begin && IsBlank((*end)[-1])) --*end;
  return true;
}

// Drops one pair of matching quotes around the value.
void Unquote(const char** begin, const char** end) {
  // The length test keeps a lone quote from matching itself. Blanks inside the quotes are kept.
  if (*end - *begin >= 2 && (**begin == '"' || **begin == '\'') && (*end)[-1] == **begin) {
    ++*begin;
    --*end;
  }
}

// The leading number of a value: optional blanks and sign, digits, and for a decimal
// one a point and more digits, written out in `text` in a form the converters take
// ("0.5" for ".5", "5" for "5.").
struct LeadingNumber {
  bool found = false;
  // Set as soon as a point is seen, so "5." is decimal although its text is "5". The crop and
  // width parsers choose their unit by this.
  bool decimal = false;
  char text[48] = {};
};

LeadingNumber ReadLeadingNumber(const char* value) {
  LeadingNumber number;
  const char* p = value;
  while (IsBlank(*p)) ++p;
  size_t w = 0;
  bool fits = true;
  auto put = [&](char c) {
    // Keeps a byte for the terminator. An overlong integer part clears fits, and the number is
    // then reported as not found instead of being cut short.
    if (w + 1 < sizeof(number.text)) {
      number.text[w++] = c;
    } else {
      fits = false;
    }
  };
  if (*p == '+' || *p == '-') {
    // A plus sign is dropped because std::from_chars does not accept one.
    if (*p == '-') put('-');
    ++p;
  }
  // Leading zeros carry no value; dropping them keeps long forms in the buffer.
  while (*p == '0' && p[1] >= '0' && p[1] <= '9') ++p;
  const char* integer = p;
  while (*p >= '0' && *p <= '9') put(*p++);
  bool digits = p > integer;
  if (*p == '.') {
    number.decimal = true;
    const char* fraction = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p > fraction) {
      if (!digits) put('0');
      put('.');
      // Digits past the buffer only refine the fraction: at most 17 are kept.
      for (const char* d = fraction; d < p && d < fraction + 17; ++d) put(*d);
      digits = true;
    }
  }
  number.found = digits && fits;
  number.text[w] = 0;
  return number;
}

bool ToDouble(const LeadingNumber& number, double* out) {
  const char* end = number.text + std::strlen(number.text);
  const auto result = std::from_chars(number.text, end, *out);
  // The whole text must have been consumed and the result must be finite.
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*out);
}

// The integer part of the number; false when it does not fit 64 bits.
bool ToInt64(const LeadingNumber& number, int64_t* out) {
  const char* end = number.text + std::strlen(number.text);
  const char* point = std::strchr(number.text, '.');
  // Stopping at the point truncates toward zero: "12.9" gives 12 and "-0.5" gives 0.
  const auto result = std::from_chars(number.text, point ? point : end, *out);
  return result.ec == std::errc();
}

// The number as an integer within [low, high], else -1.
int32_t IntegerInRange(const LeadingNumber& number, int64_t low, int64_t high) {
  int64_t value = 0;
  // The found test goes first, since the text may be empty or incomplete without it.
  if (!number.found || !ToInt64(number, &value) || value < low || value > high) return -1;
  return static_cast<int32_t>(value);
}

// value x factor (plus 0.5 when rounded), truncated, within [low, high], else -1. The
// range is checked on the double, so no value outside int32 is ever converted.
int32_t ScaledInRange(const LeadingNumber& number, double factor, bool round, int32_t low, int32_t high) {
  double value = 0;
  if (!number.found || !ToDouble(number, &value)) return -1;
  double scaled = value * factor + (round ? 0.5 : 0.0);
  if (!std::isfinite(scaled)) return -1;
  scaled = std::trunc(scaled);
  if (scaled < low || scaled > high) return -1;
  return static_cast<int32_t>(scaled);
}

// The limits are in the units the parsers return: 10000 hundredths of a percent is the full edge,
// and 2000000 thousandths of an inch is 2000 inches.
constexpr int32_t kMaxCropEdge = 10000;
constexpr int32_t kMaxWidth = 2000000;

}  // namespace

bool IsJobFileHead(const char* data, size_t size) {
  // Looks at the first five bytes only, in any letter case, so the head must stand at the very
  // start without blanks before it.
  return data && size >= 5 && EqualsNoCase(data, 5, kHead);
}

// The buffer must hold kJobValueChars + 1 bytes. It is emptied first, so each result other than
// found leaves an empty string. The first line with the key settles the answer, even when its
// value is too long or marked with "!".
int FindJobValue(const char* data, size_t size, const char* key, char* out) {
  out[0] = 0;
  if (!data || !key) return kJobValueMissing;
  LineReader reader(data, size);
  Line line;
  bool inSection = false, seenSection = false;
  while (reader.Next(&line)) {
    const char *nameBegin, *nameEnd;
    if (SectionName(line, &nameBegin, &nameEnd)) {
      if (inSection) return kJobValueMissing;  // only the first [QDL] section counts
      inSection = !seenSection && EqualsNoCase(nameBegin, static_cast<size_t>(nameEnd - nameBegin), kJobFileSection);
      seenSection = seenSection || inSection;
      continue;
    }
    // A line starting with ";" is a comment.
    if (!inSection || line.begin == line.end || *line.begin == ';') continue;
    // Splits at the first equals sign, so the value itself may contain more of them.
    const char* equals = static_cast<const char*>(std::memchr(line.begin, '=', static_cast<size_t>(line.end - line.begin)));
    if (!equals) continue;
    const char* keyEnd = equals;
    while (keyEnd > line.begin && IsBlank(keyEnd[-1])) --keyEnd;
    if (!EqualsNoCase(line.begin, static_cast<size_t>(keyEnd - line.begin), key)) continue;
    const char* valueBegin = equals + 1;
    const char* valueEnd = line.end;
    while (valueBegin < valueEnd && IsBlank(*valueBegin)) ++valueBegin;
    Unquote(&valueBegin, &valueEnd);
    const size_t n = static_cast<size_t>(valueEnd - valueBegin);
    // Measured after blanks and quotes are gone, so those do not count toward the limit.
    if (n > kJobValueChars) return kJobValueTooLong;
    // Tested after unquoting, so a quoted value starting with "!" counts as missing too.
    if (n > 0 && *valueBegin == '!') return kJobValueMissing;
    std::memcpy(out, valueBegin, n);
    out[n] = 0;
    return kJobValueFound;
  }
  return kJobValueMissing;
}

int32_t ParseJobSwitch(const char* value) {
  if (!value) return -1;
  // The match is exact: "01" or "1x" gives -1.
  if (std::strcmp(value, "1") == 0) return 1;
  if (std::strcmp(value, "0") == 0) return 0;
  return -1;
}

int32_t ParseJobOutputColour(const char* value) {
  if (!value) return -1;
  struct Colour {
    const char* text;
    int32_t code;
  };
  static const Colour kColours[] = {{"CMYK", 3}, {"RGB", 1}, {"BW", 0}};
  for (const Colour& colour : kColours) {
    const size_t n = std::strlen(colour.text);
    // Only the start has to match, in any letter case: "rgb16" gives 1.
    if (std::strlen(value) >= n && EqualsNoCase(value, n, colour.text)) return colour.code;
  }
  return -1;
}

int32_t ParseJobResolution(const char* value) {
  // The fraction is dropped before the range test: "299.9" gives 299, while "1.9" becomes 1 and
  // fails.
  return value ? IntegerInRange(ReadLeadingNumber(value), 2, 10000) : -1;
}

int32_t ParseJobCropEdge(const char* value) {
  if (!value) return -1;
  const LeadingNumber number = ReadLeadingNumber(value);
  // The point decides the unit. With one the value is a percentage, so "50.0" gives 5000; without
  // one it is already in hundredths, so "50" stays 50, half a percent.
  if (number.decimal) return ScaledInRange(number, 100.0, false, 0, kMaxCropEdge);
  return IntegerInRange(number, 0, kMaxCropEdge);
}

int32_t ParseJobWidthInches(const char* value) {
  if (!value) return -1;
  const LeadingNumber number = ReadLeadingNumber(value);
  // A decimal value is in inches and a whole one in thousandths of an inch: "8.5" and "8500" both
  // give 8500.
  if (number.decimal) return ScaledInRange(number, 1000.0, true, 1, kMaxWidth);
  return IntegerInRange(number, 1, kMaxWidth);
}

int32_t ParseJobWidthCentimetres(const char* value) {
  if (!value) return -1;
  const LeadingNumber number = ReadLeadingNumber(value);
  // The result is in thousandths of an inch, as in ParseJobWidthInches. Decimal values are
  // centimetres and whole ones thousandths of a centimetre, so "21.0" and "21000" both give 8268.
  return ScaledInRange(number, number.decimal ? 393.70078740157476 : 0.39370078740157477, true, 1, kMaxWidth);
}

int32_t ParseJobRotation(const char* value) {
  if (!value) return -1;
  const LeadingNumber number = ReadLeadingNumber(value);
  int64_t degrees = 0;
  if (!number.found || !ToInt64(number, &degrees) || degrees < INT32_MIN || degrees > INT32_MAX) return -1;
  int64_t turned = degrees % 360;
  // The remainder keeps the sign of the dividend, so "-90" gives -90 and then 270; "450" gives 90.
  // Results stay within 0 to 359, which leaves -1 free to mean failure.
  if (turned < 0) turned += 360;
  return static_cast<int32_t>(turned);
}
