/*
 * Tests the image-level JPEG code above the codec: decoding into a TestImage, encoding pixel
 * buffers in one call, and writing files strip by strip with IPTC and Photoshop resources. Flat
 * row bands make the expected pixel values easy to compute after a crop or flip. The Writer
 * fixture ties a memory sink, a writer state and a metadata carrier together; a normal run is
 * StartJpegWriter, strips, then FinishJpegWriter. In copy mode FinishJpegWriter alone takes an
 * existing JPEG and puts the new metadata into it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/byte_sink.h"
#include "image/jpeg_image.h"
#include "image/jpeg_metadata.h"
#include "image/photoshop_resources.h"
#include "jpeg_test_support.h"
#include "metadata_fixtures.h"
#include "test_image.h"

using namespace fixtures;

namespace {

// Each row a flat value: row y holds y * 4 in every byte.
std::vector<uint8_t> RowBands(int32_t width, int32_t height, int32_t components) {
  // The value y * 4 fits a byte up to row 63; the tallest image here has 40 rows and ends at 156.
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * components);
  for (int32_t y = 0; y < height; ++y)
    std::memset(&rows[static_cast<size_t>(y) * width * components], y * 4, static_cast<size_t>(width) * components);
  return rows;
}

std::string Encode(int32_t width, int32_t height, int32_t components, int quality = 100) {
  // The encoder allocates the stream and returns its length. It is copied into a string so that
  // the buffer can be freed here and callers own nothing.
  uint8_t* out = nullptr;
  const std::vector<uint8_t> rows = RowBands(width, height, components);
  const int32_t n = EncodeJpegDib(&out, rows.data(), width, height, components, 300, quality);
  std::string jpeg(reinterpret_cast<char*>(out), n);
  MemFree(out);
  return jpeg;
}

}  // namespace

TEST(OwnJpegDecoder, TwoComponentsAreLeftToTheLibrary) {
  std::string jpeg = Encode(16, 16, 1);
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // Offset 9 from the marker is the component count, after marker, length, precision, height and
  // width.
  jpeg[sof + 9] = 2;
  TestImage image;
  EXPECT_EQ(ReadJpegWithOwnDecoder(&image, U8(jpeg), Len(jpeg)), 0);
  // An answer of 0 must leave the image without a size, so that another decoder can still fill it.
  EXPECT_EQ(image.width, 0);
  const std::string none = "\xFF\xD8" + std::string(100, '\0');
  EXPECT_EQ(ReadJpegWithOwnDecoder(&image, U8(none), Len(none)), 0);
}

TEST(OwnJpegDecoder, CropStartsAtItsOwnRowAndColumn) {
  const std::string jpeg = Encode(32, 40, 1);
  TestImage image;
  image.cropValid = true;
  // The fields are the reference width and height, then left, top, right and bottom, the last two
  // exclusive: 13 - 3 = 10 wide and 25 - 5 = 20 high. Left 3 and top 5 lie inside an 8 x 8 block,
  // so whole blocks can't simply be copied.
  image.crop = ImageCropRect{32, 40, 3, 5, 13, 25};
  ASSERT_EQ(ReadJpegWithOwnDecoder(&image, U8(jpeg), Len(jpeg)), 1);
  EXPECT_EQ(image.width, 10);
  EXPECT_EQ(image.height, 20);
  EXPECT_TRUE(image.finished);
  // Output row y is source row y + 5, whose value is (y + 5) * 4, so row 0 is about 20.
  for (int32_t y = 0; y < 20; ++y) EXPECT_NEAR(image.MainRow(y)[0], (y + 5) * 4, 3) << y;
}

TEST(OwnJpegDecoder, CropOfAnotherReferenceSizeIsRescaled) {
  const std::string jpeg = Encode(32, 40, 1);
  TestImage image;
  image.cropValid = true;
  // The reference is half the real 32 x 40, hence the factor 2. Row 0 of the result is source row
  // 4, with the value 16.
  image.crop = ImageCropRect{16, 20, 1, 2, 5, 10};  // doubled to 2, 4, 10, 20
  ASSERT_EQ(ReadJpegWithOwnDecoder(&image, U8(jpeg), Len(jpeg)), 1);
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 16);
  EXPECT_NEAR(image.MainRow(0)[0], 16, 3);
}

TEST(OwnJpegDecoder, CmykIsStoredInvertedInTwoPlanes) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 16 * 16; ++i) rows.insert(rows.end(), {10, 60, 110, 200});
  uint8_t* out = nullptr;
  const int32_t n = EncodeJpegDib(&out, rows.data(), 16, 16, 4, 300, 100);
  const std::string jpeg(reinterpret_cast<char*>(out), n);
  MemFree(out);
  TestImage image;
  ASSERT_EQ(ReadJpegWithOwnDecoder(&image, U8(jpeg), Len(jpeg)), 1);
  EXPECT_TRUE(image.withK);
  // Stored values are 255 minus the ink: 10, 60 and 110 become 245, 195 and 145 in the main plane,
  // and K 200 becomes 55 in its own.
  EXPECT_NEAR(image.MainRow(7)[0], 245, 2);
  EXPECT_NEAR(image.MainRow(7)[1], 195, 2);
  EXPECT_NEAR(image.MainRow(7)[2], 145, 2);
  EXPECT_NEAR(image.KRow(7)[3], 55, 2);
}

TEST(OwnJpegDecoder, LabFlagReachesTheImage) {
  std::vector<uint8_t> rows(16 * 16 * 3, 100);
  uint8_t* out = nullptr;
  const int32_t n = EncodeJpegDibEx(&out, rows.data(), 16, 16, 3, 300, 90, 0, 1, 0);
  const std::string jpeg(reinterpret_cast<char*>(out), n);
  MemFree(out);
  TestImage image;
  int32_t lab = 0;
  ASSERT_EQ(DecodeJpegToDib(U8(jpeg), Len(jpeg), &image, &lab), 1);
  // The flag arrives both through the out parameter and in the image itself.
  EXPECT_EQ(lab, 1);
  EXPECT_EQ(image.lab, 1);
  // A tenth of the stream is too little to decode, which answers 0 rather than a partial picture.
  EXPECT_EQ(DecodeJpegToDib(U8(jpeg), Len(jpeg) / 10, &image, &lab), 0);
}

TEST(JpegEncoding, BottomUpPlanesAndShortImages) {
  // A bottom-up plane of 5 x 12 grey (rows padded to 8 bytes): memory row 0 is the bottom.
  const int32_t w = 5, h = 12;
  std::vector<uint8_t> plane(8 * h);
  // Image row y goes to memory row h - 1 - y, so the value 0 of the top row lies last. The memset
  // covers the 3 padding bytes too.
  for (int32_t y = 0; y < h; ++y) std::memset(&plane[8 * (h - 1 - y)], y * 10, 8);
  uint8_t* out = nullptr;
  const int32_t n = EncodeJpegDibEx(&out, plane.data(), w, h, 1, 72, 100, 1, 0, 0);
  Decoded back = DecodeAll(std::string(reinterpret_cast<char*>(out), n));
  MemFree(out);
  ASSERT_EQ(back.result, 0);
  for (int32_t y = 0; y < h; ++y) EXPECT_NEAR(back.rows[static_cast<size_t>(y) * w], y * 10, 3) << y;
  const std::vector<uint8_t> three = RowBands(4, 3, 3);
  const int32_t m = EncodeJpegDib(&out, three.data(), 4, 3, 3, 72, 90);
  back = DecodeAll(std::string(reinterpret_cast<char*>(out), m));
  MemFree(out);
  // An image of fewer than 8 rows is written 8 high, so 3 rows come back as 8.
  EXPECT_EQ(back.params.height, 8);
  EXPECT_EQ(EncodeJpegDib(&out, three.data(), 4, 3, 2, 72, 90), 0);
  // The pointer still held the buffer freed above; a refused call has to clear it, or the caller
  // might free it twice.
  EXPECT_EQ(out, nullptr);
}

namespace {

// Bundles what one writer run needs. The state points at the sink and carrier of the same object,
// so a Writer must not be copied or moved: the copy would still write to the first one's sink.
struct Writer {
  MemoryByteSink sink;
  JpegWriterState w{};
  Carrier carrier;
  explicit Writer(int32_t width = 24, int32_t height = 20, int32_t components = 3, int64_t failAfter = -1)
      : sink(failAfter) {
    w.output = &sink;
    w.width = width;
    w.height = height;
    w.components = components;
    // The fraction is there on purpose: the file must read back as 300, cut and not rounded to
    // 301.
    w.resolution = 300.7;
    w.quality = 85;
    w.rowsPerStrip = 8;
    w.carrier = carrier.get();
  }
  // Runs the whole sequence and stops with 0 at the first step that fails.
  int Run() {
    if (!StartJpegWriter(&w)) return 0;
    const std::vector<uint8_t> rows = RowBands(w.width, w.height, w.components);
    for (int32_t y = 0; y < w.height; y += w.rowsPerStrip) {
      // The last strip may be short: 20 rows go out as 8, 8 and 4.
      const int32_t n = w.height - y < w.rowsPerStrip ? w.height - y : w.rowsPerStrip;
      if (!WriteJpegStrip(&w, &rows[static_cast<size_t>(y) * w.width * w.components], n)) return 0;
    }
    return FinishJpegWriter(&w);
  }
  std::string File() const { return std::string(reinterpret_cast<const char*>(sink.data()), sink.size()); }
};

// The output's APP13 follows APP0 and reads back as the carrier's IPTC with the
// default resources.
void ExpectIptcWithDefaultResources(const std::string& file, const Carrier& carrier) {
  EXPECT_EQ(MarkerList(file).substr(0, 8), "D8 E0 ED");
  Carrier back;
  EXPECT_EQ(ReadMetadataFromJpeg(back.get(), U8(file), Len(file), nullptr), 1);
  EXPECT_EQ(back.Iptc(), carrier.Iptc());
  // The length must be that of the IPTC resource plus 292 bytes of default resources, which shows
  // that nothing else was added.
  EXPECT_EQ(back->resourceLength, Len(IptcResource(carrier.Iptc())) + 292);
}

}  // namespace

TEST(JpegWriter, WithoutMetadataThereIsNoApp13) {
  Writer writer;
  ASSERT_EQ(writer.Run(), 1);
  const std::string file = writer.File();
  // Starting from true proves that SegmentData really searched and cleared it.
  bool found = true;
  SegmentData(file, 0xED, &found);
  EXPECT_FALSE(found);
  const Decoded back = DecodeAll(file);
  EXPECT_EQ(back.result, 0);
  EXPECT_EQ(back.params.resolution, 300);
}

TEST(JpegWriter, LongCaptionWithoutResourcesSurvives) {
  Writer writer;
  const std::string caption(2000, 'c');
  // Only raw IPTC is set, so the writer has to build the resource block around it.
  writer.carrier.RawIptc(Version() + Dataset(120, caption));
  ASSERT_EQ(writer.Run(), 1);
  const std::string file = writer.File();
  ExpectIptcWithDefaultResources(file, writer.carrier);
  EXPECT_EQ(DecodeAll(file).result, 0);
}

TEST(JpegWriter, LargeResourceBlockRoundTripsOverTwoSegments) {
  Writer writer(16, 16, 1);
  const Bytes iptc = Version() + Dataset(120, "caption");
  // Over 70,000 bytes exceed the 65,533 that one segment can hold, which forces the split.
  const Bytes block = IptcResource(iptc) + Resource(0x2000, Bytes(70000, 'r'));
  writer.carrier.RawIptc(iptc);
  writer.carrier.RawResources(block);
  ASSERT_EQ(writer.Run(), 1);
  const std::string file = writer.File();
  EXPECT_EQ(MarkerList(file).substr(0, 11), "D8 E0 ED ED");
  Carrier back;
  EXPECT_EQ(ReadMetadataFromJpeg(back.get(), U8(file), Len(file), nullptr), 1);
  EXPECT_EQ(back.Resources(), block);
  EXPECT_EQ(back.Iptc(), iptc);
  EXPECT_EQ(DecodeAll(file).result, 0);
}

TEST(JpegWriter, ProgressiveAndLab) {
  Writer writer;
  writer.w.progressiveFlag = 1;
  // The writer's flags are plain 1s; the file read back must show the codec's own kJpegLabFlag.
  writer.w.labFlag = 1;
  writer.carrier.RawIptc(Version() + Dataset(120, "p"));
  ASSERT_EQ(writer.Run(), 1);
  const std::string file = writer.File();
  EXPECT_NE(MarkerList(file).find("C2"), std::string::npos);
  const Decoded back = DecodeAll(file);
  EXPECT_EQ(back.result, 0);
  EXPECT_EQ(back.params.labFlag, kJpegLabFlag);
}

TEST(JpegWriter, FailuresAnswerZero) {
  // The sink is told to fail after 700, so the error arises on output and has to come back through
  // Run.
  Writer full(24, 40, 3, 700);
  EXPECT_EQ(full.Run(), 0);
  Writer missing;
  ASSERT_EQ(StartJpegWriter(&missing.w), 1);
  const std::vector<uint8_t> rows = RowBands(24, 8, 3);
  EXPECT_EQ(WriteJpegStrip(&missing.w, rows.data(), 8), 1);
  EXPECT_EQ(FinishJpegWriter(&missing.w), 0);  // 12 rows never came
  Writer bad(24, 20, 2);
  // Two components are refused at the start, before any strip is taken.
  EXPECT_EQ(StartJpegWriter(&bad.w), 0);
}

TEST(JpegCopy, FileWithoutApp13GetsIptcAndTheDefaultResources) {
  const std::string input = Encode(24, 20, 3, 80);
  Writer writer;
  writer.w.copyMode = 1;
  writer.w.jpegCopy = U8(input);
  writer.w.jpegCopyLength = Len(input);
  writer.carrier.RawIptc(Version() + Dataset(120, "copied"));
  writer.carrier.RawResources(Resource(0x03ED, Bytes(16, '\1')));
  // Copy mode needs neither StartJpegWriter nor strips, as the pixels come from the input stream.
  ASSERT_EQ(FinishJpegWriter(&writer.w), 1);
  EXPECT_EQ(writer.carrier->resourceLength, 0);  // dropped: only the IPTC goes in
  const std::string file = writer.File();
  ExpectIptcWithDefaultResources(file, writer.carrier);
  // The first 20 bytes are SOI (2) and APP0 (18). The new APP13 goes in behind them, and the rest
  // must be the input byte for byte, without encoding the picture again.
  EXPECT_EQ(file.substr(file.size() - (input.size() - 20)), input.substr(20));
}

TEST(JpegCopy, ExistingApp13GetsTheNewIptc) {
  // An input whose APP13 holds an old caption and a resolution resource.
  Carrier old;
  old.RawIptc(Version() + Dataset(120, "old caption"));
  old.RawResources(IptcResource(old.Iptc()) + Resource(0x03ED, Bytes(16, '\1')));
  Writer first;
  first.carrier.RawIptc(old.Iptc());
  first.carrier.RawResources(old.Resources());
  ASSERT_EQ(first.Run(), 1);
  const std::string input = first.File();
  Writer writer;
  writer.w.copyMode = 1;
  // The state keeps a pointer to the input, which must live until FinishJpegWriter returns.
  writer.w.jpegCopy = U8(input);
  writer.w.jpegCopyLength = Len(input);
  const std::string caption(1500, 'n');
  writer.carrier.RawIptc(Version() + Dataset(120, caption));
  ASSERT_EQ(FinishJpegWriter(&writer.w), 1);
  const std::string file = writer.File();
  Carrier back;
  EXPECT_EQ(ReadMetadataFromJpeg(back.get(), U8(file), Len(file), nullptr), 1);
  EXPECT_EQ(back.Iptc(), writer.carrier.Iptc());
  // The old IPTC resource gives way to the new one, while the 0x03ED resource from the input stays
  // behind it unchanged.
  EXPECT_EQ(back.Resources(), IptcResource(writer.carrier.Iptc()) + Resource(0x03ED, Bytes(16, '\1')));
  EXPECT_EQ(DecodeAll(file).result, 0);
}
