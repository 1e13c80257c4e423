// The newsphoto reader over files built from the documented dataset layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/encoder_services.h"
#include "image/format_services.h"
#include "image/iim_reader.h"
#include "image/image_loading.h"
#include "image/image_record.h"
#include "image/metadata_carrier.h"
#include "newsphoto_fixtures.h"
#include "platform/image_library/image_library.h"

namespace {

using newsphoto::Build;
using newsphoto::Dataset;
using newsphoto::Picture;
using newsphoto::TextDataset;

// Raw samples of a w x h picture with `channels` interleaved: pixel (x, y) component c
// is 1 + (x + 3 y + 50 c) mod 250, never 0.
Bytes RawPixels(uint32_t width, uint32_t height, uint32_t channels) {
  // Component runs fastest, then x, then y, which is the interleaved order. The added 1 keeps the
  // samples in 1..250; a first sample of 0 would make the reader refuse the data. Pixel (4, 5) has
  // component 0 at 1 + 19 = 20 and component 3 at 1 + 169 = 170.
  Bytes b;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t c = 0; c < channels; ++c) b.push_back(static_cast<uint8_t>(1 + (x + 3 * y + 50 * c) % 250));
  return b;
}

// Relies on Picture's defaults for one 8-bit raw component. 37 x 23 gives 851 bytes, cut into 256,
// 256, 256 and 83. The subfiles are made here, so a test that changes the size afterwards gets a
// header that disagrees with its data.
Picture RawGrey(uint32_t width, uint32_t height) {
  Picture p;
  p.width = width, p.height = height;
  p.subfiles = newsphoto::CutIntoSubfiles(RawPixels(width, height, 1), 256);
  return p;
}

Picture JpegPicture(const Bytes& jpeg) {
  Picture p;
  p.width = 1, p.height = 1;  // the JPEG's own size counts
  p.compression = newsphoto::JpegCompression();
  p.subfiles = newsphoto::CutIntoSubfiles(jpeg, 256);
  return p;
}

// Three entries, so that the same array serves UniformJpeg with one channel and with three.
const uint8_t kMidGrey[3] = {128, 128, 128};

