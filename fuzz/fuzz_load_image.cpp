// The whole load of one input file with the format services installed (the own TIFF
// and JPEG readers, the carrier's metadata, the trailer): any bytes, any crop request
// and flags from the first bytes. The load gives a locked record or 0 with nothing
// left behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/memory.h"
#include "image/format_services.h"
#include "image/image_loading.h"
#include "image/metadata_carrier.h"
#include "platform/image_library/image_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibSetPixelLimit(1 << 16);
  static const bool installed = (InstallImageFormatServices(), true);
  (void)installed;
  static const char* kPath = "fuzz_load_image.input";
  {
    std::ofstream out(kPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CropRequest crop{};
  const bool withCrop = size > 0 && (data[0] & 1);
  if (withCrop && size >= 9) {
    crop.angle = 90.0 * (data[1] % 5);
    crop.left = (data[2] - 64) * 100.0, crop.top = (data[3] - 64) * 100.0;
    crop.right = data[4] * 100.0, crop.bottom = data[5] * 100.0;
    crop.targetWidth = data[6] * 10.0;
  }
  const int images = LibCountImages();
  ImageRecord image{};
  MetadataCarrier main, second;
  InitMetadataCarrier(&main, 0, nullptr);
  InitMetadataCarrier(&second, 0, nullptr);
  image.mainMetadata = &main;
  image.secondMetadata = &second;
  const int loaded = LoadImage(&image, kPath, size > 7 ? data[7] : 0, size > 8 && (data[8] & 2), withCrop ? &crop : nullptr,
                               1, 0, 1);
  if (loaded) {
    if (!image.imageBits || image.width < 1 || image.height < 1) std::abort();
    FreeImage(&image);
  } else if (image.imageHandle != -1) {
    std::abort();
  }
  FreeImageDataBlocks(&image);
  FreeMetadataCarrier(&main);
  FreeMetadataCarrier(&second);
  if (LibCountImages() != images) std::abort();
  return 0;
}
