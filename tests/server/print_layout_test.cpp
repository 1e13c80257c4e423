// Page geometry of auto print: stored settings brought into range, margins, point
// size, image page areas, the fitted and turned image, index rows; and the checked
// printer device mode.
#include "server/print_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "base/channel_record.h"
#include "server/printer_device_mode.h"

namespace {

// Feeds hand-computed numbers to the page layout functions and compares the rectangles and sizes
// they return, so no printer is opened. The first tests write raw bytes into a zeroed channel
// record and read them back as print settings. The middle ones build settings directly and pass
// them, with the capabilities of a device, through resolution, margins and point size to the image
// page and the index sheet. The last ones work on raw device mode bytes and check what survives
// copying and storing. Tests share no mutable state, so their order is free.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A channel record with the print fields written at their documented offsets.
class PrintChannel {
 public:
  // The trailing parentheses zero the array, so a field that a test does not set reads as 0 and
  // not as leftover memory.
  PrintChannel() : bytes_(new uint8_t[sizeof(ChannelRecord)]()) {}
  // A view of the same bytes, not a copy: later Set calls show through it, and it must not outlive
  // this object.
  ChannelRecord& record() { return *reinterpret_cast<ChannelRecord*>(bytes_.get()); }
  // The offset is not checked, so four bytes from it must lie inside the record. Copying bytes
  // works at unaligned offsets too.
  void SetInt(size_t offset, int32_t value) { std::memcpy(bytes_.get() + offset, &value, 4); }
  void SetDouble(size_t offset, double value) { std::memcpy(bytes_.get() + offset, &value, 8); }
  // The four doubles lie 8 bytes apart in the order left, top, right, bottom, the same order as
  // margins[0] to margins[3] in the settings, and the unit follows them directly.
  void Margins(double left, double top, double right, double bottom, int unit) {
    SetDouble(8104, left), SetDouble(8112, top), SetDouble(8120, right), SetDouble(8128, bottom);
    SetInt(8136, unit);
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

// The last value is the page width in millimetres, which the point size is derived from: 2480
// pixels at 300 dpi are about 210 mm.
PrintDeviceCaps Caps300() { return PrintDeviceCaps{2480, 3508, 300, 300, 210}; }  // A4 at 300 dpi

// Each field falls back on its own: modes 7 and -1 become 0, kind 9 becomes 2, and a custom
// resolution that is zero, negative, NaN or infinite becomes 120. Good values beside a bad one are
// kept, as kind 2 is next to mode 7.
TEST(PrintSettingsRead, StoredValuesOutsideTheirRangeAreMadeSane) {
  struct Case {
    int32_t mode, kind;
    double custom;
    int32_t unit;
    int32_t wantMode, wantKind;
    double wantCustom;
  } cases[] = {
      {0, 1, 80, 0, 0, 1, 80},    {2, 0, 40, 1, 2, 0, 40},    {7, 2, 80, 0, 0, 2, 80},
      {-1, 9, 80, 0, 0, 2, 80},   {1, 0, 0, 1, 1, 0, 120},    {1, 0, -5, 0, 1, 0, 120},
      {1, 0, kNaN, 1, 1, 0, 120}, {1, 0, kInf, 0, 1, 0, 120},
  };
  for (const Case& c : cases) {
    PrintChannel channel;
    channel.SetInt(7644, c.mode);
    channel.SetInt(7648, c.kind);
    channel.SetDouble(7656, c.custom);
    channel.SetInt(7664, c.unit);
    const PrintSettings s = ReadPrintSettings(channel.record());
    EXPECT_EQ(c.wantMode, s.mode) << c.mode;
    EXPECT_EQ(c.wantKind, s.resolutionKind) << c.kind;
    EXPECT_EQ(c.wantCustom, s.customResolution) << c.custom;
    // The fallback of 120 is per inch, so the unit has to be replaced with it; a stored centimetre
    // unit would turn it into about 305 per inch. No case stores 120 itself, so this value
    // identifies the fallback rows.
    if (c.wantCustom == 120) {
      EXPECT_EQ(kPrintUnitInch, s.customUnit);
    }
  }
}

// Margins are judged one by one: three unusable values do not cost the fourth its 0.5, nor the
// unit its stored value.
TEST(PrintSettingsRead, MarginsThatAreNegativeOrNotFiniteCountZero) {
  PrintChannel channel;
  channel.Margins(-1.0, kNaN, kInf, 0.5, 1);
  const PrintSettings s = ReadPrintSettings(channel.record());
  EXPECT_EQ(0.0, s.margins[0]);
  EXPECT_EQ(0.0, s.margins[1]);
  EXPECT_EQ(0.0, s.margins[2]);
  EXPECT_EQ(0.5, s.margins[3]);
  EXPECT_EQ(kPrintUnitCm, s.marginUnit);
}

TEST(PrintResolution, KindsGiveTheirResolutionsAndStayWithinTheDevice) {
  PrintSettings s{};
  s.resolutionKind = 1;
  EXPECT_EQ(50, PrintResampleDpi(s, 300));
  EXPECT_EQ(100, IndexThumbnailBox(s));
  s.resolutionKind = 2;
  EXPECT_EQ(100, PrintResampleDpi(s, 300));
  EXPECT_EQ(200, IndexThumbnailBox(s));
  EXPECT_EQ(72, PrintResampleDpi(s, 72)) << "never above the device";
  s.resolutionKind = 0;
  s.customResolution = 40, s.customUnit = kPrintUnitCm;
  // 40 pixels per centimetre are 40 * 2.54 = 101.6 per inch, rounded to 102.
  EXPECT_EQ(102, PrintResampleDpi(s, 300));
  EXPECT_EQ(31, IndexThumbnailBox(s));
  s.customResolution = 2, s.customUnit = kPrintUnitInch;
  EXPECT_EQ(10, PrintResampleDpi(s, 300)) << "at least 10 per inch";
  EXPECT_EQ(20, IndexThumbnailBox(s)) << "at least 20 pixels";
  // Far beyond what an int32_t holds, so the limits must be applied before the conversion to an
  // integer; the box stops at 32000 and the resolution at the device's 300.
  s.customResolution = 1e300;
  EXPECT_EQ(32000, IndexThumbnailBox(s));
  EXPECT_EQ(300, PrintResampleDpi(s, 300));
}

// Results are rounded to the nearest pixel: 1 cm at 300 dpi is 118.11, giving 118, and half an
// inch at 75 dpi is 37.5, giving 38. Negative and NaN margins give 0, and huge ones stop at
// 1000000, so that later sums of margins stay within 32 bits.
TEST(PrintMargins, ConvertInDoubleAtEveryResolution) {
  struct Case {
    double margin;
    int32_t unit, dpi, pixels;
  } cases[] = {
      {1.0, kPrintUnitInch, 300, 300}, {1.0, kPrintUnitInch, 200, 200}, {2.54, kPrintUnitCm, 300, 300},
      {1.0, kPrintUnitCm, 300, 118},   {1.0, kPrintUnitCm, 72, 28},     {0.5, kPrintUnitInch, 75, 38},
      {-2.0, kPrintUnitInch, 300, 0},  {kNaN, kPrintUnitCm, 300, 0},    {1e300, kPrintUnitInch, 300, 1000000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pixels, PrintMarginPixels(c.margin, c.unit, c.dpi)) << c.margin;
}

// With a known width a point is 2480 * 25.4 / (210 * 72), about 4.166 pixels; without one it is
// 300 / 72, about 4.167. When neither source is usable the result is 0 and not a division by zero.
TEST(PrintPoint, FromThePageWidthOrTheResolutionWhenTheWidthIsUnknown) {
  EXPECT_NEAR(2480 * 25.4 / (210 * 72.0), PrintPointPixels(Caps300()), 1e-9);
  EXPECT_NEAR(300 / 72.0, PrintPointPixels(PrintDeviceCaps{2480, 3508, 300, 300, 0}), 1e-9);
  EXPECT_EQ(0.0, PrintPointPixels(PrintDeviceCaps{-5, 10, 0, -3, 0}));
}

// Half an inch at 300 dpi is 150 pixels, so the field runs from 150 to 2330 across and to 3358
// down. A point of 4.166 pixels makes the title 50 high, down to 200. The image area starts 21
// lower at 221 and ends at 2946, which is 12 above the text's top at 2958.
TEST(ImagePage, TitleTextAndImageAreaShareTheField) {
  PrintSettings s{};
  s.mode = kPrintPageWithText;
  s.margins[0] = s.margins[1] = s.margins[2] = s.margins[3] = 0.5;
  const PrintDeviceCaps caps = Caps300();
  const double pt = PrintPointPixels(caps);
  const ImagePageLayout page = LayOutImagePage(caps, s, 400);
  EXPECT_EQ(150, page.field.left);
  EXPECT_EQ(150, page.field.top);
  EXPECT_EQ(2330, page.field.right);
  EXPECT_EQ(3358, page.field.bottom);
  EXPECT_EQ(page.field.top, page.title.top);
  EXPECT_EQ(std::lround(12 * pt), PrintRectHeight(page.title));
  EXPECT_EQ(3358, page.text.bottom);
  EXPECT_EQ(400, PrintRectHeight(page.text));
  EXPECT_EQ(page.title.bottom + std::lround(5 * pt), page.imageArea.top);
  EXPECT_EQ(page.text.top - std::lround(3 * pt), page.imageArea.bottom);
  EXPECT_EQ(page.field.right - page.field.left - std::lround(12 * pt), ImagePageTextWidth(page.field, pt));
  s.mode = kPrintPageOnly;
  // The text height of 400 is still passed but must be ignored in this mode: no title, no text and
  // no gaps, so the image gets the field's full height.
  const ImagePageLayout bare = LayOutImagePage(caps, s, 400);
  EXPECT_TRUE(PrintRectEmpty(bare.title));
  EXPECT_TRUE(PrintRectEmpty(bare.text));
  EXPECT_EQ(bare.field.top, bare.imageArea.top);
  EXPECT_EQ(bare.field.bottom, bare.imageArea.bottom);
}

// The field is the whole page here because the margins are zero. A requested height of 1000000 is
// cut to 1754, which leaves room for the title, the gaps and an image.
TEST(ImagePage, TheTextTakesAtMostHalfTheField) {
  PrintSettings s{};
  const ImagePageLayout page = LayOutImagePage(Caps300(), s, 1000000);
  EXPECT_EQ(3508 / 2, PrintRectHeight(page.text));
  EXPECT_FALSE(PrintRectEmpty(page.imageArea));
}

// Pages too small for what is asked print nothing; no rectangle leaves the page.
TEST(ImagePage, TinyPagesAndHugeMarginsGiveEmptyAreas) {
  struct Case {
    PrintDeviceCaps caps;
    double margin;
    int32_t textHeight;
  } cases[] = {
      {{400, 400, 300, 300, 0}, 0.0, 20000},  {{2480, 3508, 300, 300, 210}, 10.0, 0},
      {{0, 0, 0, 0, 0}, 0.0, 0},              {{-100, -100, -1, -1, -1}, 1.0, 50},
      {{40, 30, 300, 300, 1}, 0.0, 5},        {{2147483647, 2147483647, 2147483647, 2147483647, 1}, 1e300, 7},
  };
  // The largest int values in the last case would overflow a 32-bit sum of position, size and
  // margin, so the layout has to limit or widen before it adds.
  for (const Case& c : cases) {
    PrintSettings s{};
    for (double& m : s.margins) m = c.margin;
    const ImagePageLayout page = LayOutImagePage(c.caps, s, c.textHeight);
    const ImagePlacement placed = PlaceImageInArea(page.imageArea, 3000, 2000, 300, s, c.caps);
    // An empty target is a valid answer for these pages, and its coordinates carry no meaning, so
    // the bounds are checked just for a target that would be printed.
    if (!PrintRectEmpty(placed.target)) {
      EXPECT_GE(placed.target.left, page.field.left);
      EXPECT_LE(placed.target.right, page.field.right);
      EXPECT_GE(placed.target.top, page.field.top);
      EXPECT_LE(placed.target.bottom, page.field.bottom);
    }
  }
  PrintSettings s{};
  s.margins[0] = s.margins[2] = 10.0;  // 3000 pixels each side of a 2480-pixel page
  EXPECT_TRUE(PrintRectEmpty(LayOutImagePage(Caps300(), s, 0).imageArea));
  // With no width in millimetres a point is 300 / 72 pixels, so the 12 point title wants 50 pixels
  // of a page 20 high.
  PrintDeviceCaps tiny{400, 20, 300, 300, 0};
  EXPECT_TRUE(PrintRectEmpty(LayOutImagePage(tiny, PrintSettings{}, 0).imageArea)) << "the title takes it all";
}

// Upright, a 3000 by 2000 image would fill 2000 by 1333 of the portrait area; turned, it fills the
// whole 2000 by 3000. A square image gains nothing by turning and stays upright.
TEST(ImagePlacementChoice, TheLargerOrientationWinsUprightOnTies) {
  PrintSettings s{};
  const PrintRect portrait{0, 0, 2000, 3000};
  const ImagePlacement landscape = PlaceImageInArea(portrait, 3000, 2000, 300, s, Caps300());
  EXPECT_EQ(1, landscape.turned);
  EXPECT_EQ(2000, PrintRectWidth(landscape.target));
  EXPECT_EQ(3000, PrintRectHeight(landscape.target));
  const ImagePlacement upright = PlaceImageInArea(portrait, 2000, 3000, 300, s, Caps300());
  EXPECT_EQ(0, upright.turned);
  const ImagePlacement square = PlaceImageInArea(PrintRect{0, 0, 1000, 1000}, 500, 500, 300, s, Caps300());
  EXPECT_EQ(0, square.turned);
  // The small image is enlarged to 1000 by 1000, the width of the area. Of the 2000 pixels of
  // height 1000 remain, half of them above: 100 + 500 = 600.
  const ImagePlacement centred = PlaceImageInArea(PrintRect{100, 100, 1100, 2100}, 100, 100, 300, s, Caps300());
  EXPECT_EQ((PrintRect{100, 600, 1100, 1600}).top, centred.target.top);
}

// 600 pixels at 150 per inch are 4 inches, or 1200 device pixels. The 6000 pixel image would need
// 12000 and is scaled to the width of 2400. It stays upright, although turning it would give 1700
// by 3400, a larger print.
TEST(ImagePlacementChoice, OwnSizeUsesTheResolutionAndIsFittedWhenLarger) {
  PrintSettings s{};
  s.mode = kPrintPageOnly;
  s.flags = kPrintFlagOwnSize;
  const PrintRect area{0, 0, 2400, 3400};
  const ImagePlacement own = PlaceImageInArea(area, 600, 300, 150, s, Caps300());
  EXPECT_EQ(1200, PrintRectWidth(own.target));
  EXPECT_EQ(600, PrintRectHeight(own.target));
  EXPECT_EQ(0, own.turned);
  const ImagePlacement fitted = PlaceImageInArea(area, 6000, 3000, 150, s, Caps300());
  EXPECT_EQ(2400, PrintRectWidth(fitted.target));
  EXPECT_EQ(1200, PrintRectHeight(fitted.target));
  const ImagePlacement noResolution = PlaceImageInArea(area, 72, 72, 0.5, s, Caps300());
  EXPECT_EQ(300, PrintRectWidth(noResolution.target)) << "below 1 counts 72 dpi";
}

// The result is image pixels per printed inch: 3000 pixels on 1500 device pixels at 300 dpi are
// 3000 / 1500 * 300 = 600. A printed width of 0 gives 0 instead of a division by zero.
TEST(ImagePlacementChoice, PrintedResolutionCarriesThePrintedWidth) {
  EXPECT_DOUBLE_EQ(300.0, PrintedImageResolution(3000, 3000, 300));
  EXPECT_DOUBLE_EQ(600.0, PrintedImageResolution(3000, 1500, 300));
  EXPECT_EQ(0.0, PrintedImageResolution(3000, 0, 300));
}

// Both margins of 300 come off the height, so a row is 2308 / 5 = 461 pixels high in integer
// division. Rows follow each other at 561 pixels, starting at 300 + 50 + 21 = 371. Row 4 therefore
// runs from 2615 to 3076, above the limit of 3208.
TEST(IndexSheet, RowsIgnoreNoMarginAndStayOnThePage) {
  PrintSettings s{};
  s.margins[1] = s.margins[3] = 1.0;
  const PrintDeviceCaps caps = Caps300();
  const int32_t w = IndexRowHeight(caps, s);
  EXPECT_EQ((3508 - 600 - 300 - 300) / 5, w);
  const double pt = PrintPointPixels(caps);
  for (int k = 0; k < kIndexSheetRows; ++k) {
    const IndexRowLayout row = LayOutIndexRow(caps, s, k);
    EXPECT_EQ((w + 100) * k + std::lround(12 * pt) + std::lround(5 * pt) + 300, row.box.top) << k;
    EXPECT_EQ(row.box.top + w, row.box.bottom) << k;
    EXPECT_LE(row.box.bottom, 3508 - 300) << "row " << k << " stays above the bottom margin";
    EXPECT_EQ(kIndexThumbWidth, PrintRectWidth(row.box));
    EXPECT_EQ(k % 2 == 1, !PrintRectEmpty(row.shade)) << k;
    EXPECT_EQ(row.box.right + std::lround(4 * pt), row.text.left);
    EXPECT_EQ(2480, row.text.right);
  }
  const IndexRowLayout odd = LayOutIndexRow(caps, s, 1);
  // The shade reaches 50 pixels past the box on both sides, half of the 100 pixel gap between
  // rows, so it meets the neighbouring rows' space without covering it.
  EXPECT_EQ(odd.box.top - 50, odd.shade.top);
  EXPECT_EQ(odd.box.bottom + 50, odd.shade.bottom);
}

// A height of 600 is used up by the fixed 600 that the row height deducts, even without margins.
// Row index 5 on a normal page is past the last row and gives an empty box, not one below the
// page.
TEST(IndexSheet, APageTooShortHasNoRows) {
  const PrintDeviceCaps shortPage{2480, 600, 300, 300, 210};
  EXPECT_EQ(0, IndexRowHeight(shortPage, PrintSettings{}));
  EXPECT_TRUE(PrintRectEmpty(LayOutIndexRow(shortPage, PrintSettings{}, 0).box));
  EXPECT_TRUE(PrintRectEmpty(LayOutIndexRow(Caps300(), PrintSettings{}, 5).box));
}

// The 200 by 100 image grows to 500 by 250, and the 250 pixels left over in height are halved:
// 1000 + 125 = 1125. A zero width gives an empty rectangle, as no scale can be computed from it.
TEST(IndexSheet, ThumbnailsAreCentredInTheirBox) {
  const PrintRect box{100, 1000, 600, 1500};
  const PrintRect wide = PlaceThumbnail(box, 200, 100);
  EXPECT_EQ((PrintRect{100, 1125, 600, 1375}).top, wide.top);
  EXPECT_EQ(500, PrintRectWidth(wide));
  EXPECT_EQ(250, PrintRectHeight(wide));
  EXPECT_TRUE(PrintRectEmpty(PlaceThumbnail(box, 0, 100)));
}

// Device modes as stored: offsets 0 (name), 36 (dmSize), 38 (dmDriverExtra), 60 (dmColor).
struct StoredMode {
  uint8_t bytes[156] = {};
  StoredMode(const char* name, uint16_t size, uint16_t extra) {
    // A name of 32 characters or more fills its field without a terminator, the case that the name
    // test depends on.
    std::memcpy(bytes, name, std::min<size_t>(std::strlen(name), 32));
    // Both sizes are written low byte first, as the stored format has them, whatever the byte
    // order of the host.
    bytes[36] = static_cast<uint8_t>(size), bytes[37] = static_cast<uint8_t>(size >> 8);
    bytes[38] = static_cast<uint8_t>(extra), bytes[39] = static_cast<uint8_t>(extra >> 8);
  }
};

// The buffer holds 32 characters and the terminator. The 36 character name is cut after "345", and
// an empty name returns false but still leaves an empty string in the buffer.
TEST(PrinterDeviceMode, TheNameIsAtMost32CharactersAndMayLackItsEnd) {
  char name[33];
  StoredMode full("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 156, 0);
  EXPECT_TRUE(GetDeviceModeName(full.bytes, name));
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", name);
  StoredMode none("", 156, 0);
  EXPECT_FALSE(GetDeviceModeName(none.bytes, name));
  EXPECT_STREQ("", name);
}

// A stored size of 0xFFFF is lowered to the 156 bytes present, and the driver's extra size becomes
// 0 because those bytes are not part of the copy. A size of 67 is refused with 0.
TEST(PrinterDeviceMode, CopiesClaimNoMoreThanWasStored) {
  uint8_t copy[156];
  StoredMode big("Laser", 0xFFFF, 4000);
  big.bytes[150] = 7;
  EXPECT_EQ(156u, CheckedDeviceMode(big.bytes, copy));
  EXPECT_EQ(156, copy[36] | copy[37] << 8);
  EXPECT_EQ(0, copy[38] | copy[39] << 8);
  EXPECT_EQ(7, copy[150]);
  StoredMode small("Laser", 100, 0);
  // A nonzero byte beyond the claimed 100, so that a zero in the copy proves the tail was cleared
  // and not copied along.
  small.bytes[120] = 9;
  EXPECT_EQ(100u, CheckedDeviceMode(small.bytes, copy));
  EXPECT_EQ(0, copy[120]) << "bytes beyond dmSize are not copied";
  StoredMode tooShort("Laser", 67, 0);
  EXPECT_EQ(0u, CheckedDeviceMode(tooShort.bytes, copy));
}

TEST(PrinterDeviceMode, StoringKeepsTheChosenSizeAndZeroesTheRest) {
  uint8_t stored[156];
  // The pattern makes untouched bytes visible: without it, a zero at 130 could be mere chance.
  std::memset(stored, 0xAA, sizeof stored);
  StoredMode chosen("Office", 120, 0);
  chosen.bytes[60] = 1;
  chosen.bytes[130] = 5;
  // The mode's own size of 120 limits the copy, not the 156 passed in, so the 5 at offset 130 must
  // not arrive.
  StoreDeviceMode(chosen.bytes, 156, stored);
  EXPECT_EQ(0, std::memcmp(stored, chosen.bytes, 120));
  EXPECT_EQ(0, stored[130]);
  EXPECT_EQ(1, DeviceModeIsMonochrome(stored, 120));
  // A null mode clears the stored one completely.
  StoreDeviceMode(nullptr, 0, stored);
  for (uint8_t b : stored) EXPECT_EQ(0, b);
  EXPECT_EQ(0, DeviceModeIsMonochrome(stored, 40));
}

}  // namespace
