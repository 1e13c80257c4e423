// The newsphoto writer of formats 10 and 11, its files read back by a dataset walker
// of the tests' own and by the newsphoto reader.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/date_texts.h"
#include "base/memory.h"
#include "image/byte_sink.h"
#include "image/encoder_services.h"
#include "image/format_services.h"
#include "image/iim_object_output.h"
#include "image/iim_reader.h"
#include "image/iim_writer.h"
#include "image/metadata_carrier.h"
#include "newsphoto_fixtures.h"
#include "platform/image_library/image_library.h"

namespace {

using newsphoto::CountOf;
using newsphoto::Found;
using newsphoto::ValueOf;

// Clock values are FILETIME counts of 100 ns, so a second is ten million units.
constexpr uint64_t kSecond = 10000000ull;
constexpr uint64_t kMinute = 60 * kSecond;
// 27 December 2026, 23:59:58 UTC as a FILETIME count.
constexpr uint64_t kLateEvening = 134428895980000000ull;

// Time stands still until Advance is called, so the date and time fields of a written file can be
// compared with fixed texts.
class FixedClock : public DateClock {
 public:
  FixedClock(uint64_t utc, int64_t offsetMinutes) : utc_(utc), offset_(offsetMinutes) {}
  uint64_t GetUtcNow() const override { return utc_; }
  // The minute is cast to a signed type so that a negative offset gives a negative product; adding
  // it to the unsigned count then wraps to the earlier time. -240 takes four hours off.
  uint64_t UtcToLocal(uint64_t utc) const override { return utc + offset_ * static_cast<int64_t>(kMinute); }
  void Advance(uint64_t units) { utc_ += units; }

 private:
  uint64_t utc_;
  int64_t offset_;
};

// Companion files in memory; names on "disk" and failures set by the test.
class MemoryMaker : public IimFileMaker {
 public:
  // Entries must be in upper case, because IsNameTaken raises the asked path before looking here.
  // Files made by the test itself are compared as written.
  std::set<std::string> taken;
  // The maker owns the sinks. Closing leaves them in place, so the bytes can be looked at after
  // the writer is done.
  std::map<std::string, std::unique_ptr<MemoryByteSink>> files;
  int createsLeft = 99;
  // The byte limit handed to the next sinks; with the default of -1 they take everything the tests
  // write.
  int64_t failAfter = -1;
  // Creates less closes. It must be back at 0 at the end of a test, and a file closed twice would
  // make it negative.
  int open = 0;
  int IsNameTaken(const char* path) override {
    std::string upper(path);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return taken.count(upper) || files.count(path) ? 1 : 0;
  }
  ByteSink* CreateFile(const char* path) override {
    // Counts down with each request: with 1 left the first file is made and the second request
    // gets null, leaving files and open unchanged.
    if (createsLeft-- <= 0) return nullptr;
    auto& sink = files[path];
    sink = std::make_unique<MemoryByteSink>(failAfter);
    ++open;
    return sink.get();
  }
  int CloseFile(ByteSink*) override {
    --open;
    return 1;
  }
  Bytes Of(const std::string& path) const {
    auto it = files.find(path);
    return it == files.end() ? Bytes() : Bytes(it->second->data(), it->second->data() + it->second->size());
  }
};

Bytes SinkBytes(const MemoryByteSink& sink) { return Bytes(sink.data(), sink.data() + sink.size()); }

// A "JPEG" of a chosen length from the encoder services, so the framing of any size
// can be seen without coding a picture that large.
int64_t g_stubLength = 0;
// The channel count of the last encoder call, which tells a grey or single-plane object from an
// RGB one.
int32_t g_stubChannels = 0;
// Ignores the pixels and appends g_stubLength bytes: FF D8, then i % 251. That period does not
// divide 256, so a dropped, repeated or exchanged record changes the joined data. A length of 0,
// like a failed append, is reported as 0, the encoder's failure.
int64_t StubJpeg(GrowBuffer* out, const uint8_t*, int32_t, int32_t, int32_t channels, int32_t, int) {
  g_stubChannels = channels;
  Bytes data(static_cast<size_t>(g_stubLength));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i < 2 ? (i ? 0xD8 : 0xFF) : i % 251);
  return g_stubLength > 0 && AppendGrowBuffer(out, data.data(), data.size()) ? g_stubLength : 0;
}

