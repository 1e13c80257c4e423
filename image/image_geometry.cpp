// Geometry: turns, crops, fitted copies and resampling to a resolution.
#include <cmath>
#include <cstdint>

#include "image_operations.h"
#include "image_primitives.h"
#include "library_access.h"
#include "platform/image_library/image_library.h"

namespace {

constexpr int32_t kMaxNewSide = 32000;

bool IsEmpty(const ImageRecord* image) { return image->imageHandle < 0 || !image->imageBits; }

// With a K plane beside it the main plane holds three channels, whatever the record's channel
// count says.
int32_t MainChannels(const ImageRecord* image) { return image->kHandle >= 0 ? 3 : image->channels; }

// Relocks after a library call; a record that cannot be locked is made empty.
int Relock(ImageRecord* image, int promote) {
  if (LockImageDib(image, promote)) return 1;
  MakeImageEmpty(image);
  return 0;
}

// Casting a double outside the int range is undefined in C++, so such values become 0. NaN fails
// both comparisons and becomes 0 too.
int32_t Truncate(double v) { return v > -2147483648.0 && v < 2147483647.0 ? static_cast<int32_t>(v) : 0; }

bool UsableDpi(double dpi) { return dpi > 0 && std::isfinite(dpi); }

// Scales the resolution with the width, so the picture keeps its printed size: 3000 pixels at 300
// dpi fitted to 600 pixels become 60 dpi. A destination that cannot be locked is freed before 0 is
// returned.
int FitInto(const ImageRecord* source, ImageRecord* destination, int32_t box, int fast) {
  int32_t width, height;
  FittedSize(source->width, source->height, box, &width, &height);
  if (!ResampleImage(source, destination, width, height, fast)) return 0;
  if (!LockImageDib(destination, 0)) {
    FreeImage(destination);
    return 0;
  }
  destination->resolution = source->width > 0 ? source->resolution * width / source->width : source->resolution;
  return 1;
}

}  // namespace

// The size is cleared separately because FreeImage leaves it standing, and an empty record must
// not claim pixels.
void MakeImageEmpty(ImageRecord* image) {
  FreeImage(image);
  image->width = image->height = 0;
}

int RotateImage(ImageRecord* image, double degrees) {
  if (IsEmpty(image) || !std::isfinite(degrees)) return 0;
  // The library gets the complementary angle in hundredths of a degree: 90 becomes 270 * 100 +
  // 0.5, cut to 27000. The half rounds to the nearest hundredth.
  const int32_t hundredths = Truncate((360 - degrees) * 100 + 0.5);
  UnlockImageDib(image);
  if (LibRotateImage(image->imageHandle, hundredths) < 0) {
    Relock(image, 1);
    return 0;
  }
  if (image->kHandle >= 0 && LibRotateImage(image->kHandle, hundredths) < 0) {
    // Turn the main plane back, so the planes stay one image.
    if (LibRotateImage(image->imageHandle, -hundredths) < 0) {
      // With one plane turned and the other not, the two no longer match, so the image is given
      // up.
      MakeImageEmpty(image);
      return 0;
    }
    Relock(image, 1);
    return 0;
  }
  return Relock(image, 1);
}

// The crop's angle goes before the record's own rotation. The result 0 covers both nothing to turn
// and a failed turn.
int RotateImageByRecord(ImageRecord* image) {
  const double angle = image->cropAngle != 0 ? image->cropAngle : image->rotation;
  if (angle == 0) return 0;
  return RotateImage(image, angle);
}

// Gives 1 after a crop, 0 when the rectangle already covers the whole image and -1 on failure, so
// callers must test for a negative result and not for zero.
int CropImageToRect(ImageRecord* image) {
  if (IsEmpty(image)) return -1;
  if (image->cropLeft == 0 && image->cropTop == 0 && Truncate(image->cropRight) == image->width &&
      Truncate(image->cropBottom) == image->height) {
    return 0;
  }
  int32_t x = Truncate(image->cropLeft), y = Truncate(image->cropTop);
  // Left and top are cut down while right and bottom go up, so partly covered pixels stay in:
  // edges 10.4 and 20.3 become 10 and 21, a width of 11.
  int32_t right = Truncate(image->cropRight + 0.99), bottom = Truncate(image->cropBottom + 0.99);
  // The rectangle is clipped to the image; nothing left of it is a failure.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (right > image->width) right = image->width;
  if (bottom > image->height) bottom = image->height;
  if (right <= x || bottom <= y) return -1;
  const int32_t width = right - x, height = bottom - y;
  UnlockImageDib(image);
  int32_t k = -1;
  if (image->kHandle >= 0) {
    // The K plane is cropped first and into a copy. If the main plane then fails, deleting that
    // copy is enough to keep both planes at the old size.
    k = CopyCroppedLibraryImage(image->kHandle, x, y, image->width, image->height, width, height, 1);
    if (k < 0) {
      Relock(image, 1);
      return -1;
    }
  }
  const int32_t main =
      CropLibraryImage(image->imageHandle, x, y, image->width, image->height, width, height, MainChannels(image));
  if (main < 0) {
    if (k >= 0) LibDeleteImage(k);
    Relock(image, 1);
    return -1;
  }
  image->imageHandle = main;
  if (k >= 0) {
    LibDeleteImage(image->kHandle);
    image->kHandle = k;
  }
  return Relock(image, 1) ? 1 : -1;
}

