// The GIF writer, checked against its file layout, a code reader of our own and
// giflib's decoder as an independent oracle.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gif_test_images.h"
#include "image/byte_sink.h"
#include "image/gif_lzw.h"
#include "image/gif_writer.h"

namespace {

using fixtures::GifTestImage;

struct Palette {
  uint8_t red[256], green[256], blue[256];
  Palette() { fixtures::GifTestPalette(red, green, blue); }
};

// Encodes into memory and returns the whole file. The default of -1 leaves out the control block,
// which the tests that use kDataStart depend on.
std::vector<uint8_t> Encode(const GifTestImage& image, int interlace, int transparent = -1) {
  const Palette p;
  const std::vector<uint8_t> bits = fixtures::BottomUpBitmap(image);
  MemoryByteSink sink;
  EXPECT_EQ(EncodeGifToSink(&sink, bits.data(), image.width, image.height, p.red, p.green, p.blue, interlace,
                            transparent),
            1);
  return std::vector<uint8_t>(sink.data(), sink.data() + sink.size());
}

// giflib's view of a file held in memory.
struct Decoded {
  // Zero only if giflib read the whole file and found exactly one image; otherwise giflib's code,
  // or -1 where it gave none.
  int error = 0;
  int width = 0, height = 0, interlace = 0, colours = 0, transparent = -1;
  std::vector<uint8_t> raster;  // top-down: giflib puts interlaced rows in place
  std::vector<uint8_t> palette;
  std::string version;
};

// The cursor giflib's read callback moves along. It does not own the bytes, so the vector must
// outlive the open GIF handle.
struct MemoryRead {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

// Copies at most what is left, so a truncated file ends in a short count, which giflib treats as a
// read error, and never in a read past the vector.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  MemoryRead* m = static_cast<MemoryRead*>(gif->UserData);
  const size_t left = m->bytes->size() - m->at;
  const size_t take = static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left;
  std::memcpy(out, m->bytes->data() + m->at, take);
  m->at += take;
  return static_cast<int>(take);
}

Decoded DecodeWithGiflib(const std::vector<uint8_t>& file) {
  Decoded d;
  MemoryRead m{&file, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&m, ReadFromMemory, &err);
  if (!gif) {
    d.error = err ? err : -1;
    return d;
  }
  // DGifSlurp reads every record up to the trailer, so a damaged end fails here as well. The
  // handle is closed below on both branches.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1) {
    d.error = gif->Error ? gif->Error : -1;
  } else {
    const SavedImage& s = gif->SavedImages[0];
    d.width = s.ImageDesc.Width;
    d.height = s.ImageDesc.Height;
    d.interlace = s.ImageDesc.Interlace;
    // The raster is copied because DGifCloseFile frees the saved images.
    d.raster.assign(s.RasterBits, s.RasterBits + static_cast<size_t>(d.width) * d.height);
    GraphicsControlBlock gcb;
    // Without a control block this call fails and transparent keeps its -1.
    if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) d.transparent = gcb.TransparentColor;
    if (gif->SColorMap) {
      d.colours = gif->SColorMap->ColorCount;
      for (int i = 0; i < d.colours; ++i) {
        d.palette.push_back(gif->SColorMap->Colors[i].Red);
        d.palette.push_back(gif->SColorMap->Colors[i].Green);
        d.palette.push_back(gif->SColorMap->Colors[i].Blue);
      }
    }
  }
  d.version = std::string(reinterpret_cast<const char*>(file.data()), 6);
  DGifCloseFile(gif, &err);
  return d;
}

// The rows as giflib reads them one after the other from the file, in stored order.
std::vector<uint8_t> StoredRows(const std::vector<uint8_t>& file) {
  MemoryRead m{&file, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&m, ReadFromMemory, &err);
  std::vector<uint8_t> rows;
  if (!gif) return rows;
  GifRecordType type;
  // Accepts only a file whose first record is the image, as the encoder writes it without
  // transparency. Anything else gives no rows, which the caller's size check catches.
  if (DGifGetRecordType(gif, &type) == GIF_OK && type == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) == GIF_OK) {
    const int width = gif->Image.Width;
    std::vector<GifPixelType> line(width);
    // DGifGetLine hands out lines as they are stored, whereas DGifSlurp sorts interlaced rows into
    // place. That difference is why the pass order is tested through this function.
    for (int y = 0; y < gif->Image.Height && DGifGetLine(gif, line.data(), width) == GIF_OK; ++y)
      rows.insert(rows.end(), line.begin(), line.end());
  }
  DGifCloseFile(gif, &err);
  return rows;
}