std::vector<Found> Datasets(const Bytes& file) {
  std::vector<Found> d;
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
  // broken file gives what was found up to the break.
  EXPECT_TRUE(newsphoto::Walk(file, &d));
  return d;
}

// The sizes are in file order and include empty records, so a stray one at the end would show.
std::vector<size_t> SubfileSizes(const std::vector<Found>& datasets) {
  std::vector<size_t> sizes;
  for (const Found& d : datasets)
    if (d.record == 8 && d.number == 10) sizes.push_back(d.value.size());
  return sizes;
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Writes into memory with a fixed clock and a counting file maker. The writer keeps a sequence
// number between files, so SetUp resets it and the tests do not depend on their order.
class NewsphotoWriter : public testing::Test {
 protected:
  void SetUp() override {
    heap_ = GetHeapBlockCount();
    images_ = LibCountImages();
    InitMetadataCarrier(&carrier_, 0, nullptr);
    SetIptcDatasetText(&carrier_, 120, "Wire caption");
    ResetIimSequenceNumbers();
  }
  void TearDown() override {
    FreeMetadataCarrier(&carrier_);
    // Takes back a stub that the test installed, so that it does not stay for the next one.
    SetEncoderServices(nullptr);
    EXPECT_EQ(maker_.open, 0);
    // The sinks hold the written bytes, so they are destroyed before the heap count is compared.
    // For the same reason output_ is a pointer and not a plain member.
    output_.reset();
    maker_.files.clear();
    EXPECT_EQ(GetHeapBlockCount(), heap_);
    EXPECT_EQ(LibCountImages(), images_);
  }
  void UseStubJpeg(int64_t length) {
    g_stubLength = length;
    EncoderServices e{};
    e.encodeJpegRows = StubJpeg;
    SetEncoderServices(&e);
  }
  // Leaves the sink, the maker and the clock to the fixture. Format 11 differs from 10 by
  // secondVariant alone. The path is the base for the companion names; the main bytes go to
  // output_.
  IimWriterState Writer(int32_t width, int32_t height, int32_t channels, int format) {
    IimWriterState w{};
    w.output = output_.get();
    w.outputPath = "C:\\Out\\photo.IIM";
    w.width = width, w.height = height, w.channels = channels;
    w.resolution = 200.7;
    w.quality = 90;
    w.secondVariant = format == 11;
    w.carrier = &carrier_;
    w.maxNameLength = 31;
    w.files = &maker_;
    w.clock = &clock_;
    return w;
  }
  // Rows of `channels` bytes (blue, green, red for RGB) of the pattern, added in strips of 8.
  static Bytes Rows(int32_t width, int32_t height, int32_t channels) {
    Bytes rows(static_cast<size_t>(width) * height * channels);
    // Every pixel is the same: blue 40, green 100, red 160, or 40 for grey. The flat colour lets
    // the round trip compare a single pixel after lossy coding.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(40 + (i % channels) * 60);
    return rows;
  }
  int WriteAll(IimWriterState* w) {
    // -1 stands for a refused start, so a test that expects 0 proves the failure came later, in
    // the writing.
    if (!IimAllocPlanes(w)) return -1;
    const Bytes rows = Rows(w->width, w->height, w->channels);
    const size_t rowBytes = static_cast<size_t>(w->width) * w->channels;
    for (int32_t y = 0; y < w->height; y += 8) {
      // The last strip is cut to what is left: a height of 20 goes in as 8, 8 and 4.
      const int32_t n = w->height - y < 8 ? w->height - y : 8;
      EXPECT_EQ(IimAddRows(w, rows.data() + y * rowBytes, n), 1);
    }
    return IimWriteJpegObjects(w);
  }

  MetadataCarrier carrier_;
  std::unique_ptr<MemoryByteSink> output_ = std::make_unique<MemoryByteSink>();
  MemoryMaker maker_;
  FixedClock clock_{kLateEvening, 60};
  int64_t heap_ = 0;
  int images_ = 0;
};

TEST_F(NewsphotoWriter, EnvelopeCarriesTheFilesDateTimeAndOffset) {
  UseStubJpeg(600);
  IimWriterState w = Writer(30, 20, 1, 10);
  ASSERT_EQ(WriteAll(&w), 1);
  const auto d = Datasets(SinkBytes(*output_));
  // 23:59:58 UTC is 00:59:58 on the next day at UTC+1.
  EXPECT_EQ(Text(ValueOf(d, 1, 70)), "20261228");
  EXPECT_EQ(Text(ValueOf(d, 1, 80)), "005958+0100");
  const Bytes picture = ValueOf(d, 3, 10);
  ASSERT_EQ(picture.size(), 16u);
  // Bytes 6 to 13 of the 16 in 3:10 are a date as well, and it must be the local one after
  // midnight, like 1:70.
  EXPECT_EQ(Text(Bytes(picture.begin() + 6, picture.begin() + 14)), "20261228");
  EXPECT_EQ(Text(ValueOf(d, 2, 120)), "Wire caption");
  EXPECT_EQ(Text(ValueOf(d, 2, 130)), "1W");
  EXPECT_EQ(g_stubChannels, 1);
}

TEST(NewsphotoClock, OffsetComesFromTheClocksZone) {
  struct Case {
    int64_t offset;
    const char* text;
  } cases[] = {{330, "+0530"}, {-240, "-0400"}, {0, "+0000"}};
  for (const Case& c : cases) {
    const FixedClock clock(kLateEvening, c.offset);
    int64_t seconds = 0;
    const IimClock t = ReadIimClock(clock, &seconds);
    EXPECT_EQ(t.utcOffsetMinutes, c.offset);
    // 11644473600 is the number of seconds from 1601 to 1970, so the result is Unix time, here
    // 1798415998. It is the same for all three offsets because it comes from the UTC count.
    EXPECT_EQ(seconds, static_cast<int64_t>(kLateEvening / kSecond) - 11644473600);
  }
}

TEST(NewsphotoSequence, FirstFileTakesTheSeededValueAndLaterOnesCountOn) {
  EXPECT_EQ(FirstIimSequenceNumber(0), 1);
  EXPECT_EQ(FirstIimSequenceNumber(4095), 408);
  EXPECT_EQ(FirstIimSequenceNumber(4096), 1);  // only the low 12 bits seed
  ResetIimSequenceNumbers();
  // The seed counts for the first file after a reset. The same seed given again is ignored and the
  // number goes from 408 to 409.
  EXPECT_EQ(TakeIimSequenceNumber(4095), 408);
  EXPECT_EQ(TakeIimSequenceNumber(4095), 409);
  ResetIimSequenceNumbers();
  int32_t last = 0;
  for (int i = 0; i < 600; ++i) last = TakeIimSequenceNumber(4095);
  EXPECT_EQ(last, 7);  // 408 + 599, 999 followed by 0
  ResetIimSequenceNumbers();
}

TEST_F(NewsphotoWriter, TwoFilesASecondApartHaveDifferentEnvelopeNumbers) {
  UseStubJpeg(600);
  IimWriterState first = Writer(30, 20, 1, 10);
  ASSERT_EQ(WriteAll(&first), 1);
  const Bytes one = SinkBytes(*output_);
  // A sink of its own for the second file, with no reset of the sequence number in between.
  MemoryByteSink second;
  clock_.Advance(kSecond);
  IimWriterState next = Writer(30, 20, 1, 10);
  next.output = &second;
  ASSERT_EQ(WriteAll(&next), 1);
  const auto a = Datasets(one), b = Datasets(SinkBytes(second));
  EXPECT_EQ(Text(ValueOf(a, 1, 40)).size(), 8u);
  EXPECT_NE(ValueOf(a, 1, 40), ValueOf(b, 1, 40));
  // One second later the local date is still the same, so the difference lies in another part of
  // the 16 bytes.
  EXPECT_NE(ValueOf(a, 3, 10), ValueOf(b, 3, 10));
}

// The length of the stub's JPEG and the sizes of the 8:10 records expected from it.
struct RecordCase {
  int64_t jpegLength;
  std::vector<size_t> records;
};
class NewsphotoGreyRecords : public NewsphotoWriter, public testing::WithParamInterface<RecordCase> {};

// Format 10 grey: 8:10 records of 256 bytes, the rest in the last, never an empty one.
TEST_P(NewsphotoGreyRecords, CutTheJpegIntoRecordsOf256Bytes) {
  UseStubJpeg(GetParam().jpegLength);
  IimWriterState w = Writer(16, 16, 1, 10);
  ASSERT_EQ(WriteAll(&w), 1);
  const auto d = Datasets(SinkBytes(*output_));
  EXPECT_EQ(SubfileSizes(d), GetParam().records);
  // Four bytes, high byte first: 00 00 01 00 is 256, the record size. 7:90 and 9:10 both give the
  // whole length of the JPEG instead.
  EXPECT_EQ(ValueOf(d, 7, 20), Bytes({0, 0, 1, 0}));
  Bytes length;
  AppendBe32(length, static_cast<uint32_t>(GetParam().jpegLength));
  EXPECT_EQ(ValueOf(d, 7, 90), length);
  EXPECT_EQ(ValueOf(d, 9, 10), length);
  EXPECT_EQ(d.back().record, 9);
}
// 1000 is 3 * 256 + 232. 1024 is an exact multiple and must end without an empty record, and 100
// stays below one record.
INSTANTIATE_TEST_SUITE_P(Lengths, NewsphotoGreyRecords,
                         testing::Values(RecordCase{1000, {256, 256, 256, 232}}, RecordCase{1024, {256, 256, 256, 256}},
                                         RecordCase{100, {100}}));

TEST_F(NewsphotoWriter, FormatElevenRgbIsOneRgbObjectInOneRecord) {
  UseStubJpeg(40000);
  IimWriterState w = Writer(50, 40, 3, 11);
  ASSERT_EQ(WriteAll(&w), 1);
  EXPECT_TRUE(maker_.files.empty());
  const Bytes file = SinkBytes(*output_);
  const auto d = Datasets(file);
  EXPECT_EQ(Text(ValueOf(d, 2, 130)), "3P");
  EXPECT_EQ(ValueOf(d, 3, 60), Bytes({3, 4}));
  EXPECT_EQ(ValueOf(d, 3, 65), Bytes({1, 2, 3}));
  EXPECT_EQ(g_stubChannels, 3);
  ASSERT_EQ(CountOf(d, 8, 10), 1);
  for (const Found& f : d) {
    if (f.record == 8) {
      // 80 04 announces a length of four bytes, and 00 00 9C 40 is 40000. The object is not cut,
      // so 7:20 below gives the same number as its record size.
      EXPECT_EQ(f.header, Bytes({0x1C, 0x08, 0x0A, 0x80, 0x04, 0x00, 0x00, 0x9C, 0x40}));
    }
  }
  EXPECT_EQ(ValueOf(d, 7, 20), Bytes({0x00, 0x00, 0x9C, 0x40}));
}

TEST_F(NewsphotoWriter, FormatElevenAnnouncesLargeObjectsInFull) {
  UseStubJpeg(20000000);
  IimWriterState w = Writer(50, 40, 1, 11);
  ASSERT_EQ(WriteAll(&w), 1);
  const auto d = Datasets(SinkBytes(*output_));
  // 20000000 is 01 31 2D 00, a length whose highest byte is not zero, so a field filled from the
  // lower bytes alone would differ.
  EXPECT_EQ(ValueOf(d, 7, 90), Bytes({0x01, 0x31, 0x2D, 0x00}));
  EXPECT_EQ(ValueOf(d, 9, 10), Bytes({0x01, 0x31, 0x2D, 0x00}));
  EXPECT_EQ(SubfileSizes(d), std::vector<size_t>{20000000});
}

// A format-11 object just under the writer's 1 MiB block takes a 9-byte header, so
// header and object together pass the block: both still go out whole.
TEST_F(NewsphotoWriter, FormatElevenObjectsAroundTheBlockSizeGoOutWhole) {
  // The block is 1048576 bytes. 1048570 fits it alone but passes it by 3 with the header, 1048575
  // is one short of it, and 1048576 fills it exactly.
  for (const int64_t length : {int64_t{1048570}, int64_t{1048575}, int64_t{1048576}}) {
    output_ = std::make_unique<MemoryByteSink>();
    UseStubJpeg(length);
    IimWriterState w = Writer(50, 40, 1, 11);
    ASSERT_EQ(WriteAll(&w), 1) << length;
    EXPECT_EQ(SubfileSizes(Datasets(SinkBytes(*output_))), std::vector<size_t>{static_cast<size_t>(length)})
        << length;
  }
}

// Format 10 RGB: red in the output, green and blue in the companions, each its own file.
TEST_F(NewsphotoWriter, FormatTenRgbWritesThreeFilesWithTheirOwnEnvelopes) {
  UseStubJpeg(700);
  IimWriterState w = Writer(20, 10, 3, 10);
  ASSERT_EQ(WriteAll(&w), 1);
  ASSERT_EQ(maker_.files.size(), 2u);
  // In plane order: the output is red, _M green and _Y blue, so the index plus one is the number
  // expected in 3:65.
  const Bytes files[3] = {SinkBytes(*output_), maker_.Of("C:\\Out\\photo_M.IIM"), maker_.Of("C:\\Out\\photo_Y.IIM")};
  for (uint8_t plane = 1; plane <= 3; ++plane) {
    const auto d = Datasets(files[plane - 1]);
    ASSERT_FALSE(d.empty()) << int(plane);
    EXPECT_EQ(d.front().record, 1);
    EXPECT_EQ(CountOf(d, 1, 0), 1);
    EXPECT_EQ(Text(ValueOf(d, 2, 130)), "3F");
    EXPECT_EQ(Text(ValueOf(d, 2, 120)), "Wire caption");
    EXPECT_EQ(ValueOf(d, 3, 60), Bytes({3, 1}));
    EXPECT_EQ(ValueOf(d, 3, 65), Bytes({plane}));
    // 700 is 2 * 256 + 188; each plane is cut by itself.
    EXPECT_EQ(SubfileSizes(d), std::vector<size_t>({256, 256, 188}));
    // The three files of one picture share a single envelope number, so one sequence number is
    // taken for the job and not one per file.
    EXPECT_EQ(ValueOf(d, 1, 40), ValueOf(Datasets(files[0]), 1, 40));
    EXPECT_EQ(g_stubChannels, 1);
  }
}

// Lab and CMYK targets reach the writer as RGB; anything else is refused at the start.
TEST_F(NewsphotoWriter, RefusesWhatItCannotWriteBeforeWritingAnything) {
  // Channel counts other than 1 and 3, an empty side, and sides of 65501 are refused. The last
  // case keeps both sides below that, but its 2500000000 pixels exceed a signed 32-bit count.
  struct Case {
    int32_t width, height, channels;
  } cases[] = {{10, 10, 4}, {10, 10, 2}, {0, 10, 1}, {65501, 1, 1}, {1, 65501, 3}, {50000, 50000, 1}};
  for (const Case& c : cases) {
    IimWriterState w = Writer(c.width, c.height, c.channels, 10);
    EXPECT_EQ(IimAllocPlanes(&w), 0);
    EXPECT_EQ(w.planes[0], nullptr);
    // The later calls must answer 0 on a writer that did not start. The 64 bytes are far less than
    // a row of the wide case, so the rows must not be read.
    EXPECT_EQ(IimAddRows(&w, Bytes(64).data(), 1), 0);
    EXPECT_EQ(IimWriteJpegObjects(&w), 0);
  }
  EXPECT_EQ(output_->size(), 0);
  EXPECT_TRUE(maker_.files.empty());
  IimWriterState w = Writer(10, 10, 1, 10);
  w.output = nullptr;
  EXPECT_EQ(IimAllocPlanes(&w), 0);
}

TEST_F(NewsphotoWriter, MissingRowsAnEmptyJpegOrAFailedWriteFail) {
  UseStubJpeg(600);
  IimWriterState w = Writer(10, 20, 1, 10);
  ASSERT_EQ(IimAllocPlanes(&w), 1);
  const Bytes rows = Rows(10, 19, 1);
  // One row short of the height. No line here releases w, so the failed write has to free its
  // planes itself, or the heap count in TearDown would differ.
  ASSERT_EQ(IimAddRows(&w, rows.data(), 19), 1);
  EXPECT_EQ(IimWriteJpegObjects(&w), 0);
  EXPECT_EQ(output_->size(), 0);

  UseStubJpeg(0);
  IimWriterState empty = Writer(10, 20, 1, 10);
  EXPECT_EQ(WriteAll(&empty), 0);

  UseStubJpeg(600);
  // A sink with room for 300 bytes, less than the 600 of the object alone.
  MemoryByteSink full(300);
  IimWriterState cut = Writer(10, 20, 1, 10);
  cut.output = &full;
  EXPECT_EQ(WriteAll(&cut), 0);

  // Now the limit sits in the companions while the output takes everything. TearDown still expects
  // both companions closed.
  maker_.failAfter = 100;
  IimWriterState planes = Writer(10, 20, 3, 10);
  EXPECT_EQ(WriteAll(&planes), 0);
}

// An object of several MiB goes out in many blocks of the writer: every record whole,
// the data unchanged, and a sink that fills up on the way fails the write.
TEST_F(NewsphotoWriter, ALargeObjectKeepsItsRecordsWholeAcrossTheWritersBlocks) {
  constexpr int64_t kLength = 3000000;
  UseStubJpeg(kLength);
  IimWriterState w = Writer(40, 30, 1, 10);
  ASSERT_EQ(WriteAll(&w), 1);
  const auto d = Datasets(SinkBytes(*output_));
  // 3000000 is 11718 * 256 + 192.
  std::vector<size_t> records(kLength / 256, 256);
  records.push_back(kLength % 256);
  EXPECT_EQ(SubfileSizes(d), records);
  Bytes joined;
  for (const Found& f : d)
    if (f.record == 8 && f.number == 10) joined.insert(joined.end(), f.value.begin(), f.value.end());
  ASSERT_EQ(joined.size(), static_cast<size_t>(kLength));
  for (size_t i = 0; i < joined.size(); ++i)
    ASSERT_EQ(joined[i], static_cast<uint8_t>(i < 2 ? (i ? 0xD8 : 0xFF) : i % 251)) << i;

  // Room for one 1 MiB block but not for two, so the failure comes after a write that succeeded
  // and has to be carried through to the answer.
  MemoryByteSink full(2000000);
  IimWriterState cut = Writer(40, 30, 1, 10);
  cut.output = &full;
  EXPECT_EQ(WriteAll(&cut), 0);
}

// The planes the encoder is given for format 10 RGB: red, green and blue of the blue,
// green, red rows, at widths around the split's 16-pixel step and odd heights.
std::vector<Bytes> g_coded;
int64_t CapturePlane(GrowBuffer* out, const uint8_t* rows, int32_t width, int32_t height, int32_t channels, int32_t,
                     int) {
  // Copies the rows, because they are valid only during the call, and appends them in the order of
  // the encoder calls. That order is taken as red, green, blue below.
  g_coded.emplace_back(rows, rows + static_cast<size_t>(width) * height * channels);
  // A start and an end marker are enough for the writer to go on to its next plane.
  const uint8_t stream[4] = {0xFF, 0xD8, 0xFF, 0xD9};
  return AppendGrowBuffer(out, stream, 4) ? 4 : 0;
}

TEST_F(NewsphotoWriter, FormatTenRgbCodesEachColourAsItsOwnPlane) {
  EncoderServices e{};
  e.encodeJpegRows = CapturePlane;
  SetEncoderServices(&e);
  for (int32_t width : {1, 15, 16, 17, 37}) {
    for (int32_t height : {1, 9}) {
      g_coded.clear();
      // IsNameTaken also looks at files made earlier, so without this the companions of a later
      // round would get a counter in their names.
      maker_.files.clear();
      output_ = std::make_unique<MemoryByteSink>();
      IimWriterState w = Writer(width, height, 3, 10);
      ASSERT_EQ(IimAllocPlanes(&w), 1);
      Bytes rows(static_cast<size_t>(width) * height * 3);
      // Neighbouring bytes and pixels get different values, so a shifted or exchanged sample is
      // caught. The bytes wrap at 256, which the comparison allows for by reading the same array.
      for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 5 + i / 3);
      // Strips of 4, so a height of 9 arrives as 4, 4 and 1 and the split has to continue where
      // the strip before ended.
      for (int32_t y = 0; y < height; y += 4)
        ASSERT_EQ(IimAddRows(&w, rows.data() + static_cast<size_t>(y) * width * 3, height - y < 4 ? height - y : 4), 1);
      ASSERT_EQ(IimWriteJpegObjects(&w), 1);
      ASSERT_EQ(g_coded.size(), 3u);
      for (int plane = 0; plane < 3; ++plane) {
        ASSERT_EQ(g_coded[plane].size(), static_cast<size_t>(width) * height);
        // Rows are blue, green, red, so plane 0 takes offset 2 of a pixel and plane 2 offset 0.
        // For x = 1 red is rows[5] and blue rows[3].
        for (size_t x = 0; x < g_coded[plane].size(); ++x)
          ASSERT_EQ(g_coded[plane][x], rows[3 * x + 2 - plane]) << width << " x " << height << ", plane " << plane;
      }
    }
  }
  // The vector is global and outlives the test, so its planes are dropped here.
  g_coded.clear();
  g_coded.shrink_to_fit();
}

