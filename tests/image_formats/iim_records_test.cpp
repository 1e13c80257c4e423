// The records of IPTC newsphoto object files, built from their documented bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/grow_buffer.h"
#include "base/memory.h"
#include "image/iim_records.h"
#include "image/metadata_carrier.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns one GrowBuffer for the length of a scope, so the builders under test can append to it and a
// failed assertion still frees the memory. A null data pointer is read as an empty vector.
struct Buffer {
  GrowBuffer g;
  Buffer() { InitGrowBuffer(&g); }
  ~Buffer() { FreeGrowBuffer(&g); }
  Bytes bytes() const { return g.data ? Bytes(g.data, g.data + g.length) : Bytes(); }
};

// Builds the plain form of a dataset: the marker 0x1C, record, number, then the length in two
// bytes, high byte first. A value of 300 bytes gets the length bytes 0x01 0x2C. Values here stay
// below 32768 bytes, because a set top bit in the length announces the extended form.
Bytes Dataset(int record, int number, const Bytes& value) {
  Bytes d = {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number), static_cast<uint8_t>(value.size() >> 8),
             static_cast<uint8_t>(value.size() & 0xFF)};
  d.insert(d.end(), value.begin(), value.end());
  return d;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The value of the first dataset record:number in the bytes, walking the chain.
bool Value(const Bytes& b, int record, int number, Bytes* out) {
  size_t at = 0;
  // The walk ends when fewer than the five header bytes are left or when a position does not hold
  // the marker.
  while (at + 5 <= b.size() && b[at] == 0x1C) {
    const size_t n = (b[at + 3] << 8) | b[at + 4];
    if (b[at + 1] == record && b[at + 2] == number) {
      out->assign(b.begin() + at + 5, b.begin() + at + 5 + n);
      return true;
    }
    // The next header follows the value directly: a dataset with two value bytes at offset 0 leads
    // to offset 7.
    at += 5 + n;
  }
  // A miss leaves *out as it was, so a caller that reuses one vector must look at the result
  // before the contents.
  return false;
}

// Hour, minute and second have one digit each, so the expected text 090507 also proves the zero
// padding. The last field is the UTC offset in minutes; 60 becomes +0100.
const IimClock kClock{2026, 12, 27, 9, 5, 7, 60};

struct Carrier {
  MetadataCarrier c;
  Carrier() { InitMetadataCarrier(&c, 0, nullptr); }
  ~Carrier() { FreeMetadataCarrier(&c); }
  void Set(const Bytes& block) { SetIptcBlock(&c, block.data(), static_cast<int32_t>(block.size())); }
};

// Runs the builder on a fresh buffer and checks that the answer equals the number of bytes
// appended. The sides default to 300 by 200, which the colour tests rely on when they compare the
// stored sizes.
Bytes Envelope(const MetadataCarrier* carrier, int type, int plane, int32_t sequence, const IimClock& clock = kClock,
               int32_t width = 300, int32_t height = 200) {
  Buffer out;
  const int64_t n = BuildIimEnvelope(carrier, &out.g, width, height, type, plane, sequence, clock);
  EXPECT_EQ(n, static_cast<int64_t>(out.g.length));
  return out.bytes();
}

