/*
 * Checks the coding that lets a text with line breaks sit on one INI line, and the quoting that
 * keeps its outer blanks. Encode and Decode wrap the calls on raw buffers so that cases compare as
 * strings. The coding does not restore every text: a lone line feed returns as CR LF and an
 * original backslash as CR, and the cases pin this.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/ini_coding.h"

namespace {

std::string Encode(const std::string& text) {
  std::vector<char> out(IniValueRoom(text.size()));
  const size_t n = EncodeIniText(text.c_str(), text.size(), out.data(), out.size());
  EXPECT_EQ(n, std::string(out.data()).size());
  return out.data();
}

std::string Decode(std::string text) {
  // Decoding works in place on a terminated text. Each backslash becomes one character, so the
  // text never grows and needs no second buffer.
  text.push_back('\0');
  const size_t n = DecodeIniText(&text[0]);
  text.resize(n);
  return text;
}

struct CodingCase {
  const char* text;
  const char* coded;
};

TEST(IniCoding, LineEndsBecomeBackslashes) {
  // A lone CR costs one backslash, LF or CR LF two. Two CRs are therefore stored just like one CR
  // LF, and the difference is lost.
  const CodingCase cases[] = {
      {"one line", "one line"},
      {"a\r\nb", "a\\\\b"},
      {"a\nb", "a\\\\b"},
      {"a\rb", "a\\b"},
      {"a\r\rb", "a\\\\b"},
      {"\n\n", "\\\\\\\\"},
      {"end\r", "end\\"},
      {"C:\\temp", "C:\\temp"},  // a backslash already there is written as it is
      {"", ""},
  };
  for (const CodingCase& c : cases) EXPECT_EQ(Encode(c.text), c.coded) << c.text;
}

struct DecodingCase {
  const char* stored;
  const char* read;
};

TEST(IniCoding, BackslashesBecomeLineEnds) {
  // Pairs are taken from the left: three backslashes give CR LF and then a single CR.
  const DecodingCase cases[] = {
      {"a\\\\b", "a\r\nb"},           {"a\\b", "a\rb"}, {"\\\\\\", "\r\n\r"}, {"C:\\temp", "C:\rtemp"},
      {"ERRORS\\NEW", "ERRORS\rNEW"}, {"\\", "\r"},     {"plain", "plain"},
  };
  for (const DecodingCase& c : cases) EXPECT_EQ(Decode(c.stored), c.read) << c.stored;
}

TEST(IniCoding, MultiLineTextsComeBackWithCrLf) {
  const std::string text = "Converting old configuration data to version 3.0\nRemember to check";
  EXPECT_EQ(Encode(text), "Converting old configuration data to version 3.0\\\\Remember to check");
  EXPECT_EQ(Decode(Encode(text)), "Converting old configuration data to version 3.0\r\nRemember to check");
  EXPECT_EQ(Decode(Encode("x\r\ny\r\n")), "x\r\ny\r\n");
}

TEST(IniCoding, CodingOfOnlyLineFeedsDoublesTheText) {
  // The largest growth possible: 499 feeds need 998 characters and a terminator, which
  // IniValueRoom(499) has to cover.
  const std::string feeds(499, '\n');
  const std::string coded = Encode(feeds);
  EXPECT_EQ(coded, std::string(998, '\\'));
}

TEST(IniCoding, CodingStopsAtTheRoomGiven) {
  char out[6];
  // "ab" + "\\\\" (4) + NUL = 5 fit; the next line feed does not.
  EXPECT_EQ(EncodeIniText("ab\n\n", 4, out, sizeof out), 4u);
  EXPECT_STREQ(out, "ab\\\\");
  EXPECT_EQ(EncodeIniText("abcdefgh", 8, out, sizeof out), 5u);
  EXPECT_STREQ(out, "abcde");
  EXPECT_EQ(EncodeIniText("abc", 3, out, 0), 0u);
}

TEST(IniCoding, CodingStopsAtTheLengthGiven) {
  char out[16];
  EXPECT_EQ(EncodeIniText("abc\r\ndef", 4, out, sizeof out), 4u);  // the CR is the last one taken
  EXPECT_STREQ(out, "abc\\");
}

TEST(IniValueProtection, ValuesTheReaderWouldTrimAreQuoted) {
  // Quotes go around values with a blank or tab at an end and around those already in a matching
  // pair of quotes, as the reader strips one layer. A single leading quote has no partner and
  // stays as it is.
  const CodingCase cases[] = {
      {"No processing, just copy ", "\"No processing, just copy \""},
      {" ", "\" \""},
      {"\tx", "\"\tx\""},
      {"\"quoted\"", "\"\"quoted\"\""},
      {"'single'", "\"'single'\""},
      {"\"half", "\"half"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const CodingCase& c : cases) {
    char value[64];
    std::snprintf(value, sizeof value, "%s", c.text);
    EXPECT_EQ(ProtectIniValue(value, sizeof value), std::string(c.coded).size());
    EXPECT_STREQ(value, c.coded) << c.text;
  }
}

TEST(IniValueProtection, NoRoomLeavesTheValue) {
  // Quoted, the value would need 5 characters and a terminator, 6 bytes where there are 4, so it
  // stays unquoted instead of being cut.
  char value[4] = "ab ";
  EXPECT_EQ(ProtectIniValue(value, sizeof value), 3u);
  EXPECT_STREQ(value, "ab ");
}

}  // namespace
