// How a finished image leaves the system other than through the row writers: whole-
// image encodings into memory (JPEG, library formats, indexed TIFF for previews) and
// the writers of Macintosh PICT, GIF and Windows BMP files.
#pragma once
#include <cstdint>

#include "base/grow_buffer.h"
#include "image_record.h"

struct FileRecord;
struct MetadataCarrier;

// Format 13 is JPEG (option = quality); any other is a library format (0 TIFF, 1 BMP,
// 15 PICT). The buffer (MemAlloc) goes to the caller; the bytes, 0 on failure.
int64_t SaveImageToMemory(ImageRecord* image, uint8_t** buffer, int format, int option);
// As above for a library format, from a copy reduced to 1 bit per pixel.
int64_t SaveImageCopyToMemory(const ImageRecord* image, uint8_t** buffer, int format);
// Kind 0: a TIFF of the main plane; kind 13: JPEG. Appended to `out`; the bytes.
int64_t WriteImageByKind(const ImageRecord* image, GrowBuffer* out, int kind, int quality);
// An indexed TIFF with the mask as an extra sample and the library palette as colour map.
int64_t BuildIndexedTiff(const ImageRecord* image, uint8_t** buffer, const uint8_t* mask);

// The file writers answer 0 when the whole file was written, -1 when the conversion,
// the encoding or the write failed (the caller then discards the file).
int WriteGif(ImageRecord* image, FileRecord* file, int noDither, int webPalette);
int WriteBmp(ImageRecord* image, FileRecord* file);
int WritePict(ImageRecord* image, FileRecord* file);

// A JPEG stream with the carrier's Photoshop resources in APP13, from tight top-down
// rows; the stream begins at offset *frontRoom of the buffer (MemAlloc, the caller's).
int64_t EncodeJpegToMemory(uint8_t** buffer, int64_t* frontRoom, const uint8_t* rows, int32_t width, int32_t height,
                           int32_t channels, double resolution, int quality, const MetadataCarrier* carrier);
// The same into `out`, which is emptied first and keeps its block, so that a writer
// coding several planes in a row has its memory once: the stream begins at offset
// *frontRoom of out->data. 0 (out empty) on failure; the caller frees `out`.
int64_t EncodeJpegToGrowBuffer(GrowBuffer* out, int64_t* frontRoom, const uint8_t* rows, int32_t width, int32_t height,
                               int32_t channels, double resolution, int quality, const MetadataCarrier* carrier);

// The row source of the library's JPEG compression: row n of tight rows, then n + 1.
struct RowSupply {
  const uint8_t* rows;
  int32_t rowBytes;
  int32_t count;
  int32_t next;
};
int32_t SupplyNextRow(void* context, uint8_t* destination, int32_t ignored, int32_t bytes);

// Room a library save of the image may need: the given size, or the format's worst
// case when that is larger (PackBits can grow rows of noise).
int64_t LibrarySaveCapacity(const ImageRecord* image, int format, int64_t given);
