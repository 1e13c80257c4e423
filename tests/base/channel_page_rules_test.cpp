/*
 * Checks the conversions between a channel record's fixed-size fields and the texts and numbers on
 * its pages: extensions, printer and font descriptions, print flags, resolution and margins.
 * Fields are handed over as raw bytes, often full to the end without a terminator, to show that
 * reading stops at the field's size. Entries cover both valid values and those just outside their
 * range.
 */
#include "base/channel_page_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MergeExtensions, ImageExtensionShownAndStored) {
  // "RRR" and "*.*" are stored marks that are shown as longer texts; other extensions are shown as
  // they are.
  struct Case {
    const char field[4];
    const char* shown;
  } cases[] = {{"RRR", "REUTERS"}, {"*.*", "All files (*.*)"}, {"jif", "jif"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ShownImageExtension(c.field, "All files (*.*)"), c.shown) << c.shown;
  const char full[4] = {'J', 'P', 'G', 'X'};  // no NUL in the field
  EXPECT_EQ(ShownImageExtension(full, "All files (*.*)"), "JPG");

  struct Store {
    const char* text;
    const char stored[4];
  } stores[] = {{"reuters", "RRR"}, {"REUTERS", "RRR"}, {"ALL FILES (*.*)", "*.*"}, {"tiff", "tif"}, {"", ""}};
  for (const Store& s : stores) {
    // The prefilled field and the four-byte comparison show that the whole field is written:
    // "tiff" becomes "tif" and a NUL, and an empty text leaves four NULs.
    char field[4] = {'x', 'x', 'x', 'x'};
    StoreImageExtension(s.text, "All files (*.*)", field);
    EXPECT_EQ(std::memcmp(field, s.stored, 4), 0) << s.text;
  }
  EXPECT_TRUE(IsReutersExtensionText("Reuters"));
  EXPECT_FALSE(IsReutersExtensionText("REUTER"));
}

