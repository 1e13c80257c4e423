// The output writers of the conversion job by format code. TIFF, the three JPEG
// formats and the newsphoto formats write through the job's sink; PICT, GIF and BMP
// collect the strips in an output image and write it whole at the finish; the EPS and
// DCS writers create their files themselves through the job file set.
#include <cstdio>
#include <cstring>
#include <new>

#include "base/memory.h"
#include "image/eps_files.h"
#include "image/eps_writer.h"
#include "image/iim_writer.h"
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

// EPS (4), DCS 1.0 (5) and DCS 2.0 (6). The writer's context lives in writerState.
EpsWriterContext* EpsOf(JobRecord* job) { return static_cast<EpsWriterContext*>(job->writerState); }

bool IsDcs(const JobWriterFields& w) { return w.outputFormat == 5 || w.outputFormat == 6; }

int StartEps(JobRecord* job) {
  void* memory = MemAlloc(sizeof(EpsWriterContext));
  if (!memory) return 0;
  auto* e = new (memory) EpsWriterContext;
  InitEpsWriterContext(e);
  job->writerState = e;
  const JobWriterFields& w = job->writer;
  const ChannelRecord* c = job->channel;
  const bool dcs = IsDcs(w);
  const bool cmyk = job->colour.outputMode == kColourModeCmyk;
  // EPS takes ink amounts and, JPEG-coded, blue-green-red rows; DCS plates take the
  // inverted values, which the writer turns as each file needs them.
  job->colour.outputPolarity = cmyk && !dcs ? 1 : 0;
  job->colour.outputByteOrder = !dcs && w.qualityValue != 0 && w.channels == 3 && !w.labFlag ? 1 : 0;
  e->files = GetJobEpsFileServices();
  std::snprintf(e->outputPath, sizeof e->outputPath, "%s", w.outputPath);
  e->maxNameLength = w.maxNameLength;
  e->width = w.width;
  e->height = w.height;
  e->channels = w.channels;
  e->labFlag = w.labFlag;
  e->resolution = w.resolution;
  e->qualityValue = w.qualityValue;
  e->asciiFlag = w.asciiEncoding;
  e->previewMode = w.previewMode;
  e->previewData = w.preview.data;
  e->previewLength = static_cast<int32_t>(w.preview.length);
  e->clipCode = reinterpret_cast<const char*>(w.clipCode.data);
  e->clipCodeLength = static_cast<int32_t>(w.clipCode.length);
  e->carrier = w.carrier;
  e->greyImage = w.composite1;
  e->proofImage = c->includeDcsProof && w.composite2 && w.composite2->imageBits ? w.composite2 : nullptr;
  e->proofEncoding = c->proofEncoding;
  std::memcpy(e->jpegQualityTable, c->jpegQuality, sizeof e->jpegQualityTable);
  e->dcs2Flag = w.outputFormat == 6 ? 1 : 0;
  std::memcpy(e->screens.frequencies, w.screenFrequencies, sizeof e->screens.frequencies);
  std::memcpy(e->screens.angles, w.screenAngles, sizeof e->screens.angles);
  e->screens.accurate = w.accurateScreening;
  static_assert(sizeof(e->extensionTable) <= sizeof(w.extensionTable), "extension table");
  std::memcpy(e->extensionTable, w.extensionTable, sizeof e->extensionTable);
  e->macNamesFlag = w.dcsOption;
  e->cmykInkAmounts = job->colour.outputPolarity;
  e->rowOrderFlag = job->colour.outputByteOrder;
  return dcs ? WriteEpsDcsFile(e) : BeginEpsOutput(e);
}

int EpsStrip(JobRecord* job, const uint8_t* rows, int32_t count) {
  EpsWriterContext* e = EpsOf(job);
  return IsDcs(job->writer) ? WriteCmykRowsToPlates(e, rows, count) : WriteEpsStrip(e, rows, count);
}

void ReleaseEps(JobRecord* job) {
  if (EpsWriterContext* e = EpsOf(job)) {
    AbandonEpsOutput(e);
    e->~EpsWriterContext();
    MemFree(e);
  }
  job->writerState = nullptr;
}

