// The Scitex CT reader over files built here from the public layout: a 2,048-byte
// header ("CT" at 80, units at 1024, separations at 1025, the colour model at 1026,
// height and width in units at 1028 and 1042, lines and pixels per line at 1056 and
// 1068), then per row one line per separation, each padded to an even length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "base/memory.h"
#include "image/image_loading.h"
#include "image/load_file_set.h"
#include "image/reader_registry.h"
#include "image/scitex_ct_reader.h"
#include "format_services_scope.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// The defaults describe grey in inches. Some tests raise separations to 3 or 4 and leave model at
// 8, and the reader is still expected to deliver that many channels.
struct Header {
  int units = 1;
  int separations = 1;
  int model = 8;
  // Fourteen characters, like the width, so that with the twelve of each count the four fields
  // fill 1028 to 1079 exactly.
  std::string height = "+.6666667E-002";
  std::string width = "+.1000000E-001";
  std::string lines;   // empty: "%+012d" of the row count
  std::string pixels;  // empty: "%+012d" of the pixels per line
};

std::string Count(int32_t n) {
  char text[16];
  // The width of 12 includes the sign: 2 becomes "+00000000002". With the terminator that takes 13
  // of the 16 bytes.
  std::snprintf(text, sizeof text, "%+012d", static_cast<int>(n));
  return text;
}

// A file of `rows` rows of `pixels` samples a line: sample(x, y, separation).
Bytes MakeScitex(const Header& h, int32_t pixels, int32_t rows, uint8_t (*sample)(int32_t, int32_t, int32_t)) {
  Bytes b(2048, 0);
  b[80] = 'C', b[81] = 'T';
  b[1024] = static_cast<uint8_t>(h.units);
  b[1025] = static_cast<uint8_t>(h.separations);
  PutBe16(b, 1026, static_cast<uint32_t>(h.model));
  // The fields are joined without gaps, so an override of another length moves those behind it.
  // Overrides meant to damage a single field therefore keep its length, 14 or 12 characters.
  const std::string text = h.height + h.width + (h.lines.empty() ? Count(rows) : h.lines) +
                           (h.pixels.empty() ? Count(pixels) : h.pixels);
  // 1020 is the room from 1028 to the end of the header, so a long override cannot be written past
  // it.
  std::memcpy(&b[1028], text.data(), text.size() < 1020 ? text.size() : 1020);
  // An odd count gains one byte: 3 samples take 4 bytes and 4 stay 4. Three by two pixels in four
  // separations thus make 2 * 4 * 4 = 32 data bytes.
  const int32_t padded = pixels + (pixels & 1);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t s = 0; s < h.separations; ++s)
      for (int32_t x = 0; x < padded; ++x) b.push_back(x < pixels ? sample(x, y, s) : 0);
  return b;
}

// One step in x adds 10, in y 30 and in the separation 50, so exchanging two indices or slipping
// by one sample shows up. Larger images wrap around at 256, which is harmless because the expected
// values come from this same function.
uint8_t Distinct(int32_t x, int32_t y, int32_t s) { return static_cast<uint8_t>(10 + 10 * x + 30 * y + 50 * s); }

class ScitexCt : public testing::Test {
 protected:
  void SetUp() override {
    // Both counters are read before the record is initialised, so whatever the test and the
    // initialisation allocate must be gone after the release in TearDown. This also covers refused
    // files, which must not leave a partly built image behind.
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    image_ = ImageRecord{};
    InitImageRecord(&image_);
  }
  void TearDown() override {
    Release(&image_);
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  // The reader alone over a memory file set; the planes locked when it read them.
  int Read(const Bytes& bytes) {
    InputFileSet set{};
    char path[] = "scan.sct";
    OpenMemoryFileSet(&set, bytes.data(), static_cast<int32_t>(bytes.size()), path);
    const int read = ReadScitexCt(&image_, &set);
    // Only a successful read leaves something to lock. The lock comes before the tests look at the
    // record, so the resolution they see is the one after it.
    if (read) {
      EXPECT_EQ(LockImageDib(&image_, 0), 1);
    }
    return read;
  }
  ImageRecord image_;
  int images_ = 0;
  int64_t heap_ = 0;
};

}  // namespace