TEST_F(NewsphotoWriter, RowsPastTheHeightAreDropped) {
  UseStubJpeg(600);
  IimWriterState w = Writer(10, 5, 3, 10);
  ASSERT_EQ(IimAllocPlanes(&w), 1);
  const Bytes rows = Rows(10, 12, 3);
  // Five of the eight rows are taken and the call still succeeds. The next call adds none,
  // succeeds too, and rowsAdded stays at the height, which the final write needs.
  EXPECT_EQ(IimAddRows(&w, rows.data(), 8), 1);
  EXPECT_EQ(IimAddRows(&w, rows.data(), 4), 1);
  EXPECT_EQ(w.rowsAdded, 5);
  EXPECT_EQ(IimWriteJpegObjects(&w), 1);
}

TEST_F(NewsphotoWriter, ACompanionThatCannotBeMadeFailsTheStartWithNothingOpen) {
  // The first companion is made and the second refused, so the failing start has to close the one
  // it already opened.
  maker_.createsLeft = 1;
  IimWriterState w = Writer(10, 10, 3, 10);
  EXPECT_EQ(IimAllocPlanes(&w), 0);
  EXPECT_EQ(w.planes[0], nullptr);
  EXPECT_EQ(maker_.open, 0);
  IimWriterState abandoned = Writer(10, 10, 3, 10);
  maker_.createsLeft = 2;
  ASSERT_EQ(IimAllocPlanes(&abandoned), 1);
  EXPECT_EQ(maker_.open, 2);
  IimReleaseWriter(&abandoned);
  // A second release must do nothing; closing again would bring the count to -1.
  IimReleaseWriter(&abandoned);
  EXPECT_EQ(maker_.open, 0);
}

