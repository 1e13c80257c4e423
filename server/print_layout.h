// Page geometry of the printed pages: the channel's stored print settings made sane,
// margins and point size in device pixels, the title, text and image areas of an image
// page, the fitted and turned image, the rows of an index sheet. Plain arithmetic on
// the device's capabilities, so that the Win32 side only asks the device and draws.
//
// Every rectangle is left, top, right, bottom with right and bottom exclusive and lies
// inside the print field (the page inside the margins); an empty rectangle means
// "nothing to print there".
#pragma once
#include <cstdint>

struct ChannelRecord;

struct PrintRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
inline int32_t PrintRectWidth(const PrintRect& r) { return r.right - r.left; }
inline int32_t PrintRectHeight(const PrintRect& r) { return r.bottom - r.top; }
inline bool PrintRectEmpty(const PrintRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// What the printing code asks of the device (GetDeviceCaps).
struct PrintDeviceCaps {
  int32_t horzRes;     // page width in pixels
  int32_t vertRes;     // page height in pixels
  int32_t logPixelsX;  // pixels per inch
  int32_t logPixelsY;
  int32_t horzSize;    // page width in millimetres
};

enum PrintMode { kPrintPageWithText = 0, kPrintPageOnly = 1, kPrintIndexSheet = 2 };
enum PrintUnit { kPrintUnitInch = 0, kPrintUnitCm = 1 };
constexpr int32_t kPrintFlagBlackAndWhite = 1;
constexpr int32_t kPrintFlagOwnSize = 2;
constexpr double kDefaultCustomPrintResolution = 120.0;  // per inch

// The channel's auto print settings with every stored value brought into its range.
struct PrintSettings {
  int32_t autoPrintOn;
  int32_t mode;             // PrintMode
  int32_t resolutionKind;   // 0 custom, 1 low (50 per inch), 2 medium (100 per inch)
  double customResolution;  // positive and finite, in customUnit
  int32_t customUnit;       // PrintUnit
  int32_t flags;
  int32_t processingInfo;
  int32_t infoUnit;  // PrintUnit of the job text's sizes
  int32_t printOnly;
  int32_t useStyleTemplate;
  double margins[4];  // left, top, right, bottom; finite and not negative
  int32_t marginUnit;
};
PrintSettings ReadPrintSettings(const ChannelRecord& channel);

// The print resolution per inch (50, 100, or the custom value, converted from per cm).
double PrintResolutionPerInch(const PrintSettings& settings);
// The dpi an image is resampled to for printing: the print resolution rounded, kept
// within 10 and the device's pixels per inch (at least 10).
int32_t PrintResampleDpi(const PrintSettings& settings, int32_t logPixelsX);
// The box of an index-sheet thumbnail: two inches at the print resolution, truncated,
// at least 20 pixels (and at most 32,000).
int32_t IndexThumbnailBox(const PrintSettings& settings);

// A margin in device pixels: margin x pixels per inch (inch) or / 2.54 (cm), rounded;
// 0 for a negative or non-finite margin.
int32_t PrintMarginPixels(double margin, int32_t unit, int32_t logPixels);
// Device pixels of one point: HORZRES x 25.4 / (HORZSIZE x 72), or LOGPIXELSY / 72 when
// HORZSIZE is below 1; never negative.
double PrintPointPixels(const PrintDeviceCaps& caps);
// The page inside the margins; empty when the margins leave nothing.
PrintRect PrintField(const PrintDeviceCaps& caps, const PrintSettings& settings);

// Font heights in device pixels: 11 pt text, 13 pt title.
int32_t PrintTextFontHeight(double pointPixels);
int32_t PrintTitleFontHeight(double pointPixels);

// The parts of an image page.
struct ImagePageLayout {
  PrintRect field;      // the page inside the margins
  PrintRect title;      // the title band (empty in mode 1)
  PrintRect text;       // the text box at the bottom (empty unless mode 0 with text)
  PrintRect imageArea;  // what is left for the image
};
// The width the mode 0 text is measured for: the field width minus 12 pt (at least 0).
int32_t ImagePageTextWidth(const PrintRect& field, double pointPixels);
// The tallest text box: half the field height.
int32_t ImagePageTextMaxHeight(const PrintRect& field);
// The page of `mode` with a text measured `textHeight` pixels high (cut to the
// maximum; 0 for no text).
ImagePageLayout LayOutImagePage(const PrintDeviceCaps& caps, const PrintSettings& settings, int32_t textHeight);

// Where the image goes in its area.
struct ImagePlacement {
  PrintRect target;  // centred in the area; empty when nothing prints
  int32_t turned;    // 1: the image is printed turned by 90 degrees
};
// Mode 1 with the own-size flag: the image's own printed size (fitted when larger than
// the area); otherwise the larger of the upright and the turned fit, upright on ties.
// A resolution below 1 (or not finite) counts 72 dpi.
ImagePlacement PlaceImageInArea(const PrintRect& area, int32_t width, int32_t height, double resolution,
                                const PrintSettings& settings, const PrintDeviceCaps& caps);
// The resolution that makes `pixels` image pixels cover `devicePixels` on a device of
// `logPixels` per inch (what ResampleToDpi starts from).
double PrintedImageResolution(int32_t pixels, int32_t devicePixels, int32_t logPixels);

// One row k (0..4) of an index sheet.
constexpr int kIndexSheetRows = 5;
constexpr int32_t kIndexThumbWidth = 500;
struct IndexRowLayout {
  PrintRect shade;  // the shaded band of odd rows (empty on even rows)
  PrintRect box;    // the thumbnail's box
  PrintRect text;   // the row's text, right of the box
};
// Row height w = (VERTRES - 600 - top - bottom margin) / 5; 0 or less prints nothing.
int32_t IndexRowHeight(const PrintDeviceCaps& caps, const PrintSettings& settings);
// Row k at y = (w + 100) x k + 12 pt + 5 pt + top margin; all parts cut to the field.
IndexRowLayout LayOutIndexRow(const PrintDeviceCaps& caps, const PrintSettings& settings, int row);
// The thumbnail of width x height centred in its box at the largest fitting size.
PrintRect PlaceThumbnail(const PrintRect& box, int32_t width, int32_t height);
