/*
 * Builds command lines from quoted arguments and takes them apart again. Both directions count a
 * run of backslashes first, because its meaning depends on whether a quote follows. When space
 * runs out the writer restores the old text, whereas the reader cuts the argument but still moves
 * past all of it.
 */
#include "base/command_line_quoting.h"

#include <cstring>

namespace {

// A bounded writer over `out`; `ok` turns false once a character does not fit.
struct Writer {
  char* out;
  size_t size;
  size_t length;
  bool ok;
  void Put(char c) {
    if (length + 1 >= size) {
      ok = false;
      return;
    }
    out[length++] = c;
  }
  void Repeat(char c, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(c);
  }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool AppendQuotedArgument(char* out, size_t outBytes, const char* prefix, const char* argument) {
  if (!out || outBytes == 0) return false;
  const size_t start = std::strlen(out);
  Writer w{out, outBytes, start, true};
  if (start) w.Put(' ');
  for (const char* p = prefix ? prefix : ""; *p; ++p) w.Put(*p);
  w.Put('"');
  size_t backslashes = 0;
  for (const char* p = argument ? argument : ""; *p; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '"') {
      // One backslash before a quote becomes three: two stand for the backslash itself and the
      // third escapes the quote.
      w.Repeat('\\', backslashes * 2 + 1);
    } else {
      w.Repeat('\\', backslashes);
    }
    backslashes = 0;
    w.Put(*p);
  }
  w.Repeat('\\', backslashes * 2);
  w.Put('"');
  if (!w.ok) {
    out[start] = 0;
    return false;
  }
  out[w.length] = 0;
  return true;
}

bool NextCommandArgument(const char** cursor, char* out, size_t outBytes) {
  const char* p = *cursor;
  while (IsBlank(*p)) ++p;
  if (!*p) {
    *cursor = p;
    if (outBytes) out[0] = 0;
    return false;
  }
  size_t length = 0;
  auto put = [&](char c) {
    if (length + 1 < outBytes) out[length++] = c;
  };
  bool quoted = false;
  while (*p && (quoted || !IsBlank(*p))) {
    if (*p == '\\') {
      size_t backslashes = 0;
      while (*p == '\\') {
        ++backslashes;
        ++p;
      }
      if (*p == '"') {
        for (size_t i = 0; i < backslashes / 2; ++i) put('\\');
        // An odd run makes the quote literal. After an even run the quote stays unread, and the
        // next pass toggles quoting on it.
        if (backslashes % 2) {
          put('"');
          ++p;
        }
      } else {
        for (size_t i = 0; i < backslashes; ++i) put('\\');
      }
      continue;
    }
    if (*p == '"') {
      quoted = !quoted;
      ++p;
      continue;
    }
    put(*p++);
  }
  if (outBytes) out[length] = 0;
  *cursor = p;
  return true;
}
