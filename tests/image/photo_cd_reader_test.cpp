// The Photo CD reader through a scripted stand-in of the Photo CD library (call order,
// closing, flags, orientation, rectangles, rows), and the Photo CD layer itself over
// packs built here from the public layout and packs written by ImageMagick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/image_diagnostics.h"
#include "image/image_loading.h"
#include "image/load_file_set.h"
#include "image/metadata_carrier.h"
#include "image/photo_cd_reader.h"
#include "format_services_scope.h"
#include "image_test_support.h"
#include "iptc_test_runs.h"
#include "platform/image_library/image_library.h"
#include "platform/photo_cd/photo_cd.h"

namespace {

// ---- The scripted library

struct Script {
  // These defaults describe a pack on which no call fails; a test changes only the field it is
  // about. Orientation 2 is one of the codes that leave the image's rotation as it was.
  int32_t openResult = 0, informationResult = 0, orientationResult = 0, orientation = 2;
  int32_t resolutionsResult = 0, selectResult = 0, rectResult = 0, deliveryResult = 0, readResult = 0;
  // Bit n stands for level n, so 0x7F offers levels 1 to 6 and 0x0E only levels 1 to 3.
  uint32_t flags = 0x7F;
  // The order is top, left, bottom, right: 512 rows of 768 columns.
  PcdRect rect{0, 0, 512, 768};
  std::vector<std::string> calls;
  int opened = 0, closed = 0;
  PcdRect readRect{};
  bool readWhole = false;
  int32_t readStride = 0;
};
// The calls are captureless lambdas turned into plain function pointers and cannot carry state, so
// they reach the running test's script through this global.
Script* g_script = nullptr;

// The handle is the script's own address, which lets the read and close calls check that they were
// given exactly what open handed out.
PcdHandle ScriptHandle() { return reinterpret_cast<PcdHandle>(g_script); }
void Note(const std::string& call) { g_script->calls.push_back(call); }

// Rows as the library delivers them: the rectangle's last row first; each pixel's
// bytes are its column, its row (both as counted in the rectangle's own coordinates)
// and 0x55.
int32_t ScriptRead(PcdHandle h, const PcdRect* rect, uint8_t* buffer, int32_t stride) {
  EXPECT_EQ(h, ScriptHandle());
  // A null rectangle asks for the whole image; readWhole keeps the two forms apart even when an
  // explicit rectangle covers everything.
  const PcdRect r = rect ? *rect : g_script->rect;
  g_script->readWhole = rect == nullptr;
  g_script->readRect = r;
  g_script->readStride = stride;
  Note("read");
  // The request is recorded before the failure is returned, and the buffer stays unwritten.
  if (g_script->readResult != 0) return g_script->readResult;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    // With top 0 and bottom 3, row 2 goes to the start of the buffer and row 0 to offset 2 *
    // stride. The product is taken in 64 bits so that a large image cannot overflow it.
    uint8_t* row = buffer + static_cast<int64_t>(r.bottom - 1 - y) * stride;
    for (int32_t x = r.left; x < r.right; ++x, row += 3) {
      // Coordinates are kept modulo 256, so column 700 is stored as 188; tests on large rectangles
      // must cast their expectation the same way.
      row[0] = static_cast<uint8_t>(x), row[1] = static_cast<uint8_t>(y), row[2] = 0x55;
    }
  }
  return 0;
}

// The entries are matched to the members of PhotoCdCalls by position alone, so their order must
// follow that declaration. Each one logs its name, and where it matters its argument, before it
// answers.
const PhotoCdCalls kScriptCalls{
    [](const char*, PcdHandle* h) {
      Note("open");
      // A failed open is not counted and leaves the handle unset, so ExpectClosed then demands
      // that no close took place.
      if (g_script->openResult != 0) return g_script->openResult;
      ++g_script->opened;
      *h = ScriptHandle();
      return 0;
    },
    [](PcdHandle, PcdInformation*) { Note("information"); return g_script->informationResult; },
    [](PcdHandle, int32_t* code) {
      Note("orientation");
      *code = g_script->orientation;
      // The code is filled in even when the call reports failure; the result alone tells the
      // reader not to use it.
      return g_script->orientationResult;
    },
    [](PcdHandle, int32_t mode) { Note("prepare " + std::to_string(mode)); return 0; },
    [](PcdHandle, uint32_t* flags, int32_t*) {
      Note("resolutions");
      *flags = g_script->flags;
      return g_script->resolutionsResult;
    },
    [](PcdHandle, int32_t level) { Note("select " + std::to_string(level)); return g_script->selectResult; },
    [](PcdHandle, PcdRect* rect) {
      Note("rect");
      *rect = g_script->rect;
      return g_script->rectResult;
    },
    [](PcdHandle, int32_t delivery) { Note("delivery " + std::to_string(delivery)); return g_script->deliveryResult; },
    ScriptRead,
    [](PcdHandle h) {
      EXPECT_EQ(h, ScriptHandle());
      Note("close");
      ++g_script->closed;
      return 0;
    },
};

