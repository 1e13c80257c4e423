/*
 * Checks helpers that split, cut, search and trim text, either in place or into buffers the caller
 * owns. Outputs are filled with "untouched" or '#' first, so a test can tell an emptied output
 * from one that was left alone. Where a capacity is passed it includes the closing NUL, and the
 * buffer has exactly that size. Several searches stop before the text's last character, so a match
 * there is not found, and the tests fix that behaviour.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/char_conversion.h"
#include "base/text_helpers.h"

namespace {

// A heap buffer of exactly `n` bytes, so that any write past it is a sanitizer report.
std::vector<char> Room(size_t n, char fill = '#') { return std::vector<char>(n, fill); }

}  // namespace

// The result is the index at which the next line starts. In the second case the delimiter is at 5,
// three blanks are skipped, the value fills 9 to 16, and the line end and two blanks lead to 21.
// Blanks before the delimiter and at the end of the value are kept. The first delimiter splits, so
// "a=b=c" keeps "b=c" on the right.
TEST(SplitAtChar, SplitsNameAndValueLines) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    int next;
  };
  const Case cases[] = {
      {"NAME=value\r\nNEXT=x", "NAME", "value", 12},   // the line end and the blanks after it are passed
      {"NAME =   va lue  \r\n  NEXT", "NAME ", "va lue  ", 21},
      {"NAME=value", "NAME", "value", 10},             // ends at the text's end, never past it
      {"a=b\tc", "a", "b", 4},                         // the value stops at any character below 32
      {"=x", "", "x", 2},
      {"a=b=c", "a", "b=c", 5},
  };
  for (const Case& c : cases) {
    char left[256] = "untouched", right[256] = "untouched";
    EXPECT_EQ(SplitAtChar(c.text, left, right, '='), c.next) << c.text;
    EXPECT_STREQ(left, c.left) << c.text;
    EXPECT_STREQ(right, c.right) << c.text;
  }
}

// A delimiter in the last position, as in "NAME=", does not count. The result is then 0, with
// right emptied but left not written, so a caller must check the result before using left.
TEST(SplitAtChar, WithoutADelimiterBeforeTheLastCharacterLeavesLeftAlone) {
  for (const char* text : {"novalue", "NAME=", "", "="}) {
    char left[256] = "untouched", right[256] = "untouched";
    EXPECT_EQ(SplitAtChar(text, left, right, '='), 0) << text;
    EXPECT_STREQ(left, "untouched");
    EXPECT_STREQ(right, "");
  }
}

// Capacities of 4 and 3 leave room for three and two characters. The result is still 10, the end
// of the whole text, so a cut does not disturb the reading of the next line.
TEST(SplitAtChar, CutsEachOutputToItsCapacity) {
  auto left = Room(4), right = Room(3);
  EXPECT_EQ(SplitAtChar("NAME=value", left.data(), right.data(), '=', left.size(), right.size()), 10);
  EXPECT_STREQ(left.data(), "NAM");
  EXPECT_STREQ(right.data(), "va");
}

// The match goes into neither part: the text ends before it and rest receives what follows it.
TEST(CutAtSubstringNoCase, EndsTheTextBeforeTheMatch) {
  char text[64] = "Photo_CAPTION.txt", rest[256];
  EXPECT_EQ(CutAtSubstringNoCase(text, rest, "caption"), 1);
  EXPECT_STREQ(text, "Photo_");
  EXPECT_STREQ(rest, ".txt");

  // ANSI letters fold too.
  char nordic[16] = "x\xC4" "BCy";
  // 0xC4 and 0xE4 are the upper and lower case of one ANSI letter. The literals are split because
  // a hex escape would otherwise take the following letters b and c as further digits.
  EXPECT_EQ(CutAtSubstringNoCase(nordic, rest, "\xE4" "bc"), 1);
  EXPECT_STREQ(nordic, "x");
  EXPECT_STREQ(rest, "y");
}

// "x" would match the final X, but a match starting at the last character is not looked for. An
// empty needle and one longer than the text find nothing. Unlike the text, rest is changed: it is
// emptied.
TEST(CutAtSubstringNoCase, NoMatchBeforeTheLastCharacterLeavesTheText) {
  for (const char* needle : {"x", "nothere", "", "abX and more"}) {
    char text[16] = "abX", rest[256] = "untouched";
    EXPECT_EQ(CutAtSubstringNoCase(text, rest, needle), 0) << needle;
    EXPECT_STREQ(text, "abX");
    EXPECT_STREQ(rest, "");
  }
}

TEST(CutAtSubstringNoCase, CutsTheRestToItsCapacity) {
  char text[32] = "a.MARK.0123456789";
  auto rest = Room(5);
  EXPECT_EQ(CutAtSubstringNoCase(text, rest.data(), "mark", rest.size()), 1);
  EXPECT_STREQ(rest.data(), ".012");
}

// A match may end at the last character of the line. The empty needle counts as not found, where
// strstr would report a match.
TEST(ContainsNoCase, FindsTheNeedleAnywhere) {
  const char* line = "%%DocumentProcessColors: Cyan Magenta Yellow";
  EXPECT_EQ(ContainsNoCase(line, "cyan"), 1);
  EXPECT_EQ(ContainsNoCase(line, "YELLOW"), 1);  // at the very end
  EXPECT_EQ(ContainsNoCase(line, "black"), 0);
  EXPECT_EQ(ContainsNoCase(line, ""), 0);
  EXPECT_EQ(ContainsNoCase("ab", "abc"), 0);
}

// The text keeps its length, so there is no risk of outgrowing the buffer: "CAPX" over "IMG"
// writes CAP and drops the X. A replacement shorter than the needle is refused and the text stays
// as it was.
TEST(OverwriteSubstringNoCase, CopiesAsManyCharactersAsTheNeedleHas) {
  struct Case {
    const char* replacement;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {"TXT", 1, "image_TXT.tif"},
      {"CAPX", 1, "image_CAP.tif"},
      {"TX", 0, "image_IMG.tif"},  // shorter than the needle: refused
  };
  for (const Case& c : cases) {
    char text[32] = "image_IMG.tif";
    EXPECT_EQ(OverwriteSubstringNoCase(text, "img", c.replacement), c.result) << c.replacement;
    EXPECT_STREQ(text, c.text);
  }
  char text[32] = "image.tif";
  EXPECT_EQ(OverwriteSubstringNoCase(text, "img", "TXT"), 0);
  EXPECT_STREQ(text, "image.tif");
}

// Counting starts at 1 and the result is an index. The dots are at 1, 3 and 5, but 5 is the last
// character, so the third dot is not found.
TEST(FindNthChar, CountsAllCharactersButTheLast) {
  EXPECT_EQ(FindNthChar("a.b.c.", '.', 1), 1);
  EXPECT_EQ(FindNthChar("a.b.c.", '.', 2), 3);
  EXPECT_EQ(FindNthChar("a.b.c.", '.', 3), -1);
  EXPECT_EQ(FindNthChar("a.b.c.", '.', 0), -1);
  EXPECT_EQ(FindNthChar("", '.', 1), -1);
}

// The tab and \x01 become blanks, while \x02 stays because it is the last character.
TEST(BlankControlChars, KeepsLineEndsAndTheLastCharacter) {
  char text[16] = "a\tb\r\nc\x01\x02";
  BlankControlChars(text);
  EXPECT_STREQ(text, "a b\r\nc \x02");
}

// The length includes the line end, and 0 means there is none. CR and LF in either order form one
// line end of two characters, but the same character twice is two line ends, so "\r\r" gives 1.
TEST(FirstLineLength, CountsTheLineEnd) {
  struct Case {
    const char* text;
    int length;
  };
  const Case cases[] = {{"abc", 0}, {"", 0}, {"ab\r\ncd", 4}, {"ab\n\rcd", 4}, {"ab\rcd", 3},
                        {"ab\ncd", 3}, {"\r\r", 1}, {"\n\n", 1}, {"ab\r", 3}};
  for (const Case& c : cases) EXPECT_EQ(FirstLineLength(c.text), c.length) << c.text;
}

// Line ends in front count as blanks, so "\r\nnext" gives "next" and not an empty line. The result
// is 1 even when nothing is left to copy.
TEST(CopyTrimmedLine, CopiesTheFirstLineWithoutOuterBlanks) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  \t Cyan Plate  \r\nnext", "Cyan Plate"}, {"   \t ", ""}, {"", ""}, {"\r\nnext", "next"},
      {"one\ntwo", "one"},
  };
  for (const Case& c : cases) {
    char out[256] = "untouched";
    EXPECT_EQ(CopyTrimmedLine(c.in, out), 1);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // A cut that ends in blanks is trimmed as well.
  auto out = Room(5);
  // Four characters fit, "abc " with one blank, and that blank goes too.
  CopyTrimmedLine("abc   def", out.data(), out.size());
  EXPECT_STREQ(out.data(), "abc");
}

TEST(ReplaceChar, ReplacesEveryOccurrence) {
  char text[16] = "a/b/c";
  ReplaceChar(text, '/', '\\');
  EXPECT_STREQ(text, "a\\b\\c");
}

// The zero byte at index 2 must not end the search, as it would with strstr, so the length alone
// limits it. The needle fills bytes 3 to 7, and a length of 7 leaves out its F.
TEST(FindInBuffer, FindsNeedlesWhollyInsideTheLength) {
  const std::vector<char> bytes = {'x', 'x', 0, '%', '%', 'E', 'O', 'F'};  // no NUL at the end
  EXPECT_EQ(FindInBuffer(bytes.data(), "%%EOF", bytes.size()), bytes.data() + 3);  // ends at the last byte
  EXPECT_EQ(FindInBuffer(bytes.data(), "%%EOF", bytes.size() - 1), nullptr);
  EXPECT_EQ(FindInBuffer(bytes.data(), "x", 1), bytes.data());
  EXPECT_EQ(FindInBuffer(bytes.data(), "xx\x01", 2), nullptr);  // longer than the buffer
  EXPECT_EQ(FindInBuffer(bytes.data(), "", bytes.size()), nullptr);
  EXPECT_EQ(FindInBuffer(bytes.data(), "EOF!", bytes.size()), nullptr);
}

// The result is an index, with 0 for none. A length of 2 stops just before the zero at index 2.
TEST(FindNulInBuffer, ZeroWhenThereIsNone) {
  const char bytes[] = {'a', 'b', 0, 'c'};
  EXPECT_EQ(FindNulInBuffer(bytes, 4), 2u);
  EXPECT_EQ(FindNulInBuffer(bytes, 2), 0u);
}

// TrimLeft moves the text to the front of its buffer: the TrimRight call that follows gets the
// same array and no longer sees the leading blanks.
TEST(Trim, RemovesBlanksAtEitherEnd) {
  char text[32] = " \t\r\nabc d \n";
  EXPECT_STREQ(TrimLeft(text), "abc d \n");
  EXPECT_STREQ(TrimRight(text), "abc d");
  char blanks[8] = " \t ";
  EXPECT_STREQ(TrimLeft(blanks), "");
  char blanks2[8] = " \t ";
  EXPECT_STREQ(TrimRight(blanks2), "");
}

// A 1,000-character line from a job or caption file into 256-byte outputs.
TEST(LongLines, ThousandCharacterLineIsCutTo255) {
  const std::string line = std::string(500, 'N') + "=" + std::string(499, 'V');
  auto left = Room(256), right = Room(256), trimmed = Room(256);
  // 500 + 1 + 499 characters: the result counts the whole line although each half is cut to 255.
  EXPECT_EQ(SplitAtChar(line.c_str(), left.data(), right.data(), '=', left.size(), right.size()), 1000);
  EXPECT_EQ(std::string(left.data()), std::string(255, 'N'));
  EXPECT_EQ(std::string(right.data()), std::string(255, 'V'));

  EXPECT_EQ(CopyTrimmedLine(line.c_str(), trimmed.data(), trimmed.size()), 1);
  EXPECT_EQ(std::strlen(trimmed.data()), 255u);

  // The line's first 256 bytes fill a 256-byte buffer without a NUL.
  const std::string mac = std::string(300, '\x8A') + std::string(700, '\r');
  auto text = Room(256);
  std::memcpy(text.data(), mac.data(), text.size());
  // One byte is needed for the NUL, so 255 of the 256 characters are converted. Mac 0x8A and
  // Windows 0xE4 are the same letter.
  EXPECT_EQ(MacToWinText(text.data(), static_cast<int>(text.size())), 255);
  EXPECT_EQ(std::string(text.data()), std::string(255, '\xE4'));
  // Line ends grow: 127 CRs become 254 bytes, the 128th would not fit.
  std::memcpy(text.data(), mac.data() + 300, text.size());
  // The result counts the Mac characters taken, 127, and not the 254 bytes written.
  EXPECT_EQ(MacToWinText(text.data(), static_cast<int>(text.size())), 127);
  EXPECT_EQ(std::strlen(text.data()), 254u);
}
