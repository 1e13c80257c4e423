/*
 * Judges typed text without changing it. The number check scans digits between optional blanks,
 * the name and subfolder checks share one set of refused characters, and the path check looks at
 * the length and the first three characters.
 */
#include "base/entry_checks.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsRefusedNameChar(unsigned char c) { return c < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr; }

}  // namespace

NumberEntry ParseNumberEntry(const char* text, int64_t minimum, int64_t maximum, int64_t* value) {
  const char* p = text ? text : "";
  while (IsBlank(*p)) ++p;
  int64_t number = 0;
  bool digits = false;
  bool tooLarge = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    digits = true;
    // Tested before multiplying, so number * 10 + 9 cannot overflow. The loop goes on over the
    // remaining digits, so an overlong number followed by "x" is still kNotANumber rather than
    // kOutOfRange.
    if (number > (INT64_MAX - 9) / 10) {
      tooLarge = true;
      continue;
    }
    number = number * 10 + (*p - '0');
  }
  while (IsBlank(*p)) ++p;
  if (*p != '\0') return NumberEntry::kNotANumber;
  if (!digits) number = 0;  // empty counts as 0
  if (tooLarge || number < minimum || number > maximum) return NumberEntry::kOutOfRange;
  *value = number;
  return NumberEntry::kValid;
}

int DigitsOf(int64_t maximum) {
  // For 255 the rest goes 255, 25, 2: two divisions, so 3 digits.
  int digits = 1;
  for (int64_t rest = maximum; rest >= 10; rest /= 10) ++digits;
  return digits;
}

bool IsNameTextAllowed(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (IsRefusedNameChar(*p)) return false;
  }
  return true;
}

bool IsSubfolderTextAllowed(const char* text) {
  if (!text[0]) return true;
  const char* level = text;
  for (;;) {
    const char* end = std::strchr(level, '\\');
    const size_t length = end ? static_cast<size_t>(end - level) : std::strlen(level);
    if (length == 0) return false;  // leading, trailing or doubled "\"
    // Compares whole levels, so "a\..\b" is refused while "..a" passes.
    if ((length == 1 && level[0] == '.') || (length == 2 && level[0] == '.' && level[1] == '.')) return false;
    for (size_t i = 0; i < length; ++i) {
      if (IsRefusedNameChar(static_cast<unsigned char>(level[i]))) return false;
    }
    if (!end) return true;
    level = end + 1;
  }
}

bool IsStorablePath(const char* text, bool emptyAllowed) {
  const size_t length = std::strlen(text);
  if (length == 0) return emptyAllowed;
  if (length > 255) return false;
  // The | 0x20 folds a capital letter to its small one, so "C:\" and "c:\" both pass.
  const bool drive = length >= 3 && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z') && text[1] == ':' &&
                     text[2] == '\\';
  const bool share = length >= 3 && text[0] == '\\' && text[1] == '\\' && text[2] != '\\';
  return drive || share;
}
