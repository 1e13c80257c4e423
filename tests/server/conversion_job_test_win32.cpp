// The conversion job on real files: a channel record and a job request filled the way
// the engine fills them, inputs written by the test, outputs checked here and (from
// the artifact folder) by tiffinfo and djpeg.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/channel_record.h"
#include "base/configuration_access.h"
#include "base/configuration_block.h"
#include "base/folder_scan.h"
#include "colour/profile_files.h"
#include "colour/profile_record.h"
#include "colour/profile_settings.h"
#include "image/encoder_services.h"
#include "image/format_services.h"
#include "server/conversion_job.h"
#include "server/job_report_data.h"
#include "tests/server/emf_printer_win32.h"
#include "tests/server/pdf_printer_win32.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot_win32.h"

namespace {

using Bytes = std::string;

// Filled by the progress callback, which has no other way to reach the test that is running. Run
// empties it before each job.
std::vector<int> g_percents;

int RecordProgress(ConfigurationBlock*, int percent) {
  g_percents.push_back(percent);
  // The answer is 0 for each call, and the jobs of these tests run on to their end with it.
  return 0;
}

// Writes the low byte first. The value must fit 16 bits and the buffer must already reach past at
// + 1, since nothing is appended.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// An uncompressed Intel-order TIFF of 1 (grey), 3 (RGB) or 4 (CMYK) samples: header,
// the pixels, the bits per sample, the resolution rationals and one directory of
// eleven entries.
Bytes MakeTiff(int width, int height, int samples, int dpi, uint32_t photometric = 0) {
  const uint32_t pixels = static_cast<uint32_t>(width * height * samples);
  // Each part starts where the one before it ends. For 64 x 48 RGB the 9216 pixel bytes start at
  // 8, the bit depths at 9224, the two resolutions at 9232 and 9240 and the directory at 9248.
  const uint32_t bps = 8 + pixels, xres = bps + 8, yres = xres + 8, ifd = yres + 8;
  Bytes b(ifd + 2 + 11 * 12 + 4, '\0');
  b[0] = b[1] = 'I';
  Put16(b, 2, 42);
  Put32(b, 4, ifd);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      char* p = &b[8 + (y * width + x) * samples];
      // The first sample rises from left to right and the second from top to bottom, each from 0
      // to 255, so a moved or turned image would differ. The inner choice avoids a division by
      // zero when the image is one pixel wide or high.
      const int values[4] = {x * 255 / (width > 1 ? width - 1 : 1), y * 255 / (height > 1 ? height - 1 : 1), 128, 40};
      for (int c = 0; c < samples; ++c) p[c] = static_cast<char>(values[c]);
    }
  }
  for (int i = 0; i < 4; ++i) Put16(b, bps + 2 * i, 8);
  Put32(b, xres, static_cast<uint32_t>(dpi));
  Put32(b, xres + 4, 1);
  Put32(b, yres, static_cast<uint32_t>(dpi));
  Put32(b, yres + 4, 1);
  // Zero means "choose by the number of samples": 1 for grey, 2 for RGB, 5 for CMYK. Lab also has
  // three samples, so its callers must pass 8 themselves.
  if (!photometric) photometric = samples == 1 ? 1 : samples == 3 ? 2 : 5;
  // Each row is tag, type, count and value, in rising tag order as TIFF demands. Types 3, 4 and 5
  // are SHORT, LONG and RATIONAL. With one sample the bit depth is held in the entry; with more it
  // is an offset, because three or four SHORTs do not fit in four bytes.
  const uint32_t entries[11][4] = {
      {256, 4, 1, static_cast<uint32_t>(width)},
      {257, 4, 1, static_cast<uint32_t>(height)},
      {258, 3, static_cast<uint32_t>(samples), samples == 1 ? 8u : bps},
      {259, 3, 1, 1},
      {262, 3, 1, photometric},
      {273, 4, 1, 8},
      {277, 3, 1, static_cast<uint32_t>(samples)},
      {278, 4, 1, static_cast<uint32_t>(height)},
      {279, 4, 1, pixels},
      {282, 5, 1, xres},
      {283, 5, 1, yres},
  };
  Put16(b, ifd, 11);
  for (int i = 0; i < 11; ++i) {
    const size_t at = ifd + 2 + 12 * i;
    Put16(b, at, entries[i][0]);
    Put16(b, at + 2, entries[i][1]);
    Put32(b, at + 4, entries[i][2]);
    // A single SHORT takes the first two bytes of the value field and the other two stay zero.
    // Everything else here is one LONG or an offset, which fills all four.
    if (entries[i][1] == 3 && entries[i][2] == 1) {
      Put16(b, at + 8, entries[i][3]);
    } else {
      Put32(b, at + 8, entries[i][3]);
    }
  }
  return b;  // the next-directory offset stays 0
}

Bytes MakeRgbTiff(int width, int height, int dpi) { return MakeTiff(width, height, 3, dpi); }

// An RGB TIFF whose left half is red and right half blue.
Bytes MakeRgbHalvesTiff(int width, int height, int dpi) {
  Bytes b = MakeTiff(width, height, 3, dpi);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Paints over the gradient in place. The pixels start at byte 8, straight after the file
      // header, and the directory behind them stays as MakeTiff wrote it.
      char* p = &b[8 + (static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<char>(x < width / 2 ? 255 : 0), p[1] = 0, p[2] = static_cast<char>(x < width / 2 ? 0 : 255);
    }
  return b;
}

// A first-directory field of a TIFF in either byte order (SHORT or LONG values held in
// the entry); -1 when absent.
int64_t TiffField(const Bytes& t, uint16_t tag) {
  if (t.size() < 8) return -1;
  const bool intel = t[0] == 'I';
  // Reads n bytes in the file's own byte order: the bytes 01 00 give 1 in an Intel file and 256
  // otherwise. It does not check the file's end, so the callers do that before each read.
  auto u = [&](size_t at, int n) -> uint32_t {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const uint32_t byte = static_cast<unsigned char>(t[at + i]);
      v |= intel ? byte << (8 * i) : byte << (8 * (n - 1 - i));
    }
    return v;
  };
  const uint32_t ifd = u(4, 4);
  if (ifd + 2 > t.size()) return -1;
  const uint32_t count = u(ifd, 2);
  // An entry counts only when all of its 12 bytes lie inside the file, so a cut-off directory ends
  // the search instead of reading past the data.
  for (uint32_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= t.size(); ++i) {
    const size_t at = ifd + 2 + 12 * i;
    if (u(at, 2) != tag) continue;
    // A SHORT is read from two bytes only, because in the other byte order the value sits in the
    // upper half of the field. The answer means something only for tags with a single value; for
    // an array these bytes belong to its offset.
    return u(at + 2, 2) == 3 ? u(at + 8, 2) : u(at + 8, 4);
  }
  return -1;
}

