/*
 * Converts text between the ANSI, OEM and Mac character sets, and cases and compares it by locale,
 * using the Win32 ANSI calls. The Mac conversions go through ANSI as the middle step.
 */
#include <windows.h>

#include <cstring>

#include "char_conversion.h"
#include "locale_text.h"

namespace {

// Cuts the text to `max` - 1 characters when its buffer holds no NUL before that.
void CutToCapacity(char* text, int max) {
  if (max > 0 && !std::memchr(text, 0, static_cast<size_t>(max))) text[max - 1] = 0;
}

}  // namespace

int WinToOemTextLen(char* text) {
  CharToOemA(text, text);
  return static_cast<int>(std::strlen(text));
}

int OemToWinTextLen(char* text) {
  OemToCharA(text, text);
  return static_cast<int>(std::strlen(text));
}

int WinToOemText(const char* source, char* destination) { return CharToOemA(source, destination); }

int OemToWinText(const char* source, char* destination) { return OemToCharA(source, destination); }

int MacToOemText(char* text, int max) {
  const int converted = MacToWinText(text, max);
  // With no capacity the buffer is left alone, and only MacToWinText's answer is returned.
  if (max > 0) CharToOemA(text, text);
  return converted;
}

int OemToMacText(char* text, int max) {
  if (max <= 0) return 0;
  // Must come first, since the conversions below run until they meet a NUL.
  CutToCapacity(text, max);
  OemToCharA(text, text);
  return WinToMacText(text);
}

void UpperCaseText(char* text) { CharUpperA(text); }

void LowerCaseText(char* text) { CharLowerA(text); }

int CompareTextNoCase(const char* a, const char* b, int n) {
  const size_t bLength = std::strlen(b);
  // Limits the count to the length of `b`: for "ABCDEF", `n` = 3 compares "ABC", while -1 or 10
  // compares all 6 characters.
  const int count = (n < 0 || static_cast<size_t>(n) > bLength) ? static_cast<int>(bLength) : n;
  switch (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a, -1, b, count)) {
    case CSTR_LESS_THAN:
      return -1;
    case CSTR_EQUAL:
      return 0;
    default:
      return 1;
  }
}
