// The caption band drawn by GDI: real fonts, word wrapping and measuring, the band's
// joins and colour forms. Each band is shown in a window and kept as a screenshot.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "caption_band_fixture.h"
#include "image/caption_band.h"
#include "image/caption_band_drawing.h"
#include "image/file_record_io.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

// The image that ShowProcedure paints, borrowed and not owned. A window procedure gets no argument
// of its own for it, so KeepShot passes it here: it is set before the window is created, because a
// window created visible may be painted at once, and cleared after the window is destroyed.
const ImageRecord* g_shown = nullptr;

LRESULT CALLBACK ShowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != WM_PAINT || !g_shown) return DefWindowProcA(window, message, w, l);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  uint8_t* bits = nullptr;
  void* packed = nullptr;
  if (GetImageDib(const_cast<ImageRecord*>(g_shown), &bits, &packed)) {
    auto* info = static_cast<BITMAPINFO*>(GlobalLock(static_cast<HGLOBAL>(packed)));
    // HALFTONE averages source pixels when the image is shrunk. The default mode would drop whole
    // rows and columns, and thin text strokes with them.
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, g_shown->width, g_shown->height, bits, info,
                  DIB_RGB_COLORS, SRCCOPY);
    GlobalUnlock(static_cast<HGLOBAL>(packed));
  }
  // Each BeginPaint needs its EndPaint, so this runs even when no DIB could be made.
  EndPaint(window, &paint);
  return 0;
}

// Shows the image (scaled to fit 1200 x 1000) and keeps a screenshot of it.
void KeepShot(const ImageRecord& image, const char* name) {
  // Several tests call KeepShot in one process, and a class name can be registered only once. The
  // flag stays false after a failure, so the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c = {};
    c.lpfnWndProc = ShowProcedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    c.lpszClassName = "CaptionBandShot";
    registered = RegisterClassA(&c) != 0;
  }
  // The 1.0 keeps small images at their own size. A 1000 x 1400 image gets min(1, 1.2, 0.714), a
  // window of about 714 x 1000.
  const double scale = std::min({1.0, 1200.0 / image.width, 1000.0 / image.height});
  const int width = std::max(1, static_cast<int>(image.width * scale)), height = std::max(1, static_cast<int>(image.height * scale));
  g_shown = &image;
  HWND window = CreateWindowExA(0, "CaptionBandShot", name, WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  LetWindowsSettle(300);
  EXPECT_TRUE(SaveArtifactShot(window, name));
  DestroyWindow(window);
  g_shown = nullptr;
}

// The band font: Tahoma of 20-pixel characters.
LOGFONTA BandFont(int height = -20) {
  LOGFONTA font = {};
  // A negative height asks for the height of the characters and not of the line cell, so a line of
  // text measures more than 20 pixels.
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  std::strcpy(font.lfFaceName, "Tahoma");
  return font;
}

// The height DrawTextA gives the text in that font, wrapped into `width` pixels.
int TextHeight(const LOGFONTA& font, const std::string& text, int width) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The tests compare the band's size with this result exactly, so the precision and the DrawTextA
  // flags must measure text just as the band does.
  LOGFONTA outline = font;
  outline.lfOutPrecision = OUT_OUTLINE_PRECIS;
  HFONT handle = CreateFontIndirectA(&outline);
  HGDIOBJ old = SelectObject(dc, handle);
  // DT_CALCRECT draws nothing and replaces the bottom with the measured one. As the top is 0, the
  // bottom is the height.
  RECT rect = {0, 0, width, 790};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // A font cannot be deleted properly while a device context has it selected, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(handle);
  DeleteDC(dc);
  return rect.bottom;
}

class CaptionBandWin32 : public CaptionBandFixture {
 protected:
  void SetUp() override {
    InstallCaptionBandDrawing();
    InstallFileRecordMetadataReader();
    CaptionBandFixture::SetUp();
    // The font is set last, so nothing in the base SetUp can replace it. A test may still call
    // SetFont again before it adds the band.
    SetFont(BandFont());
  }
  void SetFont(const LOGFONTA& font) { std::memcpy(settings_.font, &font, sizeof font); }
  // The default 150 is neither white nor below the 128 of Dark, so image pixels can be told from
  // both the band's ground and its text.
  void Make(int32_t width, int32_t height, int32_t channels, uint8_t value = 150) {
    CaptionBandFixture::Make(width, height, channels, value);
  }
  // Dark pixels: text, anti-aliased or not.
  int Dark(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return Count(left, top, right, bottom, [](uint8_t v) { return v < 128; });
  }
};

