/*
 * Turns numbers into text and back by hand, digit by digit, so that no locale setting can change
 * the decimal point. The formatters fill a caller's array, end it with a NUL and return the
 * length; the Append functions run them on a small local array and pass the result to the counted
 * buffer. The parsers work within a given length and need no NUL.
 */
#include "eps_text.h"

#include <cmath>
#include <cstring>

#include "counted_buffer.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits of an unsigned value, most significant first; their count.
int PutDigits(char* out, uint64_t value) {
  char reversed[24];
  int n = 0;
  // Runs at least once, so that zero gives "0".
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

int FormatInteger(char* out, int64_t value) {
  int n = 0;
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    out[n++] = '-';
    // Negating as unsigned also works for the lowest int64_t, whose magnitude has no signed form.
    magnitude = 0 - magnitude;
  }
  n += PutDigits(out + n, magnitude);
  out[n] = 0;
  return n;
}

int FormatFixed(char* out, double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Keeps the scaled value within uint64_t, since converting a larger double is undefined.
  if (!std::isfinite(value) || std::fabs(value) > 1e15 || std::fabs(value) * static_cast<double>(scale) > 9e18) {
    value = 0;
  }
  // For 2.345 at one decimal, 23.45 rounds to 23 units, split below into 2 and 3.
  const double scaled = std::round(std::fabs(value) * static_cast<double>(scale));
  const uint64_t units = static_cast<uint64_t>(scaled);
  int n = 0;
  // A value that rounds to zero gets no sign: -0.001 at two decimals is "0.00".
  if (value < 0 && units != 0) out[n++] = '-';
  n += PutDigits(out + n, units / scale);
  if (decimals > 0) {
    out[n++] = '.';
    uint64_t fraction = units % scale;
    // Filled from the right so that leading zeros survive: 5 units at two decimals give "05".
    for (int i = decimals - 1; i >= 0; --i) {
      out[n + i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    n += decimals;
  }
  out[n] = 0;
  return n;
}

void AppendText(CountedBuffer* out, const char* text) { out->Append(text, static_cast<int64_t>(std::strlen(text))); }

void AppendLine(CountedBuffer* out, const char* text) {
  AppendText(out, text);
  out->AppendByte('\n');
}

void AppendInteger(CountedBuffer* out, int64_t value) {
  char text[24];
  out->Append(text, FormatInteger(text, value));
}

void AppendFixed(CountedBuffer* out, double value, int decimals) {
  char text[40];
  out->Append(text, FormatFixed(text, value, decimals));
}

int ParseDecimal(const char* text, size_t length, double* value, size_t* used) {
  size_t i = 0;
  while (i < length && IsBlank(text[i])) ++i;
  const size_t start = i, limit = length - start < 40 ? length : start + 40;
  bool negative = false;
  if (i < limit && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double v = 0;
  bool digits = false;
  for (; i < limit && IsDigit(text[i]); ++i, digits = true) v = v * 10 + (text[i] - '0');
  if (i < limit && text[i] == '.') {
    double place = 0.1;
    for (++i; i < limit && IsDigit(text[i]); ++i, digits = true, place *= 0.1) v += (text[i] - '0') * place;
  }
  // A lone sign or point is no number; the outputs stay untouched.
  if (!digits) return 0;
  *value = negative ? -v : v;
  *used = i;
  return 1;
}

int ParseCount(const char* text, size_t length, int64_t* value, size_t* used) {
  size_t i = 0;
  while (i < length && IsBlank(text[i])) ++i;
  const size_t start = i;
  int64_t v = 0;
  for (; i < length && IsDigit(text[i]); ++i) {
    // Eighteen digits always fit in int64_t; leading zeros count towards them.
    if (i - start >= 18) return 0;
    v = v * 10 + (text[i] - '0');
  }
  if (i == start) return 0;
  *value = v;
  *used = i;
  return 1;
}
