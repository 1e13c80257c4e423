// Job files through the pipeline's calls, on files held in memory: reading the keys
// into the request, the refused jobs and their answers, and the finishing steps
// after a conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/job_files.h"
#include "server/job_files_reader.h"
#include "tests/support/memory_job_files.h"

namespace {

constexpr const char* kHome = "C:\\Platewell";
constexpr const char* kJob = "D:\\In\\job1.qdl";
constexpr const char* kResult = "D:\\In\\job1.prf";
constexpr const char* kPicture = "D:\\Images\\News\\pic1";

// Spells out the whole answer file, so the tests compare every byte, line ends included.
std::string Result(const std::string& output, int error, const std::string& text) {
  return "[PRF]\r\nOUTPUT_FILE=" + output + "\r\nERROR=" + std::to_string(error) + "\r\nERROR_STRING=" + text + "\r\n";
}

// Plays the part of the pipeline around a job file. Read stores the job file and fills request_,
// state_ and overrides_ from it, Convert leaves an output in the temporary folder and lists it in
// written_, and Finish moves the listed files to their final places and writes the answer. The
// calls have to come in this order, because each works on what the one before left in these
// members.
class JobFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel_ = std::make_unique<ChannelRecord>();
    InitChannelRecord(channel_.get());
    std::strcpy(channel_->inputFolder, "D:\\In");
    std::strcpy(channel_->outputFolder, "D:\\Out");
    std::memset(&request_, 0, sizeof request_);
    ResetJobFileState(&state_);
    ResetJobFileSet(&written_, 0);
    // Makes the Macintoshes' "Server HD:Images" stand for D:\Images. Tests use paths below that
    // folder as inputs and outputs, while C:\Windows and C:\Elsewhere are refused.
    files_.Put(std::string(kHome) + "\\AliasPath", "D:\\Images=Server HD:Images\r\n");
    files_.Put(kPicture, "picture bytes");
  }

  // C.4 and C.5 for the job file with these keys after "[QDL]".
  int Read(const std::string& keys, const char* jobPath = kJob) {
    files_.Put(jobPath, "[QDL]\r\n" + keys);
    std::strcpy(request_.inputPath, jobPath);
    // -1 means "not given", so a value of an earlier read cannot pass for one of this job.
    for (int32_t& value : overrides_) value = -1;
    ResetJobFileState(&state_);
    return ReadJobFileIntoRequest(&state_, files_, kHome, channel_.get(), &request_, overrides_);
  }
  // What a conversion leaves: its file in the temporary folder, named as naming chose.
  void Convert(const std::string& writtenName, const std::string& bytes = "output") {
    // Puts the path in the temporary folder into the request; the lines below keep its folder and
    // change only the name.
    ApplyJobOutputPath(&state_, &request_);
    std::string path = request_.outputPath;
    path = path.substr(0, path.rfind('\\') + 1) + writtenName;
    std::strcpy(request_.outputPath, path.c_str());
    char temporary[kJobFilePathBytes];
    // An ASSERT leaves only this function, not the test that called it, and it requires a void
    // return type.
    ASSERT_EQ(1, AddJobFile(&written_, path.c_str(), temporary, sizeof temporary));
    files_.CreateFolderPath(path.substr(0, path.rfind('\\')).c_str());
    files_.Put(path, bytes);
    // Stands for the commit step: the files already have their own names, so the path in temporary
    // goes unused.
    written_.committed = written_.count;
  }
  // A last of 1 marks the final channel of the job. Only then may the input be copied or deleted,
  // as the other channels still have to read it.
  int Finish(int last) { return FinishJobForChannel(&state_, files_, channel_.get(), &request_, &written_, last); }

  MemoryJobFiles files_;
  std::unique_ptr<ChannelRecord> channel_;
  JobRequest request_;
  JobFileState state_;
  JobFileSet written_;
  int32_t overrides_[kJobOverrideValues];
};

