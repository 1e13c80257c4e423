// Writes sample outputs of the TIFF, JPEG and GIF writers into a folder, for the checks
// with independent tools (tiffinfo, tiffdump, djpeg, exiftool, giftext, gif2rgb,
// ImageMagick) that check_format_samples.sh runs.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/memory.h"
#include "gif_test_images.h"
#include "image/byte_sink.h"
#include "image/caption_text.h"
#include "image/gif_writer.h"
#include "image/jpeg_codec.h"
#include "image/jpeg_image.h"
#include "image/metadata_carrier.h"
#include "image/tiff_writer.h"

namespace {

// Set once by main before any sample is made; Save puts it in front of each name.
std::string folder;

// Closes the file even after a short write, because fclose stands first in the return. Its result
// counts too, since buffered bytes may fail to reach the disk only then.
bool Save(const std::string& name, const uint8_t* data, int64_t size) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> Pattern(int32_t width, int32_t height, int32_t channels) {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * channels);
  // i / channels is the pixel number and its remainder by width the column, so all rows are alike.
  // With width 40 and 3 channels, byte 125 is pixel 41, column 1, channel 2: 1 + 100 = 101. Larger
  // sums wrap at 256.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>((i / channels) % width + i % channels * 50);
  return rows;
}

bool Tiff(const std::string& name, int32_t width, int32_t height, int32_t channels, int32_t lab, MetadataCarrier* c) {
  MemoryByteSink sink;
  TiffWriterState w{};
  w.output = &sink;
  w.width = width;
  w.height = height;
  w.channels = channels;
  w.labFlag = lab;
  w.resolution = 300;
  w.carrier = c;
  const std::vector<uint8_t> rows = Pattern(width, height, channels);
  if (!WriteTiffFileHeader(&w) || !WriteTiffRows(&w, rows.data(), height)) return false;
  return Save(name, sink.data(), sink.size());
}

// Pixels given by the caller replace the pattern and must hold width * height * components bytes,
// because the strips are addressed straight into them.
bool Jpeg(const std::string& name, int32_t width, int32_t height, int32_t components, int32_t quality,
          MetadataCarrier* c, const std::vector<uint8_t>* pixels = nullptr) {
  MemoryByteSink sink;
  JpegWriterState w{};
  w.output = &sink;
  w.width = width;
  w.height = height;
  w.components = components;
  w.resolution = 300;
  w.quality = quality;
  w.rowsPerStrip = 8;
  w.carrier = c;
  const std::vector<uint8_t> rows = pixels ? *pixels : Pattern(width, height, components);
  if (!StartJpegWriter(&w)) return false;
  for (int32_t y = 0; y < height; y += 8) {
    // The last strip holds what is left: a height of 20 gives strips of 8, 8 and 4 rows. The step
    // of 8 has to agree with rowsPerStrip above.
    const int32_t n = height - y < 8 ? height - y : 8;
    if (!WriteJpegStrip(&w, &rows[static_cast<size_t>(y) * width * components], n)) return false;
  }
  // The sink is read only after the writer has finished, so the saved file includes whatever
  // finishing writes.
  return FinishJpegWriter(&w) && Save(name, sink.data(), sink.size());
}

struct Carrier {
  MetadataCarrier c;
  Carrier() { InitMetadataCarrier(&c, 0, nullptr); }
  ~Carrier() { FreeMetadataCarrier(&c); }
};

