/*
 * Draws text into memory bitmaps and checks where the ink lands. TextCanvas supplies the white
 * surface, finds the bounds of all non-white pixels and measures text with the same device context
 * that draws it. The expected places are therefore computed from the measured size and do not
 * depend on a particular font. Most checks are bounds rather than exact pixels, because a glyph
 * need not fill its measured box.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "server/text_drawing_win32.h"
#include "tests/server/dib_canvas_win32.h"

namespace {

const COLORREF kPaper = RGB(255, 255, 255);

// A white canvas with black text drawn without a background box.
class TextCanvas : public DibCanvas {
 public:
  TextCanvas(int width, int height) : DibCanvas(width, height, kPaper) {
    SetBkMode(dc(), TRANSPARENT);
    SetTextColor(dc(), RGB(0, 0, 0));
  }
  // Bounds of everything that is not paper; false when nothing was drawn.
  bool Ink(RECT* bounds) const {
    // The box starts inside out, so the first ink pixel sets all four sides and an untouched
    // canvas keeps right at -1. Right and bottom are the last ink pixels themselves, unlike the
    // usual RECT: a single dot at (5, 7) gives 5, 7, 5, 7.
    RECT box = {width(), height(), -1, -1};
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (At(x, y) == kPaper) continue;
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
               std::max<LONG>(box.bottom, y)};
      }
    }
    *bounds = box;
    return box.right >= 0;
  }
  SIZE Extent(const std::string& text) const {
    SIZE size;
    GetTextExtentPoint32A(dc(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
};

TEST(TextDrawing, WidthsOfTextsAndTheirStarts) {
  TextCanvas canvas(10, 10);
  EXPECT_EQ(TextWidth(canvas.dc(), "Activity"), canvas.Extent("Activity").cx);
  EXPECT_EQ(TextWidthN(canvas.dc(), "Activity", 3), canvas.Extent("Act").cx);
  // A null text measures 0 wide, just like a count of 0 characters.
  EXPECT_EQ(TextWidth(canvas.dc(), nullptr), 0);
  EXPECT_EQ(TextWidthN(canvas.dc(), "Activity", 0), 0);
  EXPECT_GT(TextWidth(canvas.dc(), "Activity"), TextWidthN(canvas.dc(), "Activity", 3));
}

TEST(TextDrawing, CentredTextSitsInTheMiddleOfItsBox) {
  TextCanvas canvas(300, 60);
  DrawTextCentredClipped(canvas.dc(), 50, 10, 200, 40, "Statistics");
  RECT ink;
  ASSERT_TRUE(canvas.Ink(&ink));
  const SIZE size = canvas.Extent("Statistics");
  // Half of the free space goes before the text: a text 60 wide in this box would start at 50 +
  // (200 - 60) / 2 = 120.
  const int x = 50 + (200 - size.cx) / 2, y = 10 + (40 - size.cy) / 2;
  EXPECT_GE(ink.left, x);
  EXPECT_LT(ink.right, x + size.cx);
  EXPECT_GE(ink.top, y);
  EXPECT_LT(ink.bottom, y + size.cy);
}

TEST(TextDrawing, ClippedTextsAreCutToTheWidthLessFour) {
  struct Case {
    const char* what;
    std::string text;
    int width;
  } cases[] = {
      {"label", "Configuration of every channel", 80},
      {"1000 characters", std::string(1000, 'x'), 120},
      {"300 characters", std::string(300, 'y'), 60},
  };
  for (const Case& c : cases) {
    TextCanvas centred(200, 40);
    DrawTextCentredClipped(centred.dc(), 10, 0, c.width, 40, c.text.c_str());
    RECT ink;
    ASSERT_TRUE(centred.Ink(&ink)) << c.what;
    // Ink bounds are inclusive, hence the + 1. A box 80 wide allows at most 76 pixels of ink.
    EXPECT_LE(ink.right - ink.left + 1, c.width - 4) << c.what;
    EXPECT_GE(ink.left, 10) << c.what;

    TextCanvas left(200, 40);
    DrawTextLeftClipped(left.dc(), 10, 0, c.width, 40, c.text.c_str());
    ASSERT_TRUE(left.Ink(&ink)) << c.what;
    EXPECT_GE(ink.left, 10) << c.what;
    // For the box 80 wide the last ink column must lie before 10 + 76 = 86.
    EXPECT_LT(ink.right, 10 + c.width - 4) << c.what;
  }
}

TEST(TextDrawing, TextsThatCannotFitOrAreMissingDrawNothing) {
  TextCanvas canvas(100, 40);
  RECT ink;
  // Widths 4 and 3 leave 0 and -1 pixels after the deduction of four, so not even one character
  // fits.
  DrawTextCentredClipped(canvas.dc(), 0, 0, 4, 40, "Wide");
  DrawTextLeftClipped(canvas.dc(), 0, 0, 3, 40, "Wide");
  DrawTextCentredClipped(canvas.dc(), 0, 0, 100, 40, nullptr);
  DrawTextLeftClipped(canvas.dc(), 0, 0, 100, 40, nullptr);
  // All six calls share one canvas, so a single ink check at the end covers them together.
  DrawTextRightAligned(canvas.dc(), 100, 0, 0, 40, nullptr);
  DrawTextVCentred(canvas.dc(), 0, 0, 0, 40, nullptr);
  EXPECT_FALSE(canvas.Ink(&ink));
}

TEST(TextDrawing, RightAlignedEndsAtTheRightAndVCentredStartsAtX) {
  TextCanvas canvas(400, 60);
  // The x given is the right edge, 150. The expected bounds use only that and the text size, so
  // the width of 999 must have no influence.
  DrawTextRightAligned(canvas.dc(), 150, 10, 999, 40, "1234");
  RECT ink;
  ASSERT_TRUE(canvas.Ink(&ink));
  const SIZE size = canvas.Extent("1234");
  EXPECT_LT(ink.right, 150);
  EXPECT_GE(ink.left, 150 - size.cx);
  EXPECT_GE(ink.top, 10 + (40 - size.cy) / 2);

  TextCanvas left(400, 60);
  DrawTextVCentred(left.dc(), 20, 10, 999, 40, "1234");
  ASSERT_TRUE(left.Ink(&ink));
  EXPECT_GE(ink.left, 20);
  EXPECT_LT(ink.right, 20 + size.cx);
  EXPECT_LT(ink.bottom, 10 + (40 - size.cy) / 2 + size.cy);
}

TEST(TextDrawing, UnclippedLongTextsAreDrawnWhole) {
  const std::string long5000(5000, 'z');
  TextCanvas canvas(200, 40);
  // The width passed is 0 and the text is far wider than the canvas; neither may shorten it. Both
  // texts share the canvas, so ink from column 0 to 199 is the result of the two together.
  DrawTextRightAligned(canvas.dc(), 200, 0, 0, 40, long5000.c_str());
  DrawTextVCentred(canvas.dc(), 0, 0, 0, 40, long5000.c_str());
  RECT ink;
  ASSERT_TRUE(canvas.Ink(&ink));
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.right, 199);
}

}  // namespace
