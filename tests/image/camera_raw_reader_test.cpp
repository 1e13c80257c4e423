// The camera raw reader through a scripted stand-in of the camera library (call order,
// closing on every path, sizes, the transfer), and with the camera layer itself, which
// has no camera: the loader then reads the raw TIFF's first image as it would with the
// camera option off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/camera_raw_reader.h"
#include "image/image_loading.h"
#include "image/load_file_set.h"
#include "format_services_scope.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

struct Script {
  int32_t driver = 16660, sourceResult = 0, pollResult = 0, count = 1, openResult = 0, imageResult = 0;
  int32_t width = 4, height = 3, whiteBalanceSet = 0, whiteBalance = 9;
  int64_t deliver = -1;  // bytes the library hands over; -1: the whole image
  int32_t chunk = 5;     // bytes a chunk
  std::vector<std::string> calls;
  std::string folder, name, processingFolder;
};
// The call table holds plain functions, which cannot capture, so they reach the fixture's script
// through this pointer. It is set for the length of a test.
Script* g_script = nullptr;

void Note(const std::string& call) { g_script->calls.push_back(call); }

// Delivers `deliver` bytes of 3-byte pixels (x, y, 0x77) row by row in chunks.
int32_t ScriptGetImage(DcImageInformation*, DcTransferRecord* t, int32_t) {
  Note("get image");
  if (g_script->imageResult != 0) return g_script->imageResult;
  const int64_t total = 3 * int64_t{g_script->width} * g_script->height;
  const int64_t n = g_script->deliver < 0 ? total : g_script->deliver;
  uint8_t* work = t->workBuffer;
  for (int64_t at = 0; at < n;) {
    // A chunk is limited by the script, by what is left and by the reader's buffer. With a large
    // enough buffer, the default image of 36 bytes arrives as seven chunks of 5 and one of 1, so
    // pixels are split across chunks.
    const int32_t chunk = static_cast<int32_t>(std::min<int64_t>({g_script->chunk, n - at, t->workBufferSize}));
    for (int32_t i = 0; i < chunk; ++i) {
      const int64_t byte = at + i, pixel = byte / 3;
      // Byte 17 of a 4-wide image is the last byte of pixel 5, at x = 1, y = 1, and gets 0x77.
      // Beyond the image, y runs on past the height.
      const int32_t x = static_cast<int32_t>(pixel % g_script->width), y = static_cast<int32_t>(pixel / g_script->width);
      work[i] = static_cast<uint8_t>(byte % 3 == 0 ? x : byte % 3 == 1 ? y : 0x77);
    }
    // The callback takes the filled bytes and returns where the next chunk goes, so its result has
    // to replace the old pointer.
    work = t->rowCallback(t, chunk);
    at += chunk;
  }
  return 0;
}

// The entries are positional and must follow the member order of CameraCalls. Each one notes its
// call, so a test can compare the whole sequence.
const CameraCalls kScriptCalls{
    [](const DcVersionRecord* v) {
      Note("driver " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->revision));
      return g_script->driver;
    },
    [](DcSourceRecord* s) {
      Note("source " + std::to_string(s->type));
      g_script->folder = s->folder;
      return g_script->sourceResult;
    },
    [](DcSourceRecord*, int32_t* count) {
      Note("poll");
      *count = g_script->count;
      return g_script->pollResult;
    },
    [](DcSourceRecord*, int32_t index, const char* name, DcImageInformation* info) {
      Note("open image " + std::to_string(index));
      g_script->name = name;
      info->width = g_script->width, info->height = g_script->height;
      info->whiteBalanceSet = g_script->whiteBalanceSet;
      return g_script->openResult;
    },
    [](DcImageInformation*, DcFolderText folder) {
      Note("processing folder");
      g_script->processingFolder = folder.text;
    },
    [](DcImageInformation*, int32_t type) { Note("image type " + std::to_string(type)); },
    [](DcImageInformation*, int32_t factor) { Note("subsample " + std::to_string(factor)); },
    [](DcImageInformation*, int32_t* value, int32_t* second) {
      Note("get white balance");
      *value = g_script->whiteBalance, *second = 0;
    },
    [](DcImageInformation*, int32_t value, int32_t second) {
      Note("set white balance " + std::to_string(value) + " " + std::to_string(second));
    },
    ScriptGetImage,
    [](DcImageInformation*) { Note("close image"); return 0; },
    [](DcSourceRecord*) { Note("close source"); return 0; },
    []() { Note("close driver"); return 0; },
};

using Calls = std::vector<std::string>;

