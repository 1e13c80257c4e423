// The image record as the own JPEG and TIFF readers see it: planes to create and fill,
// the crop the loader asked for, the raw-row import, and where metadata and the ICC
// profile go. The image model implements this over its record (the raw-row import is
// its chunky-buffer and pair builders); tests implement it over plain memory.
#pragma once
#include <cstdint>

struct MetadataCarrier;

// The crop rectangle in pixels of the reference size (right and bottom exclusive).
struct ImageCropRect {
  int32_t referenceWidth;
  int32_t referenceHeight;
  double left, top, right, bottom;
};

class ImageTarget {
 public:
  virtual ~ImageTarget() = default;
  // The main carrier; null when the image has none.
  virtual MetadataCarrier* MainMetadata() = 0;
  // False when no crop is to be applied.
  virtual bool GetCropRect(ImageCropRect* crop) = 0;
  // Rescales the crop edges to an image of this size (the image model's step).
  virtual void RescaleCropRect(int32_t width, int32_t height) = 0;

  // A main plane of 1 or 3 channels and, with `withK`, an 8-bit K plane (CMYK).
  virtual bool CreatePlanes(int32_t width, int32_t height, int32_t channels, bool withK) = 0;
  // Row y from the top, bytes as the plane stores them (3 channels: B, G, R or b, a, L;
  // CMYK: C, M, Y in the main plane).
  virtual uint8_t* MainRow(int32_t y) = 0;
  virtual uint8_t* KRow(int32_t y) = 0;
  // The planes are complete (the image model unlocks them).
  virtual void FinishPlanes() = 0;

  virtual void SetLabFlag(int32_t lab) = 0;
  virtual void SetResolution(double dpi) = 0;
  // Copies the profile.
  virtual void SetIccProfile(const uint8_t* data, int32_t length) = 0;

  // Raw-row import honouring the crop: `rows` rows of `rowPixels` pixels of
  // `components` bytes (grey; R, G, B; C, M, Y, K) from `offset` in `data`, which holds
  // `dataLength` bytes (the readers have checked that the rows lie within it).
  virtual bool ImportChunkyRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t rowPixels,
                                int32_t rows, int32_t components) = 0;
  // Two bytes a pixel; the image gets one channel from the first byte of each pair.
  virtual bool ImportPairRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t rowPixels,
                              int32_t rows) = 0;
};