// The image data of a file without extension blocks: the sub-blocks after the minimum
// code size, joined; `lengths` gets each sub-block's length byte.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& file, size_t start, std::vector<int>* lengths) {
  std::vector<uint8_t> data;
  size_t at = start;
  // A length byte of 0 ends the data. In the one-pixel file the bytes from kDataStart on are 04,
  // 00 01 04 04, 00: one sub-block of four bytes, then the end.
  while (at < file.size() && file[at] != 0) {
    const size_t n = file[at];
    lengths->push_back(static_cast<int>(n));
    data.insert(data.end(), file.begin() + at + 1, file.begin() + at + 1 + n);
    at += 1 + n;
  }
  return data;
}

struct CodeRead {
  int code, width, nextCode;  // nextCode: the encoder's next free code before the code
};

// Reads the codes back as a decoder counts them: each data code stands for the
// assignment of the next free code while one is left, and the width grows once a code
// is read while the next free code is 2^width.
std::vector<CodeRead> ReadCodes(const std::vector<uint8_t>& data) {
  std::vector<CodeRead> codes;
  size_t bit = 0;
  // Codes 0 to 255 are pixels, 256 is the clear code and 257 the end code, so 258 is the first
  // free one and nine bits are needed from the start.
  int width = 9, next = 258;
  while (bit + width <= data.size() * 8) {
    int code = 0;
    // Codes are packed from the lowest bit up and run across byte borders. The bytes 00 01 04 04
    // give bits 0-8 = 256, bits 9-17 = 0 and bits 18-26 = 257: clear, pixel 0, end.
    for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    codes.push_back({code, width, next});
    if (code == 257) break;
    // The clear code is recorded with the old width and counter; the reset applies from the
    // following code on.
    if (code == 256) {
      width = 9;
      next = 258;
      continue;
    }
    // With all 4096 codes assigned nothing more is added, and the width stays at 12 until a clear.
    if (next == 4096) continue;
    // The test comes before the increment: a code read while next is 512 still has nine bits, and
    // the one after it, with next at 513, has ten.
    if (next == (1 << width) && width < 12) ++width;
    ++next;
  }
  return codes;
}

// Signature, screen descriptor, 256 palette entries of 3 bytes, image descriptor and the minimum
// code size byte: 792.
constexpr size_t kDataStart = 6 + 7 + 768 + 10 + 1;  // no extension block

TEST(GifFileLayout, OnePixelIsTheSmallestWholeFile) {
  const GifTestImage one{"one", 1, 1, {0}};
  const std::vector<uint8_t> file = Encode(one, 1);
  // 792 bytes up to the image data, a length byte with four data bytes, the closing 0 and the
  // trailer: 792 + 5 + 1 + 1 = 799.
  ASSERT_EQ(file.size(), 799u);
  // After the signature come width and height, low byte first. 0xE7 is 0x80 for a global palette,
  // 0x60 for the colour resolution and 7 for 2^(7+1) = 256 entries.
  const uint8_t head[] = {'G', 'I', 'F', '8', '7', 'a', 0x01, 0x00, 0x01, 0x00, 0xE7, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 13), std::vector<uint8_t>(head, head + 13));
  const Palette p;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(file[13 + 3 * i], p.red[i]);
    EXPECT_EQ(file[14 + 3 * i], p.green[i]);
    EXPECT_EQ(file[15 + 3 * i], p.blue[i]);
  }
  // The image descriptor with 0x40 as its interlace flag, minimum code size 8, the single
  // sub-block, its end and the trailer 0x3B.
  const uint8_t tail[] = {0x2C, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x00, 0x40, 0x08, 0x04, 0x00, 0x01, 0x04, 0x04, 0x00, 0x3B};
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 781, file.end()), std::vector<uint8_t>(tail, tail + sizeof tail));
}

TEST(GifFileLayout, TransparentIndexMakesA89aFileWithItsControlBlock) {
  const GifTestImage image = fixtures::Stripes(5, 3);
  const std::vector<uint8_t> file = Encode(image, 0, 17);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
  // The block sits right behind the palette, at 13 + 768 = 781. Its 0x01 says that the index is
  // valid, the delay is zero, and 0x2C already belongs to the image descriptor.
  const uint8_t gce[] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 17, 0x00, 0x2C};
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 781, file.begin() + 790), std::vector<uint8_t>(gce, gce + 9));
  const Decoded d = DecodeWithGiflib(file);
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.transparent, 17);
  EXPECT_EQ(d.raster, image.indices);
}

