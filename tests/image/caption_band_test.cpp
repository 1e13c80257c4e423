// The caption band's geometry, text choice, logos and joins over a drawing stand-in
// whose text is black boxes of known size: 10 rows a line, 2 pixels a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/channel_record.h"
#include "base/memory.h"
#include "caption_band_fixture.h"
#include "image/caption_band.h"
#include "image/caption_band_drawing.h"
#include "tests/image_formats/memory_file_reader.h"

namespace {

// ---- The drawing stand-in

struct FakeSurface {
  int32_t width, height;
  std::vector<uint8_t> bits;  // top-down rows of width x 3 bytes
};

struct FakeDrawing {
  bool failCreate = false, failDraw = false;
  int surfaces = 0, open = 0, draws = 0, oemCalls = 0;
  int32_t surfaceWidth = 0;
  std::string text;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t extraMeasure = 0;  // added to the measured bottom (text that runs past the surface)
};
// Shared by the plain functions below, which have no other way to reach a test's state; SetUp
// starts it afresh.
FakeDrawing g_fake;

CaptionSurface* FakeCreate(int32_t width, int32_t height, const uint8_t*) {
  if (g_fake.failCreate) return nullptr;
  ++g_fake.surfaces, ++g_fake.open;
  g_fake.surfaceWidth = width;
  auto* s = new FakeSurface{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 255)};
  return reinterpret_cast<CaptionSurface*>(s);
}

// Draws a black box per line and returns the measured bottom, or -1 on failure. A line is 8 black
// rows and 2 white ones, 2 pixels a character wide: "Caption" at left 20, top 5 fills columns 20
// to 33 and rows 5 to 12, and the result is 15.
int32_t FakeDraw(CaptionSurface* surface, const char* text, int32_t length, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) {
  if (g_fake.failDraw) return -1;
  auto* s = reinterpret_cast<FakeSurface*>(surface);
  ++g_fake.draws;
  g_fake.text.assign(text, static_cast<size_t>(length));
  g_fake.left = left, g_fake.top = top, g_fake.right = right, g_fake.bottom = bottom;
  int32_t line = 0, column = 0;
  // Runs one step past the text, so the last line is drawn although no line feed ends it.
  for (int32_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '\n') {
      // The box is clipped to the rectangle and the surface, but the bottom returned at the end is
      // not, so it can lie beyond the surface.
      for (int32_t y = top + 10 * line; y < top + 10 * line + 8 && y < bottom && y < s->height; ++y)
        for (int32_t x = left; x < std::min({right, left + 2 * column, s->width}); ++x)
          std::memset(&s->bits[(static_cast<size_t>(y) * s->width + x) * 3], 0, 3);
      ++line, column = 0;
    } else if (text[i] != '\r') {
      ++column;
    }
  }
  return top + 10 * line + g_fake.extraMeasure;
}

const uint8_t* FakeRow(CaptionSurface* surface, int32_t y) {
  auto* s = reinterpret_cast<FakeSurface*>(surface);
  return y >= 0 && y < s->height ? &s->bits[static_cast<size_t>(y) * s->width * 3] : nullptr;
}

void FakeDestroy(CaptionSurface* surface) {
  --g_fake.open;
  delete reinterpret_cast<FakeSurface*>(surface);
}

// The stand-in's DOS conversion: 0x81 (u umlaut in the DOS code page) becomes 0xFC.
int32_t FakeOem(char* text) {
  ++g_fake.oemCalls;
  // Converts in place, byte for byte, so the length stays the same. The cast in the test matters
  // where char is signed, as 0x81 would be negative there.
  for (char* p = text; *p; ++p)
    if (static_cast<uint8_t>(*p) == 0x81) *p = static_cast<char>(0xFC);
  return static_cast<int32_t>(std::strlen(text));
}

const CaptionBandDrawing kFakeDrawing{FakeCreate, FakeDraw, FakeRow, FakeDestroy, FakeOem};

// ---- Fixtures

class CaptionBand : public CaptionBandFixture {
 protected:
  void SetUp() override {
    g_fake = FakeDrawing{};
    SetCaptionBandDrawing(&kFakeDrawing);
    CaptionBandFixture::SetUp();
  }
  void TearDown() override {
    CaptionBandFixture::TearDown();
    EXPECT_EQ(g_fake.open, 0) << "a surface was left open";
  }
  void Make(int32_t width, int32_t height, int32_t channels, uint8_t value = 100) {
    CaptionBandFixture::Make(width, height, channels, value);
  }
};