TEST_F(JobFilesTest, MacintoshPathWithAliasAndImageNameEndsInPlace) {
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=Server HD:Images:News:pic1\r\n"
                                   "O_OUTPUT_IMAGENAME=pic1out\r\nM_REMOVE_INPUT_FILE=0\r\nM_SET_EXTENSION=1\r\n"));
  EXPECT_STREQ(kPicture, request_.inputPath);
  ApplyJobOutputPath(&state_, &request_);
  // No extension yet: it comes from the name the conversion writes, here pic1out.tif, because
  // M_SET_EXTENSION is 1.
  EXPECT_STREQ("D:\\Out\\qdltmp\\pic1out", request_.outputPath);
  Convert("pic1out.tif", "tiff");
  ASSERT_EQ(1, Finish(1));
  EXPECT_EQ("tiff", files_.Get("D:\\Out\\pic1out.tif"));
  EXPECT_EQ(Result("D:\\Out\\pic1out.tif", 0, "No Error"), files_.Get(kResult));
  EXPECT_STREQ("D:\\Out\\pic1out.tif", GetJobFinalOutputPath(&state_));
  // The request now holds the final path too, so later steps do not look for the file in the
  // temporary folder.
  EXPECT_STREQ("D:\\Out\\pic1out.tif", request_.outputPath);
  EXPECT_TRUE(files_.Has(kPicture));  // kept
  // The temporary folder is removed once it is empty.
  EXPECT_FALSE(files_.HasFolder("D:\\Out\\qdltmp"));
  EXPECT_FALSE(files_.Has(std::string(kResult) + ".tmp"));
  for (const std::string& file : files_.Files()) EXPECT_EQ(std::string::npos, file.find("qdltmp")) << file;
}

TEST_F(JobFilesTest, TheResultIsWrittenWholeThenRenamedOverTheOldOne) {
  files_.Put(kResult, "an answer before");
  EXPECT_EQ(1, WriteJobResultFile(files_, kJob, "D:\\Out\\x.tif", 0, "No Error"));
  EXPECT_EQ(Result("D:\\Out\\x.tif", 0, "No Error"), files_.Get(kResult));
  // Guards the index below, as size() - 2 would wrap around on a shorter list.
  ASSERT_GE(files_.changes.size(), 2u);
  EXPECT_EQ("write D:\\In\\job1.prf.tmp", files_.changes[files_.changes.size() - 2]);
  // The rename comes last, so whoever waits for the .prf file never finds half an answer.
  EXPECT_EQ("move D:\\In\\job1.prf.tmp > D:\\In\\job1.prf", files_.changes.back());
  // A job file without an extension gets one.
  EXPECT_EQ(1, WriteJobResultFile(files_, "D:\\In\\plain", "none", 1, "Unknown Error"));
  EXPECT_EQ(Result("none", 1, "Unknown Error"), files_.Get("D:\\In\\plain.prf"));
}

struct RefusedCase {
  const char* keys;
  const char* text;
};