// A BMP logo of one colour in the folder.
std::string WriteLogo(const TempFolder& folder, const char* name, int32_t width, int32_t height, int32_t channels,
                      uint8_t r, uint8_t g, uint8_t b) {
  const Bytes bmp = LogoBmp(width, height, channels, r, g, b);
  const std::string path = folder / name;
  WriteTestFile(path, std::string(bmp.begin(), bmp.end()));
  return path;
}

TEST_F(CaptionBandWin32, ALandscapeImageGrowsByTheMeasuredTextAndFourRows) {
  const std::string text = "Election night in the city hall\r\nThe count went on until morning\r\nPhoto: staff";
  Make(1000, 800, 3);
  Caption(text);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // 960 is the width of 1000 less a margin of 20 at each side. The checks below expect those
  // margins, the 5 rows above the text and the 4 below it to be pure white.
  const int textHeight = TextHeight(BandFont(), text, 960);
  EXPECT_GT(textHeight, 3 * 20);
  EXPECT_EQ(image_.width, 1000);
  EXPECT_EQ(image_.height, 800 + 5 + textHeight + 4);
  EXPECT_EQ(Sample(image_, 500, 799, 1), 150);
  EXPECT_EQ(NotWhite(0, 800, 1000, 805), 0);
  EXPECT_GT(Dark(20, 805, 980, 805 + textHeight), 300);
  EXPECT_EQ(NotWhite(0, 805, 20, image_.height), 0);
  EXPECT_EQ(NotWhite(0, image_.height - 4, 1000, image_.height), 0);
  KeepShot(image_, "caption_band_landscape");
}

TEST_F(CaptionBandWin32, AGreyImageGetsAGreyBandAndAGreyLogo) {
  TempFolder folder;
  const std::string logo = WriteLogo(folder, "logo.bmp", 120, 60, 3, 200, 40, 40);
  Make(800, 500, 1);
  LeftLogo(logo);
  Caption("A grey picture with a red logo that turns grey");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.channels, 1);
  // The 60-row logo is taller than the caption with its margins, so the logo sets the band's
  // height: 500 + 60.
  EXPECT_EQ(image_.height, 560);
  // The weights 30, 59 and 11 give (6000 + 2360 + 440) / 100 = 88. That counts as dark too, so the
  // text is looked for only from column 140, past the logo's 120 columns and a margin of 20.
  EXPECT_EQ(Sample(image_, 60, 530, 0), (30 * 200 + 59 * 40 + 11 * 40) / 100);
  EXPECT_GT(Dark(140, 505, 780, 540), 50);  // the text right of the logo
  EXPECT_EQ(NotWhite(120, 500, 140, 560), 0);
  KeepShot(image_, "caption_band_grey_logo");
}

TEST_F(CaptionBandWin32, APortraitImageGetsItsTextInTheColumnsNextToIt) {
  Make(600, 1000, 3);
  settings_.longestSide = 1;
  const std::string text = "A portrait: the band runs up its right side";
  Caption(text);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // The band runs along the 1000-pixel height, so the text again wraps into 1000 - 2 x 20. Turned
  // upright, its measured height becomes a number of columns.
  const int textHeight = TextHeight(BandFont(), text, 960);
  EXPECT_EQ(image_.height, 1000);
  EXPECT_EQ(image_.width, 600 + 5 + textHeight + 4);
  EXPECT_EQ(NotWhite(600, 0, 605, 1000), 0);
  // The text starts at the bottom (the band's left end) and reads upwards.
  EXPECT_GT(Dark(605, 500, 605 + textHeight, 980), 100);
  EXPECT_EQ(NotWhite(605, 980, image_.width, 1000), 0);
  EXPECT_EQ(Sample(image_, 599, 500, 0), 150);
  KeepShot(image_, "caption_band_portrait");
}

TEST_F(CaptionBandWin32, ANearlySquareImageKeepsTheBandBelow) {
  Make(1000, 1040, 3);
  // The setting alone does not move the band: at 1000 x 1040 it stays below, while 600 x 1000 gets
  // it at the side.
  settings_.longestSide = 1;
  Caption("Nearly square");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.width, 1000);
  EXPECT_GT(image_.height, 1040 + 20);
}