// A logo file of one colour in the current folder; removed with the object.
class LogoFile {
 public:
  LogoFile(const char* name, int32_t width, int32_t height, int32_t channels, uint8_t r, uint8_t g, uint8_t b)
      : file_(name, LogoBmp(width, height, channels, r, g, b)) {}
  const char* path() const { return file_.path(); }

 private:
  InputFile file_;
};

// ---- Geometry

TEST(CaptionBandLayout, PortraitImagesAreTurnedOnlyWhenTheChannelAsks) {
  // The band is as wide as the image, or as its height when turned. The surface rounds that up to
  // a multiple of 4, so 1,051 becomes 1,052. The text runs from 20 right of the left logo to 20
  // short of the surface's edge: 1,052 - 20 = 1,032. In the 30-pixel case left is 20 and right is
  // 12; the plan still succeeds, with no room for text.
  struct Case {
    int32_t width, height;
    int longestSide;
    int32_t leftLogo;
    int32_t band, surface, left, right;
    int turned;
  } cases[] = {
      {1000, 800, 1, 0, 1000, 1000, 20, 980, 0},
      {600, 1000, 1, 0, 1000, 1000, 20, 980, 1},
      {600, 1000, 0, 0, 600, 600, 20, 580, 0},
      {1000, 1040, 1, 0, 1000, 1000, 20, 980, 0},  // 1040 is less than 1.05 x 1000
      {1000, 1051, 1, 0, 1051, 1052, 20, 1032, 1},
      {1001, 500, 0, 0, 1001, 1004, 20, 984, 0},
      {300, 200, 0, 100, 300, 300, 120, 280, 0},
      {30, 200, 2, 0, 30, 32, 20, 12, 0},  // only 1 turns
  };
  for (const Case& c : cases) {
    CaptionBandLayout layout;
    ASSERT_TRUE(PlanCaptionBand(c.width, c.height, c.longestSide, c.leftLogo, &layout)) << c.width << "x" << c.height;
    EXPECT_EQ(layout.bandWidth, c.band) << c.width << "x" << c.height;
    EXPECT_EQ(layout.surfaceWidth, c.surface) << c.width << "x" << c.height;
    EXPECT_EQ(layout.textLeft, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(layout.textRight, c.right) << c.width << "x" << c.height;
    EXPECT_EQ(layout.turned, c.turned) << c.width << "x" << c.height;
  }
  CaptionBandLayout layout;
  EXPECT_FALSE(PlanCaptionBand(0, 10, 0, 0, &layout));
  EXPECT_FALSE(PlanCaptionBand(2000000, 10, 0, 0, &layout));  // a surface above 2^31 bytes
}

// ---- Joins

TEST_F(CaptionBand, ALandscapeImageGrowsByTheMeasuredTextAndFourRows) {
  Make(1000, 800, 3);
  Caption("First line\r\nSecond line\r\nThird");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // Three lines of 10 rows from y = 5: measured bottom 35, band 39 rows.
  EXPECT_EQ(image_.width, 1000);
  EXPECT_EQ(image_.height, 839);
  EXPECT_EQ(g_fake.surfaceWidth, 1000);
  EXPECT_EQ(g_fake.left, 20);
  EXPECT_EQ(g_fake.top, 5);
  EXPECT_EQ(g_fake.right, 980);
  // The text rectangle keeps 5 rows clear at the top and bottom of a surface of 800 rows.
  EXPECT_EQ(g_fake.bottom, 795);
  EXPECT_EQ(Sample(image_, 500, 799, 0), 100);  // the image itself is kept
  EXPECT_EQ(NotWhite(0, 800, 1000, 805), 0);
  // The boxes of lines of 10, 11 and 5 characters: 160 + 176 + 80 = 416 black pixels.
  EXPECT_EQ(NotWhite(0, 805, 1000, 839), 8 * 2 * 10 + 8 * 2 * 11 + 8 * 2 * 5);
  EXPECT_EQ(Sample(image_, 25, 806, 1), 0);  // text is black
  EXPECT_EQ(NotWhite(0, 835, 1000, 839), 0);
}

TEST_F(CaptionBand, APortraitImageGetsItsTextInTheColumnsNextToIt) {
  Make(600, 1000, 3);
  settings_.longestSide = 1;
  Caption("Caption");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // The band of width 1000 turned a quarter to the left: its top row is the column
  // next to the image, its text left end at the bottom.
  EXPECT_EQ(image_.width, 600 + 19);
  EXPECT_EQ(image_.height, 1000);
  EXPECT_EQ(g_fake.surfaceWidth, 1000);
  EXPECT_EQ(NotWhite(600, 0, 605, 1000), 0);
  EXPECT_EQ(NotWhite(605, 0, 613, 1000), 8 * 14);
  // Column 20 of the band lands on row 1000 - 1 - 20 = 979 and column 33 on row 966. Going right
  // from the image, 5 white columns, 8 of text and 6 white make up the 19.
  EXPECT_EQ(NotWhite(605, 1000 - 34, 613, 1000 - 20), 8 * 14);
  EXPECT_EQ(NotWhite(613, 0, 619, 1000), 0);
}

TEST_F(CaptionBand, NearlySquareImagesAndChannelsWithoutTheRuleKeepTheBandBelow) {
  // 1,040 rows fall short of 1.05 * 1,000 = 1,050, so even a channel that asks for turning keeps
  // the band below.
  Make(1000, 1040, 3);
  settings_.longestSide = 1;
  Caption("Caption");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.width, 1000);
  EXPECT_EQ(image_.height, 1040 + 19);
  // The caption survives, because Make replaces the image and attaches the same carrier again.
  Make(600, 1000, 3);
  settings_.longestSide = 0;
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.width, 600);
  EXPECT_EQ(image_.height, 1019);
}

