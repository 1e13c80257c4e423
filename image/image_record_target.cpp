/*
 * Gives a decoder locked planes to fill and passes them to the image record once they are
 * complete. CreatePlanes allocates them, MainRow and KRow return row pointers counted from the
 * top, and FinishPlanes unlocks them and moves their handles into the record. Until then the
 * record knows nothing of them, and the destructor deletes them. The two import methods bypass
 * these planes and let the raw builders work on the record directly.
 */
#include "image_record_target.h"

#include <cstring>

#include "base/image_block.h"
#include "base/memory.h"
#include "image_loading.h"
#include "platform/image_library/image_library.h"
#include "raw_import.h"

ImageRecordTarget::~ImageRecordTarget() { DropPlanes(); }

void ImageRecordTarget::DropPlanes() {
  // A handle of 0 or more means the plane is both owned and locked, so it is unlocked before it is
  // deleted.
  if (main_ >= 0) UnlockImageBlock(mainMemory_), LibDeleteImage(main_);
  if (k_ >= 0) UnlockImageBlock(kMemory_), LibDeleteImage(k_);
  main_ = k_ = -1;
  mainMemory_ = kMemory_ = nullptr;
  mainBits_ = kBits_ = nullptr;
}

bool ImageRecordTarget::GetCropRect(ImageCropRect* crop) {
  // Without a valid crop the caller's rectangle is left untouched.
  if (!image_->cropValid) return false;
  *crop = ImageCropRect{image_->referenceWidth, image_->referenceHeight, image_->cropLeft, image_->cropTop,
                        image_->cropRight, image_->cropBottom};
  return true;
}

// The leading :: selects the free function; the plain name would find this method instead.
void ImageRecordTarget::RescaleCropRect(int32_t width, int32_t height) { ::RescaleCropRect(image_, width, height); }

bool ImageRecordTarget::CreatePlanes(int32_t width, int32_t height, int32_t channels, bool withK) {
  if (channels != 1 && channels != 3) return false;
  if (withK && channels != 3) return false;
  // Row pointers from an earlier call end here, but a request refused above leaves the earlier
  // planes in place.
  DropPlanes();
  main_ = CreateImageDib(&mainBits_, &mainMemory_, width, height, channels);
  if (main_ < 0) return false;
  if (withK) {
    k_ = CreateImageDib(&kBits_, &kMemory_, width, height, 1);
    if (k_ < 0) {
      DropPlanes();
      return false;
    }
  }
  width_ = width, height_ = height, channels_ = channels;
  return true;
}

uint8_t* ImageRecordTarget::MainRow(int32_t y) {
  // Null for a row outside the plane or when no planes exist, so callers have to test the result.
  if (!mainBits_ || y < 0 || y >= height_) return nullptr;
  return PlaneRow(mainBits_, width_, height_, channels_, y);
}

uint8_t* ImageRecordTarget::KRow(int32_t y) {
  if (!kBits_ || y < 0 || y >= height_) return nullptr;
  return PlaneRow(kBits_, width_, height_, 1, y);
}

void ImageRecordTarget::FinishPlanes() {
  if (main_ < 0) return;
  // As the raw builders leave them: unlocked, for image loading to lock.
  UnlockImageBlock(mainMemory_);
  if (k_ >= 0) UnlockImageBlock(kMemory_);
  // Ownership passes to the record, whose old handles are overwritten and not deleted.
  image_->imageHandle = main_;
  image_->kHandle = k_;
  image_->imageMemory = mainMemory_;
  image_->kMemory = kMemory_;
  image_->imageBits = image_->kBits = nullptr;
  // Without this reset the destructor would delete planes the record now owns.
  main_ = k_ = -1;
  mainMemory_ = kMemory_ = nullptr;
  mainBits_ = kBits_ = nullptr;
}

void ImageRecordTarget::SetIccProfile(const uint8_t* data, int32_t length) {
  if (!data || length < 1) return;
  uint8_t* copy = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length)));
  if (!copy) return;
  std::memcpy(copy, data, static_cast<size_t>(length));
  // The old profile is freed only after the copy succeeded, so a failed allocation keeps it.
  MemFree(image_->iccProfile.data);
  image_->iccProfile = ImageDataBlock{copy, static_cast<uint32_t>(length)};
}

bool ImageRecordTarget::ImportChunkyRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t rowPixels,
                                         int32_t rows, int32_t components) {
  return ImageFromChunkyBuffer(image_, data, dataLength, offset, rowPixels, rows, components) == 1;
}

bool ImageRecordTarget::ImportPairRows(const uint8_t* data, int64_t dataLength, int64_t offset, int32_t rowPixels,
                                       int32_t rows) {
  return ImageFromGreyAlphaPairs(image_, data, dataLength, offset, rowPixels, rows) == 1;
}
