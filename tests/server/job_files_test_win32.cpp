// Job files on real folders under Wine: a job read, converted into the temporary
// folder and finished; a refused job; the volumes of the Macintosh file services from
// the registry; a link below a root.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/job_files.h"
#include "server/drive_unc_cache.h"
#include "server/job_files_reader.h"
#include "tests/support/temp_folder.h"

namespace {

// GetFileAttributesA answers for folders as well as files, so this also serves for checking that a
// temporary folder is gone. Every failure of the call counts as absence.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Builds the complete answer file, CRLF line ends included, so the tests compare the whole content
// and would notice an extra or missing line. A refused job has "none" as its output.
std::string Result(const std::string& output, int error, const std::string& text) {
  return "[PRF]\r\nOUTPUT_FILE=" + output + "\r\nERROR=" + std::to_string(error) + "\r\nERROR_STRING=" + text + "\r\n";
}

// Each test gets its own folder tree, channel and request. Read, Convert and FinishJobForChannel
// run in that order, because they hand the job on through state_, request_ and written_.
class JobFilesOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    // CreateDirectoryA makes one level at a time, so "Images" has to come before "Images\\News".
    for (const char* name : {"In", "Out", "Images", "Images\\News"}) {
      CreateDirectoryA((folder_ / name).c_str(), nullptr);
    }
    // This line ties the Macintosh folder to the one on disk: "Server HD:Images:News:pic1" in a
    // job becomes Images\News\pic1 below the test's folder.
    ASSERT_TRUE(WriteTestFile(folder_ / "AliasPath", folder_ / "Images=Server HD:Images\r\n"));
    ASSERT_TRUE(WriteTestFile(folder_ / "Images\\News\\pic1", "picture"));
    channel_ = std::make_unique<ChannelRecord>();
    InitChannelRecord(channel_.get());
    std::strcpy(channel_->inputFolder, (folder_ / "In").c_str());
    std::strcpy(channel_->outputFolder, (folder_ / "Out").c_str());
    request_ = std::make_unique<JobRequest>();
    ResetJobFileState(&state_);
    ResetJobFileSet(&written_, 0);
    // The array has no initialiser, so its values are indeterminate until this loop has filled
    // every slot.
    for (int32_t& value : overrides_) value = -1;
  }
  int Read(const std::string& keys) {
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so compile
    // only in void functions.
    EXPECT_TRUE(WriteTestFile(job_, "[QDL]\r\n" + keys));
    // The request enters with the path of the job file itself. Once a job is accepted, the same
    // field holds the path of the picture it names.
    std::strcpy(request_->inputPath, job_.c_str());
    return ReadJobFileIntoRequest(&state_, SystemJobFileServices(), folder_.path().c_str(), channel_.get(),
                                  request_.get(), overrides_);
  }
  // The conversion's file in the temporary folder, under the name naming chose.
  void Convert(const std::string& name, const std::string& bytes) {
    // Has to follow an accepted Read. It puts the output path into the request, of which only the
    // folder is kept here; name replaces everything after the last backslash.
    ApplyJobOutputPath(&state_, request_.get());
    std::string path = request_->outputPath;
    const std::string folder = path.substr(0, path.rfind('\\'));
    path = folder + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    // A failing ASSERT leaves only Convert, not the test that called it, so later failures in that
    // test may be mere consequences.
    ASSERT_TRUE(WriteTestFile(path, bytes));
    // FinishJobForChannel receives this request, so it must name the file that was really written.
    std::strcpy(request_->outputPath, path.c_str());
    char temporary[kJobFilePathBytes];
    ASSERT_EQ(1, AddJobFile(&written_, path.c_str(), temporary, sizeof temporary));
    // Marks the file just added as committed, so that the set handed to FinishJobForChannel has no
    // uncommitted entry.
    written_.committed = written_.count;
  }

  TempFolder folder_;
  // Members are initialised in the order of their declaration, so folder_ must stay above job_ and
  // result_, which are built from it.
  std::string job_ = folder_ / "In\\job1.qdl";
  std::string result_ = folder_ / "In\\job1.prf";
  std::unique_ptr<ChannelRecord> channel_;
  std::unique_ptr<JobRequest> request_;
  JobFileState state_;
  JobFileSet written_;
  int32_t overrides_[kJobOverrideValues];
};

TEST_F(JobFilesOnDisk, AMacintoshJobEndsInPlaceWithItsAnswer) {
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:News:pic1\r\n"
                                   "O_OUTPUT_IMAGENAME=pic1out\r\nM_REMOVE_INPUT_FILE=0\r\nM_SET_EXTENSION=1\r\n"));
  EXPECT_EQ(folder_ / "Images\\News\\pic1", request_->inputPath);
  Convert("pic1out.tif", "tiff bytes");
  ASSERT_EQ(1, FinishJobForChannel(&state_, SystemJobFileServices(), channel_.get(), request_.get(), &written_, 1));
  EXPECT_EQ("tiff bytes", ReadTestFile(folder_ / "Out\\pic1out.tif"));
  EXPECT_EQ(Result(folder_ / "Out\\pic1out.tif", 0, "No Error"), ReadTestFile(result_));
  // Neither a half-written answer nor the temporary folder may remain once the job is finished.
  EXPECT_FALSE(Exists(result_ + ".tmp"));
  EXPECT_FALSE(Exists(folder_ / "Out\\qdltmp"));
  EXPECT_EQ("picture", ReadTestFile(folder_ / "Images\\News\\pic1"));
}