TEST_F(JobFilesTest, RefusedJobsAnswerTheirKeyAndTouchNothing) {
  // Any refused job that still wrote to or cleared the output folder would show on this file.
  files_.Put("D:\\Out\\sentinel.tif", "sentinel");
  // Covers paths that climb out with "..", folders not allowed, a volume without an alias, the
  // device names CON and nul.tif, image names that are paths, and missing keys. A value that
  // begins with '!' counts as missing. The answer names the key at fault.
  const RefusedCase cases[] = {
      {"M_INPUT_FILE=Server HD:Images:..:..:Windows:win.ini", "M_INPUT_FILE Path not allowed"},
      {"M_INPUT_FILE=C:\\Windows\\win.ini", "M_INPUT_FILE Path not allowed"},
      {"M_INPUT_FILE=Unknown HD:pic1", "M_INPUT_FILE Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_OUTPUT_FILE=D:\\Out\\CON", "M_OUTPUT_FILE Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_OUTPUT_FILE=C:\\Windows\\x.tif", "M_OUTPUT_FILE Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nO_OUTPUT_IMAGENAME=..", "O_OUTPUT_IMAGENAME Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nO_OUTPUT_IMAGENAME=a\\b", "O_OUTPUT_IMAGENAME Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nO_OUTPUT_IMAGENAME=nul.tif", "O_OUTPUT_IMAGENAME Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_REMOVE_INPUT_FILE=1\r\nM_SET_EXTENSION=1\r\n"
       "O_COPY_INPUT_FILE=C:\\Elsewhere\\pic1",
       "O_COPY_INPUT_FILE Path not allowed"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_REMOVE_INPUT_FILE=1\r\nM_SET_EXTENSION=1\r\n"
       "O_COPY_INPUT_FILE=Server HD:Images:copy",
       "O_COPY_INPUT_FILE Path not allowed"},  // the copy target is not translated
      {"M_OUTPUT_FILE=D:\\Out\\x.tif", "M_INPUT_FILE Parameter missing"},
      {"M_INPUT_FILE=!D:\\Images\\News\\pic1", "M_INPUT_FILE Parameter missing"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_SET_EXTENSION=1", "M_REMOVE_INPUT_FILE Parameter missing"},
      {"M_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_REMOVE_INPUT_FILE=1", "M_SET_EXTENSION Parameter missing"},
  };
  for (const RefusedCase& c : cases) {
    // Forgets the previous case, so that the count below is for this job alone.
    files_.changes.clear();
    EXPECT_EQ(kJobFileRejected, Read(std::string("M_RETURN_PRF=1\r\n") + c.keys + "\r\n")) << c.keys;
    EXPECT_EQ(Result("none", 1, c.text), files_.Get(kResult)) << c.keys;
    EXPECT_FALSE(files_.Has(kJob)) << c.keys;
    // The state no longer counts as a job, so later steps do not answer a second time.
    EXPECT_EQ(0, state_.isJob) << c.keys;
    EXPECT_EQ("picture bytes", files_.Get(kPicture)) << c.keys;
    EXPECT_EQ("sentinel", files_.Get("D:\\Out\\sentinel.tif")) << c.keys;
    // Nothing but the answer and the job file changed.
    ASSERT_EQ(3u, files_.changes.size()) << c.keys;
    // The two changes before it are the writing of the answer and its rename. The job file goes
    // last, so it is still there if the answer was not finished.
    EXPECT_EQ("delete D:\\In\\job1.qdl", files_.changes[2]) << c.keys;
  }
}

TEST_F(JobFilesTest, WithoutAResultWantedNothingIsAnswered) {
  // The job file is deleted even without an answer, so it does not stay in the input folder to be
  // read again.
  EXPECT_EQ(kJobFileRejected, Read("M_OUTPUT_FILE=D:\\Out\\x.tif\r\n"));  // no M_RETURN_PRF
  EXPECT_FALSE(files_.Has(kJob));
  EXPECT_FALSE(files_.Has(kResult));
  EXPECT_EQ(kJobFileRejected, Read("M_RETURN_PRF=0\r\n"));  // and no M_INPUT_FILE
  EXPECT_FALSE(files_.Has(kJob));
  EXPECT_FALSE(files_.Has(kResult));
}

TEST_F(JobFilesTest, OtherFilesAreNoJobs) {
  files_.Put("D:\\In\\photo.jpg", std::string("\xFF\xD8\xFF\xE0", 4));
  std::strcpy(request_.inputPath, "D:\\In\\photo.jpg");
  EXPECT_EQ(0, IsJobFile(files_, "D:\\In\\photo.jpg"));
  // The input path is left as it was, so the file can be converted as an ordinary picture.
  EXPECT_EQ(kJobFileNotAJob, ReadJobFileIntoRequest(&state_, files_, kHome, channel_.get(), &request_, overrides_));
  EXPECT_STREQ("D:\\In\\photo.jpg", request_.inputPath);
  files_.Put("D:\\In\\lower.qdl", "[qdl]\r\nM_RETURN_PRF=0\r\n");
  EXPECT_EQ(1, IsJobFile(files_, "D:\\In\\lower.qdl"));
}

TEST_F(JobFilesTest, AJobFileOver64KiBIsAnUnknownError) {
  const std::string keys = "M_RETURN_PRF=1\r\nM_INPUT_FILE=" + std::string(kPicture) + "\r\n";
  // The 65536 semicolons alone reach the limit and the keys pass it. They form a comment line, so
  // nothing but the size is wrong with this job.
  EXPECT_EQ(kJobFileRejected, Read(keys + std::string(65536, ';')));
  EXPECT_EQ(Result("none", 1, "Unknown Error"), files_.Get(kResult));
  EXPECT_FALSE(files_.Has(kJob));
}

TEST_F(JobFilesTest, OptionsFillTheOverrideRecordAndTheColours) {
  ASSERT_EQ(kJobFileAccepted,
            Read("M_RETURN_PRF=0\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_OUTPUT_FILE=D:\\Out\\o.jpg\r\n"
                 "M_REMOVE_INPUT_FILE=1\r\nM_SET_EXTENSION=0\r\nO_OUTPUT_COLOR=cmyk\r\nO_OUTPUT_RES_DPI=300\r\n"
                 "O_AUTOCONTRAST=1\r\nO_UNSHARPMASK=0\r\nO_CROP_LEFT=12.5\r\nO_CROP_TOP=1250\r\n"
                 "O_CROP_RIGHT=99999999999.5\r\nO_WIDTH_INCH=3\r\nO_WIDTH_CM=2.54\r\nO_ROTATE=-90\r\n"));
  // In order: contrast, sharpening, dpi, left, top, right, bottom, width, rotation. "12.5" and
  // "1250" both give 1250, the right edge is out of range and the bottom not given, so both are
  // -1. The width in centimetres wins over the one in inches, and -90 becomes 270.
  const int32_t expected[kJobOverrideValues] = {1, 0, 300, 1250, 1250, -1, -1, 1000, 270};
  for (uint32_t i = 0; i < kJobOverrideValues; ++i) EXPECT_EQ(expected[i], overrides_[i]) << i;
  EXPECT_EQ(1, state_.removeInput);
  EXPECT_EQ(0, state_.setExtension);
  EXPECT_EQ(0, JobKeepsInput(&state_));
  // A black-and-white target stays as it is; the colour of the job replaces only the others, here
  // with 3 for CMYK.
  request_.targetColour[0] = 0;
  request_.targetColour[1] = request_.targetColour[2] = 1;
  ApplyJobOutputColour(&state_, &request_);
  EXPECT_EQ(0, request_.targetColour[0]);
  EXPECT_EQ(3, request_.targetColour[1]);
  EXPECT_EQ(3, request_.targetColour[2]);
  // The temporary folder lies beside the final place of the file, so the last step is a move
  // within one folder tree.
  EXPECT_STREQ("D:\\Out\\qdltmp\\o.jpg", state_.temporaryOutputPath);
}

TEST_F(JobFilesTest, WithoutOutputKeysTheOutputTakesTheJobFilesName) {
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_OUTPUT_FILE=\r\n"
                                   "O_OUTPUT_IMAGENAME= \r\nM_REMOVE_INPUT_FILE=0\r\nM_SET_EXTENSION=0\r\n"));
  // An empty or blank value is treated like a key not given, so the output falls back to the
  // channel's folder and the job file's own name.
  EXPECT_STREQ("D:\\Out\\job1.qdl", GetJobFinalOutputPath(&state_));
}

