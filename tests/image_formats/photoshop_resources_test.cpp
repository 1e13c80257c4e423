/*
 * Checks how Photoshop resource blocks travel between a carrier, JPEG APP13 segments and EPS
 * comments, and how single resources inside a block are built, read and changed. The reading tests
 * assemble a small JPEG from segments and compare what arrives in the carrier. The writing tests
 * place a JPEG behind free space, let the writer extend it towards the front and compare the
 * resulting stream; some read it back as well. Sizes in the expectations follow from the fixtures:
 * a resource without a name has a 12-byte header, and odd data get one pad byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "image/eps_photoshop_comment.h"
#include "image/jpeg_metadata.h"
#include "image/photoshop_resources.h"
#include "metadata_fixtures.h"

using namespace fixtures;

namespace {

// The length field counts its own 2 bytes but not the marker, hence size + 2. As it has 16 bits,
// data may have at most 65533 bytes.
Bytes Segment(uint8_t marker, const Bytes& data) {
  return Bytes{'\xFF', static_cast<char>(marker)} + Be16(static_cast<uint32_t>(data.size() + 2)) + data;
}
// The 14 data bytes are the JFIF tag, version, unit and a density of 72 x 72 with no thumbnail;
// the whole segment takes 18 bytes.
Bytes App0() { return Segment(0xE0, Bytes("JFIF\0\x01\x01\x01\x00\x48\x00\x48\0\0", 14)); }
// The signature takes 14 bytes including its zero, which leaves 65533 - 14 = 65519 bytes for
// resources in one segment.
Bytes App13(const Bytes& block) { return Segment(0xED, Bytes("Photoshop 3.0\0", 14) + block); }
// A JPEG header and enough scan bytes to pass the 1,000-byte minimum.
Bytes Jpeg(const Bytes& segments) {
  // The scan filler contains no 0xFF, so it cannot be mistaken for a marker.
  return "\xFF\xD8" + segments + Segment(0xDB, Bytes(65, '\1')) + Segment(0xDA, Bytes(10, '\0')) +
         Bytes(1200, '\x55') + "\xFF\xD9";
}

// 7 + 5 + 9 = 21 bytes. The odd length makes the tests cover padding: as a resource it takes 12 +
// 22 = 34 bytes.
const Bytes kCaption = Version() + Dataset(120, "A caption");

// The 0x03F8 data readers expect: four groups of 00 00, twenty-two FF, 03 E8, 00 00.
Bytes TransferGroups() {
  // A group has 2 + 22 + 2 + 2 = 28 bytes, so four make 112. The zeros are added as counted
  // strings because a zero inside a plain literal would end it.
  Bytes group = Bytes(2, '\0') + Bytes(22, '\xFF') + "\x03\xE8" + Bytes(2, '\0');
  return group + group + group + group;
}

}  // namespace

// The resources are kept byte for byte, including the unrounded size 21 in the 0x0404 header, and
// the IPTC is taken without its pad byte.
TEST(JpegMetadataRead, TakesResourcesAndIptcFromApp13) {
  const Bytes block = Resource(0x03ED, Bytes(16, '\1')) + Resource(0x0404, kCaption);
  const Bytes jpeg = Jpeg(App0() + App13(block));
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), "Dummy"), 1);
  EXPECT_EQ(carrier.Resources(), block);
  EXPECT_EQ(carrier.Iptc(), kCaption);
}

TEST(JpegMetadataRead, MacBinaryHeaderIsSkipped) {
  // The JPEG starts only at byte 128, so the reader has to look for the start marker there too.
  const Bytes jpeg = Bytes(128, 'm') + Jpeg(App13(Resource(0x0404, kCaption)));
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), nullptr), 1);
  EXPECT_EQ(carrier.Iptc(), kCaption);
}

TEST(JpegMetadataRead, ConsecutiveSegmentsAreJoined) {
  const Bytes block = Resource(0x0404, kCaption) + Resource(0x03ED, Bytes(16, '\1'));
  // Byte 10 lies inside the first resource's size field, which covers bytes 8 to 11. Neither
  // segment can be parsed alone; only the joined data make sense.
  const Bytes jpeg = Jpeg(App13(block.substr(0, 10)) + App13(block.substr(10)));
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), nullptr), 1);
  EXPECT_EQ(carrier.Resources(), block);
  EXPECT_EQ(carrier.Iptc(), kCaption);
}

TEST(JpegMetadataRead, OldSignatureDropsItsOwnLength) {
  const Bytes block = Resource(0x0404, kCaption);
  // This signature has 20 bytes, not 14. Skipping 14 would leave its last 6 bytes in front of the
  // first "8BIM".
  const Bytes jpeg = Jpeg(Segment(0xED, Bytes("Adobe_Photoshop2.5:\0", 20) + block));
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), nullptr), 1);
  EXPECT_EQ(carrier.Resources(), block);
}

// The APP1 segment holds bytes that look like an APP13 with a caption and come before the real
// one. A plain search for FF ED would take "fake"; stepping from segment to segment by length does
// not.
TEST(JpegMetadataRead, App13BytesInsideAnotherSegmentAreNotASegment) {
  const Bytes fake = Bytes("\xFF\xED\x00\x30Photoshop 3.0\0", 18) + Resource(0x0404, Version() + Dataset(120, "fake"));
  const Bytes real = App13(Resource(0x0404, kCaption));
  const Bytes jpeg = Jpeg(App0() + Segment(0xE1, fake) + real);
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), nullptr), 1);
  EXPECT_EQ(carrier.Iptc(), kCaption);
}

// The IPTC grows to 7 + 70 * 1005 = 70357 bytes, so its length does not fit in 16 bits and its
// resource spans two segments.
TEST(JpegMetadataRead, IptcOf64KiBAndMoreIsReadWhole) {
  Bytes iptc = Version();
  while (iptc.size() < 70000) iptc += Dataset(25, std::string(1000, 'k'));
  const Bytes block = Resource(0x0404, iptc);
  Bytes segments;
  // 65519 bytes fill a segment: 65535 less 2 for the length and 14 for the signature.
  for (size_t at = 0; at < block.size(); at += 65519) segments += App13(block.substr(at, 65519));
  const Bytes jpeg = Jpeg(segments);
  Carrier carrier;
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(jpeg), Len(jpeg), nullptr), 1);
  EXPECT_EQ(carrier.Iptc(), iptc);
}

// Three separate reasons to answer 0: a file of only 56 bytes, data that start like a TIFF, and an
// APP13 with a foreign signature. The carrier is shared, so the last check shows that none of them
// stored IPTC.
TEST(JpegMetadataRead, RefusesShortFilesAndOtherData) {
  Carrier carrier;
  const Bytes small = "\xFF\xD8" + App13(Resource(0x0404, kCaption)) + "\xFF\xD9";
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(small), Len(small), nullptr), 0);
  const Bytes other = "II*" + Bytes(2000, '\0');
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(other), Len(other), nullptr), 0);
  const Bytes foreign = Jpeg(Segment(0xED, "Something else entirely"));
  EXPECT_EQ(ReadMetadataFromJpeg(carrier.get(), U8(foreign), Len(foreign), nullptr), 0);
  EXPECT_EQ(carrier->iptcLength, 0);
}

TEST(DefaultResources, TailIs292BytesWithTheTransferGroups) {
  Carrier carrier;
  carrier.RawIptc(kCaption);
  MakeDefaultPhotoshopResources(carrier.get());
  const Bytes block = carrier.Resources();
  const Bytes iptcResource = IptcResource(kCaption);
  // 34 bytes of IPTC resource and the fixed tail give 326.
  ASSERT_EQ(block.size(), iptcResource.size() + 292);
  EXPECT_EQ(block.substr(0, iptcResource.size()), iptcResource);
  const Bytes tail = block.substr(iptcResource.size());
  // The resolution resource: 00 48 00 00 is 72.0 as 16.16 fixed point, once for each direction.
  EXPECT_EQ(tail.substr(0, 28), Resource(0x03ED, Bytes("\x00\x48\x00\x00\x00\x01\x00\x02\x00\x48\x00\x00\x00\x01\x00\x02", 16)));
  const size_t transfer = tail.find(Bytes("8BIM\x03\xF8", 6));
  ASSERT_NE(transfer, Bytes::npos);
  // The size field follows 8 bytes of signature, id and empty name; the data start at 12.
  EXPECT_EQ(tail.substr(transfer + 8, 4), Be32(112));
  EXPECT_EQ(tail.substr(transfer + 12, 112), TransferGroups());
  EXPECT_EQ(tail.substr(tail.size() - 14), Resource(0x0406, Bytes("\x00\x02", 2)));
}

TEST(DefaultResources, LongIptcIsCutAfterTheLastWholeDatasetWithin2000Bytes) {
  Carrier carrier;
  Bytes iptc = Dataset(0, Bytes("\x00\x04", 2));  // record version 4 in the carrier
  while (iptc.size() < 3000) iptc += Dataset(25, std::string(95, 'k'));  // 100 bytes each
  carrier.RawIptc(iptc);
  MakeDefaultPhotoshopResources(carrier.get());
  const Bytes block = carrier.Resources();
  // 7 + 19 * 100 = 1907 bytes; the 20th keyword would end at 2007.
  EXPECT_EQ(block.substr(8, 4), Be32(1908));
  // The carrier says record version 4, but the copy in the resource says 2.
  EXPECT_EQ(block.substr(12, 7), Version());
  // The pad byte behind the 1907 bytes of IPTC, which brings the data to the even size 1908.
  EXPECT_EQ(block.substr(12 + 1907, 1), Bytes(1, '\0'));
  EXPECT_EQ(block.size(), 12u + 1908 + 292);
  EXPECT_EQ(carrier.Iptc(), iptc);  // the carrier keeps its IPTC as it was
}

// Here the IPTC is created together with the resources: the 14-byte block goes into the carrier
// and, with its 12-byte header, forms the first 26 bytes of the resources.
TEST(DefaultResources, CarrierWithoutIptcGetsTheEmptyBlock) {
  Carrier carrier;
  MakeDefaultPhotoshopResources(carrier.get());
  const Bytes empty("\x1C\x02\x00\x00\x02\x00\x02\x1C\x02\x78\x00\x02\x20\x20", 14);
  EXPECT_EQ(carrier.Iptc(), empty);
  EXPECT_EQ(carrier.Resources().substr(0, 26), IptcResource(empty));
  // A carrier with resources is left alone.
  const Bytes before = carrier.Resources();
  MakeDefaultPhotoshopResources(carrier.get());
  EXPECT_EQ(carrier.Resources(), before);
}

TEST(ResourceResolution, IsWrittenAsFixedPoint) {
  Carrier carrier;
  carrier.RawResources(Resource(0x0404, kCaption) + Resource(0x03ED, Bytes(16, '\0')));
  SetPhotoshopResourcesResolution(carrier.get(), 300.5);
  // The resolution resource is last, so its 16 data bytes end the block and the horizontal value
  // comes first. 300 is 0x012C and one half is 0x8000 of 65536.
  EXPECT_EQ(carrier.Resources().substr(carrier.Resources().size() - 16, 4), Bytes("\x01\x2C\x80\x00", 4));
  double dpi = -1;
  EXPECT_EQ(GetPhotoshopResourcesResolution(carrier.get(), &dpi), 1);
  EXPECT_DOUBLE_EQ(dpi, 300.5);
  Carrier none;
  dpi = -1;
  // Without resources the answer is 0 and dpi keeps the caller's value, so a default set
  // beforehand survives.
  EXPECT_EQ(GetPhotoshopResourcesResolution(none.get(), &dpi), 0);
  EXPECT_EQ(dpi, -1);
}

// The resource holds 21 bytes of record 2 and 6 bytes of record 3; the carrier gets the first 21.
TEST(ResourceIptc, ExtractedUpToTheLastRecord2Dataset) {
  Carrier carrier;
  carrier.RawResources(Resource(0x03ED, Bytes(16, '\0')) + Resource(0x0404, kCaption + Dataset(10, "x", 3)));
  ExtractIptcFromPhotoshopResources(carrier.get());
  EXPECT_EQ(carrier.Iptc(), kCaption);
}

// Resource 0x0BB7 names the clipping path: a length byte, "Path 1" and the flatness 2. Two other
// resources carry that name, and the lookup must pass over 0x0800, although it comes first, and
// take 0x07D1.
TEST(ClippingPath, FoundOnlyAmongPathResources) {
  const Bytes pathData(26, '\x07');
  Carrier carrier;
  carrier.RawResources(Resource(0x0BB7, Bytes("\x06Path 1\x00\x02", 9)) + Resource(0x0800, Bytes(26, '\x01'), "Path 1") +
                       Resource(0x07D1, pathData, "Path 1"));
  uint8_t* data = nullptr;
  int32_t flatness = 0;
  ASSERT_EQ(GetClippingPathData(carrier.get(), &data, &flatness), 26);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(data), 26), pathData);
  EXPECT_EQ(flatness, 2);
  // The data are a block handed to the caller, who has to free it after each successful call.
  MemFree(data);
  const Bytes replaced(40, '\x09');
  // No length is passed: the call takes as many bytes as the stored resource has, 26 of the 40
  // here. A shorter source buffer would be read past its end.
  EXPECT_EQ(SetClippingPathData(carrier.get(), U8(replaced)), 26);
  ASSERT_EQ(GetClippingPathData(carrier.get(), &data, &flatness), 26);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(data), 26), Bytes(26, '\x09'));
  MemFree(data);

  Carrier wrongRange;
  wrongRange.RawResources(Resource(0x0BB7, Bytes("\x06Path 1\x00\x02", 9)) + Resource(0x0800, pathData, "Path 1"));
  EXPECT_EQ(GetClippingPathData(wrongRange.get(), &data, &flatness), 0);
  // The pointer still held the freed block from before; a failed lookup resets it to null.
  EXPECT_EQ(data, nullptr);
}

namespace {

// The stream placed behind `room` free bytes, as the writers hand it over.
struct Placed {
  Bytes buffer;
  // Where the stream starts, which is also the number of free bytes in front of it.
  int32_t offset;
  Placed(const Bytes& stream, int32_t room) : buffer(Bytes(room, '\0') + stream), offset(room) {}
  uint8_t* data() { return reinterpret_cast<uint8_t*>(&buffer[0]); }
  // Writers keep the end of the stream fixed and move its start, so the result begins added bytes
  // before offset. With a negative count it begins later: -16 means 16 bytes further on.
  Bytes Stream(int32_t added) const { return buffer.substr(offset - added); }
};

}  // namespace

// The room is measured first and must match what is then added: 4 bytes of marker and length, 14
// of signature and 326 of resources give 344.
TEST(JpegMetadataWrite, App13GoesAfterApp0WithTheDefaultTail) {
  Carrier carrier;
  carrier.RawIptc(kCaption);
  const Bytes jpeg = Jpeg(App0());
  const int32_t needed = MeasurePhotoshopApp13(carrier.get());
  Placed placed(jpeg, needed);
  const int32_t added = BuildPhotoshopApp13(carrier.get(), placed.data(), placed.offset, Len(jpeg));
  ASSERT_EQ(added, needed);
  Bytes block = IptcResource(kCaption);
  // A second carrier with the same caption supplies the expected resources, so this test checks
  // their position and not their content.
  Carrier defaults;
  defaults.RawIptc(kCaption);
  MakeDefaultPhotoshopResources(defaults.get());
  EXPECT_EQ(placed.Stream(added), "\xFF\xD8" + App0() + App13(defaults.Resources()) + jpeg.substr(2 + App0().size()));
  // Too little room: nothing.
  Placed tight(jpeg, needed - 1);
  // One byte too few answers 0; a caller must not take that for a written segment.
  EXPECT_EQ(BuildPhotoshopApp13(carrier.get(), tight.data(), tight.offset, Len(jpeg)), 0);
  Carrier none;
  EXPECT_EQ(MeasurePhotoshopApp13(none.get()), 0);
}

TEST(JpegMetadataWrite, WithoutApp0TheSegmentFollowsSoi) {
  Carrier carrier;
  carrier.RawResources(Resource(0x03ED, Bytes(16, '\1')));
  const Bytes jpeg = Jpeg("");
  // More room than needed is allowed: the segment takes 18 + 28 = 46 bytes, so the stream starts
  // at 54 and the bytes before it are unused.
  Placed placed(jpeg, 100);
  const int32_t added = BuildPhotoshopApp13(carrier.get(), placed.data(), placed.offset, Len(jpeg));
  EXPECT_EQ(placed.Stream(added), "\xFF\xD8" + App13(carrier.Resources()) + jpeg.substr(2));
}

TEST(JpegMetadataWrite, LongBlocksAreSplitOverSegments) {
  Carrier carrier;
  const Bytes block = Resource(0x2000, Bytes(70000, 'r'));
  carrier.RawResources(block);
  const Bytes jpeg = Jpeg(App0());
  Placed placed(jpeg, MeasurePhotoshopApp13(carrier.get()));
  const int32_t added = BuildPhotoshopApp13(carrier.get(), placed.data(), placed.offset, Len(jpeg));
  // The block has 70012 bytes: 65519 go into the first segment and 4493 into the second, each with
  // 18 bytes of marker, length and signature.
  EXPECT_EQ(added, 2 * 18 + Len(block));
  const Bytes out = placed.Stream(added);
  // The first segment is full, so its length field holds the maximum, FF FF.
  EXPECT_EQ(out.substr(2 + App0().size(), 4), Bytes("\xFF\xED\xFF\xFF", 4));
  Carrier back;
  // The return value reports IPTC only: it is 0 although the resources were loaded.
  EXPECT_EQ(ReadMetadataFromJpeg(back.get(), U8(out), Len(out), nullptr), 0);  // no IPTC in it
  EXPECT_EQ(back.Resources(), block);
}

// The old IPTC has 37 bytes and its resource 50; the new resource has 34. The stream therefore
// shrinks by 16 bytes, added is -16, and the segment's length field has to shrink with it.
TEST(JpegMetadataWrite, CopyReplacesTheIptcResourceInPlace) {
  const Bytes other = Resource(0x03ED, Bytes(16, '\1'));
  const Bytes jpeg = Jpeg(App0() + App13(Resource(0x0404, Version() + Dataset(120, "a much longer old caption")) + other));
  Carrier carrier;
  carrier.RawIptc(kCaption);
  Placed placed(jpeg, 0);  // the new IPTC is shorter: no room needed
  const int32_t added = PutMetadataIntoJpeg(carrier.get(), placed.data(), placed.offset, Len(jpeg));
  EXPECT_LT(added, 0);
  const Bytes out = placed.Stream(added);
  EXPECT_EQ(out, "\xFF\xD8" + App0() + App13(IptcResource(kCaption) + other) +
                     jpeg.substr(2 + App0().size() + App13(Resource(0x0404, Version() + Dataset(120, "a much longer old caption")) + other).size()));
}

TEST(JpegMetadataWrite, CopyPutsTheIptcBeforeOtherResources) {
  const Bytes other = Resource(0x03ED, Bytes(16, '\1'));
  const Bytes jpeg = Jpeg(App0() + App13(other));
  Carrier carrier;
  carrier.RawIptc(kCaption);
  Placed placed(jpeg, 100);
  const int32_t added = PutMetadataIntoJpeg(carrier.get(), placed.data(), placed.offset, Len(jpeg));
  // The existing segment grows by the 34 bytes of the resource alone; no second marker or
  // signature is written.
  EXPECT_EQ(added, Len(IptcResource(kCaption)));
  EXPECT_EQ(placed.Stream(added), "\xFF\xD8" + App0() + App13(IptcResource(kCaption) + other) +
                                      jpeg.substr(2 + App0().size() + App13(other).size()));
}

// With no segment to edit, the result is the same size as a newly built one, and the default tail
// of 292 bytes comes along.
TEST(JpegMetadataWrite, CopyWithoutApp13GetsANewSegment) {
  const Bytes jpeg = Jpeg(App0());
  Carrier carrier;
  carrier.RawIptc(kCaption);
  Placed placed(jpeg, MeasurePhotoshopApp13(carrier.get()));
  const int32_t added = PutMetadataIntoJpeg(carrier.get(), placed.data(), placed.offset, Len(jpeg));
  EXPECT_EQ(added, MeasurePhotoshopApp13(carrier.get()));
  Carrier back;
  const Bytes out = placed.Stream(added);
  EXPECT_EQ(ReadMetadataFromJpeg(back.get(), U8(out), Len(out), nullptr), 1);
  EXPECT_EQ(back.Iptc(), kCaption);
  EXPECT_EQ(back->resourceLength, Len(IptcResource(kCaption)) + 292);
}

TEST(App13Payload, IsSignatureAndBlock) {
  Carrier carrier;
  int32_t length = 5;
  // Nothing to write gives null and sets the length to 0, overwriting the 5 put there to show it.
  EXPECT_EQ(BuildApp13Payload(carrier.get(), &length), nullptr);
  EXPECT_EQ(length, 0);
  carrier.RawResources(Resource(0x03ED, Bytes(16, '\1')));
  uint8_t* payload = BuildApp13Payload(carrier.get(), &length);
  // The payload starts at the signature, without marker and length; the caller frees it.
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(payload), length), Bytes("Photoshop 3.0\0", 14) + carrier.Resources());
  MemFree(payload);
}

TEST(EpsComment, RoundTripsTheBlock) {
  Carrier carrier;
  const Bytes block = Resource(0x0404, kCaption) + Resource(0x03ED, Bytes(40, '\xAB'));
  carrier.RawResources(block);
  char* text = nullptr;
  const int32_t length = FormatEpsPhotoshopComment(carrier.get(), &text);
  const std::string comment(text, length);
  MemFree(text);
  // The block has 34 + 52 = 86 bytes. The first line is 18 characters, two digits and a line feed,
  // 21 in all; a block of 100 bytes or more would shift the offsets below.
  EXPECT_EQ(comment.substr(0, 21), "%BeginPhotoshop:  " + std::to_string(block.size()) + "\n");
  // 32 bytes a line: the resource header and the first 20 bytes of the IPTC.
  EXPECT_EQ(comment.substr(21, 66), "%3842494D04040000000000151C0200000200021C02780009412063617074696F\n");
  EXPECT_EQ(comment.substr(comment.size() - 14), "%EndPhotoshop\n");
  Carrier back;
  // The reader expects the text from "Begin" on, so the leading percent sign is skipped and the
  // length reduced by one.
  EXPECT_EQ(ReadEpsPhotoshopComment(back.get(), comment.c_str() + 1, Len(comment) - 1), 1);
  EXPECT_EQ(back.Resources(), block);
  EXPECT_EQ(back.Iptc(), kCaption);
}

// The smaller of the declared length and the available hex digits decides: 4 of 8 bytes in the
// first text, and 2 bytes in the second, whose declared length does not even fit in 32 bits. With
// no hex line at all the answer is 0.
TEST(EpsComment, DecodingStopsAtTheDeclaredLengthAndTheText) {
  Carrier carrier;
  const std::string shortBlock = "BeginPhotoshop:  4\n%0102030405060708\n%EndPhotoshop\n";
  EXPECT_EQ(ReadEpsPhotoshopComment(carrier.get(), shortBlock.c_str(), Len(shortBlock)), 1);
  EXPECT_EQ(carrier.Resources(), Bytes("\x01\x02\x03\x04", 4));
  const std::string lying = "BeginPhotoshop:  99999999999\n%0A0B";
  EXPECT_EQ(ReadEpsPhotoshopComment(carrier.get(), lying.c_str(), Len(lying)), 1);
  EXPECT_EQ(carrier.Resources(), Bytes("\x0A\x0B", 2));
  const std::string none = "BeginPhotoshop:  10\n%EndPhotoshop\n";
  EXPECT_EQ(ReadEpsPhotoshopComment(carrier.get(), none.c_str(), Len(none)), 0);
}
