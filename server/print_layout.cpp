/*
 * Works out, in device pixels, where the parts of a printed page go: title, image and text on an
 * image page, or the rows of an index sheet. ReadPrintSettings first turns the channel's stored
 * values into settings the other functions can rely on. PrintField then takes the margins off the
 * page, and the layout functions divide what is left, with the images fitted and centred last.
 * Everything is computed from the arguments alone, and an area without room comes back as an empty
 * rectangle.
 */
#include "server/print_layout.h"

#include <algorithm>
#include <cmath>

#include "base/channel_record.h"
#include "server/size_fitting.h"

namespace {

constexpr double kLargestPixels = 1.0e6;  // no page is wider than this many pixels
constexpr int32_t kLargestCap = 1000000;

int32_t Capped(int32_t value) { return std::min(std::max(value, 0), kLargestCap); }

// The device's answers within 0..kLargestCap, so that no sum below overflows.
PrintDeviceCaps Sane(const PrintDeviceCaps& caps) {
  return PrintDeviceCaps{Capped(caps.horzRes), Capped(caps.vertRes), Capped(caps.logPixelsX), Capped(caps.logPixelsY),
                         Capped(caps.horzSize)};
}

// Replaces a value outside the range instead of clamping it: a stored print mode of 7 becomes the
// page with text, not mode 2 as the nearest.
int32_t InRange(int32_t value, int32_t low, int32_t high, int32_t otherwise) {
  return value >= low && value <= high ? value : otherwise;
}

double NotNegative(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

// A pixel count of a double, rounded, kept between 0 and kLargestPixels.
int32_t PixelsOf(double value) {
  if (!std::isfinite(value) || value <= 0) return 0;
  // The limit is applied before the conversion, so a huge value cannot overflow the integer.
  return static_cast<int32_t>(std::lround(std::min(value, kLargestPixels)));
}

PrintRect Intersect(const PrintRect& a, const PrintRect& b) {
  PrintRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  // Crossed edges are turned into the all-zero rectangle, so callers need only one test for "no
  // room".
  if (PrintRectEmpty(r)) return PrintRect{0, 0, 0, 0};
  return r;
}

PrintRect Centred(const PrintRect& area, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || PrintRectEmpty(area)) return PrintRect{0, 0, 0, 0};
  // An odd remainder goes to the right or bottom: width 41 in an area 0..100 gives 29..70. Content
  // larger than the area is cut to it.
  const int32_t left = area.left + (PrintRectWidth(area) - width) / 2;
  const int32_t top = area.top + (PrintRectHeight(area) - height) / 2;
  return Intersect(PrintRect{left, top, left + width, top + height}, area);
}

// Sides are 0 left, 1 top, 2 right, 3 bottom; logPixels must be that of the matching axis, X for 0
// and 2, Y for 1 and 3.
int32_t Margin(const PrintSettings& s, int side, int32_t logPixels) {
  return PrintMarginPixels(s.margins[side], s.marginUnit, logPixels);
}

}  // namespace

PrintSettings ReadPrintSettings(const ChannelRecord& channel) {
  PrintSettings s{};
  s.autoPrintOn = channel.autoPrintOn != 0 ? 1 : 0;
  s.mode = InRange(channel.printMode, 0, 2, kPrintPageWithText);
  s.resolutionKind = InRange(channel.printResolutionKind, 0, 2, 2);
  s.customResolution = channel.customPrintResolution;
  s.customUnit = channel.customResolutionUnit == kPrintUnitCm ? kPrintUnitCm : kPrintUnitInch;
  // The unit is reset along with the number, because the default resolution is per inch.
  if (!std::isfinite(s.customResolution) || s.customResolution <= 0) {
    s.customResolution = kDefaultCustomPrintResolution;
    s.customUnit = kPrintUnitInch;
  }
  s.flags = channel.printFlags;
  s.processingInfo = channel.printProcessingInfo != 0 ? 1 : 0;
  s.infoUnit = channel.processingInfoUnit == kPrintUnitCm ? kPrintUnitCm : kPrintUnitInch;
  s.printOnly = channel.printOnly != 0 ? 1 : 0;
  s.useStyleTemplate = channel.usePrintStyleTemplate != 0 ? 1 : 0;
  for (int i = 0; i < 4; ++i) s.margins[i] = NotNegative(channel.printMargins[i]);
  s.marginUnit = channel.marginUnit == kPrintUnitCm ? kPrintUnitCm : kPrintUnitInch;
  return s;
}

double PrintResolutionPerInch(const PrintSettings& s) {
  if (s.resolutionKind == 1) return 50.0;
  if (s.resolutionKind == 2) return 100.0;
  // 40 pixels per cm give 101.6 per inch.
  return s.customUnit == kPrintUnitCm ? s.customResolution * 2.54 : s.customResolution;
}

int32_t PrintResampleDpi(const PrintSettings& s, int32_t logPixelsX) {
  // The device's own resolution is the upper limit: 1200 asked of a 600 dpi printer gives 600. The
  // floor of 10 keeps the range valid when the device reports less.
  const double high = std::max(10, logPixelsX);
  const double dpi = std::min(std::max(PrintResolutionPerInch(s), 10.0), high);
  return static_cast<int32_t>(std::lround(dpi));
}

