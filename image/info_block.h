// Info-block trailers: image-archive data appended after the image data as a chain of
// blocks, each payload followed by a big-endian u16 tag, a u32 block length (payload
// + 10) and the magic A1 B2 C3 D4, so that readers find them walking back from the end.
// A second, foreign trailer ("AXS!" directory) is recognised for the IPTC block only.
#pragma once
#include <cstdint>

#include "trailer_crop_record.h"

class ByteSink;

enum InfoBlockTag : int {
  kInfoBlockIptc = 1,
  kInfoBlockCrop = 2,
  kInfoBlockThumbnail = 3,
  kInfoBlockPreview = 4,
  kInfoBlockMonitor = 6,
};
constexpr int32_t kInfoBlockTailLength = 10;
constexpr int32_t kCropInfoPayloadLength = 40;
constexpr int32_t kMonitorInfoPayloadLength = 20;
// Spare bytes behind the thumbnail and preview copies.
constexpr int32_t kInfoBlockImageSpare = 4096;

// The crop record of a trailer as read (TrailerCropRecord): without a crop the edges are
// 0, 0, 100, 100.

// Writes the payload and the 10-byte tail at the sink's position; nothing (answer 1)
// when the file begins with "%!P" (plain EPS). 0 when a write failed.
int AppendInfoBlock(ByteSink* file, int tag, const uint8_t* data, int32_t length);
// The 40-byte crop payload with tag 2; right and bottom both 0 write no crop.
int WriteCropInfoBlock(ByteSink* file, int32_t width, int32_t height, int32_t channels, double resolution,
                       double angle, double left, double top, double right, double bottom);

// 1 found (payload inside `data`), 0 none, -1 corrupt chain, -2 broken foreign trailer
// (tag 1 only). `baseOffset` is where `data` starts in its file, for the foreign
// trailer's offsets.
int FindInfoBlock(const uint8_t* data, int32_t length, int tag, const uint8_t** payload, int32_t* payloadLength);
int FindInfoBlockAt(const uint8_t* data, int32_t length, int tag, const uint8_t** payload, int32_t* payloadLength,
                    int32_t baseOffset);

// Reads the crop record, IPTC, thumbnail and preview blocks (each output may be null);
// found blocks are copied to the counted heap. 1 when any was found.
int ReadCropInfoBlock(const uint8_t* data, int32_t length, TrailerCropRecord* crop, uint8_t** iptc, int32_t* iptcLength,
                      uint8_t** thumbnail, int32_t* thumbnailLength, uint8_t** preview, int32_t* previewLength);
// The 20-byte monitor settings of tag 6; 0 when absent or shorter.
int FindMonitorInfoBlock(const uint8_t* data, int32_t length, uint8_t out[kMonitorInfoPayloadLength]);

// The length of the data in front of all info blocks.
int32_t GetDataLengthWithoutTrailer(const uint8_t* data, int32_t length);
