#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/char_conversion.h"

namespace {

// Runs a Mac-to-Windows conversion in a heap buffer of exactly `max` bytes, so that a
// write past the capacity is a sanitizer report.
struct Converted {
  std::string text;
  int result;
};

Converted MacToWin(const std::string& input, int max, bool nordic = false) {
  std::vector<char> buffer(static_cast<size_t>(max));
  std::memcpy(buffer.data(), input.c_str(), std::min(input.size() + 1, buffer.size()));
  int result = 0;
  if (nordic) {
    MacToWinTextNordic(buffer.data(), max);
  } else {
    result = MacToWinText(buffer.data(), max);
  }
  return {std::string(buffer.data()), result};
}

std::string WinToMac(std::string input, bool nordic = false, int* result = nullptr) {
  if (nordic) {
    WinToMacTextNordic(&input[0]);
  } else {
    const int n = WinToMacText(&input[0]);
    if (result) *result = n;
  }
  return input.c_str();
}

std::string Bytes(std::initializer_list<unsigned> codes) {
  std::string s;
  for (unsigned c : codes) s.push_back(static_cast<char>(c));
  return s;
}

}  // namespace

TEST(MacToWinText, ConvertsCharactersAndGrowsEveryCr) {
  const Converted c = MacToWin(Bytes({'G', 'r', 0x9A, 'n', 13, 'x'}), 8);
  EXPECT_EQ(c.text, Bytes({'G', 'r', 0xF6, 'n', 13, 10, 'x'}));
  EXPECT_EQ(c.result, 6);
  // A CR LF pair gets a second LF.
  EXPECT_EQ(MacToWin("a\r\nb", 16).text, "a\r\n\nb");
}

// The capacity is the buffer's size: conversion stops at the last character whose
// output still fits with the NUL.
TEST(MacToWinText, StopsAtTheCapacity) {
  struct Case {
    int max;
    std::string text;
    int converted;
  };
  const std::string input = Bytes({'G', 'r', 0x9A, 'n', 13, 'x'});
  const Case cases[] = {
      {7, Bytes({'G', 'r', 0xF6, 'n', 13, 10}), 5},
      {6, Bytes({'G', 'r', 0xF6, 'n'}), 4},  // the CR would need two bytes, only one is left
      {2, "G", 1},
      {1, "", 0},
  };
  for (const Case& c : cases) {
    const Converted out = MacToWin(input, c.max);
    EXPECT_EQ(out.text, c.text) << "max " << c.max;
    EXPECT_EQ(out.result, c.converted) << "max " << c.max;
  }
  // Ten CRs in a 12-byte buffer: five fit as CR LF.
  const Converted crs = MacToWin(std::string(10, '\r'), 12);
  EXPECT_EQ(crs.text.size(), 10u);
  EXPECT_EQ(crs.result, 5);
}