using Calls = std::vector<std::string>;

// Runs the reader against the scripted calls and compares the counts of library images and heap
// blocks before and after each test, so a path that leaks fails even if its results are right.
class PhotoCdStandIn : public testing::Test {
 protected:
  void SetUp() override {
    g_script = &script_;
    SetPhotoCdCalls(&kScriptCalls);
    SetPhotoCdLabMode(0);
    // Both counts are taken before the carrier and the image record are set up, so whatever these
    // come to own must be gone again at the end.
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    InitMetadataCarrier(&carrier_, 0, nullptr);
    image_ = ImageRecord{};
    InitImageRecord(&image_);
    image_.mainMetadata = &carrier_;
    file_ = Bytes(6000, 0);
  }
  void TearDown() override {
    // Image and carrier are released before the counts are compared; otherwise what they hold
    // would show up as a leak.
    Release(&image_);
    FreeMetadataCarrier(&carrier_);
    // The table goes before g_script is cleared, since its calls dereference that pointer. The
    // PhotoCdLayer tests install no table of their own, so this one must not stay behind.
    SetPhotoCdCalls(nullptr);
    SetPhotoCdLabMode(0);
    g_script = nullptr;
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  // The pack's bytes come from file_ in memory and the scripted open ignores its name argument, so
  // the path is only a label.
  int Read(int request) {
    InputFileSet set{};
    char path[] = "pack.pcd";
    OpenMemoryFileSet(&set, file_.data(), static_cast<int32_t>(file_.size()), path);
    return ReadPhotoCd(&image_, &set, request);
  }
  // Same set-up as Read, but it returns the level number meant for the image library and loads no
  // pixels.
  int Choose(int request) {
    InputFileSet set{};
    char path[] = "pack.pcd";
    OpenMemoryFileSet(&set, file_.data(), static_cast<int32_t>(file_.size()), path);
    return ChoosePhotoCdLevel(&image_, &set, request);
  }
  // Every open was closed once, and nothing was called after the close.
  void ExpectClosed() {
    EXPECT_EQ(script_.closed, script_.opened);
    // After a failed open the last entry is "open", so the check on the final call applies only
    // once a handle was given out.
    if (script_.opened) {
      EXPECT_EQ(script_.calls.back(), "close");
    }
  }
  Script script_;
  Bytes file_;
  MetadataCarrier carrier_;
  ImageRecord image_;
  int images_ = 0;
  int64_t heap_ = 0;
};

}  // namespace

