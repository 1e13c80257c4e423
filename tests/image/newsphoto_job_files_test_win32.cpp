// The newsphoto writer in the product: its companions are files of the job file set,
// its clock the system's.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_record.h"
#include "base/job_files.h"
#include "image/encoder_services.h"
#include "image/file_record_io.h"
#include "image/format_services.h"
#include "image/iim_object_output.h"
#include "image/iim_writer.h"
#include "image/metadata_carrier.h"
#include "newsphoto_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

// Turns the characters into Bytes so that Walk can take a file from disk as it takes one from
// memory.
Bytes FileBytes(const std::string& path) {
  const std::string s = ReadTestFile(path);
  return Bytes(s.begin(), s.end());
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The date and the offset from UTC of the machine, read from the system directly.
std::string SystemDate() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
  return text;
}

// Reads the clock twice, UTC first, so the difference is the zone offset plus the short time
// between the two calls.
std::string SystemOffset() {
  SYSTEMTIME utc, local;
  GetSystemTime(&utc);
  GetLocalTime(&local);
  FILETIME u, l;
  SystemTimeToFileTime(&utc, &u);
  SystemTimeToFileTime(&local, &l);
  // FILETIME counts 100 ns units, 600000000 to the minute, and integer division cuts towards zero.
  // Half a minute is therefore added away from zero first. At UTC-4 with 20 ms between the reads
  // the difference is -143999800000: plain division would give -239, with the half minute it gives
  // -240.
  const int64_t difference = static_cast<int64_t>((static_cast<uint64_t>(l.dwHighDateTime) << 32) | l.dwLowDateTime) -
                             static_cast<int64_t>((static_cast<uint64_t>(u.dwHighDateTime) << 32) | u.dwLowDateTime);
  const int64_t minutes = (difference + (difference < 0 ? -300000000 : 300000000)) / 600000000;
  const int64_t magnitude = minutes < 0 ? -minutes : minutes;
  char text[8];
  // The sign is printed apart from the magnitude, otherwise a negative offset would put a minus
  // into both fields. -210 minutes becomes "-0330".
  std::snprintf(text, sizeof text, "%c%02d%02d", minutes < 0 ? '-' : '+', static_cast<int>(magnitude / 60),
                static_cast<int>(magnitude % 60));
  return text;
}

class NewsphotoJobFiles : public testing::Test {
 protected:
  void SetUp() override {
    InstallImageFormatServices();
    ResetJobFileSet(GetCurrentJobFiles(), 0);
    InitMetadataCarrier(&carrier_, 0, nullptr);
    SetIptcDatasetText(&carrier_, 120, "Wire caption");
    output_ = folder_ / "photo.IIM";
  }
  void TearDown() override {
    // Runs after committed and abandoned jobs alike, and before folder_ is destroyed, so an
    // assertion that ends a test early still has its job files discarded.
    DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
    FreeMetadataCarrier(&carrier_);
    newsphoto::RemoveFormatServices();
  }
  // The job's part: the output file through the job file set, the writer fields.
  IimWriterState Writer(FileRecordSink* sink, int32_t channels) {
    // The files and clock fields are left unset here; the in-memory writer tests fill them. That
    // is what brings in the job file set and the system clock.
    IimWriterState w{};
    w.output = sink;
    w.outputPath = output_.c_str();
    w.width = 40, w.height = 24, w.channels = channels;
    w.resolution = 300;
    w.quality = 85;
    w.carrier = &carrier_;
    w.maxNameLength = 64;
    return w;
  }
  static void AddRows(IimWriterState* w) {
    // One strip of 8 equal rows serves for the whole picture: height 24 takes it at y = 0, 8 and
    // 16. The height has to stay a multiple of 8 for the strips to end with it.
    const Bytes rows(static_cast<size_t>(w->width) * w->channels * 8, 90);
    for (int32_t y = 0; y < w->height; y += 8) ASSERT_EQ(IimAddRows(w, rows.data(), 8), 1);
  }

  TempFolder folder_;
  std::string output_;
  MetadataCarrier carrier_;
};

