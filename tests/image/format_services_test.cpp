// The image model joined to the metadata and format code: files made by our own writers
// loaded through LoadImage with the format services installed (the own TIFF and JPEG
// readers, the carrier's metadata, the trailer), and images written through the encoder
// services and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/grow_buffer.h"
#include "base/memory.h"
#include "image/byte_sink.h"
#include "image/caption_band_drawing.h"
#include "image/cube_palette.h"
#include "image/encoder_services.h"
#include "image/format_services.h"
#include "image/gif_writer.h"
#include "image/image_loading.h"
#include "image/image_operations.h"
#include "image/image_output.h"
#include "image/info_block.h"
#include "image/iptc_dataset.h"
#include "image/metadata_carrier.h"
#include "image/metadata_files.h"
#include "image/metadata_services.h"
#include "image/metadata_text_services.h"
#include "image/reader_registry.h"
#include "image/tiff_writer.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// A pattern whose every sample differs from its neighbours, to catch swapped channels
// and rows.
uint8_t Pattern(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(7 * x + 31 * y + 67 * c + 5); }

// A carrier holding a caption and keywords.
void FillCarrier(MetadataCarrier* carrier, const char* caption) {
  InitMetadataCarrier(carrier, 0, nullptr);
  SetIptcDatasetText(carrier, 120, caption);
  SetIptcDatasetText(carrier, 25, "one");
  SetIptcDatasetText(carrier, 25, "two");
}

std::string Caption(const MetadataCarrier* carrier) {
  char text[256] = {};
  GetIptcDatasetText(carrier, 120, text, sizeof text);
  return text;
}

// A TIFF of the pattern by the TIFF output writer (1 grey, 3 RGB, 4 CMYK), with the
// carrier's IPTC in its header.
Bytes WriteTiff(int32_t width, int32_t height, int32_t channels, const MetadataCarrier* carrier) {
  MemoryByteSink sink;
  TiffWriterState w{};
  w.output = &sink;
  w.width = width, w.height = height, w.channels = channels;
  w.resolution = 300;
  w.carrier = carrier;
  EXPECT_EQ(WriteTiffFileHeader(&w), 1);
  Bytes rows(static_cast<size_t>(width) * height * channels);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < channels; ++c) rows[(static_cast<size_t>(y) * width + x) * channels + c] = Pattern(x, y, c);
  EXPECT_EQ(WriteTiffRows(&w, rows.data(), height), 1);
  return Bytes(sink.data(), sink.data() + sink.size());
}

// A grey TIFF with an extra sample, built from the TIFF layout: Intel order, one strip
// of width x height pairs, grey first and alpha second.
Bytes GreyAlphaTiff(int32_t width, int32_t height) {
  const uint32_t entries = 11, ifd = 8, data = ifd + 2 + entries * 12 + 4;
  Bytes b(data + static_cast<size_t>(width) * height * 2);
  b[0] = b[1] = 'I';
  PutLe16(b, 2, 42);
  PutLe32(b, 4, ifd);
  PutLe16(b, ifd, entries);
  const uint32_t table[][4] = {{256, 4, 1, static_cast<uint32_t>(width)},
                               {257, 4, 1, static_cast<uint32_t>(height)},
                               {258, 3, 2, 0},
                               {259, 3, 1, 1},
                               {262, 3, 1, 1},
                               {273, 4, 1, data},
                               {277, 3, 1, 2},
                               {278, 4, 1, static_cast<uint32_t>(height)},
                               {279, 4, 1, static_cast<uint32_t>(width * height * 2)},
                               {284, 3, 1, 1},
                               {338, 3, 1, 2}};
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = ifd + 2 + i * 12;
    PutLe16(b, at, table[i][0]);
    PutLe16(b, at + 2, table[i][1]);
    PutLe32(b, at + 4, table[i][2]);
    if (table[i][0] == 258) {  // two SHORTs fit the entry's value field
      PutLe16(b, at + 8, 8);
      PutLe16(b, at + 10, 8);
    } else if (table[i][1] == 3) {
      PutLe16(b, at + 8, table[i][3]);
    } else {
      PutLe32(b, at + 8, table[i][3]);
    }
  }
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = data + (static_cast<size_t>(y) * width + x) * 2;
      b[at] = Pattern(x, y, 0);
      b[at + 1] = static_cast<uint8_t>(255 - Pattern(x, y, 0));
    }
  return b;
}

// A JPEG whose 16 x 16 blocks (whole coding units) are each one colour, by the encoder services with the
// carrier's Photoshop APP13. The tight rows are in plane order (blue, green, red).
uint8_t BlockValue(int32_t x, int32_t y, int32_t c) { 
  return static_cast<uint8_t>(20 + 25 * ((x / 16 + 3 * (y / 16)) % 8) + 10 * c);
}