TEST(MergeExtensions, CompareCountIsAboveZeroElseOne) {
  // Leading blanks are accepted, text without a number counts as 1, and a number too large for 32
  // bits ends at 2147483647.
  struct Case {
    const char* text;
    int32_t count;
  } cases[] = {{"8", 8}, {" 12", 12}, {"0", 1}, {"-3", 1}, {"abc", 1}, {"", 1}, {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(CompareCountFromText(c.text), c.count) << c.text;
}

TEST(MergeExtensions, FieldTextsStayInsideTheirBytes) {
  char field[10];
  // Ten bytes hold nine characters and the terminator, so the text is cut after "I".
  StoreFieldText("ABCDEFGHIJKL", field, sizeof field);
  EXPECT_EQ(std::string(field), "ABCDEFGHI");
  const char noNul[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(RecordText(noNul, 4), "abcd");
}

TEST(PrinterDescription, NameIsReadWithinItsBytes) {
  uint8_t mode[156] = {};
  EXPECT_EQ(PrinterDescription(mode, "Current printer:", "No printer selected"), "No printer selected");
  std::memcpy(mode, "Proofer", 7);
  EXPECT_EQ(PrinterDescription(mode, "Current printer:", "No printer selected"), "Current printer: Proofer");
  // The fill runs past the name into the next fields; a reader not bound to 32 bytes would return
  // more.
  std::memset(mode, 'P', 40);  // no NUL within the 32-byte name
  EXPECT_EQ(PrinterDeviceName(mode), std::string(32, 'P'));
}

TEST(PrinterDescription, StoredModeIsMadeOneOf156BytesWithoutDriverData) {
  uint8_t mode[156];
  std::memset(mode, 0xEE, sizeof mode);
  PrepareStoredDeviceMode(mode);
  // Both fields are 16-bit words with the low byte first. Bytes 35 and 40 lie on either side of
  // them and must keep the fill.
  EXPECT_EQ(mode[36] | mode[37] << 8, 156);
  EXPECT_EQ(mode[38] | mode[39] << 8, 0);
  EXPECT_EQ(mode[35], 0xEE);
  EXPECT_EQ(mode[40], 0xEE);
}

// A logical font laid out at its documented offsets.
void MakeFont(uint8_t* font, int32_t height, int32_t weight, uint8_t italic, const char* face) {
  // The zero fill also terminates the face name, which is copied without its NUL.
  std::memset(font, 0, 60);
  std::memcpy(font, &height, 4);
  std::memcpy(font + 16, &weight, 4);
  font[20] = italic;
  std::memcpy(font + 28, face, std::strlen(face));
}

TEST(BandFont, SizeIsThePointSizeAtTheScreensResolution) {
  // The size is the negated height times 72 over the resolution, rounded: 13 * 72 / 96 = 9.75
  // gives 10, and 27 * 72 / 96 = 20.25 gives 20. A positive height gives a negative size, and a
  // resolution of 0 gives 0 instead of a division by zero.
  struct Case {
    int32_t height;
    int dpi;
    int size;
  } cases[] = {{-16, 96, 12}, {-20, 120, 12}, {-13, 96, 10}, {-27, 96, 20}, {16, 96, -12}, {-16, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(BandFontPointSize(c.height, c.dpi), c.size) << c.height << "@" << c.dpi;
}

TEST(BandFont, DescriptionNamesFaceSizeWeightAndSlant) {
  uint8_t font[60];
  MakeFont(font, -16, 700, 1, "Arial");
  EXPECT_EQ(BandFontDescription(font, 96), "Arial 12 Bold Italic");
  MakeFont(font, -16, 499, 0, "Times New Roman");
  // The blank after the weight stays even when no slant follows it.
  EXPECT_EQ(BandFontDescription(font, 96), "Times New Roman 12 Normal ");
  std::memset(font + 28, 'F', 32);  // face name without NUL
  EXPECT_EQ(BandFontFace(font), std::string(32, 'F'));
}

TEST(PrintFlags, OnlyTheTwoLowBitsAreWritten) {
  EXPECT_EQ(PrintFlagsWith(0, true, false), 1);
  EXPECT_EQ(PrintFlagsWith(0, false, true), 2);
  EXPECT_EQ(PrintFlagsWith(0x70 | 3, false, false), 0x70);
  // With all bits set, clearing bit 0 and keeping bit 1 gives -2, so the upper bits survive in
  // negative values too.
  EXPECT_EQ(PrintFlagsWith(-1, false, true), -2);
}

TEST(PageDecimals, CustomResolutionAndMargins) {
  // Zero and an empty entry both stand for the default of 120. The value is compared only for
  // valid entries, and an exponent as in "1e3" is not accepted as a number.
  struct Case {
    const char* text;
    NumberEntry verdict;
    double value;
  } resolutions[] = {
      {"300", NumberEntry::kValid, 300}, {"0", NumberEntry::kValid, 120}, {"", NumberEntry::kValid, 120},
      {"72.5", NumberEntry::kValid, 72.5}, {"9999", NumberEntry::kValid, 9999}, {"10000", NumberEntry::kOutOfRange, 0},
      {"0.5", NumberEntry::kOutOfRange, 0}, {"-1", NumberEntry::kOutOfRange, 0}, {"1e3", NumberEntry::kNotANumber, 0},
      {"abc", NumberEntry::kNotANumber, 0}, {"1.2.3", NumberEntry::kNotANumber, 0},
  };
  for (const Case& c : resolutions) {
    double value = -7;
    EXPECT_EQ(ParseCustomResolution(c.text, &value), c.verdict) << c.text;
    if (c.verdict == NumberEntry::kValid) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(CustomResolutionText(0), "120");
  // The decimals are cut off, not rounded.
  EXPECT_EQ(CustomResolutionText(150.9), "150");

  double margin = -1;
  // 0.25 is shown with one decimal. Reading "0.2" back as a new number would lose the stored
  // precision just by leaving the page, so an unchanged text must return the stored value.
  EXPECT_EQ(MarginText(0.25), "0.2");
  EXPECT_EQ(ParseMargin("0.2", 0.25, &margin), NumberEntry::kValid);
  EXPECT_DOUBLE_EQ(margin, 0.25);  // left as shown: the stored value is kept
  EXPECT_EQ(ParseMargin("1.5", 0.25, &margin), NumberEntry::kValid);
  EXPECT_DOUBLE_EQ(margin, 1.5);
  EXPECT_EQ(ParseMargin("99.9", 0, &margin), NumberEntry::kValid);
  EXPECT_EQ(ParseMargin("100", 0, &margin), NumberEntry::kOutOfRange);
  EXPECT_EQ(ParseMargin("-0.1", 0, &margin), NumberEntry::kOutOfRange);
  EXPECT_EQ(ParseMargin("x", 0, &margin), NumberEntry::kNotANumber);
}

}  // namespace