// The sequence number 7 must turn up twice: as the last digits of 1:40 and as a two-byte binary
// number at the end of 3:10.
TEST(IimEnvelope, RecordOneCarriesTheEnvelopeNumberAndTheFullDate) {
  const Bytes e = Envelope(nullptr, kIimGrey, 0, 7);
  Bytes v;
  ASSERT_TRUE(Value(e, 1, 40, &v));
  EXPECT_EQ(v, Text("04000007"));
  ASSERT_TRUE(Value(e, 1, 70, &v));
  EXPECT_EQ(v, Text("20261227"));
  ASSERT_TRUE(Value(e, 1, 80, &v));
  EXPECT_EQ(v, Text("090507+0100"));
  ASSERT_TRUE(Value(e, 1, 30, &v));
  EXPECT_EQ(v, Text("Vellastor"));
  ASSERT_TRUE(Value(e, 1, 50, &v));
  EXPECT_EQ(v, Text("Marlinex Notewright"));
  ASSERT_TRUE(Value(e, 3, 10, &v));
  // The date sits in the middle as eight ASCII digits, with the sequence number behind it, high
  // byte first.
  const Bytes picture = {0, 0, 0, 0, 0, 1, '2', '0', '2', '6', '1', '2', '2', '7', 0x00, 0x07};
  EXPECT_EQ(v, picture);
  // The chain has to open with 1:0, whose value is the two bytes 0 and 1.
  EXPECT_EQ(Bytes(e.begin(), e.begin() + 7), (Bytes{0x1C, 1, 0, 0, 2, 0, 1}));
}

// The offset is written as a sign, two digits of hours and two of minutes. 330 is 5 * 60 + 30 and
// gives +0530; -570 is split by magnitude into 9 hours and 30 minutes and gives -0930. Zero takes
// the plus sign.
TEST(IimEnvelope, TimeCarriesTheRealUtcOffset) {
  const struct {
    int32_t minutes;
    const char* text;
  } cases[] = {{0, "090507+0000"}, {120, "090507+0200"}, {-300, "090507-0500"}, {330, "090507+0530"}, {-570, "090507-0930"}};
  for (const auto& c : cases) {
    IimClock clock = kClock;
    // Changing nothing but the offset shows that the local time is written as it stands: 090507
    // stays the same in each case and is not shifted to UTC.
    clock.utcOffsetMinutes = c.minutes;
    Bytes v;
    ASSERT_TRUE(Value(Envelope(nullptr, kIimGrey, 0, 1, clock), 1, 80, &v));
    EXPECT_EQ(v, Text(c.text)) << c.minutes;
  }
}

// One image type with the values expected from it: imageType is 2:130, colour 3:60, space 3:64,
// bits 3:135 and sequence 3:65. Plane 0 asks for the whole image, a plane from 1 upwards for a
// single separation.
struct ColourCase {
  int type, plane;
  std::string imageType;
  Bytes colour, space, bits, sequence;  // empty space or sequence: not written
};

class IimColourRecords : public testing::TestWithParam<ColourCase> {};

TEST_P(IimColourRecords, TypeAndColourDatasetsFollowTheImageType) {
  const ColourCase& c = GetParam();
  const Bytes e = Envelope(nullptr, c.type, c.plane, 3);
  Bytes v;
  ASSERT_TRUE(Value(e, 2, 130, &v));
  EXPECT_EQ(v, Text(c.imageType));
  ASSERT_TRUE(Value(e, 3, 60, &v));
  EXPECT_EQ(v, c.colour);
  // Presence is compared first and the value only where one is expected, because v still holds the
  // bytes of the previous dataset after a miss.
  EXPECT_EQ(Value(e, 3, 64, &v), !c.space.empty());
  if (!c.space.empty()) EXPECT_EQ(v, c.space);
  ASSERT_TRUE(Value(e, 3, 135, &v));
  EXPECT_EQ(v, c.bits);
  EXPECT_EQ(Value(e, 3, 65, &v), !c.sequence.empty());
  if (!c.sequence.empty()) EXPECT_EQ(v, c.sequence);
  ASSERT_TRUE(Value(e, 3, 20, &v));
  // The default width 300 is 1 * 256 + 44, hence 0x01 0x2C; the height 200 fits the low byte,
  // 0xC8.
  EXPECT_EQ(v, (Bytes{0x01, 0x2C}));
  ASSERT_TRUE(Value(e, 3, 30, &v));
  EXPECT_EQ(v, (Bytes{0x00, 0xC8}));
  ASSERT_TRUE(Value(e, 3, 110, &v));
  EXPECT_EQ(v, (Bytes{0x00, 0x01, 0x02, 0x01}));
}

