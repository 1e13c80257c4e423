/*
 * Checks how IPTC and Photoshop resource blocks are stored, edited, merged and queried in a
 * metadata carrier. The tests put raw bytes into a carrier, call the function under test and
 * compare the whole stored block with one built from the same fixtures, so a wrong length, pad
 * byte or position shows up as well as a wrong value. Where only the placement matters, the block
 * is reduced to its dataset numbers. The fixture carriers free their blocks at the end of each
 * test, which the heap count test relies on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "image/byte_sink.h"
#include "image/iptc_dataset.h"
#include "image/metadata_carrier.h"
#include "metadata_fixtures.h"

using namespace fixtures;

namespace {

// Two datasets of 7 bytes: record version 2 and a caption (0x78 = 120) of two spaces. The explicit
// length 14 is needed because the literal contains zero bytes.
const Bytes kEmpty("\x1C\x02\x00\x00\x02\x00\x02\x1C\x02\x78\x00\x02\x20\x20", 14);

}  // namespace

// The return value does not tell whether the block was stored: the blank block answers its own
// length, 14, yet the caption stays. A length of 0 changes nothing either.
TEST(CarrierStore, EmptyBuiltInBlockLeavesTheCaption) {
  Carrier carrier;
  const Bytes caption = Version() + Dataset(120, "caption");
  EXPECT_EQ(SetIptcBlock(carrier.get(), U8(caption), Len(caption)), Len(caption));
  EXPECT_EQ(SetIptcBlock(carrier.get(), U8(kEmpty), Len(kEmpty)), 14);
  EXPECT_EQ(carrier.Iptc(), caption);
  EXPECT_EQ(SetIptcBlock(carrier.get(), U8(caption), 0), 0);
  EXPECT_EQ(carrier.Iptc(), caption);
}

// Number 240 is dropped on both ways in: filtered out of a whole block, and ignored when inserted
// alone.
TEST(CarrierStore, Dataset240NeverSurvives) {
  Carrier carrier;
  const Bytes block = Version() + Dataset(240, "x") + Dataset(120, "c");
  SetIptcBlock(carrier.get(), U8(block), Len(block));
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "c"));
  InsertIptcDataset(carrier.get(), 240, U8(Bytes("y")), 1);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "c"));
}

// The inner scope makes both carriers run their destructors before the count is compared. Carrier
// a is also freed by hand, so FreeMetadataCarrier has to leave it in a state that can be freed
// again.
TEST(CarrierStore, CopyIsIndependentAndFreeReleasesEverything) {
  const int64_t blocksBefore = GetHeapBlockCount();
  {
    Carrier a, b;
    a.RawIptc(Version() + Dataset(120, "c"));
    a.RawResources(Resource(0x03ED, Bytes(16, '\0')));
    CopyMetadataCarrier(b.get(), a.get());
    EXPECT_EQ(b.Iptc(), a.Iptc());
    EXPECT_EQ(b.Resources(), a.Resources());
    // Equal bytes at different addresses: with a shared pointer, freeing both carriers would
    // release the same block twice.
    EXPECT_NE(b->iptcData, a->iptcData);
    // A block that does not begin with 0x1C is released too.
    const Bytes junk = "no tag here";
    SetIptcBlock(a.get(), U8(junk), Len(junk));
    EXPECT_EQ(a.Iptc(), junk);
    FreeMetadataCarrier(a.get());
    EXPECT_EQ(a->iptcLength, 0);
    EXPECT_EQ(a->resourceLength, 0);
  }
  EXPECT_EQ(GetHeapBlockCount(), blocksBefore);
}

// Uses a bare MetadataCarrier because the fixture initializes with direction 0 and no table; that
// is why it is freed by hand. The reversed table puts 255 at index 0, so an identity or zeroed
// table would fail.
TEST(CarrierStore, InitCopiesTheTableAndDirection) {
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 1, table);
  EXPECT_EQ(carrier.conversionDirection, 1);
  EXPECT_EQ(carrier.characterTable[0], 255);
  EXPECT_EQ(GetIptcLength(&carrier), 0);
  EXPECT_EQ(GetPhotoshopResourcesLength(&carrier), 0);
  FreeMetadataCarrier(&carrier);
}

TEST(CarrierStore, WritesBlocksToASink) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "c"));
  MemoryByteSink sink;
  EXPECT_EQ(WriteIptcToFile(carrier.get(), &sink), 1);
  // A carrier without resources still answers 1 and writes nothing: the sink afterwards holds the
  // IPTC alone.
  EXPECT_EQ(WritePhotoshopResourcesToFile(carrier.get(), &sink), 1);
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(sink.data()), sink.size()), carrier.Iptc());
  // The block has 7 + 6 = 13 bytes, more than the 3 given to this sink, and the write reports 0.
  MemoryByteSink full(3);
  EXPECT_EQ(WriteIptcToFile(carrier.get(), &full), 0);
}

namespace {

// One insertion: the starting block, the number to insert and the resulting dataset numbers,
// separated by spaces as Numbers prints them. The name becomes part of the test name, so it must
// be unique and made of letters, digits or underscores.
struct InsertCase {
  const char* name;
  Bytes start;  // empty: a carrier without IPTC
  int number;
  const char* order;
};

class InsertOrder : public testing::TestWithParam<InsertCase> {};

// The rows show three rules. A number with a place in the fixed order goes next to its nearest
// neighbour there: 105 lands after 120 and before 55. A number without a place goes before the
// first higher number, as 200 before 210, or at the end. A repeated number goes behind its last
// occurrence. Dataset 0 stays in front and is added when absent.
const InsertCase kInsertCases[] = {
    {"NewCarrierGetsRecordVersion", "", 120, "0 120"},
    {"BlockWithoutVersionGetsOne", Dataset(120, "c"), 105, "0 120 105"},
    {"AfterNearestEarlierInOrder", Version() + Dataset(120, "c") + Dataset(55, "d"), 105, "0 120 105 55"},
    {"BeforeNearestLaterInOrder", Version() + Dataset(55, "d"), 105, "0 105 55"},
    {"AfterVersionWhenAloneInOrder", Version() + Dataset(200, "x"), 120, "0 120 200"},
    {"UnorderedBeforeFirstHigherNumber", Version() + Dataset(120, "c") + Dataset(210, "x"), 200, "0 120 200 210"},
    {"UnorderedAtTheEnd", Version() + Dataset(120, "c"), 200, "0 120 200"},
    {"RepeatedGoesAfterTheLast", Version() + Dataset(25, "a") + Dataset(25, "b") + Dataset(116, "x"), 25,
     "0 25 25 25 116"},
    // 110 stands twice in the order; its first place (before 115) counts.
    {"FirstPlaceOf110Counts", Version() + Dataset(115, "s") + Dataset(116, "x"), 110, "0 110 115 116"},
};

}  // namespace

TEST_P(InsertOrder, PlacesTheDataset) {
  Carrier carrier;
  // An empty start skips the call, so the insertion meets a carrier that has never held a block.
  if (!GetParam().start.empty()) carrier.RawIptc(GetParam().start);
  InsertIptcDataset(carrier.get(), GetParam().number, U8(Bytes("new")), 3);
  EXPECT_EQ(Numbers(carrier.Iptc()), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertOrder, testing::ValuesIn(kInsertCases),
                         [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST(InsertDataset, KeywordsKeepTheirOrder) {
  Carrier carrier;
  for (const char* keyword : {"a", "b", "c"}) SetIptcDatasetText(carrier.get(), 25, keyword);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(25, "a") + Dataset(25, "b") + Dataset(25, "c"));
}

// 32767 is 0x7FFF, the largest length that leaves the top bit of the 2-byte field clear; a set top
// bit marks an extended length.
TEST(InsertDataset, LongValuesAreCutTo32767Bytes) {
  Carrier carrier;
  const std::string big(40000, 'x');
  InsertIptcDataset(carrier.get(), 120, U8(big), Len(big));
  char out[8];
  // 7 bytes of record version, a 5-byte header and the cut value.
  EXPECT_EQ(carrier->iptcLength, 7 + 5 + 32767);
  int32_t length = 0, offset = 0;
  EXPECT_EQ(FindIptcDataset(carrier->iptcLength, carrier->iptcData, 2, 120, &length, &offset), 1);
  EXPECT_EQ(length, 32767);
  // The buffer size includes the terminator, so 8 bytes hold 7 characters, and 7 is the answer.
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 120, out, sizeof out), 7);
  EXPECT_STREQ(out, "xxxxxxx");
}

// The 0x0404 resource repeats the carrier's IPTC, so an edit must update both. The block grows
// from 13 to 22 bytes, and the resource behind it has to move without changing.
TEST(InsertDataset, RewritesTheIptcResource) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "c"));
  const Bytes other = Resource(0x03ED, Bytes(16, '\x01'));
  carrier.RawResources(Resource(0x0404, carrier.Iptc()) + other);
  SetIptcDatasetText(carrier.get(), 105, "head");
  EXPECT_EQ(carrier.Resources(), IptcResource(carrier.Iptc()) + other);
}

TEST(ReplaceDataset, ReplacesTheFirstValueWithAPlainHeader) {
  Carrier carrier;
  // A caption stored with an extended length of 2 bytes.
  carrier.RawIptc(Version() + Bytes("\x1C\x02\x78\x80\x02\x00\x03" "old", 10) + Dataset(120, "second"));
  // The old dataset takes 5 + 2 + 3 = 10 bytes, the new one 5 + 8 = 13. Skipping only the plain
  // 5-byte header would leave part of the old value behind.
  ReplaceIptcDataset(carrier.get(), 120, "new text");
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "new text") + Dataset(120, "second"));
  // Replacing never inserts: an absent number leaves the block as it was.
  ReplaceIptcDataset(carrier.get(), 105, "absent");
  EXPECT_EQ(Numbers(carrier.Iptc()), "0 120 120");
}

TEST(DeleteDataset, OnePassRemovesEveryOccurrence) {
  Carrier carrier;
  carrier.RawIptc(Version() + Dataset(120, "x"));
  DeleteIptcDataset(carrier.get(), 120);
  EXPECT_EQ(carrier.Iptc(), Version());
  carrier.RawIptc(Version() + Dataset(25, "a") + Dataset(120, "c") + Dataset(25, "b"));
  DeleteIptcDataset(carrier.get(), 25);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "c"));
  // The record version cannot be deleted through this call.
  DeleteIptcDataset(carrier.get(), 0);
  EXPECT_EQ(carrier.Iptc(), Version() + Dataset(120, "c"));
}

// Without a record version the caption is the whole block, so deleting it leaves no IPTC, and the
// 0x0404 resource goes too rather than staying behind empty.
TEST(DeleteDataset, WholeBlockTakesTheIptcResourceButKeepsOthers) {
  Carrier carrier;
  carrier.RawIptc(Dataset(120, "only"));
  const Bytes path = Resource(0x07D0, Bytes(26, '\x05'), "Path 1");
  carrier.RawResources(Resource(0x0404, carrier.Iptc()) + path);
  DeleteIptcDataset(carrier.get(), 120);
  EXPECT_EQ(carrier->iptcLength, 0);
  EXPECT_EQ(carrier.Resources(), path);
}

TEST(MergeIntoResources, SmallSourceDoesNotReplaceLongerIptc) {
  Carrier carrier, source;
  // 7 + 5 + 293 = 305 bytes, against 12 in the source.
  const Bytes big = Version() + Dataset(120, std::string(293, 'c'));
  carrier.RawIptc(big);
  source.RawIptc(Version() + Bytes("\x1C\x02\x05\x00\x00", 5) /* 12 bytes */);
  EXPECT_EQ(source->iptcLength, 12);
  EXPECT_EQ(MergeIptcIntoPhotoshopResources(carrier.get(), source.get()), 0);
  EXPECT_EQ(carrier.Iptc(), big);
  Carrier none;
  EXPECT_EQ(MergeIptcIntoPhotoshopResources(carrier.get(), none.get()), 0);
}

