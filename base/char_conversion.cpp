#include "char_conversion.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;

// The ANSI code of each Mac code from 128 to 255. An entry below 96 keeps the Mac code
// unchanged: the ANSI set has no such character.
constexpr uint8_t kMacToAnsiHigh[128] = {
    196, 197, 199, 201, 209, 214, 220, 225, 224, 226, 228, 227, 229, 231, 233, 232,  //
    234, 235, 237, 236, 238, 239, 241, 243, 242, 244, 246, 245, 250, 249, 251, 252,  //
    134, 176, 162, 163, 167, 149, 182, 223, 174, 169, 153, 180, 168, 95,  198, 216,  //
    56,  177, 47,  47,  165, 181, 240, 95,  95,  95,  95,  170, 186, 95,  230, 248,  //
    191, 161, 172, 95,  131, 152, 63,  171, 187, 133, 160, 192, 195, 213, 140, 156,  //
    150, 151, 147, 148, 145, 146, 247, 63,  255, 159, 47,  164, 139, 155, 63,  63,   //
    135, 183, 130, 132, 137, 194, 202, 193, 203, 200, 205, 206, 207, 204, 211, 212,  //
    63,  210, 218, 219, 217, 105, 136, 152, 175, 63,  63,  176, 184, 148, 191, 47,   //
};
constexpr uint8_t kKeptBelow = 96;

// The letters the mixed tables convert: ANSI code and Mac code of each.
struct LetterPair {
  uint8_t ansi;
  uint8_t mac;
};
constexpr LetterPair kMixedLetters[17] = {
    {196, 128}, {197, 129}, {198, 174}, {200, 233}, {201, 131}, {214, 133}, {216, 175}, {220, 134}, {223, 167},
    {228, 138}, {229, 140}, {230, 190}, {232, 143}, {233, 142}, {246, 154}, {248, 191}, {252, 159},
};

MacCharTables g_tables;
std::once_flag g_tablesOnce;

void BuildFullTables(MacCharTables& t) {
  for (int c = 0; c < 128; ++c) t.macToAnsi[c] = t.ansiToMac[c] = static_cast<uint8_t>(c);
  for (int m = 128; m < 256; ++m) {
    const uint8_t entry = kMacToAnsiHigh[m - 128];
    t.macToAnsi[m] = entry < kKeptBelow ? static_cast<uint8_t>(m) : entry;
  }
  // Each ANSI code goes to the first Mac code that maps to it, else stays itself.
  for (int c = 128; c < 256; ++c) {
    t.ansiToMac[c] = static_cast<uint8_t>(c);
    for (int m = 128; m < 256; ++m) {
      if (t.macToAnsi[m] == c) {
        t.ansiToMac[c] = static_cast<uint8_t>(m);
        break;
      }
    }
  }
}

void BuildMixedTables(MacCharTables& t) {
  for (int c = 0; c < 256; ++c) t.macToAnsiMixed[c] = t.ansiToMacMixed[c] = static_cast<uint8_t>(c);
  for (const LetterPair& pair : kMixedLetters) {
    t.ansiToMacMixed[pair.ansi] = pair.mac;
    t.macToAnsiMixed[pair.mac] = pair.ansi;
  }
}

// Length of the text in a buffer of `capacity` bytes; a buffer without a NUL counts as
// full (capacity - 1 characters usable).
size_t BoundedLength(const char* text, size_t capacity) {
  const void* nul = std::memchr(text, 0, capacity);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : capacity - 1;
}

// Mac to ANSI in place within a buffer of `max` bytes. A CR grows to CR LF, unless
// `keepCrLf` is set and the CR is already followed by LF. Characters are converted
// while their output still fits with the NUL; returns how many were.
int MacToWinInPlace(char* text, int max, const uint8_t table[256], bool keepCrLf) {
  if (!text || max <= 0) return 0;
  uint8_t* s = reinterpret_cast<uint8_t*>(text);
  const size_t capacity = static_cast<size_t>(max);
  const size_t length = BoundedLength(text, capacity);
  auto grows = [&](size_t i) { return s[i] == kCr && !(keepCrLf && i + 1 < length && s[i + 1] == kLf); };

  // First pass: how many characters fit, and how long their output is.
  size_t converted = 0, outLength = 0;
  while (converted < length) {
    const size_t cost = grows(converted) ? 2 : 1;
    if (outLength + cost > capacity - 1) break;
    outLength += cost;
    ++converted;
  }
  // Second pass from the end: every write lands at or after the character being read,
  // so no input is overwritten before it is used. `nextIsLf` carries the original
  // character after the one being read.
  bool nextIsLf = converted < length && s[converted] == kLf;
  size_t at = outLength;
  s[at] = 0;
  for (size_t i = converted; i-- > 0;) {
    const uint8_t c = s[i];
    if (c == kCr && !(keepCrLf && nextIsLf)) {
      s[--at] = kLf;
      s[--at] = kCr;
    } else {
      s[--at] = table[c];
    }
    nextIsLf = c == kLf;
  }
  return static_cast<int>(converted);
}

int WinToMacInPlace(char* text, const uint8_t table[256]) {
  if (!text) return 0;
  uint8_t* s = reinterpret_cast<uint8_t*>(text);
  size_t w = 0;
  for (size_t r = 0; s[r]; ++r) {
    if (s[r] == kCr && s[r + 1] == kLf) {
      s[w++] = kCr;
      ++r;
    } else {
      s[w++] = table[s[r]];
    }
  }
  s[w] = 0;
  return static_cast<int>(w);
}

}  // namespace

const MacCharTables& BuildMacCharTables() {
  std::call_once(g_tablesOnce, [] {
    BuildFullTables(g_tables);
    BuildMixedTables(g_tables);
    g_tables.built = 1;
  });
  return g_tables;
}

int MacToWinText(char* text, int max) { return MacToWinInPlace(text, max, BuildMacCharTables().macToAnsi, false); }

void MacToWinTextNordic(char* text, int max) { MacToWinInPlace(text, max, BuildMacCharTables().macToAnsiMixed, true); }

int WinToMacText(char* text) { return WinToMacInPlace(text, BuildMacCharTables().ansiToMac); }

void WinToMacTextNordic(char* text) { WinToMacInPlace(text, BuildMacCharTables().ansiToMacMixed); }

int MapTextCrLfToCr(uint8_t* out, const uint8_t* in, int length, const uint8_t table[256]) {
  int w = 0;
  for (int r = 0; r < length; ++r) {
    out[w++] = table[in[r]];
    if (in[r] == kCr && r + 1 < length && in[r + 1] == kLf) ++r;
  }
  return w;
}

int MapTextCrToCrLf(uint8_t* out, const uint8_t* in, int length, const uint8_t table[256]) {
  int w = 0;
  for (int r = 0; r < length; ++r) {
    out[w++] = table[in[r]];
    if (in[r] == kCr && !(r + 1 < length && in[r + 1] == kLf)) out[w++] = table[kLf];
  }
  return w;
}