// Holds one record and one carrier, and checks after each test that library images and heap blocks
// are back at their starting counts. A test that reads more than once must therefore release the
// record and initialise it again between successful reads.
class NewsphotoReader : public testing::Test {
 protected:
  void SetUp() override {
    // Both counts are taken before the carrier is set up, so its own memory is part of the
    // balance.
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    InitMetadataCarrier(&carrier_, 0, nullptr);
    InitImageRecord(&image_);
    image_.mainMetadata = &carrier_;
  }
  void TearDown() override {
    // Everything the test still holds must go before the counts are compared, or the comparison
    // would report it as a leak.
    Release(&image_);
    FreeMetadataCarrier(&carrier_);
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  // The set refers to the caller's bytes. Passing Build(p) directly works because a temporary
  // lives until the whole call has ended.
  int Read(const Bytes& file, int keepCopy = 0) {
    InputFileSet set = newsphoto::OneFileSet(file);
    return ReadIptcNewsphoto(&image_, &set, keepCopy);
  }
  int ReadSet(const std::vector<const Bytes*>& files) {
    InputFileSet set = newsphoto::FileSet(files);
    return ReadIptcNewsphoto(&image_, &set, 0);
  }
  // A refused file leaves the record as the next reader expects it.
  void ExpectRefused(const Bytes& file) {
    EXPECT_EQ(Read(file), 0);
    EXPECT_EQ(image_.imageHandle, -1);
    EXPECT_EQ(image_.imageBits, nullptr);
    EXPECT_EQ(image_.jpegCopy.data, nullptr);
  }
  std::string Caption() {
    // Zero-filled, so the result is an empty text when nothing is written into it.
    char text[256] = {};
    GetIptcDatasetText(&carrier_, 120, text, sizeof text);
    return text;
  }

  MetadataCarrier carrier_;
  ImageRecord image_{};
  int images_ = 0;
  int64_t heap_ = 0;
};

TEST_F(NewsphotoReader, ReadsRawGreyWithItsCaptionAndKind) {
  // An odd width, so that a wrong row stride would show in the last sample: 1 + (36 + 66) % 250 =
  // 103 at (36, 22).
  Picture p = RawGrey(37, 23);
  p.record2 = TextDataset(2, 120, "Harbour at dawn");
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(image_.fileKind, 101);
  EXPECT_EQ(image_.width, 37);
  EXPECT_EQ(image_.height, 23);
  EXPECT_EQ(image_.channels, 1);
  EXPECT_EQ(image_.resolution, 72);
  EXPECT_EQ(Sample(image_, 0, 0, 0), 1);
  EXPECT_EQ(Sample(image_, 36, 22, 0), 1 + (36 + 3 * 22) % 250);
  EXPECT_EQ(Caption(), "Harbour at dawn");
}

TEST_F(NewsphotoReader, ReadsInterleavedRawRgbAndCmyk) {
  for (uint8_t components : {3, 4}) {
    Picture p = RawGrey(9, 7);
    // The second number of 3:60 is 4 for interleaved samples and 2 for one plane per subfile.
    // 3:135 takes one bit depth for each component.
    p.colour = {components, 4};
    p.bits = Bytes(components, 8);
    p.subfiles = newsphoto::CutIntoSubfiles(RawPixels(9, 7, components), 256);
    ASSERT_EQ(Read(Build(p)), 1) << int(components);
    ASSERT_EQ(image_.channels, components);
    uint8_t rgb[3];
    if (components == 3) {
      Rgb(image_, 4, 5, rgb);
      EXPECT_EQ(rgb[0], 1 + (4 + 15) % 250);
      EXPECT_EQ(rgb[2], 1 + (4 + 15 + 100) % 250);
    } else {
      EXPECT_EQ(Sample(image_, 4, 5, 0), 1 + (4 + 15) % 250);  // C
      EXPECT_EQ(Sample(image_, 4, 5, 3), 1 + (4 + 15 + 150) % 250);  // K
    }
    Release(&image_);
    InitImageRecord(&image_);
  }
}

// The number of bytes in front of the envelope and the reader's expected answer.
struct LeadCase {
  size_t lead;
  int read;
};
class NewsphotoEnvelopePosition : public NewsphotoReader, public testing::WithParamInterface<LeadCase> {};

// The envelope's first byte may stand at 0..255.
TEST_P(NewsphotoEnvelopePosition, IsFoundOnlyInTheFirst256Bytes) {
  Picture p = RawGrey(20, 20);
  p.lead = GetParam().lead;
  EXPECT_EQ(Read(Build(p)), GetParam().read);
}
// 255 and 256 stand on either side of the limit; the other values show that the distance from it
// does not matter.
INSTANTIATE_TEST_SUITE_P(Leads, NewsphotoEnvelopePosition,
                         testing::Values(LeadCase{0, 1}, LeadCase{200, 1}, LeadCase{255, 1}, LeadCase{256, 0},
                                         LeadCase{300, 0}));

TEST_F(NewsphotoReader, RawDataWhoseFirstSampleIsZeroIsNotRead) {
  Picture p = RawGrey(4, 4);
  Bytes pixels = RawPixels(4, 4, 1);
  // The picture is whole otherwise, 16 bytes for 4 x 4, so this one byte decides the refusal.
  pixels[0] = 0;
  p.subfiles = {Dataset(8, 10, pixels)};
  ExpectRefused(Build(p));
}

TEST_F(NewsphotoReader, WithoutEnvelopeVersionOrObjectDataTheFileIsNotRead) {
  Picture p = RawGrey(4, 4);
  Bytes file = Build(p);
  // With no lead, bytes 0 to 2 are 1C, the record and the number of the first dataset, so index 2
  // is the number.
  file[2] = 5;  // 1:00 becomes 1:05
  ExpectRefused(file);
  // The file is built again from p, whose envelope is intact; what is missing now is the object
  // data alone.
  p.subfiles.clear();
  ExpectRefused(Build(p));
}

// Planes in three subfiles: red, green, blue in order; a "PA" file sends the first two
// the other way round, and has its raw components so whatever 3:60 says.
TEST_F(NewsphotoReader, PlanePerSubfileKeepsItsOrderAndPaExchangesTheFirstTwo) {
  // Twelve bytes are one full plane of the 4 x 3 picture, and each plane has a value of its own,
  // so an exchange shows in the pixel.
  const Bytes a(12, 10), b(12, 20), c(12, 30);
  struct Case {
    std::string service;
    Bytes colour;
    uint8_t red, green, blue;
  } cases[] = {{"TESTWIRE", {3, 2}, 10, 20, 30}, {"PA NEWS", {3, 4}, 20, 10, 30}, {"PA NEWS", {3, 2}, 20, 10, 30}};
  for (const Case& k : cases) {
    Picture p = RawGrey(4, 3);
    p.service = k.service;
    p.colour = k.colour;
    p.bits = {8, 8, 8};
    p.subfiles = {Dataset(8, 10, a), Dataset(8, 10, b), Dataset(8, 10, c)};
    ASSERT_EQ(Read(Build(p)), 1) << k.service;
    uint8_t rgb[3];
    Rgb(image_, 3, 2, rgb);
    EXPECT_EQ(rgb[0], k.red);
    EXPECT_EQ(rgb[1], k.green);
    EXPECT_EQ(rgb[2], k.blue);
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(NewsphotoReader, JpegWithUnequalPixelSizesIsStretchedInHeight) {
  Picture p = JpegPicture(newsphoto::UniformJpeg(40, 100, 1, kMidGrey));
  // The height is multiplied by 2 / 1, so 100 rows become 200 while the width stays at 40.
  p.pixelSize40 = 2, p.pixelSize50 = 1;
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(image_.width, 40);
  EXPECT_EQ(image_.height, 200);
}

TEST_F(NewsphotoReader, PixelSizesThatCannotCorrectLeaveTheImageAsItIs) {
  // Applied as they stand, the pairs would divide by zero, ask for 6553500 rows, and leave no rows
  // at all. The image is still read, at its own height of 100.
  for (auto sizes : {std::pair<uint32_t, uint32_t>{1, 0}, {65535, 1}, {0, 2}}) {
    Picture p = JpegPicture(newsphoto::UniformJpeg(40, 100, 1, kMidGrey));
    p.pixelSize40 = sizes.first, p.pixelSize50 = sizes.second;
    ASSERT_EQ(Read(Build(p)), 1);
    EXPECT_EQ(image_.height, 100);
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(NewsphotoReader, ScanningDirectionOneMirrorsTheRows) {
  Picture p = RawGrey(5, 2);
  p.scanDirection = 1;
  ASSERT_EQ(Read(Build(p)), 1);
  // Each row is turned left to right and the order of the rows stays. (0, 0) now shows the old (4,
  // 0), which is 5, and (4, 1) shows the old (0, 1), which is 4.
  EXPECT_EQ(Sample(image_, 0, 0, 0), 1 + 4);
  EXPECT_EQ(Sample(image_, 4, 1, 0), 1 + 3);
}

// Whether record 3 is present, the text of 2:40, and the rotation expected in the image record.
struct RotationCase {
  bool record3;
  std::string instructions;
  int32_t rotation;
};
class NewsphotoRotation : public NewsphotoReader, public testing::WithParamInterface<RotationCase> {};

TEST_P(NewsphotoRotation, SpecialInstructionsTurnFilesWithoutRecordThree) {
  Picture p = JpegPicture(newsphoto::UniformJpeg(16, 8, 3, kMidGrey));
  p.record3 = GetParam().record3;
  p.record2 = TextDataset(2, 40, GetParam().instructions);
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(image_.channels, 3);
  EXPECT_EQ(image_.rotation, GetParam().rotation);
}
// "XL" contains an L but gives 0, so the first letter decides. The last case has the same text as
// the first and differs in record 3, which switches the rule off.
INSTANTIATE_TEST_SUITE_P(Letters, NewsphotoRotation,
                         testing::Values(RotationCase{false, "LANDSCAPE", 90}, RotationCase{false, "RIGHT", 270},
                                         RotationCase{false, "XL", 0}, RotationCase{true, "LANDSCAPE", 0}));

struct WidthCase {
  std::string text;
  double dpi;
};
class NewsphotoResolution : public NewsphotoReader, public testing::WithParamInterface<WidthCase> {};

// 2:255 names the picture width in millimetres after its second colon.
TEST_P(NewsphotoResolution, ComesFromThePictureWidth) {
  // The resolution is the pixel width divided by the width in inches: 1600 * 25.4 / 203.2 = 200.
  // One row of pixels is enough for that.
  Picture p = RawGrey(1600, 1);
  p.record2 = TextDataset(2, 255, GetParam().text);
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_DOUBLE_EQ(image_.resolution, GetParam().dpi);
}
// The value may end the text or be followed by more. Zero, a negative number, nan, a width so
// small that the quotient overflows, a text with one colon and a text of colons alone all fall
// back to 72.
INSTANTIATE_TEST_SUITE_P(Texts, NewsphotoResolution,
                         testing::Values(WidthCase{"a:b:203.2 150", 200}, WidthCase{"a:b:203.2", 200},
                                         WidthCase{"a:b:0 150", 72}, WidthCase{"a:b:-5 1", 72},
                                         WidthCase{"a:203.2 150", 72}, WidthCase{"a:b:nan", 72},
                                         WidthCase{"a:b:1e-320", 72}, WidthCase{std::string(400, ':'), 72}));

TEST(NewsphotoPictureWidth, ReadsOnlyTheBytesGiven) {
  // The array has no terminating zero. Given 5 bytes the number is 4; reading one byte too far
  // would make it 40. With 4 bytes nothing follows the second colon, and the answer is 0, as it is
  // for a null text.
  const uint8_t text[] = {'a', ':', 'b', ':', '4', '0'};
  EXPECT_DOUBLE_EQ(ParseIimPictureWidth(text, 5), 4);
  EXPECT_DOUBLE_EQ(ParseIimPictureWidth(text, 6), 40);
  EXPECT_DOUBLE_EQ(ParseIimPictureWidth(text, 4), 0);
  EXPECT_DOUBLE_EQ(ParseIimPictureWidth(nullptr, 6), 0);
}

// A newsphoto behind a wrapper: the set's data offset points at the JPEG marker inside
// the object data, but the reader starts at the file's first byte.
TEST_F(NewsphotoReader, WrappedJpegNewsphotoIsReadFromTheFileStart) {
  Picture p = JpegPicture(newsphoto::UniformJpeg(24, 16, 3, kMidGrey));
  p.lead = 200;
  const Bytes file = Build(p);
  const InputFileSet set = newsphoto::OneFileSet(file);
  // Makes sure the case is the intended one: the offset found lies behind the 200 lead bytes, so a
  // reader starting there would miss the envelope.
  ASSERT_GT(set.dataOffset, 200);
  ASSERT_EQ(Read(file), 1);
  EXPECT_EQ(image_.width, 24);
  EXPECT_EQ(image_.height, 16);
}

TEST_F(NewsphotoReader, LongCaptionDoesNotPushRecordThreeOutOfReach) {
  Picture p = RawGrey(50, 40);
  // 6000 bytes still fit a 2-byte length, but they put the datasets of record 3 more than 6000
  // bytes into the file.
  p.record2 = TextDataset(2, 120, std::string(6000, 'c'));
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(image_.width, 50);
  EXPECT_EQ(Sample(image_, 49, 39, 0), 1 + (49 + 117) % 250);
}

TEST_F(NewsphotoReader, IptcBlockIsRecordTwosRunFromItsStart) {
  Picture p = RawGrey(8, 8);
  p.record2 = TextDataset(2, 120, "first run");
  // A second 2:120 placed behind record 9, which must neither replace nor extend the first one.
  p.tail = TextDataset(2, 120, "after the object");
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(Caption(), "first run");
  Release(&image_);
  InitImageRecord(&image_);
  image_.mainMetadata = &carrier_;
  // The caption of the first read still lies in the carrier. Without a new carrier the length
  // below could not tell an old block from one taken out of the tail.
  FreeMetadataCarrier(&carrier_);
  InitMetadataCarrier(&carrier_, 0, nullptr);
  p.record2.clear();
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(GetIptcLength(&carrier_), 0);
}

TEST_F(NewsphotoReader, SubfilesJoinAcrossStandardAndExtendedLengthsAndSkipEmptyOnes) {
  const Bytes pixels = RawPixels(30, 30, 1);
  Picture p = RawGrey(30, 30);
  // The 900 samples are split into 100, 600 and 200. (10, 3) has index 3 * 30 + 10 = 100, the
  // first byte of the extended subfile, so a wrong header length or a counted empty subfile would
  // shift it.
  p.subfiles = {Dataset(8, 10, {}), Dataset(8, 10, Bytes(pixels.begin(), pixels.begin() + 100)),
                newsphoto::ExtendedSubfile(Bytes(pixels.begin() + 100, pixels.begin() + 700)), Dataset(8, 10, {}),
                Dataset(8, 10, Bytes(pixels.begin() + 700, pixels.end()))};
  ASSERT_EQ(Read(Build(p)), 1);
  EXPECT_EQ(Sample(image_, 10, 3, 0), pixels[100]);
  EXPECT_EQ(Sample(image_, 29, 29, 0), pixels.back());
  Release(&image_);
  InitImageRecord(&image_);
  // Only empty object data is no object data.
  p.subfiles = {Dataset(8, 10, {}), Dataset(8, 10, {})};
  ExpectRefused(Build(p));
}

// The crop comes at a reference size and is scaled to the picture's. Data short of the
// whole picture are refused even where the crop would not reach them, and the crop is
// left as it came.
TEST_F(NewsphotoReader, RawCropIsScaledToThePictureAndShortDataLeaveItAlone) {
  const Bytes pixels = RawPixels(40, 30, 1);
  for (uint32_t declaredHeight : {30u, 31u}) {
    Picture p = RawGrey(40, 30);
    p.height = declaredHeight;
    image_.cropValid = 1;
    // The reference is twice the picture, so the crop halves to left 10, top 5, right 30, bottom
    // 25: a 20 x 20 image whose corners are source pixels (10, 5) and (29, 24). Declaring 31 rows
    // asks for 1240 bytes where 1200 exist.
    image_.referenceWidth = 80, image_.referenceHeight = 60;
    image_.cropLeft = 20, image_.cropTop = 10, image_.cropRight = 60, image_.cropBottom = 50;
    if (declaredHeight == 31) {
      ExpectRefused(Build(p));
      EXPECT_EQ(image_.cropLeft, 20);
      EXPECT_EQ(image_.cropTop, 10);
      EXPECT_EQ(image_.cropRight, 60);
      EXPECT_EQ(image_.cropBottom, 50);
      continue;
    }
    ASSERT_EQ(Read(Build(p)), 1);
    EXPECT_EQ(image_.width, 20);
    EXPECT_EQ(image_.height, 20);
    EXPECT_EQ(Sample(image_, 0, 0, 0), pixels[5 * 40 + 10]);
    EXPECT_EQ(Sample(image_, 19, 19, 0), pixels[24 * 40 + 29]);
    Release(&image_);
    InitImageRecord(&image_);
    image_.mainMetadata = &carrier_;
  }
}

// Raw pictures the reader does not take: each answers 0 with nothing left behind.
struct RefusalCase {
  const char* name;
  void (*change)(Picture*);
};
class NewsphotoRawRefusal : public NewsphotoReader, public testing::WithParamInterface<RefusalCase> {};

TEST_P(NewsphotoRawRefusal, AnswersZeroAndKeepsNothing) {
  Picture p = RawGrey(16, 16);
  GetParam().change(&p);
  ExpectRefused(Build(p));
}
// The 256 bytes of data are kept sufficient where another rule is meant to refuse: MixedBits needs
// 5 * 16 * 3 = 240 and FiveComponents 3 * 16 * 5 = 240. A zero side needs no data at all, so a
// length check alone would let it through. ShortData needs 16 * 17 = 272.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewsphotoRawRefusal,
    testing::Values(
        RefusalCase{"ShortData", [](Picture* p) { p->height = 17; }},
        RefusalCase{"ZeroWidth", [](Picture* p) { p->width = 0; }},
        RefusalCase{"ZeroHeight", [](Picture* p) { p->height = 0; }},
        RefusalCase{"SixteenBits", [](Picture* p) { p->bits = {16}; }},
        RefusalCase{"MixedBits", [](Picture* p) { p->colour = {3, 4}, p->bits = {8, 8, 12}, p->width = 5; }},
        RefusalCase{"FiveComponents", [](Picture* p) { p->colour = {5, 4}, p->width = 3; }},
        RefusalCase{"CmykInPlanes", [](Picture* p) { p->colour = {4, 2}; }},
        RefusalCase{"TwoPlanesOnly",
                    [](Picture* p) {
                      p->colour = {3, 2};
                      // Both planes are complete at 256 bytes, so the refusal comes from the
                      // absent third one.
                      p->subfiles = {Dataset(8, 10, Bytes(256, 1)), Dataset(8, 10, Bytes(256, 2))};
                    }},
        RefusalCase{"HugeSides",
                    [](Picture* p) { p->width = 65535, p->height = 65535; }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(NewsphotoReader, JpegCopyKeepsTheBytesFromTheStreamStart) {
  const Bytes jpeg = newsphoto::UniformJpeg(16, 16, 1, kMidGrey);
  Bytes data(4 + jpeg.size(), 'h');  // four bytes in front of the stream
  std::copy(jpeg.begin(), jpeg.end(), data.begin() + 4);
  Picture p = JpegPicture(jpeg);
  p.subfiles = newsphoto::CutIntoSubfiles(data, 256);
  ASSERT_EQ(Read(Build(p), 1), 1);
  // The copy starts at the JPEG's first byte, so its length is that of the stream without the four
  // bytes in front.
  ASSERT_EQ(image_.jpegCopy.length, jpeg.size());
  EXPECT_EQ(Bytes(image_.jpegCopy.data, image_.jpegCopy.data + jpeg.size()), jpeg);
}

TEST_F(NewsphotoReader, UndecodableJpegDataAreRefused) {
  Picture p = JpegPicture(Bytes(300, 0xFF));
  ExpectRefused(Build(p));
  Picture q = JpegPicture(Bytes(300, 'x'));  // no marker: the library gets them and cannot read them
  ExpectRefused(Build(q));
}

// Three files: red, green, blue in the set's order, the header of the second.
TEST_F(NewsphotoReader, ThreeFileSetMergesRedGreenBlue) {
  Picture red = RawGrey(6, 4), green = RawGrey(6, 4), blue = RawGrey(6, 4);
  red.width = 1, blue.height = 1;  // only the second file's header counts
  red.subfiles = {Dataset(8, 10, Bytes(24, 10))};
  green.subfiles = {Dataset(8, 10, Bytes(24, 20))};
  blue.subfiles = {Dataset(8, 10, Bytes(24, 30))};
  // The three files are kept in variables because the set points at their bytes while it is read.
  const Bytes r = Build(red), g = Build(green), b = Build(blue);
  ASSERT_EQ(ReadSet({&r, &g, &b}), 1);
  EXPECT_EQ(image_.width, 6);
  EXPECT_EQ(image_.height, 4);
  uint8_t rgb[3];
  Rgb(image_, 5, 3, rgb);
  EXPECT_EQ(rgb[0], 10);
  EXPECT_EQ(rgb[1], 20);
  EXPECT_EQ(rgb[2], 30);
}

TEST_F(NewsphotoReader, ThreeFileSetWithAFileWithoutObjectDataIsRefused) {
  Picture plane = RawGrey(6, 4), empty = RawGrey(6, 4);
  plane.subfiles = {Dataset(8, 10, Bytes(24, 10))};
  empty.subfiles.clear();
  const Bytes a = Build(plane), none = Build(empty), junk(300, 'j');
  // The bad file stands last, then first, then last again as bytes without an envelope. Planes
  // already taken from the good files must be given back too, which TearDown checks.
  for (const auto& files : {std::vector<const Bytes*>{&a, &a, &none}, {&none, &a, &a}, {&a, &a, &junk}}) {
    EXPECT_EQ(ReadSet(files), 0);
    EXPECT_EQ(image_.imageHandle, -1);
  }
}

// Through image loading with the format services, as the engine loads inputs.
class NewsphotoLoading : public NewsphotoReader {
 protected:
  void SetUp() override {
    // The base takes its counts before the services are installed, and TearDown removes the
    // services before the base compares. Whatever the services hold stays out of the result.
    NewsphotoReader::SetUp();
    InstallImageFormatServices();
  }
  void TearDown() override {
    newsphoto::RemoveFormatServices();
    NewsphotoReader::TearDown();
  }
  int Load(const Bytes& file) {
    InputFile input("newsphoto_input.iim", file);
    MetadataCarrier second;
    InitMetadataCarrier(&second, 0, nullptr);
    image_.mainMetadata = &carrier_;
    image_.secondMetadata = &second;
    const int loaded = LoadImage(&image_, input.path(), 0, 0, nullptr, 1, 0, 1);
    FreeMetadataCarrier(&second);
    // The second carrier lives on this function's stack, so the record must not keep pointing at
    // it.
    image_.secondMetadata = nullptr;
    return loaded;
  }
};

TEST_F(NewsphotoLoading, LoaderTakesNewsphotosFirst) {
  Picture p = RawGrey(40, 30);
  p.record2 = TextDataset(2, 120, "Loaded caption");
  ASSERT_EQ(Load(Build(p)), 1);
  EXPECT_EQ(image_.fileKind, 101);
  EXPECT_EQ(image_.width, 40);
  EXPECT_EQ(Caption(), "Loaded caption");
}

// A newsphoto that cannot be read leaves the loader without an image: the engine then
// takes the way of unknown files.
TEST_F(NewsphotoLoading, UnreadableNewsphotoFailsTheLoad) {
  Picture p = RawGrey(40, 30);
  // 3000 rows of 40 need 120000 bytes and the file holds 1200.
  p.height = 3000;
  EXPECT_EQ(Load(Build(p)), 0);
  EXPECT_EQ(image_.imageHandle, -1);
}

}  // namespace