// A TIFF whose first image is `width` pixels wide, by our writer.
Bytes ThumbnailTiff(int32_t width, int32_t height) {
  ImageRecord image = MakeImage(width, height, 3, [](int32_t x, int32_t y, int32_t c) {
    return static_cast<uint8_t>(x * 3 + y * 5 + c * 60);
  });
  Bytes tiff = SaveAs(image, 0);
  // The fixture compares the counts of library images and heap blocks at the end, so the source
  // image must not outlive this function.
  Release(&image);
  return tiff;
}

class CameraStandIn : public testing::Test {
 protected:
  void SetUp() override {
    g_script = &script_;
    SetCameraCalls(&kScriptCalls);
    SetCameraSettings("C:\\Program\\DCSCalibration");
    // Counted before the test makes anything; TearDown expects the same numbers, which catches an
    // image or block left behind on a failing path.
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    image_ = ImageRecord{};
    InitImageRecord(&image_);
    tiff_ = ThumbnailTiff(192, 128);
  }
  void TearDown() override {
    Release(&image_);
    SetCameraCalls(nullptr);
    g_script = nullptr;
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  int Read() {
    InputFileSet set{};
    char path[] = "C:\\Shoot\\In\\DCS0001.TIF";
    OpenMemoryFileSet(&set, tiff_.data(), static_cast<int32_t>(tiff_.size()), path);
    return ReadCameraRaw(&image_, &set);
  }
  Script script_;
  Bytes tiff_;
  ImageRecord image_;
  int images_ = 0;
  int64_t heap_ = 0;
};

const Calls kOpening = {"driver 1.2.0", "source 3", "poll", "open image -1"};
// The settings for a script at its defaults: white balance 9 is read and then replaced by 1.
const Calls kSettings = {"processing folder", "image type 4", "subsample 1", "get white balance", "set white balance 1 0"};
const Calls kClosing = {"close image", "close source", "close driver"};

Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST_F(CameraStandIn, DevelopsTheImageThroughTheLibraryInOrder) {
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(script_.calls, Join({kOpening, kSettings, {"get image"}, kClosing}));
  EXPECT_EQ(script_.folder, "C:\\Shoot\\In");
  EXPECT_EQ(script_.name, "DCS0001.TIF");
  EXPECT_EQ(script_.processingFolder, "C:\\Program\\DCSCalibration");
  ASSERT_EQ(LockImageDib(&image_, 0), 1);
  EXPECT_EQ(image_.width, 4);
  EXPECT_EQ(image_.height, 3);
  EXPECT_EQ(image_.channels, 3);
  // The script supplies no resolution, so the 180 is the reader's own.
  EXPECT_EQ(image_.resolution, 180);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      uint8_t rgb[3];
      Rgb(image_, x, y, rgb);
      EXPECT_EQ(rgb[0], x);
      EXPECT_EQ(rgb[1], y);
      EXPECT_EQ(rgb[2], 0x77);
    }
}