// A whole colour image ends its type in P and lists its components in 3:65, such as 1, 2, 3. A
// separation ends in F, has 1 as the second byte of 3:60 and names just its own plane in 3:65,
// while the bits are still given for each component of the full image. Grey writes neither 3:64
// nor 3:65.
INSTANTIATE_TEST_SUITE_P(
    Types, IimColourRecords,
    testing::Values(ColourCase{kIimGrey, 0, "1W", {1, 0}, {}, {8}, {}},
                    ColourCase{kIimRgb, 0, "3P", {3, 4}, {4}, {8, 8, 8}, {1, 2, 3}},
                    ColourCase{kIimRgb, 1, "3F", {3, 1}, {4}, {8, 8, 8}, {1}},
                    ColourCase{kIimRgb, 2, "3F", {3, 1}, {4}, {8, 8, 8}, {2}},
                    ColourCase{kIimRgb, 3, "3F", {3, 1}, {4}, {8, 8, 8}, {3}},
                    ColourCase{kIimCmyk, 0, "4P", {4, 4}, {5}, {8, 8, 8, 8}, {1, 2, 3, 4}},
                    ColourCase{kIimCmyk, 4, "4F", {4, 1}, {5}, {8, 8, 8, 8}, {4}}));

// The carrier's record 2 is copied except for 2:130, which is written anew from the image type, so
// a grey 1W left in the carrier cannot contradict an RGB envelope.
TEST(IimEnvelope, RecordTwoIsTheCarriersWithoutItsImageType) {
  Carrier carrier;
  Bytes block = Dataset(2, 0, {0, 2});
  const Bytes caption = Dataset(2, 120, Text("A caption"));
  block.insert(block.end(), caption.begin(), caption.end());
  const Bytes oldType = Dataset(2, 130, Text("1W"));
  block.insert(block.end(), oldType.begin(), oldType.end());
  carrier.Set(block);
  const Bytes e = Envelope(&carrier.c, kIimRgb, 0, 1);
  Bytes expected = Dataset(2, 0, {0, 2});
  expected.insert(expected.end(), caption.begin(), caption.end());
  const Bytes type = Dataset(2, 130, Text("3P"));
  expected.insert(expected.end(), type.begin(), type.end());
  const Bytes three = Dataset(3, 0, {0, 1});
  expected.insert(expected.end(), three.begin(), three.end());
  // Searching for one joined run proves the order as well: version, caption, new type, and then
  // record 3 with nothing in between.
  EXPECT_NE(std::search(e.begin(), e.end(), expected.begin(), expected.end()), e.end());
  EXPECT_EQ(std::search(e.begin(), e.end(), oldType.begin(), oldType.end()), e.end());
  EXPECT_EQ(carrier.c.iptcLength, static_cast<int32_t>(block.size()));  // the carrier is unchanged
}

// Record 2 needs 2:0 in front. It must be supplied both without a carrier and when the carrier's
// block starts straight with a caption, which then follows the version directly.
TEST(IimEnvelope, RecordTwoBeginsWithAVersionWhenTheCarrierHasNone) {
  for (bool withCarrier : {false, true}) {
    Carrier carrier;
    if (withCarrier) carrier.Set(Dataset(2, 120, Text("Only a caption")));
    const Bytes e = Envelope(withCarrier ? &carrier.c : nullptr, kIimGrey, 0, 1);
    Bytes head = Dataset(2, 0, {0, 2});
    if (withCarrier) {
      const Bytes caption = Dataset(2, 120, Text("Only a caption"));
      head.insert(head.end(), caption.begin(), caption.end());
    }
    EXPECT_NE(std::search(e.begin(), e.end(), head.begin(), head.end()), e.end()) << withCarrier;
  }
}