TEST_F(JobFilesTest, AnExistingFileOutsideTheOutputFolderStaysAndTheOutputTakesAFreeName) {
  // D:\Images is allowed as a target but is not the channel's output folder, so a file found there
  // is not replaced. The new one becomes done-2.tif, and the answer has to report that name.
  files_.Put("D:\\Images\\done.tif", "theirs");
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\n"
                                   "M_OUTPUT_FILE=Server HD:Images:done.tif\r\nM_REMOVE_INPUT_FILE=0\r\n"
                                   "M_SET_EXTENSION=1\r\n"));
  Convert("done.tif", "ours");
  ASSERT_EQ(1, Finish(1));
  EXPECT_EQ("theirs", files_.Get("D:\\Images\\done.tif"));
  EXPECT_EQ("ours", files_.Get("D:\\Images\\done-2.tif"));
  EXPECT_EQ(Result("D:\\Images\\done-2.tif", 0, "No Error"), files_.Get(kResult));
}

TEST_F(JobFilesTest, BelowTheOutputFolderAnExistingFileIsReplaced) {
  // Here the target lies in the channel's own output folder, where a new result replaces the old
  // one.
  files_.Put("D:\\Out\\x.tif", "old");
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\n"
                                   "M_OUTPUT_FILE=D:\\Out\\x.tif\r\nM_REMOVE_INPUT_FILE=0\r\nM_SET_EXTENSION=1\r\n"));
  Convert("x.tif", "new");
  ASSERT_EQ(1, Finish(1));
  EXPECT_EQ("new", files_.Get("D:\\Out\\x.tif"));
  EXPECT_EQ(Result("D:\\Out\\x.tif", 0, "No Error"), files_.Get(kResult));
}

