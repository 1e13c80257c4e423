/*
 * Checks the blocks that can follow the image data in a file, by building such files in memory and
 * searching them from the end. A block closes with its tag, length and magic, so a search starts
 * at the last magic and uses each length to step to the block before. The answers are 1 for found,
 * 0 for absent, -1 for a broken chain and -2 for a broken foreign directory. The later tests write
 * and read the crop record through that same trailer and append blocks to a byte sink.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "image/byte_sink.h"
#include "image/info_block.h"
#include "metadata_fixtures.h"

using namespace fixtures;

namespace {

const Bytes kMagic("\xA1\xB2\xC3\xD4", 4);

// A block as the documented layout has it: payload, u16 tag, u32 length, magic.
Bytes Block(int tag, const Bytes& payload) {
  // The stored length counts the payload and the ten bytes behind it: 2 for the tag, 4 for the
  // length, 4 for the magic. A payload of "thumb" gives 15, which is the distance from the block's
  // end back to its start.
  return payload + Be16(static_cast<uint32_t>(tag)) + Be32(static_cast<uint32_t>(payload.size() + 10)) + kMagic;
}
// Takes the length as given, so a test can break the chain at a chosen block while tag and magic
// stay right.
Bytes BlockWithLength(int tag, const Bytes& payload, uint32_t length) {
  return payload + Be16(static_cast<uint32_t>(tag)) + Be32(length) + kMagic;
}

// 204 bytes between JPEG start and end markers. The filler contains neither the block magic nor
// the foreign mark, so a walk that gets back to the image finds nothing to follow.
Bytes Image() { return "\xFF\xD8" + std::string(200, 'j') + "\xFF\xD9"; }

// Copies the payload when the block was found and gives an empty string otherwise. An empty string
// alone does not tell absent from broken, so tests that care pass result.
std::string Found(const Bytes& data, int tag, int* result = nullptr) {
  const uint8_t* payload = nullptr;
  int32_t length = 0;
  const int r = FindInfoBlock(U8(data), Len(data), tag, &payload, &length);
  if (result) *result = r;
  return r == 1 ? std::string(reinterpret_cast<const char*>(payload), length) : std::string();
}

}  // namespace

// The blocks are met in the order 2, 1, 3, 4, so finding tag 4 needs three correct steps back. Tag
// 6 is in none of them and the walk ends quietly at the image.
TEST(InfoBlockSearch, WalksBackOverOtherBlocks) {
  const Bytes data = Image() + Block(4, "preview") + Block(3, "thumb") + Block(1, "iptc!") + Block(2, "crop");
  EXPECT_EQ(Found(data, 4), "preview");
  EXPECT_EQ(Found(data, 1), "iptc!");
  int result = 9;
  EXPECT_EQ(Found(data, 6, &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(GetDataLengthWithoutTrailer(U8(data), Len(data)), Len(Image()));
}

namespace {

// Each length is impossible in its own way: negative as a signed number, zero so that the walk
// would never move, 9 where the tail alone takes 10, and 100000 in data of 230 bytes.
struct CorruptCase {
  const char* name;
  uint32_t length;
};

class CorruptChain : public testing::TestWithParam<CorruptCase> {};

}  // namespace

TEST_P(CorruptChain, AnswersMinusOneAtOnce) {
  // The intact block lies at the end, so the search first steps over it and then runs into the
  // broken one. Asking for tag 6, which neither has, forces it to go that far.
  const Bytes good = Block(3, "thumb");
  const Bytes data = Image() + BlockWithLength(1, "x", GetParam().length) + good;
  int result = 0;
  Found(data, 6, &result);
  EXPECT_EQ(result, -1);
  // The trailer length stops at the last good block.
  EXPECT_EQ(GetDataLengthWithoutTrailer(U8(data), Len(data)), Len(data) - Len(good));
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptChain,
                         testing::Values(CorruptCase{"TopBitSet", 0x80000000u}, CorruptCase{"Zero", 0},
                                         CorruptCase{"BelowTail", 9}, CorruptCase{"BeforeTheData", 100000}),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

// Three bytes cannot even hold a block's tail, so the length comes back unchanged without a look
// for the magic.
TEST(InfoBlockSearch, DataWithoutTrailerKeepsItsLength) {
  const Bytes data = Image();
  EXPECT_EQ(GetDataLengthWithoutTrailer(U8(data), Len(data)), Len(data));
  EXPECT_EQ(GetDataLengthWithoutTrailer(U8(data), 3), 3);
  int result = 9;
  Found(data, 2, &result);
  EXPECT_EQ(result, 0);
}

// The foreign trailer is found through a mark near the end whose offset leads to a directory, and
// the directory entry gives the size and offset of the IPTC data. Here the data starts at 204,
// right after the image, and the directory at 231, since the IPTC block is 7 + 20 bytes long.
TEST(ForeignTrailer, GivesTheIptcBlock) {
  const Bytes iptc = Version() + Dataset(120, "archive caption");
  Bytes data = Image();
  const uint32_t iptcAt = static_cast<uint32_t>(data.size());
  data += iptc;
  const uint32_t directoryAt = static_cast<uint32_t>(data.size());
  data += "AXS!" + std::string(20, ' ') + "IPTC" + Be32(static_cast<uint32_t>(iptc.size())) + Be32(iptcAt);
  data += "AXS!" + Be32(directoryAt) + std::string(3, '\0');
  EXPECT_EQ(Found(data, 1), iptc);
  // With a base offset the file offsets are counted before the data start.
  const Bytes shifted = data;
  const uint8_t* payload = nullptr;
  int32_t length = 0;
  // The stored offsets are right only for data that begins at file position 0. With a base of 128
  // they no longer lead to the directory, which is answered as broken and not as absent.
  EXPECT_EQ(FindInfoBlockAt(U8(shifted), Len(shifted), 1, &payload, &length, 128), -2);
  // Other tags never look at it.
  int result = 9;
  Found(data, 2, &result);
  EXPECT_EQ(result, 0);
}

TEST(ForeignTrailer, BrokenDirectoryAnswersMinusTwo) {
  Bytes data = Image() + "AXS!" + Be32(5) + "tail";  // directory offset 5 holds no mark
  int result = 0;
  Found(data, 1, &result);
  EXPECT_EQ(result, -2);
}

// Three bytes follow the mark where the offset needs four, so the mark is passed over and the
// answer is 0, not -2.
TEST(ForeignTrailer, MarkOnlyPartlyInsideTheDataIsNotRead) {
  // The mark at the 28th position of the last 34 bytes: its offset would end past the data.
  const Bytes data = Image() + "AXS!" + Bytes("\x00\x00\x00", 3);
  int result = 9;
  Found(data, 1, &result);
  EXPECT_EQ(result, 0);
}

// The record is 40 bytes of big-endian numbers. Resolution and edges are stored times 1000 and the
// angle times 100: 300.5 becomes 300500, 90 becomes 9000 and the left edge 10.5 becomes 10500.
TEST(CropRecord, RoundTripsThroughTheTrailer) {
  MemoryByteSink sink;
  const Bytes image = Image();
  ASSERT_EQ(sink.Write(image.data(), Len(image)), 1);
  ASSERT_EQ(WriteCropInfoBlock(&sink, 3000, 2000, 4, 300.5, 90, 10.5, 20, 80, 90.25), 1);
  const Bytes data(reinterpret_cast<const char*>(sink.data()), sink.size());
  const Bytes payload = Found(data, 2);
  ASSERT_EQ(payload.size(), 40u);
  EXPECT_EQ(payload.substr(12, 4), Be32(300500));
  EXPECT_EQ(payload.substr(16, 4), Be32(9000));
  // The marker at byte 20 says that four edges follow; the left edge comes first, at byte 24.
  EXPECT_EQ(payload.substr(20, 8), Bytes("\x11\x22\x22\x11", 4) + Be32(10500));
  TrailerCropRecord crop{};
  // Null pointers decline the copies of the IPTC, thumbnail and preview blocks.
  EXPECT_EQ(ReadCropInfoBlock(U8(data), Len(data), &crop, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(crop.referenceWidth, 3000);
  EXPECT_EQ(crop.third, 4);
  EXPECT_DOUBLE_EQ(crop.resolution, 300.5);
  EXPECT_DOUBLE_EQ(crop.angle, 90);
  EXPECT_DOUBLE_EQ(crop.left, 10.5);
  EXPECT_DOUBLE_EQ(crop.bottom, 90.25);
}

namespace {

struct CropCase {
  const char* name;
  Bytes edges;  // bytes 20..39 of the payload
  double left, top, right, bottom;
};

class CropEdges : public testing::TestWithParam<CropCase> {};

// Has to stay above kCropCases, which uses it while being initialised; objects of one source file
// are set up in the order they are defined.
const Bytes kMarker("\x11\x22\x22\x11", 4);

// One bad edge discards the whole rectangle, which then reads as the full 0, 0, 100, 100.
// 0xFFFFFC18 is -1000 as a signed number, thus -1; 100001 is 100.001, just over the limit; and a
// left edge equal to the right one is refused as well.
const CropCase kCropCases[] = {
    {"NoMarkerMeansNoCrop", Bytes(20, '\0'), 0, 0, 100, 100},
    {"Accepted", kMarker + Be32(1000) + Be32(2000) + Be32(50000) + Be32(60000), 1, 2, 50, 60},
    {"NegativeEdgeIsNoCrop", kMarker + Be32(0xFFFFFC18u) + Be32(0) + Be32(50000) + Be32(60000), 0, 0, 100, 100},
    {"EdgeAbove100IsNoCrop", kMarker + Be32(0) + Be32(0) + Be32(100001) + Be32(60000), 0, 0, 100, 100},
    {"LeftNotBelowRightIsNoCrop", kMarker + Be32(50000) + Be32(0) + Be32(50000) + Be32(60000), 0, 0, 100, 100},
};

}  // namespace

TEST_P(CropEdges, AreReadOrIgnored) {
  const Bytes payload = Be32(10) + Be32(20) + Be32(3) + Be32(72000) + Be32(0) + GetParam().edges;
  const Bytes data = Image() + Block(2, payload);
  TrailerCropRecord crop{};
  ASSERT_EQ(ReadCropInfoBlock(U8(data), Len(data), &crop, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(crop.left, GetParam().left);
  EXPECT_DOUBLE_EQ(crop.top, GetParam().top);
  EXPECT_DOUBLE_EQ(crop.right, GetParam().right);
  EXPECT_DOUBLE_EQ(crop.bottom, GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, CropEdges, testing::ValuesIn(kCropCases),
                         [](const testing::TestParamInfo<CropCase>& info) { return std::string(info.param.name); });

// Payloads one byte too short, 39 for the crop record and 19 for the monitor record, are treated
// as if absent, while the call still answers 1 for the other blocks.
TEST(CropRecord, ShortPayloadsAreIgnoredAndCopiesAreCounted) {
  const Bytes data = Image() + Block(4, "preview") + Block(3, "thumb") + Block(1, "iptc") + Block(2, Bytes(39, '\1')) +
                     Block(6, Bytes(19, '\1'));
  TrailerCropRecord crop{};
  crop.referenceWidth = -5;
  uint8_t *iptc = nullptr, *thumb = nullptr, *preview = nullptr;
  int32_t iptcLength = 0, thumbLength = 0, previewLength = 0;
  const int64_t blocks = GetHeapBlockCount();
  EXPECT_EQ(ReadCropInfoBlock(U8(data), Len(data), &crop, &iptc, &iptcLength, &thumb, &thumbLength, &preview,
                              &previewLength),
            1);
  EXPECT_EQ(crop.referenceWidth, -5);  // the 39-byte crop payload is not read
  EXPECT_EQ(std::string(reinterpret_cast<char*>(thumb), thumbLength), "thumb");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(preview), previewLength), "preview");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(iptc), iptcLength), "iptc");
  // Each requested block was copied to its own heap block, which the caller has to release with
  // MemFree.
  EXPECT_EQ(GetHeapBlockCount(), blocks + 3);
  MemFree(iptc);
  MemFree(thumb);
  MemFree(preview);
  uint8_t monitor[20];
  EXPECT_EQ(FindMonitorInfoBlock(U8(data), Len(data), monitor), 0);
}

// The decision depends on the bytes already in the sink, so the image must be written before the
// block. For plain EPS text the answer is 1 although nothing is added and the size stays at 24.
TEST(AppendBlock, PlainEpsGetsNoTrailerButDosEpsDoes) {
  MemoryByteSink eps;
  eps.Write("%!PS-Adobe-3.0 EPSF-3.0\n", 24);
  EXPECT_EQ(AppendInfoBlock(&eps, 1, U8(Bytes("iptc")), 4), 1);
  EXPECT_EQ(eps.size(), 24);
  MemoryByteSink dos;
  dos.Write("\xC5\xD0\xD3\xC6rest", 8);
  EXPECT_EQ(AppendInfoBlock(&dos, 1, U8(Bytes("iptc")), 4), 1);
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(dos.data()), dos.size()), "\xC5\xD0\xD3\xC6rest" + Block(1, "iptc"));
}

// The sink takes 12 bytes and 2 are used. The IPTC block needs 4 + 10 and the crop block 40 + 10,
// so neither fits.
TEST(AppendBlock, FailedWriteAnswersZero) {
  MemoryByteSink full(12);
  full.Write("\xFF\xD8", 2);
  EXPECT_EQ(AppendInfoBlock(&full, 1, U8(Bytes("iptc")), 4), 0);
  EXPECT_EQ(WriteCropInfoBlock(&full, 1, 1, 1, 72, 0, 0, 0, 0, 0), 0);
}
