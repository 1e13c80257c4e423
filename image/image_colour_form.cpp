// Changes of colour form: RGB to grey, grey to RGB, RGB to an 8-bit palette.

#include "base/image_block.h"
#include "encoder_services.h"
#include "image_operations.h"
#include "image_primitives.h"
#include "platform/image_library/image_library.h"

namespace {

// A negative handle marks a record without an image; bits are null while the plane is not locked,
// so an unlocked image counts as empty here too.
bool IsEmpty(const ImageRecord* image) { return image->imageHandle < 0 || !image->imageBits; }

using CubeMapper = int (*)(const uint8_t*, int64_t, uint8_t*, int64_t, int32_t, int32_t);

// Replaces the main plane by `handle` (an unlocked 8-bit plane of the image's size).
int TakeIndexedPlane(ImageRecord* image, int32_t handle, const uint8_t* palette) {
  // The size is not set again for the new plane: width and height stay in the record across
  // FreeImage. From the next line on the record holds the handle, so the caller must not delete
  // it, even when 0 comes back.
  FreeImage(image);
  image->imageHandle = handle;
  if (palette) LibSetPalette(handle, palette);
  if (!LockImageDib(image, 0)) {
    MakeImageEmpty(image);
    return 0;
  }
  image->channels = 1;
  return 1;
}

// An 8-bit plane of web-palette indices made by `map` from the 24-bit plane.
int MapToCube(ImageRecord* image, CubeMapper map) {
  // A mapping service that is not there gives 0 and leaves the image as it was.
  if (IsEmpty(image) || image->channels != 3 || !map) return 0;
  uint8_t* bits;
  void* memory;
  const int32_t handle = CreateImageDib(&bits, &memory, image->width, image->height, 1);
  if (handle < 0) return 0;
  const bool ok = map(image->imageBits, PlaneRowBytes(image->width, 3), bits, PlaneRowBytes(image->width, 1),
                      image->width, image->height) != 0;
  // TakeIndexedPlane expects an unlocked plane and takes its own lock, so this one is given up
  // first, on failure as well.
  UnlockImageBlock(memory);
  if (!ok) {
    LibDeleteImage(handle);
    return 0;
  }
  return TakeIndexedPlane(image, handle, WebPalette());
}

// A reduction done by the library in place.
int LibraryReduction(ImageRecord* image, int (*reduce)(int32_t)) {
  // The library works on the handle, so the record's lock is given up for the call. It is taken
  // again even when the reduction failed, which leaves the caller a usable three-channel image
  // with the result 0.
  UnlockImageDib(image);
  const bool ok = reduce(image->imageHandle) >= 0;
  if (!LockImageDib(image, 0)) {
    MakeImageEmpty(image);
    return 0;
  }
  if (!ok) return 0;
  image->channels = 1;
  return 1;
}

int OptimisedPalette(int32_t handle) { return LibReduceToOptimisedPalette(handle); }
int Colours256(int32_t handle) { return LibReduceColours(handle, 8, 0, 256); }

}  // namespace

int ConvertImageRgbToGrey(ImageRecord* image, const uint8_t* blueTable, const uint8_t* greenTable,
                          const uint8_t* redTable) {
  if (IsEmpty(image) || image->channels != 3) return 0;
  // The grey plane is built in a record of its own, so the RGB image survives when no memory can
  // be had.
  ImageRecord grey{};
  if (!CreateImage(&grey, image->width, image->height, 1)) return 0;
  RgbRowsToGrey(image->imageBits, grey.imageBits, image->width, image->height, blueTable, greenTable, redTable);
  FreeImage(image);
  // Handle, memory and bits move over together with their lock; the local record is dropped
  // without FreeImage because the plane now belongs to the image.
  image->imageHandle = grey.imageHandle;
  image->imageMemory = grey.imageMemory;
  image->imageBits = grey.imageBits;
  image->channels = 1;
  return 1;
}

int ConvertGreyToRgb(ImageRecord* image) {
  if (IsEmpty(image) || image->channels != 1) return 0;
  UnlockImageDib(image);
  const bool ok = LibConvertTo24Bit(image->imageHandle) >= 0;
  // Nothing here sets the channel count, so success rests on the relock bringing it from 1 to 3.
  if (!LockImageDib(image, 1)) {
    MakeImageEmpty(image);
    return 0;
  }
  return ok && image->channels == 3 ? 1 : 0;
}

int ConvertRgbToCubePalette(ImageRecord* image) {
  return MapToCube(image, GetIndexedColourServices().ditherToCube);
}

int ConvertRgbToIndexed(ImageRecord* image, int noDither, int webPalette) {
  if (IsEmpty(image) || image->channels != 3) return 0;
  const IndexedColourServices& colours = GetIndexedColourServices();
  // The web palette goes through a new plane; without it the library picks the colours in place.
  if (webPalette) return MapToCube(image, noDither ? colours.nearestCubeColour : colours.ditherToCube);
  return LibraryReduction(image, noDither ? OptimisedPalette : Colours256);
}