TEST_F(NewsphotoJobFiles, CompanionsTakeTheirFinalNamesWithTheJob) {
  // A file of that name already lies in the folder: the companion takes the next.
  ASSERT_TRUE(WriteTestFile(folder_ / "photo_Y.IIM", "older"));
  // The output enters the job file set before the writer starts, and the companions join it in
  // IimAllocPlanes, so one commit renames all three.
  FileRecord main;
  ASSERT_EQ(CreateJobFileRecord(GetCurrentJobFiles(), &main, output_.c_str()), 1);
  FileRecordSink sink(&main);
  IimWriterState w = Writer(&sink, 3);
  ASSERT_EQ(IimAllocPlanes(&w), 1);
  EXPECT_EQ(std::string(w.companionPaths[0]), folder_ / "photo_M.IIM");
  EXPECT_EQ(std::string(w.companionPaths[1]), folder_ / "photo-2_Y.IIM");
  AddRows(&w);
  ASSERT_EQ(IimWriteJpegObjects(&w), 1);
  // The test opened the main record and closes it itself before the commit; the writer deals with
  // its companions.
  ASSERT_EQ(CloseFileRecord(&main), 1);
  // Nothing has its final name before the job commits.
  EXPECT_FALSE(IsFile((folder_ / "photo_M.IIM").c_str()));
  EXPECT_TRUE(IsFile((folder_ / "photo_M.IIM.tmp").c_str()));
  ASSERT_EQ(CommitJobFiles(GetCurrentJobFiles(), SystemJobFileSystem()), 1);
  for (const char* name : {"photo.IIM", "photo_M.IIM", "photo-2_Y.IIM"}) {
    std::vector<newsphoto::Found> d;
    ASSERT_TRUE(newsphoto::Walk(FileBytes(folder_ / name), &d)) << name;
    EXPECT_EQ(Text(newsphoto::ValueOf(d, 2, 120)), "Wire caption") << name;
    EXPECT_FALSE(IsFile((folder_ / name + ".tmp").c_str()));
  }
  EXPECT_EQ(ReadTestFile(folder_ / "photo_Y.IIM"), "older");
}

TEST_F(NewsphotoJobFiles, AnAbandonedJobLeavesNoCompanionBehind) {
  FileRecord main;
  ASSERT_EQ(CreateJobFileRecord(GetCurrentJobFiles(), &main, output_.c_str()), 1);
  FileRecordSink sink(&main);
  IimWriterState w = Writer(&sink, 3);
  ASSERT_EQ(IimAllocPlanes(&w), 1);
  // Releasing the writer lets go of the companions before the set is discarded, as CloseFileRecord
  // does for the main file.
  IimReleaseWriter(&w);
  CloseFileRecord(&main);
  DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
  for (const char* name : {"photo.IIM.tmp", "photo_M.IIM.tmp", "photo_Y.IIM.tmp", "photo_M.IIM"})
    EXPECT_FALSE(IsFile((folder_ / name).c_str())) << name;
}

// Run once more under other zones (tests/CMakeLists.txt).
TEST_F(NewsphotoJobFiles, SystemClockGivesTodayAndTheMachinesOffset) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A further attempt starts from an empty set, because the one before ended in a discard.
    ResetJobFileSet(GetCurrentJobFiles(), 0);
    FileRecord main;
    ASSERT_EQ(CreateJobFileRecord(GetCurrentJobFiles(), &main, output_.c_str()), 1);
    FileRecordSink sink(&main);
    IimWriterState w = Writer(&sink, 1);
    // The two dates enclose everything the writer does, so when they agree the date it wrote must
    // be the same one, whichever step read the clock.
    const std::string before = SystemDate();
    ASSERT_EQ(IimAllocPlanes(&w), 1);
    AddRows(&w);
    ASSERT_EQ(IimWriteJpegObjects(&w), 1);
    ASSERT_EQ(CloseFileRecord(&main), 1);
    const std::string after = SystemDate();
    std::vector<newsphoto::Found> d;
    // The job is not committed, so the finished bytes still lie under the temporary name.
    ASSERT_TRUE(newsphoto::Walk(FileBytes(output_ + ".tmp"), &d));
    // Discarding comes before the midnight check so that an attempt to be repeated leaves nothing
    // behind either.
    DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
    if (before != after) continue;  // midnight passed while writing
    EXPECT_EQ(Text(newsphoto::ValueOf(d, 1, 70)), before);
    const std::string time = Text(newsphoto::ValueOf(d, 1, 80));
    // Six digits of time and five characters of offset. The offset alone is compared, since the
    // seconds have moved on by now.
    ASSERT_EQ(time.size(), 11u);
    EXPECT_EQ(time.substr(6), SystemOffset());
    return;
  }
  FAIL() << "the date kept changing";
}

}  // namespace