Bytes EncodeBlocksJpeg(int32_t width, int32_t height, int32_t channels, const MetadataCarrier* carrier) {
  Bytes rows(static_cast<size_t>(width) * height * channels);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < channels; ++c)
        rows[(static_cast<size_t>(y) * width + x) * channels + c] = BlockValue(x, y, channels == 3 ? 2 - c : c);
  uint8_t* buffer = nullptr;
  int64_t front = 0;
  const int64_t bytes = EncodeJpegToMemory(&buffer, &front, rows.data(), width, height, channels, 300, 100, carrier);
  EXPECT_GT(bytes, 0);
  Bytes out;
  if (bytes > 0) out.assign(buffer + front, buffer + front + bytes);
  MemFree(buffer);
  return out;
}

class FormatServices : public testing::Test {
 protected:
  void SetUp() override {
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    InstallImageFormatServices();
    image_ = ImageRecord{};
    InitMetadataCarrier(&main_, 0, nullptr);
    InitMetadataCarrier(&second_, 0, nullptr);
    image_.mainMetadata = &main_;
    image_.secondMetadata = &second_;
  }
  void TearDown() override {
    Release(&image_);
    FreeMetadataCarrier(&main_);
    FreeMetadataCarrier(&second_);
    RemoveImageFormatServices();
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  int Load(const Bytes& bytes, const char* name) {
    InputFile file(name, bytes);
    image_.mainMetadata = &main_;
    image_.secondMetadata = &second_;
    return LoadImage(&image_, file.path(), 0, 0, nullptr, 1, 0, 0);
  }
  // Exact unless a tolerance is given (JPEG colour goes through YCbCr).
  void ExpectPixels(int32_t width, int32_t height, int32_t channels, uint8_t (*expected)(int32_t, int32_t, int32_t),
                    int tolerance = 0) {
    ASSERT_EQ(image_.width, width);
    ASSERT_EQ(image_.height, height);
    ASSERT_EQ(image_.channels, channels);
    int wrong = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t c = 0; c < channels; ++c) {
          // 3-channel planes store blue, green, red; the pattern's c is red, green, blue.
          const int32_t stored = channels == 3 ? 2 - c : c;
          const int difference = Sample(image_, x, y, stored) - expected(x, y, c);
          if ((difference > tolerance || difference < -tolerance) && ++wrong < 5)
            ADD_FAILURE() << "pixel " << x << "," << y << " sample " << c << ": " << int(Sample(image_, x, y, stored))
                          << " not " << int(expected(x, y, c));
        }
    EXPECT_EQ(wrong, 0);
  }

  ImageRecord image_{};
  MetadataCarrier main_{}, second_{};
  int64_t images_ = 0, heap_ = 0;
};

// Grey and RGB go to the image-file library, CMYK to the own reader; the IPTC of the
// header and the resolution come through the carrier's services either way.
TEST_F(FormatServices, TiffFilesOfOurWriterLoadWithExactPixelsAndTheirIptc) {
  for (int32_t channels : {1, 3, 4}) {
    SCOPED_TRACE(channels);
    MetadataCarrier written;
    FillCarrier(&written, "Harbour at dawn");
    const Bytes tiff = WriteTiff(19, 11, channels, &written);
    FreeMetadataCarrier(&written);
    ASSERT_EQ(Load(tiff, "written.tif"), 1);
    EXPECT_EQ(image_.fileKind, kFileKindTiff);
    ExpectPixels(19, 11, channels, Pattern);
    EXPECT_DOUBLE_EQ(image_.resolution, 300);
    EXPECT_EQ(Caption(&main_), "Harbour at dawn");
    char keyword[kIptcTextValueMax + 1] = {};
    EXPECT_EQ(GetIptcDatasetN(GetIptcLength(&main_), 2, 25, GetIptcData(&main_), keyword, 1), 3);
    EXPECT_STREQ(keyword, "two");
    Release(&image_);
    FreeMetadataCarrier(&main_);
  }
}

// The own TIFF reader takes the grey sample of each grey-and-alpha pair, not the alpha.
TEST_F(FormatServices, GreyWithAlphaTiffTakesTheGreySample) {
  const Bytes tiff = GreyAlphaTiff(40, 30);
  ASSERT_EQ(Load(tiff, "alpha.tif"), 1);
  ExpectPixels(40, 30, 1, Pattern);
}

// An info-block trailer's IPTC behind the image reaches the main carrier.
TEST_F(FormatServices, TrailerIptcIsMergedIntoTheMainCarrier) {
  Bytes tiff = WriteTiff(8, 8, 4, nullptr);
  MetadataCarrier trailer;
  FillCarrier(&trailer, "From the archive");
  MemoryByteSink sink;
  sink.Write(tiff.data(), static_cast<int32_t>(tiff.size()));
  ASSERT_EQ(AppendInfoBlock(&sink, kInfoBlockIptc, GetIptcData(&trailer), GetIptcLength(&trailer)), 1);
  FreeMetadataCarrier(&trailer);
  ASSERT_EQ(Load(Bytes(sink.data(), sink.data() + sink.size()), "trailer.tif"), 1);
  ExpectPixels(8, 8, 4, Pattern);
  EXPECT_EQ(Caption(&main_), "From the archive");
}