// Each side has to lie between 1 and 65500. The cases break one side at a time, just below and
// just above the range, and a refused call must leave the buffer empty.
TEST(IimEnvelope, SidesOutsideTheJpegLimitAppendNothing) {
  for (const auto& side : {std::pair<int32_t, int32_t>{0, 10}, {10, 0}, {65501, 10}, {10, 65501}}) {
    Buffer out;
    EXPECT_EQ(BuildIimEnvelope(nullptr, &out.g, side.first, side.second, kIimGrey, 0, 1, kClock), -1);
    EXPECT_EQ(out.g.length, 0u);
  }
  Buffer out;
  EXPECT_GT(BuildIimEnvelope(nullptr, &out.g, 65500, 65500, kIimRgb, 0, 1, kClock), 0);
  // The sides are valid here, so it is the image type 3 that is refused.
  EXPECT_EQ(BuildIimEnvelope(nullptr, &out.g, 10, 10, 3, 0, 1, kClock), -1);
}

// The header is the complete start of 8:10 as it stands before the object data; announced is the
// same size as a plain four-byte number, used by 7:90 and 9:10.
struct SizeCase {
  int64_t size;
  Bytes header, announced;
};

class IimObjectFrame : public testing::TestWithParam<SizeCase> {};

// The object data itself is not passed in: the three builders write what goes before and after it,
// and each needs the same size. The pre-object record also holds the largest subfile size, 256, as
// 0 0 1 0 in 7:20.
TEST_P(IimObjectFrame, SizesAreAnnouncedInFullThirtyTwoBits) {
  const SizeCase& c = GetParam();
  Buffer header;
  EXPECT_EQ(BuildIimObjectHeader(nullptr, &header.g, c.size), static_cast<int64_t>(c.header.size()));
  EXPECT_EQ(header.bytes(), c.header);
  Buffer pre;
  ASSERT_GT(BuildIimPreObjectRecord(nullptr, &pre.g, 256, c.size), 0);
  Bytes expected = Dataset(7, 10, {1});
  const Bytes subfile = Dataset(7, 20, {0, 0, 1, 0});
  const Bytes object = Dataset(7, 90, c.announced);
  expected.insert(expected.end(), subfile.begin(), subfile.end());
  expected.insert(expected.end(), object.begin(), object.end());
  EXPECT_EQ(pre.bytes(), expected);
  Buffer post;
  ASSERT_GT(BuildIimPostObjectRecord(nullptr, &post.g, c.size), 0);
  EXPECT_EQ(post.bytes(), Dataset(9, 10, c.announced));
}

// 0x7FFF is the largest size that fits the two length bytes. From 0x8000 on they become 0x80 0x04,
// meaning that four length bytes follow, so the header grows from five to nine bytes. 40000 is
// 0x9C40 and stands in those four bytes as 0 0 0x9C 0x40.
INSTANTIATE_TEST_SUITE_P(
    Sizes, IimObjectFrame,
    testing::Values(SizeCase{256, {0x1C, 8, 10, 0x01, 0x00}, {0, 0, 1, 0}},
                    SizeCase{0x7FFF, {0x1C, 8, 10, 0x7F, 0xFF}, {0, 0, 0x7F, 0xFF}},
                    SizeCase{0x8000, {0x1C, 8, 10, 0x80, 0x04, 0, 0, 0x80, 0x00}, {0, 0, 0x80, 0}},
                    SizeCase{40000, {0x1C, 8, 10, 0x80, 0x04, 0, 0, 0x9C, 0x40}, {0, 0, 0x9C, 0x40}},
                    SizeCase{20000000, {0x1C, 8, 10, 0x80, 0x04, 0x01, 0x31, 0x2D, 0x00}, {0x01, 0x31, 0x2D, 0x00}},
                    SizeCase{0x7FFFFFFF, {0x1C, 8, 10, 0x80, 0x04, 0x7F, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF}}));

