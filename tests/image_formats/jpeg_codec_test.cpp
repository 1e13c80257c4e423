/*
 * Checks the JPEG codec layer by encoding synthetic pixels in memory, inspecting the marker
 * segments of the stream and decoding it again to compare pixels within a tolerance. Pixels mostly
 * come from Gradient, go in through EncodeRows with a struct from EncodeParams, and return through
 * DecodeAll. The tests of row layouts, scaling and capture timing drive JpegOpen and
 * JpegProcessRows themselves. Here a handle whose rows ran to result 0 or -1 gets no JpegClose,
 * while one opened just for its header does. Subsampling and the DCT method are set without a
 * handle, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/jpeg_codec.h"
#include "jpeg_test_support.h"

using namespace fixtures;

namespace {

// Smooth content that survives high-quality coding closely.
std::vector<uint8_t> Gradient(int32_t width, int32_t height, int32_t components) {
  // Values stay within 40 to 167: the sum is cut to 0..255, halved to at most 127 and raised by
  // 40. That keeps clear of black and white, where colour conversion would clip. Where the sum
  // passes 255 the ramp drops from 167 back to 40.
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * components);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < components; ++c)
        rows[(static_cast<size_t>(y) * width + x) * components + c] =
            static_cast<uint8_t>((x * 2 + y + c * 60) & 0xFF) / 2 + 40;
  return rows;
}

// One colour space per row: what the encoder is given and what the stream and the decoder must
// then show.
struct SpaceCase {
  const char* name;
  int32_t components;
  bool lab;
  const char* markers;  // header markers up to the first DQT
  int components_out;
};

class ColourSpaces : public testing::TestWithParam<SpaceCase> {};

// The second marker tells the spaces apart: E0 (JFIF) for grey and blue-green-red, EC for Lab, EE
// (Adobe) for CMYK.
const SpaceCase kSpaceCases[] = {
    {"Grey", 1, false, "D8 E0 DB", 1},
    {"BlueGreenRed", 3, false, "D8 E0 DB", 3},
    {"Lab", 3, true, "D8 EC DB", 3},
    {"Cmyk", 4, false, "D8 EE DB", 4},
};

}  // namespace

TEST_P(ColourSpaces, RoundTripWithTheirMarkers) {
  const SpaceCase& c = GetParam();
  // 24 rows make three full calls of 8 in EncodeRows, which also checks that the pieces handed out
  // per call add up to the final stream.
  JpegCodecParams params = EncodeParams(40, 24, c.components, 95);
  if (c.lab) params.labFlag = kJpegLabFlag;
  const std::vector<uint8_t> rows = Gradient(40, 24, c.components);
  const std::string jpeg = EncodeRows(params, rows);
  ASSERT_FALSE(jpeg.empty());
  // Comparing a prefix leaves the markers after the first DQT free to vary with the encoder's
  // tables.
  EXPECT_EQ(MarkerList(jpeg).substr(0, std::strlen(c.markers)), c.markers);
  const Decoded back = DecodeAll(jpeg);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(back.params.width, 40);
  EXPECT_EQ(back.params.height, 24);
  EXPECT_EQ(back.params.components, c.components_out);
  EXPECT_EQ(back.params.labFlag, c.lab ? kJpegLabFlag : 0u);
  // MaxDifference answers 256 for unequal sizes, so a wrong row count fails here too.
  EXPECT_LE(MaxDifference(back.rows, rows), 12);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourSpaces, testing::ValuesIn(kSpaceCases),
                         [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST(LibraryAdditions, LabMarkerAndComponentIds) {
  JpegCodecParams params = EncodeParams(16, 16, 3, 90);
  params.labFlag = kJpegLabFlag;
  const std::string jpeg = EncodeRows(params, Gradient(16, 16, 3));
  bool found = false;
  const std::string app12 = SegmentData(jpeg, 0xEC, &found);
  ASSERT_TRUE(found);
  // The explicit length of 16 is needed because the data contain zero bytes, at which a plain
  // literal conversion would stop.
  EXPECT_EQ(app12, std::string("VELLASTOR\0\x40\0\0\0\0\x01", 16));
  // SegmentData sets found to false before it searches, so the true left by the previous call
  // can't leak into this check.
  SegmentData(jpeg, 0xE0, &found);
  EXPECT_FALSE(found);
  const std::string sof = SegmentData(jpeg, 0xC0);
  // The frame header data are 6 bytes (precision, height, width, component count) and 3 per
  // component: id, sampling factors, table number. Three components give 6 + 9 = 15 bytes, with
  // the ids at 6, 9 and 12.
  ASSERT_GE(sof.size(), 15u);
  EXPECT_EQ(sof[5], 3);
  EXPECT_EQ(sof[6], 1);
  EXPECT_EQ(sof[9], 2);
  EXPECT_EQ(sof[12], 3);
}

TEST(LibraryAdditions, LabBytesAreBaLWithSignedAAndB) {
  // One flat Lab colour: L 200, a -20, b +30, stored b, a, L.
  std::vector<uint8_t> rows;
  // The cast stores -20 as 236. A flat colour loses nothing to chroma subsampling, so the
  // tolerance can be as tight as 2; an offset of 128 applied in one direction only would show at
  // once.
  for (int i = 0; i < 16 * 16; ++i) rows.insert(rows.end(), {30, static_cast<uint8_t>(-20), 200});
  JpegCodecParams params = EncodeParams(16, 16, 3, 100);
  params.labFlag = kJpegLabFlag;
  const Decoded back = DecodeAll(EncodeRows(params, rows));
  ASSERT_EQ(back.result, 0);
  EXPECT_LE(MaxDifference(back.rows, rows), 2);
}

TEST(LibraryAdditions, CmykIsWrittenAsYcckWithTransform2) {
  const std::string jpeg = EncodeRows(EncodeParams(16, 16, 4, 90), Gradient(16, 16, 4));
  bool found = false;
  const std::string adobe = SegmentData(jpeg, 0xEE, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(adobe.substr(0, 5), "Adobe");
  // In an Adobe segment the transform byte follows the 5-byte name and three 16-bit fields: 5 + 6
  // = 11. The value 2 means YCCK.
  EXPECT_EQ(adobe[11], 2);
}

TEST(LibraryAdditions, BlueGreenRedRowsAreDeliveredInTheSameOrder) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 16 * 16; ++i) rows.insert(rows.end(), {255, 0, 0});  // pure blue
  const Decoded back = DecodeAll(EncodeRows(EncodeParams(16, 16, 3, 100), rows));
  ASSERT_EQ(back.result, 0);
  // Byte 0 is blue and byte 2 is red, so a swap in one direction only would exchange the 255 and
  // the 0.
  EXPECT_GT(back.rows[0], 240);
  EXPECT_LT(back.rows[2], 16);
}

TEST(App13PassThrough, PayloadIsWrittenAndCaptured) {
  // The length 14 keeps the zero byte that ends the Photoshop signature; without it the string
  // would stop at 13 characters.
  const std::string payload = std::string("Photoshop 3.0\0", 14) + "8BIM resources";
  JpegCodecParams params = EncodeParams(16, 16, 3, 80);
  // app13Data is not const because the same field is the source when compressing and the capture
  // buffer when decompressing.
  params.app13Data = reinterpret_cast<uint8_t*>(const_cast<char*>(payload.data()));
  params.app13Length = static_cast<int32_t>(payload.size());
  const std::string jpeg = EncodeRows(params, Gradient(16, 16, 3));
  EXPECT_EQ(MarkerList(jpeg).substr(0, 8), "D8 E0 ED");
  EXPECT_EQ(SegmentData(jpeg, 0xED), payload);
  std::vector<uint8_t> capture(100);
  const Decoded back = DecodeAll(jpeg, 0, capture.data(), 100);
  EXPECT_EQ(back.params.app13Length, static_cast<int32_t>(payload.size()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(capture.data()), payload.size()), payload);
  // app13Length goes in as the capacity and comes back as the number of bytes stored, so a 28-byte
  // payload in a 10-byte buffer reports 10.
  std::vector<uint8_t> small(10);
  EXPECT_EQ(DecodeAll(jpeg, 0, small.data(), 10).params.app13Length, 10);
}

TEST(App13PassThrough, LongPhotoshopPayloadIsSplitAndJoinedAgain) {
  std::string payload = std::string("Photoshop 3.0\0", 14);
  for (int i = 0; i < 70000; ++i) payload += static_cast<char>('a' + i % 26);
  JpegCodecParams params = EncodeParams(16, 16, 1, 80);
  params.app13Data = reinterpret_cast<uint8_t*>(&payload[0]);
  params.app13Length = static_cast<int32_t>(payload.size());
  const std::string jpeg = EncodeRows(params, Gradient(16, 16, 1));
  EXPECT_EQ(MarkerList(jpeg).substr(0, 11), "D8 E0 ED ED");
  // A segment's 16-bit length counts itself, leaving 65535 - 2 = 65533 bytes: the 14-byte
  // signature and 65519 of payload. The other 70000 - 65519 = 4481 bytes go into the second
  // segment.
  EXPECT_EQ(SegmentData(jpeg, 0xED).size(), 14u + 65519);
  // The second segment repeats the signature. The reader has to drop that copy when joining, or
  // the captured length below would be 14 too large.
  EXPECT_EQ(SegmentData(jpeg, 0xED, nullptr, 1).substr(0, 14), std::string("Photoshop 3.0\0", 14));
  std::vector<uint8_t> capture(80000);
  const Decoded back = DecodeAll(jpeg, 0, capture.data(), 80000);
  ASSERT_EQ(back.params.app13Length, static_cast<int32_t>(payload.size()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(capture.data()), payload.size()), payload);
}

TEST(App13PassThrough, CaptureEndsWhenTheDecoderIsOpen) {
  // A progressive stream with a second APP13 segment in front of its second scan: the
  // decoder reads every scan while it opens, so the last segment wins, and nothing is
  // written to the capture after the open call.
  const std::string payload = std::string("Photoshop 3.0\0", 14) + "first";
  JpegCodecParams params = EncodeParams(16, 16, 3, 80);
  params.progressiveFlag = kJpegProgressiveFlag;
  params.app13Data = reinterpret_cast<uint8_t*>(const_cast<char*>(payload.data()));
  params.app13Length = static_cast<int32_t>(payload.size());
  std::string jpeg = EncodeRows(params, Gradient(16, 16, 3));
  // Starting 2 bytes past the first SOS finds the next one. Entropy-coded data can't give a false
  // match, since JPEG puts a zero byte after an FF there.
  const size_t secondScan = jpeg.find("\xFF\xDA", jpeg.find("\xFF\xDA") + 2);
  ASSERT_NE(secondScan, std::string::npos);
  // The length field 7 counts its own 2 bytes and the 5 of the text; with the marker that makes
  // the 9 bytes inserted.
  jpeg.insert(secondScan, std::string("\xFF\xED\x00\x07later", 9));
  std::vector<uint8_t> capture(100, 0);
  JpegCodecParams p{};
  p.direction = kJpegDecompress;
  p.data = reinterpret_cast<const uint8_t*>(jpeg.data());
  p.dataLength = static_cast<int32_t>(jpeg.size());
  p.signature = kJpegParamsSignature;
  p.app13Data = capture.data();
  p.app13Length = 100;
  JpegCodecHandle* handle = JpegOpen(&p);
  ASSERT_NE(handle, nullptr);
  // 5 rather than 19 or 24 shows that the later segment replaced the 19-byte first payload and was
  // not appended to it.
  EXPECT_EQ(p.app13Length, 5);
  p.app13Length = -5;  // nothing may write here any more
  std::vector<uint8_t> rows(16 * 16 * 3);
  JpegRowsTransfer t{};
  t.output = rows.data();
  // One call takes the whole 16-row image, so 0 (finished) comes back at once instead of 1.
  EXPECT_EQ(JpegProcessRows(handle, &t, 16, kJpegRowsTight), 0);
  EXPECT_EQ(p.app13Length, -5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(capture.data()), 5), "later");
}

TEST(App13PassThrough, WithoutTheSignatureNothingIsWrittenOrCaptured) {
  const std::string payload = "payload";
  JpegCodecParams params = EncodeParams(16, 16, 3, 80);
  params.app13Data = reinterpret_cast<uint8_t*>(const_cast<char*>(payload.data()));
  params.app13Length = 7;
  // The signature vouches for the extended fields. With it cleared, the APP13 pointer and length
  // set above must be ignored.
  params.signature = 0;
  const std::string jpeg = EncodeRows(params, Gradient(16, 16, 1));
  EXPECT_EQ(MarkerList(jpeg).substr(0, 8), "D8 E0 DB");  // one component, no APP13
}

TEST(DecoderScaling, MaximumSidePicksTheDenominator) {
  // A real header whose frame claims 8,000 x 6,000 pixels: only the header is read.
  std::string jpeg = EncodeRows(EncodeParams(16, 16, 1, 80), Gradient(16, 16, 1));
  // From the FF of the marker, 2 bytes of marker, 2 of length and 1 of precision come first, so
  // height is at +5 and width at +7, high byte first.
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpeg[sof + 5] = static_cast<char>(6000 >> 8);
  jpeg[sof + 6] = static_cast<char>(6000 & 255);
  jpeg[sof + 7] = static_cast<char>(8000 >> 8);
  jpeg[sof + 8] = static_cast<char>(8000 & 255);
  struct Case {
    int32_t maximumSide, width, height;
  };
  // The divisor is the largest that keeps the longer side at or above maximumSide, up to 8. For
  // 1000, 8000 / 8 = 1000 just fits. For 2001, a quarter would give 2000, one too few, so the half
  // is taken. For 100 the limit of 8 still leaves 1000.
  for (const Case c : {Case{1000, 1000, 750}, Case{2001, 4000, 3000}, Case{100, 1000, 750}}) {
    JpegCodecParams p{};
    p.direction = kJpegDecompress;
    p.data = reinterpret_cast<const uint8_t*>(jpeg.data());
    p.dataLength = static_cast<int32_t>(jpeg.size());
    p.signature = kJpegParamsSignature;
    p.maximumSide = c.maximumSide;
    JpegCodecHandle* handle = JpegOpen(&p);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    // imageWidth keeps the size from the frame header, while width and height are the scaled
    // output.
    EXPECT_EQ(p.imageWidth, 8000);
    // No rows were read, so the handle has not come to its end and must be closed here.
    JpegClose(handle);
  }
}

TEST(MemorySource, TruncatedDataEndsWithTheWarningAndCompletes) {
  const std::string whole = EncodeRows(EncodeParams(64, 64, 3, 90), Gradient(64, 64, 3));
  const Decoded back = DecodeAll(whole.substr(0, whole.size() * 2 / 3));
  EXPECT_EQ(back.result, 0);
  // The message is fetched without a handle, so it has to be read before the next decode can
  // replace it.
  EXPECT_NE(std::string(GetLastJpegMessage()).find("Premature end of JPEG file"), std::string::npos);
  // The damage is reported, so that readers can refuse the partly grey picture; a
  // whole stream reports none.
  EXPECT_EQ(back.damaged, 1);
  EXPECT_EQ(DecodeAll(whole).damaged, 0);
}

// DecodeAll gives -1 when JpegOpen returns a null handle.
TEST(MemorySource, EmptyOrForeignDataOpensNothing) {
  EXPECT_EQ(DecodeAll("").result, -1);
  EXPECT_NE(std::string(GetLastJpegMessage()).find("Empty input file"), std::string::npos);
  EXPECT_EQ(DecodeAll("II*\0 not a jpeg at all").result, -1);
  EXPECT_EQ(DecodeAll("\xFF\xD8\xFF\xC0\x00\x02").result, -1);
}

TEST(RowLayouts, BottomUpAndStrides) {
  const int32_t w = 10, h = 16, padded = 32;  // 30 bytes a row, padded to 32
  const std::vector<uint8_t> tight = Gradient(w, h, 3);
  std::vector<uint8_t> bitmap(static_cast<size_t>(padded) * h), strided(static_cast<size_t>(40) * h);
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(&bitmap[static_cast<size_t>(h - 1 - y) * padded], &tight[static_cast<size_t>(y) * 30], 30);
    std::memcpy(&strided[static_cast<size_t>(y) * 40], &tight[static_cast<size_t>(y) * 30], 30);
  }
  const std::string reference = EncodeRows(EncodeParams(w, h, 3, 90), tight);
  // Bottom-up: each call points at the lowest of its rows in memory.
  JpegCodecParams params = EncodeParams(w, h, 3, 90);
  JpegCodecHandle* handle = JpegOpen(&params);
  JpegRowsTransfer t{};
  std::string out;
  for (int32_t y = 0; y < h; y += 8) {
    // The first call, y = 0, points at memory row 8: rows 8 to 15 hold image rows 7 to 0. The
    // second points at memory row 0.
    t.input = &bitmap[static_cast<size_t>(h - y - 8) * padded];
    // No stride is passed for bottom-up rows, so the codec must itself round 30 bytes up to the 32
    // of a bitmap row.
    const int r = JpegProcessRows(handle, &t, 8, kJpegRowsBottomUp);
    ASSERT_GE(r, 0);
    out.append(reinterpret_cast<char*>(t.output), t.bytesProduced);
  }
  // The last call leaves the whole stream in t.stream, which the caller has to free; the pieces
  // gathered in out are copies.
  MemFree(t.stream);
  EXPECT_EQ(out, reference);
  params = EncodeParams(w, h, 3, 90);
  handle = JpegOpen(&params);
  t = JpegRowsTransfer{};
  t.input = strided.data();
  // A positive last argument is the distance between rows in bytes. The 10 bytes of padding must
  // not reach the stream, which has to equal the tight one.
  EXPECT_EQ(JpegProcessRows(handle, &t, h, 40), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t.stream), t.streamLength), reference);
  MemFree(t.stream);
  params = EncodeParams(w, h, 3, 90);
  handle = JpegOpen(&params);
  t = JpegRowsTransfer{};
  t.input = strided.data();
  EXPECT_EQ(JpegProcessRows(handle, &t, h, 29), -1);  // a stride below a row: the handle is freed
}

TEST(Settings, SubsamplingAndDctModes) {
  // The two setters answer differently: the DCT method gives 0 when accepted and -1 when refused,
  // subsampling 1 when accepted and 0 when refused.
  EXPECT_EQ(SetJpegDctMethod(1), 0);
  EXPECT_EQ(SetJpegDctMethod(7), -1);
  EXPECT_EQ(SetJpegSubsampling(1), 1);
  std::string sof = SegmentData(EncodeRows(EncodeParams(16, 16, 3, 90), Gradient(16, 16, 3)), 0xC0);
  // The sampling byte holds the horizontal factor in its high half and the vertical in its low
  // half. 0x11 for luma means full-size chroma; 0x22 against 0x11 for chroma means chroma halved
  // both ways.
  EXPECT_EQ(sof[7], 0x11);
  EXPECT_EQ(SetJpegSubsampling(5), 0);
  EXPECT_EQ(SetJpegSubsampling(0), 1);
  // Both settings outlive this test, so they go back to 0 before the default sampling is checked.
  SetJpegDctMethod(0);
  sof = SegmentData(EncodeRows(EncodeParams(16, 16, 3, 90), Gradient(16, 16, 3)), 0xC0);
  EXPECT_EQ(sof[7], 0x22);
  EXPECT_EQ(sof[10], 0x11);
}

TEST(Encoder, ProgressiveAndDefaults) {
  JpegCodecParams params = EncodeParams(32, 32, 3, 80);
  params.progressiveFlag = kJpegProgressiveFlag;
  const std::string jpeg = EncodeRows(params, Gradient(32, 32, 3));
  EXPECT_NE(MarkerList(jpeg).find("C2"), std::string::npos);
  EXPECT_EQ(DecodeAll(jpeg).result, 0);
  // Without the signature: one component, 72 dpi.
  JpegCodecParams plain{};
  plain.width = 16;
  plain.height = 16;
  plain.quality = 80;
  const std::string grey = EncodeRows(plain, Gradient(16, 16, 1));
  EXPECT_EQ(SegmentData(grey, 0xC0)[5], 1);
  // Past the 5-byte JFIF name and 2-byte version come the unit, 1 for dots per inch, and both
  // densities: 0x48 is 72.
  EXPECT_EQ(SegmentData(grey, 0xE0).substr(7, 5), std::string("\x01\x00\x48\x00\x48", 5));
  JpegCodecParams bad = EncodeParams(0, 16, 3, 80);
  EXPECT_EQ(JpegOpen(&bad), nullptr);
  bad = EncodeParams(16, 16, 2, 80);
  EXPECT_EQ(JpegOpen(&bad), nullptr);
}

TEST(Encoder, Quality100NoiseFitsTheGrowingBuffer) {
  const int32_t w = 3000, h = 2000;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 3);
  // A fixed seed gives the same noise on each run, so the size check below is repeatable.
  std::mt19937 random(7);
  for (auto& b : rows) b = static_cast<uint8_t>(random());
  // Full-size chroma keeps three samples per pixel; subsampling would halve the samples and the
  // stream might not outgrow the 18,000,000 raw bytes.
  SetJpegSubsampling(1);
  const std::string jpeg = EncodeRows(EncodeParams(w, h, 3, 100), rows, 8);
  SetJpegSubsampling(0);
  ASSERT_GT(jpeg.size(), rows.size());  // unsampled noise at quality 100 exceeds the raw size
  const Decoded back = DecodeAll(jpeg);
  EXPECT_EQ(back.result, 0);
  EXPECT_EQ(back.params.width, w);
}