TEST_F(FormatServices, JpegFilesLoadThroughTheOwnDecoderWithTheirIptc) {
  for (int32_t channels : {1, 3}) {
    SCOPED_TRACE(channels);
    MetadataCarrier written;
    FillCarrier(&written, "Council vote");
    const Bytes jpeg = EncodeBlocksJpeg(160, 128, channels, &written);
    FreeMetadataCarrier(&written);
    ASSERT_EQ(Load(jpeg, "written.jpg"), 1);
    EXPECT_EQ(image_.fileKind, kFileKindJpeg);
    ExpectPixels(160, 128, channels, BlockValue, channels == 3 ? 1 : 0);
    // The IPTC went in with the default Photoshop resources, whose 72 dpi win over the
    // stream's own density.
    EXPECT_DOUBLE_EQ(image_.resolution, 72);
    EXPECT_EQ(Caption(&main_), "Council vote");
    Release(&image_);
    FreeMetadataCarrier(&main_);
  }
}

// An image written through the encoder services and loaded again.
struct WrittenCase {
  const char* name;
  int kind;  // 0 TIFF in memory, 13 JPEG
  int32_t channels;
};

class EncoderServicesRoundTrip : public FormatServices, public testing::WithParamInterface<WrittenCase> {};

Bytes WriteByKind(const ImageRecord& image, int kind) {
  GrowBuffer out;
  InitGrowBuffer(&out);
  const int64_t bytes = WriteImageByKind(&image, &out, kind, 100);
  Bytes result;
  if (bytes > 0) result.assign(out.data, out.data + bytes);
  FreeGrowBuffer(&out);
  return result;
}

TEST_P(EncoderServicesRoundTrip, ReadsBackTheSamePixels) {
  const WrittenCase& c = GetParam();
  const bool jpeg = c.kind == 13;
  ImageRecord written = MakeImage(160, 128, c.channels, [&](int32_t x, int32_t y, int32_t s) {
    const int32_t rgb = c.channels == 3 ? 2 - s : s;  // the maker's c is the stored byte
    return jpeg ? BlockValue(x, y, rgb) : Pattern(x, y, rgb);
  });
  written.resolution = 200;
  const Bytes bytes = WriteByKind(written, c.kind);
  Release(&written);
  ASSERT_FALSE(bytes.empty());
  const std::string folder = OutputFolder();
  if (!folder.empty()) WriteFileBytes(JoinPath(folder, c.name), bytes);
  ASSERT_EQ(Load(bytes, c.name), 1);
  ExpectPixels(160, 128, c.channels, jpeg ? BlockValue : Pattern, jpeg && c.channels == 3 ? 1 : 0);
  EXPECT_DOUBLE_EQ(image_.resolution, 200);
}

INSTANTIATE_TEST_SUITE_P(FormatServiceFiles, EncoderServicesRoundTrip,
                         testing::Values(WrittenCase{"service_grey.tif", 0, 1}, WrittenCase{"service_rgb.tif", 0, 3},
                                         WrittenCase{"service_grey.jpg", 13, 1}, WrittenCase{"service_rgb.jpg", 13, 3}),
                         [](const testing::TestParamInfo<WrittenCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '.') ch = '_';
                           return n;
                         });

// The encoders refuse what they cannot write instead of writing it wrong.
TEST_F(FormatServices, GifOutputUsesTheBuildsGifFileEncoder) {
  EXPECT_EQ(GetEncoderServices().encodeGif, GetGifFileEncoder());
}

TEST_F(FormatServices, EncodersRefuseAnEmptyImage) {
  ImageRecord empty{};
  InitImageRecord(&empty);
  EXPECT_TRUE(WriteByKind(empty, 0).empty());
  EXPECT_TRUE(WriteByKind(empty, 13).empty());
}

// The web-palette forms of image output reach the cube mappings.
TEST_F(FormatServices, IndexedColourFormsUseTheCubeMappings) {
  ImageRecord image = MakeImage(23, 9, 3, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * 11 + y * 3 + c * 70); });
  const size_t sourceBytes = static_cast<size_t>(PlaneRowBytes(23, 3)) * 9;
  const Bytes source(image.imageBits, image.imageBits + sourceBytes);
  for (int noDither : {0, 1}) {
    ImageRecord copy{};
    ASSERT_EQ(CopyImage(&copy, &image), 1);
    ASSERT_EQ(ConvertRgbToIndexed(&copy, noDither, 1), 1);
    Bytes expected(static_cast<size_t>(PlaneRowBytes(23, 1)) * 9);
    (noDither ? MapToCubePalette : DitherToCube)(source.data(), expected.data(), 23, 9, 3);
    for (int32_t y = 0; y < 9; ++y) {
      const size_t row = static_cast<size_t>(PlaneRowBytes(23, 1)) * y;
      EXPECT_EQ(Bytes(copy.imageBits + row, copy.imageBits + row + 23), Bytes(&expected[row], &expected[row] + 23))
          << noDither << " row " << y;
    }
    Release(&copy);
  }
  Release(&image);
}

}  // namespace