// The replacement is written without a name, so its header has 12 bytes instead of 16. The
// neighbours on both sides show that exactly the old resource was cut out.
TEST(MergeIntoResources, NamedOldResourceIsReplacedWhole) {
  Carrier carrier, source;
  const Bytes before = Resource(0x03ED, Bytes(16, '\x02'));
  const Bytes after = Resource(0x0406, Bytes("\x00\x02", 2));
  // The old 0x0404 carries a 5-letter name: its header is 4 + 2 + 6 + 4 bytes.
  carrier.RawResources(before + Resource(0x0404, Version() + Dataset(120, "old"), "IPTC!") + after);
  source.RawIptc(Version() + Dataset(120, "new caption"));
  EXPECT_EQ(MergeIptcIntoPhotoshopResources(carrier.get(), source.get()), 1);
  EXPECT_EQ(carrier.Iptc(), source.Iptc());
  EXPECT_EQ(carrier.Resources(), before + IptcResource(source.Iptc()) + after);
}

TEST(MergeIntoResources, WithoutIptcResourceItGoesBeforeTheFirst) {
  Carrier carrier, source;
  const Bytes odd = Version() + Dataset(120, "odd");  // 15 bytes: padded
  carrier.RawResources(Resource(0x03ED, Bytes(16, '\x02')));
  source.RawIptc(odd);
  EXPECT_EQ(MergeIptcIntoPhotoshopResources(carrier.get(), source.get()), 1);
  EXPECT_EQ(carrier.Resources(), IptcResource(odd) + Resource(0x03ED, Bytes(16, '\x02')));
  // Offset 8 is the size field: 4 bytes of signature, 2 of id and 2 of empty name come first.
  EXPECT_EQ(carrier.Resources().substr(8, 4), Be32(16));  // 15 bytes of IPTC, size rounded up
}

TEST(CarrierQueries, CategoryAndText) {
  Carrier carrier;
  char category[4];
  EXPECT_EQ(GetIptcCategory(carrier.get(), category), 0);
  carrier.RawIptc(Version() + Dataset(15, "S ") + Dataset(120, "caption"));
  EXPECT_EQ(GetIptcCategory(carrier.get(), category), 1);
  // The trailing space is dropped and the rest of the 4 bytes is zero-filled, so all four can be
  // compared.
  EXPECT_EQ(std::string(category, 4), Bytes("S\0\0\0", 4));
  char text[5];
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 120, text, sizeof text), 4);
  EXPECT_STREQ(text, "capt");
  // A missing dataset answers 0 and still terminates the buffer, which held "capt" before.
  EXPECT_EQ(GetIptcDatasetText(carrier.get(), 5, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}
