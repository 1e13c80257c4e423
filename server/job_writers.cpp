// The output writers of the conversion job by format code. TIFF and the three JPEG
// formats write through the job's sink; PICT, GIF and BMP collect the strips in an
// output image and write it whole at the finish. The EPS and DCS writers (4, 5, 6) and
// the newsphoto writer (10, 11) join by filling their rows.
#include "image/image_operations.h"
#include "image/iptc_dataset.h"
#include "image/image_output.h"
#include "image/jpeg_codec.h"
#include "server/job_record.h"

namespace {

// TIFF: uncompressed, chunky; CMYK is written as ink amounts.
int StartTiff(JobRecord* job) {
  const JobWriterFields& w = job->writer;
  TiffWriterState& t = job->formatState.tiff;
  t = TiffWriterState{};
  t.output = job->sink;
  t.width = w.width;
  t.height = w.height;
  t.channels = w.channels;
  t.labFlag = w.labFlag;
  t.resolution = w.resolution;
  t.carrier = w.carrier;
  t.options = w.tiffOptions;
  t.iccProfilePath = w.iccProfileName[0] ? w.iccProfileName : nullptr;
  t.iccData = w.iccData;
  t.iccLength = w.iccLength;
  job->colour.outputPolarity = job->colour.outputMode == kColourModeCmyk ? 1 : 0;
  return WriteTiffFileHeader(&t);
}

int TiffStrip(JobRecord* job, const uint8_t* rows, int32_t count) {
  return WriteTiffRows(&job->formatState.tiff, rows, count);
}

int TiffFinish(JobRecord*) { return 1; }

// JPEG, "JPEG Copy" and progressive JPEG. CMYK goes to the codec in the inverted form
// that JPEG readers expect of a CMYK stream with the APP14 transform marker. A copy
// without IPTC of its own is written as the input's bytes, its metadata untouched.
int StartJpeg(JobRecord* job) {
  const JobWriterFields& w = job->writer;
  JpegWriterState& j = job->formatState.jpeg;
  j = JpegWriterState{};
  j.output = job->sink;
  j.width = w.width;
  j.height = w.height;
  j.components = w.channels;
  j.resolution = w.resolution;
  j.quality = w.qualityValue;
  j.labFlag = w.labFlag;
  j.progressiveFlag = w.progressiveFlag;
  j.rowsPerStrip = w.rowsPerStrip;
  j.carrier = w.carrier;
  j.copyMode = w.outputFormat == 2 && w.jpegCopy && w.jpegCopyLength > 0 ? 1 : 0;
  if (j.copyMode && !JobCarrierHasOwnIptc(w.carrier)) j.carrier = nullptr;
  j.jpegCopy = w.jpegCopy;
  j.jpegCopyLength = w.jpegCopyLength;
  job->colour.outputPolarity = 0;
  return j.copyMode ? 1 : StartJpegWriter(&j);
}

int JpegStrip(JobRecord* job, const uint8_t* rows, int32_t count) {
  return WriteJpegStrip(&job->formatState.jpeg, rows, count);
}

int JpegFinish(JobRecord* job) { return FinishJpegWriter(&job->formatState.jpeg); }

void JpegRelease(JobRecord* job) {
  JpegWriterState& j = job->formatState.jpeg;
  if (j.handle) JpegClose(j.handle);
  j.handle = nullptr;
}

// PICT, GIF and BMP hold grey or RGB only: a CMYK or Lab target writes RGB.
int StartImageOutput(JobRecord* job) {
  JobWriterFields& w = job->writer;
  if (job->colour.outputMode != kColourModeGrey) {
    job->colour.outputMode = kColourModeRgb;
    job->colour.outputPolarity = 0;
    w.channels = 3;
    w.labFlag = 0;
  }
  if (!CreateImage(&job->outputImage, w.width, w.height, w.channels)) return 0;
  job->outputImage.resolution = job->outputImage.inputResolution = w.resolution;
  return 1;
}

int ImageOutputStrip(JobRecord* job, const uint8_t* rows, int32_t count) {
  return WriteImageRows(&job->outputImage, rows, count);
}

void ReleaseImageOutput(JobRecord* job) { FreeImage(&job->outputImage); }

int FinishImageOutput(JobRecord* job, int written) {
  ReleaseImageOutput(job);
  return written == 0 ? 1 : 0;
}

int FinishPict(JobRecord* job) { return FinishImageOutput(job, WritePict(&job->outputImage, &job->output)); }

int FinishGif(JobRecord* job) {
  const int written = WriteGif(&job->outputImage, &job->output, job->writer.previewMode, job->writer.qualityValue);
  return FinishImageOutput(job, written);
}

int FinishBmp(JobRecord* job) { return FinishImageOutput(job, WriteBmp(&job->outputImage, &job->output)); }

const JobWriterEntry kNoWriter{nullptr, nullptr, nullptr, nullptr, 0};
const JobWriterEntry kTiffWriter{StartTiff, TiffStrip, TiffFinish, nullptr, 0};
const JobWriterEntry kJpegWriter{StartJpeg, JpegStrip, JpegFinish, JpegRelease, 1};

const JobWriterEntry kWriters[kJobOutputFormats] = {
    kTiffWriter,                                                            // 0 TIFF
    kJpegWriter,                                                            // 1 JPEG
    kJpegWriter,                                                            // 2 JPEG copy
    kJpegWriter,                                                            // 3 progressive JPEG
    kNoWriter,                                                              // 4 EPS
    kNoWriter,                                                              // 5 DCS 1.0
    kNoWriter,                                                              // 6 DCS 2.0
    {StartImageOutput, ImageOutputStrip, FinishPict, ReleaseImageOutput, 1},  // 7 PICT
    {StartImageOutput, ImageOutputStrip, FinishGif, ReleaseImageOutput, 1},   // 8 GIF
    {StartImageOutput, ImageOutputStrip, FinishBmp, ReleaseImageOutput, 1},   // 9 BMP
    kNoWriter,                                                              // 10 newsphoto
    kNoWriter,                                                              // 11 newsphoto, one object
};

}  // namespace

bool JobCarrierHasOwnIptc(const MetadataCarrier* carrier) {
  const int32_t length = carrier ? GetIptcLength(carrier) : 0;
  return length > 0 && !IsEmptyIptcBlock(GetIptcData(carrier), length);
}

const JobWriterEntry* GetJobWriterEntry(int outputFormat) {
  return outputFormat >= 0 && outputFormat < kJobOutputFormats ? &kWriters[outputFormat] : nullptr;
}
