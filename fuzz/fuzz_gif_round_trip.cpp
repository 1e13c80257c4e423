// The GIF writer with fuzzed sides, palette and pixels: every file it writes decodes
// with giflib to exactly the pixels it was given.
#include <gif_lib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/byte_sink.h"
#include "image/gif_writer.h"

namespace {

// Builds an indexed picture from the input, encodes it into a memory sink and reads it back
// through giflib, whose callback finds its bytes and position in a MemoryRead behind UserData. The
// pixels are kept twice: bottom-up in padded rows for the writer, top-down and packed for the
// final comparison.
struct MemoryRead {
  const uint8_t* data;
  size_t size, at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  MemoryRead* m = static_cast<MemoryRead*>(gif->UserData);
  // Near the end take shrinks to what is left and then to 0; at never passes size, so the
  // subtraction cannot wrap.
  const size_t take = static_cast<size_t>(n) < m->size - m->at ? static_cast<size_t>(n) : m->size - m->at;
  std::memcpy(out, m->data + m->at, take);
  m->at += take;
  return static_cast<int>(take);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int32_t width = 1 + (data[0] | (data[1] & 0x03) << 8);  // 1..1024
  const int32_t height = 1 + data[2] % 64;
  const int interlace = data[3] & 1;
  const int transparent = (data[3] & 2) ? data[4] : -1;
  const uint8_t mask = data[5] ? data[5] : 0xFF;  // fewer distinct values make longer strings
  // Rows are padded to a multiple of 4 bytes: width 5 gives 8 / 4 * 4 = 8.
  const size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
  std::vector<uint8_t> bits(stride * height);
  std::vector<uint8_t> topDown(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      // Pixels repeat the bytes from offset 6 on; a 6-byte input has none, and the test avoids a
      // modulus of zero.
      const uint8_t v = size > 6 ? static_cast<uint8_t>(data[6 + i % (size - 6)] & mask) : 0;
      topDown[i] = v;
      bits[(height - 1 - y) * stride + x] = v;
    }
  uint8_t palette[3][256];
  for (int i = 0; i < 256; ++i) palette[0][i] = palette[1][i] = palette[2][i] = static_cast<uint8_t>(i);
  MemoryByteSink sink;
  if (EncodeGifToSink(&sink, bits.data(), width, height, palette[0], palette[1], palette[2], interlace, transparent) != 1)
    std::abort();
  MemoryRead m{sink.data(), static_cast<size_t>(sink.size()), 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&m, ReadFromMemory, &err);
  if (!gif) std::abort();
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1) std::abort();
  const SavedImage& s = gif->SavedImages[0];
  if (s.ImageDesc.Width != width || s.ImageDesc.Height != height) std::abort();
  // DGifSlurp puts interlaced rows back in order, so one comparison serves both settings.
  if (std::memcmp(s.RasterBits, topDown.data(), topDown.size()) != 0) std::abort();
  DGifCloseFile(gif, &err);
  return 0;
}
