// Speed of our GIF encoder beside giflib's on the same 3000 x 2000 8-bit image in
// memory: a photo reduced to 256 colours and noise, each interlaced and not. giflib
// takes the rows through EGifPutLine into a memory output function; ours writes the
// whole file to a memory sink. The goal is at most 1.5 x giflib's time. Run by hand:
// gif_encode_bench [repeats]; for figures that mean something, build without the
// sanitizers (-DPLATEWELL_SANITIZE=OFF).
#include <gif_lib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/photo_like_image.h"
#include "image/byte_sink.h"
#include "image/gif_writer.h"

namespace {

constexpr int kWidth = 3000, kHeight = 2000;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Top-down indices: the photo with 3 bits of red, 3 of green and 2 of blue, or noise.
std::vector<uint8_t> Indices(bool noise) {
  std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight);
  if (noise) {
    std::mt19937 rng(7);
    for (auto& v : out) v = static_cast<uint8_t>(rng());
    return out;
  }
  const std::vector<uint8_t> rgb = PhotoLikeImage(kWidth, kHeight);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>((rgb[3 * i] & 0xE0) | ((rgb[3 * i + 1] >> 3) & 0x1C) | (rgb[3 * i + 2] >> 6));
  return out;
}

std::vector<uint8_t> BottomUp(const std::vector<uint8_t>& topDown) {
  std::vector<uint8_t> bits(topDown.size());  // 3000 is a multiple of 4: no row padding
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(topDown.begin() + static_cast<long>(y) * kWidth, kWidth,
                bits.begin() + static_cast<long>(kHeight - 1 - y) * kWidth);
  return bits;
}

int Collect(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

size_t EncodeWithGiflib(const std::vector<uint8_t>& topDown, bool interlace) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Collect, &error);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = GifColorType{static_cast<GifByteType>(i), 0, 0};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, interlace, nullptr);
  // giflib takes interlaced rows in the order they are stored.
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlace ? 4 : 1); ++pass)
    for (int y = interlace ? kStart[pass] : 0; y < kHeight; y += interlace ? kStep[pass] : 1)
      EGifPutLine(gif, const_cast<GifPixelType*>(topDown.data() + static_cast<size_t>(y) * kWidth), kWidth);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out.size();
}

size_t EncodeWithOurs(const std::vector<uint8_t>& bits, bool interlace) {
  uint8_t palette[3][256] = {};
  for (int i = 0; i < 256; ++i) palette[0][i] = static_cast<uint8_t>(i);
  MemoryByteSink sink;
  if (!EncodeGifToSink(&sink, bits.data(), kWidth, kHeight, palette[0], palette[1], palette[2], interlace ? 1 : 0, -1))
    std::abort();
  return static_cast<size_t>(sink.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  for (bool noise : {false, true}) {
    const std::vector<uint8_t> topDown = Indices(noise);
    const std::vector<uint8_t> bits = BottomUp(topDown);
    for (bool interlace : {false, true}) {
      double ours = 1e9, theirs = 1e9;
      size_t ourBytes = 0, theirBytes = 0;
      for (int r = 0; r < repeats; ++r) {
        auto start = std::chrono::steady_clock::now();
        ourBytes = EncodeWithOurs(bits, interlace);
        ours = std::min(ours, Seconds(start));
        start = std::chrono::steady_clock::now();
        theirBytes = EncodeWithGiflib(topDown, interlace);
        theirs = std::min(theirs, Seconds(start));
      }
      std::printf("%-6s %-12s ours %7.3f s (%9zu bytes)  giflib %7.3f s (%9zu bytes)  ratio %.2f (goal <= 1.5)\n",
                  noise ? "noise" : "photo", interlace ? "interlaced" : "progressive", ours, ourBytes, theirs,
                  theirBytes, ours / theirs);
    }
  }
  return 0;
}
