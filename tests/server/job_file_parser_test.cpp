// The bytes of job files: the head, the INI rules of the [QDL] section and the
// options read from its values.
#include <gtest/gtest.h>

#include <string>

#include "server/job_file_parser.h"

namespace {

std::string Value(const std::string& data, const char* key, int* result = nullptr) {
  // Starts as "x" so that an empty result proves that the call cleared the buffer, even for a
  // missing or overlong value.
  char out[kJobValueBytes] = "x";
  // The size goes along because the data may hold zero bytes or end in the middle of a line.
  const int found = FindJobValue(data.data(), data.size(), key, out);
  if (result) *result = found;
  return out;
}

TEST(JobFileHead, FiveBytesIgnoringCase) {
  EXPECT_TRUE(IsJobFileHead("[QDL]\r\n", 7));
  EXPECT_TRUE(IsJobFileHead("[qdl]", 5));
  EXPECT_TRUE(IsJobFileHead("[QdL]x", 6));
  // The given length decides, not a terminating zero: four bytes are too few.
  EXPECT_FALSE(IsJobFileHead("[QDL", 4));
  EXPECT_FALSE(IsJobFileHead(" [QDL]", 6));
  EXPECT_FALSE(IsJobFileHead("[QDX]", 5));
  EXPECT_FALSE(IsJobFileHead(nullptr, 5));
}

TEST(JobFileValues, WindowsIniRules) {
  // Mixes CRLF, a lone LF and a lone CR; each of them ends a line.
  const std::string data =
      "[QDL]\r\n"
      "  m_input_file =  Server HD:a  \r\n"
      "; M_OUTPUT_FILE=D:\\commented\r\n"
      "M_OUTPUT_FILE=\"D:\\Out\\x.tif\"\r\n"
      "O_OUTPUT_IMAGENAME=' quoted blank'\n"
      "O_ROTATE=90\r"
      "O_ROTATE=180\r\n"
      "M_RETURN_PRF=!1\r\n"
      "O_CROP_LEFT=\r\n"
      "O_WIDTH_INCH=\"unbalanced\r\n"
      "[Other]\r\n"
      "O_UNSHARPMASK=1\r\n"
      "[QDL]\r\n"
      "O_AUTOCONTRAST=1\r\n";
  EXPECT_EQ("Server HD:a", Value(data, "M_INPUT_FILE"));
  // The line starting with ';' is skipped although it names the same key, and a matching pair of
  // quotes is taken off.
  EXPECT_EQ("D:\\Out\\x.tif", Value(data, "m_output_file"));
  // Blanks around a value are dropped, but those inside quotes stay.
  EXPECT_EQ(" quoted blank", Value(data, "O_OUTPUT_IMAGENAME"));
  EXPECT_EQ("90", Value(data, "O_ROTATE"));  // the first occurrence
  EXPECT_EQ("\"unbalanced", Value(data, "O_WIDTH_INCH"));
  int result = -1;
  EXPECT_EQ("", Value(data, "M_RETURN_PRF", &result));  // '!' is the missing mark
  EXPECT_EQ(kJobValueMissing, result);
  // An empty value still counts as found, unlike a key that is not there.
  EXPECT_EQ("", Value(data, "O_CROP_LEFT", &result));
  EXPECT_EQ(kJobValueFound, result);
  Value(data, "O_UNSHARPMASK", &result);  // another section
  EXPECT_EQ(kJobValueMissing, result);
  Value(data, "O_AUTOCONTRAST", &result);  // only the first [QDL] section counts
  EXPECT_EQ(kJobValueMissing, result);
}

TEST(JobFileValues, LengthsAndTheEndOfTheData) {
  const std::string fits(255, 'v');
  const std::string data = "[QDL]\r\nA=" + fits + "\r\nB=" + fits + "v\r\nC=1\0D=2\r\n";
  int result = -1;
  EXPECT_EQ(fits, Value(data, "A", &result));
  EXPECT_EQ(kJobValueFound, result);
  // 255 characters are the most a value can have; with 256 it is refused as a whole, not cut.
  EXPECT_EQ("", Value(data, "B", &result));
  EXPECT_EQ(kJobValueTooLong, result);
  std::string withNul = "[QDL]\r\nC=1";
  // Added as a character, because a string literal turned into a std::string would end at its
  // first zero byte. The search ends at that byte too, so D is not found.
  withNul += '\0';
  withNul += "\r\nD=2\r\n";
  EXPECT_EQ("1", Value(withNul, "C"));
  Value(withNul, "D", &result);
  EXPECT_EQ(kJobValueMissing, result);
  // The data ends where its size says, wherever that is.
  const std::string cut = "[QDL]\r\nE=12345";
  EXPECT_EQ("123", Value(cut.substr(0, cut.size() - 2), "E"));
  Value("[QDL]\r\nF", "F", &result);
  EXPECT_EQ(kJobValueMissing, result);
  Value("[QDL", "QDL", &result);
  EXPECT_EQ(kJobValueMissing, result);
}

struct NumberCase {
  const char* value;
  int32_t expected;
};

void ExpectAll(int32_t (*parse)(const char*), std::initializer_list<NumberCase> cases, const char* what) {
  // The value goes into the message, since all rows share this one line.
  for (const NumberCase& c : cases) EXPECT_EQ(c.expected, parse(c.value)) << what << " " << c.value;
}

TEST(JobFileOptions, SwitchesAndColours) {
  // Only the single characters 0 and 1 are switches. Colours go by their beginning, so text after
  // CMYK, RGB or BW does no harm.
  ExpectAll(ParseJobSwitch, {{"1", 1}, {"0", 0}, {"2", -1}, {"", -1}, {"10", -1}, {"yes", -1}}, "switch");
  ExpectAll(ParseJobOutputColour,
            {{"CMYK", 3}, {"cmyk+spot", 3}, {"RGB", 1}, {"rgbx", 1}, {"BW", 0}, {"bw", 0}, {"Lab", -1}, {"", -1},
             {"B", -1}},
            "colour");
}

TEST(JobFileOptions, ResolutionInItsRange) {
  // Reading stops at the first character that is no digit, so "72.9" gives 72. A number too large
  // for the type is refused and does not wrap into the range.
  ExpectAll(ParseJobResolution,
            {{"300", 300}, {"2", 2}, {"10000", 10000}, {"1", -1}, {"0", -1}, {"-5", -1}, {"10001", -1},
             {"300dpi", 300}, {"72.9", 72}, {"abc", -1}, {"", -1}, {"99999999999999999999999", -1}},
            "dpi");
}

TEST(JobFileOptions, CropEdgesWithAndWithoutADecimalPoint) {
  // With a decimal point the value is a percentage, without one it is already in hundredths:
  // "12.5" and "1250" are the same edge. Further digits are cut, so "0.299" gives 29.
  ExpectAll(ParseJobCropEdge,
            {{"12.5", 1250}, {"1250", 1250}, {"0", 0}, {"100.0", 10000}, {"10000", 10000}, {"100.01", -1},
             {"10001", -1}, {"-1", -1}, {".5", 50}, {"5.", 500}, {"0.299", 29}, {"99999999999.5", -1},
             {"1e3", 1}, {"x", -1}},
            "crop");
}

TEST(JobFileOptions, WidthsInThousandthsOfAnInch) {
  // The decimal point again selects the unit: "2.5" is inches, "2500" thousandths. "0.0004" is cut
  // to 0, and 0 is no width.
  ExpectAll(ParseJobWidthInches,
            {{"2.5", 2500}, {"2500", 2500}, {"0", -1}, {"0.25", 250}, {"2000.0", 2000000}, {"2000.001", -1},
             {"2000001", -1}, {"0.0004", -1}},
            "inch");
  // Converted to thousandths of an inch: 2.54 cm is 1000, and "254" without a point is 0.254 cm
  // and gives 100.
  ExpectAll(ParseJobWidthCentimetres,
            {{"2.54", 1000}, {"254", 100}, {"10.0", 3937}, {"0", -1}, {"99999999999.5", -1}, {"-2.54", -1}},
            "cm");
}

TEST(JobFileOptions, RotationModulo360) {
  // The result lies in 0 to 359, also for negative angles: -90 + 360 = 270. 2147483647 leaves 127
  // and -2147483648 leaves -128, thus 232; one beyond the 32-bit range is refused.
  ExpectAll(ParseJobRotation,
            {{"-90", 270}, {"450", 90}, {"0", 0}, {"360", 0}, {"-360", 0}, {"359", 359}, {"2147483647", 127},
             {"-2147483648", 232}, {"2147483648", -1}, {"90.7", 90}, {"r", -1}},
            "rotate");
}

}  // namespace
