/*
 * Exercises file-kind detection and image loading against fake metadata and trailer services, so
 * that a test decides what a carrier or a trailer reports. The Loading fixture installs the fakes,
 * points the record at two fake carriers, and compares library image and heap block counts around
 * each test. A typical test builds image bytes, puts them in a file, optionally describes a
 * trailer or crop request, loads, and checks record fields and single pixels. Trailer data,
 * side-stream text and reader slots are globals, so they must be set before the load. A record
 * that loaded successfully is released before it is loaded again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/image_block.h"
#include "base/memory.h"
#include "image/image_diagnostics.h"
#include "image/image_loading.h"
#include "image/load_file_set.h"
#include "image/metadata_services.h"
#include "image/raw_import.h"
#include "image/reader_registry.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// A stand-in for the metadata carrier, reached through the services below.
struct FakeCarrier {
  std::string iptc;
  std::string caption;
  std::string specialInstructions;
  // Below zero means there is no resolution: the fake service then returns 0 and leaves the output
  // untouched.
  double photoshopDpi = -1;
  // Starts true and turns false once the service that drops the Photoshop resources is called.
  bool photoshopResources = true;
  int frees = 0;
  int jpegReads = 0;
  std::string jpegName;
  std::string streamIptc;  // what the side streams of the file hold
};

// Casting to the carrier type and back yields the same pointer. The object is no real
// MetadataCarrier, so code under test may pass the pointer on to the services but must not look
// inside it.
FakeCarrier* Fake(MetadataCarrier* c) { return reinterpret_cast<FakeCarrier*>(c); }
const FakeCarrier* Fake(const MetadataCarrier* c) { return reinterpret_cast<const FakeCarrier*>(c); }
MetadataCarrier* Carrier(FakeCarrier* c) { return reinterpret_cast<MetadataCarrier*>(c); }

// Text that the fake side-stream reader copies into a carrier. It is a global because the service
// receives nothing but the carrier and a name.
std::string g_streamIptc;

// The entries match the members of MetadataServices by position, so a member added or moved there
// needs the same change here. What the lambdas record goes into the carrier they are given, which
// lets a test tell the main carrier from the second one.
const MetadataServices kFakeServices{
    [](MetadataCarrier* c, const uint8_t* d, uint32_t n) { Fake(c)->iptc.assign(reinterpret_cast<const char*>(d), n); return 1; },
    [](const MetadataCarrier* c) { return Fake(c)->iptc.empty() ? 0 : 1; },
    [](MetadataCarrier* main, MetadataCarrier* second) {
      // A second carrier without IPTC leaves the main one as it is; otherwise the second one's
      // text replaces it.
      if (!Fake(second)->iptc.empty()) Fake(main)->iptc = Fake(second)->iptc;
      return 1;
    },
    [](MetadataCarrier* c) { Fake(c)->iptc.clear(), ++Fake(c)->frees; },
    [](MetadataCarrier*) { return 0; },
    [](const MetadataCarrier* c, double* dpi) {
      if (Fake(c)->photoshopDpi < 0) return 0;
      *dpi = Fake(c)->photoshopDpi;
      return 1;
    },
    [](MetadataCarrier* c) { Fake(c)->photoshopResources = false; },
    [](MetadataCarrier* c, const char* text, uint32_t n) {
      Fake(c)->caption.assign(text, n);
      // A caption also makes the IPTC non-empty, so the presence check above answers 1 from here
      // on.
      Fake(c)->iptc = "caption";
      return 1;
    },
    [](const MetadataCarrier* c, int record, int number, char* out, int32_t capacity) -> int32_t {
      const std::string& s = Fake(c)->specialInstructions;
      // Only record 2, number 40 with a non-empty text is answered; anything else gives -1, which
      // differs from a text of length 0. The text is cut to the capacity and gets no terminator,
      // so the caller has to use the returned length.
      if (record != 2 || number != 40 || s.empty()) return -1;
      const int32_t n = static_cast<int32_t>(s.size()) < capacity ? static_cast<int32_t>(s.size()) : capacity;
      std::memcpy(out, s.data(), static_cast<size_t>(n));
      return n;
    },
    [](MetadataCarrier* c, const uint8_t*, int64_t, const char* name) {
      ++Fake(c)->jpegReads;
      Fake(c)->jpegName = name;
      return 1;
    },
    [](MetadataCarrier*, const uint8_t*, int64_t, double* dpi) {
      *dpi = 123;
      return 1;
    },
    [](MetadataCarrier*, const uint8_t*, int64_t) { return 1; },
    [](MetadataCarrier* c, const char*) {
      // Overwrites the IPTC even when the global is empty, which is how a file without side-stream
      // IPTC looks to the loader.
      Fake(c)->iptc = g_streamIptc;
      return 1;
    },
    [](const MetadataCarrier*) { return Carrier(new FakeCarrier); },
    [](MetadataCarrier* c) { delete Fake(c); },
};

InfoBlockTrailer g_trailer;
bool g_hasTrailer = false;
int64_t g_trailerBytes = 0;

// The two answers are independent. Without g_hasTrailer the first returns 0 and leaves the output
// alone, while the second still takes g_trailerBytes off the length, so a test can have trailer
// bytes to strip without a parsed trailer.
const TrailerServices kFakeTrailer{
    [](const uint8_t*, int64_t, InfoBlockTrailer* out) {
      if (!g_hasTrailer) return 0;
      *out = g_trailer;
      return 1;
    },
    [](const uint8_t*, int64_t length) { return length - g_trailerBytes; },
};

// Gives each test a fresh record with two empty fake carriers and checks afterwards that no
// library image or heap block is left over. The check also covers loads that fail, since it runs
// in TearDown.
class Loading : public testing::Test {
 protected:
  void SetUp() override {
    SetMetadataServices(&kFakeServices);
    SetTrailerServices(&kFakeTrailer);
    g_hasTrailer = false;
    g_trailer = InfoBlockTrailer{};
    g_trailerBytes = 0;
    g_streamIptc.clear();
    // Reader slots are process-wide, so a reader left in one would take part in later loads.
    for (int s = 0; s < kSpecialReaderSlots; ++s) SetSpecialReader(static_cast<SpecialReaderSlot>(s), nullptr);
    ClearImageDiagnosticText();
    // The baselines are taken before anything is loaded; TearDown compares against them instead of
    // against zero, so blocks that already exist do no harm.
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    image_ = ImageRecord{};
    image_.mainMetadata = Carrier(&main_);
    image_.secondMetadata = Carrier(&second_);
  }
  void TearDown() override {
    // The record has to be released before the counts are compared, or its own image would be
    // reported as a leak.
    Release(&image_);
    SetMetadataServices(nullptr);
    SetTrailerServices(nullptr);
    SetPhotoCdLevelChooser(nullptr);
    for (int s = 0; s < kSpecialReaderSlots; ++s) SetSpecialReader(static_cast<SpecialReaderSlot>(s), nullptr);
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  int Load(const InputFile& file, const CropRequest* crop = nullptr, int keepCopy = 0, int useTrailerCrop = 1,
           int rotateByIptc = 0) {
    // The two literal zeros are the third and seventh arguments. Tests that need other values call
    // LoadImage directly: the Photo CD test passes 5 as the third, the reader-order test passes 1
    // as the seventh.
    return LoadImage(&image_, file.path(), 0, keepCopy, crop, useTrailerCrop, 0, rotateByIptc);
  }
  // Describes a trailer with a crop; w and h are the reference size and the edges are percentages
  // of it. Monitor data are not set here, so a test adds them after this call.
  void Trailer(int32_t w, int32_t h, double res, double angle, double l, double t, double r, double b,
               const char* iptc = "trailer iptc") {
    g_hasTrailer = true;
    g_trailer.hasCrop = 1;
    g_trailer.crop = TrailerCropRecord{w, h, 0, res, angle, l, t, r, b};
    // The pointer is stored without a copy, so the text has to outlive the load. The string
    // literals used here do.
    g_trailer.iptc = reinterpret_cast<const uint8_t*>(iptc);
    g_trailer.iptcLength = static_cast<uint32_t>(std::strlen(iptc));
  }
  ImageRecord image_;
  FakeCarrier main_, second_;
  int images_ = 0;
  int64_t heap_ = 0;
};

// Gives neighbouring pixels and planes different values, so a shifted crop or a swapped plane
// shows. Plane 2 is red: the red sample at (40, 10) is 80 + 30 + 100 = 210.
uint8_t Ramp(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>((x * 2 + y * 3 + c * 50) % 256); }

Bytes Bmp(int32_t w, int32_t h, int32_t channels = 3) {
  ImageRecord image = MakeImage(w, h, channels, Ramp);
  Bytes bytes = SaveAs(image, 1);
  // Released here because the bytes are all the caller gets, and a remaining image would upset the
  // fixture's count.
  Release(&image);
  return bytes;
}

// Runs detection alone on bytes in memory. The default path names no file, so the result has to
// come from the bytes and their length unless a test passes a real path.
int KindOf(const Bytes& bytes, const char* path = "not a file") {
  InputFileSet set;
  char name[64];
  std::snprintf(name, sizeof name, "%s", path);
  OpenMemoryFileSet(&set, bytes.data(), static_cast<int32_t>(bytes.size()), name);
  ImageRecord image{};
  InitImageRecord(&image);
  DetectFileKind(&image, &set);
  return image.fileKind;
}

// The length of head comes from strlen, so a signature containing a zero byte would be cut short.
// The caller must keep at plus that length within n.
Bytes Filled(size_t n, const char* head, size_t at = 0) {
  Bytes b(n, 'x');
  std::memcpy(&b[at], head, std::strlen(head));
  return b;
}

}  // namespace

TEST(FileKind, IsRecognisedFromTheFirstBytesAndTheLength) {
  struct Case {
    const char* name;
    Bytes bytes;
    int kind;
  };
  // The two sizes lie on either side of a limit: with the signature at 2048, a file needs more
  // than 2304 bytes to count as Photo CD. In the same way JPEG needs more than 512 bytes and
  // Photoshop at least 1000. A short Photo CD goes to the library, while a short JPEG or Photoshop
  // file is refused.
  Bytes photoCd = Filled(2305, "PCD", 2048), shortPhotoCd = Filled(2304, "PCD", 2048);
  const Case cases[] = {
      {"900 bytes of anything", Filled(900, "abc"), kFileKindRefused},
      {"900 bytes of FH", Filled(900, "FH"), kFileKindRefused},
      {"5000 bytes of FH", Filled(5000, "FH"), kFileKindRefused},
      {"512 bytes of JPEG", Filled(512, "\xFF\xD8"), kFileKindRefused},
      {"513 bytes of JPEG", Filled(513, "\xFF\xD8"), kFileKindJpeg},
      {"TIFF the library does not class as 40", Filled(600, "II*"), kFileKindTiff},
      {"Photoshop", Filled(1000, "8BPS"), kFileKindPhotoshop},
      {"small Photoshop", Filled(999, "8BPS"), kFileKindRefused},
      {"Photo CD", photoCd, kFileKindPhotoCd},
      {"Photo CD signature of a short file", shortPhotoCd, kFileKindLibrary},
      {"anything else", Filled(1000, "BM"), kFileKindLibrary},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.bytes), c.kind) << c.name;
  // A TIFF whose first directory says Compression 6.
  Bytes tiff(600, 0);
  const uint8_t head[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x03, 0x01, 3, 0, 1, 0, 0, 0, 6, 0};
  std::memcpy(tiff.data(), head, sizeof head);
  InputFile file("old_jpeg.tif", tiff);
  // This case passes the path of a real file holding the same bytes. The TIFF in the table has a
  // name that is no file and comes out as plain kFileKindTiff.
  EXPECT_EQ(KindOf(tiff, file.path()), kFileKindJpegTiff);
}

TEST_F(Loading, ATrailerWholeImageCropOnlySetsTheResolution) {
  InputFile file("whole.bmp", Bmp(40, 20));
  Trailer(40, 20, 200, 0, 0, 0, 100, 100);
  ASSERT_EQ(Load(file), 1);
  // A crop of 0 to 100 percent cuts nothing, so cropValid stays 0 and just the 200 dpi are taken
  // over.
  EXPECT_EQ(image_.useCropResolution, 1);
  EXPECT_EQ(image_.cropValid, 0);
  EXPECT_EQ(image_.resolution, 200);
  EXPECT_EQ(image_.width, 40);
  EXPECT_EQ(main_.iptc, "trailer iptc");  // the trailer's IPTC, merged into the main carrier
}

TEST_F(Loading, TrailerCropsAreTakenOnlyWhenTheyDescribeARealRectangle) {
  struct Case {
    const char* name;
    int32_t w, h;
    double res, angle, l, t, r, b;
    bool taken;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{"reference height 0", 40, 0, 300, 0, 10, 10, 50, 50, false},
                        {"negative reference width", -40, 20, 300, 0, 10, 10, 50, 50, false},
                        {"no width", 40, 20, 300, 0, 30, 10, 30, 50, false},
                        {"no height", 40, 20, 300, 0, 10, 50, 50, 50, false},
                        {"edge beyond 100", 40, 20, 300, 0, 10, 10, 150, 50, false},
                        {"not a number", 40, 20, 300, 0, nan, 10, 50, 50, false},
                        {"odd angle", 40, 20, 300, 45, 10, 10, 50, 50, false},
                        {"a real crop", 40, 20, 300, 0, 10, 10, 50, 50, true}};
  for (const Case& c : cases) {
    // Detection is run without a full load, as it already reads the trailer and decides about the
    // crop.
    InputFileSet set;
    const Bytes bytes = Bmp(40, 20);
    char name[] = "x";
    OpenMemoryFileSet(&set, bytes.data(), static_cast<int32_t>(bytes.size()), name);
    FakeCarrier second;
    ImageRecord image{};
    // Set before InitImageRecord, which must leave the carrier pointer alone; otherwise the
    // trailer's IPTC would not reach this carrier and the last check would fail.
    image.secondMetadata = Carrier(&second);
    InitImageRecord(&image);
    Trailer(c.w, c.h, c.res, c.angle, c.l, c.t, c.r, c.b);
    DetectFileKind(&image, &set);
    EXPECT_EQ(image.cropValid, c.taken ? 1 : 0) << c.name;
    // Rejecting the rectangle must not discard the text. It is still in the second carrier because
    // the merge into the main one belongs to the load, not to detection.
    EXPECT_EQ(second.iptc, "trailer iptc") << c.name;  // kept either way
  }
}

TEST_F(Loading, TrailerCropEdgesAreTurnedAndScaledToTheReference) {
  struct Case {
    double angle;
    int32_t kind;
    int32_t refW, refH;
    double l, t, r, b;
  };
  // Edges 10, 20, 60, 80 percent of a 1000 x 500 reference.
  for (const Case& c : {Case{0, kFileKindLibrary, 1000, 500, 100, 100, 600, 400},
                        Case{90, kFileKindLibrary, 500, 1000, 100, 100, 400, 600},
                        Case{180, kFileKindLibrary, 1000, 500, 400, 100, 900, 400},
                        Case{0, kFileKindPhotoCd, 3072, 2048, 307, 410, 1843, 1638}}) {
    Bytes bytes = Bmp(30, 30);
    if (c.kind == kFileKindPhotoCd) {
      // The length must exceed 2304 for the signature at 2048 to count.
      bytes.resize(3000, 0);
      std::memcpy(&bytes[2048], "PCD", 3);
    }
    InputFileSet set;
    char name[] = "x";
    OpenMemoryFileSet(&set, bytes.data(), static_cast<int32_t>(bytes.size()), name);
    ImageRecord image{};
    InitImageRecord(&image);
    Trailer(1000, 500, 250, c.angle, 10, 20, 60, 80);
    DetectFileKind(&image, &set);
    ASSERT_EQ(image.cropValid, 1);
    EXPECT_EQ(image.referenceWidth, c.refW) << c.angle;
    EXPECT_EQ(image.referenceHeight, c.refH);
    EXPECT_EQ(image.cropLeft, c.l) << c.angle;
    EXPECT_EQ(image.cropTop, c.t);
    EXPECT_EQ(image.cropRight, c.r);
    EXPECT_EQ(image.cropBottom, c.b);
    EXPECT_EQ(image.cropAngle, c.angle);
    EXPECT_EQ(image.cropResolution, 250);
  }
}

TEST_F(Loading, TrailerMonitorDataAreCopiedAndANonsenseResolutionIsNotTaken) {
  InputFile file("monitor.bmp", Bmp(40, 20));
  const uint8_t monitor[6] = {1, 2, 3, 4, 5, 6};
  // The crop covers the whole image, so a finite resolution would have been taken over; infinity
  // is passed over and the image keeps 72.
  Trailer(40, 20, std::numeric_limits<double>::infinity(), 0, 0, 0, 100, 100);
  g_trailer.monitorData = monitor;
  g_trailer.monitorLength = 6;
  ASSERT_EQ(Load(file), 1);
  ASSERT_EQ(image_.trailerMonitorData.length, 6u);
  // Compares contents, since the record must hold its own copy and not the pointer to this local
  // array.
  EXPECT_EQ(std::memcmp(image_.trailerMonitorData.data, monitor, 6), 0);
  EXPECT_EQ(image_.useCropResolution, 0);
  EXPECT_EQ(image_.resolution, 72);
}

TEST(CropRequestEdges, AreClampedAndTurnedByTheAngle) {
  struct Case {
    double angle;
    double in[4], out[4];
    bool ok;
  };
  // Inputs are hundredths of a percent in the order left, top, right, bottom. A quarter turn
  // either way exchanges the horizontal and vertical pairs, so 10, 20, 90, 80 becomes 20, 10, 80,
  // 90, while 0 and 180 leave the order alone. Values outside 0 to 10000 are clamped, and an angle
  // that is no quarter turn is refused.
  const Case cases[] = {{90, {1000, 2000, 9000, 8000}, {20, 10, 80, 90}, true},
                        {0, {1000, 2000, 9000, 8000}, {10, 20, 90, 80}, true},
                        {180, {1000, 2000, 9000, 8000}, {10, 20, 90, 80}, true},
                        {270, {1000, 2000, 9000, 8000}, {20, 10, 80, 90}, true},
                        {0, {-5000, -5000, 20000, 20000}, {0, 0, 100, 100}, true},
                        {30, {0, 0, 1, 1}, {0, 0, 0, 0}, false}};
  for (const Case& c : cases) {
    double out[4] = {};
    EXPECT_EQ(TurnCropEdges(c.angle, c.in, out), c.ok) << c.angle;
    // After a refusal the output is not part of the contract, so it is not compared.
    if (!c.ok) continue;
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(out[i], c.out[i]) << c.angle << " edge " << i;
  }
}

TEST_F(Loading, CropRequestsCropTheLoadedImage) {
  InputFile file("crop.bmp", Bmp(200, 100));
  CropRequest crop{0, 90, 0, 0, 1000, 2000, 9000, 8000};  // 20, 10, 80, 90 percent
  crop.targetWidth = 2000;                               // 2 inches
  ASSERT_EQ(Load(file, &crop), 1);
  // 20 to 80 percent of 200 is 40 to 160, and 10 to 90 percent of 100 is 10 to 90. The pixels are
  // cropped but not turned: the size is still 120 x 80, and the angle is just kept in the record.
  EXPECT_EQ(image_.width, 120);
  EXPECT_EQ(image_.height, 80);
  EXPECT_EQ(image_.cropValid, 1);
  EXPECT_EQ(image_.cropAngle, 90);
  EXPECT_DOUBLE_EQ(image_.resolution, 80 * 1000.0 / 2000);  // the height, for a quarter turn
  uint8_t rgb[3];
  Rgb(image_, 0, 0, rgb);
  // The first pixel left is source pixel (40, 10), which ties the crop to its offset and not just
  // to its size.
  EXPECT_EQ(rgb[0], Ramp(40, 10, 2));
}

TEST_F(Loading, HostileCropEdgesLoadTheWholeImage) {
  InputFile file("hostile.bmp", Bmp(50, 40));
  CropRequest crop{0, 0, 0, 0, -5000, -5000, 20000, 20000};
  // The edges are clamped to 0 and 100 percent, so the request covers the whole 50 x 40 image.
  ASSERT_EQ(Load(file, &crop), 1);
  EXPECT_EQ(image_.width, 50);
  EXPECT_EQ(image_.height, 40);
  Release(&image_);
  // A rectangle without area is not applied; the target width still is.
  CropRequest flat{1000, 0, 0, 0, 3000, 1000, 3000, 9000};
  ASSERT_EQ(Load(file, &flat), 1);
  EXPECT_EQ(image_.width, 50);
  EXPECT_EQ(image_.cropValid, 0);
  // 50 pixels over a target of 1000 thousandths of an inch make 50 dpi.
  EXPECT_DOUBLE_EQ(image_.resolution, 50);
}

TEST_F(Loading, ATrailerCropWithReferenceHeightZeroLoadsAndKeepsItsIptc) {
  InputFile file("zero_height.bmp", Bmp(30, 20));
  Trailer(30, 0, 300, 0, 10, 10, 50, 50);
  ASSERT_EQ(Load(file), 1);
  // The crop is dropped, not the file: the image loads at full width and the trailer's text still
  // reaches the main carrier.
  EXPECT_EQ(image_.cropValid, 0);
  EXPECT_EQ(image_.width, 30);
  EXPECT_EQ(main_.iptc, "trailer iptc");
}

TEST_F(Loading, AnAcceptedTrailerCropIsTheLoadRegion) {
  InputFile file("region.bmp", Bmp(40, 20));
  Trailer(40, 20, 150, 0, 25, 50, 75, 100);
  ASSERT_EQ(Load(file), 1);
  // 25 to 75 percent of 40 is 10 to 30, and 50 to 100 percent of 20 is 10 to 20. The first pixel
  // is therefore source pixel (10, 10).
  EXPECT_EQ(image_.width, 20);
  EXPECT_EQ(image_.height, 10);
  EXPECT_EQ(image_.inputResolution, 150);
  uint8_t rgb[3];
  Rgb(image_, 0, 0, rgb);
  EXPECT_EQ(rgb[0], Ramp(10, 10, 2));
  Release(&image_);
  // Off when the channel does not use trailer crops.
  ASSERT_EQ(Load(file, nullptr, 0, 0), 1);
  EXPECT_EQ(image_.width, 40);
}

TEST_F(Loading, UnreadableFilesFailWithADiagnosticAndNothingLeftOpen) {
  const Bytes good = Bmp(40, 30);
  // Keeps the first 60 percent of the file, so the start is intact and the failure comes from the
  // missing rest.
  InputFile cut("cut.bmp", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() * 6 / 10)));
  EXPECT_EQ(Load(cut), 0);
  // A failed load has to leave -1 here; the fixture's counts then show that no image was left
  // behind.
  EXPECT_EQ(image_.imageHandle, -1);
  EXPECT_STREQ(GetImageDiagnosticText(), "IMG Failed -1\n");
  InputFile refused("refused.xyz", Filled(900, "FH"));
  EXPECT_EQ(Load(refused), 0);
  EXPECT_EQ(LoadImage(&image_, "no such file", 0, 0, nullptr, 1, 0, 0), 0);
}

TEST_F(Loading, TheOwnReadersComeFirstInTheirOrder) {
  // Static because the readers are lambdas without captures. It outlives the test, hence the clear
  // before use.
  static std::vector<int> order;
  order.clear();
  // A reader returning 0 declines the file, and the loader goes on to the next one. These readers
  // just note their number, so the list shows the order in which they were asked.
  SetSpecialReader(kReaderNewsphoto, [](ImageRecord*, InputFileSet*, const SpecialReadRequest*) { order.push_back(0); return 0; });
  SetSpecialReader(kReaderEpsDcs, [](ImageRecord*, InputFileSet*, const SpecialReadRequest*) { order.push_back(1); return 0; });
  SetSpecialReader(kReaderTiff, [](ImageRecord*, InputFileSet*, const SpecialReadRequest*) { order.push_back(2); return 0; });
  SetSpecialReader(kReaderScitexCt, [](ImageRecord*, InputFileSet*, const SpecialReadRequest*) { order.push_back(3); return 0; });
  SetSpecialReader(kReaderCameraRaw, [](ImageRecord*, InputFileSet*, const SpecialReadRequest*) { order.push_back(4); return 0; });
  SetSpecialReader(kReaderJpeg, [](ImageRecord*, InputFileSet*, const SpecialReadRequest*) { order.push_back(5); return 0; });
  // The Photo CD reader reads the file itself: 5 x 5 grey, Lab-shifted for kind 14.
  SetSpecialReader(kReaderPhotoCd, [](ImageRecord* image, InputFileSet*, const SpecialReadRequest*) {
    order.push_back(6);
    static uint8_t pixels[75];
    std::memset(pixels, 200, sizeof pixels);
    image->fileKind = kFileKindOwnRaw;
    image->labFlag = 1;
    return ImageFromChunkyBuffer(image, pixels, 75, 0, 5, 5, 3);
  });
  InputFile file("readers.bmp", Bmp(10, 10));
  ASSERT_EQ(Load(file), 1);
  // Number 4, the camera raw reader, is missing because the seventh argument of LoadImage is 0.
  // The second load passes 1 and gets it between 3 and 5.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 5, 6}));
  EXPECT_EQ(image_.width, 5);
  EXPECT_EQ(Sample(image_, 0, 4, 0), 200 - 128);  // b and a of an own raw Lab image become signed
  EXPECT_EQ(Sample(image_, 0, 4, 1), 200 - 128);
  EXPECT_EQ(Sample(image_, 0, 4, 2), 200);  // L stays
  Release(&image_);
  order.clear();
  ASSERT_EQ(LoadImage(&image_, file.path(), 0, 0, nullptr, 1, 1, 0), 1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(Loading, AReaderWhosePlanesCannotBeLockedFailsTheLoad) {
  SetSpecialReader(kReaderNewsphoto, [](ImageRecord* image, InputFileSet*, const SpecialReadRequest*) {
    uint8_t* bits;
    void* memory;
    image->imageHandle = CreateImageDib(&bits, &memory, 16, 4, 1);
    UnlockImageDib(image);
    LibReduceTo1Bit(image->imageHandle);  // a depth the record cannot hold
    // The reader reports success, so the failure has to come from the loader's own attempt to lock
    // the image.
    return 1;
  });
  InputFile file("one_bit.bmp", Bmp(10, 10));
  EXPECT_EQ(Load(file), 0);
  EXPECT_EQ(image_.imageHandle, -1);
}

TEST_F(Loading, JpegCopiesAreKeptWithoutTrailersUnlessCropped) {
  const Bytes jpeg = MakeJpeg(64, 32, 3);
  Bytes withTrailer = jpeg;
  // The 40 extra bytes match g_trailerBytes, so the end reported by the fake service is the end of
  // the original JPEG and the kept copy must equal it.
  withTrailer.insert(withTrailer.end(), 40, 'T');
  g_trailerBytes = 40;
  InputFile file("copy.jpg", withTrailer);
  ASSERT_EQ(Load(file, nullptr, 1), 1);
  EXPECT_EQ(image_.fileKind, kFileKindJpeg);
  ASSERT_EQ(image_.jpegCopy.length, jpeg.size());
  EXPECT_EQ(std::memcmp(image_.jpegCopy.data, jpeg.data(), jpeg.size()), 0);
  EXPECT_EQ(image_.width, 64);
  EXPECT_EQ(main_.jpegReads, 1);
  EXPECT_EQ(main_.jpegName, "Dummy");
  EXPECT_EQ(image_.resolution, 300);  // from the JFIF density
  Release(&image_);
  CropRequest crop{0, 0, 0, 0, 0, 0, 5000, 5000};
  ASSERT_EQ(Load(file, &crop, 1), 1);
  // With a crop the file's bytes no longer match the loaded pixels, so no copy is kept. Half of 64
  // leaves a width of 32.
  EXPECT_EQ(image_.jpegCopy.length, 0u);
  EXPECT_EQ(image_.width, 32);
}

TEST(JfifDensity, IsTakenAboveOneFromAVersionOneHeader) {
  // The density is stored high byte first at offsets 14 and 15; 300 is 1 and 44. The vertical
  // value is fixed at 72, so reading the wrong field would show.
  auto jfif = [](uint8_t major, uint16_t density) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, major, 2, 1,
               static_cast<uint8_t>(density >> 8), static_cast<uint8_t>(density), 0, 72, 0, 0};
    return b;
  };
  EXPECT_EQ(FindJfifDensity(jfif(1, 300).data(), 20), 300);
  EXPECT_EQ(FindJfifDensity(jfif(1, 1).data(), 20), 0);
  EXPECT_EQ(FindJfifDensity(jfif(2, 300).data(), 20), 0);
  EXPECT_EQ(FindJfifDensity(jfif(1, 300).data(), 15), 0);  // fewer than 10 bytes from the "J"
  // The "J" is at offset 6, so 16 bytes leave exactly the 10 that reach the density's low byte.
  EXPECT_EQ(FindJfifDensity(jfif(1, 300).data(), 16), 300);
}

TEST_F(Loading, AJfifDensityOfOneKeepsTheBitmapResolution) {
  Bytes jpeg = MakeJpeg(64, 64, 1);
  // The JFIF segment follows SOI: density unit at 13, horizontal density at 14.
  ASSERT_EQ(std::memcmp(&jpeg[6], "JFIF", 5), 0);
  jpeg[13] = 0, jpeg[14] = 0, jpeg[15] = 1, jpeg[16] = 0, jpeg[17] = 1;
  InputFile file("density.jpg", jpeg);
  ASSERT_EQ(Load(file), 1);
  EXPECT_EQ(image_.resolution, 72);
}

TEST_F(Loading, SpecialInstructionsTurnTheImage) {
  InputFile file("turn.bmp", Bmp(20, 20));
  struct Case {
    const char* text;
    int32_t rotation;
  };
  for (const Case& c : {Case{"RL", 90}, Case{"LR", 270}, Case{"L", 0}, Case{"xx", 0}}) {
    // The text is read through main_ on each load, so this relies on the record still pointing to
    // main_ after Release.
    main_.specialInstructions = c.text;
    ASSERT_EQ(Load(file, nullptr, 0, 1, 1), 1);
    EXPECT_EQ(image_.rotation, c.rotation) << c.text;
    Release(&image_);
  }
  main_.specialInstructions = "RL";
  CropRequest crop{0, 0, 0, 0, 0, 0, 10000, 10000};
  ASSERT_EQ(Load(file, &crop, 0, 1, 1), 1);
  // A crop request suppresses the turn from the instructions, even one that covers the whole
  // image.
  EXPECT_EQ(image_.rotation, 0);
}

TEST_F(Loading, BytesInFrontOfTheImageBecomeTheCaption) {
  Bytes bytes = {'H', 'e', 'l', 'l', 'o', 1, 'w', '\r', '\n', 0, '!'};
  const Bytes jpeg = MakeJpeg(64, 64, 3);
  bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
  InputFile file("caption.jpg", bytes);
  ASSERT_EQ(Load(file), 1);
  // The bytes 1 and 0 become spaces while the line break is kept, so all 11 bytes in front of the
  // JPEG give 11 characters.
  EXPECT_EQ(main_.caption, std::string("Hello w\r\n !"));
}

TEST_F(Loading, SideStreamIptcWinsOverTheTrailer) {
  InputFile file("streams.bmp", Bmp(20, 20));
  Trailer(20, 20, 300, 0, 0, 0, 100, 100);
  g_streamIptc = "stream iptc";
  ASSERT_EQ(Load(file), 1);
  EXPECT_EQ(main_.iptc, "stream iptc");
  // Once the second carrier is emptied, a merge cannot put the trailer's text over the stream's.
  EXPECT_GE(second_.frees, 1);
  EXPECT_TRUE(main_.photoshopResources == false);  // no resolution resource: dropped
}

TEST_F(Loading, PhotoCdLevelsAreCappedAtFour) {
  static int levelSeen;
  // Stays -1 if the decoder is not reached, which differs from any level it could be given here.
  levelSeen = -1;
  SetPhotoCdLevelChooser([](ImageRecord*, InputFileSet*, int) { return 6; });
  LibSetPhotoCdDecoder([](const uint8_t*, int64_t, int level) {
    levelSeen = level;
    uint8_t* bits;
    void* memory;
    const int handle = CreateImageDib(&bits, &memory, 8, 8, 3);
    UnlockImageBlock(memory);
    return handle;
  });
  Bytes pack(4000, 0);
  std::memcpy(&pack[2048], "PCD_IPI", 7);
  InputFile file("pack.pcd", pack);
  const int loaded = LoadImage(&image_, file.path(), 5, 0, nullptr, 1, 0, 0);
  // Reset before the assertion, because a failing ASSERT leaves the test at once and TearDown does
  // not remove the decoder.
  LibSetPhotoCdDecoder(nullptr);
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(image_.fileKind, kFileKindPhotoCd);
  EXPECT_EQ(levelSeen, 4);
}

TEST(RescaleCropRect, ScalesEdgesFromTheReferenceSize) {
  ImageRecord image{};
  InitImageRecord(&image);
  image.cropValid = 1;
  image.referenceWidth = 1000, image.referenceHeight = 500;
  image.cropLeft = 101, image.cropTop = 50, image.cropRight = 999, image.cropBottom = 499;
  RescaleCropRect(&image, 500, 1000);
  // Edges are scaled by new size over reference size and truncated: 101 * 500 / 1000 = 50.5 gives
  // 50, and 999 gives 499. The reference size itself is not updated.
  EXPECT_EQ(image.cropLeft, 50);
  EXPECT_EQ(image.cropTop, 100);
  EXPECT_EQ(image.cropRight, 499);
  EXPECT_EQ(image.cropBottom, 998);
  EXPECT_EQ(image.referenceWidth, 1000);
  image.referenceHeight = 0;
  RescaleCropRect(&image, 5, 5);
  // With a zero reference height nothing is scaled, not even the horizontal edges whose reference
  // is valid.
  EXPECT_EQ(image.cropLeft, 50);
}

TEST_F(Loading, ATiffOfKind40IsReadAsTheJpegItHolds) {
  // A TIFF whose first directory says Compression 6, and JPEG data from offset 100.
  Bytes file(100, 0);
  const uint8_t head[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x03, 0x01, 3, 0, 1, 0, 0, 0, 6, 0};
  std::memcpy(file.data(), head, sizeof head);
  const Bytes jpeg = MakeJpeg(64, 48, 3);
  file.insert(file.end(), jpeg.begin(), jpeg.end());
  InputFile input("old_jpeg.tif", file);
  ASSERT_EQ(Load(input), 1);
  EXPECT_EQ(image_.fileKind, kFileKindJpegTiff);
  // The directory above holds nothing but the compression entry, so the size can come only from
  // the JPEG data.
  EXPECT_EQ(image_.width, 64);
  EXPECT_EQ(image_.height, 48);
}
