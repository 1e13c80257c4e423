// The previews and CMYK samples of a job on images in memory (no profile needed: the
// working copy of an RGB job is already RGB).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/channel_record.h"
#include "base/memory.h"
#include "image/format_services.h"
#include "image/image_operations.h"
#include "server/job_colour_passes.h"
#include "server/job_record.h"
#include "server/job_report_data.h"

namespace {

// Wires one job record to a channel and a request, as MakeJobPreviews reads its settings from all
// three. A test calls MakeSource first, then sets the options, then runs the function on job_.
class JobPreviews : public testing::Test {
 protected:
  void SetUp() override {
    InstallImageFormatServices();
    channel_ = std::make_unique<ChannelRecord>();
    InitChannelRecord(channel_.get());
    std::memset(&request_, 0, sizeof(request_));
    job_.reset(new JobRecord());
    for (ImageRecord* image : {&job_->source, &job_->composite1, &job_->composite2, &job_->outputImage}) {
      InitImageRecord(image);
    }
    job_->channel = channel_.get();
    job_->request = &request_;
    job_->colour.inputMode = job_->colour.outputMode = 1;
    // The quality table lives outside the fixture, so it is filled again before each test. The
    // copy writes six int32_t values, 24 bytes, for which the table must have room.
    const int32_t table[6] = {0, 95, 85, 75, 70, 65};
    std::memcpy(GetJobQualityTable(), table, sizeof(table));
  }
  // The pixels and the data blocks attached to the source are released by separate calls, and the
  // two JPEG buffers belong to the job, so each needs its own release.
  void TearDown() override {
    FreeImage(&job_->source);
    FreeImageDataBlocks(&job_->source);
    MemFree(job_->previewJpeg);
    MemFree(job_->thumbnailJpeg);
  }

  void MakeSource(int32_t width, int32_t height, int32_t channels, double dpi) {
    ASSERT_TRUE(CreateImage(&job_->source, width, height, channels));
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    for (int32_t y = 0; y < height; ++y) {
      // The pattern varies along and down the image and wraps at 256: byte 100 of row 2 is 300 +
      // 10 = 310, stored as 54.
      for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 3 + y * 5) & 0xFF);
      ASSERT_TRUE(WriteImageRows(&job_->source, row.data(), 1));
    }
    // WriteImageRows takes no row number and goes on from the image's cursor, so the cursor must
    // return to 0 before anything reads the source from the top.
    SetImageRowCursor(&job_->source, 0);
    job_->source.resolution = job_->source.inputResolution = dpi;
  }

  std::unique_ptr<ChannelRecord> channel_;
  JobRequest request_;
  std::unique_ptr<JobRecord> job_;
};

// A JPEG stream starts with the bytes FF D8. The pointer and length are tested first, so a preview
// that was not made gives false instead of a bad read.
bool IsJpeg(const uint8_t* data, int32_t length) { return data && length > 4 && data[0] == 0xFF && data[1] == 0xD8; }

TEST_F(JobPreviews, ArchiveDataGivesAPreviewAndAThumbnailJpegAndEpsAnEightBitTiff) {
  MakeSource(300, 200, 3, 300);
  channel_->addArchiveData = 1;
  channel_->archivePreviewSize = 100;
  channel_->archiveThumbnailSize = 40;
  channel_->archivePreviewQuality = 4;
  channel_->archiveThumbnailQuality = 3;
  job_->outputFormat = 4;
  request_.previewMode = 1;
  MakeJobPreviews(job_.get());
  EXPECT_TRUE(IsJpeg(job_->previewJpeg, job_->previewLength));
  EXPECT_TRUE(IsJpeg(job_->thumbnailJpeg, job_->thumbnailLength));
  EXPECT_LT(job_->thumbnailLength, job_->previewLength);
  const ImageDataBlock& eps = job_->source.previewData;
  // ASSERT stops the test here, before data is read from a missing block. A TIFF header alone
  // takes 8 bytes, and it opens with "II" or "MM" for its byte order.
  ASSERT_GT(eps.length, 8u);
  EXPECT_TRUE((eps.data[0] == 'I' && eps.data[1] == 'I') || (eps.data[0] == 'M' && eps.data[1] == 'M'));
  EXPECT_EQ(job_->source.width, 300);  // the source itself is untouched
}

TEST_F(JobPreviews, WithoutArchiveDataOrAnEpsPreviewNothingIsMade) {
  MakeSource(64, 64, 3, 72);
  channel_->addArchiveData = 0;
  job_->outputFormat = 0;
  // The preview mode stays on while the output format is changed to 0, so the mode alone must not
  // produce an EPS preview.
  request_.previewMode = 1;
  MakeJobPreviews(job_.get());
  EXPECT_EQ(job_->previewJpeg, nullptr);
  EXPECT_EQ(job_->thumbnailJpeg, nullptr);
  EXPECT_EQ(job_->source.previewData.length, 0u);
}

TEST_F(JobPreviews, CmykSamplesAreGatheredWithinTheirBufferAtAnyWidth) {
  // With four channels the rows are 28, 4000 and 16396 bytes long, which covers very short and
  // long rows as well as odd widths.
  for (int32_t width : {7, 1000, 4099}) {
    // Releases the image of the previous round before MakeSource creates the next in the same
    // record; TearDown frees only the last one.
    FreeImage(&job_->source);
    MakeSource(width, 37, 4, 72);
    ColourTransformSettings settings{};
    FeedJobImageSamples(&job_->source, &settings);  // no transform: the rows are read, nothing is fed
    EXPECT_EQ(job_->source.rowCursor, 0);
  }
}

}  // namespace
