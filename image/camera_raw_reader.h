// The camera raw reader: raw TIFF files of digital cameras, developed by the camera
// library (platform/camera) when it has a usable driver. The reader reaches the library
// through a table of its calls, so that tests can script the library.
#pragma once
#include <cstdint>

#include "platform/camera/camera.h"

struct ImageRecord;
struct InputFileSet;

struct CameraCalls {
  int32_t (*openDriver)(const DcVersionRecord* version);
  int32_t (*openSource)(DcSourceRecord* source);
  int32_t (*pollImages)(DcSourceRecord* source, int32_t* count);
  int32_t (*openImage)(DcSourceRecord* source, int32_t index, const char* name, DcImageInformation* info);
  void (*setProcessingDirectory)(DcImageInformation* info, DcFolderText folder);
  void (*setImageType)(DcImageInformation* info, int32_t type);
  void (*setSubSample)(DcImageInformation* info, int32_t factor);
  void (*getWhiteBalance)(DcImageInformation* info, int32_t* value, int32_t* second);
  void (*setWhiteBalance)(DcImageInformation* info, int32_t value, int32_t second);
  int32_t (*getImage)(DcImageInformation* info, DcTransferRecord* transfer, int32_t flags);
  int32_t (*closeImage)(DcImageInformation* info);
  int32_t (*closeSource)(DcSourceRecord* source);
  int32_t (*closeDriver)();
};

// nullptr restores the camera library's own calls.
void SetCameraCalls(const CameraCalls* calls);

// Largest side the reader takes from the library.
constexpr int32_t kMaxCameraSide = 32000;
constexpr double kCameraDpi = 180;

// 1 with 3-channel planes at 180 dpi; 0 when the file is not a camera raw TIFF (its
// first image is not 1 to 200 pixels wide) or the library cannot develop it, with
// everything it opened closed in the order image, source, driver.
int ReadCameraRaw(ImageRecord* image, InputFileSet* set);

// The folder handed to the library for processing (at most 259 characters are kept).
void SetCameraSettings(const char* folder);
const char* GetCameraProcessingFolder();
