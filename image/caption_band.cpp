// The caption band's geometry, logos and join. The band is drawn as 24-bit pixels on
// the platform's surface, taken into an image of the band's width and 800 rows, made
// grey for grey and Lab images, given its logos, and its rows (or, turned, its columns)
// that hold something are joined to the image.
#include "caption_band.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image_loading.h"
#include "image_operations.h"
#include "library_access.h"
#include "load_file_set.h"

namespace {

bool IsEmpty(const ImageRecord* image) { return image->imageHandle < 0 || !image->imageBits; }

// Portrait: the width and a twentieth of it are still less than the height.
bool IsPortrait(int32_t width, int32_t height) {
  return static_cast<int64_t>(std::trunc(static_cast<double>(width) * 1.05)) < height;
}

// An image record that frees its planes when it goes.
class OwnedImage {
 public:
  OwnedImage() { InitImageRecord(&image_); }
  ~OwnedImage() {
    FreeImage(&image_);
    FreeImageDataBlocks(&image_);
  }
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ImageRecord* get() { return &image_; }
  bool present() const { return !IsEmpty(&image_); }

 private:
  ImageRecord image_;
};

// A logo file through the image-file library, whole; false when it cannot be read.
bool LoadLogo(const char* field, ImageRecord* logo) {
  char path[256];
  std::memcpy(path, field, sizeof path);
  path[255] = 0;
  if (!path[0]) return false;
  const LoadFileSetFunctions& files = GetLoadFileSetFunctions();
  InputFileSet set{};
  if (!files.open || !files.open(&set, path)) return false;
  DetectFileKind(logo, &set);
  logo->cropValid = 0;
  LoadImageThroughLibrary(logo, &set, 0);
  files.close(&set);
  FreeImageDataBlocks(logo);
  if (logo->imageHandle < 0) return false;
  if (!LockImageDib(logo, 1)) {
    FreeImage(logo);
    return false;
  }
  return true;
}

// The logo in the band's form: grey on a grey band, 24-bit on an RGB band.
bool MatchLogoForm(ImageRecord* logo, bool greyBand) {
  if (greyBand && logo->channels == 3) return ConvertImageRgbToGrey(logo, nullptr, nullptr, nullptr) == 1;
  if (!greyBand && logo->channels == 1) return ConvertGreyToRgb(logo) == 1;
  return logo->channels == (greyBand ? 1 : 3);
}

// The surface that the drawing services made, released at the end.
class Surface {
 public:
  Surface(const CaptionBandDrawing& drawing, int32_t width, const uint8_t* font) : drawing_(drawing) {
    if (drawing.createSurface && drawing.drawText && drawing.surfaceRow && drawing.destroySurface) {
      surface_ = drawing.createSurface(width, kCaptionSurfaceHeight, font);
    }
  }
  ~Surface() {
    if (surface_) drawing_.destroySurface(surface_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  CaptionSurface* get() const { return surface_; }

 private:
  const CaptionBandDrawing& drawing_;
  CaptionSurface* surface_ = nullptr;
};

// The band's rows from the surface: its first `width` pixels of each of its 800 rows.
bool TakeSurface(const CaptionBandDrawing& drawing, CaptionSurface* surface, int32_t width, ImageRecord* band) {
  if (!CreateImage(band, width, kCaptionSurfaceHeight, 3)) return false;
  for (int32_t y = 0; y < kCaptionSurfaceHeight; ++y) {
    const uint8_t* row = drawing.surfaceRow(surface, y);
    if (!row) return false;
    std::memcpy(PlaneRow(band->imageBits, width, kCaptionSurfaceHeight, 3, y), row, static_cast<size_t>(width) * 3);
  }
  return true;
}

// A grey band as Lab pixels: L = g, a = b = 0 (bytes b, a, L).
bool GreyBandToLab(ImageRecord* band) {
  OwnedImage lab;
  if (!CreateImage(lab.get(), band->width, band->height, 3)) return false;
  const size_t greyStride = static_cast<size_t>(PlaneRowBytes(band->width, 1));
  const size_t labStride = static_cast<size_t>(PlaneRowBytes(band->width, 3));
  for (int32_t y = 0; y < band->height; ++y) {
    const uint8_t* g = band->imageBits + greyStride * y;
    uint8_t* p = lab.get()->imageBits + labStride * y;
    for (int32_t x = 0; x < band->width; ++x, p += 3) p[0] = 0, p[1] = 0, p[2] = g[x];
  }
  FreeImage(band);
  *band = *lab.get();
  band->labFlag = 1;
  InitImageRecord(lab.get());
  return true;
}

// Joins the first `rows` rows of the band below the image, or turns it a quarter to
// the left (its top row becoming its left column) and joins that many columns at the
// image's right.
bool JoinBand(ImageRecord* image, ImageRecord* band, int32_t rows, bool turned) {
  if (turned && RotateImage(band, 270) != 1) return false;
  return AppendImage(image, band, rows, turned ? 1 : 0) >= 0;
}

}  // namespace

bool PlanCaptionBand(int32_t imageWidth, int32_t imageHeight, int longestSide, int32_t leftLogoWidth,
                     CaptionBandLayout* layout) {
  const bool turned = longestSide == 1 && IsPortrait(imageWidth, imageHeight);
  const int64_t band = turned ? imageHeight : imageWidth;
  const int64_t surface = (band + 3) & ~int64_t{3};
  // The surface's rows of 3-byte pixels must stay within 2^31 bytes.
  if (band < 1 || surface * 3 * kCaptionSurfaceHeight > 0x7FFFFFFF) return false;
  layout->bandWidth = static_cast<int32_t>(band);
  layout->surfaceWidth = static_cast<int32_t>(surface);
  layout->textLeft = leftLogoWidth > 0 ? leftLogoWidth + kCaptionMargin : kCaptionMargin;
  layout->textRight = layout->surfaceWidth - kCaptionMargin;
  layout->turned = turned ? 1 : 0;
  return true;
}

int AddCaptionBand(ImageRecord* image, const CaptionBandSettings* settings) {
  if (!image || !settings || IsEmpty(image)) return 0;
  if (image->channels == 4 || image->kBits) return 1;
  const bool lab = image->channels == 3 && image->labFlag;
  const bool grey = image->channels == 1 || lab;

  OwnedImage left, bottom;
  const bool hasLeft = settings->leftLogoOn && LoadLogo(settings->leftLogoFile, left.get());
  const bool hasBottom = settings->bottomLogoOn && LoadLogo(settings->bottomLogoFile, bottom.get());
  if ((hasLeft && !MatchLogoForm(left.get(), grey)) || (hasBottom && !MatchLogoForm(bottom.get(), grey))) return 0;

  CaptionBandLayout layout;
  if (!PlanCaptionBand(image->width, image->height, settings->longestSide, hasLeft ? left.get()->width : 0, &layout)) {
    return 0;
  }
  int64_t height = hasLeft ? left.get()->height : 0;

  const CaptionBandDrawing& drawing = GetCaptionBandDrawing();
  const Surface surface(drawing, layout.surfaceWidth, settings->font);
  if (!surface.get()) return 0;

  char text[kCaptionBandTextBytes];
  const int32_t length = ChooseCaptionBandText(image->mainMetadata, settings, text);
  int64_t textBottom = 0;
  if (length > 0 && layout.textRight - layout.textLeft >= 1) {
    const int32_t measured = drawing.drawText(surface.get(), text, length, layout.textLeft, kCaptionTextTop,
                                              layout.textRight, kCaptionTextBottom);
    if (measured < 0) return 0;
    textBottom = static_cast<int64_t>(measured) + 4;
    height = std::max(height, textBottom);
  }

  OwnedImage band;
  if (!TakeSurface(drawing, surface.get(), layout.bandWidth, band.get())) return 0;
  if (grey && ConvertImageRgbToGrey(band.get(), nullptr, nullptr, nullptr) != 1) return 0;
  if (hasLeft) PasteImage(band.get(), left.get(), 0, 0);
  if (hasBottom) {
    PasteImage(band.get(), bottom.get(), layout.textLeft, static_cast<int32_t>(std::min<int64_t>(textBottom, kCaptionSurfaceHeight)));
    height = std::max(height, textBottom + bottom.get()->height);
  }
  if (lab && !GreyBandToLab(band.get())) return 0;

  const int32_t rows = static_cast<int32_t>(std::min<int64_t>(height, kCaptionSurfaceHeight));
  if (rows <= 0) return 1;
  return JoinBand(image, band.get(), rows, layout.turned != 0) ? 1 : 0;
}
