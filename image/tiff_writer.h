// The TIFF writer of the TIFF output (uncompressed, one strip, chunky) with its fixed
// 3,682-byte header that carries the IPTC block, the Photoshop resources, an ICC
// profile and the private caption block; and the two in-memory TIFF builders.
#pragma once
#include <cstdint>

class ByteSink;
struct MetadataCarrier;

constexpr int32_t kTiffHeaderLength = 3682;
constexpr int32_t kSmallTiffHeaderLength = 3586;
constexpr int32_t kTiffColormapLength = 1536;
constexpr int32_t kTiffCaptionBlockOffset = 354;
constexpr int32_t kTiffCaptionBlockLength = 3200;
constexpr int64_t kMaxIccProfileBytes = 64ll << 20;

enum TiffOptions : uint32_t {
  kTiffNoIptcTags = 1,     // no IPTC and Photoshop tags (nor their data)
  kTiffNoCaptionTags = 2,  // no private caption tags
  kTiffIntelOrder = 4,     // keep Intel byte order
};

// What the writer takes from the conversion job's output state.
struct TiffWriterState {
  ByteSink* output;
  int32_t width;
  int32_t height;
  int32_t channels;  // 1, 3 or 4
  int32_t labFlag;   // non-zero: 3 channels are CIELab
  double resolution;  // dpi
  const MetadataCarrier* carrier;  // may be null
  uint32_t options;   // TiffOptions
  const char* iccProfilePath;  // may be null or empty
  const uint8_t* iccData;      // an ICC profile in memory (length 0: none)
  int32_t iccLength;
};

// Builds the header and writes it, the IPTC block, the Photoshop block and the ICC
// data to the output; 1, or 0 when a write failed.
int WriteTiffFileHeader(TiffWriterState* writer);
// With a buffer (3,682 bytes): the header without the ICC tag; returns 3682. Without:
// as WriteTiffFileHeader.
int32_t WriteTiffHeader(TiffWriterState* writer, uint8_t* buffer);
// Writes `count` tight rows of width x channels bytes; 1, or 0 when the write failed or
// the channel count is not 1, 3 or 4.
int WriteTiffRows(TiffWriterState* writer, const uint8_t* rows, int32_t count);

// An Intel TIFF of a bottom-up bitmap (rows padded to 4 bytes; 3-channel pixels blue,
// green, red) into `out` (3,682 + width x height x channels bytes). Returns the length.
int32_t BuildTiffFromDib(uint8_t* out, const uint8_t* bits, int32_t width, int32_t height, int32_t channels,
                         double dpi);
// The 3,586-byte palette header with an alpha sample; returns 3586. Without a colormap
// the ColorMap entry is left out.
int32_t WriteSmallTiffHeader(const TiffWriterState* writer, uint8_t* buffer, const uint8_t* mask,
                             const uint8_t* colormap);
// The palette TIFF of a bottom-up 8-bit bitmap: header, colormap (each palette byte x
// 256, from 256 blue, green, red, 0 entries) and per pixel the index and 255, or 255 and
// 0 where the mask (laid out as the bitmap) is non-zero. `out` holds 5,122 + 2 x width x
// height bytes; returns the total length.
int32_t BuildIndexedTiffData(uint8_t* out, const uint8_t* bits, const uint8_t* mask, const uint8_t* palette,
                             int32_t width, int32_t height, int32_t channels, double dpi);
