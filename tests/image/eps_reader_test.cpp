// The EPS and DCS reader: the writer's files of every layout read back equal, through
// image loading; DCS 1.0 plates waited for, found under Macintosh names and left for
// the engine; hostile and truncated files read as "not read" with nothing left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "eps_test_support.h"
#include "image/eps_reader.h"
#include "image/format_services.h"
#include "image/image_loading.h"
#include "image/image_record.h"
#include "image/load_file_set.h"
#include "image/metadata_carrier.h"
#include "image/photoshop_resources.h"
#include "image/reader_registry.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// Files by path, opened as memory file sets; plates are checked against them too.
struct MemoryDisk {
  std::map<std::string, Bytes> files;
  std::map<std::string, std::string> paths;  // stable path texts for the sets
  int pauses = 0;
  int pauseAnswer = 1;
  int arriveAfterPauses = -1;  // files in `later` appear after this many pauses
  std::map<std::string, Bytes> later;
  std::string busy;  // a plate that cannot be opened yet
};

MemoryDisk* g_disk = nullptr;

int OpenFromDisk(InputFileSet* set, const char* path) {
  auto it = g_disk->files.find(path);
  if (it == g_disk->files.end()) return 0;
  std::string& stable = g_disk->paths[path];
  stable = path;
  OpenMemoryFileSet(set, it->second.data(), static_cast<int32_t>(it->second.size()), &stable[0]);
  return 1;
}

int CloseOnDisk(InputFileSet* set) {
  set->count = 0;
  return 1;
}

int ExistsOnDisk(const char* path) { return g_disk->files.count(path) ? 1 : 0; }
int OpensOnDisk(const char* path) { return g_disk->busy == path ? 0 : ExistsOnDisk(path); }
int PauseOnDisk(uint32_t) {
  ++g_disk->pauses;
  if (g_disk->pauses == g_disk->arriveAfterPauses) {
    for (auto& f : g_disk->later) g_disk->files[f.first] = f.second;
    g_disk->busy.clear();
  }
  return g_disk->pauseAnswer;
}

class EpsReading : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallImageFormatServices();
    g_disk = &disk_;
    static const LoadFileSetFunctions opener{OpenFromDisk, CloseOnDisk};
    SetLoadFileSetFunctions(&opener);
    static const DcsPlateAccess access{ExistsOnDisk, OpensOnDisk, PauseOnDisk};
    SetDcsPlateAccess(&access);
    images_ = LibCountImages();
  }
  void TearDown() override {
    Release(&image_);
    SetLoadFileSetFunctions(nullptr);
    SetDcsPlateAccess(nullptr);
    RemoveImageFormatServices();
    g_disk = nullptr;
    EXPECT_EQ(LibCountImages(), images_);
  }

  // LoadImage of a file on the memory disk.
  int Load(const std::string& path) {
    InitMetadataCarrier(&main_, 0, nullptr);
    InitMetadataCarrier(&second_, 0, nullptr);
    Release(&image_);
    image_ = ImageRecord{};
    image_.mainMetadata = &main_;
    image_.secondMetadata = &second_;
    const int loaded = LoadImage(&image_, path.c_str(), 0, 0, nullptr, 1, 0, 0);
    FreeMetadataCarrier(&main_);
    FreeMetadataCarrier(&second_);
    image_.mainMetadata = image_.secondMetadata = nullptr;
    return loaded;
  }

  // ReadEpsFile alone on a file of the memory disk.
  int Read(const std::string& path) {
    Release(&image_);
    InitImageRecord(&image_);
    InputFileSet set{};
    if (!OpenFromDisk(&set, path.c_str())) return 0;
    return ReadEpsFile(&image_, &set);
  }

  // Sample c of pixel p in the writer's order (R, G, B; L, a, b; C, M, Y, K).
  uint8_t WriterSample(int32_t p, int32_t c) {
    const int32_t x = p % image_.width, y = p / image_.width;
    if (image_.channels == 3) return Sample(image_, x, y, 2 - c);
    return Sample(image_, x, y, c);
  }

  MemoryDisk disk_;
  ImageRecord image_{};
  MetadataCarrier main_{}, second_{};
  int images_ = 0;
};

