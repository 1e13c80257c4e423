/*
 * Checks the TIFF writer and reader by exact byte positions, all in memory. For the writer, Output
 * joins a sink, a writer state and a metadata carrier; a test adjusts these, calls Write once for
 * header and rows, and takes the resulting bytes apart with the endian helpers and Entries. For
 * the reader, small Motorola files are put together by hand, with data at fixed offsets, and
 * TestImage shows what was imported. Two tests join both halves by reading the writer's own output
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/byte_sink.h"
#include "image/tiff_reader.h"
#include "image/tiff_writer.h"
#include "memory_file_reader.h"
#include "metadata_fixtures.h"
#include "test_image.h"

using namespace fixtures;

namespace {

// The bytes are plain chars, which may be signed. Going through uint8_t first keeps values from
// 0x80 up from spreading their sign into the higher bits.
uint32_t Be16At(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 8 | static_cast<uint8_t>(b[at + 1]);
}
uint32_t Be32At(const Bytes& b, size_t at) { return Be16At(b, at) << 16 | Be16At(b, at + 2); }
uint32_t Le16At(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 | static_cast<uint8_t>(b[at]);
}
uint32_t Le32At(const Bytes& b, size_t at) { return Le16At(b, at + 2) << 16 | Le16At(b, at); }

struct Entry {
  uint32_t tag, type, count, value;
};

// The directory of a Motorola header at offset 8, read from the documented layout.
std::vector<Entry> Entries(const Bytes& file) {
  std::vector<Entry> out;
  const uint32_t n = Be16At(file, 8);
  for (uint32_t i = 0; i < n; ++i) {
    // An entry is 12 bytes: tag 2, type 2, count 4, value 4. The first follows the two-byte count
    // at 8, so entry 0 is at 10 and entry 1 at 22.
    const size_t e = 10 + 12 * i;
    const uint32_t type = Be16At(file, e + 2), count = Be32At(file, e + 4);
    // A single 16-bit value (type 3) fills the first two of the four value bytes. Read as 32 bits
    // in Motorola order, an 8 would come out as 0x00080000.
    const uint32_t value = type == 3 && count == 1 ? Be16At(file, e + 8) : Be32At(file, e + 8);
    out.push_back({Be16At(file, e), type, count, value});
  }
  return out;
}

// The result points into the vector passed in, so with a temporary from Entries it may be used
// only within the same expression. It is null when the tag is absent.
const Entry* Find(const std::vector<Entry>& entries, uint32_t tag) {
  for (const Entry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

// The state w holds the address of the sink beside it, so a copied Output would still write into
// the first one's sink. Changes to w or the carrier must come before Write.
struct Output {
  MemoryByteSink sink;
  TiffWriterState w{};
  Carrier carrier;
  Output(int32_t width, int32_t height, int32_t channels) {
    w.output = &sink;
    w.width = width;
    w.height = height;
    w.channels = channels;
    w.resolution = 300;
    w.carrier = carrier.get();
  }
  Bytes Write() {
    EXPECT_EQ(WriteTiffFileHeader(&w), 1);
    std::vector<uint8_t> rows(static_cast<size_t>(w.width) * w.height * w.channels);
    // Counting bytes, wrapping at 256, let a test see exactly where the pixel data begin.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(WriteTiffRows(&w, rows.data(), w.height), 1);
    return Bytes(reinterpret_cast<const char*>(sink.data()), sink.size());
  }
};

const Bytes kIptc10 = Dataset(120, "abcde");  // 10 bytes of IPTC

}  // namespace

TEST(TiffWriter, GreyWithoutIptcHasThirteenEntriesAndRowsAt3682) {
  Output out(5, 3, 1);
  const Bytes file = out.Write();
  // "MM", 42, the directory at offset 8, then 0x0D = 13 entries. The length 10 is given because
  // the literal contains zero bytes, which would otherwise end it.
  EXPECT_EQ(file.substr(0, 10), Bytes("\x4D\x4D\x00\x2A\x00\x00\x00\x08\x00\x0D", 10));
  const std::vector<Entry> entries = Entries(file);
  ASSERT_EQ(entries.size(), 13u);
  // TIFF wants the tags in ascending order, so the loop compares positions and not just presence.
  const uint32_t tags[13] = {254, 256, 257, 258, 259, 262, 273, 277, 279, 282, 283, 284, 296};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(entries[i].tag, tags[i]);
  EXPECT_EQ(Find(entries, 273)->value, 3682u);
  EXPECT_EQ(Find(entries, 258)->value, 8u);
  EXPECT_EQ(Find(entries, 262)->value, 1u);
  EXPECT_EQ(Find(entries, 279)->value, 15u);
  EXPECT_EQ(file.size(), 3682u + 15);
  EXPECT_EQ(file[3682], '\0');
  EXPECT_EQ(file[3683], '\x01');
  // X resolution of 300 dpi: 3000000 / 10000 at offset 290.
  EXPECT_EQ(Find(entries, 282)->value, 290u);
  EXPECT_EQ(Be32At(file, 290), 3000000u);
  EXPECT_EQ(Be32At(file, 294), 10000u);
  // The directory ends at 10 + 12 * 13 = 166; the four zero bytes there say that no further
  // directory follows.
  EXPECT_EQ(Be32At(file, 10 + 12 * 13), 0u);
}

TEST(TiffWriter, TenBytesOfIptcGiveCountThreeAndResourcesAt3692) {
  Output out(4, 2, 4);
  out.carrier.RawIptc(kIptc10);
  ASSERT_EQ(out.carrier->iptcLength, 10);
  const Bytes resources = Resource(0x03ED, Bytes(16, '\x07'));
  out.carrier.RawResources(resources);
  const Bytes file = out.Write();
  const std::vector<Entry> entries = Entries(file);
  // The 13 basic entries plus the caption pair 33579 and 33580, the IPTC tag 33723 and the
  // resource tag 34377.
  ASSERT_EQ(entries.size(), 17u);
  EXPECT_EQ(Find(entries, 33579)->value, 354u);
  EXPECT_EQ(Find(entries, 33580)->value, 3200u);
  const Entry* iptc = Find(entries, 33723);
  ASSERT_NE(iptc, nullptr);
  EXPECT_EQ(iptc->type, 4u);
  // The tag has type 4, so its count is in four-byte units: 10 bytes round up to 3. The data
  // themselves are not padded, which is why the resources start at 3682 + 10 = 3692.
  EXPECT_EQ(iptc->count, 3u);
  EXPECT_EQ(iptc->value, 3682u);
  EXPECT_EQ(file.substr(3682, 10), kIptc10);
  const Entry* ps = Find(entries, 34377);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->value, 3692u);
  EXPECT_EQ(ps->count, static_cast<uint32_t>(resources.size()));
  EXPECT_EQ(file.substr(3692, resources.size()), resources);
  EXPECT_EQ(Find(entries, 273)->value, 3692u + resources.size());
  // Bits per sample of 4 channels at 306, swapped; the caption pointers stay as built.
  EXPECT_EQ(Find(entries, 258)->value, 306u);
  EXPECT_EQ(file.substr(306, 8), Bytes("\0\x08\0\x08\0\x08\0\x08", 8));
  // Little-endian reads in a Motorola file: these two words are not swapped. They give the caption
  // block's offset 354 and its length 3200.
  EXPECT_EQ(Le32At(file, 346), 354u);
  EXPECT_EQ(Le32At(file, 350), 3200u);
}

TEST(TiffWriter, CaptionBlockLayout) {
  Output out(2, 2, 3);
  out.carrier.RawIptc(Version() + Dataset(120, "The caption") + Dataset(115, "Source text") + Dataset(90, "Oslo"));
  const Bytes file = out.Write();
  const Bytes block = file.substr(354, 3200);
  // The checks follow the block from its start without a gap: 33 + 95 = 128, 128 + 11 = 139, 139 +
  // 501 = 640. This first field is filled up with zeros, the form fields further on with spaces.
  EXPECT_EQ(block.substr(0, 33), "Source text" + Bytes(22, '\0'));
  EXPECT_EQ(block.substr(33, 95), Bytes(95, ' '));
  EXPECT_EQ(block.substr(128, 11), "Glimmerdesk");
  EXPECT_EQ(block.substr(139, 501), Bytes(501, ' '));
  // Ten 34-byte form fields from 640: 2:115 then 2:90.
  EXPECT_EQ(block.substr(640, 34), "Source text" + Bytes(22, ' ') + "\r");
  EXPECT_EQ(block.substr(674, 34), "Oslo" + Bytes(29, ' ') + "\r");
  // The ten form fields end at 640 + 10 * 34 = 980, and the zeros reach to 980 + 172 = 1152, where
  // the caption text starts.
  EXPECT_EQ(block.substr(980, 172), Bytes(172, '\0'));
  EXPECT_EQ(block.substr(1152, 12), Bytes("The caption\0", 12));
  EXPECT_EQ(Find(Entries(file), 262)->value, 2u);
}

struct OptionCase {
  const char* name;
  uint32_t options;
  size_t entries;
  // True when the IPTC bytes and the resource block stand before the pixels. Leaving out the
  // caption pair alone does not remove them.
  bool iptcData;
};

class TiffOptionsBits : public testing::TestWithParam<OptionCase> {};

TEST_P(TiffOptionsBits, LeaveOutTagsAndData) {
  Output out(3, 1, 1);
  out.carrier.RawIptc(kIptc10);
  out.carrier.RawResources(Resource(0x03ED, Bytes(16, '\x07')));
  out.w.options = GetParam().options;
  const Bytes file = out.Write();
  const bool intel = GetParam().options & kTiffIntelOrder;
  EXPECT_EQ(file.substr(0, 2), intel ? "II" : "MM");
  const uint32_t count = intel ? Le16At(file, 8) : Be16At(file, 8);
  EXPECT_EQ(count, GetParam().entries);
  // Header 3682, IPTC 10 and resource 28 (16 bytes of content and 12 around them) put the pixels
  // at 3720; three grey pixels end the file at 3723.
  const size_t dataOffset = GetParam().iptcData ? 3682 + 10 + 28 : 3682;
  EXPECT_EQ(file.size(), dataOffset + 3);
}

// The options are bits. Bit 1 takes away two entries and the data behind them, bit 2 takes two
// entries but no data, 3 does both (17 - 4 = 13), and 4 changes the byte order without changing
// the count.
INSTANTIATE_TEST_SUITE_P(Cases, TiffOptionsBits,
                         testing::Values(OptionCase{"All", 0, 17, true}, OptionCase{"NoIptc", 1, 15, false},
                                         OptionCase{"NoCaption", 2, 15, true}, OptionCase{"Neither", 3, 13, false},
                                         OptionCase{"IntelOrder", 4, 17, true}),
                         [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(TiffWriter, IntelOrderKeepsIptcBytes) {
  Output out(1, 1, 1);
  out.carrier.RawIptc(kIptc10);
  out.w.options = kTiffIntelOrder;
  const Bytes file = out.Write();
  EXPECT_EQ(file.substr(0, 4), Bytes("II\x2A\0", 4));
  // IPTC is a byte stream, though its tag is typed as 32-bit numbers. Swapping it along with the
  // header would spoil it.
  EXPECT_EQ(file.substr(3682, 10), kIptc10);
}

TEST(TiffWriter, IccProfileIsEmbeddedWholeOrLeftOut) {
  MemoryFileReader files;
  // Well over 65535 bytes, so the count and the offsets behind the profile need their full 32
  // bits.
  files.files["C:\\profiles\\big.icc"] = std::string(1200000, 'p');
  files.files["C:\\profiles\\empty.icc"] = "";
  Output out(2, 1, 3);
  out.w.iccProfilePath = "C:\\profiles\\big.icc";
  const Bytes file = out.Write();
  const std::vector<Entry> entries = Entries(file);
  const Entry* icc = Find(entries, 34675);
  ASSERT_NE(icc, nullptr);
  EXPECT_EQ(icc->type, 7u);
  EXPECT_EQ(icc->count, 1200000u);
  EXPECT_EQ(icc->value, 3682u);
  // The profile stands between header and pixels and moves the strip to 1203682.
  EXPECT_EQ(Find(entries, 273)->value, 3682u + 1200000);
  // An empty file and a missing one give the same result: no tag at all, and the 2 x 1 x 3 = 6
  // pixel bytes directly behind the header.
  for (const char* path : {"C:\\profiles\\empty.icc", "C:\\profiles\\missing.icc"}) {
    Output other(2, 1, 3);
    other.w.iccProfilePath = path;
    const Bytes plain = other.Write();
    EXPECT_EQ(Find(Entries(plain), 34675), nullptr) << path;
    EXPECT_EQ(plain.size(), 3682u + 6);
  }
}

TEST(TiffWriter, FailuresAnswerZero) {
  MemoryByteSink full(100);
  TiffWriterState w{};
  w.output = &full;
  w.width = 4;
  w.height = 4;
  w.channels = 1;
  // The sink made with 100 cannot take the 3682-byte header, and the failure comes back as 0.
  EXPECT_EQ(WriteTiffFileHeader(&w), 0);
  MemoryByteSink sink;
  w.output = &sink;
  w.channels = 2;
  const uint8_t rows[32] = {};
  // Two channels are refused before anything reaches the sink, so no partial rows are left behind.
  EXPECT_EQ(WriteTiffRows(&w, rows, 4), 0);
  EXPECT_EQ(sink.size(), 0);
  uint8_t buffer[3682];
  w.channels = 1;
  // The zeroed state has neither carrier nor profile, and the header still comes out at its full
  // length, so the buffer must hold 3682 bytes.
  EXPECT_EQ(WriteTiffHeader(&w, buffer), 3682);
}

TEST(TiffMemoryBuilders, DibBecomesTopDownRgb) {
  // 2 x 2 BGR bitmap, rows padded to 8 bytes, bottom row first.
  const uint8_t bits[16] = {1, 2, 3, 4, 5, 6, 0, 0, /* top: */ 7, 8, 9, 10, 11, 12, 0, 0};
  std::vector<uint8_t> out(3682 + 12);
  ASSERT_EQ(BuildTiffFromDib(out.data(), bits, 2, 2, 3, 72), 3682 + 12);
  const Bytes file(reinterpret_cast<char*>(out.data()), out.size());
  EXPECT_EQ(file.substr(0, 2), "II");
  // The top row comes first, each pixel turned from BGR to RGB (7, 8, 9 becomes 9, 8, 7), and the
  // two padding bytes per row are gone.
  EXPECT_EQ(file.substr(3682), Bytes("\x09\x08\x07\x0C\x0B\x0A\x03\x02\x01\x06\x05\x04", 12));
  EXPECT_EQ(Le16At(file, 8), 13u);
  // Entry 5 in the tag order is 262, so its value lies at 10 + 60 + 8 = 78.
  EXPECT_EQ(Le16At(file, 10 + 12 * 5 + 8), 2u);  // photometric RGB
}