TEST_F(JobFilesTest, TheMainOutputGoesToTheFinalPathAndOtherFilesUnderTheirNames) {
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\n"
                                   "M_OUTPUT_FILE=D:\\Out\\Sub\\page.eps\r\nM_REMOVE_INPUT_FILE=0\r\n"
                                   "M_SET_EXTENSION=0\r\n"));
  Convert("plate.C", "cyan");
  const std::string main = "D:\\Out\\Sub\\qdltmp\\renamed.eps";
  // The listed file that the request names is the main output. It goes to the path the job asked
  // for, page.eps, whatever it is called now; plate.C keeps its name.
  std::strcpy(request_.outputPath, main.c_str());
  char temporary[kJobFilePathBytes];
  AddJobFile(&written_, main.c_str(), temporary, sizeof temporary);
  files_.Put(main, "master");
  written_.committed = written_.count;
  // A leftover of a crashed job is not this job's: it stays.
  files_.Put("D:\\Out\\Sub\\qdltmp\\leftover.tif", "old job");
  ASSERT_EQ(1, Finish(1));
  EXPECT_EQ("master", files_.Get("D:\\Out\\Sub\\page.eps"));  // renamed by naming, still at the final path
  EXPECT_EQ("cyan", files_.Get("D:\\Out\\Sub\\plate.C"));
  // The finishing step goes by the list in written_ and not by what it finds in the folder, so the
  // foreign file survives.
  EXPECT_EQ("old job", files_.Get("D:\\Out\\Sub\\qdltmp\\leftover.tif"));
  EXPECT_EQ(Result("D:\\Out\\Sub\\page.eps", 0, "No Error"), files_.Get(kResult));
}

TEST_F(JobFilesTest, TwoChannelsOneCopyAndTheInputGoesAfterTheLast) {
  const std::string keys = "M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_REMOVE_INPUT_FILE=1\r\n"
                           "M_SET_EXTENSION=1\r\nO_COPY_INPUT_FILE=D:\\Images\\Copies\\pic1\r\n";
  ASSERT_EQ(kJobFileAccepted, Read(keys));
  Convert("job1.tif", "first");
  // Not the last channel: the answer is written, but the picture is neither copied nor deleted
  // yet.
  ASSERT_EQ(1, Finish(0));
  EXPECT_EQ(Result("D:\\Out\\job1.tif", 0, "No Error"), files_.Get(kResult));
  EXPECT_TRUE(files_.Has(kPicture));
  EXPECT_FALSE(files_.Has("D:\\Images\\Copies\\pic1"));
  EXPECT_TRUE(files_.touched.empty());

  // The second channel writes elsewhere and reads the job file again.
  std::strcpy(channel_->outputFolder, "D:\\Out2");
  channel_->jobFileFlags = 1;
  // Drops the first channel's file from the list, or the second Finish would try to move it again.
  ResetJobFileSet(&written_, 0);
  std::memset(&request_, 0, sizeof request_);
  // The first read replaced this path with the picture's, so the job file has to be named again.
  std::strcpy(request_.inputPath, kJob);
  ResetJobFileState(&state_);
  ASSERT_EQ(kJobFileAccepted, ReadJobFileIntoRequest(&state_, files_, kHome, channel_.get(), &request_, overrides_));
  Convert("job1.tif", "second");
  ASSERT_EQ(1, Finish(1));
  EXPECT_EQ("first", files_.Get("D:\\Out\\job1.tif"));
  EXPECT_EQ("second", files_.Get("D:\\Out2\\job1.tif"));
  // The copy is made before the input is deleted, and by the last channel only.
  EXPECT_EQ("picture bytes", files_.Get("D:\\Images\\Copies\\pic1"));
  EXPECT_FALSE(files_.Has(kPicture));
  EXPECT_EQ(std::vector<std::string>{kPicture}, files_.touched);
  EXPECT_EQ(Result("D:\\Out2\\job1.tif", 0, "No Error"), files_.Get(kResult));
}

TEST_F(JobFilesTest, AFailedCopyOrMoveKeepsTheInputAndAnswersDiskError) {
  const std::string keys = "M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\pic1\r\nM_REMOVE_INPUT_FILE=1\r\n"
                           "M_SET_EXTENSION=1\r\nO_COPY_INPUT_FILE=D:\\Out\\Copies\\pic1\r\n";
  // Round 0 makes the copy fail, round 1 makes it come out short, and round 2 makes the move of
  // the output to its final path fail.
  for (int kind = 0; kind < 3; ++kind) {
    files_.failCopies = kind == 0;
    files_.shortCopies = kind == 1;
    files_.failMovesTo.clear();
    if (kind == 2) files_.failMovesTo.insert("D:\\OUT\\JOB1.TIF");
    ResetJobFileSet(&written_, 0);
    ASSERT_EQ(kJobFileAccepted, Read(keys)) << kind;
    Convert("job1.tif");
    EXPECT_EQ(0, Finish(1)) << kind;
    // The rule behind all three rounds: the input is deleted only after everything else has
    // worked.
    EXPECT_EQ("picture bytes", files_.Get(kPicture)) << kind;
    EXPECT_EQ(Result("D:\\Out\\job1.tif", 1, "Disk Error"), files_.Get(kResult)) << kind;
    EXPECT_FALSE(files_.Has("D:\\Out\\Copies\\pic1.tmp")) << kind;
    // Round 2 is left out because there the copying itself is not disturbed.
    if (kind < 2) {
      EXPECT_FALSE(files_.Has("D:\\Out\\Copies\\pic1")) << kind;
    }
    // Clears what a round may have left behind, so that the next one starts without an output or a
    // copy.
    files_.RemoveFile("D:\\Out\\job1.tif");
    files_.RemoveFile("D:\\Out\\Copies\\pic1");
  }
}