// Computes a * b / c with a 64-bit product, rounding halves away from zero: 7 * 1 / 2 gives (7 +
// 1) / 2 = 4, and -7 gives -4. A zero divisor or a result beyond 32 bits gives -1, which a caller
// cannot tell from a true -1.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -static_cast<int64_t>(c) : c);
  const int64_t result = negative ? -magnitude : magnitude;
  return result > INT32_MAX || result < INT32_MIN ? -1 : static_cast<int32_t>(result);
}

// The longer side becomes the box and the shorter one gets the same proportional change: 3000 x
// 2000 in a box of 600 gives 2000 + (2000 * -2400 / 3000) = 400. Images smaller than the box are
// enlarged.
void FittedSize(int32_t width, int32_t height, int32_t box, int32_t* fittedWidth, int32_t* fittedHeight) {
  if (width < height) {
    *fittedHeight = box;
    *fittedWidth = width + MulDivRound(width, box - height, height);
  } else if (width > height) {
    *fittedWidth = box;
    *fittedHeight = height + MulDivRound(height, box - width, width);
  } else {
    *fittedWidth = *fittedHeight = box;
  }
}

int MakeFittedCopy(const ImageRecord* source, ImageRecord* destination, int32_t box) {
  return IsEmpty(source) ? 0 : FitInto(source, destination, box, 0);
}

int MakeFittedCopyFast(const ImageRecord* source, ImageRecord* destination, int32_t box) {
  return IsEmpty(source) ? 0 : FitInto(source, destination, box, 1);
}

int FitImageInBox(ImageRecord* image, int32_t box) {
  if (IsEmpty(image)) return 0;
  int32_t width, height;
  FittedSize(image->width, image->height, box, &width, &height);
  return ResizeImage(image, width, height);
}

// Plans sizes without touching an image. A step of 0 x 0 tells the caller to resize directly, and
// the outputs are written only when the plan is possible.
bool PlanDpiResample(int32_t width, int32_t height, double oldDpi, int32_t dpi, int32_t* stepWidth,
                     int32_t* stepHeight, int32_t* newWidth, int32_t* newHeight) {
  if (!UsableDpi(oldDpi) || dpi <= 0 || width < 1 || height < 1) return false;
  // Adding 0.99 before the cut rounds a part pixel up: 1001 pixels at 300 dpi taken to 72 dpi are
  // 240.24, which becomes 241. The limits are tested while the values are still doubles, so the
  // casts below cannot overflow.
  const double h = std::trunc(dpi * (height / oldDpi) + 0.99);
  const double w = std::trunc(dpi * (width / oldDpi) + 0.99);
  if (!(w >= 1 && w <= kMaxNewSide && h >= 1 && h <= kMaxNewSide)) return false;
  *newWidth = static_cast<int32_t>(w);
  *newHeight = static_cast<int32_t>(h);
  // For 8000 pixels the limit is 1000: a new width of 900 goes through a step of 2000, a new width
  // of 1000 does not.
  const bool step = *newWidth < width / 8;
  *stepWidth = step ? width / 4 : 0;
  *stepHeight = step ? height / 4 : 0;
  return true;
}

int ResampleToDpi(ImageRecord* image, int32_t dpi) {
  if (IsEmpty(image)) return 0;
  // A valid crop brings its own resolution, which then describes the pixels better than the
  // record's general one.
  const double old = image->cropValid ? image->cropResolution : image->resolution;
  int32_t stepWidth, stepHeight, width, height;
  if (!PlanDpiResample(image->width, image->height, old, dpi, &stepWidth, &stepHeight, &width, &height)) return 0;
  // Large reductions go through a quarter-size step; the image changes only when the
  // whole resize succeeded.
  ImageRecord step{}, resized{};
  const ImageRecord* from = image;
  if (stepWidth > 0) {
    if (!ResizeImageInto(image, &step, stepWidth, stepHeight)) return 0;
    from = &step;
  }
  const int done = ResizeImageInto(from, &resized, width, height);
  // The step image is freed before the result is tested, so it does not leak on failure.
  if (from == &step) FreeImage(&step);
  if (!done) return 0;
  // Assigning the resized record replaces every field, so the old planes must be freed first and
  // whatever is read below comes from the new record.
  FreeImage(image);
  *image = resized;
  if (!LockImageDib(image, 0)) {
    MakeImageEmpty(image);
    return 0;
  }
  image->resolution = dpi;
  if (image->inputResolution == 0) image->inputResolution = dpi;
  // The crop rectangle and its resolution belong to the old pixels; left valid, they would be used
  // again on the next resample.
  image->cropValid = 0;
  return 1;
}

// Changes the stored number and no pixels. A dpi of 0 asks for the crop's resolution, or for the
// present one when there is no valid crop.
int SetImageResolution(ImageRecord* image, double dpi) {
  if (dpi == 0) dpi = image->cropValid ? image->cropResolution : image->resolution;
  image->resolution = dpi;
  return 1;
}