// 0x80000000 is one more than the largest accepted size, and -1 covers negative ones. The calls
// share one buffer, so a single length check at the end shows that none of them appended anything.
TEST(IimObjectFrame, ObjectsOfTwoGigabytesOrMoreFail) {
  Buffer out;
  EXPECT_EQ(BuildIimObjectHeader(nullptr, &out.g, 0x80000000LL), -1);
  EXPECT_EQ(BuildIimPreObjectRecord(nullptr, &out.g, 256, 0x80000000LL), -1);
  EXPECT_EQ(BuildIimPostObjectRecord(nullptr, &out.g, -1), -1);
  EXPECT_EQ(out.g.length, 0u);
}

// The expected plane counts from 0 for a separation. The name becomes part of the test name, so it
// may hold only letters, digits and underscores and must be unique.
struct InfoCase {
  const char* name;
  Bytes data;
  int result;
  int32_t plane, components;
};

class IimColourInfo : public testing::TestWithParam<InfoCase> {};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Both outputs start at -5, a value no case expects, so the defaults 0 and 1 must really be
// written even when the answer is 0.
TEST_P(IimColourInfo, ReadsOnlyTheDatasetsOwnBytes) {
  const InfoCase& c = GetParam();
  int32_t plane = -5, components = -5;
  EXPECT_EQ(GetIimColourInfo(c.data.data(), static_cast<int32_t>(c.data.size()), &plane, &components), c.result);
  EXPECT_EQ(plane, c.plane);
  EXPECT_EQ(components, c.components);
}

// A 3:60 shorter than two bytes, or one cut off by the end of the data, counts as absent. For a
// separation the plane is the byte in 3:65 less one, so 2 gives 1, and a missing or empty 3:65
// gives 0. Interleaved data answers 10, layout two answers 20, and two components are reported as
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IimColourInfo,
    testing::Values(
        InfoCase{"none", Dataset(1, 0, {0, 1}), 0, 0, 1},
        InfoCase{"short_3_60", Dataset(3, 60, {3}), 0, 0, 1},
        InfoCase{"grey", Join({Dataset(1, 0, {0, 1}), Dataset(3, 60, {1, 0})}), 1, 0, 1},
        InfoCase{"plane_two", Join({Dataset(3, 60, {3, 1}), Dataset(3, 65, {2})}), 1, 1, 3},
        InfoCase{"plane_without_3_65", Dataset(3, 60, {3, 1}), 1, 0, 3},
        InfoCase{"plane_empty_3_65", Join({Dataset(3, 60, {3, 1}), Dataset(3, 65, {})}), 1, 0, 3},
        InfoCase{"layout_two", Join({Dataset(3, 60, {3, 2}), Dataset(3, 65, {1, 2, 3})}), 1, 20, 3},
        InfoCase{"interleaved_cmyk", Join({Dataset(3, 60, {4, 4}), Dataset(3, 65, {1, 2, 3, 4})}), 1, 10, 4},
        InfoCase{"two_components", Dataset(3, 60, {2, 1}), 1, 0, 1},
        InfoCase{"cut_chain", Bytes{0x1C, 3, 60, 0, 2, 3}, 0, 0, 1}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// Writer and reader count planes differently: the envelope takes 1 to 3, the reader gives back 0
// to 2. The reader also has to get past records 1 and 2 before it meets the colour datasets.
TEST(IimColourInfo, ReadsOurOwnEnvelopesBack) {
  for (int plane = 1; plane <= 3; ++plane) {
    const Bytes e = Envelope(nullptr, kIimRgb, plane, 1);
    int32_t index = -1, components = -1;
    EXPECT_EQ(GetIimColourInfo(e.data(), static_cast<int32_t>(e.size()), &index, &components), 1);
    EXPECT_EQ(index, plane - 1);
    EXPECT_EQ(components, 3);
  }
}

}  // namespace