TEST(MacToWinText, BufferWithoutNulIsTakenAsFull) {
  std::vector<char> buffer(16, 'a');
  EXPECT_EQ(MacToWinText(buffer.data(), 16), 15);
  EXPECT_EQ(std::strlen(buffer.data()), 15u);
  char untouched[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(MacToWinText(untouched, 0), 0);
  EXPECT_EQ(untouched[0], 'a');
}

TEST(MacToWinTextNordic, GrowsOnlyLoneCrsAndConvertsOnlyTheLetters) {
  EXPECT_EQ(MacToWin("a\r\nb\rc", 16, true).text, "a\r\nb\r\nc");
  // Mac o-umlaut becomes ANSI; the Mac bullet 0xA5, which the full table converts to
  // 149, is left alone.
  EXPECT_EQ(MacToWin(Bytes({0x9A, 0xA5, 0xF6}), 16, true).text, Bytes({0xF6, 0xA5, 0xF6}));
  EXPECT_EQ(MacToWin(std::string(10, '\r'), 12, true).text.size(), 10u);
}

TEST(WinToMacText, TurnsCrLfIntoCrAndReturnsTheNewLength) {
  int n = 0;
  EXPECT_EQ(WinToMac("a\r\nb", false, &n), "a\rb");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(WinToMac("a\rb\nc", false, &n), "a\rb\nc");
  EXPECT_EQ(WinToMac("a\r\nb", true), "a\rb");
}

// The full tables, checked at documented codes.
TEST(MacCharTables, FullTablesAtDocumentedCodes) {
  struct Case {
    unsigned mac, ansi;
  };
  const Case macToAnsi[] = {
      {0x80, 196}, {0x9A, 246}, {0xA7, 223}, {0xA5, 149}, {0xC9, 133}, {0xD8, 255}, {0xFC, 184},
      // Entries below 96 keep the Mac code: no ANSI equivalent.
      {0xB0, 0xB0}, {0xAD, 0xAD}, {0xC6, 0xC6}, {0xFF, 0xFF}, {0x41, 0x41},
  };
  const MacCharTables& t = BuildMacCharTables();
  EXPECT_EQ(t.built, 1);
  for (const Case& c : macToAnsi) EXPECT_EQ(t.macToAnsi[c.mac], c.ansi) << "Mac " << c.mac;

  const Case ansiToMac[] = {
      {0x80, 0x80},  // no Mac code maps to ANSI 0x80
      {0xA7, 223},  {0x9A, 246}, {0x80, 196},
      {0xA1, 176},  // Mac 0xA1, 0xB0 (kept) and 0xFB all give 176: the first wins
      {0xC5, 152},  // Mac 0xC5 and 0xF7 both give 152
      {0x5A, 0x5A},
  };
  for (const Case& c : ansiToMac) EXPECT_EQ(t.ansiToMac[c.ansi], c.mac) << "ANSI " << c.ansi;
  EXPECT_EQ(WinToMac("\x80"), "\x80");
}

TEST(MacCharTables, AnsiToMacGivesBackEveryAnsiCodeThatAMacCodeReaches) {
  const MacCharTables& t = BuildMacCharTables();
  bool reached[256] = {};
  for (int m = 0; m < 256; ++m) reached[t.macToAnsi[m]] = true;
  for (int a = 1; a < 256; ++a) {
    if (reached[a]) {
      EXPECT_EQ(t.macToAnsi[t.ansiToMac[a]], a) << "ANSI " << a;
    } else {
      EXPECT_EQ(t.ansiToMac[a], a) << "ANSI " << a;
    }
  }
}

TEST(MacCharTables, MixedTablesConvertSeventeenLettersBothWays) {
  const unsigned ansi[17] = {196, 197, 198, 200, 201, 214, 216, 220, 223, 228, 229, 230, 232, 233, 246, 248, 252};
  const unsigned mac[17] = {128, 129, 174, 233, 131, 133, 175, 134, 167, 138, 140, 190, 143, 142, 154, 191, 159};
  const MacCharTables& t = BuildMacCharTables();
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(t.ansiToMacMixed[ansi[i]], mac[i]);
    EXPECT_EQ(t.macToAnsiMixed[mac[i]], ansi[i]);
  }
  int changedToMac = 0, changedToAnsi = 0;
  for (int c = 0; c < 256; ++c) {
    changedToMac += t.ansiToMacMixed[c] != c;
    changedToAnsi += t.macToAnsiMixed[c] != c;
  }
  EXPECT_EQ(changedToMac, 17);
  EXPECT_EQ(changedToAnsi, 17);
  EXPECT_EQ(WinToMac(Bytes({196, 0xE9, 0x99}), true), Bytes({128, 142, 0x99}));
}

TEST(MapText, LineEndsChangeAndEveryByteGoesThroughTheTable) {
  uint8_t table[256];
  for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c);
  table['a'] = 'A';
  const uint8_t in[] = {'a', 13, 10, 'b', 13, 'c', 13};
  uint8_t out[2 * sizeof in];
  ASSERT_EQ(MapTextCrLfToCr(out, in, sizeof in, table), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "A\rb\rc\r");
  // A CR not followed by LF grows; one at the very end too.
  ASSERT_EQ(MapTextCrToCrLf(out, in, sizeof in, table), 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9), "A\r\nb\r\nc\r\n");
  EXPECT_EQ(MapTextCrToCrLf(out, in, 0, table), 0);
}
