// Changes of colour form: RGB to grey, grey to RGB, RGB to an 8-bit palette.
#include <cstring>

#include "base/image_block.h"
#include "encoder_services.h"
#include "image_operations.h"
#include "image_primitives.h"
#include "platform/image_library/image_library.h"

namespace {

bool IsEmpty(const ImageRecord* image) { return image->imageHandle < 0 || !image->imageBits; }

struct WebPaletteTable {
  uint8_t entries[1024];
  WebPaletteTable() {
    static const uint8_t kCube[6] = {255, 204, 153, 102, 51, 0};
    static const uint8_t kRamp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    std::memset(entries, 0, sizeof entries);
    int n = 0;
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6 && n < 215; ++b, ++n) Set(n, kCube[r], kCube[g], kCube[b]);
      }
    }
    for (int i = 0; i < 10; ++i) {
      Set(215 + i, kRamp[i], 0, 0);
      Set(225 + i, 0, kRamp[i], 0);
      Set(235 + i, 0, 0, kRamp[i]);
      Set(245 + i, kRamp[i], kRamp[i], kRamp[i]);
    }
    Set(255, 0, 0, 0);
  }
  void Set(int i, uint8_t r, uint8_t g, uint8_t b) {
    entries[4 * i] = b, entries[4 * i + 1] = g, entries[4 * i + 2] = r, entries[4 * i + 3] = 0;
  }
};

using CubeMapper = int (*)(const uint8_t*, int64_t, uint8_t*, int64_t, int32_t, int32_t);

// Replaces the main plane by `handle` (an unlocked 8-bit plane of the image's size).
int TakeIndexedPlane(ImageRecord* image, int32_t handle, const uint8_t* palette) {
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
  if (IsEmpty(image) || image->channels != 3 || !map) return 0;
  uint8_t* bits;
  void* memory;
  const int32_t handle = CreateImageDib(&bits, &memory, image->width, image->height, 1);
  if (handle < 0) return 0;
  const bool ok = map(image->imageBits, PlaneRowBytes(image->width, 3), bits, PlaneRowBytes(image->width, 1),
                      image->width, image->height) != 0;
  UnlockImageBlock(memory);
  if (!ok) {
    LibDeleteImage(handle);
    return 0;
  }
  return TakeIndexedPlane(image, handle, WebPalette());
}

// A reduction done by the library in place.
int LibraryReduction(ImageRecord* image, int (*reduce)(int32_t)) {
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

const uint8_t* WebPalette() {
  static const WebPaletteTable table;
  return table.entries;
}

int ConvertImageRgbToGrey(ImageRecord* image, const uint8_t* blueTable, const uint8_t* greenTable,
                          const uint8_t* redTable) {
  if (IsEmpty(image) || image->channels != 3) return 0;
  ImageRecord grey{};
  if (!CreateImage(&grey, image->width, image->height, 1)) return 0;
  RgbRowsToGrey(image->imageBits, grey.imageBits, image->width, image->height, blueTable, greenTable, redTable);
  FreeImage(image);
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
  if (webPalette) return MapToCube(image, noDither ? colours.nearestCubeColour : colours.ditherToCube);
  return LibraryReduction(image, noDither ? OptimisedPalette : Colours256);
}
