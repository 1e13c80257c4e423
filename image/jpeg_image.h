// JPEG images: decoding a stream into the planes of an image, encoding planes or tight
// rows into a JPEG stream in memory, and the writer of the JPEG outputs (JPEG,
// "JPEG Copy", progressive JPEG) with the image's metadata in an APP13 segment.
#pragma once
#include <cstdint>

class ByteSink;
class ImageTarget;
struct JpegCodecHandle;
struct MetadataCarrier;

// The own decoder for JPEG data: 0 when no start-of-frame with 1, 3 or 4 components is
// found (2 components are left to the library), else DecodeJpegToDib.
int ReadJpegWithOwnDecoder(ImageTarget* image, const uint8_t* data, int32_t length);
// Decodes into new planes of the image (the crop applied; CMYK stored inverted in a
// 3-channel main plane and a K plane); sets and returns the Lab flag. 1 when decoded;
// 0 on failure (planes already created are the caller's to release).
int DecodeJpegToDib(const uint8_t* data, int32_t length, ImageTarget* image, int32_t* labFlag);

// Encodes rows (tight top-down, or a bottom-up bitmap with `bottomUp`) into a new
// counted block in *out; the stream's length, or 0 (no block) on failure. An image of
// fewer than 8 rows is encoded 8 rows high, its last row repeated.
int32_t EncodeJpegDibEx(uint8_t** out, const uint8_t* rows, int32_t width, int32_t height, int32_t components,
                        int32_t resolution, int32_t quality, int bottomUp, int lab, int progressive);
int32_t EncodeJpegDib(uint8_t** out, const uint8_t* rows, int32_t width, int32_t height, int32_t components,
                      int32_t resolution, int32_t quality);

// The JPEG writer's part of the conversion job's output state.
struct JpegWriterState {
  ByteSink* output;
  int32_t width;
  int32_t height;
  int32_t components;
  double resolution;
  int32_t quality;
  int32_t labFlag;          // non-zero: 3-component rows are Lab
  int32_t progressiveFlag;  // non-zero: progressive JPEG
  int32_t rowsPerStrip;
  MetadataCarrier* carrier;  // may be null
  int32_t copyMode;          // "JPEG Copy": the input's bytes are written again
  const uint8_t* jpegCopy;   // the input JPEG's bytes (without trailers)
  int32_t jpegCopyLength;
  // Kept by the writer.
  JpegCodecHandle* handle;
  int32_t metadataWritten;
};

// 1 when the compressor is ready (not used for "JPEG Copy").
int StartJpegWriter(JpegWriterState* writer);
// Encodes `count` tight rows and writes the bytes produced, the APP13 segment in front
// of the first; 1, or 0 when coding or writing failed.
int WriteJpegStrip(JpegWriterState* writer, const uint8_t* rows, int32_t count);
// "JPEG Copy": writes the input's bytes with the carrier's IPTC in their APP13 segment
// (the carrier's resources are dropped first). Otherwise ends the compressor: 0 when
// rows were missing.
int FinishJpegWriter(JpegWriterState* writer);
