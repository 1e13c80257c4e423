/*
 * Turns typed text into doubles and doubles into edit text. ReadDecimal does the parsing;
 * ParseDecimalEntry adds a range verdict to it, while DecimalTextValue turns a refusal into 0.
 * DecimalFromEdit formats the stored number again and parses only when the text differs.
 */
#include "base/decimal_entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number of the text, or false when the text is not one number (empty is 0).
bool ReadDecimal(const char* text, double* value) {
  const char* p = text ? text : "";
  while (IsBlank(*p)) ++p;
  const char* start = p;
  if (*p == '-' || *p == '+') ++p;
  int digits = 0;
  int points = 0;
  for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
    if (*p == '.') {
      ++points;
    } else {
      ++digits;
    }
  }
  const char* end = p;
  while (IsBlank(*p)) ++p;
  if (*p != '\0' || points > 1) return false;
  if (end == start) {
    *value = 0.0;
    return true;
  }
  // A lone "-" or "." has characters but no digit, so it is no number. The 40-character limit
  // keeps the copy and its terminator within number[48].
  if (digits == 0 || end - start > 40) return false;
  char number[48];
  std::memcpy(number, start, static_cast<size_t>(end - start));
  number[end - start] = '\0';
  *value = std::strtod(number, nullptr);
  return std::isfinite(*value);
}

}  // namespace

NumberEntry ParseDecimalEntry(const char* text, const DecimalRange& range, double* value) {
  double number = 0.0;
  if (!ReadDecimal(text, &number)) return NumberEntry::kNotANumber;
  if (number < range.minimum || number > range.maximum) return NumberEntry::kOutOfRange;
  *value = number;
  return NumberEntry::kValid;
}

double DecimalTextValue(const char* text) {
  double number = 0.0;
  return ReadDecimal(text, &number) ? number : 0.0;
}

void FormatDecimal(char* out, double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  // Keeps the output short: below 1e15 the sign, digits, point and six decimals stay far under 64
  // bytes.
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) value = 0.0;
  std::snprintf(out, 64, "%.*f", decimals, value);
}

double DecimalFromEdit(const char* text, double stored, int decimals) {
  char shown[64];
  FormatDecimal(shown, stored, decimals);
  // With 2 decimals a stored 0.126 shows as "0.13"; that text left alone returns 0.126, not 0.13.
  if (std::strcmp(shown, text ? text : "") == 0) return stored;
  return DecimalTextValue(text);
}
