// The GIF writer: a single-image GIF file of an 8-bit bitmap with a 256-entry palette,
// compressed by our own LZW stage. "GIF87a" without a transparent colour, "GIF89a"
// with one (its graphic control extension in front of the image).
#pragma once
#include <cstdint>

class ByteSink;
struct FileRecord;

constexpr int32_t kGifMaxSide = 65535;  // sides are 2-byte fields

// The whole file to `sink`. `bits` are bottom-up rows padded to a multiple of 4 bytes;
// red, green and blue hold 256 entries each; a transparent index outside 0..255 is none.
// 0, with nothing written, when a side is outside 1..65,535 or an argument is missing;
// 0 when a write fell short; else 1.
int EncodeGifToSink(ByteSink* sink, const uint8_t* bits, int32_t width, int32_t height, const uint8_t* red,
                    const uint8_t* green, const uint8_t* blue, int interlace, int transparentIndex);

// The same file through the byte-buffered writer over an open file record: the result
// of closing the writer (1 when every byte went out), 0 without writing for bad
// arguments. Only in the product build, where file records exist.
int EncodeGif(FileRecord* file, const uint8_t* bits, int32_t width, int32_t height, const uint8_t* red,
              const uint8_t* green, const uint8_t* blue, int interlace, int transparentIndex);

// The image output's GIF entry (interlaced, no transparent colour), or null where the
// build has no file records.
using GifFileEncoder = int (*)(FileRecord* file, const uint8_t* bits, int32_t width, int32_t height,
                               const uint8_t* red, const uint8_t* green, const uint8_t* blue);
GifFileEncoder GetGifFileEncoder();