TEST_F(CaptionBand, TextBeyondTheSurfaceGivesABandOf800Rows) {
  Make(700, 400, 1);
  Caption(std::string(10000, 'w'));
  // The draw now reports 15 + 5,000 = 5,015, far beyond the surface; the band stops at the 800
  // rows that exist.
  g_fake.extraMeasure = 5000;
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.height, 400 + 800);
  EXPECT_EQ(g_fake.text.size(), 2000u);  // the IPTC caption is taken up to 2,000 bytes
}

TEST_F(CaptionBand, CmykImagesAndEmptyBandsLeaveTheImageAsItIs) {
  Make(40, 30, 4);
  Caption("Caption");
  EXPECT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.height, 30);
  EXPECT_EQ(image_.channels, 4);
  EXPECT_EQ(g_fake.surfaces, 0);
  Make(40, 30, 3);
  FreeMetadataCarrier(&carrier_);
  // The emptied carrier has no caption and no logo is on, so there is nothing to put in a band.
  // That counts as success too.
  InitMetadataCarrier(&carrier_, 0, nullptr);
  EXPECT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.height, 30);
  EXPECT_EQ(g_fake.draws, 0);
}

TEST_F(CaptionBand, WhatCannotBeMadeFailsWithTheImageUnchanged) {
  struct Case {
    const char* what;
    bool drawing, failCreate, failDraw;
  } cases[] = {
      {"no drawing services", false, false, false},
      {"no surface", true, true, false},
      {"text not drawn", true, false, true},
  };
  for (const Case& c : cases) {
    Make(50, 40, 3);
    Caption("Caption");
    // When the draw fails, a surface is already open and has to be destroyed before the return;
    // TearDown checks that none is left.
    g_fake.failCreate = c.failCreate, g_fake.failDraw = c.failDraw;
    SetCaptionBandDrawing(c.drawing ? &kFakeDrawing : nullptr);
    EXPECT_EQ(AddCaptionBand(&image_, &settings_), 0) << c.what;
    EXPECT_EQ(image_.width, 50) << c.what;
    EXPECT_EQ(image_.height, 40) << c.what;
    EXPECT_EQ(Sample(image_, 10, 10, 0), 100) << c.what;
  }
  EXPECT_EQ(AddCaptionBand(nullptr, &settings_), 0);
}

// ---- Colour forms

TEST_F(CaptionBand, AGreyImageGetsAGreyBandAndAGreyLogo) {
  const LogoFile logo("band_logo_rgb.bmp", 30, 20, 3, 200, 100, 50);
  Make(300, 200, 1);
  LeftLogo(logo.path());
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.channels, 1);
  EXPECT_EQ(image_.height, 220);  // the logo's height: no text
  // Red, green and blue weigh 30, 59 and 11 hundredths: 12,450 / 100 gives 124 in whole numbers.
  // The two samples are opposite corners of the logo, and column 30 is the first one beside it.
  EXPECT_EQ(Sample(image_, 0, 200, 0), (30 * 200 + 59 * 100 + 11 * 50) / 100);
  EXPECT_EQ(Sample(image_, 29, 219, 0), (30 * 200 + 59 * 100 + 11 * 50) / 100);
  EXPECT_EQ(Sample(image_, 30, 200, 0), 255);
}