TEST(GifFileLayout, TransparentIndexOutsideTheTableIsNone) {
  // Cut down to a byte, 256 would become entry 0 and 1000 entry 232, so these values show that the
  // range is checked before the index is stored.
  for (int index : {-1, 256, 1000, -7}) {
    const std::vector<uint8_t> file = Encode(fixtures::Stripes(5, 3), 0, index);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a") << index;
    EXPECT_EQ(file[781], 0x2C) << index;
  }
}

class GifRoundTrip : public testing::TestWithParam<int> {};

TEST_P(GifRoundTrip, GiflibDecodesExactlyOurPixelsAndPalette) {
  const int interlace = GetParam();
  for (const GifTestImage& image : fixtures::GifTestTable()) {
    SCOPED_TRACE(image.name);
    const std::vector<uint8_t> file = Encode(image, interlace);
    const Decoded d = DecodeWithGiflib(file);
    ASSERT_EQ(d.error, 0);
    EXPECT_EQ(d.version, "GIF87a");
    EXPECT_EQ(d.width, image.width);
    EXPECT_EQ(d.height, image.height);
    EXPECT_EQ(d.interlace, interlace);
    // One expectation serves both parameters, since giflib has already undone the interlacing.
    EXPECT_EQ(d.raster, image.indices);
    ASSERT_EQ(d.colours, 256);
    const Palette p;
    // The blue values i * 7 + 3 are all different modulo 256, because 7 is odd, so a shifted or
    // reordered palette fails here.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(d.palette[3 * i + 2], p.blue[i]);
    std::vector<int> lengths;
    ImageData(file, kDataStart, &lengths);
    for (size_t i = 0; i < lengths.size(); ++i) {
      EXPECT_GE(lengths[i], 1);
      // The format allows 255 bytes in a sub-block; this encoder fills its sub-blocks to 254.
      EXPECT_LE(lengths[i], 254);
      if (i + 1 < lengths.size()) {
        EXPECT_EQ(lengths[i], 254);  // only the last sub-block is shorter
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Interlace, GifRoundTrip, testing::Values(0, 1));

TEST(GifInterlace, PassesSkipRowsPastTheHeight) {
  // Indexed by height - 1; the empty entries stand for heights 6 to 9, which the loop leaves out.
  // For height 5 the passes start at 0, 4, 2 and 1 with steps 8, 8, 4 and 2, giving 0, then 4,
  // then 2, then 1 and 3.
  const std::vector<std::vector<int32_t>> expected = {
      {0}, {0, 1}, {0, 2, 1}, {0, 2, 1, 3}, {0, 4, 2, 1, 3}, {}, {}, {}, {}, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}};
  for (int32_t h : {1, 2, 3, 4, 5, 10}) {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < h; ++i) rows.push_back(GifRowAt(i, h, 1));
    EXPECT_EQ(rows, expected[h - 1]) << h;
  }
}

TEST(GifInterlace, TenRowsAreStoredInPassOrder) {
  const GifTestImage image = fixtures::Stripes(5, 10);
  const std::vector<uint8_t> rows = StoredRows(Encode(image, 1));
  ASSERT_EQ(rows.size(), 50u);
  std::vector<int> rowsSeen;
  // Stripes stores y * 16 + x % 3, so the first pixel of a row divided by 16 gives back its row
  // number. Ten rows stay below 256.
  for (int i = 0; i < 10; ++i) rowsSeen.push_back(rows[i * 5] / 16);
  EXPECT_EQ(rowsSeen, (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
}

TEST(GifCodes, StreamStartsWithAClearAndEndsWithTheEndCode) {
  const std::vector<uint8_t> file = Encode(fixtures::Photo(40, 30), 0);
  std::vector<int> lengths;
  const std::vector<CodeRead> codes = ReadCodes(ImageData(file, kDataStart, &lengths));
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front().code, 256);
  // ReadCodes stops at the first 257, so this also fails if the data runs out before an end code.
  EXPECT_EQ(codes.back().code, 257);
}

TEST(GifCodes, AFullTableIsClearedRightAfterCode4095AndRestartsAtNineBits) {
  const GifTestImage image = fixtures::Noise("exhausting", 256, 64, 5);
  const std::vector<uint8_t> file = Encode(image, 0);
  std::vector<int> lengths;
  const std::vector<CodeRead> codes = ReadCodes(ImageData(file, kDataStart, &lengths));
  size_t clear = 0;
  // Starts at 1 to pass over the clear code that opens the stream. If no second one follows, clear
  // stays 0 and the ASSERT below stops the test.
  for (size_t i = 1; i < codes.size(); ++i)
    if (codes[i].code == 256) {
      clear = i;
      break;
    }
  ASSERT_GT(clear, 0u);
  EXPECT_EQ(codes[clear].nextCode, 4096);  // the code before it assigned 4095
  EXPECT_EQ(codes[clear].width, 12);
  EXPECT_EQ(codes[clear - 1].width, 12);
  ASSERT_GT(codes.size(), clear + 3);
  // The width has to fall back together with the table. A reader that stayed at 12 bits would
  // misread everything after the clear.
  EXPECT_EQ(codes[clear + 1].width, 9);
  EXPECT_EQ(codes[clear + 2].width, 9);
  EXPECT_LT(codes[clear + 1].code, 256);  // a first code after a clear is a pixel
  const Decoded d = DecodeWithGiflib(file);
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.raster, image.indices);
}

TEST(GifCodes, TheCodeAfterAssigning511KeepsNineBits) {
  const std::vector<uint8_t> file = Encode(fixtures::Noise("n", 64, 16, 9), 0);
  std::vector<int> lengths;
  const std::vector<CodeRead> codes = ReadCodes(ImageData(file, kDataStart, &lengths));
  bool sawTen = false;
  for (const CodeRead& c : codes) {
    // A decoder adds its entry one code later than the encoder, so 512 free on the encoder's side
    // does not yet call for ten bits. Growing one code early would shift all the bits that follow.
    if (c.nextCode <= 512) {
      EXPECT_EQ(c.width, 9) << c.nextCode;
    }
    if (c.nextCode == 513) {
      EXPECT_EQ(c.width, 10);
      sawTen = true;
    }
  }
  // Without this the width checks could pass on a stream too short to reach 513.
  EXPECT_TRUE(sawTen);
  const Decoded d = DecodeWithGiflib(file);
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.raster, fixtures::Noise("n", 64, 16, 9).indices);
}

