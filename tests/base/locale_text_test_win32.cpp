// Run with LANG=en_US.UTF-8: ANSI code page 1252, OEM code page 437.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/locale_text.h"

TEST(OemText, AnsiAndOemConvertBothWays) {
  // The expected bytes below hold only for these two code pages, so a different locale stops the
  // test here.
  ASSERT_EQ(GetACP(), 1252u);
  ASSERT_EQ(GetOEMCP(), 437u);
  char text[16] = "caf\xE9 \xC4";  // e-acute and A-umlaut in ANSI
  EXPECT_EQ(WinToOemTextLen(text), 6);
  EXPECT_STREQ(text, "caf\x82 \x8E");
  EXPECT_EQ(OemToWinTextLen(text), 6);
  EXPECT_STREQ(text, "caf\xE9 \xC4");

  char oem[16];
  // These forms write to a second buffer and report success as nonzero, where the Len forms
  // convert in place and return the length.
  EXPECT_NE(WinToOemText("\xFC", oem), 0);
  EXPECT_STREQ(oem, "\x81");
  char ansi[16];
  EXPECT_NE(OemToWinText("\x81", ansi), 0);
  EXPECT_STREQ(ansi, "\xFC");
}

TEST(OemText, MacToOemGrowsCrsWithinTheCapacity) {
  // Mac e-acute (0x8E) is ANSI 0xE9 and OEM 0x82.
  std::vector<char> buffer(8);
  std::memcpy(buffer.data(), "\x8E\rab\rc", 7);
  // The result counts Mac characters taken over, not the added LFs: 5 of 6. The output's 7
  // characters and its NUL fill the capacity of 8 exactly.
  EXPECT_EQ(MacToOemText(buffer.data(), static_cast<int>(buffer.size())), 5);
  EXPECT_STREQ(buffer.data(), "\x82\r\nab\r\n");  // the second CR LF fits, "c" does not
  char text[16] = "\x8E\rx";
  EXPECT_EQ(MacToOemText(text, sizeof text), 3);
  EXPECT_STREQ(text, "\x82\r\nx");
}

TEST(OemText, OemToMacShrinksLineEnds) {
  char text[16] = "\x82\r\nx";
  // The CR LF pair becomes one CR, so four characters shrink to 3.
  EXPECT_EQ(OemToMacText(text, sizeof text), 3);
  EXPECT_STREQ(text, "\x8E\rx");
  std::vector<char> full(4, 'a');  // no NUL: cut to three characters
  EXPECT_EQ(OemToMacText(full.data(), 4), 3);
  EXPECT_STREQ(full.data(), "aaa");
}

TEST(LocaleCase, UpperAndLowerCaseAnsiLetters) {
  char text[16] = "caf\xE9 \xE4x";
  UpperCaseText(text);
  EXPECT_STREQ(text, "CAF\xC9 \xC4X");
  LowerCaseText(text);
  EXPECT_STREQ(text, "caf\xE9 \xE4x");
}

TEST(LocaleCase, CompareWholeTextWithAPrefix) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int result;
  };
  // The whole of a is compared with the first n characters of b: "ABC" equals "abcdef" at 3. An n
  // beyond b's end stops at its NUL, and -1 takes all of b, so "ab" sorts before "abc".
  const Case cases[] = {
      {"ABC", "abcdef", 3, 0}, {"abd", "ABC", 3, 1},   {"abb", "abc", 3, -1}, {"ABC", "ab", 5, 1},
      {"", "xyz", 0, 0},       {"\xC4", "\xE4", 1, 0}, {"ab", "abc", -1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareTextNoCase(c.a, c.b, c.n), c.result) << c.a << " / " << c.b;
}