TEST_F(CaptionBand, AGreyLogoIsWidenedOnAnRgbBand) {
  const LogoFile logo("band_logo_grey.bmp", 40, 25, 1, 90, 90, 90);
  Make(300, 200, 3);
  BottomLogo(logo.path());
  Caption("One line");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // Text to 15 + 4; the bottom logo at (20, 19), 25 rows.
  EXPECT_EQ(image_.height, 200 + 19 + 25);
  // The logo's one grey byte is repeated in the three channels, over all of its 40 x 25 pixels.
  EXPECT_EQ(OtherThan(20, 219, 60, 244, 90, 90, 90), 0);
  EXPECT_EQ(NotWhite(0, 219, 20, 244), 0);
}

TEST_F(CaptionBand, ALabImageGetsLightnessWithNeutralColour) {
  const LogoFile logo("band_logo_lab.bmp", 30, 20, 3, 0, 0, 255);
  Make(200, 100, 3, 40);
  // The flag makes the three bytes b, a, L instead of blue, green, red, so text and logo have to
  // be converted before they are joined to the image.
  image_.labFlag = 1;
  LeftLogo(logo.path());
  Caption("Text");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.channels, 3);
  EXPECT_EQ(image_.height, 120);
  // Bytes b, a, L: white L 255, text L 0, the blue logo L 28, a = b = 0 throughout.
  EXPECT_EQ(Chroma(0, 100, 200, 120), 0);
  // Pure blue weighs 11 * 255 / 100 = 28, the same weight as for a grey image. The text starts 20
  // right of the 30-pixel logo, so column 51 lies in it.
  EXPECT_EQ(Sample(image_, 10, 110, 2), 28);
  EXPECT_EQ(Sample(image_, 51, 106, 2), 0);
  EXPECT_EQ(Sample(image_, 150, 110, 2), 255);
}

// ---- Logos

TEST_F(CaptionBand, ALeftLogoWiderThanTheImageGivesTheLogoOnly) {
  // 60 pixels wider than the image: the logo is cut at 200 columns, and the text is not drawn
  // because no column is left for it.
  const LogoFile logo("band_logo_wide.bmp", 260, 30, 3, 10, 20, 30);
  Make(200, 100, 3);
  LeftLogo(logo.path());
  Caption("Caption that has no room");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(g_fake.draws, 0);
  EXPECT_EQ(image_.height, 130);
  EXPECT_EQ(OtherThan(0, 100, 200, 130, 10, 20, 30), 0);
}

TEST_F(CaptionBand, TheTextStartsRightOfTheLeftLogo) {
  const LogoFile logo("band_logo_left.bmp", 50, 60, 3, 0, 0, 0);
  Make(400, 100, 3);
  LeftLogo(logo.path());
  Caption("Caption");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(g_fake.left, 70);
  EXPECT_EQ(image_.height, 160);  // the logo is taller than the text
}

TEST_F(CaptionBand, MissingLogosAreLeftOut) {
  Make(300, 100, 3);
  // A logo without a readable file takes no room: the text starts at 20 again and the band is 15 +
  // 4 = 19 rows.
  LeftLogo("no_such_logo.bmp");
  BottomLogo("");
  Caption("Caption");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(g_fake.left, 20);
  EXPECT_EQ(image_.height, 119);
}

// ---- Text

class CaptionBandText : public CaptionBand {
 protected:
  fixtures::MemoryFileReader files_;
};

TEST_F(CaptionBandText, TheTextFileReplacesTheCaptionOnlyWhenItExists) {
  Make(300, 100, 3);
  Caption("From the IPTC");
  settings_.textFileOn = 1;
  SetBandPath(settings_.textFile, "band.txt");
  // The option is on but the file is not there yet, so the image's own caption is used.
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(g_fake.text, "From the IPTC");
  files_.files["band.txt"] = "From the file";
  Make(300, 100, 3);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(g_fake.text, "From the file");
  // The file still exists, so this shows that the switch decides.
  settings_.textFileOn = 0;
  Make(300, 100, 3);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(g_fake.text, "From the IPTC");
}

