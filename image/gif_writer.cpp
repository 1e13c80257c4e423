/*
 * Builds a GIF by sending its parts to a sink in file order: header and palette, the transparency
 * extension if wanted, the image descriptor, the LZW sub-blocks and the two closing bytes.
 * EncodeGifToSink checks the arguments first and then stops at the first part that fails, so after
 * a failed write the sink may hold the beginning of a file.
 */
#include "gif_writer.h"

#include "byte_sink.h"
#include "gif_lzw.h"

namespace {

constexpr int kMinimumCodeSize = 8;

// Low byte first: a width of 300 (0x012C) becomes 2C 01. Higher bits are dropped, which is why
// sides are limited to 65,535.
void PutLittle16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int WriteHeader(ByteSink* sink, int32_t width, int32_t height, const uint8_t* red, const uint8_t* green,
                const uint8_t* blue, int transparent) {
  uint8_t head[13] = {'G', 'I', 'F', '8', static_cast<uint8_t>(transparent ? '9' : '7'), 'a'};
  PutLittle16(head + 6, width);
  PutLittle16(head + 8, height);
  head[10] = 0xE7;  // global colour table of 256 entries
  head[11] = 0;     // background index
  head[12] = 0;     // aspect ratio
  uint8_t table[768];
  for (int i = 0; i < 256; ++i) {
    table[3 * i] = red[i];
    table[3 * i + 1] = green[i];
    table[3 * i + 2] = blue[i];
  }
  return sink->Write(head, sizeof head) && sink->Write(table, sizeof table);
}

int WriteTransparency(ByteSink* sink, int index) {
  const uint8_t ext[8] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, static_cast<uint8_t>(index), 0x00};
  return sink->Write(ext, sizeof ext);
}

int WriteImageDescriptor(ByteSink* sink, int32_t width, int32_t height, int interlace) {
  // Bytes 1 to 4 place the image at the top left corner. The last byte is the minimum code size,
  // which CompressGifLzw leaves to its caller, so the sub-blocks must follow directly.
  uint8_t d[11] = {0x2C, 0, 0, 0, 0};
  PutLittle16(d + 5, width);
  PutLittle16(d + 7, height);
  d[9] = interlace ? 0x40 : 0x00;
  d[10] = kMinimumCodeSize;
  return sink->Write(d, sizeof d);
}

}  // namespace

int EncodeGifToSink(ByteSink* sink, const uint8_t* bits, int32_t width, int32_t height, const uint8_t* red,
                    const uint8_t* green, const uint8_t* blue, int interlace, int transparentIndex) {
  if (!sink || !bits || !red || !green || !blue) return 0;
  if (width < 1 || width > kGifMaxSide || height < 1 || height > kGifMaxSide) return 0;
  const int transparent = transparentIndex >= 0 && transparentIndex <= 255;
  if (!WriteHeader(sink, width, height, red, green, blue, transparent)) return 0;
  if (transparent && !WriteTransparency(sink, transparentIndex)) return 0;
  if (!WriteImageDescriptor(sink, width, height, interlace)) return 0;
  const GifBitmap bitmap{bits, width, height, interlace ? 1 : 0};
  if (!CompressGifLzw(kMinimumCodeSize, sink, bitmap)) return 0;
  const uint8_t tail[2] = {0x00, 0x3B};  // block terminator, trailer
  return sink->Write(tail, sizeof tail);
}
