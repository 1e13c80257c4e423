/*
 * Searches, cuts and tidies NUL-terminated text, and searches byte buffers of a given length. The
 * case-insensitive calls share FindNoCase, which compares through kFold, and the copying ones
 * share CopyCut, which keeps the capacity rule. Folding maps one byte to one byte, so a match is
 * exactly as long as its needle. Bytes are compared as unsigned char, or codes from 128 up could
 * count as negative and pass for control characters.
 */
#include "text_helpers.h"

#include <array>
#include <cstring>

namespace {

constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;

// NUL is no blank, so loops that skip blanks stop at the end of the text without a length test.
bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// Lower case of every ANSI letter: A-Z, 192-222 but the multiplication sign 215, and
// the capitals 138, 140, 142 and 159 of the 128-159 block.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c + 32);
  for (int c = 192; c <= 222; ++c) {
    if (c != 215) fold[c] = static_cast<unsigned char>(c + 32);
  }
  fold[138] = 154;
  fold[140] = 156;
  fold[142] = 158;
  fold[159] = 255;
  return fold;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

bool MatchesNoCase(const char* at, const char* needle, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (kFold[static_cast<unsigned char>(at[i])] != kFold[static_cast<unsigned char>(needle[i])]) return false;
  }
  return true;
}

// Position of the first case-insensitive match of the needle starting at or before
// `lastStart`, or -1. The needle must lie wholly within the text.
long FindNoCase(const char* text, const char* needle, size_t lastStart) {
  const size_t length = std::strlen(text), n = std::strlen(needle);
  if (n == 0 || n > length) return -1;
  // The test above keeps length - n from wrapping below zero. A huge `lastStart` therefore means
  // no limit beyond the needle having to fit.
  const size_t end = length - n < lastStart ? length - n : lastStart;
  for (size_t p = 0; p <= end; ++p) {
    if (MatchesNoCase(text + p, needle, n)) return static_cast<long>(p);
  }
  return -1;
}

// Copies n characters into a buffer of `capacity` bytes, cut to capacity - 1.
void CopyCut(char* out, size_t capacity, const char* text, size_t n) {
  if (capacity == 0) return;
  if (n > capacity - 1) n = capacity - 1;
  // memmove allows the output to overlap the source.
  std::memmove(out, text, n);
  out[n] = 0;
}

void SetEmpty(char* out, size_t capacity) {
  if (capacity) out[0] = 0;
}

}  // namespace

int SplitAtChar(const char* text, char* left, char* right, char delimiter, size_t leftCapacity, size_t rightCapacity) {
  const size_t length = std::strlen(text);
  // Searching length - 1 bytes leaves out the last character, so "name=" does not split.
  const char* found = length >= 2 && delimiter ? static_cast<const char*>(std::memchr(text, delimiter, length - 1)) : nullptr;
  if (!found) {
    SetEmpty(right, rightCapacity);
    return 0;
  }
  const size_t at = static_cast<size_t>(found - text);
  // Blanks before the delimiter stay in `left`. For "a = 1", CR, LF, "b" it gets "a " and `right`
  // gets "1"; the value ends at position 5, the LF is skipped as a blank, and 7 is returned.
  CopyCut(left, leftCapacity, text, at);
  size_t start = at + 1;
  while (IsBlank(static_cast<unsigned char>(text[start]))) ++start;
  size_t end = start;
  while (static_cast<unsigned char>(text[end]) >= 32) ++end;
  CopyCut(right, rightCapacity, text + start, end - start);
  // At the NUL there is no character to step over, and going on would read past the text.
  if (text[end] == 0) return static_cast<int>(end);
  size_t next = end + 1;
  while (IsBlank(static_cast<unsigned char>(text[next]))) ++next;
  return static_cast<int>(next);
}