// A baseline RGB JPEG made by libjpeg itself.
Bytes MakeJpeg(int width, int height) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  // Given a null pointer, jpeg_mem_dest allocates the buffer itself and stores its address and
  // final size here by the time compression has finished. The caller has to free it.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  // jpeg_write_scanlines moves next_scanline on, so the loop has no counter of its own.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < width; ++x) {
      // The factor 4 stays within a byte up to column 63. The widest image made here has 48
      // columns, so its last value is 47 * 4 = 188.
      row[3 * x] = static_cast<unsigned char>(x * 4);
      row[3 * x + 1] = static_cast<unsigned char>(c.next_scanline * 4);
      row[3 * x + 2] = 90;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Bytes bytes(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&c);
  // The bytes were copied into the string above, and destroying the compressor does not release
  // this buffer.
  std::free(out);
  return bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder prepared by the test script (an output whose temporary name is a full
// disk), as a Windows path; empty outside CTest.
std::string JobCasesFolder() {
  const char* unixPath = std::getenv("PLATEWELL_JOB_CASES");
  // An empty answer makes the tests that need the folder skip themselves instead of failing.
  if (!unixPath || !*unixPath) return "";
  // Drive Z: is put in front and the slashes are turned, so "/tmp/cases" becomes "Z:\tmp\cases".
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

void KeepArtifact(const std::string& path, const std::string& name) {
  // FALSE lets a new run replace the copy of an earlier one. The result is not checked, so a
  // failed copy does not fail a test.
  CopyFileA(path.c_str(), (ArtifactFolder() + "\\" + name).c_str(), FALSE);
}

// What one pass through the job functions answered. A value of -1 marks a step that was not
// reached, so a test can tell "not called" from "answered 0".
struct JobRun {
  int begin = -1, start = -1, strips = 0, finish = -1;
  int32_t result = 0;
  int inputMode = -1, outputMode = -1;
  uint64_t outputBytes = 0;
  std::vector<int> stripPercents;
};

class ConversionJob : public testing::Test {
 protected:
  void SetUp() override {
    // Comes first, as the jobs read and write their images through these services.
    InstallImageFormatServices();
    channel_ = std::make_unique<ChannelRecord>();
    InitChannelRecord(channel_.get());
    ChannelRecord& c = *channel_;
    c.outputFormat = 0;
    // Target codes, as the outputs below show: 0 grey, 1 RGB, 2 Lab, 3 CMYK. Unless a test changes
    // it, grey stays grey and colour is separated.
    c.targetColourBw = 0, c.targetColourRgb = 3, c.targetColourCmyk = 3;
    c.handlingBw = c.handlingRgb = c.handlingCmyk = 1;
    c.encoding = 2;
    c.previewMode = 0;
    c.addArchiveData = 0;
    c.resizeOn = 0;
    c.fileFlags = 0;
    c.smallFilesToErrorFolder = 0;
    c.overwriteOutput = 0;
    c.maxOutputNameLength = 31;
    // -1 in a slot means that the job file asks for nothing there and the channel's own setting
    // holds.
    for (int32_t& v : override_) v = -1;
    WriteStandardProfile();
  }

  void WriteStandardProfile() {
    // Fails without harm when the folder is already there, which happens when a test calls this a
    // second time to put the standard profile back.
    CreateDirectoryA((home_ / "Profiles").c_str(), nullptr);
    CreateDirectoryA((home_ / "ColorTables").c_str(), nullptr);
    ProfileRecord* record = nullptr;
    ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
    ASSERT_EQ(CopyProfileSettings(record, 22, 9, nullptr), 1);
    SetProfileEntryName(record, "Standard");
    ASSERT_EQ(WriteProfileFile(record, (home_ / "Profiles\\Standard.prf").c_str()), kProfileOk);
    FreeProfileRecord(&record);
  }

  // The request as the engine fills it from the channel.
  void FillRequest(const std::string& name, const std::string& outputFolder) {
    const ChannelRecord& c = *channel_;
    JobRequest& r = request_;
    // The request is used again by later runs of the same test, so paths and the result code of
    // the previous job must not remain.
    std::memset(&r, 0, sizeof(r));
    // A base name without an extension, in the folder that WriteStandardProfile created.
    std::snprintf(r.colourTableBasePath, sizeof r.colourTableBasePath, "%s\\ColorTables\\Standard", home_.path().c_str());
    std::snprintf(r.inputPath, sizeof r.inputPath, "%s", (in_ / name).c_str());
    // The output path carries the input's name. The job itself changes the extension to suit the
    // format, or adds a number when the name is taken.
    std::snprintf(r.outputPath, sizeof r.outputPath, "%s\\%s", outputFolder.c_str(), name.c_str());
    std::snprintf(r.profilePath, sizeof r.profilePath, "%s\\Profiles\\Standard.prf", home_.path().c_str());
    std::snprintf(r.unknownFilesPath, sizeof r.unknownFilesPath, "%s", (unknown_ / name).c_str());
    std::snprintf(r.errorPath, sizeof r.errorPath, "%s", (errors_ / name).c_str());
    std::snprintf(r.profileName, sizeof r.profileName, "Standard");
    // The record holds hundredths: 220 becomes 2.2.
    r.monitorGamma = c.monitorRecord[0] * 0.01;
    r.handling[0] = c.handlingBw, r.handling[1] = c.handlingRgb, r.handling[2] = c.handlingCmyk;
    r.targetColour[0] = c.targetColourBw, r.targetColour[1] = c.targetColourRgb, r.targetColour[2] = c.targetColourCmyk;
    r.outputFormat = c.outputFormat;
    r.previewMode = c.previewMode;
    // An encoding of -1 is no quality. It is sent as quality 0 here and switches on the ASCII flag
    // further down.
    r.qualityIndex = c.encoding < 0 ? 0 : c.encoding;
    r.inputSizeRequest = c.photoCdImagePack;
    r.maxOutputNameLength = c.maxOutputNameLength;
    r.textConversionFlag = 0;
    std::memcpy(r.textCodeTable, c.textCodeTable, sizeof(r.textCodeTable));
    r.asciiEncodingFlag = c.encoding == -1 ? 1 : 0;
    // Built anew for each job, so no job record is carried over. It points at override_, so a test
    // that sets a slot before Run reaches the job with it.
    links_ = JobRequestLinks{RecordProgress, nullptr, nullptr, override_};
  }

  // Begin, start, strips and finish as the engine runs them.
  JobRun Run(const std::string& name, const std::string& outputFolder = "") {
    // With no folder named, the output goes to out_.
    FillRequest(name, outputFolder.empty() ? out_.path() : outputFolder);
    JobRun run;
    g_percents.clear();
    run.begin = BeginConversionJob(&request_, &links_, channel_.get(), home_.path().c_str(), 0);
    run.result = request_.resultCode;
    // Result 6, an ignored kind, is special: begin answers 0, but the job record is still there to
    // be asked for its modes and must be closed by the finish. After any other refusal there is
    // nothing to finish.
    if (!run.begin && run.result != 6) return run;
    if (run.begin) {
      run.start = StartJobOutput(&request_, &links_);
      if (!run.start) {
        // A job that has begun but cannot open its output is ended by abandoning it; the finish is
        // not called as well.
        AbandonConversionJob(&request_, &links_);
        return run;
      }
      // Drops what begin and start reported, so that stripPercents holds the strip loop's values
      // alone.
      g_percents.clear();
      while (ProcessJobStrip(&request_, &links_)) ++run.strips;
      run.stripPercents = g_percents;
    }
    // The modes and the byte count must be read before the finish, which gives up the job record
    // they come from.
    run.inputMode = GetJobInputModeCode(&links_);
    run.outputMode = GetJobOutputModeCode(&links_);
    run.outputBytes = GetJobOutputBytes(&links_);
    run.finish = FinishConversionJob(&request_, &links_);
    // Read again because the finish can still turn a job that began well into a failure.
    run.result = request_.resultCode;
    EXPECT_EQ(links_.jobRecord, nullptr);
    return run;
  }

  std::string Input(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(WriteTestFile(in_ / name, bytes));
    return in_ / name;
  }

  // One folder for each destination, so a test can tell from the place alone which way a file
  // went: out_ for conversions, errors_ for small files, unknown_ for unreadable ones.
  TempFolder home_, in_, out_, errors_, unknown_;
  std::unique_ptr<ChannelRecord> channel_;
  JobRequest request_;
  JobRequestLinks links_{};
  int32_t override_[9];
};

TEST_F(ConversionJob, AnRgbTiffBecomesASeparatedTiffOfTheSameSize) {
  Input("photo.tif", MakeRgbTiff(64, 48, 200));
  const JobRun run = Run("photo.tif");
  ASSERT_EQ(run.begin, 1);
  ASSERT_EQ(run.start, 1);
  // Strips hold eight rows, so 48 rows make six.
  EXPECT_EQ(run.strips, 6);
  EXPECT_EQ(run.finish, 1);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.inputMode, 1);   // RGB
  EXPECT_EQ(run.outputMode, 3);  // CMYK
  // Counts the uncompressed pixels of the output, four bytes each after separation: 12288.
  EXPECT_EQ(run.outputBytes, 64u * 48u * 4u);
  const std::string output = out_ / "photo.tif";
  ASSERT_TRUE(Exists(output));
  // The output is written under its name with ".tmp" added and renamed at the end, so neither that
  // file nor a hidden attribute may be left behind.
  EXPECT_FALSE(Exists(output + ".tmp"));
  EXPECT_EQ(GetFileAttributesA(output.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  const Bytes tiff = ReadTestFile(output);
  EXPECT_GE(tiff.size(), 64u * 48u * 4u);
  EXPECT_TRUE(Exists(in_ / "photo.tif"));  // the input is the engine's to delete
  KeepArtifact(output, "conversion_cmyk.tif");
}

TEST_F(ConversionJob, AJpegChannelWritesAJpegOfTheImage) {
  channel_->outputFormat = 1;
  channel_->targetColourRgb = 1;
  Input("forjpeg.tif", MakeRgbTiff(40, 30, 72));
  const JobRun run = Run("forjpeg.tif");
  ASSERT_EQ(run.finish, 1);
  EXPECT_EQ(run.outputMode, 1);
  // The output takes the channel's JPEG extension.
  const Bytes jpeg = ReadTestFile(out_ / "forjpeg.jpg");
  ASSERT_GE(jpeg.size(), 4u);
  // FF D8 is the marker that starts every JPEG stream.
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
  KeepArtifact(out_ / "forjpeg.jpg", "conversion_rgb.jpg");
}

TEST_F(ConversionJob, AJpegCopyKeepsTheInputsJpegDataByteForByte) {
  channel_->outputFormat = 2;
  channel_->targetColourRgb = 3;
  const Bytes input = MakeJpeg(48, 32);
  Input("copy.jpg", input);
  const JobRun run = Run("copy.jpg");
  ASSERT_EQ(run.begin, 1);
  ASSERT_EQ(run.start, 1);
  // The compressed data is taken over as it stands, so no rows pass through the strip loop.
  EXPECT_EQ(run.strips, 0);
  EXPECT_EQ(run.finish, 1);
  EXPECT_EQ(run.outputMode, 1);  // the copy is RGB whatever the target
  EXPECT_EQ(ReadTestFile(out_ / "copy.jpg"), input);
  KeepArtifact(in_ / "copy.jpg", "conversion_copy_input.jpg");
  KeepArtifact(out_ / "copy.jpg", "conversion_copy.jpg");
}

TEST_F(ConversionJob, TenRowsGoOutInTwoStripsReporting80And100) {
  channel_->targetColourRgb = 1;
  Input("ten.tif", MakeRgbTiff(12, 10, 72));
  const JobRun run = Run("ten.tif");
  ASSERT_EQ(run.finish, 1);
  EXPECT_EQ(run.strips, 2);
  // Eight of the ten rows are done after the first strip, which is 80 percent; the second strip
  // has only two.
  EXPECT_EQ(run.stripPercents, (std::vector<int>{80, 100}));
}

TEST_F(ConversionJob, ASmallFileIsCopiedWholeToTheSmallFileDestinationUnderAFreeName) {
  const Bytes tiff = MakeRgbTiff(20, 20, 72);  // above the loader's least file size
  Input("small.tif", tiff);
  // The name is already taken in the destination, so the copy has to become "small-2.tif" and
  // leave this file alone.
  ASSERT_TRUE(WriteTestFile(errors_ / "small.tif", "older file"));
  channel_->smallFilesToErrorFolder = 1;
  // One byte more than the file has, so it counts as too small. The line limit of 0 cannot catch
  // any image, which leaves the size as the only reason.
  channel_->minimumFileSize = static_cast<int32_t>(tiff.size()) + 1;
  channel_->minimumLines = 0;
  const JobRun run = Run("small.tif");
  EXPECT_EQ(run.begin, 1);
  EXPECT_EQ(run.strips, 0);
  EXPECT_EQ(run.finish, 1);
  // Code 8 marks a file copied as small. Nothing was converted, so the count of output bytes is 0.
  EXPECT_EQ(run.inputMode, 8);
  EXPECT_EQ(run.outputMode, 4);
  EXPECT_EQ(run.outputBytes, 0u);
  EXPECT_EQ(ReadTestFile(errors_ / "small.tif"), "older file");
  EXPECT_EQ(ReadTestFile(errors_ / "small-2.tif"), tiff);
  EXPECT_FALSE(Exists(errors_ / "small-2.tif.tmp"));
  EXPECT_FALSE(Exists(out_ / "small.tif"));

  // The size limit is strict: a file of just this size is large enough. The line limit in the next
  // test works the other way round.
  channel_->minimumFileSize = static_cast<int32_t>(tiff.size());  // exactly the minimum: converted
  const JobRun converted = Run("small.tif");
  EXPECT_EQ(converted.finish, 1);
  EXPECT_EQ(converted.inputMode, 1);
  EXPECT_TRUE(Exists(out_ / "small.tif"));
}

TEST_F(ConversionJob, AnImageOfNoMoreThanTheMinimumLinesIsCopiedAsSmall) {
  const Bytes tiff = MakeRgbTiff(16, 12, 72);
  Input("lines.tif", tiff);
  channel_->targetColourRgb = 1;
  channel_->smallFilesToErrorFolder = 1;
  channel_->minimumFileSize = 0;
  // Twelve lines with a minimum of 12 still count as small; only at 11 is the image converted.
  channel_->minimumLines = 12;
  const JobRun copied = Run("lines.tif");
  EXPECT_EQ(copied.finish, 1);
  EXPECT_EQ(copied.inputMode, 8);
  EXPECT_EQ(ReadTestFile(errors_ / "lines.tif"), tiff);
  channel_->minimumLines = 11;
  const JobRun converted = Run("lines.tif");
  EXPECT_EQ(converted.finish, 1);
  EXPECT_EQ(converted.inputMode, 1);
  EXPECT_TRUE(Exists(out_ / "lines.tif"));
}

TEST_F(ConversionJob, AnUnreadableInputGoesWholeToTheUnknownFilesDestination) {
  Bytes noise(3000, '\0');
  // A repeatable pattern that starts 13, 151. The expected result is that no loader accepts it and
  // the file is passed on unchanged.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  Input("noise.tif", noise);
  const JobRun run = Run("noise.tif");
  EXPECT_EQ(run.begin, 1);
  EXPECT_EQ(run.finish, 1);
  // Code 4 marks an input of unknown kind. The job still begins and finishes with 1, because
  // copying the file away is its whole work.
  EXPECT_EQ(run.inputMode, 4);
  EXPECT_EQ(ReadTestFile(unknown_ / "noise.tif"), noise);
  EXPECT_FALSE(Exists(unknown_ / "noise.tif.tmp"));
  EXPECT_FALSE(Exists(out_ / "noise.tif"));
}

TEST_F(ConversionJob, AnUnreadableInputWithNoWhereToGoAndAMissingInputAreUnreadable) {
  Input("noise.tif", Bytes(500, 'z'));
  FillRequest("noise.tif", out_.path());
  // An empty path takes away the place for unknown files, so the same kind of input that is copied
  // in the test above is now refused with result 5.
  request_.unknownFilesPath[0] = 0;
  EXPECT_EQ(BeginConversionJob(&request_, &links_, channel_.get(), home_.path().c_str(), 0), 0);
  EXPECT_EQ(request_.resultCode, 5);
  EXPECT_EQ(links_.jobRecord, nullptr);
  // Here the unknown-files path is set again, but there is no file to copy, so the answer is also
  // 5.
  const JobRun missing = Run("missing.tif");
  EXPECT_EQ(missing.begin, 0);
  EXPECT_EQ(missing.result, 5);
}

TEST_F(ConversionJob, AnIgnoredKindAnswersSixAndWritesNothing) {
  // -1 tells the channel to leave RGB inputs alone. This is the one refusal that Run carries on to
  // the finish.
  channel_->handlingRgb = -1;
  Input("ignored.tif", MakeRgbTiff(16, 16, 72));
  const JobRun run = Run("ignored.tif");
  EXPECT_EQ(run.begin, 0);
  EXPECT_EQ(run.inputMode, 7);
  EXPECT_EQ(run.outputMode, 7);
  EXPECT_EQ(run.finish, 1);
  EXPECT_EQ(run.result, 6);
  EXPECT_FALSE(Exists(out_ / "ignored.tif"));
}

TEST_F(ConversionJob, AMissingProfileAnswersFour) {
  Input("photo.tif", MakeRgbTiff(16, 16, 72));
  FillRequest("photo.tif", out_.path());
  std::snprintf(request_.profilePath, sizeof request_.profilePath, "%s\\Profiles\\Gone.prf", home_.path().c_str());
  EXPECT_EQ(BeginConversionJob(&request_, &links_, channel_.get(), home_.path().c_str(), 0), 0);
  // Result 4 names the missing profile although the image itself could be read, and begin leaves
  // no job record behind.
  EXPECT_EQ(request_.resultCode, 4);
  EXPECT_EQ(links_.jobRecord, nullptr);
}

TEST_F(ConversionJob, AnExistingOutputIsKeptUnlessTheChannelOverwrites) {
  channel_->targetColourRgb = 1;
  Input("same.tif", MakeRgbTiff(16, 16, 72));
  ASSERT_TRUE(WriteTestFile(out_ / "same.tif", "old output"));
  EXPECT_EQ(Run("same.tif").finish, 1);
  EXPECT_EQ(ReadTestFile(out_ / "same.tif"), "old output");
  // The first free number is 2, not 1. With overwriting on, the next run replaces "same.tif"
  // itself and makes no third name.
  EXPECT_TRUE(Exists(out_ / "same-2.tif"));
  channel_->overwriteOutput = 1;
  EXPECT_EQ(Run("same.tif").finish, 1);
  EXPECT_NE(ReadTestFile(out_ / "same.tif"), "old output");
  EXPECT_FALSE(Exists(out_ / "same-3.tif"));
}

TEST_F(ConversionJob, TheOutputTakesTheInputsFileTimeAfterItsRename) {
  channel_->targetColourRgb = 1;
  // With this flag the input's time is put on the output. The check looks at the final name, so
  // the time has to outlast the rename.
  channel_->fileFlags = 2;
  Input("dated.tif", MakeRgbTiff(16, 16, 72));
  const FileTimeValue then = 1000000000;  // a time long past
  SetFileWriteTime((in_ / "dated.tif").c_str(), then);
  ASSERT_EQ(GetFileWriteTimeIfFile((in_ / "dated.tif").c_str()), then);
  EXPECT_EQ(Run("dated.tif").finish, 1);
  EXPECT_EQ(GetFileWriteTimeIfFile((out_ / "dated.tif").c_str()), then);
}

TEST_F(ConversionJob, AnAbandonedJobLeavesNoFile) {
  channel_->targetColourRgb = 1;
  Input("stop.tif", MakeRgbTiff(16, 16, 72));
  FillRequest("stop.tif", out_.path());
  ASSERT_EQ(BeginConversionJob(&request_, &links_, channel_.get(), home_.path().c_str(), 0), 1);
  ASSERT_EQ(StartJobOutput(&request_, &links_), 1);
  // Sixteen rows are two strips, so the job is stopped halfway with its temporary file begun.
  ASSERT_EQ(ProcessJobStrip(&request_, &links_), 1);
  AbandonConversionJob(&request_, &links_);
  EXPECT_EQ(links_.jobRecord, nullptr);
  EXPECT_FALSE(Exists(out_ / "stop.tif"));
  EXPECT_FALSE(Exists(out_ / "stop.tif.tmp"));
}

// The BMP writer maps RGB onto the web palette through the indexed-colour services,
// which their own code installs; this stand-in maps every pixel to entry 0.
int MapToFirstEntry(const uint8_t*, int64_t, uint8_t* out, int64_t outStride, int32_t width, int32_t height) {
  // Goes row by row because a row in memory may be longer than the image is wide; bytes beyond the
  // width are not touched.
  for (int32_t y = 0; y < height; ++y) std::memset(out + y * outStride, 0, static_cast<size_t>(width));
  return 1;
}

// PICT, GIF and BMP hold no CMYK: a CMYK target writes RGB.
struct CubeStandIn {
  CubeStandIn() {
    const IndexedColourServices cube{MapToFirstEntry, MapToFirstEntry};
    SetIndexedColourServices(&cube);
  }
  ~CubeStandIn() { SetIndexedColourServices(nullptr); }
};

TEST_F(ConversionJob, PictGifAndBmpWithACmykTargetWriteRgb) {
  const CubeStandIn cube;
  struct Case {
    int format;
    const char* name;
    const char* output;  // with the channel's extension of the format
    // Where the magic starts. A PICT file has 512 free bytes, then a 2-byte size and an 8-byte
    // frame, so its version code stands at 522.
    size_t at;
    const char* magic;
  };
  const Case cases[] = {{7, "pict.tif", "pict.pic", 522, "\x00\x11\x02\xFF"},
                        {8, "gif.tif", "gif.gif", 0, "GIF8"},
                        {9, "bmp.tif", "bmp.bmp", 0, "BM"}};
  for (const Case& k : cases) {
    channel_->outputFormat = k.format;
    channel_->targetColourRgb = 3;
    channel_->encoding = 0;  // the image's own palette
    Input(k.name, MakeRgbTiff(20, 10, 72));
    const JobRun run = Run(k.name);
    ASSERT_EQ(run.finish, 1) << k.format;
    EXPECT_EQ(run.outputMode, 1) << k.format;
    // Counted as RGB pixels, 600 bytes, even for formats that store one palette index for each
    // pixel.
    EXPECT_EQ(run.outputBytes, 20u * 10u * 3u) << k.format;
    const Bytes file = ReadTestFile(out_ / k.output);
    // The PICT magic begins with a zero byte, at which strlen would stop with 0, so its length is
    // given by hand.
    const size_t n = k.format == 7 ? 4 : std::strlen(k.magic);
    ASSERT_GE(file.size(), k.at + n) << k.format;
    EXPECT_EQ(file.substr(k.at, n), Bytes(k.magic, n)) << k.format;
  }
}

// Each input kind to each target: the colour passes and the strip pass together.
TEST_F(ConversionJob, EachInputKindReachesItsTargetColour) {
  struct Case {
    int samples;
    uint32_t photometricIn;
    int32_t target;
    int inputMode, outputMode;
    // A photometric of -2 means that the tag is not checked. It cannot be -1, which TiffField
    // answers for a missing tag.
    int64_t outputSamples, photometric;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0, 1, -2}, {1, 1, 1, 0, 1, 3, 2}, {1, 1, 3, 0, 3, 4, 5}, {3, 2, 0, 1, 0, 1, -2},
      {3, 2, 2, 1, 2, 3, 8},  {4, 5, 1, 3, 1, 3, 2}, {4, 5, 3, 3, 3, 4, 5}, {3, 8, 1, 2, 1, 3, 2},
      {3, 8, 2, 2, 2, 3, 8},
  };
  for (const Case& k : cases) {
    // Which of the three targets applies depends on the kind of input, so all are set alike and
    // each row of the table works for any kind.
    channel_->targetColourBw = channel_->targetColourRgb = channel_->targetColourCmyk = k.target;
    // Input kind and target together make each name unique, for example "kind8to1.tif" for Lab to
    // RGB. A repeated name would be written with "-2" and not be found below.
    const std::string name = "kind" + std::to_string(k.photometricIn) + "to" + std::to_string(k.target) + ".tif";
    Input(name, MakeTiff(24, 20, k.samples, 150, k.photometricIn));
    const JobRun run = Run(name);
    ASSERT_EQ(run.finish, 1) << name;
    EXPECT_EQ(run.inputMode, k.inputMode) << name;
    EXPECT_EQ(run.outputMode, k.outputMode) << name;
    const Bytes tiff = ReadTestFile(out_ / name);
    EXPECT_EQ(TiffField(tiff, 256), 24) << name;
    EXPECT_EQ(TiffField(tiff, 257), 20) << name;
    EXPECT_EQ(TiffField(tiff, 277), k.outputSamples) << name;
    if (k.photometric != -2) {
      EXPECT_EQ(TiffField(tiff, 262), k.photometric) << name;
    }
  }
}

TEST_F(ConversionJob, ResamplingByTheChannelOrTheJobFileChangesThePixelSize) {
  channel_->targetColourRgb = 1;
  channel_->resizeOn = 1;
  channel_->resizeUnit = 0;
  channel_->resizeTo = 144;
  // 72 dpi lies below 130, so the image is brought to 144 dpi. That is a factor of 2, and 40 x 30
  // becomes 80 x 60.
  channel_->resizeBelow = 130;
  channel_->resizeAbove = 160;
  channel_->conditionWidthBelow = channel_->conditionOutputSizeBelow = channel_->conditionInputResolutionAbove = 0;
  Input("small72.tif", MakeRgbTiff(40, 30, 72));
  ASSERT_EQ(Run("small72.tif").finish, 1);
  Bytes tiff = ReadTestFile(out_ / "small72.tif");
  EXPECT_EQ(TiffField(tiff, 256), 80);
  EXPECT_EQ(TiffField(tiff, 257), 60);

  // With the channel's own resizing off, only the override can be what changes the size.
  channel_->resizeOn = 0;
  override_[2] = 216;  // the job file asks 216 dpi: three times the pixels
  Input("override.tif", MakeRgbTiff(40, 30, 72));
  ASSERT_EQ(Run("override.tif").finish, 1);
  tiff = ReadTestFile(out_ / "override.tif");
  EXPECT_EQ(TiffField(tiff, 256), 120);
  EXPECT_EQ(TiffField(tiff, 257), 90);
}

TEST_F(ConversionJob, ImageArchiveDataEndsTheOutputWithItsBlocksAndTheCropRecordLast) {
  channel_->targetColourRgb = 1;
  channel_->addArchiveData = 1;
  channel_->archivePreviewSize = 32;
  channel_->archiveThumbnailSize = 16;
  channel_->archivePreviewQuality = 4;
  channel_->archiveThumbnailQuality = 3;
  Input("archive.tif", MakeRgbTiff(64, 48, 150));
  ASSERT_EQ(Run("archive.tif").finish, 1);
  const Bytes file = ReadTestFile(out_ / "archive.tif");
  // Walk the blocks back from the end: payload, u16 tag, u32 length, A1 B2 C3 D4.
  std::vector<int> tags;
  size_t end = file.size();
  while (end >= 10 && file.compare(end - 4, 4, "\xA1\xB2\xC3\xD4") == 0) {
    const size_t at = end - 10;
    // Tag and length are stored high byte first, whatever byte order the TIFF in front of them
    // uses.
    const int tag = (static_cast<unsigned char>(file[at]) << 8) | static_cast<unsigned char>(file[at + 1]);
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(file[at + 2 + i]);
    // The length covers the payload and its 10-byte trailer. A smaller value could keep the loop
    // on the same spot, and a larger one than what is left would take end below zero.
    if (length < 10 || length > end) break;
    tags.push_back(tag);
    end -= length;
  }
  EXPECT_EQ(tags, (std::vector<int>{2, 3, 4}));  // crop record last, then thumbnail, preview; no IPTC of its own
  // What remains in front must still hold the 9216 pixel bytes and 3682 bytes besides, so at least
  // 12898.
  EXPECT_GE(end, 3682u + 64u * 48u * 3u);       // the TIFF itself in front
  // The added blocks do not stop the file from being read as a TIFF from its start.
  EXPECT_EQ(TiffField(file, 256), 64);
}

// EPS, DCS 1.0 and 2.0 and both newsphoto formats of an RGB image with a CMYK target:
// every file of the job under its final name, none under a temporary one.
TEST_F(ConversionJob, EpsDcsAndNewsphotoOutputsAreWrittenWhole) {
  channel_->previewMode = 1;
  channel_->includeDcsProof = 1;
  channel_->proofColour = 1;
  channel_->proofResolution = 36;
  std::snprintf(channel_->proofProfile, sizeof channel_->proofProfile, "Standard");
  struct Case {
    int format;
    std::vector<std::string> files;  // beside "later<format>"
    // C5 D0 D3 C6 opens an EPS file with a binary header, the form that can carry a preview. 1C 01
    // is the IPTC tag marker followed by record 1.
    std::string magic;               // of the first file
  };
  const Case cases[] = {
      {4, {".eps"}, "\xC5\xD0\xD3\xC6"},
      {5, {".eps", ".c", ".m", ".y", ".k"}, "\xC5\xD0\xD3\xC6"},
      {6, {".eps"}, "\xC5\xD0\xD3\xC6"},
      {10, {".iim", "_M.IIM", "_Y.IIM"}, "\x1C\x01"},
      {11, {".iim"}, "\x1C\x01"},
  };
  for (const Case& k : cases) {
    channel_->outputFormat = k.format;
    // The format number in the name keeps the outputs of the five jobs apart in one folder, as
    // three of them write an ".eps" file and two an ".iim" file.
    const std::string base = "later" + std::to_string(k.format);
    Input(base + ".tif", MakeRgbTiff(40, 30, 150));
    const JobRun run = Run(base + ".tif");
    EXPECT_EQ(run.begin, 1) << k.format;
    EXPECT_EQ(run.start, 1) << k.format;
    EXPECT_EQ(run.finish, 1) << k.format << " result " << run.result;
    for (const std::string& tail : k.files) {
      EXPECT_TRUE(Exists(out_ / (base + tail))) << base + tail;
      EXPECT_FALSE(Exists(out_ / (base + tail + ".tmp"))) << base + tail;
    }
    const Bytes first = ReadTestFile(out_ / (base + k.files[0]));
    EXPECT_EQ(first.substr(0, k.magic.size()), k.magic) << k.format;
    KeepArtifact(out_ / (base + k.files[0]), "conversion_format" + std::to_string(k.format) + k.files[0]);
  }
}

// The pixel bytes of a TIFF's strips in order (SHORT or LONG offsets and counts, held
// in the entry or in an array), or empty when a strip lies outside the file.
Bytes TiffStripBytes(const Bytes& t) {
  if (t.size() < 8) return "";
  const bool intel = t[0] == 'I';
  auto u = [&](size_t at, int n) -> uint32_t {
    // A read outside the file answers 0, so a damaged directory leads to an empty result and not
    // to a read past the data.
    if (at + n > t.size()) return 0;
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const uint32_t byte = static_cast<unsigned char>(t[at + i]);
      v |= intel ? byte << (8 * i) : byte << (8 * (n - 1 - i));
    }
    return v;
  };
  // The values of one tag: (type size, count, where the values are).
  auto values = [&](uint16_t tag, std::vector<uint32_t>* out) {
    const uint32_t ifd = u(4, 4);
    const uint32_t count = u(ifd, 2);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = ifd + 2 + 12 * i;
      if (u(at, 2) != tag) continue;
      const int size = u(at + 2, 2) == 3 ? 2 : 4;
      const uint32_t n = u(at + 4, 4);
      // Values that fit in four bytes stand in the entry itself, the rest at the offset it gives:
      // two SHORTs are held inside, two LONGs are not.
      const size_t from = static_cast<size_t>(n) * size <= 4 ? at + 8 : u(at + 8, 4);
      for (uint32_t k = 0; k < n; ++k) out->push_back(u(from + static_cast<size_t>(k) * size, size));
    }
  };
  std::vector<uint32_t> offsets, counts;
  values(273, &offsets);
  values(279, &counts);
  // Each strip needs both an offset and a length, so lists of different size cannot be used.
  if (offsets.empty() || offsets.size() != counts.size()) return "";
  Bytes pixels;
  for (size_t i = 0; i < offsets.size(); ++i) {
    // Added in 64 bits, because two large 32-bit values could wrap round to a small sum and pass
    // the check.
    if (static_cast<uint64_t>(offsets[i]) + counts[i] > t.size()) return "";
    pixels += t.substr(offsets[i], counts[i]);
  }
  return pixels;
}

