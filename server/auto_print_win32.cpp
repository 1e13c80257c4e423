// The pages of auto print on the channel's printer: one image page, or an index sheet.
// Each page is one document ("Platewell", no data type) of one page; every spooler call
// is checked, a failure aborts the document, and the device context and fonts are
// deleted on every path.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "image/image_operations.h"
#include "server/auto_print.h"
#include "server/job_report_data.h"
#include "server/panel_drawing_win32.h"
#include "server/printer_dc_win32.h"
#include "server/printer_device_mode.h"

namespace {

constexpr char kDocumentName[] = "Platewell";
constexpr COLORREF kShade = RGB(240, 240, 240);
// DT_NOPREFIX prints an ampersand in a path as it is, and DT_PATH_ELLIPSIS shortens a path that is
// too long for the band.
constexpr UINT kTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX;
// Used for measuring and for drawing alike; if the two differed, the text would wrap differently
// from the height reserved for it.
constexpr UINT kPageTextFormat = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
constexpr UINT kRowTextFormat = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

// The printer of a stored device mode, its capabilities and fonts, and the one
// document printed on it.
class PrintJob {
 public:
  // A failure leaves dc_ null and shows only through Ready(), so callers must test that before
  // anything else.
  explicit PrintJob(const uint8_t* deviceMode) {
    char name[kDeviceNameChars + 1];
    if (!deviceMode || !GetDeviceModeName(deviceMode, name)) return;
    uint8_t seed[kDeviceModeBytes];
    const size_t seedBytes = CheckedDeviceMode(deviceMode, seed);
    monochrome_ = DeviceModeIsMonochrome(seed, seedBytes);
    // When no usable bytes came back from the check, the device context is created with a null
    // device mode, by printer name alone.
    dc_ = CreatePrinterDc(name, seedBytes ? reinterpret_cast<const DEVMODEA*>(seed) : nullptr);
    if (!dc_) return;
    caps_ = GetPrintDeviceCaps(dc_);
    const double pt = PrintPointPixels(caps_);
    // A negative height asks GDI for the character height rather than the cell height, which would
    // include internal leading.
    text_ = CreateFontA(-PrintTextFontHeight(pt), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    title_ = CreateFontA(-PrintTitleFontHeight(pt), 0, 0, 0, FW_SEMIBOLD, TRUE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    // The font that came with the device context is remembered, because it must be selected again
    // before the two fonts are deleted.
    oldFont_ = static_cast<HFONT>(SelectObject(dc_, text_));
  }
  // Not copyable: two objects would abort the same document and delete the same handles.
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  ~PrintJob() {
    if (!dc_) return;
    // Catches a return between Begin and End that did not go through Fail.
    if (started_ && !ended_) GetPrinterDcProvider().AbortDoc(dc_);
    // GDI does not delete a font that is still selected, so the old one goes back first and the
    // device context goes last.
    SelectObject(dc_, oldFont_);
    if (text_) DeleteObject(text_);
    if (title_) DeleteObject(title_);
    GetPrinterDcProvider().DeleteDc(dc_);
  }

  bool Ready() const { return dc_ != nullptr; }
  HDC Dc() const { return dc_; }
  const PrintDeviceCaps& Caps() const { return caps_; }
  bool Monochrome() const { return monochrome_ != 0; }
  void UseTitleFont() { SelectObject(dc_, title_); }
  void UseTextFont() { SelectObject(dc_, text_); }

  // StartDoc and StartPage; false (document aborted) when either fails.
  bool Begin() {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = kDocumentName;
    info.lpszDatatype = nullptr;
    PrinterDcProvider& p = GetPrinterDcProvider();
    // started_ is still false at this point, so no abort is sent for a document that never began.
    if (p.StartDoc(dc_, &info) <= 0) return false;
    started_ = true;
    if (p.StartPage(dc_) <= 0) return Fail();
    // Text is drawn without a background box, so the shading of index rows stays visible behind
    // it.
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    return true;
  }
  // EndPage and EndDoc; false (document aborted) when either fails.
  bool End() {
    PrinterDcProvider& p = GetPrinterDcProvider();
    if (p.EndPage(dc_) <= 0) return Fail();
    if (p.EndDoc(dc_) <= 0) return Fail();
    ended_ = true;
    return true;
  }
  // Marks the document as ended, so that the destructor does not abort it a second time. The false
  // result lets callers return it directly, as 0 in the print functions.
  bool Fail() {
    if (started_ && !ended_) GetPrinterDcProvider().AbortDoc(dc_);
    ended_ = true;
    return false;
  }

 private:
  HDC dc_ = nullptr;
  PrintDeviceCaps caps_{};
  int monochrome_ = 0;
  HFONT text_ = nullptr;
  HFONT title_ = nullptr;
  HFONT oldFont_ = nullptr;
  bool started_ = false;
  bool ended_ = false;
};

// A top-down DIB of an RGB (blue, green, red) or grey image, rows padded to 4.
class PrintDib {
 public:
  // Copies the pixels, so later changes to the image do not affect the bitmap. An image that
  // cannot be used leaves bits_ null, and Draw then answers false.
  explicit PrintDib(const ImageRecord& image) {
    if (!image.imageBits || image.width < 1 || image.height < 1) return;
    if (image.channels != 3 && image.channels != 1) return;
    const int64_t rowBytes = PlaneRowBytes(image.width, image.channels);
    // Worked out in 64 bits, so a large image is caught by the limit below instead of overflowing.
    const int64_t bytes = rowBytes * image.height;
    if (bytes <= 0 || bytes > INT32_MAX) return;
    bits_ = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(bytes)));
    for (int32_t y = 0; y < image.height; ++y) {
      std::memcpy(bits_ + rowBytes * y, PlaneRow(image.imageBits, image.width, image.height, image.channels, y),
                  static_cast<size_t>(rowBytes));
    }
    BITMAPINFOHEADER& h = info_.header;
    h.biSize = sizeof h;
    h.biWidth = image.width;
    // A negative height tells GDI that the first row in memory is the top one.
    h.biHeight = -image.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(image.channels * 8);
    h.biCompression = BI_RGB;
    // An 8-bit bitmap holds colour indexes, so each index i is mapped to the grey (i, i, i).
    if (image.channels == 1) {
      h.biClrUsed = 256;
      for (int i = 0; i < 256; ++i)
        info_.colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    }
    width_ = image.width;
    height_ = image.height;
  }
  PrintDib(const PrintDib&) = delete;
  PrintDib& operator=(const PrintDib&) = delete;
  ~PrintDib() { MemFree(bits_); }

