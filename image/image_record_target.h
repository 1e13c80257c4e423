// The image record as the own JPEG and TIFF readers see it: an ImageTarget whose planes
// are the record's library planes, whose crop is the record's crop and whose raw-row
// import is the image model's builders.
#pragma once
#include <cstdint>

#include "image_record.h"
#include "image_target.h"

class ImageRecordTarget : public ImageTarget {
 public:
  explicit ImageRecordTarget(ImageRecord* image) : image_(image) {}
  // Planes created but never finished (a decoder that failed half-way) are deleted.
  ~ImageRecordTarget() override;
  ImageRecordTarget(const ImageRecordTarget&) = delete;
  ImageRecordTarget& operator=(const ImageRecordTarget&) = delete;

  MetadataCarrier* MainMetadata() override { return image_->mainMetadata; }
  bool GetCropRect(ImageCropRect* crop) override;
  void RescaleCropRect(int32_t width, int32_t height) override;

  bool CreatePlanes(int32_t width, int32_t height, int32_t channels, bool withK) override;
  uint8_t* MainRow(int32_t y) override;
  uint8_t* KRow(int32_t y) override;
  void FinishPlanes() override;

  void SetLabFlag(int32_t lab) override { image_->labFlag = lab; }
  void SetResolution(double dpi) override { image_->resolution = dpi; }
  void SetIccProfile(const uint8_t* data, int32_t length) override;

  bool ImportChunkyRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t rowPixels, int32_t rows,
                        int32_t components) override;
  bool ImportPairRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t rowPixels,
                      int32_t rows) override;

 private:
  void DropPlanes();

  ImageRecord* image_;
  // Planes being filled, locked until FinishPlanes hands them to the record.
  int32_t main_ = -1, k_ = -1;
  void *mainMemory_ = nullptr, *kMemory_ = nullptr;
  uint8_t *mainBits_ = nullptr, *kBits_ = nullptr;
  int32_t width_ = 0, height_ = 0, channels_ = 0;
};