Bytes WriteEps(int32_t w, int32_t h, int32_t channels, int32_t lab, int32_t hex, int32_t quality, const Bytes& rows) {
  EpsJob job(w, h, channels);
  job.context.labFlag = lab;
  job.context.asciiFlag = hex;
  job.context.qualityValue = quality;
  job.context.rowOrderFlag = 0;
  EXPECT_TRUE(WriteWholeEps(&job, rows));
  return job.output();
}

TEST_F(EpsReading, EveryUncompressedLayoutReadsBackEqual) {
  struct Case {
    int32_t channels, lab, hex;
  };
  const int32_t w = 13, h = 9;
  for (const Case& c : {Case{1, 0, 0}, Case{1, 0, 1}, Case{3, 0, 0}, Case{3, 0, 1}, Case{3, 1, 0}, Case{3, 1, 1},
                        Case{4, 0, 0}, Case{4, 0, 1}}) {
    const Bytes rows = PatternRows(w, h, c.channels);
    disk_.files["D:\\in\\pic.eps"] = WriteEps(w, h, c.channels, c.lab, c.hex, 0, rows);
    ASSERT_EQ(Load("D:\\in\\pic.eps"), 1) << c.channels << c.lab << c.hex;
    ASSERT_EQ(image_.width, w);
    ASSERT_EQ(image_.height, h);
    ASSERT_EQ(image_.channels, c.channels);
    EXPECT_EQ(image_.labFlag, c.lab);
    EXPECT_EQ(image_.resolution, 72);
    for (int32_t p = 0; p < w * h; ++p)
      for (int32_t k = 0; k < c.channels; ++k)
        ASSERT_EQ(WriterSample(p, k), rows[static_cast<size_t>(p * c.channels + k)]) << c.channels << " " << p;
  }
}

TEST_F(EpsReading, LabAAndBKeepTheFilesOffsetUntilTheLoaderTakesItOff) {
  const Bytes pixel{50, static_cast<uint8_t>(-5), 7};
  disk_.files["D:\\in\\lab.eps"] = WriteEps(1, 1, 3, 1, 0, 0, pixel);
  ASSERT_EQ(Read("D:\\in\\lab.eps"), 1);
  EXPECT_EQ(image_.fileKind, kFileKindOwnRaw);
  EXPECT_EQ(image_.labFlag, 1);
  ASSERT_TRUE(LockImageDib(&image_, 0));
  EXPECT_EQ(Sample(image_, 0, 0, 1), 123);  // a + 128
  EXPECT_EQ(Sample(image_, 0, 0, 2), 50);
}

TEST_F(EpsReading, JpegDataReadBackCloseToTheRows) {
  const int32_t w = 40, h = 24;
  for (int32_t channels : {1, 3, 4}) {
    Bytes rows(static_cast<size_t>(w) * h * channels);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(((i / channels) % w) * 4 + (i % channels) * 40);
    disk_.files["D:\\in\\jpeg.eps"] = WriteEps(w, h, channels, 0, 0, 95, rows);
    ASSERT_EQ(Load("D:\\in\\jpeg.eps"), 1) << channels;
    ASSERT_EQ(image_.channels, channels);
    double difference = 0;
    for (int32_t p = 0; p < w * h; ++p)
      for (int32_t k = 0; k < channels; ++k) difference += std::abs(WriterSample(p, k) - rows[static_cast<size_t>(p * channels + k)]);
    EXPECT_LT(difference / (w * h * channels), 3.0) << channels;
  }
}

TEST_F(EpsReading, TheFineBoundingBoxGivesTheResolution) {
  const Bytes rows = PatternRows(101, 2, 1);
  EpsJob job(101, 2, 1);
  job.context.resolution = 300;
  ASSERT_TRUE(WriteWholeEps(&job, rows));
  disk_.files["D:\\in\\fine.eps"] = job.output();
  ASSERT_EQ(Load("D:\\in\\fine.eps"), 1);
  EXPECT_NEAR(image_.resolution, 300, 1e-9);
}

