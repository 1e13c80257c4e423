// Decodes a 3000 x 2000 RGB JPEG and encodes it again at quality 85 through the codec
// layer (JpegOpen / JpegProcessRows), best of five, beside the same work done with plain
// libjpeg calls in the same process. The input is written to the folder given, so that
// "djpeg input.jpg | cjpeg -quality 85" can be timed on the same file by hand.
// Run by hand: jpeg_codec_bench [folder].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/memory.h"
#include "image/jpeg_codec.h"
#include "image/jpeg_image.h"

namespace {

constexpr int32_t kWidth = 3000, kHeight = 2000;

// Smooth shapes with some noise: compresses like a photograph.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * 3);
  uint32_t seed = 1;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t* p = &rows[(static_cast<size_t>(y) * kWidth + x) * 3];
      const int noise = static_cast<int>(seed >> 28) - 8;
      p[0] = static_cast<uint8_t>((x / 7 + y / 5 + noise) & 255);
      p[1] = static_cast<uint8_t>(((x * y) / 4000 + noise) & 255);
      p[2] = static_cast<uint8_t>((255 - y / 8 + noise) & 255);
    }
  return rows;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Through the codec layer: 8 rows at a time both ways.
int32_t LayerRoundTrip(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& rows) {
  JpegCodecParams d{};
  d.direction = kJpegDecompress;
  d.data = jpeg.data();
  d.dataLength = static_cast<int32_t>(jpeg.size());
  d.signature = kJpegParamsSignature;
  JpegCodecHandle* decoder = JpegOpen(&d);
  if (!decoder) return 0;
  const size_t rowBytes = static_cast<size_t>(d.width) * 3;
  int32_t consumed = d.bytesUsed;
  for (int32_t y = 0;; y += 8) {
    JpegRowsTransfer t{};
    t.input = d.data + consumed;
    t.output = rows.data() + rowBytes * y;
    const int r = JpegProcessRows8(decoder, &t);
    if (r != 1) break;
    consumed = t.bytesConsumed;
  }
  JpegCodecParams e{};
  e.direction = kJpegCompress;
  e.width = d.width;
  e.height = d.height;
  e.quality = 85;
  e.signature = kJpegParamsSignature;
  e.components = 3;
  e.resolution = 72;
  JpegCodecHandle* encoder = JpegOpen(&e);
  int32_t length = 0;
  for (int32_t y = 0;; y += 8) {
    JpegRowsTransfer t{};
    t.input = rows.data() + rowBytes * y;
    const int r = JpegProcessRows8(encoder, &t);
    if (r != 1) {
      length = t.streamLength;
      MemFree(t.stream);
      break;
    }
  }
  return length;
}

// The same with plain libjpeg calls, as djpeg and cjpeg make them (default settings).
unsigned long PlainRoundTrip(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& rows) {
  jpeg_decompress_struct d;
  jpeg_error_mgr errors;
  d.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  const size_t rowBytes = static_cast<size_t>(d.output_width) * d.output_components;
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = rows.data() + rowBytes * d.output_scanline;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_compress_struct c;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = d.output_width;
  c.image_height = d.output_height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = rows.data() + rowBytes * c.next_scanline;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  jpeg_destroy_decompress(&d);
  std::free(out);
  return size;
}

template <typename Work>
double Best(Work work) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const double start = Now();
    work();
    const double seconds = Now() - start;
    if (seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const std::vector<uint8_t> picture = Picture();
  uint8_t* encoded = nullptr;
  const int32_t length = EncodeJpegDib(&encoded, picture.data(), kWidth, kHeight, 3, 300, 90);
  const std::vector<uint8_t> jpeg(encoded, encoded + length);
  MemFree(encoded);
  const std::string input = folder + "/bench_input.jpg";
  if (FILE* f = std::fopen(input.c_str(), "wb")) {
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
  }
  std::vector<uint8_t> rows(picture.size());
  SetJpegDctMethod(1);  // the accurate integer DCT, as djpeg and cjpeg use by default
  const double layerAccurate = Best([&] { LayerRoundTrip(jpeg, rows); });
  SetJpegDctMethod(0);
  const double layerFast = Best([&] { LayerRoundTrip(jpeg, rows); });
  const double plain = Best([&] { PlainRoundTrip(jpeg, rows); });
  std::printf("input %s: %d bytes, %d x %d\n", input.c_str(), length, kWidth, kHeight);
  std::printf("codec layer, accurate DCT: %.3f s\n", layerAccurate);
  std::printf("codec layer, fast DCT (the system's default): %.3f s\n", layerFast);
  std::printf("plain libjpeg, default settings: %.3f s\n", plain);
  std::printf("ratio layer (accurate) / plain: %.3f\n", layerAccurate / plain);
  return 0;
}