TEST(TiffMemoryBuilders, PaletteTiffWithMask) {
  const uint8_t bits[8] = {1, 2, 0, 0, /* top: */ 3, 4, 0, 0};
  const uint8_t mask[8] = {0, 1, 0, 0, 0, 0, 0, 0};
  uint8_t palette[1024] = {};
  palette[4 * 3 + 2] = 0x12;  // red of entry 3
  // The colour map's 768 values of 16 bits take 1536 bytes from 3586 and end at 5122. Each of the
  // four pixels then needs two bytes, index and mask.
  std::vector<uint8_t> out(5122 + 8);
  ASSERT_EQ(BuildIndexedTiffData(out.data(), bits, mask, palette, 2, 2, 1, 150), 5122 + 8);
  const Bytes file(reinterpret_cast<char*>(out.data()), out.size());
  // The 13 basic entries plus the colour map 320 and the extra sample 338.
  EXPECT_EQ(Le16At(file, 8), 15u);
  EXPECT_EQ(Le16At(file, 10 + 12 * 13), 320u);
  EXPECT_EQ(Le32At(file, 10 + 12 * 13 + 4), 768u);
  EXPECT_EQ(Le32At(file, 10 + 12 * 13 + 8), 3586u);
  EXPECT_EQ(Le16At(file, 10 + 12 * 14), 338u);
  EXPECT_EQ(Le32At(file, 10 + 12 * 6 + 8), 5122u);
  EXPECT_EQ(Le32At(file, 194), 1500000u);
  // The map holds the reds first, so red of entry 3 is the fourth value. The 8-bit 0x12 moves into
  // the high byte.
  EXPECT_EQ(Le16At(file, 3586 + 2 * 3), 0x1200u);
  // The mask is turned round: 0 gives 0xFF and 1 gives 0. The last pixel had index 2 and mask 1;
  // its index is replaced by 0xFF, hence the closing FF 00.
  EXPECT_EQ(file.substr(5122), Bytes("\x03\xFF\x04\xFF\x01\xFF\xFF\x00", 8));
  TiffWriterState w{};
  w.width = 2;
  w.height = 2;
  uint8_t header[3586];
  WriteSmallTiffHeader(&w, header, mask, nullptr);
  // Without a palette the colour map entry drops out, while the mask keeps 338: 14 entries.
  EXPECT_EQ(Le16At(Bytes(reinterpret_cast<char*>(header), 3586), 8), 14u);
  EXPECT_EQ(Le32At(Bytes(reinterpret_cast<char*>(header), 3586), 10 + 12 * 6 + 8), 3610u);
}