  // StretchDIBits into the target; false when nothing was drawn.
  bool Draw(HDC dc, const PrintRect& target) const {
    if (!bits_) return false;
    const int lines = StretchDIBits(dc, target.left, target.top, PrintRectWidth(target), PrintRectHeight(target), 0, 0,
                                    width_, height_, bits_, reinterpret_cast<const BITMAPINFO*>(&info_),
                                    DIB_RGB_COLORS, SRCCOPY);
    return lines > 0 && lines != static_cast<int>(GDI_ERROR);
  }

 private:
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info_{};
  uint8_t* bits_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

RECT ToRect(const PrintRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The 2-pixel black frame around a printed image, kept on the print field.
void FrameImage(HDC dc, const PrintRect& target, const PrintRect& field) {
  // Each side moves out by 2 pixels but stops at the field. With the field starting at 0, a target
  // at 1 would give -1 and is held at 0.
  const int32_t left = target.left - 2 < field.left ? field.left : target.left - 2;
  const int32_t top = target.top - 2 < field.top ? field.top : target.top - 2;
  const int32_t right = target.right + 2 > field.right ? field.right : target.right + 2;
  const int32_t bottom = target.bottom + 2 > field.bottom ? field.bottom : target.bottom + 2;
  DrawFrame(dc, left, top, right, bottom, RGB(0, 0, 0), 2);
}

// The height the page text takes at `width`, measured in the text font.
int32_t MeasureText(HDC dc, const char* text, int32_t width) {
  if (!text || !text[0] || width <= 0) return 0;
  RECT r{0, 0, width, 0};
  // DT_CALCRECT draws nothing; it wraps the text at the given width and moves r.bottom down to the
  // height needed.
  DrawTextA(dc, text, -1, &r, kPageTextFormat | DT_CALCRECT);
  return r.bottom - r.top;
}

// Resamples to the print resolution for the printed width, makes grey when asked and
// turns; false when a step the page needs failed.
bool PrepareImage(ImageRecord* image, const ImagePlacement& placement, const PrintSettings& settings,
                  const PrintDeviceCaps& caps, bool grey) {
  // The image side that will run across the paper. It is read before the turn, so for a turned
  // image that is the height.
  const int32_t across = placement.turned ? image->height : image->width;
  image->cropValid = 0;
  // Set to the resolution the image has at its printed width, because the resampling below starts
  // from it.
  image->resolution = PrintedImageResolution(across, PrintRectWidth(placement.target), caps.logPixelsX);
  if (!ResampleToDpi(image, PrintResampleDpi(settings, caps.logPixelsX))) return false;
  if (grey && image->channels == 3 && !ConvertImageRgbToGrey(image, nullptr, nullptr, nullptr)) return false;
  // Turned last, since the steps above work with the unturned sides.
  if (placement.turned && !RotateImage(image, 270)) return false;
  return image->imageBits != nullptr;
}

void DrawTitle(PrintJob& job, const PrintRect& band, const JobReportData& report) {
  if (PrintRectEmpty(band)) return;
  char title[64 + 256 + 8];
  // The precision limits reading to the size of each field, so a field filled to its last byte
  // without a terminator is not read beyond its end.
  std::snprintf(title, sizeof title, "%.*s - %.*s", static_cast<int>(sizeof report.channelName), report.channelName,
                static_cast<int>(sizeof report.inputPathAtReport), report.inputPathAtReport);
  job.UseTitleFont();
  RECT r = ToRect(band);
  DrawTextA(job.Dc(), title, -1, &r, kTitleFormat);
  job.UseTextFont();
}

}  // namespace

// Measures, places and prepares before the document is started, so a page with nothing printable
// never reaches the spooler. The text height comes first because the layout depends on it, and the
// placement has to be known before the image can be resampled for it.
int PrintImagePage(ImageRecord* image, const PrintSettings& settings, const uint8_t* deviceMode,
                   const JobReportData& report, const char* text) {
  if (!image || image->width < 1 || image->height < 1) return 0;
  PrintJob job(deviceMode);
  if (!job.Ready()) return 0;
  const PrintDeviceCaps& caps = job.Caps();
  const PrintRect field = PrintField(caps, settings);
  int32_t textHeight = 0;
  if (settings.mode == kPrintPageWithText)
    textHeight = MeasureText(job.Dc(), text, ImagePageTextWidth(field, PrintPointPixels(caps)));
  const ImagePageLayout page = LayOutImagePage(caps, settings, textHeight);
  const ImagePlacement placement =
      PlaceImageInArea(page.imageArea, image->width, image->height, image->resolution, settings, caps);
  if (PrintRectEmpty(placement.target)) return 0;
  // Grey is used when the settings ask for it or when the printer is monochrome.
  const bool grey = (settings.flags & kPrintFlagBlackAndWhite) || job.Monochrome();
  if (!PrepareImage(image, placement, settings, caps, grey)) return 0;
  // Made only after PrepareImage, which may have replaced the pixels and swapped the sides.
  const PrintDib dib(*image);
  if (!job.Begin()) return 0;
  if (settings.mode != kPrintPageOnly) DrawTitle(job, page.title, report);
  if (!PrintRectEmpty(page.text)) {
    RECT r = ToRect(page.text);
    DrawTextA(job.Dc(), text, -1, &r, kPageTextFormat);
  }
  if (!dib.Draw(job.Dc(), placement.target)) return job.Fail();
  FrameImage(job.Dc(), placement.target, page.field);
  return job.End() ? 1 : 0;
}

// Fits all rows on one page in a single document. A picture that cannot be drawn aborts the whole
// sheet, not just its row.
int PrintIndexSheet(IndexSheetSlot* slots, int count, const PrintSettings& settings, const uint8_t* deviceMode) {
  if (!slots || count <= 0) return 0;
  // Slots beyond the rows of one sheet are not printed.
  if (count > kIndexSheetRows) count = kIndexSheetRows;
  PrintJob job(deviceMode);
  if (!job.Ready()) return 0;
  const PrintDeviceCaps& caps = job.Caps();
  const PrintRect field = PrintField(caps, settings);
  if (IndexRowHeight(caps, settings) < 1 || PrintRectEmpty(field)) return 0;
  const bool grey = (settings.flags & kPrintFlagBlackAndWhite) || job.Monochrome();
  if (!job.Begin()) return 0;
  for (int k = 0; k < count; ++k) {
    const IndexRowLayout row = LayOutIndexRow(caps, settings, k);
    // The shade is filled first, because it would otherwise cover the picture and text of its row.
    if (!PrintRectEmpty(row.shade))
      FillRectWithPen(job.Dc(), row.shade.left, row.shade.top, row.shade.right, row.shade.bottom, kShade, kShade);
    ImageRecord& image = slots[k].image;
    // Changes the slot's own image; one that already has a single channel is left as it is.
    if (grey && image.channels == 3) ConvertImageRgbToGrey(&image, nullptr, nullptr, nullptr);
    const PrintRect target = PlaceThumbnail(row.box, image.width, image.height);
    // A row without room or pixels for a picture still prints its text.
    if (!PrintRectEmpty(target)) {
      const PrintDib dib(image);
      if (!dib.Draw(job.Dc(), target)) return job.Fail();
      FrameImage(job.Dc(), target, field);
    }
    if (!PrintRectEmpty(row.text)) {
      RECT r = ToRect(row.text);
      DrawTextA(job.Dc(), slots[k].text, -1, &r, kRowTextFormat);
    }
  }
  return job.End() ? 1 : 0;
}