TEST_F(EpsReading, ResourcesAndIptcComeBackIntoTheCarrier) {
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  SetIptcDatasetText(&carrier, 120, "A caption");
  MakeDefaultPhotoshopResources(&carrier);
  EpsJob job(4, 4, 3);
  job.context.carrier = &carrier;
  ASSERT_TRUE(WriteWholeEps(&job, PatternRows(4, 4, 3)));
  FreeMetadataCarrier(&carrier);
  disk_.files["D:\\in\\iptc.eps"] = job.output();
  InitMetadataCarrier(&main_, 0, nullptr);
  InitImageRecord(&image_);
  image_.mainMetadata = &main_;
  InputFileSet set{};
  ASSERT_TRUE(OpenFromDisk(&set, "D:\\in\\iptc.eps"));
  ASSERT_EQ(ReadEpsFile(&image_, &set), 1);
  char caption[64] = {};
  GetIptcDatasetText(&main_, 120, caption, sizeof caption);
  EXPECT_STREQ(caption, "A caption");
  EXPECT_GT(GetPhotoshopResourcesLength(&main_), 0);
  FreeMetadataCarrier(&main_);
  image_.mainMetadata = nullptr;
}

// A DCS of inverted rows (as the job hands them) read back as ink amounts.
class DcsReading : public EpsReading {
 protected:
  EpsJob* Write(int32_t dcs2, int32_t hex) {
    job_.reset(new EpsJob(w_, h_, 4));
    job_->context.dcs2Flag = dcs2;
    job_->context.asciiFlag = hex;
    std::snprintf(job_->context.outputPath, sizeof job_->context.outputPath, "D:\\in\\pic.eps");
    job_->context.cmykInkAmounts = 0;
    Bytes turned = rows_;
    for (auto& v : turned) v = static_cast<uint8_t>(255 - v);
    EXPECT_TRUE(WriteWholeDcs(job_.get(), turned));
    for (const std::string& name : job_->files.OutputOrder()) disk_.files[name] = job_->file(name);
    return job_.get();
  }
  void ExpectInkAmounts() {
    ASSERT_EQ(image_.channels, 4);
    ASSERT_EQ(image_.width, w_);
    ASSERT_EQ(image_.height, h_);
    for (int32_t p = 0; p < w_ * h_; ++p)
      for (int32_t k = 0; k < 4; ++k) ASSERT_EQ(WriterSample(p, k), rows_[static_cast<size_t>(p * 4 + k)]) << p;
  }
  const int32_t w_ = 11, h_ = 7;
  const Bytes rows_ = PatternRows(11, 7, 4);
  std::unique_ptr<EpsJob> job_;
};

TEST_F(DcsReading, BothFormatsReadBackAsTheInkAmounts) {
  for (int32_t dcs2 : {0, 1})
    for (int32_t hex : {0, 1}) {
      disk_.files.clear();
      Write(dcs2, hex);
      ASSERT_EQ(Load("D:\\in\\pic.eps"), 1) << dcs2 << hex;
      ExpectInkAmounts();
      char plates[4][256];
      EXPECT_EQ(GetLastDcsPlatePaths(plates), dcs2 ? 0 : 4);
      if (!dcs2) {
        EXPECT_STREQ(plates[3], "D:\\in\\pic.k");
      }
      EXPECT_EQ(disk_.files.count("D:\\in\\pic.c"), dcs2 ? 0u : 1u);  // plates stay for the engine
    }
}

TEST_F(DcsReading, TheReaderWaitsForPlatesAndGivesUpAfterTheLastRoundOrAStop) {
  Write(0, 0);
  const Bytes cyan = disk_.files["D:\\in\\pic.c"];
  disk_.files.erase("D:\\in\\pic.c");
  disk_.later["D:\\in\\pic.c"] = cyan;
  disk_.arriveAfterPauses = 20;
  ASSERT_EQ(Load("D:\\in\\pic.eps"), 1);
  EXPECT_EQ(disk_.pauses, 20);
  ExpectInkAmounts();

  disk_.files.erase("D:\\in\\pic.c");
  disk_.pauses = 0;
  disk_.arriveAfterPauses = -1;
  EXPECT_EQ(Load("D:\\in\\pic.eps"), 0);
  EXPECT_EQ(disk_.pauses, kDcsPlateWaitRounds - 1);

  disk_.pauses = 0;
  disk_.pauseAnswer = 0;  // a stop or hold request
  EXPECT_EQ(Load("D:\\in\\pic.eps"), 0);
  EXPECT_EQ(disk_.pauses, 1);

  disk_.files["D:\\in\\pic.c"] = cyan;
  disk_.busy = "D:\\in\\pic.m";
  disk_.pauses = 0;
  disk_.pauseAnswer = 1;
  disk_.arriveAfterPauses = 3;
  ASSERT_EQ(Load("D:\\in\\pic.eps"), 1);
  EXPECT_EQ(disk_.pauses, 3);
}

