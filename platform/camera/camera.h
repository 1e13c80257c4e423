// The digital-camera library: our own layer in the place of the camera maker's closed
// library, with exactly the calls the camera raw reader makes. There is no camera
// support here: DCOpenDriver answers 0 ("no camera"), which callers take as "not
// usable", so no other call is ever reached; each of the others answers
// kDcNotAvailable (or does nothing) should it be called all the same.
//
// The records are the library's; the reader fills only the fields named below.
#pragma once
#include <cstdint>

constexpr int32_t kDcNotAvailable = -1;
// Driver versions that mean a usable driver.
constexpr int32_t kDcDriverVersions[] = {16660, 28418, 28419};
constexpr int32_t kDcSourceTypeFile = 3;
constexpr int32_t kDcImageTypeRgb = 4;
constexpr int kDcPathChars = 260;

struct DcVersionRecord {
  uint16_t major, minor, revision;  // the caller asks for 1, 2, 0
};

struct DcSourceRecord {
  int32_t type;                 // kDcSourceTypeFile
  char folder[kDcPathChars];    // the folder of the file to open
  uint8_t reserved[256];        // the library's own; zero-filled by the caller
};

struct DcImageInformation {
  int32_t width;
  int32_t height;
  int32_t whiteBalanceSet;      // 0: the image carries no usable white balance
  uint8_t reserved[256];        // the library's own
};

// A chunk of pixel bytes (3 bytes a pixel, rows top-down) handed to the caller: the
// chunk lies in `workBuffer`; the callback answers the buffer for the next chunk.
struct DcTransferRecord;
using DcRowCallback = uint8_t* (*)(DcTransferRecord* transfer, int32_t bytes);
struct DcTransferRecord {
  uint8_t* workBuffer;
  int32_t workBufferSize;
  uint8_t* secondBuffer;        // scratch of the same size for the library
  void* destination;            // the caller's own state, handed back untouched
  DcRowCallback rowCallback;
};

// The processing folder, handed by value.
struct DcFolderText {
  char text[kDcPathChars];
};

int32_t DCOpenDriver(const DcVersionRecord* version);
int32_t DCOpenSource(DcSourceRecord* source);
int32_t DCPollImages(DcSourceRecord* source, int32_t* count);
int32_t DCOpenImage(DcSourceRecord* source, int32_t index, const char* name, DcImageInformation* info);
void DCSetProcessingDirectory(DcImageInformation* info, DcFolderText folder);
void DCSetImageType(DcImageInformation* info, int32_t type);
void DCSetSubSample(DcImageInformation* info, int32_t factor);
void DCGetWhiteBalance(DcImageInformation* info, int32_t* value, int32_t* second);
void DCSetWhiteBalance(DcImageInformation* info, int32_t value, int32_t second);
int32_t DCGetImage(DcImageInformation* info, DcTransferRecord* transfer, int32_t flags);
int32_t DCCloseImage(DcImageInformation* info);
int32_t DCCloseSource(DcSourceRecord* source);
int32_t DCCloseDriver();