struct RefusedSides {
  int32_t width, height;
};

class GifRefusal : public testing::TestWithParam<RefusedSides> {};

// The buffer is smaller than the 65536-pixel cases claim, so the sides must be refused before
// pixels are read. The empty sink shows that not even the signature went out.
TEST_P(GifRefusal, SidesOutsideTwoByteFieldsWriteNothing) {
  const Palette p;
  const std::vector<uint8_t> bits(16, 0);
  MemoryByteSink sink;
  EXPECT_EQ(EncodeGifToSink(&sink, bits.data(), GetParam().width, GetParam().height, p.red, p.green, p.blue, 0, -1), 0);
  EXPECT_EQ(sink.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, GifRefusal,
                         testing::Values(RefusedSides{0, 1}, RefusedSides{1, 0}, RefusedSides{-3, 2},
                                         RefusedSides{65536, 1}, RefusedSides{1, 65536}));

TEST(GifRefusal, WidestSideIsWritten) {
  GifTestImage wide{"wide", 65535, 1, std::vector<uint8_t>(65535)};
  // Runs of 300 equal pixels; the last value is 65534 / 300 = 218, so nothing wraps.
  for (size_t i = 0; i < wide.indices.size(); ++i) wide.indices[i] = static_cast<uint8_t>(i / 300);
  const Decoded d = DecodeWithGiflib(Encode(wide, 0));
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.width, 65535);
  EXPECT_EQ(d.raster, wide.indices);
}

TEST(GifRefusal, AShortWriteAnywhereFails) {
  const GifTestImage image = fixtures::Photo(120, 90);
  const std::vector<uint8_t> whole = Encode(image, 1);
  const Palette p;
  const std::vector<uint8_t> bits = fixtures::BottomUpBitmap(image);
  // The limits fall at the start, in the 13-byte header, at the end of the image descriptor,
  // beyond the start of the image data, and one byte short of the whole file. The last one needs
  // the same interlace flag in both encodes, or the sizes could differ.
  for (int64_t failAfter : {int64_t{0}, int64_t{12}, int64_t{790}, int64_t{1500}, static_cast<int64_t>(whole.size()) - 1}) {
    MemoryByteSink sink(failAfter);
    EXPECT_EQ(EncodeGifToSink(&sink, bits.data(), image.width, image.height, p.red, p.green, p.blue, 1, -1), 0)
        << failAfter;
  }
}

}  // namespace
