// Numbers and lines of PostScript text, written and read with "." as the decimal
// separator whatever the process's locale, and text gathered in counted buffers.
#pragma once
#include <cstddef>
#include <cstdint>

class CountedBuffer;

// `value` with `decimals` (0..9) digits after the point, rounded half away from zero;
// not-finite values and magnitudes above 10^15 (or too large for the
// decimals) are written as 0. The length written
// (at most 32 characters and a NUL; `out` holds 33 bytes).
int FormatFixed(char* out, double value, int decimals);
// A decimal integer; the length (at most 20 characters and a NUL).
int FormatInteger(char* out, int64_t value);

void AppendText(CountedBuffer* out, const char* text);
void AppendLine(CountedBuffer* out, const char* text);  // text and LF
void AppendInteger(CountedBuffer* out, int64_t value);
// Each line of a table of lines, with its LF.
template <size_t N>
void AppendLines(CountedBuffer* out, const char* const (&lines)[N]) {
  for (const char* line : lines) AppendLine(out, line);
}
void AppendFixed(CountedBuffer* out, double value, int decimals);

// Reads a decimal number ("-12", "24.2400", "+.5") at `text` within `length`
// characters, after blanks; 1 with *value and *used (characters taken, blanks
// included), 0 when no digit is there. At most 40 characters are taken.
int ParseDecimal(const char* text, size_t length, double* value, size_t* used);
// A non-negative decimal integer of at most 18 digits after blanks; 1 with *value and
// *used, 0 when there is none or it is longer.
int ParseCount(const char* text, size_t length, int64_t* value, size_t* used);