int CutAtSubstringNoCase(char* text, char* rest, const char* needle, size_t restCapacity) {
  const size_t length = std::strlen(text);
  // The last allowed start is length - 2, which would wrap round for texts shorter than two
  // characters.
  const long at = length >= 2 ? FindNoCase(text, needle, length - 2) : -1;
  if (at < 0) {
    SetEmpty(rest, restCapacity);
    return 0;
  }
  const char* after = text + at + std::strlen(needle);
  CopyCut(rest, restCapacity, after, std::strlen(after));
  text[at] = 0;
  return 1;
}

int ContainsNoCase(const char* text, const char* needle) { return FindNoCase(text, needle, static_cast<size_t>(-1)) >= 0; }

int OverwriteSubstringNoCase(char* text, const char* needle, const char* replacement) {
  const size_t n = std::strlen(needle);
  if (std::strlen(replacement) < n) return 0;
  const long at = FindNoCase(text, needle, static_cast<size_t>(-1));
  if (at < 0) return 0;
  // Copies n bytes without a NUL, so the text keeps its length and its tail: "abcd" over the
  // needle "xyz" writes only "abc".
  std::memcpy(text + at, replacement, n);
  return 1;
}

int FindNthChar(const char* text, char character, int n) {
  if (n < 1 || character == 0) return -1;
  const size_t length = std::strlen(text);
  // Written as i + 1 < length because length - 1 would wrap for an empty text.
  for (size_t i = 0; i + 1 < length; ++i) {
    if (text[i] == character && --n == 0) return static_cast<int>(i);
  }
  return -1;
}

void BlankControlChars(char* text) {
  const size_t length = std::strlen(text);
  for (size_t i = 0; i + 1 < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 && c != kCr && c != kLf) text[i] = ' ';
  }
}

int FirstLineLength(const char* text) {
  const size_t at = std::strcspn(text, "\r\n");
  if (text[at] == 0) return 0;
  const unsigned char end = static_cast<unsigned char>(text[at]), next = static_cast<unsigned char>(text[at + 1]);
  // Two equal line ends are no pair, so LF LF counts one and the empty line that follows remains
  // for the next call.
  const bool pair = (end == kCr && next == kLf) || (end == kLf && next == kCr);
  return static_cast<int>(at + (pair ? 2 : 1));
}

int CopyTrimmedLine(const char* in, char* out, size_t outCapacity) {
  while (*in && static_cast<unsigned char>(*in) < '!') ++in;
  CopyCut(out, outCapacity, in, std::strcspn(in, "\r\n"));
  // Without capacity nothing was written, so there is no terminated text to trim.
  if (outCapacity) TrimRight(out);
  return 1;
}

void ReplaceChar(char* text, char from, char to) {
  if (from == 0) return;
  for (; *text; ++text) {
    // The pointer moves on before the next test, so even with `to` as NUL the scan reaches the
    // original end.
    if (*text == from) *text = to;
  }
}

const char* FindInBuffer(const char* buffer, const char* needle, size_t length) {
  const size_t n = std::strlen(needle);
  if (n == 0 || n > length) return nullptr;
  const char* last = buffer + (length - n);
  for (const char* p = buffer; p <= last; ++p) {
    // Jumps to the next possible first byte; the + 1 includes `last`, the final start at which the
    // needle still fits.
    p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<size_t>(last - p) + 1));
    if (!p) return nullptr;
    if (std::memcmp(p, needle, n) == 0) return p;
  }
  return nullptr;
}

char* FindInBuffer(char* buffer, const char* needle, size_t length) {
  return const_cast<char*>(FindInBuffer(static_cast<const char*>(buffer), needle, length));
}

size_t FindNulInBuffer(const char* buffer, size_t n) {
  const void* nul = n ? std::memchr(buffer, 0, n) : nullptr;
  // A result of 0 can also mean a NUL in the very first byte.
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer) : 0;
}

char* TrimLeft(char* text) {
  size_t skip = 0;
  while (IsBlank(static_cast<unsigned char>(text[skip]))) ++skip;
  // The + 1 moves the NUL along with the text.
  if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
  return text;
}

char* TrimRight(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && IsBlank(static_cast<unsigned char>(text[n - 1]))) --n;
  text[n] = 0;
  return text;
}