TEST_F(ScitexCt, CmykOfOddWidthInInchesIsInvertedAndUnsheared) {
  Header h;
  h.separations = 4, h.model = 15;
  ASSERT_EQ(Read(MakeScitex(h, 3, 2, Distinct)), 1);
  EXPECT_EQ(image_.width, 3);
  EXPECT_EQ(image_.height, 2);
  EXPECT_EQ(image_.channels, 4);
  EXPECT_EQ(image_.fileKind, kFileKindOwnRaw);
  EXPECT_NEAR(image_.resolution, 300, 0.01);  // 2 lines over 0.006666667 inches
  // The stored samples are ink amounts and come back inverted. Each 3-sample line occupies 4
  // bytes; a reader stepping by 3 would take the padding byte as the first sample of the next
  // separation and drift further with each line.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(Sample(image_, x, y, s), 255 - Distinct(x, y, s)) << x << y << s;
}

TEST_F(ScitexCt, GreyAndRgbInMillimetresKeepTheirSamples) {
  for (int separations : {1, 3}) {
    Header h;
    h.units = 0, h.separations = separations, h.model = separations == 1 ? 8 : 7;
    h.height = "+.2540000E+001";  // 2.54 mm for 5 lines: 50 dpi
    ASSERT_EQ(Read(MakeScitex(h, 7, 5, Distinct)), 1) << separations;
    EXPECT_EQ(image_.channels, separations);
    EXPECT_NEAR(image_.resolution, 50, 1e-9);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 7; ++x) {
        uint8_t rgb[3];
        Rgb(image_, x, y, rgb);
        // Grey comes back as three equal values, so all three are compared with separation 0; RGB
        // is compared channel by channel, without the inversion that CMYK gets.
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(rgb[c], Distinct(x, y, separations == 1 ? 0 : c));
      }
    // The next pass needs a fresh record, and the initialisation leaves TearDown with something
    // valid to release after the last pass.
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(ScitexCt, ResolutionFollowsTheHeightInUnits) {
  struct Case {
    const char* name;
    int units;
    const char* height;
    int32_t lines;
    double dpi;
  } cases[] = {
      {"25.4 mm, 600 lines", 0, "+.2540000E+002", 600, 600},
      {"0.05 in, negative exponent", 1, "+.5000000E-001", 30, 600},
      {"lower-case exponent mark", 1, "+.5000000e-001", 30, 600},
      {"units byte 2 is millimetres", 2, "+.2540000E+002", 60, 60},
  };
  for (const Case& c : cases) {
    Header h;
    // The expected value is lines divided by the height in inches: 600 lines over 25.4 mm give
    // 600, and 30 over 0.05 inches give 600 too. The width field keeps its default of 0.01, which
    // for 2 pixels in inches would give 200, so using the wrong axis is noticed.
    h.units = c.units;
    h.height = c.height;
    ASSERT_EQ(Read(MakeScitex(h, 2, c.lines, Distinct)), 1) << c.name;
    EXPECT_NEAR(image_.resolution, c.dpi, 1e-9) << c.name;
    EXPECT_EQ(image_.height, c.lines) << c.name;
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(ScitexCt, HostileHeadersGiveTheirPinnedResults) {
  struct Case {
    const char* name;
    Bytes bytes;
    int read;
    double dpi;  // after the lock: 72 from the bitmap header when the reader gave none
  };
  Header plain;
  const Bytes good = MakeScitex(plain, 3, 2, Distinct);
  Header huge;
  // The product, 10^12 samples, does not fit in 32 bits, so the size must be compared with the
  // file's length without wrapping into something small.
  huge.lines = Count(1000000), huge.pixels = Count(1000000);
  Bytes hugeFile = MakeScitex(huge, 3, 2, Distinct);
  hugeFile.resize(2048 + 100);
  Header fourSigns;
  // Both signs of the height are gone, which leaves two in the width and one in each count. The
  // field is also two characters shorter, so the later ones move forward.
  fourSigns.height = ".6666667E002";  // the exponent without its sign: one sign short
  Header zero;
  // This height and the two after it are well formed but give no usable resolution. The image is
  // still read; only the resolution falls back to 72.
  zero.height = "+.0000000E+000";
  Header overflow;
  overflow.height = "+.6666667E+999";
  Header tiny;
  tiny.height = "+.6666667E-999";
  Header noMark;
  noMark.height = "+.66666670+002";
  Header noDigits;
  noDigits.lines = "+ABCDEFGHIJK";
  Header eightDigits;
  // Eight digits after the zeros are refused, while the next case has ten leading zeros and one
  // digit and is accepted: the limit counts significant digits, not characters.
  eightDigits.lines = "+00012345678";
  Header leadingZeros;
  leadingZeros.lines = "+00000000002";
  Header zeroLines;
  zeroLines.lines = Count(0);
  Header noMantissa;
  // The blanks fill the field up to 14 characters, so the missing digits are the only change.
  noMantissa.height = "+.E+002       ";
  Bytes cut = good;
  cut.resize(2047);
  // The data is 2 * 4 = 8 bytes; with 7 all visible samples are present, yet the file must be
  // refused.
  Bytes shortByOne = good;
  shortByOne.resize(good.size() - 1);  // the last line's padding byte
  Bytes twoSeparations = good;
  twoSeparations[1025] = 2;
  Bytes noSignature = good;
  noSignature[81] = 'X';
  Bytes endsAtNul = good;
  endsAtNul[1060] = 0;  // inside the lines field: the pixels' sign is never reached
  const Case cases[] = {
      {"cut at 2,047 bytes", cut, 0, 0},
      {"1,000,000 x 1,000,000 with 100 data bytes", hugeFile, 0, 0},
      {"four signs", MakeScitex(fourSigns, 3, 2, Distinct), 0, 0},
      {"height 0", MakeScitex(zero, 3, 2, Distinct), 1, 72},
      {"height overflowing", MakeScitex(overflow, 3, 2, Distinct), 1, 72},
      {"height underflowing", MakeScitex(tiny, 3, 2, Distinct), 1, 72},
      {"height without exponent mark", MakeScitex(noMark, 3, 2, Distinct), 0, 0},
      {"height without mantissa digits", MakeScitex(noMantissa, 3, 2, Distinct), 0, 0},
      {"lines without digits", MakeScitex(noDigits, 3, 2, Distinct), 0, 0},
      {"lines of eight significant digits", MakeScitex(eightDigits, 3, 2, Distinct), 0, 0},
      {"lines with leading zeros", MakeScitex(leadingZeros, 3, 2, Distinct), 1, 300},
      {"zero lines", MakeScitex(zeroLines, 3, 2, Distinct), 0, 0},
      {"data one byte short", shortByOne, 0, 0},
      {"two separations", twoSeparations, 0, 0},
      {"no signature", noSignature, 0, 0},
      {"text ends at a NUL", endsAtNul, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.bytes), c.read) << c.name;
    if (c.read) {
      EXPECT_NEAR(image_.resolution, c.dpi, 0.01) << c.name;
    } else {
      // A refusal must leave no image handle in the record, since the callers see nothing else but
      // the return value 0.
      EXPECT_EQ(image_.imageHandle, -1) << c.name;
    }
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(ScitexCt, CropTakesItsOffsetFromEvenPaddedLines) {
  // 5 pixels a line (6 bytes), 3 separations; the crop starts at pixel 1 of row 2.
  Header h;
  h.separations = 3;
  const Bytes bytes = MakeScitex(h, 5, 4, Distinct);
  image_.cropValid = 1;
  image_.referenceWidth = 5, image_.referenceHeight = 4;
  // Right and bottom are exclusive, hence 3 by 2 pixels. Row 2 begins 2 * 3 * 6 = 36 bytes into
  // the data, so its first samples are at 37, 43 and 49; unpadded lines would put the row at 30.
  image_.cropLeft = 1, image_.cropTop = 2, image_.cropRight = 4, image_.cropBottom = 4;
  ASSERT_EQ(Read(bytes), 1);
  EXPECT_EQ(image_.width, 3);
  EXPECT_EQ(image_.height, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      uint8_t rgb[3];
      Rgb(image_, x, y, rgb);
      for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(rgb[c], Distinct(x + 1, y + 2, c));
    }
}

TEST_F(ScitexCt, LoadsThroughImageLoadingOrEndsOnItsUnreadablePath) {
  FormatServicesScope services;
  Header h;
  h.separations = 4;
  const Bytes good = MakeScitex(h, 3, 2, Distinct);
  {
    InputFile file("scan.sct", good);
    ASSERT_EQ(LoadImage(&image_, file.path(), 0, 0, nullptr, 1, 0, 0), 1);
    EXPECT_EQ(image_.channels, 4);
    EXPECT_NEAR(image_.resolution, 300, 0.01);
    EXPECT_EQ(Sample(image_, 2, 1, 3), 255 - Distinct(2, 1, 3));
    Release(&image_);
  }
  Bytes cut = good;
  // 29 of the 32 data bytes remain. The header is intact, so the failure has to come from the
  // length of the data.
  cut.resize(good.size() - 3);
  InputFile file("cut.sct", cut);
  EXPECT_EQ(LoadImage(&image_, file.path(), 0, 0, nullptr, 1, 0, 0), 0);
  EXPECT_EQ(image_.imageHandle, -1);
}

// Files for the independent check by ImageMagick (check_scitex_files.sh): each fixture
// with our reading beside it as "x,y: (v,...)" lines in ImageMagick's order (grey as
// three equal values, CMYK as ink amounts).
TEST(ScitexFiles, WriteFixturesWithOurReading) {
  const std::string folder = OutputFolder();
  if (folder.empty()) GTEST_SKIP() << "PLATEWELL_IMAGE_OUT not set";
  struct File {
    const char* name;
    int units, separations, model;
    int32_t pixels, rows;
  } files[] = {{"cmyk_inches", 1, 4, 15, 3, 2}, {"grey_mm", 0, 1, 8, 5, 3}, {"rgb_mm", 0, 3, 7, 7, 4}};
  for (const File& f : files) {
    Header h;
    h.units = f.units, h.separations = f.separations, h.model = f.model;
    const Bytes bytes = MakeScitex(h, f.pixels, f.rows, Distinct);
    ASSERT_TRUE(WriteFileBytes(JoinPath(folder, std::string(f.name) + ".sct"), bytes));
    ImageRecord image{};
    // This test has no fixture behind it, so it initialises and releases a record of its own for
    // each file.
    InitImageRecord(&image);
    InputFileSet set{};
    char path[] = "scan.sct";
    OpenMemoryFileSet(&set, bytes.data(), static_cast<int32_t>(bytes.size()), path);
    ASSERT_EQ(ReadScitexCt(&image, &set), 1);
    ASSERT_EQ(LockImageDib(&image, 0), 1);
    std::ofstream out(JoinPath(folder, std::string(f.name) + ".ours"));
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) {
        out << x << ',' << y << ": (";
        if (image.channels == 4) {
          // The conversion to int makes the stream print a number; a uint8_t would be written as a
          // character.
          for (int32_t c = 0; c < 4; ++c) out << (c ? "," : "") << int{Sample(image, x, y, c)};
        } else {
          uint8_t rgb[3];
          Rgb(image, x, y, rgb);
          out << int{rgb[0]} << ',' << int{rgb[1]} << ',' << int{rgb[2]};
        }
        out << ")\n";
      }
    Release(&image);
  }
}