TEST_F(CaptionBandWin32, ACmykImageIsLeftAsItIs) {
  Make(100, 80, 4);
  Caption("Not for CMYK");
  // The result is 1 although no band is added, so callers cannot take 1 as proof that the image
  // grew.
  EXPECT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.height, 80);
  EXPECT_EQ(image_.channels, 4);
}

TEST_F(CaptionBandWin32, AMissingTextFileLeavesTheIptcCaption) {
  TempFolder folder;
  Caption("The caption of the picture");
  Make(500, 300, 3);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // The first band is copied as the reference, because Make and AddCaptionBand change image_ from
  // here on.
  const Bytes fromIptc(image_.imageBits, image_.imageBits + PlaneRowBytes(500, 3) * image_.height);
  const int32_t iptcHeight = image_.height;
  settings_.textFileOn = 1;
  SetBandPath(settings_.textFile, folder / "missing.txt");
  Make(500, 300, 3);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // This must stop the test on a mismatch: the comparison below reads fromIptc.size() bytes from
  // the new image and would run past the end of a shorter one.
  ASSERT_EQ(image_.height, iptcHeight);
  EXPECT_EQ(Bytes(image_.imageBits, image_.imageBits + fromIptc.size()), fromIptc);
  // With the file there, its text is drawn instead: two lines.
  ASSERT_TRUE(WriteTestFile(folder / "band.txt", "From the text file\r\nSecond line of it"));
  SetBandPath(settings_.textFile, folder / "band.txt");
  Make(500, 300, 3);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_GT(image_.height, iptcHeight);
  KeepShot(image_, "caption_band_text_file");
}

TEST_F(CaptionBandWin32, AVeryLongCaptionGivesABandOf800Rows) {
  std::string text;
  while (text.size() < 10000) text += "caption words ";
  // The loop adds 14 characters at a time and ends at 10010, so the text is cut to exactly 10000.
  // In the larger font it wraps far beyond the tallest band.
  text.resize(10000);
  Make(1000, 600, 3);
  SetFont(BandFont(-32));
  Caption(text);
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_EQ(image_.height, 600 + 800);
  EXPECT_GT(Dark(20, 1300, 980, 1390), 100);
  EXPECT_EQ(NotWhite(0, 600 + 795, 1000, 1400), 0);  // cut off at 795
  KeepShot(image_, "caption_band_long_caption");
}

TEST_F(CaptionBandWin32, ALeftLogoWiderThanTheImageGivesTheLogoOnly) {
  TempFolder folder;
  const std::string logo = WriteLogo(folder, "wide.bmp", 700, 90, 3, 30, 90, 200);
  Make(500, 300, 3);
  LeftLogo(logo);
  Caption("No room for this caption");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  // The height is 300 + 90. The logo's 700 columns are cut at the image's 500, and the check for
  // other colours proves that neither text nor white ground is left.
  EXPECT_EQ(image_.height, 390);
  EXPECT_EQ(OtherThan(0, 300, 500, 390, 30, 90, 200), 0);
  KeepShot(image_, "caption_band_wide_logo");
}

TEST_F(CaptionBandWin32, ALabImageGetsLightnessTextWithNeutralColour) {
  Make(600, 300, 3, 100);
  image_.labFlag = 1;
  Caption("Lab picture");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  ASSERT_GT(image_.height, 300);
  // Text has to change lightness only. If it were written as RGB levels, or its smoothed edges
  // were mixed in colour, the band would show a tint here.
  EXPECT_EQ(Chroma(0, 300, 600, image_.height), 0);
  // The image's own value 100 would count as dark, so the area starts below it.
  EXPECT_GT(Dark(20, 305, 580, image_.height), 30);
}

TEST_F(CaptionBandWin32, AnUnterminatedFaceNameStillDraws) {
  LOGFONTA font = BandFont();
  // All 32 bytes are filled, leaving no terminating zero. Code that took the name as a C string
  // would read on past the field.
  std::memset(font.lfFaceName, 'A', sizeof font.lfFaceName);
  SetFont(font);
  Make(400, 200, 3);
  Caption("Some text");
  ASSERT_EQ(AddCaptionBand(&image_, &settings_), 1);
  EXPECT_GT(image_.height, 210);
  EXPECT_GT(Dark(20, 205, 380, image_.height), 10);
}

}  // namespace
