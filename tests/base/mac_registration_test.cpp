/*
 * Checks how registration data for Macintosh file types is laid out, which volume names are
 * accepted, and how arguments are quoted for a command line. The Form functions fill a caller's
 * buffer and return the bytes used, or 0 if the data doesn't fit. Quoting is tested mainly as a
 * round trip: AppendQuotedArgument builds a line, and NextCommandArgument must split it into the
 * same arguments.
 */
#include "base/mac_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/command_line_quoting.h"

namespace {

// Takes the size, so that NULs inside the data are compared too.
std::string Bytes(const char* data, size_t size) { return std::string(data, size); }

TEST(MacRegistration, TypeCreatorDataIsAMultiStringWithItsDoubleNul) {
  char data[kMacRegistrationDataBytes];
  const size_t size = FormTypeCreatorData(data, sizeof data, "BMP ", "8BIM", "Adobe Photoshop BMP");
  // 13 bytes for the creator, 10 for the type and 28 for the comment, each with its NUL, and one
  // more NUL to end the list: 52. The blank in "BMP " belongs to the type, which always has four
  // characters.
  const std::string expected("Creator=8BIM\0Type=BMP \0Comment=Adobe Photoshop BMP\0\0", 52);
  EXPECT_EQ(size, expected.size());
  EXPECT_EQ(Bytes(data, size), expected);
}

TEST(MacRegistration, ExtensionDataAndName) {
  char data[kMacRegistrationDataBytes];
  const size_t size = FormExtensionData(data, sizeof data, "5203");
  EXPECT_EQ(Bytes(data, size), std::string("Id=5203\0\0", 9));
  char name[8];
  ASSERT_TRUE(FormExtensionValueName(name, sizeof name, "tif"));
  EXPECT_STREQ(name, "TIF");
  EXPECT_FALSE(FormExtensionValueName(name, sizeof name, ""));
  // "JPEG" needs 5 bytes with its NUL; the name is refused, not cut.
  EXPECT_FALSE(FormExtensionValueName(name, 4, "jpeg"));
}

TEST(MacRegistration, DataThatDoesNotFitIsRefused) {
  char data[16];
  EXPECT_EQ(FormTypeCreatorData(data, sizeof data, "JPEG", "8BIM", "Adobe Photoshop JPEG"), 0u);
  EXPECT_EQ(FormExtensionData(data, 8, "5201"), 0u);   // 7 characters + 2 NULs
  EXPECT_EQ(FormExtensionData(data, 9, "5201"), 9u);
}

TEST(MacRegistration, TableOrderAndIds) {
  // The lists follow the table's order, and the loop takes its length from the table, so a new row
  // needs an entry in each.
  const char* ids[] = {"5201", "5202", "5203", "5204", "5205", "5206"};
  const char* extensions[] = {"JPG", "EPS", "TIF", "BMP", "PIC", "GIF"};
  const char* types[] = {"JPEG", "EPSF", "TIFF", "BMP ", "PICT", "GIFf"};
  for (int i = 0; i < kMacFormatRegistrationCount; ++i) {
    EXPECT_STREQ(kMacFormatRegistrations[i].id, ids[i]);
    EXPECT_STREQ(kMacFormatRegistrations[i].extension, extensions[i]);
    EXPECT_STREQ(kMacFormatRegistrations[i].type, types[i]);
    EXPECT_STREQ(kMacFormatRegistrations[i].creator, "8BIM");
  }
}

TEST(MacRegistration, VolumeNames) {
  EXPECT_TRUE(IsMacVolumeNameAllowed("Images"));
  // 27 characters is the longest name allowed on a classic Mac volume.
  EXPECT_TRUE(IsMacVolumeNameAllowed(std::string(27, 'v').c_str()));
  EXPECT_TRUE(IsMacVolumeNameAllowed("a & b % c"));  // no shell reads it
  EXPECT_FALSE(IsMacVolumeNameAllowed(std::string(28, 'v').c_str()));
  EXPECT_FALSE(IsMacVolumeNameAllowed(""));
  // A double quote is refused, as is the line feed below, while & and % pass.
  EXPECT_FALSE(IsMacVolumeNameAllowed("a\" & echo x"));
  EXPECT_FALSE(IsMacVolumeNameAllowed("a\nb"));
}

std::vector<std::string> Split(const char* line) {
  std::vector<std::string> arguments;
  // The call moves line on past each argument it reads and returns false at the end.
  char argument[512];
  while (NextCommandArgument(&line, argument, sizeof argument)) arguments.push_back(argument);
  return arguments;
}

TEST(CommandLineQuoting, EveryArgumentComesBackWhole) {
  const char* arguments[] = {
      "Images", "", "a b", "a\\\" & echo x > C:\\p.txt & \\\"", "C:\\Images\\", "\\\\server\\share", "50% & | < >",
      "tab\there", "x\\\\\"y", "\\",
  };
  for (const char* argument : arguments) {
    char line[1024] = "VOLUME /ADD";
    ASSERT_TRUE(AppendQuotedArgument(line, sizeof line, "/NAME:", argument));
    const std::vector<std::string> parts = Split(line);
    // Three parts prove that blanks and quotes in the argument didn't split it, and that an empty
    // one still yields its "/NAME:" part.
    ASSERT_EQ(parts.size(), 3u) << line;
    EXPECT_EQ(parts[0], "VOLUME");
    EXPECT_EQ(parts[2], std::string("/NAME:") + argument) << line;
  }
}

TEST(CommandLineQuoting, TheStandardForms) {
  char line[64] = "";
  ASSERT_TRUE(AppendQuotedArgument(line, sizeof line, "/PATH:", "C:\\Images\\"));
  // The last backslash is doubled, since a single one would turn the closing quote into a literal
  // character. The other backslash has no quote behind it and stays as it is.
  EXPECT_STREQ(line, "/PATH:\"C:\\Images\\\\\"");
  line[0] = 0;
  ASSERT_TRUE(AppendQuotedArgument(line, sizeof line, "", "say \"hi\""));
  EXPECT_STREQ(line, "\"say \\\"hi\\\"\"");
}

TEST(CommandLineQuoting, TooLongLeavesTheLineAsItWas) {
  char line[16] = "VOLUME";
  // The name and its switch would bring the line to more than 20 characters. Nothing is appended
  // in part, so the caller can still use the line.
  EXPECT_FALSE(AppendQuotedArgument(line, sizeof line, "/NAME:", "abcdefgh"));
  EXPECT_STREQ(line, "VOLUME");
}

}  // namespace
