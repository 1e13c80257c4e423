// The JPEG codec layer: one open call that prepares a compressor or a decompressor on
// memory and a row call that feeds or fetches rows, over libjpeg's public interface.
//
// The system's additions: its own Lab rows (3 components of an unknown colour space
// with ids 1, 2, 3, flagged by the APP12 marker "VELLASTOR"), an APP13 segment passed
// through in both directions, CMYK written as YCCK, and 3-component rows in blue,
// green, red order (b, a, L for Lab, a and b signed).
//
// Compressed output collects in a buffer owned by the handle that grows by doubling;
// each row call hands out the bytes produced since the previous call, and the last
// call hands over the whole stream.
#pragma once
#include <cstdint>

constexpr uint32_t kJpegParamsSignature = 0x1234;
constexpr uint32_t kJpegLabFlag = 0x89012345u;
constexpr uint32_t kJpegProgressiveFlag = 0x78901234u;
enum JpegDirection : int32_t { kJpegCompress = 0, kJpegDecompress = 1 };

struct JpegCodecParams {
  int32_t direction;     // kJpegCompress or kJpegDecompress
  int32_t width;         // compress: image width; decompress out: output width
  int32_t height;        // compress: image height; decompress out: output height
  int32_t quality;       // compress: 0..100
  const uint8_t* data;   // decompress: the compressed bytes
  int32_t dataLength;    // decompress: bytes available
  int32_t bytesUsed;     // decompress out: source position after the header
  uint32_t signature;    // kJpegParamsSignature when the fields below are valid
  int32_t maximumSide;   // decompress: non-zero scales down
  int32_t resolution;    // compress: dpi written as the JFIF density; decompress out: X density
  int32_t components;    // compress: 1, 3 or 4; decompress out
  int32_t app13Length;   // compress: payload length; decompress: buffer capacity in, bytes captured out
  uint8_t* app13Data;    // compress: payload; decompress: capture buffer
  int32_t imageWidth;    // decompress out: full image size
  int32_t imageHeight;
  uint32_t labFlag;          // kJpegLabFlag: the 3-component rows are Lab (decompress out likewise)
  uint32_t progressiveFlag;  // compress: kJpegProgressiveFlag for a progressive stream
};

struct JpegCodecHandle;

// Per call of JpegProcessRows.
struct JpegRowsTransfer {
  const uint8_t* input;   // decoding: data + bytes consumed so far (or null); encoding: the rows
  uint8_t* output;        // decoding: the row buffer; encoding out: the bytes produced by this call
  int32_t bytesProduced;  // encoding out
  int32_t bytesConsumed;  // decoding out
  int32_t damaged;        // decoding out: 1 when the data met so far end early or are corrupt
  uint8_t* stream;        // encoding out, last call: the whole stream, a counted block the caller frees
  int32_t streamLength;
};

// Row layouts: tight rows top row first; the rows of a bottom-up bitmap (rows padded to
// 4 bytes; `input`/`output` point at the lowest row in memory of the call's rows,
// which is the last one handed); any other value: rows that many bytes apart.
enum JpegRowLayout : int32_t { kJpegRowsTight = 0, kJpegRowsBottomUp = 1 };

// 0 for a known mode (0 fast integer, 1 accurate integer, 2 floating point), else -1.
int SetJpegDctMethod(int mode);
// 1 for a known mode: 0 = components 0 and 3 sampled 2 x 2, 1 and 2 1 x 1; 1 = all 1 x 1.
int SetJpegSubsampling(int mode);
// Process-wide APP13 capture buffer and payload; JpegOpen sets them from valid params.
void SetJpegApp13Buffer(uint8_t* buffer, int32_t* length, int32_t capacity);
void SetJpegApp13Payload(const uint8_t* data, int32_t length);

// A handle, or null (nothing is left allocated).
JpegCodecHandle* JpegOpen(JpegCodecParams* params);
// 1 more rows wanted, 0 finished (the handle has been freed), -1 error (freed).
int JpegProcessRows(JpegCodecHandle* handle, JpegRowsTransfer* transfer, int32_t count, int32_t layout);
int JpegProcessRows8(JpegCodecHandle* handle, JpegRowsTransfer* transfer);
// Frees a handle given up before it finished (null is ignored).
void JpegClose(JpegCodecHandle* handle);

// The library's last message (warnings and errors), for diagnostics.
const char* GetLastJpegMessage();
