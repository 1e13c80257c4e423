/*
 * Checks the bytes that the BMP, PICT, GIF, TIFF and JPEG output functions produce from small
 * images with computed pixels. Output goes into a CapturedFile or a memory buffer, and fields are
 * read back at fixed offsets. The JPEG, GIF and indexed TIFF cases install stub encoders through
 * SetEncoderServices, and the stubs leave what they received in globals or statics for the test to
 * inspect. Installed services outlast the call, so tests take them out again afterwards. The last
 * test writes real files with raw RGB references beside them, and skips itself when no folder is
 * given.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/memory.h"
#include "image/encoder_services.h"
#include "image/image_operations.h"
#include "image/image_output.h"
#include "image/library_access.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

uint8_t Ramp(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 9 + y * 4 + c * 60) % 256); }

// Opcodes of a PICT version 2 file after its 512-byte header, picture size and frame.
struct Pict {
  uint16_t pictureSize;
  uint16_t frame[4];
  uint16_t versionOp, version, headerOp, pixelOp, endOp;
  uint32_t hRes;
};

// Reads big-endian fields at fixed offsets, so it depends on the exact layout: size at 512, frame
// at 514 to 521, version at 522, then a header opcode at 526 whose 24 data bytes end just before
// the pixel opcode at 552. The end opcode comes from the last two bytes, so anything written after
// it would show up there.
Pict ParsePict(const Bytes& b) {
  Pict p{};
  p.pictureSize = static_cast<uint16_t>(Be16At(b, 512));
  for (int i = 0; i < 4; ++i) p.frame[i] = static_cast<uint16_t>(Be16At(b, 514 + 2 * i));
  p.versionOp = static_cast<uint16_t>(Be16At(b, 522));
  p.version = static_cast<uint16_t>(Be16At(b, 524));
  p.headerOp = static_cast<uint16_t>(Be16At(b, 526));
  p.hRes = Be32At(b, 532);
  p.pixelOp = static_cast<uint16_t>(Be16At(b, 552));
  p.endOp = static_cast<uint16_t>(Be16At(b, b.size() - 2));
  return p;
}

// The stub encoders are lambdas without captures, so globals like these carry their results back
// to the test.
EncoderServices g_encoders;
Bytes g_gifRows;
uint8_t g_gifRed[256];
int64_t g_seenCapacity;
int64_t g_seenLength;

}  // namespace

TEST(WriteBmp, GreyAt300DpiIsAnEightBitBitmapWithThePixelsPerMetre) {
  ImageRecord image = MakeImage(7, 3, 1, Ramp);
  image.resolution = 300;
  CapturedFile file;
  ASSERT_EQ(WriteBmp(&image, file.record()), 0);
  const Bytes& b = file.bytes();
  // A 14-byte file header, 40-byte info header and 1024-byte palette make 1078 bytes. A row of 7
  // grey pixels is padded to 8, and there are 3 rows.
  ASSERT_EQ(b.size(), 1078u + 8 * 3);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32At(b, 10), 1078u);
  EXPECT_EQ(Le16At(b, 28), 8u);
  EXPECT_EQ(Le32At(b, 38), 11811u);
  EXPECT_EQ(Le32At(b, 42), 11811u);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(b[54 + 4 * i], i);  // the grey palette
  // Rows bottom-up, padded to 8 bytes.
  EXPECT_EQ(b[1078], Ramp(0, 2, 0));
  // Skipping two stored rows of 8 bytes reaches the top image row, y = 0, and 6 more bytes reach
  // its last pixel.
  EXPECT_EQ(b[1078 + 16 + 6], Ramp(6, 0, 0));
  Release(&image);
}

TEST(WriteBmp, RgbBecomesTheWebPaletteCube) {
  InstallNearestCubeStandIn();
  ImageRecord image = MakeImage(10, 4, 3, [](int32_t x, int32_t, int32_t) { return static_cast<uint8_t>(x < 5 ? 255 : 0); });
  CapturedFile file;
  ASSERT_EQ(WriteBmp(&image, file.record()), 0);
  RemoveIndexedColourServices();
  const Bytes& b = file.bytes();
  EXPECT_EQ(Le16At(b, 28), 8u);
  EXPECT_EQ(std::memcmp(&b[54], WebPalette(), 1024), 0);
  EXPECT_EQ(b[1078], 0);      // white
  EXPECT_EQ(b[1078 + 9], 255);  // black
  Release(&image);
}

TEST(WriteBmp, FailuresAreReportedAndNothingCountsAsWritten) {
  RemoveIndexedColourServices();
  ImageRecord rgb = MakeImage(10, 4, 3, Ramp);
  CapturedFile file;
  EXPECT_EQ(WriteBmp(&rgb, file.record()), -1);  // no web-palette reduction installed
  // The missing reduction has to be noticed before the first byte goes out.
  EXPECT_TRUE(file.bytes().empty());
  ImageRecord grey = MakeImage(300, 300, 1, Ramp);
  // The whole bitmap would be 1078 + 300 * 300 = 91078 bytes, so the limit is reached inside the
  // pixel data and the short write must turn into -1.
  file.FailAfter(5000);
  EXPECT_EQ(WriteBmp(&grey, file.record()), -1);  // the disk took only part of it
  ImageRecord cmyk = MakeImage(4, 4, 4, Ramp);
  EXPECT_EQ(WriteBmp(&cmyk, file.record()), -1);
  Release(&rgb);
  Release(&grey);
  Release(&cmyk);
}

TEST(WritePict, IsVersionTwoWithOnePixelMapOpcode) {
  struct Case {
    int32_t channels;
    uint16_t pixelOp;
  };
  for (const Case& c : {Case{1, 0x0098}, Case{3, 0x009A}}) {
    ImageRecord image = MakeImage(300, 5, c.channels, Ramp);
    image.resolution = 200;
    CapturedFile file;
    ASSERT_EQ(WritePict(&image, file.record()), 0);
    const Bytes& b = file.bytes();
    ASSERT_GT(b.size(), 600u);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(b[i], 0);
    const Pict p = ParsePict(b);
    // The size field has 16 bits and leaves out the 512-byte header, so only the low half of the
    // length is compared. A picture of 70000 bytes would store 4464.
    EXPECT_EQ(p.pictureSize, (b.size() - 512) & 0xFFFF);
    EXPECT_EQ(p.frame[2], 5);    // bottom
    EXPECT_EQ(p.frame[3], 300);  // right
    EXPECT_EQ(p.versionOp, 0x0011);
    EXPECT_EQ(p.version, 0x02FF);
    EXPECT_EQ(p.headerOp, 0x0C00);
    EXPECT_EQ(p.hRes, 200u << 16);
    EXPECT_EQ(p.pixelOp, c.pixelOp);
    EXPECT_EQ(p.endOp, 0x00FF);
    EXPECT_EQ(b.size() % 2, 0u);
    Release(&image);
  }
}

TEST(WritePict, NoisyRowsLargerThanTheirPixelsStillFit) {
  // PackBits makes rows of noise longer than the pixels; the buffer allows for it.
  ImageRecord image = MakeImage(2000, 3, 3, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 97 + y * 31 + c * 57) % 256); });
  CapturedFile file;
  ASSERT_EQ(WritePict(&image, file.record()), 0);
  // Neighbouring samples of one channel differ by 97 modulo 256, so there are no runs to pack.
  // PackBits then adds a flag byte for each literal stretch of up to 128 bytes, which takes the
  // output past the 18000 pixel bytes.
  EXPECT_GT(file.bytes().size(), 3u * 2000 * 3);
  Release(&image);
}

TEST(SaveToMemory, LibraryFormatsAndTheOneBitCopy) {
  ImageRecord image = MakeImage(40, 30, 3, Ramp);
  image.resolution = 150;
  uint8_t* buffer = nullptr;
  const int64_t bmp = SaveImageToMemory(&image, &buffer, 1, 0);
  ASSERT_GT(bmp, 0);
  EXPECT_EQ(buffer[0], 'B');
  // 150 / 0.0254 is 5905.51, so the pixels per metre are rounded to nearest and not cut to 5905.
  EXPECT_EQ(Le32At(Bytes(buffer, buffer + 60), 38), 5906u);  // 150 dpi
  MemFree(buffer);
  const int64_t tiff = SaveImageCopyToMemory(&image, &buffer, 0);
  ASSERT_GT(tiff, 0);
  const int32_t back = LoadLibraryImageFromMemory(buffer, tiff);
  MemFree(buffer);
  ASSERT_GE(back, 0);
  int w, h, bits;
  LibGetDib(back, &w, &h, &bits);
  EXPECT_EQ(w, 40);
  LibDeleteImage(back);
  EXPECT_EQ(image.channels, 3);  // the image itself is untouched
  Release(&image);
}

TEST(SaveToMemory, JpegGoesThroughTheInstalledEncoderWithRoomForEightRows) {
  ImageRecord image = MakeImage(1000, 5, 3, Ramp);
  uint8_t* buffer = nullptr;
  SetEncoderServices(nullptr);
  EXPECT_EQ(SaveImageToMemory(&image, &buffer, 13, 80), 0);
  EXPECT_EQ(buffer, nullptr);
  g_encoders = EncoderServices{};
  g_encoders.encodeJpegDib = [](const ImageRecord*, GrowBuffer* out, int quality, int32_t dpi) -> int64_t {
    g_seenCapacity = static_cast<int64_t>(out->capacity);
    const uint8_t stream[4] = {0xFF, 0xD8, static_cast<uint8_t>(quality), static_cast<uint8_t>(dpi)};
    AppendGrowBuffer(out, stream, 4);
    return 4;
  };
  SetEncoderServices(&g_encoders);
  // The encoder receives whole dots per inch, cut and not rounded: 96.7 arrives as 96.
  image.resolution = 96.7;
  EXPECT_EQ(SaveImageToMemory(&image, &buffer, 13, 80), 4);
  SetEncoderServices(nullptr);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[2], 80);
  EXPECT_EQ(buffer[3], 96);
  // Five rows hold only 15000 bytes, while eight rows of 1004 pixels need 24096. The reservation
  // has to follow the eight-row minimum and not the image height.
  EXPECT_GE(g_seenCapacity, 8 * (1000 + 4) * 3);
  MemFree(buffer);
  Release(&image);
}

TEST(EncodeJpegToMemory, ReservesRoomForTheMetadataInFront) {
  g_encoders = EncoderServices{};
  g_encoders.encodeJpegRows = [](GrowBuffer* out, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int) -> int64_t {
    g_seenLength = static_cast<int64_t>(out->length);
    const uint8_t stream[2] = {0xFF, 0xD8};
    AppendGrowBuffer(out, stream, 2);
    return 2;
  };
  SetEncoderServices(&g_encoders);
  const Bytes rows(20 * 10 * 3, 7);
  uint8_t* buffer = nullptr;
  int64_t front = 0;
  // The result counts the two stream bytes alone. The stream starts at buffer + front, which
  // leaves the caller front bytes for metadata before it.
  EXPECT_EQ(EncodeJpegToMemory(&buffer, &front, rows.data(), 20, 10, 3, 300, 90, nullptr), 2);
  EXPECT_EQ(front, 1000);
  EXPECT_EQ(g_seenLength, 1000);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[1000], 0xFF);
  MemFree(buffer);
  // Above four channels the library's compression takes over, which has nothing for them.
  EXPECT_EQ(EncodeJpegToMemory(&buffer, &front, rows.data(), 4, 10, 5, 300, 90, nullptr), 0);
  // The pointer still held the block freed above, so null here means the function clears it on
  // failure and the caller cannot free it twice.
  EXPECT_EQ(buffer, nullptr);
  SetEncoderServices(nullptr);
  EXPECT_EQ(EncodeJpegToMemory(&buffer, &front, rows.data(), 20, 10, 3, 300, 90, nullptr), 0);
}

TEST(SupplyNextRow, HandsOutEachRowOnce) {
  const uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
  RowSupply supply{rows, 3, 2, 0};
  uint8_t out[3];
  EXPECT_EQ(SupplyNextRow(&supply, out, 0, 3), 3);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(SupplyNextRow(&supply, out, 0, 3), 3);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(SupplyNextRow(&supply, out, 0, 3), -1);
  supply.next = 0;
  // After the rewind only the length can cause the refusal: 4 bytes are asked for where a row has
  // 3, and out has room for just 3.
  EXPECT_EQ(SupplyNextRow(&supply, out, 0, 4), -1);
}

TEST(WriteGif, HandsTheEightBitRowsAndPaletteToTheEncoder) {
  g_encoders = EncoderServices{};
  g_encoders.encodeGif = [](FileRecord*, const uint8_t* bits, int32_t w, int32_t h, const uint8_t* red, const uint8_t*,
                            const uint8_t*) {
    g_gifRows.assign(bits, bits + PlaneRowBytes(w, 1) * h);
    std::memcpy(g_gifRed, red, 256);
    // The encoder reports success as 1, while WriteGif returns 0 for success and -1 without an
    // encoder.
    return 1;
  };
  SetEncoderServices(&g_encoders);
  ImageRecord grey = MakeImage(5, 2, 1, Ramp);
  CapturedFile file;
  ASSERT_EQ(WriteGif(&grey, file.record(), 0, 0), 0);
  EXPECT_EQ(g_gifRed[200], 200);  // a grey image keeps its grey palette
  EXPECT_EQ(g_gifRows[0], Ramp(0, 1, 0));
  ImageRecord rgb = MakeImage(5, 2, 3, [](int32_t x, int32_t, int32_t c) { return static_cast<uint8_t>(x < 2 ? 40 * c : 250); });
  ASSERT_EQ(WriteGif(&rgb, file.record(), 1, 0), 0);
  EXPECT_EQ(rgb.channels, 1);
  // The palette order is up to the reduction, so the check goes from the index of pixel x = 4 to
  // its red value and not to a fixed entry.
  EXPECT_EQ(g_gifRed[g_gifRows[4]], 250);
  SetEncoderServices(nullptr);
  EXPECT_EQ(WriteGif(&grey, file.record(), 0, 0), -1);
  Release(&grey);
  Release(&rgb);
}

TEST(BuildIndexedTiff, PassesTheMaskAndTheShiftedColourMap) {
  static uint16_t map[768];
  static const uint8_t* maskSeen;
  g_encoders = EncoderServices{};
  g_encoders.buildIndexedTiff = [](const ImageRecord*, GrowBuffer* out, const uint8_t* mask, const uint16_t* colourMap,
                                   int32_t) -> int64_t {
    std::memcpy(map, colourMap, sizeof map);
    maskSeen = mask;
    AppendGrowBuffer(out, "II*", 3);
    return 3;
  };
  SetEncoderServices(&g_encoders);
  ImageRecord image = MakeImage(4, 4, 1, Ramp);
  uint8_t palette[1024];
  LibGetPalette(image.imageHandle, palette);
  palette[4 * 3 + 2] = 0x12, palette[4 * 3 + 1] = 0x34, palette[4 * 3] = 0x56;
  LibSetPalette(image.imageHandle, palette);
  const uint8_t mask[16] = {};
  uint8_t* buffer = nullptr;
  EXPECT_EQ(BuildIndexedTiff(&image, &buffer, mask), 3);
  SetEncoderServices(nullptr);
  // The colour map holds 256 reds, then 256 greens, then 256 blues. Each 8-bit value moves to the
  // upper byte, so 0x12 becomes 0x1200 and not 0x1212.
  EXPECT_EQ(map[3], 0x1200);
  EXPECT_EQ(map[256 + 3], 0x3400);
  EXPECT_EQ(map[512 + 3], 0x5600);
  EXPECT_EQ(maskSeen, mask);
  MemFree(buffer);
  Release(&image);
}

// Files for the independent check of the ctest script: written only when it asks.
TEST(WrittenFiles, BmpPictAndTiffForTheIndependentCheck) {
  const std::string folder = OutputFolder();
  if (folder.empty()) GTEST_SKIP() << "PLATEWELL_IMAGE_OUT not set";
  InstallNearestCubeStandIn();
  struct Case {
    const char* name;
    int32_t channels;
    bool pict;
  };
  for (const Case& c : {Case{"grey.bmp", 1, false}, Case{"cube.bmp", 3, false}, Case{"grey.pict", 1, true},
                        Case{"rgb.pict", 3, true}}) {
    const bool cube = c.channels == 3 && !c.pict;
    ImageRecord image = MakeImage(37, 23, c.channels, [cube](int32_t x, int32_t y, int32_t k) {
      // Samples are multiples of 51, the steps of the cube, so the reduction to the palette loses
      // nothing. At x = 12, y = 4, k = 1 the value is (2 + 1 + 1) * 51 = 204.
      if (cube) return static_cast<uint8_t>(((x / 6 + y / 4 + k) % 6) * 51);
      return static_cast<uint8_t>((x * 7 + y * 11 + k * 50) % 256);
    });
    image.resolution = 300;
    CapturedFile file;
    ASSERT_EQ((c.pict ? WritePict : WriteBmp)(&image, file.record()), 0) << c.name;
    ASSERT_TRUE(WriteFileBytes(JoinPath(folder, c.name), file.bytes()));
    // The reference: the same pixels as raw 8-bit RGB, top row first.
    Bytes rgb(37 * 23 * 3);
    for (int32_t y = 0; y < 23; ++y)
      for (int32_t x = 0; x < 37; ++x) {
        uint8_t px[3];
        // WriteBmp may have replaced the pixels with palette indices by now. The reference then
        // looks the colours up and swaps blue and red into RGB order.
        if (image.channels == 1 && cube) {
          const uint8_t* e = WebPalette() + 4 * Sample(image, x, y, 0);
          px[0] = e[2], px[1] = e[1], px[2] = e[0];
        } else {
          Rgb(image, x, y, px);
        }
        std::memcpy(&rgb[(y * 37 + x) * 3], px, 3);
      }
    ASSERT_TRUE(WriteFileBytes(JoinPath(folder, std::string(c.name) + ".rgb"), rgb));
    Release(&image);
  }
  RemoveIndexedColourServices();
  // TIFF: grey and RGB as they are, and the 1-bit copy of a grey image.
  for (int32_t channels : {1, 3}) {
    ImageRecord image = MakeImage(37, 23, channels, [](int32_t x, int32_t y, int32_t k) {
      return static_cast<uint8_t>((x * 7 + y * 11 + k * 50) % 256);
    });
    image.resolution = 300;
    uint8_t* buffer = nullptr;
    const int64_t bytes = SaveImageToMemory(&image, &buffer, 0, 0);
    ASSERT_GT(bytes, 0);
    const std::string name = channels == 1 ? "grey.tif" : "rgb.tif";
    ASSERT_TRUE(WriteFileBytes(JoinPath(folder, name), Bytes(buffer, buffer + bytes)));
    MemFree(buffer);
    Bytes rgb(37 * 23 * 3), mono(37 * 23 * 3);
    for (int32_t y = 0; y < 23; ++y)
      for (int32_t x = 0; x < 37; ++x) {
        uint8_t px[3];
        Rgb(image, x, y, px);
        std::memcpy(&rgb[(y * 37 + x) * 3], px, 3);
        // The expected one-bit result: 128 and above turn white, 127 and below black.
        std::memset(&mono[(y * 37 + x) * 3], px[0] >= 128 ? 255 : 0, 3);
      }
    ASSERT_TRUE(WriteFileBytes(JoinPath(folder, name + ".rgb"), rgb));
    if (channels == 1) {
      const int64_t oneBit = SaveImageCopyToMemory(&image, &buffer, 0);
      ASSERT_GT(oneBit, 0);
      ASSERT_TRUE(WriteFileBytes(JoinPath(folder, "mono.tif"), Bytes(buffer, buffer + oneBit)));
      ASSERT_TRUE(WriteFileBytes(JoinPath(folder, "mono.tif.rgb"), mono));
      MemFree(buffer);
    }
    Release(&image);
  }
}