TEST_F(CameraStandIn, WhiteBalanceIsCheckedOnlyWithoutOneAndSetOnlyOutsideOneToFive) {
  // A white balance already set is neither read nor changed. Otherwise the value is read, and 0
  // and 6, just outside 1 to 5, are replaced by 1, while 1 and 5 are kept.
  struct Case {
    int32_t set, value;
    Calls calls;
  } cases[] = {{1, 9, {}}, {0, 0, {"get white balance", "set white balance 1 0"}}, {0, 1, {"get white balance"}},
               {0, 5, {"get white balance"}}, {0, 6, {"get white balance", "set white balance 1 0"}}};
  for (const Case& c : cases) {
    script_ = Script{};
    script_.whiteBalanceSet = c.set, script_.whiteBalance = c.value;
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(script_.calls, Join({kOpening, {"processing folder", "image type 4", "subsample 1"}, c.calls,
                                   {"get image"}, kClosing}))
        << c.set << " " << c.value;
    // The next round uses the record again; without a release the image just made would be lost
    // and the count in TearDown would be off.
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(CameraStandIn, EveryFailureClosesWhatWasOpenedInOrder) {
  // Each row breaks one step and lists the calls that must still happen: what had been opened is
  // closed in reverse order, and an open that failed is not closed itself. A refused size is found
  // after the image is open, so the image is closed too, with no settings applied. The short
  // transfer delivers 35 of 36 bytes.
  struct Case {
    const char* name;
    void (*set)(Script*);
    Calls calls;
  } cases[] = {
      {"no driver", [](Script* s) { s->driver = 0; }, {"driver 1.2.0"}},
      {"another driver", [](Script* s) { s->driver = 16661; }, {"driver 1.2.0"}},
      {"source fails", [](Script* s) { s->sourceResult = 1; }, {"driver 1.2.0", "source 3", "close driver"}},
      {"poll fails", [](Script* s) { s->pollResult = 1; }, {"driver 1.2.0", "source 3", "poll", "close source", "close driver"}},
      {"no images", [](Script* s) { s->count = 0; }, {"driver 1.2.0", "source 3", "poll", "close source", "close driver"}},
      {"image fails", [](Script* s) { s->openResult = 1; },
       {"driver 1.2.0", "source 3", "poll", "open image -1", "close source", "close driver"}},
      {"width 0", [](Script* s) { s->width = 0; }, Join({kOpening, kClosing})},
      {"height 32,001", [](Script* s) { s->height = 32001; }, Join({kOpening, kClosing})},
      {"negative width", [](Script* s) { s->width = -4; }, Join({kOpening, kClosing})},
      {"transfer fails", [](Script* s) { s->imageResult = 1; }, Join({kOpening, kSettings, {"get image"}, kClosing})},
      {"transfer short", [](Script* s) { s->deliver = 35; }, Join({kOpening, kSettings, {"get image"}, kClosing})},
  };
  for (const Case& c : cases) {
    script_ = Script{};
    c.set(&script_);
    EXPECT_EQ(Read(), 0) << c.name;
    EXPECT_EQ(script_.calls, c.calls) << c.name;
    EXPECT_EQ(image_.imageHandle, -1) << c.name;
  }
}

TEST_F(CameraStandIn, AcceptsTheThreeDriverVersionsAndNeverWritesPastThePixels) {
  for (int32_t driver : {16660, 28418, 28419}) {
    script_ = Script{};
    script_.driver = driver;
    script_.deliver = 3 * 4 * 3 * 10;  // far more than the image; the rest is dropped
    // Above the 360 bytes to deliver, so a chunk is as large as the reader's buffer allows, and
    // one chunk can run past the end of the image.
    script_.chunk = 1000;
    EXPECT_EQ(Read(), 1) << driver;
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(CameraStandIn, OnlyThumbnailTiffsOfUpTo200PixelsAreTried) {
  for (const auto& [width, tried] : {std::pair{200, true}, {201, false}, {1, true}}) {
    tiff_ = ThumbnailTiff(width, 2);
    script_ = Script{};
    // With driver 0 the read stops at its first call, so a call in the list means that the file
    // passed the width check: 200 is tried and 201 is not.
    script_.driver = 0;
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(!script_.calls.empty(), tried) << width;
  }
  tiff_ = Bytes(4000, 'x');
  script_ = Script{};
  EXPECT_EQ(Read(), 0);
  EXPECT_TRUE(script_.calls.empty());
}

TEST_F(CameraStandIn, SettingsKeepAtMost259Characters) {
  // 300 characters are cut to 259, which makes 260 bytes with the terminator. A null folder gives
  // an empty text.
  SetCameraSettings(std::string(300, 'd').c_str());
  EXPECT_EQ(std::strlen(GetCameraProcessingFolder()), 259u);
  SetCameraSettings(nullptr);
  EXPECT_STREQ(GetCameraProcessingFolder(), "");
}

TEST(CameraLayer, HasNoCameraSoTheRawTiffLoadsAsWithTheOptionOff) {
  FormatServicesScope services;
  const int images = LibCountImages();
  EXPECT_EQ(DCOpenDriver(nullptr), 0);
  InputFile file("DCS0002.TIF", ThumbnailTiff(192, 128));
  ImageRecord on{}, off{};
  // The first image is 192 pixels wide and so passes the reader's width check. Apart from the
  // record, the two loads differ in the seventh argument alone, the camera option.
  ASSERT_EQ(LoadImage(&on, file.path(), 0, 0, nullptr, 1, 1, 0), 1);
  ASSERT_EQ(LoadImage(&off, file.path(), 0, 0, nullptr, 1, 0, 0), 1);
  EXPECT_EQ(on.width, 192);
  EXPECT_EQ(on.height, 128);
  EXPECT_EQ(on.channels, off.channels);
  EXPECT_EQ(on.resolution, off.resolution);
  EXPECT_EQ(on.fileKind, off.fileKind);
  const size_t bytes = static_cast<size_t>(PlaneRowBytes(on.width, on.channels)) * on.height;
  EXPECT_EQ(std::memcmp(on.imageBits, off.imageBits, bytes), 0);
  Release(&on);
  Release(&off);
  EXPECT_EQ(LibCountImages(), images);
}
