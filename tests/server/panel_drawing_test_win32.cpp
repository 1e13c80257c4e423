/*
 * Draws panels, frames and button faces into bitmaps in memory and checks single pixels or counts
 * of one colour. The tables name the role of a pixel, such as the top-left edge, and Colour turns
 * the role into a colour for a raised or sunken shape, so one table serves both states. Labels
 * depend on the font, so they are judged by the bounds and number of their pixels and by comparing
 * two drawings. Each canvas starts in a background colour that the shapes do not use, which shows
 * where nothing was drawn.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "server/panel_drawing_win32.h"
#include "tests/server/dib_canvas_win32.h"

namespace {

const COLORREF kBackground = RGB(255, 0, 255);
const COLORREF kFill = RGB(192, 192, 192);
const COLORREF kLight = RGB(235, 235, 235);
const COLORREF kDark = RGB(64, 64, 64);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

enum Expect { kIsBackground, kIsFill, kIsTopLeft, kIsBottomRight, kIsBlack };

struct Pixel {
  int x, y;
  Expect expect;
};

// Sunken swaps the light and dark edges; background, fill and black stay the same.
COLORREF Colour(Expect expect, bool sunken) {
  switch (expect) {
    case kIsBackground:
      return kBackground;
    case kIsFill:
      return kFill;
    case kIsTopLeft:
      return sunken ? kDark : kLight;
    case kIsBottomRight:
      return sunken ? kLight : kDark;
    default:
      return kBlack;
  }
}

// Takes the table by reference to an array, so its length comes from the type and need not be
// passed.
template <size_t N>
void ExpectPixels(const DibCanvas& canvas, const Pixel (&pixels)[N], bool sunken, const char* what) {
  for (const Pixel& p : pixels) {
    EXPECT_EQ(canvas.At(p.x, p.y), Colour(p.expect, sunken)) << what << (sunken ? " sunken" : " raised") << " at "
                                                              << p.x << "," << p.y;
  }
}

// The panel (10, 10)-(50, 40): 2-pixel edges, the top-left lines over the corners
// they reach first.
const Pixel kBevelPixels[] = {
    {10, 10, kIsTopLeft},      {49, 10, kIsTopLeft},      {10, 39, kIsTopLeft},    {11, 11, kIsTopLeft},
    {48, 11, kIsTopLeft},      {11, 38, kIsTopLeft},      {30, 11, kIsTopLeft},    {11, 25, kIsTopLeft},
    {49, 11, kIsBottomRight},  {49, 39, kIsBottomRight},  {11, 39, kIsBottomRight}, {12, 38, kIsBottomRight},
    {48, 12, kIsBottomRight},  {48, 38, kIsBottomRight},  {30, 39, kIsBottomRight}, {48, 25, kIsBottomRight},
    {12, 12, kIsFill},         {47, 37, kIsFill},         {30, 25, kIsFill},
    {9, 10, kIsBackground},    {50, 20, kIsBackground},   {20, 40, kIsBackground},  {9, 9, kIsBackground},
};

TEST(PanelDrawing, BevelPanelEdgesRaisedAndSunken) {
  for (int sunken : {0, 1}) {
    DibCanvas canvas(60, 50, kBackground);
    // The last two coordinates are the right and bottom edges and are not drawn: column 49 is the
    // last one painted, and column 50 stays background.
    DrawBevelPanel(canvas.dc(), 10, 10, 50, 40, sunken, kFill);
    ExpectPixels(canvas, kBevelPixels, sunken, "bevel");
  }
}

TEST(PanelDrawing, ThinBevelHasOnePixelEdgesAndMayLeaveTheBackground) {
  const Pixel edges[] = {
      {10, 10, kIsTopLeft},     {48, 10, kIsTopLeft},     {10, 38, kIsTopLeft},
      {49, 10, kIsBottomRight}, {10, 39, kIsBottomRight}, {49, 39, kIsBottomRight},
      {11, 11, kIsFill},        {48, 38, kIsFill},        {50, 20, kIsBackground},
  };
  for (int sunken : {0, 1}) {
    DibCanvas canvas(60, 50, kBackground);
    DrawThinBevel(canvas.dc(), 10, 10, 50, 40, sunken, kFill);
    ExpectPixels(canvas, edges, sunken, "thin bevel");
  }
  DibCanvas canvas(60, 50, kBackground);
  // Without a fill the inside from (11, 11) up to (49, 39) must be untouched, which is 38 * 28
  // pixels.
  DrawThinBevel(canvas.dc(), 10, 10, 50, 40, 0, kNoFill);
  EXPECT_EQ(canvas.At(10, 10), kLight);
  EXPECT_EQ(canvas.Count(kBackground, 11, 11, 49, 39), 38 * 28);
}

TEST(PanelDrawing, FramedPanelIsABevelInABlackOutline) {
  // The outline takes the outermost pixel and the bevel the next one, so the fill begins two
  // pixels in, at (12, 12).
  const Pixel pixels[] = {
      {10, 10, kIsBlack},   {49, 10, kIsBlack},       {10, 39, kIsBlack}, {49, 39, kIsBlack}, {30, 10, kIsBlack},
      {11, 11, kIsTopLeft}, {48, 38, kIsBottomRight}, {12, 12, kIsFill},  {50, 40, kIsBackground},
  };
  DibCanvas canvas(60, 50, kBackground);
  DrawFramedPanel(canvas.dc(), 10, 10, 50, 40, 0, kFill);
  ExpectPixels(canvas, pixels, false, "framed panel");
}

TEST(PanelDrawing, FilledRectangleAndNestedFrames) {
  DibCanvas canvas(60, 50, kBackground);
  // The first colour fills the inside and the second draws the one-pixel border.
  FillRectWithPen(canvas.dc(), 10, 10, 50, 40, RGB(200, 0, 0), RGB(0, 0, 200));
  EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 200));
  EXPECT_EQ(canvas.At(49, 39), RGB(0, 0, 200));
  EXPECT_EQ(canvas.At(11, 11), RGB(200, 0, 0));
  EXPECT_EQ(canvas.At(50, 40), kBackground);

  struct Case {
    int thickness;
    // One ring of a 40 x 30 frame has two rows of 40 and two columns of 28, the corners counted
    // once: 136. Each ring further in is two pixels smaller both ways, so three give 136 + 128 +
    // 120 = 384.
    int framed;  // pixels of the frame colour
  } cases[] = {{0, 0}, {1, 2 * 40 + 2 * 28}, {3, (2 * 40 + 2 * 28) + (2 * 38 + 2 * 26) + (2 * 36 + 2 * 24)}};
  for (const Case& c : cases) {
    DibCanvas frame(60, 50, kBackground);
    DrawFrame(frame.dc(), 10, 10, 50, 40, RGB(0, 150, 0), c.thickness);
    EXPECT_EQ(frame.Count(RGB(0, 150, 0), 0, 0, 60, 50), c.framed) << "thickness " << c.thickness;
    if (c.thickness == 3) {
      // Three rings cover offsets 0 to 2 from the corner, so 12 is framed and 13 is not: the frame
      // grows inwards.
      EXPECT_EQ(frame.At(12, 12), RGB(0, 150, 0));
      EXPECT_EQ(frame.At(13, 13), kBackground);
    }
  }
}

// A face of 80 x 30: bevel from (1, 1) to (78, 28), outline (1, 1)-(79, 29), the
// default button's second outline (0, 0)-(80, 30).
const Pixel kFacePixels[] = {
    {1, 1, kIsBlack},         {78, 28, kIsBlack},       {40, 1, kIsBlack},       {1, 15, kIsBlack},
    {2, 5, kIsTopLeft},       {5, 2, kIsTopLeft},       {3, 5, kIsFill},         {5, 3, kIsFill},
    {77, 5, kIsBottomRight},  {76, 5, kIsBottomRight},  {5, 27, kIsBottomRight}, {5, 26, kIsBottomRight},
    {6, 6, kIsFill},
};

TEST(ButtonFace, BevelAndOutlinesOfPlainDefaultAndPressedFaces) {
  for (int pressed : {0, 1}) {
    for (int isDefault : {0, 1}) {
      DibCanvas canvas(80, 30, kBackground);
      DrawButtonFace(canvas.dc(), 0, 0, 80, 30, pressed, 1, isDefault, kFill, nullptr);
      ExpectPixels(canvas, kFacePixels, pressed, isDefault ? "default face" : "face");
      // The outermost pixels belong to the second outline of a default button. On other faces they
      // are left unpainted.
      const COLORREF rim = isDefault ? kBlack : kBackground;
      EXPECT_EQ(canvas.At(0, 0), rim);
      EXPECT_EQ(canvas.At(79, 29), rim);
      EXPECT_EQ(canvas.At(40, 0), rim);
    }
  }
}

// The label's pixels inside the face, away from bevel and outlines.
struct Label {
  int black, white, grey;
  RECT blackBounds, whiteBounds;
};

Label DrawLabel(int width, int pressed, int enabled, const char* text) {
  DibCanvas canvas(width, 30, kBackground);
  DrawButtonFace(canvas.dc(), 0, 0, width, 30, pressed, enabled, 0, kFill, text);
  Label label = {};
  // A face of 8 pixels would give a right end of 3, left of the start; 4 makes the range empty
  // instead.
  const int right = width - 5 > 4 ? width - 5 : 4;
  // The range leaves out the rim because the outlines are black too and would be counted as label.
  label.black = canvas.Count(kBlack, 4, 4, right, 25, &label.blackBounds);
  // White can be counted over the whole canvas, as the light edge is 235 and not 255.
  label.white = canvas.Count(kWhite, 0, 0, width, 30, &label.whiteBounds);
  label.grey = canvas.Count(RGB(128, 128, 128), 4, 4, right, 25);
  return label;
}

TEST(ButtonFace, LabelInBlackOverAWhiteShadowMovesWhenPressed) {
  const Label up = DrawLabel(80, 0, 1, "OK");
  const Label down = DrawLabel(80, 1, 1, "OK");
  ASSERT_GT(up.black, 0);
  ASSERT_GT(up.white, 0);
  // An equal count shows that the label was moved by a pixel and not cut or drawn differently.
  EXPECT_EQ(up.black, down.black);
  EXPECT_EQ(down.blackBounds.left, up.blackBounds.left + 1);
  EXPECT_EQ(down.blackBounds.top, up.blackBounds.top + 1);
  EXPECT_EQ(down.whiteBounds.left, up.whiteBounds.left + 1);
  // The shadow lies one pixel right and down of the label.
  EXPECT_EQ(up.whiteBounds.right, up.blackBounds.right + 1);
  EXPECT_EQ(up.whiteBounds.bottom, up.blackBounds.bottom + 1);
  // Centred: as much room on the left as on the right, within a pixel.
  const int leftRoom = up.blackBounds.left, rightRoom = 79 - up.blackBounds.right;
  // The font may leave unequal space beside the letters, so a difference of up to 3 pixels is
  // accepted.
  EXPECT_LE(std::abs(leftRoom - rightRoom), 3);
}

TEST(ButtonFace, DisabledLabelIsGrey) {
  const Label label = DrawLabel(80, 0, 0, "OK");
  EXPECT_EQ(label.black, 0);
  EXPECT_GT(label.grey, 0);
  EXPECT_GT(label.white, 0);
}

TEST(ButtonFace, LongLabelsAreCutToTheFaceAndOneThatCannotFitDrawsNothing) {
  const Label cut = DrawLabel(60, 0, 1, "Configuration of every channel and folder");
  ASSERT_GT(cut.black, 0);
  // Measured from the first label pixel to the last shadow pixel. The label may take 60 - 6 = 54
  // pixels, and the shadow adds one.
  EXPECT_LE(cut.whiteBounds.right - cut.blackBounds.left + 1, 60 - 6 + 1);
  const std::string long1000(1000, 'M');
  const Label longest = DrawLabel(60, 0, 1, long1000.c_str());
  EXPECT_GT(longest.black, 0);
  // White stands for the label here, because the range for black is empty at a width of 8.
  EXPECT_EQ(DrawLabel(8, 0, 1, "W").white, 0);
  EXPECT_EQ(DrawLabel(80, 0, 1, "").white, 0);
}

// Drawing a label changes the text colour of the DC and does not restore it, so a caller that
// draws text afterwards gets black or, after a disabled button, grey.
TEST(ButtonFace, LeavesTheLabelColourInTheDc) {
  DibCanvas canvas(80, 30, kBackground);
  DrawFramedButtonFace(canvas.dc(), 0, 0, 80, 30, 0, kFill, "OK");
  EXPECT_EQ(GetTextColor(canvas.dc()) & 0xFFFFFF, kBlack);
  DrawButtonFace(canvas.dc(), 0, 0, 80, 30, 0, 0, 0, kFill, "OK");
  EXPECT_EQ(GetTextColor(canvas.dc()) & 0xFFFFFF, RGB(128, 128, 128));
}

TEST(ButtonFace, DrawsAtTheGivenOrigin) {
  DibCanvas canvas(100, 50, kBackground);
  // Unlike the panels, the face takes a width and height after the origin: 80 x 30 from (10, 10)
  // ends at (89, 39).
  DrawButtonFace(canvas.dc(), 10, 10, 80, 30, 0, 1, 1, kFill, nullptr);
  EXPECT_EQ(canvas.At(10, 10), kBlack);
  EXPECT_EQ(canvas.At(89, 39), kBlack);
  EXPECT_EQ(canvas.At(9, 9), kBackground);
  // The same edge pixel as (2, 5) on a face drawn at the origin.
  EXPECT_EQ(canvas.At(12, 15), kLight);
}

}  // namespace