namespace {

// A Motorola TIFF of the entries given (tag, type, count, value) with data behind.
Bytes MotorolaTiff(const std::vector<Entry>& entries, const Bytes& tail, const Bytes& prefix = "") {
  // Offsets in the entries count from "MM", not from the prefix. The tail begins at 10 + 12 * n +
  // 4 for n entries.
  Bytes out = "MM" + Be16(42) + Be32(8) + Be16(static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries)
    out += Be16(e.tag) + Be16(e.type) + Be32(e.count) + (e.type == 3 && e.count == 1 ? Be16(e.value) + Be16(0) : Be32(e.value));
  out += Be32(0);
  return prefix + out + tail;
}

// The directory of a 4 x 2 CMYK image whose two strips start at `second` for the second row.
Bytes CmykTiff(uint32_t firstStrip, uint32_t secondStrip, const Bytes& prefix = "") {
  const std::vector<Entry> entries = {{256, 3, 1, 4},  {257, 3, 1, 2},           {258, 3, 4, 200},
                                      {259, 3, 1, 1},  {262, 3, 1, 5},           {273, 4, 2, 208},
                                      {277, 3, 1, 4},  {279, 4, 2, 216},         {284, 3, 1, 1}};
  Bytes body = MotorolaTiff(entries, "");
  // Nine entries end at 10 + 108 + 4 = 122. Padding to 200 puts the bit depths at 200, the strip
  // offsets at 208 and the strip lengths at 216, where the entries point.
  body.resize(200, '\0');
  body += Be16(8) + Be16(8) + Be16(8) + Be16(8) + Be32(firstStrip) + Be32(secondStrip) + Be32(16) + Be32(16);
  body.resize(400, '\0');
  // The image needs 32 bytes; the 16 spare ones keep a second strip at 420, which ends at 436,
  // inside the file. That case then differs by its gap alone.
  for (int i = 0; i < 48; ++i) body += static_cast<char>(i);
  return prefix + body;
}

}  // namespace