int32_t IndexThumbnailBox(const PrintSettings& s) {
  double box = 200.0;
  if (s.resolutionKind == 1) box = 100.0;
  if (s.resolutionKind == 0)
    box = s.customUnit == kPrintUnitCm ? s.customResolution * 2.0 / 2.54 : s.customResolution * 2.0;
  // Limited before the cast, which drops the fraction. The fixed kinds give 100 and 200, twice
  // their resolutions of 50 and 100 per inch.
  box = std::min(std::max(box, 20.0), 32000.0);
  return static_cast<int32_t>(box);
}

int32_t PrintMarginPixels(double margin, int32_t unit, int32_t logPixels) {
  const double perInch = std::max(0, logPixels);
  // 1.5 cm at 300 pixels per inch is 1.5 * 300 / 2.54 = 177.2, so 177 pixels.
  return PixelsOf(unit == kPrintUnitCm ? margin * perInch / 2.54 : margin * perInch);
}

double PrintPointPixels(const PrintDeviceCaps& deviceCaps) {
  const PrintDeviceCaps caps = Sane(deviceCaps);
  // A point is 1/72 inch and horzSize is in millimetres: 4800 pixels over 203 mm give about 8.34
  // pixels per point. A device that reports no width falls back on logPixelsY, where 600 gives
  // 8.33.
  double pt = caps.horzSize < 1 ? caps.logPixelsY / 72.0 : caps.horzRes * 25.4 / (caps.horzSize * 72.0);
  if (!std::isfinite(pt) || pt < 0) pt = 0;
  return std::min(pt, 10000.0);
}

PrintRect PrintField(const PrintDeviceCaps& deviceCaps, const PrintSettings& s) {
  const PrintDeviceCaps caps = Sane(deviceCaps);
  const PrintRect page{0, 0, std::max(0, caps.horzRes), std::max(0, caps.vertRes)};
  const int32_t left = Margin(s, 0, caps.logPixelsX), top = Margin(s, 1, caps.logPixelsY);
  const int32_t right = Margin(s, 2, caps.logPixelsX), bottom = Margin(s, 3, caps.logPixelsY);
  // Each margin is tested alone here. Two that only together exceed the page, such as 600 and 600
  // on a width of 1000, give crossed edges that Intersect turns into the empty field.
  if (left >= page.right || right >= page.right || top >= page.bottom || bottom >= page.bottom)
    return PrintRect{0, 0, 0, 0};
  return Intersect(page, PrintRect{left, top, page.right - right, page.bottom - bottom});
}

int32_t PrintTextFontHeight(double pointPixels) { return PixelsOf(11.0 * pointPixels); }
int32_t PrintTitleFontHeight(double pointPixels) { return PixelsOf(13.0 * pointPixels); }

int32_t ImagePageTextWidth(const PrintRect& field, double pointPixels) {
  // The 12 points are the 6-point insets LayOutImagePage leaves on both sides of the text; change
  // them together.
  return std::max(0, PrintRectWidth(field) - PixelsOf(12.0 * pointPixels));
}

int32_t ImagePageTextMaxHeight(const PrintRect& field) { return std::max(0, PrintRectHeight(field) / 2); }

// Cuts the field from the top for the title and from the bottom for the text, and gives the image
// the rest. In page-only mode the image has the whole field and the other rectangles stay empty.
ImagePageLayout LayOutImagePage(const PrintDeviceCaps& caps, const PrintSettings& s, int32_t textHeight) {
  ImagePageLayout page{};
  page.field = PrintField(caps, s);
  if (PrintRectEmpty(page.field)) return page;
  if (s.mode == kPrintPageOnly) {
    page.imageArea = page.field;
    return page;
  }
  const double pt = PrintPointPixels(caps);
  const PrintRect& f = page.field;
  page.title = Intersect(f, PrintRect{f.left, f.top, f.right, f.top + PixelsOf(12.0 * pt)});
  // A title band of 12 points, then a gap of 5: at 8 pixels per point the image starts 136 pixels
  // below the field's top.
  int32_t imageTop = f.top + PixelsOf(12.0 * pt) + PixelsOf(5.0 * pt);
  int32_t imageBottom = f.bottom;
  // A negative height counts as none, and the text gets at most half the field, so a long text
  // cannot push the image out by itself.
  const int32_t height = std::min(std::max(textHeight, 0), ImagePageTextMaxHeight(f));
  if (s.mode == kPrintPageWithText && height > 0) {
    const int32_t inset = PixelsOf(6.0 * pt);
    page.text = Intersect(f, PrintRect{f.left + inset, f.bottom - height, f.right - inset, f.bottom});
    // With the field ending at 3000, a text of 400 and 8 pixels per point, the text starts at 2600
    // and the image ends at 2576.
    imageBottom = f.bottom - height - PixelsOf(3.0 * pt);
  }
  page.imageArea = Intersect(f, PrintRect{f.left, imageTop, f.right, imageBottom});
  return page;
}

