// An image target over plain memory for the reader tests: planes as top-down rows,
// imports copied as they are handed over, the crop set by the test.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_target.h"
#include "image/metadata_carrier.h"

namespace fixtures {

// Records what a reader does to its target, so that a test can compare plain fields afterwards.
// Decoded pixels go through CreatePlanes, which has to run before MainRow and KRow give out
// pointers into its two buffers. Pixel blocks that are taken over as they stand go through the two
// import methods, which share one bounds check and one copy. The carrier is set up by the
// constructor and freed by the destructor, so metadata read into it lasts as long as the image.
class TestImage : public ImageTarget {
 public:
  MetadataCarrier carrier;
  bool hasCarrier = true;
  bool cropValid = false;
  ImageCropRect crop{};
  int32_t width = 0, height = 0, channels = 0;
  bool withK = false, finished = false;
  std::vector<uint8_t> main, k;
  int32_t lab = 0;
  double resolution = 0;
  std::string icc;
  // The last import: its kind ("chunky" or "pairs"), the arguments and the pixel bytes.
  std::string importKind;
  // Stays at -1 until an import is tried, which tells "no import" from an import at offset 0.
  int64_t importOffset = -1;
  int32_t importPixels = 0, importRows = 0, importComponents = 0;
  std::string importBytes;
  int32_t rescaledTo[2] = {0, 0};

  TestImage() { InitMetadataCarrier(&carrier, 0, nullptr); }
  ~TestImage() override { FreeMetadataCarrier(&carrier); }

  MetadataCarrier* MainMetadata() override { return hasCarrier ? &carrier : nullptr; }
  bool GetCropRect(ImageCropRect* out) override {
    if (cropValid) *out = crop;
    return cropValid;
  }
  void RescaleCropRect(int32_t w, int32_t h) override {
    rescaledTo[0] = w;
    rescaledTo[1] = h;
  }
  bool CreatePlanes(int32_t w, int32_t h, int32_t c, bool kPlane) override {
    width = w;
    height = h;
    channels = kPlane ? 4 : c;
    withK = kPlane;
    // Filled with 0xEE instead of zero, so bytes that were not written do not pass for black or
    // white.
    main.assign(static_cast<size_t>(w) * h * c, 0xEE);
    k.assign(kPlane ? static_cast<size_t>(w) * h : 0, 0xEE);
    return true;
  }
  // With a K plane channels is 4, but K is stored apart, so a main row takes 3 bytes per pixel: at
  // width 5, row 2 starts at 30.
  uint8_t* MainRow(int32_t y) override { return &main[static_cast<size_t>(y) * width * (withK ? 3 : channels)]; }
  uint8_t* KRow(int32_t y) override { return &k[static_cast<size_t>(y) * width]; }
  void FinishPlanes() override { finished = true; }
  void SetLabFlag(int32_t l) override { lab = l; }
  void SetResolution(double dpi) override { resolution = dpi; }
  void SetIccProfile(const uint8_t* data, int32_t length) override {
    icc.assign(reinterpret_cast<const char*>(data), length);
  }
  bool ImportChunkyRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t pixels, int32_t rows,
                        int32_t components) override {
    return Import("chunky", data, dataLength, offset, pixels, rows, components);
  }
  bool ImportPairRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t pixels, int32_t rows) override {
    return Import("pairs", data, dataLength, offset, pixels, rows, 2);
  }

 private:
  bool Import(const char* kind, const uint8_t* data, int64_t dataLength, int64_t offset, int32_t pixels, int32_t rows,
              int32_t components) {
    importKind = kind;
    importOffset = offset;
    importPixels = pixels;
    importRows = rows;
    importComponents = components;
    const int64_t bytes = static_cast<int64_t>(pixels) * rows * components;
    // The arguments are already recorded here, so a refused import still shows them. An exact fit
    // passes: 32 bytes at offset 400 need a dataLength of 432.
    if (offset < 0 || offset + bytes > dataLength) return false;
    importBytes.assign(reinterpret_cast<const char*>(data + offset), static_cast<size_t>(bytes));
    return true;
  }
};

}  // namespace fixtures