TEST(TiffReader, ContiguousCmykStripsAreImported) {
  const Bytes file = CmykTiff(400, 416);
  TestImage image;
  ASSERT_EQ(ReadTiffImage(&image, U8(file), Len(file)), 1);
  // The first strip ends at 400 + 16 = 416, exactly where the second begins, so both rows can go
  // over as one block.
  EXPECT_EQ(image.importKind, "chunky");
  EXPECT_EQ(image.importOffset, 400);
  EXPECT_EQ(image.importComponents, 4);
  EXPECT_EQ(image.importPixels, 4);
  EXPECT_EQ(image.importRows, 2);
  EXPECT_EQ(image.rescaledTo[0], 4);
}

TEST(TiffReader, StripsWithAGapGoToTheLibrary) {
  const Bytes file = CmykTiff(400, 420);
  TestImage image;
  EXPECT_EQ(ReadTiffImage(&image, U8(file), Len(file)), 0);
  // The second strip starts four bytes after the first one ends. One block would take in the gap,
  // so nothing is imported.
  EXPECT_EQ(image.importKind, "");
}

TEST(TiffReader, PrefixBeforeTheHeaderIsTheBase) {
  const Bytes file = CmykTiff(400, 416, Bytes(128, 'x'));
  TestImage image;
  ASSERT_EQ(ReadTiffImage(&image, U8(file), Len(file)), 1);
  // The strip offset 400 counts from the header, the import offset from the start of the buffer:
  // 128 + 400.
  EXPECT_EQ(image.importOffset, 528);
}