// Request r asks for level r + 1, lowered to the highest one offered: request 9 with flags 0x0E
// selects level 3. The read goes ahead for level 5 and up, or for any level when bit 6 is set;
// level 4 with 0x3F is declined.
TEST_F(PhotoCdStandIn, NormalModeReadsOnlyAbove4BaseOrPacksWith64Base) {
  struct Case {
    uint32_t flags;
    int request;
    int read;
    const char* level;
  } cases[] = {
      {0x7F, 5, 1, "select 6"}, {0x7F, 3, 1, "select 4"}, {0x7F, 0, 1, "select 1"},
      {0x3F, 4, 1, "select 5"}, {0x3F, 3, 0, "select 4"}, {0x3F, 2, 0, "select 3"},
      {0x0E, 1, 0, "select 2"}, {0x0E, 9, 0, "select 3"},
  };
  for (const Case& c : cases) {
    // A fresh script per case keeps the log to one run; the comparison below counts from its first
    // entry.
    script_ = Script{};
    script_.flags = c.flags;
    EXPECT_EQ(Read(c.request), c.read) << c.flags << " " << c.request;
    const Calls& calls = script_.calls;
    // This must be an ASSERT, because the next check copies seven entries from the front of the
    // log.
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ((Calls(calls.begin(), calls.begin() + 7)),
              (Calls{"open", "information", "orientation", "prepare 0", "resolutions", c.level, "rect"}));
    // Declining is decided only after the level is selected and its rectangle fetched, so a
    // declined pack has the same first seven calls and differs by having no read.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "read"), c.read);
    ExpectClosed();
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(PhotoCdStandIn, ReadsTheWholeImageRowsInPlaceWithTheAlignedStride) {
  script_.rect = PcdRect{0, 0, 3, 5};
  ASSERT_EQ(Read(5), 1);
  EXPECT_TRUE(script_.readWhole);
  EXPECT_EQ(script_.readStride, 16);  // 3 x 5 + 3 rounded down to a multiple of 4
  EXPECT_EQ(image_.width, 5);
  EXPECT_EQ(image_.height, 3);
  EXPECT_EQ(image_.channels, 3);
  EXPECT_EQ(image_.labFlag, 0);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      // The script put row 0 last in the buffer, yet y = 0 finds it at the top: the delivered row
      // order already fits the image, and no row has to be moved.
      EXPECT_EQ(Sample(image_, x, y, 0), x);
      EXPECT_EQ(Sample(image_, x, y, 1), y);
    }
  ExpectClosed();
}

TEST_F(PhotoCdStandIn, LabModeReadsYccAtAnyLevelAsLabFlagTwoWithOuterBytesExchanged) {
  SetPhotoCdLabMode(1);
  EXPECT_EQ(GetPhotoCdLabMode(), 1);
  // With these flags request 3 is declined in normal mode, so a successful read here shows that
  // Lab mode lifts the limit on levels.
  script_.flags = 0x3F;
  script_.rect = PcdRect{0, 0, 2, 4};
  ASSERT_EQ(Read(3), 1);
  EXPECT_NE(std::find(script_.calls.begin(), script_.calls.end(), "select 4"), script_.calls.end());
  EXPECT_NE(std::find(script_.calls.begin(), script_.calls.end(), "delivery 12"), script_.calls.end());
  EXPECT_EQ(image_.labFlag, 2);
  // The script wrote (3, 1, 0x55) for column 3, row 1. Exchanging the outer bytes gives (0x55, 1,
  // 3), with the middle one untouched.
  EXPECT_EQ(Sample(image_, 3, 1, 0), 0x55);
  EXPECT_EQ(Sample(image_, 3, 1, 1), 1);
  EXPECT_EQ(Sample(image_, 3, 1, 2), 3);
  ExpectClosed();
}

// Codes 1 and 3 give 180, 4 and 5 give 90, 6 and 7 give 270. For the others the earlier rotation
// must survive; 33 is no quarter turn, so even a reader that writes 0 would be noticed.
TEST_F(PhotoCdStandIn, OrientationCodesTurnTheImage) {
  struct Case {
    int32_t code, rotation;
  } cases[] = {{1, 180}, {3, 180}, {4, 90}, {5, 90}, {6, 270}, {7, 270}, {2, 33}, {0, 33}, {8, 33}};
  for (const Case& c : cases) {
    script_ = Script{};
    script_.orientation = c.code;
    image_.rotation = 33;  // what an earlier step left
    EXPECT_EQ(Read(5), 1);
    EXPECT_EQ(image_.rotation, c.rotation) << c.code;
    Release(&image_);
    InitImageRecord(&image_);
    image_.rotation = 33;
    // Choosing a level reads the orientation too, so the rotation is set even when the image
    // library is to decode the pixels.
    EXPECT_EQ(Choose(0), 2);
    EXPECT_EQ(image_.rotation, c.rotation) << c.code;
    InitImageRecord(&image_);
  }
}

// The image library numbers its levels differently from the request: on a pack with 0x0E, requests
// 0, 1 and 2 or more give 2, 1 and 0. When no flag is set the answer is 2, whatever was asked.
TEST_F(PhotoCdStandIn, ChoosesTheImageLibraryLevel) {
  struct Case {
    uint32_t flags;
    int request, level;
  } cases[] = {{0x3F, 4, 4}, {0x2F, 4, 3}, {0x3F, 3, 3}, {0x17, 3, 2}, {0x3F, 2, 0}, {0x0E, 9, 0},
               {0x0E, 1, 1}, {0x0E, 0, 2}, {0x00, 9, 2}, {0x08, 1, 2}};
  for (const Case& c : cases) {
    script_ = Script{};
    script_.flags = c.flags;
    EXPECT_EQ(Choose(c.request), c.level) << c.flags << " " << c.request;
    // The whole log is compared: choosing needs only the flags, so it neither prepares, selects
    // nor reads, and it closes the pack itself.
    EXPECT_EQ(script_.calls, (Calls{"open", "information", "orientation", "resolutions", "close"}));
  }
}

// Each case breaks one step and runs both entry points. The steps from "level refused" on are not
// part of choosing, so the 0 expected there is the normal answer to request 2. Only a failed
// orientation or flags call gives the distinct answers 1 and 2.
TEST_F(PhotoCdStandIn, EveryFailureClosesWhatWasOpened) {
  struct Case {
    const char* name;
    void (*set)(Script*);
    int read, chosen;
  } cases[] = {
      {"open fails", [](Script* s) { s->openResult = 2; }, 0, 0},
      {"not a pack", [](Script* s) { s->informationResult = 3; }, 0, 0},
      {"no orientation", [](Script* s) { s->orientationResult = 1; }, 0, 1},
      {"no resolution flags", [](Script* s) { s->resolutionsResult = 1; }, 0, 2},
      {"level refused", [](Script* s) { s->selectResult = 4; }, 0, 0},
      {"no rectangle", [](Script* s) { s->rectResult = 1; }, 0, 0},
      {"empty rectangle", [](Script* s) { s->rect = PcdRect{10, 10, 10, 20}; }, 0, 0},
      {"inverted rectangle", [](Script* s) { s->rect = PcdRect{0, 20, 30, 10}; }, 0, 0},
      {"wider than 6,144", [](Script* s) { s->rect = PcdRect{0, -1, 100, 6144}; }, 0, 0},
      {"6,144 wide", [](Script* s) { s->rect = PcdRect{0, 0, 1, 6144}; }, 1, 0},
      {"read fails", [](Script* s) { s->readResult = 1; }, 0, 0},
  };
  for (const Case& c : cases) {
    script_ = Script{};
    c.set(&script_);
    EXPECT_EQ(Read(5), c.read) << c.name;
    if (!c.read) {
      // A handle of -1 means the record holds no image, so a failed read must not leave a
      // half-filled one behind.
      EXPECT_EQ(image_.imageHandle, -1) << c.name;
    }
    ExpectClosed();
    Release(&image_);
    InitImageRecord(&image_);
    // The script is reset so that ExpectClosed judges the choosing run by its own log and counts.
    script_ = Script{};
    c.set(&script_);
    EXPECT_EQ(Choose(2), c.chosen) << c.name;
    ExpectClosed();
  }
}

// Edges go to the nearest whole pixel and are then held inside the image: 100.4, 50.6, 300.5,
// 250.2 become left 100, top 51, right 301, bottom 250. A crop that lies outside, is reversed or
// holds a NaN is dropped and the whole image read. One clamped to the full size still counts as a
// crop.
TEST_F(PhotoCdStandIn, CropIsRoundedClampedAndPreparedFor) {
  struct Case {
    double left, top, right, bottom;
    PcdRect asked;
    bool whole;
  } cases[] = {
      {100.4, 50.6, 300.5, 250.2, {51, 100, 250, 301}, false},
      {-50, -10, 900, 600, {0, 0, 512, 768}, false},
      {700, 100, 1000, 200, {100, 700, 200, 768}, false},
      {800, 100, 1000, 200, {0, 0, 512, 768}, true},
      {300, 200, 100, 100, {0, 0, 512, 768}, true},
      {NAN, 0, 10, 10, {0, 0, 512, 768}, true},
  };
  for (const Case& c : cases) {
    script_ = Script{};
    image_.cropValid = 1;
    // The reference size equals the script's default rectangle, so crop coordinates and image
    // pixels correspond one to one.
    image_.referenceWidth = 768, image_.referenceHeight = 512;
    image_.cropLeft = c.left, image_.cropTop = c.top, image_.cropRight = c.right, image_.cropBottom = c.bottom;
    ASSERT_EQ(Read(5), 1) << c.left;
    EXPECT_EQ(script_.readWhole, c.whole) << c.left;
    const PcdRect& r = script_.readRect;
    EXPECT_EQ(r.left, c.asked.left) << c.left;
    EXPECT_EQ(r.top, c.asked.top) << c.left;
    EXPECT_EQ(r.right, c.asked.right) << c.left;
    EXPECT_EQ(r.bottom, c.asked.bottom) << c.left;
    EXPECT_EQ(image_.width, r.right - r.left);
    EXPECT_EQ(image_.height, r.bottom - r.top);
    // The first pixel carries the rectangle's own origin modulo 256, which proves that the pixels
    // come from the cropped place and not merely have its size.
    EXPECT_EQ(Sample(image_, 0, 0, 0), static_cast<uint8_t>(r.left));
    EXPECT_EQ(Sample(image_, 0, 0, 1), static_cast<uint8_t>(r.top));
    // A cropped read is prepared for once more, right before it.
    const auto read = std::find(script_.calls.begin(), script_.calls.end(), "read");
    // Guards the step back to the entry before the read.
    ASSERT_NE(read, script_.calls.begin());
    // Compares two truths: the entry before the read is "prepare 0" exactly when a crop was used.
    EXPECT_EQ(*(read - 1) == "prepare 0", !c.whole) << c.left;
    Release(&image_);
    InitImageRecord(&image_);
  }
}

TEST_F(PhotoCdStandIn, IptcIsTakenFromTheLast4096Bytes) {
  // A run 5,000 bytes before the end is not searched; of two in the range the one
  // nearest its start wins.
  const Bytes far = CaptionIptcRun("far"), first = CaptionIptcRun("first"), second = CaptionIptcRun("second");
  // The file has 6,000 bytes, so the searched range starts at offset 1904. This run begins at
  // 1000, the next at 2000 and the last at 5900, where it may take at most 100 bytes.
  std::copy(far.begin(), far.end(), file_.begin() + (6000 - 5000));
  std::copy(first.begin(), first.end(), file_.begin() + (6000 - 4000));
  std::copy(second.begin(), second.end(), file_.begin() + (6000 - 100));
  script_.flags = 0x0E;  // declined in normal mode: the IPTC is taken all the same
  EXPECT_EQ(Read(2), 0);
  EXPECT_EQ(CarrierCaption(&carrier_), "first");
  // A new carrier makes sure that the caption found above cannot pass for a result of the second
  // read.
  FreeMetadataCarrier(&carrier_);
  InitMetadataCarrier(&carrier_, 0, nullptr);
  // Wipes everything from just before the searched range onwards, leaving only the run at offset
  // 1000; an empty caption then shows that the search does not reach it.
  std::fill(file_.begin() + 1900, file_.end(), 0);
  EXPECT_EQ(Read(2), 0);
  EXPECT_EQ(CarrierCaption(&carrier_), "");
  EXPECT_EQ(GetIptcLength(&carrier_), 0);
}

// ---- The Photo CD layer over packs built from the public layout

namespace {

struct Level {
  int32_t width, height;
  // Byte position of the level's first luma row, a multiple of the 2,048-byte sector.
  size_t offset;
};
// A level takes width * height * 3 / 2 bytes: 18 sectors for the first, which ends at sector 22,
// and 72 for the second, which ends at sector 95. Neither runs into the next.
const Level kLevels[] = {{192, 128, 4 * 2048}, {384, 256, 23 * 2048}, {768, 512, 96 * 2048}};

// Tiles of 16 x 16 pixels of uniform luma and chroma, different per tile and level.
struct Ycc {
  uint8_t y, c1, c2;
};
// The sums wrap at 256. Adding the level makes the same tile differ between levels, so decoding
// the wrong one is noticed. Tile (7, 5) at index 2 gives luma 168 and chroma 165 and 147.
Ycc TileYcc(int level, int32_t tx, int32_t ty) {
  return Ycc{static_cast<uint8_t>(40 + 13 * tx + 7 * ty + level), static_cast<uint8_t>(100 + 9 * tx + level),
             static_cast<uint8_t>(90 + 11 * ty + level)};
}

Bytes MakePack(uint8_t attributes) {
  // Sized to the end of the third level, 288 sectors from sector 96, plus one spare sector.
  Bytes b(96 * 2048 + 768 * 512 * 3 / 2 + 2048, 0);
  // The signature opens the second sector; the attribute byte set next lies in the same sector.
  std::memcpy(&b[2048], "PCD_IPI", 7);
  b[0x0E02] = attributes;
  for (int level = 0; level < 3; ++level) {
    const Level& l = kLevels[level];
    for (int32_t y = 0; y < l.height; ++y) {
      // Rows are stored in pairs of 3 * width bytes: two full luma rows, then half a row of chroma
      // 1 and half a row of chroma 2.
      const size_t pair = l.offset + static_cast<size_t>(y / 2) * l.width * 3;
      for (int32_t x = 0; x < l.width; ++x) b[pair + (y % 2) * l.width + x] = TileYcc(level, x / 16, y / 16).y;
      // The two rows of a pair share their chroma, so it is written once, on the even row.
      if (y % 2) continue;
      for (int32_t x = 0; x < l.width / 2; ++x) {
        // One chroma sample covers two columns, so sample x belongs to the tile of pixel column 2
        // * x.
        b[pair + 2 * l.width + x] = TileYcc(level, 2 * x / 16, y / 16).c1;
        b[pair + 2 * l.width + l.width / 2 + x] = TileYcc(level, 2 * x / 16, y / 16).c2;
      }
    }
  }
  return b;
}

// Red, green and blue of the Photo YCC definition on the luma code scale: luma 255 / 1.402
// per unit, chroma 1 = 111.40 (B - Y) + 156, chroma 2 = 135.64 (R - Y) + 137.
void ExpectedRgb(const Ycc& v, double rgb[3]) {
  const double unit = 255 / 1.402;
  const double b = v.y + (v.c1 - 156) / 111.40 * unit, r = v.y + (v.c2 - 137) / 135.64 * unit;
  // Green is solved from luma = 0.299 R + 0.587 G + 0.114 B with the unclamped red and blue;
  // clamping them first would shift it in saturated tiles.
  const double g = (v.y - 0.299 * r - 0.114 * b) / 0.587;
  const double raw[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) rgb[c] = raw[c] < 0 ? 0 : raw[c] > 255 ? 255 : raw[c];
}

// Loads real files from disk through LoadImage and the Photo CD layer, with the same leak check as
// the scripted fixture.
class PhotoCdLayer : public testing::Test {
 protected:
  void SetUp() override {
    images_ = LibCountImages();
    heap_ = GetHeapBlockCount();
    image_ = ImageRecord{};
  }
  void TearDown() override {
    Release(&image_);
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  int Load(const InputFile& file, int request) {
    return LoadImage(&image_, file.path(), request, 0, nullptr, 1, 0, 0);
  }
  // As a member it is built before SetUp takes the counts and destroyed after TearDown compares
  // them, so what it allocates does not disturb the balance.
  FormatServicesScope services_;
  ImageRecord image_;
  int images_ = 0;
  int64_t heap_ = 0;
};

}  // namespace

TEST_F(PhotoCdLayer, DecodesTheThreeBaseLevelsThroughTheImageLibrary) {
  InputFile file("layout.pcd", MakePack(0));
  for (int request : {0, 1, 2, 5}) {
    // Request 5 ends at Base because these packs hold nothing larger. In normal mode the reader
    // declines such a pack, which leaves the decoding to the image library.
    const int level = request == 0 ? 0 : request == 1 ? 1 : 2;  // Base/16, Base/4, Base
    ASSERT_EQ(Load(file, request), 1) << request << GetImageDiagnosticText();
    EXPECT_EQ(image_.fileKind, kFileKindPhotoCd);
    EXPECT_EQ(image_.width, kLevels[level].width);
    EXPECT_EQ(image_.height, kLevels[level].height);
    EXPECT_EQ(image_.channels, 3);
    EXPECT_EQ(image_.labFlag, 0);
    for (int32_t ty = 0; ty < image_.height / 16; ty += 3)
      for (int32_t tx = 0; tx < image_.width / 16; tx += 5) {
        uint8_t rgb[3];
        Rgb(image_, 16 * tx + 4, 16 * ty + 4, rgb);  // inside the tile, away from its chroma edges
        double expected[3];
        ExpectedRgb(TileYcc(level, tx, ty), expected);
        // Half a unit is allowed for rounding to whole bytes, and a trace more for the arithmetic.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], expected[c], 0.51) << level << " " << tx << " " << ty;
      }
    Release(&image_);
  }
}

TEST_F(PhotoCdLayer, TheAttributeByteGivesTheRotation) {
  // Only the lowest two bits count: 0xFD ends in binary 01 and so turns the image just as 1 does.
  for (const auto& [attributes, rotation] : {std::pair{0, 0}, {1, 270}, {2, 180}, {3, 90}, {0xFD, 270}}) {
    InputFile file("turned.pcd", MakePack(static_cast<uint8_t>(attributes)));
    ASSERT_EQ(Load(file, 2), 1);
    EXPECT_EQ(image_.rotation, rotation) << attributes;
    Release(&image_);
  }
}

TEST_F(PhotoCdLayer, LabModeDeliversTheStoredYccAsLab) {
  SetPhotoCdLabMode(1);
  InputFile file("lab.pcd", MakePack(0));
  ASSERT_EQ(Load(file, 2), 1);
  EXPECT_EQ(image_.width, 768);
  EXPECT_EQ(image_.labFlag, 2);
  // This tile holds luma 168, chroma 1 165 and chroma 2 147, three different values, so any
  // exchange of channels would show.
  const Ycc v = TileYcc(2, 7, 5);
  EXPECT_EQ(Sample(image_, 7 * 16 + 4, 5 * 16 + 4, 0), v.c2);  // b
  EXPECT_EQ(Sample(image_, 7 * 16 + 4, 5 * 16 + 4, 1), v.c1);  // a
  EXPECT_EQ(Sample(image_, 7 * 16 + 4, 5 * 16 + 4, 2), v.y);   // L
}

TEST_F(PhotoCdLayer, AnswersForItsCalls) {
  InputFile file("calls.pcd", MakePack(1));
  PcdHandle h = nullptr;
  ASSERT_EQ(PcdOpen(file.path(), &h), kPcdOk);
  PcdInformation information{};
  EXPECT_EQ(PcdGetInformation(h, &information), kPcdOk);
  int32_t orientation = 0;
  EXPECT_EQ(PcdGetOrientation(h, &orientation), kPcdOk);
  EXPECT_EQ(orientation, kPcdStoredClockwise);
  uint32_t flags = 0;
  EXPECT_EQ(PcdGetResolutions(h, &flags, nullptr), kPcdOk);
  EXPECT_EQ(flags, 0x0Eu);
  // A known level that the pack does not hold gets a different answer from a number that is no
  // level at all, such as 7 below.
  for (int32_t level : {4, 5, 6}) EXPECT_EQ(PcdSelectResolution(h, level), kPcdLevelNotAvailable);
  EXPECT_EQ(PcdSelectResolution(h, 7), kPcdBadArgument);
  EXPECT_EQ(PcdSelectResolution(h, 1), kPcdOk);
  PcdRect full{};
  EXPECT_EQ(PcdGetImageRect(h, &full), kPcdOk);
  EXPECT_EQ(full.right, 192);
  EXPECT_EQ(full.bottom, 128);
  // Room for two rows of four pixels at three bytes each, with no padding.
  uint8_t rows[2 * 12] = {};
  const PcdRect two{16, 32, 18, 36};  // rows 16 and 17, columns 32..35
  EXPECT_EQ(PcdReadRect(h, &two, rows, 12), kPcdOk);
  double expected[3];
  // Column 32 and row 16 fall in tile (2, 1) of the smallest level.
  ExpectedRgb(TileYcc(0, 2, 1), expected);
  // Red sits at offset 2 of its pixel, so the default delivery is blue, green, red.
  EXPECT_NEAR(rows[12 + 2], expected[0], 0.51);  // row 16 is delivered last: red of its first pixel
  // One row past the bottom edge of 128, an empty height, and a negative top; each is refused
  // rather than clamped.
  for (const PcdRect& bad : {PcdRect{0, 0, 129, 10}, PcdRect{5, 5, 5, 10}, PcdRect{-1, 0, 2, 2}})
    EXPECT_EQ(PcdReadRect(h, &bad, rows, 12), kPcdBadArgument);
  // Four pixels need 12 bytes, so a stride of 11 would make the rows overlap.
  EXPECT_EQ(PcdReadRect(h, &two, rows, 11), kPcdBadArgument);
  EXPECT_EQ(PcdSetDelivery(h, 7), kPcdBadArgument);
  EXPECT_EQ(PcdClose(h), kPcdOk);
  EXPECT_EQ(PcdOpen("no such pack.pcd", &h), kPcdCannotOpen);
}

TEST_F(PhotoCdLayer, ACutPackIsNotAPackAndEndsOnTheUnreadablePath) {
  Bytes cut = MakePack(0);
  // The cut falls inside the second level, which starts at byte 47,104. Signature and smallest
  // level remain whole, yet the pack is refused as such.
  cut.resize(100000);
  InputFile file("cut.pcd", cut);
  PcdHandle h = nullptr;
  // Opening succeeds on the cut file; it is the information call that rejects it, so the handle
  // still has to be closed.
  ASSERT_EQ(PcdOpen(file.path(), &h), kPcdOk);
  PcdInformation information{};
  EXPECT_EQ(PcdGetInformation(h, &information), kPcdNotAPack);
  EXPECT_EQ(PcdClose(h), kPcdOk);
  InputFileSet set{};
  char path[256];
  std::snprintf(path, sizeof path, "%s", file.path());
  OpenMemoryFileSet(&set, cut.data(), static_cast<int32_t>(cut.size()), path);
  InitImageRecord(&image_);
  EXPECT_EQ(ReadPhotoCd(&image_, &set, 5), 0);
  EXPECT_EQ(ChoosePhotoCdLevel(&image_, &set, 5), 0);
  EXPECT_EQ(DecodePhotoCdForLibrary(cut.data(), static_cast<int64_t>(cut.size()), 0), -1);
  // Clears earlier text so that the message checked below can only come from this load.
  ClearImageDiagnosticText();
  EXPECT_EQ(Load(file, 2), 0);
  EXPECT_EQ(image_.imageHandle, -1);
  // Searching backwards from position 0 can match only there, so this tests that the text starts
  // with the phrase.
  EXPECT_EQ(std::string(GetImageDiagnosticText()).rfind("IMG Failed -", 0), 0u);
}

// ---- Packs written by ImageMagick (tests/image/make_image_fixtures.sh)

namespace {

// Returns the mean absolute difference per channel value. The reference must hold width * height *
// 3 bytes, since it is indexed without a check.
double MeanDifference(const ImageRecord& image, const Bytes& reference, bool turnedBack) {
  // The reference is ImageMagick's upright reading; a pack stored turned is compared
  // after turning our pixels the quarter turn its rotation asks for (counter-clockwise).
  const int32_t w = image.width, h = image.height;
  double total = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t rgb[3];
      Rgb(image, x, y, rgb);
      // For a turned 768 x 512 image the reference is 512 wide: our column gives its row, counted
      // from the right, and our row its column. Pixel (767, 0) thus meets the reference's first
      // pixel, and (0, 0) the start of its last row.
      const size_t at = turnedBack ? (static_cast<size_t>(w - 1 - x) * h + y) * 3 : (static_cast<size_t>(y) * w + x) * 3;
      for (int c = 0; c < 3; ++c) total += std::abs(rgb[c] - reference[at + c]);
    }
  return total / (3.0 * w * h);
}

}  // namespace

TEST_F(PhotoCdLayer, PacksWrittenByImageMagickDecodeAsItReadsThem) {
  const std::string folder = FixtureFolder();
  if (folder.empty()) GTEST_SKIP() << "PLATEWELL_IMAGE_FIXTURES not set";
  for (const char* name : {"pcd_landscape", "pcd_portrait"}) {
    const bool portrait = std::string(name) == "pcd_portrait";
    const std::string path = JoinPath(folder, std::string(name) + ".pcd");
    ASSERT_EQ(LoadImage(&image_, path.c_str(), 2, 0, nullptr, 1, 0, 0), 1) << name << GetImageDiagnosticText();
    EXPECT_EQ(image_.width, 768);
    EXPECT_EQ(image_.height, 512);
    // The pixels stay 768 x 512 as stored even for the portrait pack; the turn is only recorded in
    // the rotation.
    EXPECT_EQ(image_.rotation, portrait ? 270 : 0);
    const Bytes reference = ReadFileBytes(JoinPath(folder, std::string(name) + ".rgb"));
    // An ASSERT, because MeanDifference would otherwise read past a short reference. Both
    // orientations have the same byte count.
    ASSERT_EQ(reference.size(), 768u * 512 * 3);
    // The limit applies to the average over the image, so single pixels may differ by more.
    EXPECT_LE(MeanDifference(image_, reference, portrait), 2.0) << name;
    Release(&image_);
  }
  const std::string cut = JoinPath(folder, "cut_pcd_landscape.pcd");
  EXPECT_EQ(LoadImage(&image_, cut.c_str(), 2, 0, nullptr, 1, 0, 0), 0);
  EXPECT_EQ(image_.imageHandle, -1);
}
