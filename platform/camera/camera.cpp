#include "camera.h"

// No camera driver exists on this system: the driver answers 0, which is none of the
// usable versions, and every later call refuses or does nothing.

int32_t DCOpenDriver(const DcVersionRecord*) { return 0; }
int32_t DCOpenSource(DcSourceRecord*) { return kDcNotAvailable; }
int32_t DCPollImages(DcSourceRecord*, int32_t* count) {
  if (count) *count = 0;
  return kDcNotAvailable;
}
int32_t DCOpenImage(DcSourceRecord*, int32_t, const char*, DcImageInformation*) { return kDcNotAvailable; }
void DCSetProcessingDirectory(DcImageInformation*, DcFolderText) {}
void DCSetImageType(DcImageInformation*, int32_t) {}
void DCSetSubSample(DcImageInformation*, int32_t) {}
void DCGetWhiteBalance(DcImageInformation*, int32_t* value, int32_t* second) {
  if (value) *value = 0;
  if (second) *second = 0;
}
void DCSetWhiteBalance(DcImageInformation*, int32_t, int32_t) {}
int32_t DCGetImage(DcImageInformation*, DcTransferRecord*, int32_t) { return kDcNotAvailable; }
int32_t DCCloseImage(DcImageInformation*) { return 0; }
int32_t DCCloseSource(DcSourceRecord*) { return 0; }
int32_t DCCloseDriver() { return 0; }