TEST(TiffReader, StripsPastTheEndAreRefused) {
  Bytes file = CmykTiff(400, 416);
  file.resize(431);  // the second strip ends at 432
  TestImage image;
  EXPECT_EQ(ReadTiffImage(&image, U8(file), Len(file)), 0);
}

namespace {

struct KindCase {
  const char* name;
  uint32_t photometric, samples, bits;
  bool extra;
  uint32_t width;
  int expected;
  const char* kind;
};

class TiffKinds : public testing::TestWithParam<KindCase> {};

const KindCase kKindCases[] = {
    {"Lab", 8, 3, 8, false, 4, 1, "chunky"},
    {"GreyWithAlpha", 1, 2, 8, true, 4, 1, "pairs"},
    {"Rgb", 2, 3, 8, false, 4, 0, ""},
    {"SixteenBitCmyk", 5, 4, 16, false, 4, 0, ""},
    {"CmykWithThreeSamples", 5, 3, 8, false, 4, 0, ""},
    {"TooWide", 5, 4, 40000, false, 40000, 0, ""},
};

}  // namespace

TEST_P(TiffKinds, AreReadOrLeftToTheLibrary) {
  const KindCase& c = GetParam();
  // 40000 is a marker in the TooWide row: as a width it is used as it is, as a bit depth it is
  // replaced by 8. The other rows have width 4.
  std::vector<Entry> entries = {{256, 4, 1, c.width == 40000 ? 40000u : 4u}, {257, 4, 1, 1},
                                {258, 3, 1, c.bits == 40000 ? 8 : c.bits},   {259, 3, 1, 1},
                                {262, 3, 1, c.photometric},                  {273, 4, 1, 300},
                                {277, 3, 1, c.samples},                      {279, 4, 1, 4 * c.samples}};
  // Tag 338 is the highest, so adding it at the end keeps the directory in order.
  if (c.extra) entries.push_back({338, 3, 1, 2});
  Bytes file = MotorolaTiff(entries, "");
  file.resize(300, '\0');
  // TooWide gets the 160000 bytes that four samples per pixel need; the others get 16, enough for
  // four pixels of four 8-bit samples.
  file += Bytes(static_cast<size_t>(c.width == 40000 ? 40000 * 4 : 16), 'z');
  TestImage image;
  EXPECT_EQ(ReadTiffImage(&image, U8(file), Len(file)), c.expected);
  EXPECT_EQ(image.importKind, c.kind);
  if (std::string(c.name) == "Lab") {
    EXPECT_EQ(image.lab, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TiffKinds, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(TiffReader, OwnOutputReadsBackWithItsMetadata) {
  Output out(3, 2, 4);
  out.carrier.RawIptc(Version() + Dataset(120, "caption") + Dataset(25, "a"));
  // The same IPTC is also wrapped in resource 0x0404, so the file carries it twice.
  out.carrier.RawResources(Resource(0x0404, out.carrier.Iptc()));
  out.w.iccData = U8(Bytes("ICCPROFILE"));
  const Bytes icc = "ICCPROFILE";
  out.w.iccData = U8(icc);
  out.w.iccLength = Len(icc);
  out.w.resolution = 254;
  const Bytes file = out.Write();
  TestImage image;
  ASSERT_EQ(ReadTiffImage(&image, U8(file), Len(file)), 1);
  EXPECT_EQ(image.icc, icc);
  EXPECT_EQ(image.importBytes.size(), 24u);
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 33723), 1);
  // The tag counts four-byte units, so comparing the exact length would show up to three padding
  // bytes taken for data.
  EXPECT_EQ(image.carrier.iptcLength, out.carrier->iptcLength);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(image.carrier.iptcData), image.carrier.iptcLength), out.carrier.Iptc());
  // The resources are compared without a separate request for their own tag 34377.
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(image.carrier.resourceData), image.carrier.resourceLength),
            out.carrier.Resources());
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 282), 1);
  EXPECT_DOUBLE_EQ(image.resolution, 254);
  // For width and photometric the answer is the tag's value, 3 and 5. Tags 33723 and 282 answer 1
  // and deliver through the target, and an absent tag answers 0.
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 256), 3);
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 262), 5);
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 338), 0);
}

