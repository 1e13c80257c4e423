// The in-memory image: every reader fills an ImageRecord, every operation works on one,
// every writer reads rows from one. Its pixels are packed bitmaps registered with the
// image-file library; the record holds the library's handles, the locked bitmaps and
// everything the conversion needs besides the pixels.
//
// Planes are bottom-up bitmaps with rows padded to 4 bytes; 24-bit pixels are stored
// blue, green, red (Lab: b, a, L). A CMYK image has a 24-bit main plane holding C, M, Y
// (C in the first byte) and an 8-bit K plane of the same size.
#pragma once
#include <cstddef>
#include <cstdint>

struct MetadataCarrier;  // IPTC and Photoshop resources; owned by the record's caller

// An owned block of bytes (counted allocation); the record's owner frees it when the
// length is not 0.
struct ImageDataBlock {
  uint8_t* data;
  uint32_t length;
};

// How a file was recognised and read.
enum ImageFileKind : int32_t {
  kFileKindTiff = 0,
  kFileKindJpeg = 13,
  kFileKindOwnRaw = 14,  // EPS/DCS, Scitex CT, camera raw
  kFileKindPhotoCd = 39,
  kFileKindJpegTiff = 40,
  kFileKindPhotoshop = 41,
  kFileKindLibrary = 43,
  kFileKindRefused = 44,
  kFileKindNewsphoto = 101,
};

struct ImageRecord {
  int32_t imageHandle;   // library handle of the main plane; -1 none
  void* imageMemory;     // image block of the main plane's packed bitmap (locked)
  uint8_t* imageBits;    // first byte of the main plane's rows
  int32_t kHandle;       // library handle of the K plane; -1 none
  void* kMemory;
  uint8_t* kBits;
  int32_t fileKind;
  int32_t width;
  int32_t height;
  int32_t channels;      // 1 grey or indexed, 3 RGB or Lab, 4 CMYK
  int32_t labFlag;       // non-zero: pixels are Lab (2: Photo CD YCC read as Lab)
  double resolution;     // dots per inch as the image now stands
  double inputResolution;
  int32_t rowCursor;     // next row of ReadImageRows / WriteImageRows, from the top
  MetadataCarrier* mainMetadata;
  MetadataCarrier* secondMetadata;  // trailer or side-stream IPTC, merged by LoadImage
  double cropResolution;
  double cropAngle;      // 0, 90, 180, 270
  int32_t referenceWidth;
  int32_t referenceHeight;
  double cropLeft, cropTop, cropRight, cropBottom;  // pixels of the reference size
  int32_t cropValid;
  int32_t useCropResolution;
  int32_t rotation;      // 0, 90, 180, 270 from the IPTC special instructions
  ImageDataBlock clipCode;
  ImageDataBlock previewData;
  ImageDataBlock jpegCopy;
  ImageDataBlock iccProfile;
  ImageDataBlock trailerMonitorData;
};

// Bytes of one stored row: width x channels rounded up to a multiple of 4 (64-bit).
inline int64_t PlaneRowBytes(int64_t width, int64_t channels) { return (width * channels + 3) & ~int64_t{3}; }

void InitImageRecord(ImageRecord* image);
// Allocates a plane (1 or 3 channels), registers it with the library and locks it;
// the library handle, or -1 for a side below 1, a plane above 2^31 - 1 bytes, another
// channel count or memory that cannot be had.
int32_t CreateImageDib(uint8_t** bits, void** memory, int32_t width, int32_t height, int32_t channels);
// Takes the library's view of the planes into the record; 1, or 0 for a bitmap that is
// neither 8 nor 24 bits.
int LockImageDib(ImageRecord* image, int promotePalette);
void UnlockImageDib(ImageRecord* image);
void StoreResolutionInDib(ImageRecord* image);
// For printing: the record's bits and the main plane's packed bitmap.
int GetImageDib(ImageRecord* image, uint8_t** bits, void** packedBitmap);
// Unlocks and deletes the planes; handles become -1, bits and memory null. The data
// blocks and carriers are not touched.
void FreeImage(ImageRecord* image);
// Frees the five data blocks (for the record's owner).
void FreeImageDataBlocks(ImageRecord* image);
int CreateImage(ImageRecord* image, int32_t width, int32_t height, int32_t channels);
int CopyImage(ImageRecord* destination, const ImageRecord* source);
int CreateGreyImageLike(ImageRecord* destination, const ImageRecord* source);
int CreateRgbImageLike(ImageRecord* destination, const ImageRecord* source);
int CreateCmykImageLike(ImageRecord* destination, const ImageRecord* source);

// Row y counted from the top of a plane of the record's size.
inline uint8_t* PlaneRow(uint8_t* bits, int32_t width, int32_t height, int32_t channels, int32_t y) {
  return bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(PlaneRowBytes(width, channels));
}