TEST_F(JobFilesOnDisk, AFileOutsideTheOutputFolderStaysAndTheInputGoesLast) {
  // Takes the wanted name beforehand. The job's own file must then land beside it as done-2.tif,
  // and the answer must report that changed name.
  ASSERT_TRUE(WriteTestFile(folder_ / "Images\\done.tif", "theirs"));
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:News:pic1\r\n"
                                   "M_OUTPUT_FILE=Server HD:Images:done.tif\r\nM_REMOVE_INPUT_FILE=1\r\n"
                                   "M_SET_EXTENSION=1\r\nO_COPY_INPUT_FILE=" +
                                   (folder_ / "Out\\Copies\\pic1") + "\r\n"));
  Convert("done.tif", "ours");
  ASSERT_EQ(1, FinishJobForChannel(&state_, SystemJobFileServices(), channel_.get(), request_.get(), &written_, 1));
  EXPECT_EQ("theirs", ReadTestFile(folder_ / "Images\\done.tif"));
  EXPECT_EQ("ours", ReadTestFile(folder_ / "Images\\done-2.tif"));
  // The copy has to be made before the input is deleted: both are asked for in this job, and the
  // copy must still hold the picture's bytes.
  EXPECT_EQ("picture", ReadTestFile(folder_ / "Out\\Copies\\pic1"));
  EXPECT_FALSE(Exists(folder_ / "Images\\News\\pic1"));
  EXPECT_EQ(Result(folder_ / "Images\\done-2.tif", 0, "No Error"), ReadTestFile(result_));
}

TEST_F(JobFilesOnDisk, ARefusedJobIsAnsweredAndDeletedAndTouchesNothingElse) {
  // The two ".." parts would climb from Images past the test's own folder, so the job is refused
  // while its path is being read, before any conversion.
  ASSERT_EQ(kJobFileRejected, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:..:..:x\r\n"));
  EXPECT_EQ(Result("none", 1, "M_INPUT_FILE Path not allowed"), ReadTestFile(result_));
  EXPECT_FALSE(Exists(job_));
  EXPECT_EQ("picture", ReadTestFile(folder_ / "Images\\News\\pic1"));
}

TEST_F(JobFilesOnDisk, AnOutputThroughALinkIsNotAllowed) {
  const char* unixPath = std::getenv("PLATEWELL_LINK_TREE");
  if (!unixPath) GTEST_SKIP() << "PLATEWELL_LINK_TREE is not set (run through ctest)";
  // Wine by default maps Z: to the root of the Unix file system. The slashes are turned round
  // because a job path containing "/" is refused for its form, which would hide the link check.
  std::string root = std::string("Z:") + unixPath;
  for (char& c : root) c = c == '/' ? '\\' : c;
  std::strcpy(channel_->outputFolder, (root + "\\top").c_str());
  ASSERT_EQ(kJobFileRejected, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:News:pic1\r\n"
                                   "M_OUTPUT_FILE=" + root + "\\top\\link\\x.tif\r\n"));
  EXPECT_EQ(Result("none", 1, "M_OUTPUT_FILE Path not allowed"), ReadTestFile(result_));
  // The same root with sub in place of link is accepted, which shows that the link caused the
  // refusal above. It also shows that a refused job leaves state_ and request_ usable for the next
  // one.
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:News:pic1\r\n"
                                   "M_OUTPUT_FILE=" + root + "\\top\\sub\\x.tif\r\nM_REMOVE_INPUT_FILE=0\r\n"
                                   "M_SET_EXTENSION=0\r\n"));
}

TEST(MacVolumesOnDisk, TheVolumesOfTheRegistryTranslate) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMacVolumesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                           &key, nullptr));
  // A REG_MULTI_SZ ends each string with a zero and the list with one more. The literal's implicit
  // terminator is that last zero, so the size must be sizeof value and not a string length.
  const char value[] = "MaxUses=-1\0Path=D:\\Photo volume\0Properties=1\0";
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Photos", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(value),
                                          sizeof value));
  // A value of another type under the same key must be passed over, hence the count of 1 below.
  // The size 2 is the "x" and its zero.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Not a volume", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2));
  auto list = std::make_unique<MacVolumeList>();
  SystemJobFileServices().ReadMacVolumes(list.get());
  // The values are removed before the first check of the list, so a failing ASSERT there cannot
  // leave them in the registry for later runs.
  RegDeleteValueA(key, "Photos");
  RegDeleteValueA(key, "Not a volume");
  RegCloseKey(key);
  ASSERT_EQ(1, list->count);
  EXPECT_STREQ("Photos", list->volumes[0].name);
  EXPECT_STREQ("D:\\Photo volume", list->volumes[0].path);
  // The translation works in place and can lengthen the text: here 16 characters become 25, so the
  // buffer must be larger than the Macintosh path.
  char path[256] = "Photos:2024:pic1";
  EXPECT_EQ(1, TranslateMacPath(path, nullptr, *list, GetCaseFold()));
  EXPECT_STREQ("D:\\Photo volume\\2024\\pic1", path);
}

TEST(DriveUncOnDisk, ALocalDriveHasNoNetworkForm) {
  // The starting "x" shows that the function itself empties the buffer when it returns 0.
  char out[256] = "x";
  EXPECT_EQ(0, MapDriveToUnc(out, "C:\\windows"));
  EXPECT_STREQ("", out);
}

}  // namespace