// A profile that separates differently from the standard one: full GCR and a cyan
// contrast curve raised through the middle.
void WriteChangedProfile(const std::string& path) {
  ProfileRecord* record = nullptr;
  ASSERT_EQ(NewProfileRecord(&record), kProfileOk);
  ASSERT_EQ(CopyProfileSettings(record, 22, 9, nullptr), 1);
  // Keeps the entry name of the profile it replaces, so only the settings differ.
  SetProfileEntryName(record, "Standard");
  SetGcrLevel(record, 100);
  uint8_t raised[21];
  // Point 0 stays at 0 and the others are lifted by 20: point 1 is 25, point 10 is 70, and from
  // point 16 on the curve is held at 100.
  for (int i = 0; i < 21; ++i) raised[i] = static_cast<uint8_t>(i == 0 ? 0 : std::min(100, 5 * i + 20));
  SetContrastCurve(record, raised, 1);
  ASSERT_EQ(WriteProfileFile(record, path.c_str()), kProfileOk);
  FreeProfileRecord(&record);
}

// A file already begun keeps the profile it was begun with, however the ".prf" changes
// under it; the next file takes the new one. Each output is set against the same image
// converted with each profile alone.
TEST_F(ConversionJob, AProfileReplacedDuringAFileReachesOnlyTheNextFile) {
  const std::string profile = home_ / "Profiles\\Standard.prf";
  const Bytes image = MakeRgbTiff(48, 40, 150);
  // The two reference outputs share one file name, so they go to folders of their own and leave
  // the names in out_ free for the real check.
  TempFolder oldOut, newOut;
  Input("first.tif", image);
  Input("second.tif", image);
  ASSERT_EQ(Run("first.tif", oldOut.path()).finish, 1);
  WriteChangedProfile(profile);
  ASSERT_EQ(Run("first.tif", newOut.path()).finish, 1);
  const Bytes oldPixels = TiffStripBytes(ReadTestFile(oldOut / "first.tif"));
  const Bytes newPixels = TiffStripBytes(ReadTestFile(newOut / "first.tif"));
  ASSERT_EQ(oldPixels.size(), 48u * 40u * 4u);
  ASSERT_EQ(newPixels.size(), oldPixels.size());
  // Without a visible difference between the profiles, the comparisons at the end would pass
  // whichever profile was used.
  ASSERT_NE(oldPixels, newPixels);  // the two profiles separate differently

  // The standard profile again; the change lands once the first file has begun.
  WriteStandardProfile();
  FillRequest("first.tif", out_.path());
  ASSERT_EQ(BeginConversionJob(&request_, &links_, channel_.get(), home_.path().c_str(), 0), 1);
  // Replaced between begin and start, before any strip is converted. The first file must still
  // match the old pixels, so the profile has to be taken in by begin.
  WriteChangedProfile(profile);
  ASSERT_EQ(StartJobOutput(&request_, &links_), 1);
  while (ProcessJobStrip(&request_, &links_)) {
  }
  ASSERT_EQ(FinishConversionJob(&request_, &links_), 1);
  // A new begin reads the file again and so picks up the changed profile.
  ASSERT_EQ(Run("second.tif").finish, 1);
  EXPECT_TRUE(TiffStripBytes(ReadTestFile(out_ / "first.tif")) == oldPixels);
  EXPECT_TRUE(TiffStripBytes(ReadTestFile(out_ / "second.tif")) == newPixels);
}