// Names in taken are in upper case, as MemoryMaker compares them.
struct NameCase {
  const char* output;
  int maxLength;
  std::vector<std::string> taken;
  const char* expected;  // "" when no name fits
};
class NewsphotoCompanionName : public testing::TestWithParam<NameCase> {};

// The companion keeps its "_M.IIM" ending: only the part before it is shortened, and
// a counter goes in front of it.
TEST_P(NewsphotoCompanionName, KeepsItsEndingAndAvoidsTakenNames) {
  MemoryMaker maker;
  for (const std::string& t : GetParam().taken) maker.taken.insert(t);
  // Zero-filled, so the expected "" also shows that nothing was left in the buffer when no name
  // fits.
  char out[256] = {};
  const int made = MakeIimCompanionPath(GetParam().output, "_M", GetParam().maxLength, &maker, out);
  EXPECT_EQ(made, *GetParam().expected ? 1 : 0);
  EXPECT_STREQ(out, GetParam().expected);
}
// With 8 the limit covers photog_M without its extension; with 14 it covers the whole
// photogra_M.IIM. A counter shortens the base further: photo becomes phot-2_M at 8. At 4, "-2_M"
// fills the limit and no letter of the base is left, so there is no name. The .jpeg ending and the
// dot in the folder are not cut off.
INSTANTIATE_TEST_SUITE_P(
    Names, NewsphotoCompanionName,
    testing::Values(NameCase{"C:\\Out\\photo.iim", 31, {}, "C:\\Out\\photo_M.IIM"},
                    NameCase{"C:\\Out\\photo", 31, {}, "C:\\Out\\photo_M.IIM"},
                    NameCase{"C:\\Out.d\\photo.jpeg", 31, {}, "C:\\Out.d\\photo.jpeg_M.IIM"},
                    NameCase{"C:\\Out\\photograph.iim", 8, {}, "C:\\Out\\photog_M.IIM"},
                    NameCase{"C:\\Out\\photograph.iim", 14, {}, "C:\\Out\\photogra_M.IIM"},
                    NameCase{"C:\\Out\\photo.iim", 31, {"C:\\OUT\\PHOTO_M.IIM"}, "C:\\Out\\photo-2_M.IIM"},
                    NameCase{"C:\\Out\\photo.iim", 8, {"C:\\OUT\\PHOTO_M.IIM"}, "C:\\Out\\phot-2_M.IIM"},
                    NameCase{"C:\\Out\\photo.iim", 2, {}, ""},
                    NameCase{"C:\\Out\\photo.iim", 4, {"C:\\OUT\\PH_M.IIM"}, ""}));