int FinishEps(JobRecord* job) {
  EpsWriterContext* e = EpsOf(job);
  const int done = IsDcs(job->writer) ? FinishDcsFile(e) : EndEpsOutput(e);
  ReleaseEps(job);
  return done;
}

// IPTC newsphoto (10: planes as objects, 11: one object). The planes hold grey or RGB:
// CMYK and Lab targets write RGB.
IimWriterState* IimOf(JobRecord* job) { return static_cast<IimWriterState*>(job->writerState); }

int StartIim(JobRecord* job) {
  JobWriterFields& w = job->writer;
  if (job->colour.outputMode != kColourModeGrey) {
    job->colour.outputMode = kColourModeRgb;
    job->colour.outputPolarity = 0;
    w.channels = 3;
    w.labFlag = 0;
  }
  void* memory = MemAlloc(sizeof(IimWriterState));
  if (!memory) return 0;
  auto* iim = new (memory) IimWriterState{};
  job->writerState = iim;
  iim->output = job->sink;
  iim->outputPath = w.outputPath;
  iim->width = w.width;
  iim->height = w.height;
  iim->channels = w.channels;
  iim->resolution = w.resolution;
  iim->quality = w.qualityValue;
  iim->secondVariant = w.outputFormat == 11 ? 1 : 0;
  iim->carrier = w.carrier;
  iim->maxNameLength = w.maxNameLength;
  return IimAllocPlanes(iim);
}

int IimStrip(JobRecord* job, const uint8_t* rows, int32_t count) { return IimAddRows(IimOf(job), rows, count); }

void ReleaseIim(JobRecord* job) {
  if (IimWriterState* iim = IimOf(job)) {
    IimReleaseWriter(iim);
    MemFree(iim);
  }
  job->writerState = nullptr;
}

int FinishIim(JobRecord* job) {
  const int done = IimWriteJpegObjects(IimOf(job));
  ReleaseIim(job);
  return done;
}

const JobWriterEntry kNoWriter{nullptr, nullptr, nullptr, nullptr, 0};
const JobWriterEntry kEpsWriter{StartEps, EpsStrip, FinishEps, ReleaseEps, 0};
const JobWriterEntry kIimWriter{StartIim, IimStrip, FinishIim, ReleaseIim, 1};
const JobWriterEntry kTiffWriter{StartTiff, TiffStrip, TiffFinish, nullptr, 0};
const JobWriterEntry kJpegWriter{StartJpeg, JpegStrip, JpegFinish, JpegRelease, 1};

const JobWriterEntry kWriters[kJobOutputFormats] = {
    kTiffWriter,                                                            // 0 TIFF
    kJpegWriter,                                                            // 1 JPEG
    kJpegWriter,                                                            // 2 JPEG copy
    kJpegWriter,                                                            // 3 progressive JPEG
    kEpsWriter,                                                             // 4 EPS
    kEpsWriter,                                                             // 5 DCS 1.0
    kEpsWriter,                                                             // 6 DCS 2.0
    {StartImageOutput, ImageOutputStrip, FinishPict, ReleaseImageOutput, 1},  // 7 PICT
    {StartImageOutput, ImageOutputStrip, FinishGif, ReleaseImageOutput, 1},   // 8 GIF
    {StartImageOutput, ImageOutputStrip, FinishBmp, ReleaseImageOutput, 1},   // 9 BMP
    kIimWriter,                                                             // 10 newsphoto
    kIimWriter,                                                             // 11 newsphoto, one object
};

}  // namespace

bool JobCarrierHasOwnIptc(const MetadataCarrier* carrier) {
  const int32_t length = carrier ? GetIptcLength(carrier) : 0;
  return length > 0 && !IsEmptyIptcBlock(GetIptcData(carrier), length);
}

bool JobWriterMakesOwnFiles(int outputFormat) { return outputFormat >= 4 && outputFormat <= 6; }

const JobWriterEntry* GetJobWriterEntry(int outputFormat) {
  return outputFormat >= 0 && outputFormat < kJobOutputFormats ? &kWriters[outputFormat] : nullptr;
}