// Auto print with "print only": a page on the channel's printer and no output; a
// print not made fails the job, so that the engine keeps the input.
class PrintOnly : public ConversionJob {
 protected:
  void SetUp() override {
    // Has to come first: it creates the channel record that the lines below change.
    ConversionJob::SetUp();
    ChannelRecord& c = *channel_;
    std::snprintf(c.name, sizeof c.name, "News");
    c.autoPrintOn = 1;
    c.printOnly = 1;
    c.printMode = 0;
    c.printProcessingInfo = 1;
    c.processingInfoUnit = 0;
    c.printResolutionKind = 1;
    std::memset(c.printerDeviceMode, 0, sizeof c.printerDeviceMode);
    // The array is laid out as the Windows DEVMODEA structure, which starts with the device name.
    // The zero fill above ends the text.
    std::memcpy(c.printerDeviceMode, "Test Printer", 12);
    // Offset 36 is dmSize, and 156 is the size of that structure.
    c.printerDeviceMode[36] = 156;
  }
};

TEST_F(PrintOnly, APagePrintsWithTheJobTextAndNoOutputIsWritten) {
  EmfPrinter printer(2550, 3300, 300, 216);  // letter at 300 dpi
  Input("photo.tif", MakeRgbTiff(3000, 2000, 300));
  const JobRun run = Run("photo.tif");
  ASSERT_EQ(run.begin, 1);
  EXPECT_EQ(run.finish, 1);
  EXPECT_EQ(run.result, 0);
  // Can still be asked after the finish, when the job record is already gone.
  EXPECT_EQ(GetJobPrintFailed(&links_), 0);
  EXPECT_FALSE(Exists(out_ / "photo.tif"));
  EXPECT_EQ(printer.Count("EndDoc"), 1);
  // The whole image reaches the page in a single drawing call.
  EXPECT_EQ(printer.Records(EMR_STRETCHDIBITS), 1);
  const auto pages = printer.PageTexts();
  ASSERT_EQ(pages.size(), 1u);
  std::string texts;
  // A bar after each drawn string keeps a search from matching across two of them.
  for (const std::string& t : pages[0]) texts += t + "|";
  EXPECT_NE(texts.find("News - "), std::string::npos) << texts;
  // 3000 * 2000 * 3 bytes are 18.0 million, and at 300 dpi the sides are 10.0 and 6.67 inches, the
  // second shown as 6.7.
  EXPECT_NE(texts.find("18.0 MByte  10.0*6.7 inch  300.0 pixel/inch"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Total time for open,process and save"), std::string::npos) << texts;
  EXPECT_TRUE(Exists(in_ / "photo.tif"));
}

TEST_F(PrintOnly, APrintNotMadeFailsTheJobWithDiskError) {
  EmfPrinter printer(2550, 3300, 300, 216);
  // The printer accepts the document and fails only at the end of the page, so the job has to call
  // it back with AbortDoc.
  printer.failAt["EndPage"] = 1;
  Input("photo.tif", MakeRgbTiff(64, 48, 72));
  const JobRun run = Run("photo.tif");
  ASSERT_EQ(run.begin, 1);
  // With print only there is no output file to fall back on, so the failed print is the job's own
  // failure, reported as result 2.
  EXPECT_EQ(run.finish, 0);
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(GetJobPrintFailed(&links_), 1);
  EXPECT_EQ(printer.Count("AbortDoc"), 1);
  EXPECT_FALSE(Exists(out_ / "photo.tif"));
  EXPECT_TRUE(Exists(in_ / "photo.tif"));
}

TEST_F(PrintOnly, AChannelThatAlsoWritesKeepsItsOutputWhenThePrintFails) {
  EmfPrinter printer(2550, 3300, 300, 216);
  printer.refuseDc = true;
  // Now the output file is the main result: the job succeeds and the failed print shows only in
  // the separate flag.
  channel_->printOnly = 0;
  Input("photo.tif", MakeRgbTiff(64, 48, 72));
  const JobRun run = Run("photo.tif");
  EXPECT_EQ(run.finish, 1);
  EXPECT_EQ(GetJobPrintFailed(&links_), 1) << "the engine logs PRINT FAILED";
  EXPECT_TRUE(Exists(out_ / "photo.tif"));
}

// A print-only job on the real default printer, on a landscape page: the page is kept
// as "image_page.pdf" for the host's checks of its text, frame and image.
class RealPrinterJob : public PrintOnly {
 protected:
  void SetUp() override {
    // Skipping before the base SetUp avoids preparing a channel that would not be used, and the
    // test body does not run either.
    if (PdfOutputFolder().empty()) GTEST_SKIP() << "no print queue prepared for this run";
    PrintOnly::SetUp();
    // The stored mode names this queue, so a different default printer would send the page where
    // the test does not look.
    ASSERT_EQ(kPdfQueueName, DefaultPrinterName());
    std::memset(channel_->printerDeviceMode, 0, sizeof channel_->printerDeviceMode);
    // The length leaves out the terminator, which the zero fill above already supplies.
    std::memcpy(channel_->printerDeviceMode, kPdfQueueName, sizeof kPdfQueueName - 1);
    channel_->printerDeviceMode[36] = 156;
    // A landscape page (dmFields DM_ORIENTATION, dmOrientation at offset 44), so that
    // the stored mode reaches the driver and the landscape image prints unturned.
    channel_->printerDeviceMode[40] = 1;
    channel_->printerDeviceMode[44] = 2;
    for (double& m : channel_->printMargins) m = 0.5;
  }
};

TEST_F(RealPrinterJob, AnImagePageWithProcessingInfoPrintsOnePage) {
  Input("photo.tif", MakeRgbHalvesTiff(3000, 2000, 300));
  // Taken before the job so that the new file can be told from those of earlier runs.
  const std::set<std::string> before = PdfFilesNow();
  const JobRun run = Run("photo.tif");
  EXPECT_EQ(run.finish, 1);
  EXPECT_EQ(GetJobPrintFailed(&links_), 0);
  const std::string pdf = WaitForNewPdf(before, 120);
  ASSERT_NE("", pdf) << "the page reached no file";
  EXPECT_TRUE(KeepPdfAs(pdf, "image_page"));
}

// A full disk under the temporary name: the job answers 0 and no file remains.
class FullDisk : public ConversionJob {
 protected:
  void SetUp() override {
    ConversionJob::SetUp();
    full_ = JobCasesFolder();
    // The empty case is tested first, since "\full" alone would be looked up on the current drive.
    if (full_.empty() || !Exists(full_ + "\\full")) GTEST_SKIP() << "no full-disk folder prepared";
    full_ += "\\full";
  }
  std::string full_;
};

TEST_F(FullDisk, AJpegCopyThatCannotBeWrittenFailsAtTheFinishAndLeavesNoFile) {
  channel_->outputFormat = 2;
  Input("copy.jpg", MakeJpeg(32, 32));
  const JobRun run = Run("copy.jpg", full_);
  ASSERT_EQ(run.begin, 1);
  ASSERT_EQ(run.start, 1);
  // Start still answers 1 and the trouble appears only at the finish, which must then remove the
  // temporary file as well.
  EXPECT_EQ(run.finish, 0);
  EXPECT_TRUE(run.result == 1 || run.result == 2) << run.result;
  EXPECT_FALSE(Exists(full_ + "\\copy.jpg"));
  EXPECT_FALSE(Exists(full_ + "\\copy.jpg.tmp"));
  EXPECT_TRUE(Exists(in_ / "copy.jpg"));
}

TEST_F(FullDisk, ATiffWhoseHeaderCannotBeWrittenCannotStart) {
  channel_->targetColourRgb = 1;
  Input("photo.tif", MakeRgbTiff(16, 16, 72));
  const JobRun run = Run("photo.tif", full_);
  ASSERT_EQ(run.begin, 1);
  // A TIFF writes its header when the output is started, so the full disk is noticed there. Run
  // then abandons the job, and that has to leave neither the final nor the temporary file.
  EXPECT_EQ(run.start, 0);
  EXPECT_FALSE(Exists(full_ + "\\photo.tif"));
  EXPECT_FALSE(Exists(full_ + "\\photo.tif.tmp"));
}

}  // namespace