// Our outputs through our reader: grey and format 11 as they were, format 10 planes
// back as three grey images, or together as a three-file set.
class NewsphotoRoundTrip : public NewsphotoWriter {
 protected:
  void SetUp() override {
    // The base counts come first; then the services bring the real JPEG encoder and reader in
    // place of a stub.
    NewsphotoWriter::SetUp();
    InstallImageFormatServices();
    InitImageRecord(&image_);
    InitMetadataCarrier(&read_, 0, nullptr);
    image_.mainMetadata = &read_;
  }
  void TearDown() override {
    Release(&image_);
    FreeMetadataCarrier(&read_);
    newsphoto::RemoveFormatServices();
    NewsphotoWriter::TearDown();
  }
  int ReadBack(const std::vector<const Bytes*>& files) {
    // Drops the previous image first, so that tests may read several files in a row with one
    // record.
    Release(&image_);
    InitImageRecord(&image_);
    image_.mainMetadata = &read_;
    // A single file gets its data offset from its bytes; a set of three goes in with offset 0.
    InputFileSet set = files.size() == 1 ? newsphoto::OneFileSet(*files[0]) : newsphoto::FileSet(files);
    return ReadIptcNewsphoto(&image_, &set, 0);
  }
  std::string Caption() {
    char text[64] = {};
    GetIptcDatasetText(&read_, 120, text, sizeof text);
    return text;
  }
  // For the check by independent tools (check_newsphoto_files.sh).
  static void Keep(const char* name, const Bytes& file) {
    const std::string folder = OutputFolder();
    // Without an output folder nothing is kept, and the test itself runs the same.
    if (!folder.empty()) WriteFileBytes(JoinPath(folder, name), file);
  }
  ImageRecord image_{};
  MetadataCarrier read_;
};