bool Samples() {
  Carrier none;
  bool ok = Tiff("grey.tif", 300, 200, 1, 0, &none.c);

  Carrier ten;
  // One IPTC dataset: marker 0x1C, record 2, dataset 120, a two-byte length of 5 and five letters,
  // 10 bytes in all.
  const uint8_t iptc10[10] = {0x1C, 2, 120, 0, 5, 'a', 'b', 'c', 'd', 'e'};
  SetIptcBlock(&ten.c, iptc10, 10);
  // One resource: signature, id 0x03ED, an empty name padded to two bytes, a four-byte length of
  // 16 and the data. The pair 1, 44 is 256 + 44 = 300, the resolution Tiff also sets.
  const uint8_t resolution[28] = {'8', 'B', 'I', 'M', 3, 0xED, 0, 0, 0, 0, 0, 16, 1, 44, 0, 0, 0, 1, 0, 2, 1, 44, 0, 0, 0, 1, 0, 2};
  SetPhotoshopResources(&ten.c, resolution, sizeof resolution);
  // &= evaluates its right side even when ok is already false, so one failed sample does not keep
  // the later ones from being written.
  ok &= Tiff("iptc10.tif", 40, 20, 4, 0, &ten.c);
  ok &= Tiff("lab.tif", 40, 20, 3, 1, &none.c);

  Carrier keywords;
  const char caption[] = "#CAPKeywords in order\r\n#KEYa\r\n#KEYb\r\n#KEYc\r\n";
  // The size leaves out the terminating null, which is not part of the caption text.
  ApplyCaptionText(&keywords.c, reinterpret_cast<const uint8_t*>(caption), sizeof caption - 1, 0, 0, nullptr);
  ok &= Tiff("keywords.tif", 64, 48, 3, 0, &keywords.c);
  ok &= Jpeg("keywords.jpg", 64, 48, 3, 85, &keywords.c);

  Carrier long_caption;
  SetIptcDatasetText(&long_caption.c, 120, std::string(2000, 'c').c_str());
  ok &= Jpeg("caption2000.jpg", 64, 48, 3, 85, &long_caption.c);

  Carrier big;
  SetIptcDatasetText(&big.c, 105, "Big block");
  std::vector<uint8_t> block = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0};
  // The length is rounded up to even and a zero byte fills the gap below, so 17 bytes of IPTC
  // would be declared and stored as 18. Both places must change together, or the next resource
  // would start at the wrong offset.
  const uint32_t n = static_cast<uint32_t>(big.c.iptcLength + (big.c.iptcLength & 1));
  block.insert(block.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  block.insert(block.end(), big.c.iptcData, big.c.iptcData + big.c.iptcLength);
  if (big.c.iptcLength & 1) block.push_back(0);
  const uint32_t filler = 70000;
  // The last four bytes are the big-endian length 0x00011170 = 70000 and must match filler. A JPEG
  // marker segment holds less than 65536 bytes, so these resources cannot fit into one.
  block.insert(block.end(), {'8', 'B', 'I', 'M', 0x27, 0x10, 0, 0, 0, 1, 0x11, 0x70});
  block.resize(block.size() + filler, 0x5A);
  SetPhotoshopResources(&big.c, block.data(), static_cast<int32_t>(block.size()));
  ok &= Jpeg("resources70000.jpg", 32, 32, 1, 85, &big.c);

  ok &= Jpeg("cmyk.jpg", 48, 32, 4, 90, &none.c);
  std::vector<uint8_t> noise(static_cast<size_t>(3000) * 2000 * 3);
  // The fixed seed gives the same noise on each run, as the standard defines this generator's
  // sequence.
  std::mt19937 random(11);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  // The setting lives outside the writer state, so it is put back to 0 after this one sample.
  SetJpegSubsampling(1);
  ok &= Jpeg("noise_q100.jpg", 3000, 2000, 3, 100, &none.c, &noise);
  SetJpegSubsampling(0);

  // In-memory TIFFs: a DIB (bottom-up blue, green, red) and a palette TIFF with a mask.
  const int32_t w = 9, h = 5, padded = 28;
  // A DIB row of 9 * 3 = 27 bytes is padded to 28. The output needs no padding: 3682 header bytes
  // plus 9 * 5 * 3 = 135.
  std::vector<uint8_t> dib(static_cast<size_t>(padded) * h, 0x80), out(3682 + w * h * 3);
  ok &= Save("dib.tif", out.data(), BuildTiffFromDib(out.data(), dib.data(), w, h, 3, 96));
  // Rows of 9 indices are padded to 12 bytes, and the palette has 256 entries of 4 bytes. The
  // output has room for 5122 bytes plus two per pixel, 5212 in all.
  std::vector<uint8_t> bits(12 * h, 3), mask(12 * h, 0), palette(1024, 0x40), indexed(5122 + 2 * w * h);
  mask[0] = 1;
  ok &= Save("palette.tif", indexed.data(),
             BuildIndexedTiffData(indexed.data(), bits.data(), mask.data(), palette.data(), w, h, 1, 72));
  return ok;
}

// Each GIF of the test table, plain and interlaced, beside its palette-expanded
// top-down RGB pixels; gifs.txt lists the names.
bool GifSamples() {
  uint8_t red[256], green[256], blue[256];
  fixtures::GifTestPalette(red, green, blue);
  std::string list;
  bool ok = true;
  for (const fixtures::GifTestImage& image : fixtures::GifTestTable()) {
    const std::vector<uint8_t> bits = fixtures::BottomUpBitmap(image);
    for (int interlace = 0; interlace < 2; ++interlace) {
      MemoryByteSink sink;
      ok &= EncodeGifToSink(&sink, bits.data(), image.width, image.height, red, green, blue, interlace, -1) == 1;
      const std::string name = image.name + (interlace ? "_i" : "_p");
      ok &= Save(name + ".gif", sink.data(), sink.size());
      // Each line pairs a GIF with its pixel file, such as "h3_i h3": both the plain and the
      // interlaced GIF are compared with the same h3.rgb.
      list += name + " " + image.name + "\n";
    }
    std::vector<uint8_t> rgb;
    for (uint8_t index : image.indices) rgb.insert(rgb.end(), {red[index], green[index], blue[index]});
    ok &= Save(image.name + ".rgb", rgb.data(), static_cast<int64_t>(rgb.size()));
  }
  // The list is written last and only if every GIF sample succeeded, so its presence marks a full
  // set.
  return ok && Save("gifs.txt", reinterpret_cast<const uint8_t*>(list.data()), static_cast<int64_t>(list.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  // GifSamples is not tried once Samples has failed. Exit code 1 means a failed sample, 2 a wrong
  // call.
  if (!Samples() || !GifSamples()) {
    std::fprintf(stderr, "a sample could not be written\n");
    return 1;
  }
  return 0;
}
