/*
 * Turns line breaks into backslashes and back, and quotes values whose ends the profile reader
 * would strip. Text is encoded first and protected second; reading only decodes, since the reader
 * has already removed the quotes.
 */
#include "ini_coding.h"

#include <cstring>

size_t EncodeIniText(const char* text, size_t length, char* out, size_t room) {
  if (room == 0) return 0;
  size_t n = 0;
  for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
    const char c = text[i];
    const bool crlf = c == '\r' && i + 1 < length && text[i + 1] == '\n';
    const size_t width = (c == '\n' || crlf) ? 2 : 1;
    // The extra 1 keeps room for the NUL, and a pair is never split: with room 4, "ab" plus LF
    // would need 2 + 2 + 1 = 5, so the result is "ab".
    if (n + width + 1 > room) break;
    if (c == '\r' || c == '\n') {
      out[n++] = '\\';
      if (width == 2) out[n++] = '\\';
      if (crlf) ++i;
    } else {
      out[n++] = c;
    }
  }
  out[n] = '\0';
  return n;
}

size_t DecodeIniText(char* text) {
  size_t from = 0, to = 0;
  while (text[from] != '\0') {
    if (text[from] != '\\') {
      text[to++] = text[from++];
      continue;
    }
    text[to++] = '\r';
    ++from;
    if (text[from] == '\\') {
      text[to++] = '\n';
      ++from;
    }
  }
  text[to] = '\0';
  return to;
}

namespace {

bool IsProfileBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(const char* value, size_t length) {
  if (length == 0) return false;
  const char first = value[0], last = value[length - 1];
  if (IsProfileBlank(first) || IsProfileBlank(last)) return true;
  return length >= 2 && first == last && (first == '"' || first == '\'');
}

}  // namespace

size_t ProtectIniValue(char* value, size_t room) {
  const size_t length = std::strlen(value);
  // Two quotes and the NUL need length + 3 bytes.
  if (!NeedsQuotes(value, length) || length + 3 > room) return length;
  std::memmove(value + 1, value, length);
  value[0] = '"';
  value[length + 1] = '"';
  value[length + 2] = '\0';
  return length + 2;
}