double PrintedImageResolution(int32_t pixels, int32_t devicePixels, int32_t logPixels) {
  if (pixels <= 0 || devicePixels <= 0 || logPixels <= 0) return 0;
  // 3000 image pixels on 1500 device pixels at 600 per inch print at 1200 per inch.
  return static_cast<double>(pixels) * logPixels / devicePixels;
}

ImagePlacement PlaceImageInArea(const PrintRect& area, int32_t width, int32_t height, double resolution,
                                const PrintSettings& s, const PrintDeviceCaps& deviceCaps) {
  const PrintDeviceCaps caps = Sane(deviceCaps);
  ImagePlacement placement{PrintRect{0, 0, 0, 0}, 0};
  if (PrintRectEmpty(area) || width <= 0 || height <= 0) return placement;
  const int32_t areaWidth = PrintRectWidth(area), areaHeight = PrintRectHeight(area);
  // An image without a usable resolution is taken as 72 dpi, which also keeps the divisions below
  // away from zero.
  if (!std::isfinite(resolution) || resolution < 1) resolution = 72.0;
  if (s.mode == kPrintPageOnly && (s.flags & kPrintFlagOwnSize)) {
    int32_t w = PixelsOf(width * static_cast<double>(caps.logPixelsX) / resolution);
    int32_t h = PixelsOf(height * static_cast<double>(caps.logPixelsY) / resolution);
    // Own size is kept while it fits and reduced only when a side is too long. 720 pixels at 72
    // dpi take 6000 device pixels on a 600 dpi printer.
    if (w > areaWidth || h > areaHeight) FitAspect(areaWidth, areaHeight, width, height, &w, &h);
    placement.target = Centred(area, w, h);
    return placement;
  }
  int32_t uw = 0, uh = 0, tw = 0, th = 0;
  FitAspect(areaWidth, areaHeight, width, height, &uw, &uh);
  FitAspect(areaWidth, areaHeight, height, width, &tw, &th);
  // 64-bit, since the product of two page sides can pass the 32-bit range. The larger printed area
  // wins and a tie stays upright: 300 x 200 in an area of 2000 x 3000 fills it when turned. The
  // target then has the turned proportions.
  const int64_t upright = static_cast<int64_t>(uw) * uh, turned = static_cast<int64_t>(tw) * th;
  placement.turned = turned > upright ? 1 : 0;
  placement.target = placement.turned ? Centred(area, tw, th) : Centred(area, uw, uh);
  return placement;
}

int32_t IndexRowHeight(const PrintDeviceCaps& deviceCaps, const PrintSettings& s) {
  const PrintDeviceCaps caps = Sane(deviceCaps);
  // The margins and a fixed 600 pixels come off the height before the rows share it. No room gives
  // 0, which LayOutIndexRow answers with an empty layout.
  const int64_t free = static_cast<int64_t>(caps.vertRes) - 600 - Margin(s, 1, caps.logPixelsY) -
                       Margin(s, 3, caps.logPixelsY);
  return free <= 0 ? 0 : static_cast<int32_t>(free / kIndexSheetRows);
}

IndexRowLayout LayOutIndexRow(const PrintDeviceCaps& caps, const PrintSettings& s, int row) {
  IndexRowLayout layout{};
  const PrintRect field = PrintField(caps, s);
  const int32_t w = IndexRowHeight(caps, s);
  if (PrintRectEmpty(field) || w <= 0 || row < 0 || row >= kIndexSheetRows) return layout;
  const double pt = PrintPointPixels(caps);
  // Rows follow each other at w + 100 pixels, below the same 12 + 5 points that the image page
  // keeps for its title.
  const int32_t y = (w + 100) * row + PixelsOf(12.0 * pt) + PixelsOf(5.0 * pt) + field.top;
  // Every second row is shaded, 50 pixels beyond the row at both ends. With w = 500 the band is
  // 600 high, exactly one row step, unless the field cuts it.
  if (row % 2 == 1) layout.shade = Intersect(field, PrintRect{field.left, y - 50, field.right, y + w + 50});
  layout.box = Intersect(field, PrintRect{field.left, y, field.left + kIndexThumbWidth, y + w});
  // A row that falls below the field has an empty box and so gets no text either.
  if (!PrintRectEmpty(layout.box))
    layout.text = Intersect(field, PrintRect{layout.box.right + PixelsOf(4.0 * pt), y, field.right, y + w});
  return layout;
}

// Fits the thumbnail to its box and centres it; unlike PlaceImageInArea it does not try the turned
// position.
PrintRect PlaceThumbnail(const PrintRect& box, int32_t width, int32_t height) {
  if (PrintRectEmpty(box) || width <= 0 || height <= 0) return PrintRect{0, 0, 0, 0};
  int32_t w = 0, h = 0;
  FitAspect(PrintRectWidth(box), PrintRectHeight(box), width, height, &w, &h);
  return Centred(box, w, h);
}