// JPEG coding is lossy, so a sample may differ by up to 3 from the one written.
bool Near(int a, int b) { return std::abs(a - b) <= 3; }

TEST_F(NewsphotoRoundTrip, GreyAndFormatElevenReadBackWithSizeCaptionAndPixels) {
  for (int channels : {1, 3}) {
    MemoryByteSink out;
    // Neither 45 nor 29 is a multiple of 8, so the size read back must come from the true size and
    // not from padded coding blocks.
    IimWriterState w = Writer(45, 29, channels, channels == 1 ? 10 : 11);
    w.output = &out;
    ASSERT_EQ(WriteAll(&w), 1);
    const Bytes file = SinkBytes(out);
    Keep(channels == 1 ? "format10_grey.IIM" : "format11_rgb.IIM", file);
    ASSERT_EQ(ReadBack({&file}), 1) << channels;
    EXPECT_EQ(image_.width, 45);
    EXPECT_EQ(image_.height, 29);
    EXPECT_EQ(image_.channels, channels);
    EXPECT_EQ(Caption(), "Wire caption");
    uint8_t rgb[3];
    Rgb(image_, 22, 14, rgb);
    // The rows were blue 40, green 100, red 160 (grey 40).
    EXPECT_TRUE(Near(rgb[0], channels == 1 ? 40 : 160)) << int(rgb[0]);
    EXPECT_TRUE(Near(rgb[2], 40)) << int(rgb[2]);
  }
}