TEST(TiffReader, CaptionBlockWhenNoIptcTags) {
  Output out(2, 1, 1);
  out.carrier.RawIptc(Version() + Dataset(120, "form caption") + Dataset(90, "Bergen"));
  out.w.options = kTiffNoIptcTags;
  const Bytes file = out.Write();
  TestImage image;
  // The file has no IPTC tag, yet asking for it succeeds: the values come from the caption block
  // instead.
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 33723), 1);
  char text[40];
  EXPECT_EQ(GetIptcDatasetText(&image.carrier, 120, text, sizeof text), 12);
  EXPECT_STREQ(text, "form caption");
  GetIptcDatasetText(&image.carrier, 90, text, sizeof text);
  // Form fields are filled up with spaces, and these stay in the text: 6 + 26 = 32 characters. The
  // caption above ends at a zero and comes back without padding.
  EXPECT_EQ(std::string(text), "Bergen" + Bytes(26, ' '));
}

TEST(TiffReader, ResolutionUnitsAndBadValues) {
  struct Case {
    uint32_t unit, numerator, denominator;
    double expected;
  };
  // Unit 2 is the inch and 3 the centimetre: 100 * 2.54 = 254. Unit 1 names no real length and a
  // zero denominator gives no value, so both leave the preset -1 untouched.
  for (const Case c : {Case{2, 300, 1, 300}, Case{3, 100, 1, 254}, Case{1, 300, 1, -1}, Case{2, 300, 0, -1}}) {
    Bytes file = MotorolaTiff({{282, 5, 1, 100}, {296, 3, 1, c.unit}}, "");
    // Two entries end at 38; padding to 100 puts the fraction where tag 282 points.
    file.resize(100, '\0');
    file += Be32(c.numerator) + Be32(c.denominator);
    TestImage image;
    image.resolution = -1;
    ReadTiffTag(&image, U8(file), Len(file), 282);
    EXPECT_DOUBLE_EQ(image.resolution, c.expected) << c.unit << " " << c.denominator;
  }
}

TEST(TiffReader, ForeignFilesAndOffsetsOutside) {
  TestImage image;
  const Bytes jpeg = "\xFF\xD8\xFF\xE0" + Bytes(3000, '\0');
  EXPECT_EQ(ReadTiffImage(&image, U8(jpeg), Len(jpeg)), 0);
  // A valid Intel signature whose directory offset is 0x7FFFFFFF, in a file of eight bytes.
  const Bytes badIfd = "II" + Bytes("\x2A\0", 2) + Bytes("\xFF\xFF\xFF\x7F", 4);
  EXPECT_EQ(ReadTiffImage(&image, U8(badIfd), Len(badIfd)), 0);
  // An IPTC tag whose data lie past the end loads nothing.
  const Bytes file = MotorolaTiff({{33723, 4, 1000, 20}}, "");
  // The tag claims 1000 units of four bytes from offset 20, but the file is 10 + 12 + 4 = 26 bytes
  // long.
  EXPECT_EQ(ReadTiffTag(&image, U8(file), Len(file), 33723), 0);
  EXPECT_EQ(image.carrier.iptcLength, 0);
}