TEST_F(CaptionBandText, ConversionsFollowTheSetting) {
  struct Case {
    int32_t conversion;
    std::string expected;
    int oemCalls;
  } cases[] = {
      {kCaptionTextAsIs, "A\x8A\r\x81", 0},
      {kCaptionTextFromMac, "A\xE4\r\n\xC5", 0},
      {kCaptionTextFromDos, "A\x8A\r\xFC", 1},
      {3, "A\x8A\r\x81", 0},
      {-1, "A\x8A\r\x81", 0},
  };
  for (const Case& c : cases) {
    CaptionBandSettings s{};
    s.textConversion = c.conversion;
    g_fake.oemCalls = 0;
    Caption("A\x8A\r\x81");
    static char text[kCaptionBandTextBytes];
    const int32_t n = ChooseCaptionBandText(&carrier_, &s, text);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), c.expected) << c.conversion;
    EXPECT_EQ(g_fake.oemCalls, c.oemCalls) << c.conversion;
  }
}

TEST_F(CaptionBandText, ALongTextIsCutAt3999AndEveryLineEndMayGrow) {
  CaptionBandSettings s{};
  s.textFileOn = 1;
  SetBandPath(s.textFile, "long.txt");
  static char text[kCaptionBandTextBytes];
  // A template that renders to 6,000 characters.
  Caption(std::string(2000, 'c'));
  // Each #CAP is replaced by the caption of 2,000 characters.
  files_.files["long.txt"] = "#CAP#CAP#CAP";
  EXPECT_EQ(ChooseCaptionBandText(&carrier_, &s, text), 3999);
  // 1,500 Mac line ends become CR LF.
  std::string body;
  for (int i = 0; i < 1500; ++i) body += "a\r";
  files_.files["long.txt"] = body;
  s.textConversion = kCaptionTextFromMac;
  // 3,000 characters come in and 1,500 line feeds are added. The result exceeds 3,999, so that
  // limit applies to the text before its line ends grow, and the buffer needs room for up to twice
  // as much.
  EXPECT_EQ(ChooseCaptionBandText(&carrier_, &s, text), 4500);
  EXPECT_EQ(std::string(text, 6), "a\r\na\r\n");
  // The IPTC caption stops at 2,000 bytes; there is room for all its CRs as CR LF.
  s.textFileOn = 0;
  Caption("x" + std::string(2500, '\r'));
  // The x and 1,999 CRs make up the 2,000 bytes taken; doubling the CRs gives 3,999.
  EXPECT_EQ(ChooseCaptionBandText(&carrier_, &s, text), 1 + 2 * 1999);
}

TEST(CaptionBandSettingsFromChannel, TakesTheChannelFieldsWithPathsTerminated) {
  auto* channel = static_cast<ChannelRecord*>(MemAlloc(sizeof(ChannelRecord)));
  // Filled with x so that no path field holds a terminator by chance, and a switch read from the
  // wrong place does not look like 0 or 1.
  std::memset(channel, 'x', sizeof(ChannelRecord));
  auto* bytes = reinterpret_cast<uint8_t*>(channel);
  auto put32 = [bytes](size_t at, int32_t v) { std::memcpy(bytes + at, &v, 4); };
  // The three switches are 4 bytes each with a 256-byte path behind them: 6660 + 4 + 256 = 6920,
  // then 7180, whose path ends at 7440, where the font starts.
  put32(6660, 1);
  put32(6920, 0);
  put32(7180, 1);
  put32(7500, 2);
  put32(7504, 1);
  // Nine bytes, so the terminator is copied too; the rest of the field stays x.
  std::memcpy(bytes + 6664, "left.bmp", 9);
  bytes[7440] = 20;  // font height
  CaptionBandSettings s;
  CaptionBandSettingsFromChannel(channel, &s);
  EXPECT_EQ(s.leftLogoOn, 1);
  EXPECT_STREQ(s.leftLogoFile, "left.bmp");
  EXPECT_EQ(s.bottomLogoOn, 0);
  EXPECT_EQ(std::strlen(s.bottomLogoFile), 255u);  // an unterminated field is cut
  EXPECT_EQ(s.textFileOn, 1);
  EXPECT_EQ(std::strlen(s.textFile), 255u);
  EXPECT_EQ(s.textConversion, 2);
  EXPECT_EQ(s.longestSide, 1);
  EXPECT_EQ(s.font[0], 20);
  EXPECT_EQ(std::memcmp(s.font + 1, bytes + 7441, kCaptionFontBytes - 1), 0);
  MemFree(channel);
}

}  // namespace