TEST_F(DcsReading, PlateNamesWrittenInMacintoshCharactersFindTheWindowsFiles) {
  Write(0, 0);
  std::string master(disk_.files["D:\\in\\pic.eps"].begin(), disk_.files["D:\\in\\pic.eps"].end());
  const size_t at = master.find("%%MagentaPlate: pic.m");
  ASSERT_NE(at, std::string::npos);
  master.replace(at, 21, "%%MagentaPlate: p\x8E.m");  // Mac Roman e acute
  disk_.files["D:\\in\\pic.eps"] = Bytes(master.begin(), master.end());
  disk_.files["D:\\in\\p\xE9.m"] = disk_.files["D:\\in\\pic.m"];
  ASSERT_EQ(Load("D:\\in\\pic.eps"), 1);
  char plates[4][256];
  ASSERT_EQ(GetLastDcsPlatePaths(plates), 4);
  EXPECT_STREQ(plates[1], "D:\\in\\p\xE9.m");
}

// Edits of a written file that make it unreadable.
struct Damage {
  const char* name;
  std::string from, to;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(DcsReading, BadPlateLinesNamesAndPlatesAreNotRead) {
  Write(1, 0);
  const Bytes dcs2 = disk_.files["D:\\in\\pic.eps"];
  const std::string text(dcs2.begin(), dcs2.end());
  const std::string cyan = LineStarting(text, "%%PlateFile: (Cyan)");
  for (const Damage& d :
       {Damage{"negative offset", cyan, "%%PlateFile: (Cyan) EPS #-00000800 000000800"},
        Damage{"the master as plate", cyan, "%%PlateFile: (Cyan) EPS #000000000 " + cyan.substr(cyan.size() - 9)},
        Damage{"beyond the data", cyan, "%%PlateFile: (Cyan) EPS #000000800 999999999"},
        Damage{"too short", cyan, "%%PlateFile: (Cyan) EPS #000000800 000000003"},
        Damage{"other colour name", "(Magenta)", "(Magenda)"},
        Damage{"colours line", "Cyan Magenta Yellow Black", "Cyan Magenta Yellow Green"}}) {
    const std::string bad = Replace(text, d.from, d.to);
    disk_.files["D:\\in\\bad.eps"] = Bytes(bad.begin(), bad.end());
    EXPECT_EQ(Load("D:\\in\\bad.eps"), 0) << d.name;
  }
  disk_.files.clear();
  Write(0, 0);
  const Bytes dcs1 = disk_.files["D:\\in\\pic.eps"];
  const std::string master(dcs1.begin(), dcs1.end());
  for (const Damage& d : {Damage{"folder above", "%%CyanPlate: pic.c", "%%CyanPlate: ..\\x\\pic.c"},
                          Damage{"slash", "%%CyanPlate: pic.c", "%%CyanPlate: a/pic.c"},
                          Damage{"drive", "%%CyanPlate: pic.c", "%%CyanPlate: C:pic.c"},
                          Damage{"itself", "%%CyanPlate: pic.c", "%%CyanPlate: pic.eps"},
                          Damage{"three names", "%%BlackPlate:", "%%BlackPlane:"}}) {
    const std::string bad = Replace(master, d.from, d.to);
    disk_.files["D:\\in\\pic.eps"] = Bytes(bad.begin(), bad.end());
    disk_.files["D:\\x\\pic.c"] = disk_.files["D:\\in\\pic.c"];
    disk_.files["D:\\in\\a\\pic.c"] = disk_.files["D:\\in\\pic.c"];
    disk_.pauses = 0;
    EXPECT_EQ(Load("D:\\in\\pic.eps"), 0) << d.name;
  }
  // A plate of another size, and a plate that is itself a DCS master.
  disk_.files["D:\\in\\pic.eps"] = dcs1;
  const Bytes yellow = disk_.files["D:\\in\\pic.y"];
  disk_.files["D:\\in\\pic.y"] = WriteEps(w_ + 1, h_, 1, 0, 0, 0, PatternRows(w_ + 1, h_, 1));
  EXPECT_EQ(Load("D:\\in\\pic.eps"), 0);
  disk_.files["D:\\in\\pic.y"] = dcs1;
  EXPECT_EQ(Load("D:\\in\\pic.eps"), 0);
  disk_.files["D:\\in\\pic.y"] = yellow;
  EXPECT_EQ(Load("D:\\in\\pic.eps"), 1);
}

TEST_F(EpsReading, HostileAndTruncatedFilesAreNotRead) {
  const Bytes rows = PatternRows(6, 5, 3);
  const Bytes good = WriteEps(6, 5, 3, 0, 0, 0, rows);
  const std::string text(good.begin(), good.end());
  std::vector<std::pair<std::string, Bytes>> cases;
  auto add = [&](const char* name, const std::string& t) { cases.emplace_back(name, Bytes(t.begin(), t.end())); };
  add("16-bit depth", Replace(text, "%ImageData: 6 5 8", "%ImageData: 6 5 16"));
  add("block size", Replace(text, " 3 1 6 1 \"", " 3 1 4 1 \""));
  add("mode", Replace(text, " 6 5 8 3 1", " 6 5 8 5 1"));
  add("data kind", Replace(text, " 6 1 \"beginimage\"", " 6 3 \"beginimage\""));
  add("no start string", Replace(text, "\"beginimage\"", "\""));
  add("no image data", Replace(text, "%ImageData:", "%ImageDat:"));
  add("no PostScript", Replace(text, "%!PS", "%!Ps"));
  add("huge size", Replace(text, "%ImageData: 6 5", "%ImageData: 60000000 5"));
  add("truncated", text.substr(0, text.size() - 60));
  add("data cut", text.substr(0, text.find("beginimage\n") + 20));
  Bytes dos(30, 0);
  dos[0] = 0xC5, dos[1] = 0xD0, dos[2] = 0xD3, dos[3] = 0xC6;
  struct Header {
    const char* name;
    uint32_t start, length;
  };
  for (const Header& h : {Header{"start past the end", 1000000, 4}, Header{"start below 30", 4, 100},
                          Header{"wrapping length", 30, 0xFFFFFFF0u}, Header{"length past the end", 30, 1000000}}) {
    Bytes b = dos;
    PutLe32(b, 4, h.start);
    PutLe32(b, 8, h.length);
    b.insert(b.end(), good.begin(), good.end());
    cases.emplace_back(h.name, b);
  }
  cases.emplace_back("short DOS header", Bytes(dos.begin(), dos.begin() + 20));
  for (const auto& c : cases) {
    disk_.files["D:\\in\\bad.eps"] = c.second;
    InitImageRecord(&image_);
    InputFileSet set{};
    ASSERT_TRUE(OpenFromDisk(&set, "D:\\in\\bad.eps"));
    EXPECT_EQ(ReadEpsFile(&image_, &set), 0) << c.first;
    EXPECT_EQ(image_.imageHandle, -1) << c.first;
  }
}

TEST_F(EpsReading, ResourceEndBeforeItsBeginIsNoBlock) {
  const std::string eps = "%!PS-Adobe-3.0\n%EndPhotoshop\n%BeginPhotoshop: 4\n%ABCD\n" +
                          [] {
                            const Bytes b = WriteEps(2, 2, 1, 0, 0, 0, PatternRows(2, 2, 1));
                            return std::string(b.begin() + 24, b.end());
                          }();
  disk_.files["D:\\in\\order.eps"] = Bytes(eps.begin(), eps.end());
  InitMetadataCarrier(&main_, 0, nullptr);
  InitImageRecord(&image_);
  image_.mainMetadata = &main_;
  InputFileSet set{};
  ASSERT_TRUE(OpenFromDisk(&set, "D:\\in\\order.eps"));
  EXPECT_EQ(ReadEpsFile(&image_, &set), 1);
  EXPECT_EQ(GetPhotoshopResourcesLength(&main_), 0);
  FreeMetadataCarrier(&main_);
  image_.mainMetadata = nullptr;
}

}  // namespace