TEST_F(NewsphotoRoundTrip, FormatTenPlanesReadBackSinglyAndAsASet) {
  IimWriterState w = Writer(33, 17, 3, 10);
  ASSERT_EQ(WriteAll(&w), 1);
  const Bytes red = SinkBytes(*output_), green = maker_.Of("C:\\Out\\photo_M.IIM"),
              blue = maker_.Of("C:\\Out\\photo_Y.IIM");
  Keep("format10_rgb.IIM", red);
  Keep("format10_rgb_M.IIM", green);
  Keep("format10_rgb_Y.IIM", blue);
  // Red, green and blue of the written rows, in the order of the three files. Each file alone must
  // give its value as grey, and the set must give all three in one pixel.
  const int expected[3] = {160, 100, 40};
  const Bytes* planes[3] = {&red, &green, &blue};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ReadBack({planes[i]}), 1);
    EXPECT_EQ(image_.channels, 1);
    EXPECT_TRUE(Near(Sample(image_, 16, 8, 0), expected[i]));
  }
  ASSERT_EQ(ReadBack({&red, &green, &blue}), 1);
  EXPECT_EQ(image_.width, 33);
  EXPECT_EQ(image_.height, 17);
  uint8_t rgb[3];
  Rgb(image_, 16, 8, rgb);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(rgb[i], expected[i])) << i << " " << int(rgb[i]);
  EXPECT_EQ(Caption(), "Wire caption");
}

}  // namespace
