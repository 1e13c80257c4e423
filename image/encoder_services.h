// Encoders and colour reductions that image output calls but that live with their
// formats elsewhere (JPEG, TIFF in memory, Photoshop APP13, GIF, the web-palette
// dither). Each is installed by its owner; an empty entry answers 0 bytes or failure,
// so an output that needs it fails cleanly instead of being written wrong.
#pragma once
#include <cstdint>

#include "base/grow_buffer.h"

struct FileRecord;
struct ImageRecord;
struct MetadataCarrier;

struct EncoderServices {
  // EncodeJpegDibEx: the main plane from its bottom-up rows, appended to `out`; bytes.
  int64_t (*encodeJpegDib)(const ImageRecord* image, GrowBuffer* out, int quality, int32_t dpi);
  // EncodeJpegDib: tight top-down rows (1 to 4 channels), appended to `out`; bytes.
  int64_t (*encodeJpegRows)(GrowBuffer* out, const uint8_t* rows, int32_t width, int32_t height, int32_t channels,
                            int32_t dpi, int quality);
  // The TIFF-in-memory builder of the main plane; bytes appended.
  int64_t (*buildTiffInMemory)(const ImageRecord* image, GrowBuffer* out, int32_t dpi);
  // The indexed TIFF builder: plane, mask as an extra sample, colour map of 3 x 256.
  int64_t (*buildIndexedTiff)(const ImageRecord* image, GrowBuffer* out, const uint8_t* mask,
                              const uint16_t* colourMap, int32_t dpi);
  // The bytes the carrier's Photoshop APP13 segments take, and BuildPhotoshopApp13: the
  // stream of `streamLength` bytes lies at `end` in `buffer`, the bytes in front are free
  // room; the segments go in after its APP0 (or SOI), the stream then beginning that many
  // bytes earlier. The bytes added in front (0 when none), -1 on failure.
  int64_t (*photoshopResourceLength)(const MetadataCarrier* carrier);
  int64_t (*buildPhotoshopApp13)(const MetadataCarrier* carrier, uint8_t* buffer, int64_t end, int64_t streamLength);
  // The GIF encoder: 8-bit bottom-up plane rows, interlaced, no transparent colour,
  // written to the file record; 1 or 0.
  int (*encodeGif)(FileRecord* file, const uint8_t* bits, int32_t width, int32_t height, const uint8_t* red,
                   const uint8_t* green, const uint8_t* blue);
};

// The 216-colour cube of the web palette: 24-bit plane rows (blue, green, red) to
// palette indices, by ordered dither or by nearest colour. Strides are the planes'.
struct IndexedColourServices {
  int (*ditherToCube)(const uint8_t* bgr, int64_t sourceStride, uint8_t* out, int64_t outStride, int32_t width,
                      int32_t height);
  int (*nearestCubeColour)(const uint8_t* bgr, int64_t sourceStride, uint8_t* out, int64_t outStride,
                           int32_t width, int32_t height);
};

void SetEncoderServices(const EncoderServices* services);
const EncoderServices& GetEncoderServices();
void SetIndexedColourServices(const IndexedColourServices* services);
const IndexedColourServices& GetIndexedColourServices();

// How image output writes bytes to a file record: WriteFileRecord in the product; tests
// of the core install their own. Answers the bytes written.
using FileRecordWriter = int32_t (*)(FileRecord* file, const void* data, int32_t n);
void SetFileRecordWriter(FileRecordWriter writer);
FileRecordWriter GetFileRecordWriter();