TEST_F(JobFilesTest, AnInputThatIsTheOutputIgnoringCaseIsNotDeleted) {
  files_.Put("D:\\Out\\a.tif", "input");
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Out\\a.tif\r\nM_OUTPUT_FILE=d:\\out\\A.TIF\r\n"
                                   "M_REMOVE_INPUT_FILE=1\r\nM_SET_EXTENSION=0\r\n"));
  Convert("A.TIF", "converted");
  ASSERT_EQ(1, Finish(1));
  // The two paths differ only in case and name one file. The output has replaced the input there,
  // so removing the "input" would delete the result.
  EXPECT_EQ("converted", files_.Get("D:\\Out\\a.tif"));
}

TEST_F(JobFilesTest, FailuresAndUnopenableInputsAreAnswered) {
  // Reading accepts an input that does not exist; that shows only when the picture is opened.
  ASSERT_EQ(kJobFileAccepted, Read("M_RETURN_PRF=1\r\nM_INPUT_FILE=D:\\Images\\News\\gone\r\n"
                                   "M_OUTPUT_FILE=D:\\Out\\x.tif\r\nM_REMOVE_INPUT_FILE=0\r\nM_SET_EXTENSION=1\r\n"));
  AnswerJobOpenFailure(&state_, files_);
  // An input that cannot be opened is answered with "none", whereas a failed conversion below
  // reports the planned output path.
  EXPECT_EQ(Result("none", 1, "Unknown Error"), files_.Get(kResult));
  const char* const texts[] = {"Unknown Error", "Disk Full", "Disk Error", "No Memory", "Profile is Missing",
                               "Unknown Error", "Unknown Error"};
  // Codes 1 to 4 have their own text; 0 and those above 4 fall back to "Unknown Error".
  for (int code = 0; code <= 6; ++code) EXPECT_STREQ(texts[code], JobResultText(code)) << code;
  files_.CreateFolderPath("D:\\Out\\qdltmp");
  AnswerJobFailure(&state_, files_, 1);
  EXPECT_EQ(Result("D:\\Out\\x.tif", 1, "Disk Full"), files_.Get(kResult));
  // A failure also clears away the temporary folder.
  EXPECT_FALSE(files_.HasFolder("D:\\Out\\qdltmp"));
  EXPECT_EQ(1, JobKeepsInput(&state_));
  // C.4 forgets the job: a later plain file is no job, and nothing is answered for it.
  ResetJobFileState(&state_);
  // Removes the earlier answer, so that a file found at the end could only come from the calls
  // below.
  files_.RemoveFile(kResult);
  AnswerJobOpenFailure(&state_, files_);
  AnswerJobFailure(&state_, files_, 2);
  EXPECT_EQ(0, FinishJobForChannel(&state_, files_, channel_.get(), &request_, &written_, 1));
  EXPECT_FALSE(files_.Has(kResult));
  EXPECT_EQ(0, JobKeepsInput(&state_));
  EXPECT_STREQ("", GetJobFinalOutputPath(&state_));
}

TEST(JobResultBytes, PinnedLayoutAndRoom) {
  char out[200];
  const size_t n = FormatJobResult(out, sizeof out, "D:\\Out\\a.tif", 0, "No Error");
  EXPECT_EQ(std::string("[PRF]\r\nOUTPUT_FILE=D:\\Out\\a.tif\r\nERROR=0\r\nERROR_STRING=No Error\r\n"), out);
  // The returned length leaves out the terminating zero.
  EXPECT_EQ(std::strlen(out), n);
  // With too little room nothing is written: the length is 0 and the buffer an empty string, never
  // a cut answer.
  EXPECT_EQ(0u, FormatJobResult(out, 20, "D:\\Out\\a.tif", 0, "No Error"));
  EXPECT_STREQ("", out);
}

}  // namespace
