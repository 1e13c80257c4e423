// The EPS and DCS writer on real files: outputs through the job file set (DCS 1.0
// plates renamed before their master, a name on disk left alone), scratch files in the
// temporary folder gone afterwards, a disk that fills up leaving nothing behind, and the
// written DCS read back through image loading.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/job_files.h"
#include "eps_test_support.h"
#include "image/eps_files.h"
#include "image/eps_reader.h"
#include "image/format_services.h"
#include "image/image_loading.h"
#include "image/image_operations.h"
#include "image_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> FilesIn(const std::string& folder, const std::string& pattern = "*") {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

std::string TemporaryFolder() {
  char path[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof path, path);
  std::string folder(path, n);
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// The small disk the test script mounts, as a Windows path; empty when there is none.
std::string FullDiskFolder() {
  const char* unixPath = std::getenv("PLATEWELL_EPS_FULL_DISK");
  if (!unixPath || !*unixPath) return "";
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path) c = c == '/' ? '\\' : c;
  if (Exists(path + "-unavailable")) return "";
  return path;
}

class EpsJobFilesWin32 : public ::testing::Test {
 protected:
  void SetUp() override { ResetJobFileSet(GetCurrentJobFiles(), 0); }
  void TearDown() override { DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem()); }

  // A job over the real files, writing `name` in `folder`.
  static void OnDisk(EpsJob* job, const std::string& folder, const char* name) {
    job->context.files = GetJobEpsFileServices();
    std::snprintf(job->context.outputPath, sizeof job->context.outputPath, "%s\\%s", folder.c_str(), name);
  }
};

TEST_F(EpsJobFilesWin32, Dcs1PlatesAreRenamedBeforeTheMasterAndANameOnDiskIsLeftAlone) {
  TempFolder folder;
  ASSERT_TRUE(WriteTestFile(folder / "pic.c", "an older plate"));
  EpsJob job(16, 12, 4);
  OnDisk(&job, folder.path(), "pic.eps");
  job.context.cmykInkAmounts = 0;
  ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(16, 12, 4)));
  JobFileSet* set = GetCurrentJobFiles();
  ASSERT_EQ(set->count, 5);
  const char* finals[5] = {"pic-2.c", "pic.m", "pic.y", "pic.k", "pic.eps"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::string(set->finalPath[i]), folder / finals[i]);
    if (i > 0) {
      EXPECT_FALSE(Exists(folder / finals[i]));  // only the temporaries so far
    }
  }
  ASSERT_EQ(CommitJobFiles(set, SystemJobFileSystem()), 1);
  for (const char* name : finals) EXPECT_TRUE(Exists(folder / name)) << name;
  EXPECT_EQ(ReadTestFile(folder / "pic.c"), "an older plate");
  EXPECT_EQ(FilesIn(folder.path(), "*.tmp").size(), 0u);
  const std::string master = ReadTestFile(folder / "pic.eps");
  EXPECT_NE(master.find("%%CyanPlate: pic-2.c\r\n"), std::string::npos);
  ResetJobFileSet(set, 0);

  // The product's loader and plate checks read the set back, and leave the plates.
  InstallImageFormatServices();
  ImageRecord image{};
  ASSERT_EQ(LoadImage(&image, (folder / "pic.eps").c_str(), 0, 0, nullptr, 1, 0, 0), 1);
  EXPECT_EQ(image.channels, 4);
  EXPECT_EQ(image.width, 16);
  const Bytes rows = PatternRows(16, 12, 4);
  // Rows of "255 = no ink" come back as ink amounts.
  EXPECT_EQ(Sample(image, 3, 5, 2), 255 - rows[static_cast<size_t>((5 * 16 + 3) * 4 + 2)]);
  char plates[4][256];
  ASSERT_EQ(GetLastDcsPlatePaths(plates), 4);
  EXPECT_EQ(std::string(plates[0]), folder / "pic-2.c");
  EXPECT_TRUE(Exists(plates[3]));
  Release(&image);
  RemoveImageFormatServices();
}

TEST_F(EpsJobFilesWin32, Dcs2ScratchFilesLeaveNothingInTheTemporaryFolder) {
  const std::string temp = TemporaryFolder();
  const size_t before = FilesIn(temp, "DC*.tmp").size() + FilesIn(temp, "PI1*.tmp").size();
  TempFolder folder;
  ImageRecord proof{};
  ASSERT_TRUE(CreateImage(&proof, 8, 6, 1));
  EpsJob job(16, 12, 4);
  OnDisk(&job, folder.path(), "two.eps");
  job.context.dcs2Flag = 1;
  job.context.asciiFlag = 1;
  job.context.proofImage = &proof;
  ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(16, 12, 4)));
  FreeImage(&proof);
  EXPECT_EQ(FilesIn(temp, "DC*.tmp").size() + FilesIn(temp, "PI1*.tmp").size(), before);
  ASSERT_EQ(CommitJobFiles(GetCurrentJobFiles(), SystemJobFileSystem()), 1);
  const std::string text = ReadTestFile(folder / "two.eps");
  EXPECT_NE(text.find("%%PlateFile: (Cyan) EPS #"), std::string::npos);
  EXPECT_NE(text.find("%ImageData: 8 6 8 1 0 8 2"), std::string::npos);
}

TEST_F(EpsJobFilesWin32, ADiskThatFillsLeavesNoPlateMasterOrTemporaryFile) {
  const std::string disk = FullDiskFolder();
  if (disk.empty()) GTEST_SKIP() << "no small disk prepared";
  char oldTemp[MAX_PATH + 1] = {};
  const DWORD hadTemp = GetEnvironmentVariableA("TMP", oldTemp, sizeof oldTemp);
  // Scratch files go to the same small disk.
  SetEnvironmentVariableA("TMP", (disk + "\\").c_str());
  // A small job fits on the disk (its files then go again with the job's discard).
  {
    EpsJob small(8, 8, 4);
    OnDisk(&small, disk, "small.eps");
    small.context.dcs2Flag = 1;
    small.context.asciiFlag = 1;
    EXPECT_EQ(WriteWholeDcs(&small, PatternRows(8, 8, 4)), 1);
    DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
    EXPECT_EQ(FilesIn(disk).size(), 0u);
  }
  struct Case {
    int32_t dcs2, hex;
  };
  for (const Case& c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
    EpsJob job(160, 160, 4);
    OnDisk(&job, disk, "full.eps");
    job.context.dcs2Flag = c.dcs2;
    job.context.asciiFlag = c.hex;
    EXPECT_EQ(WriteWholeDcs(&job, PatternRows(160, 160, 4)), 0) << c.dcs2 << c.hex;
    DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
    EXPECT_EQ(FilesIn(disk).size(), 0u) << c.dcs2 << c.hex << (FilesIn(disk).empty() ? "" : FilesIn(disk)[0]);
  }
  SetEnvironmentVariableA("TMP", hadTemp ? oldTemp : nullptr);
}

}  // namespace
