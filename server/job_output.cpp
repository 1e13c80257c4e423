// Output writing by format: the writer fields, the strip transform, strips of at most 8
// rows with progress, the archive trailer, and the end of the job: every file closed
// and checked, then renamed to its final name, or all of them deleted.
// Portable, but over the file record layer, which is Win32.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/date_texts.h"
#include "base/disk_services.h"
#include "base/file_record.h"
#include "base/folder_scan.h"
#include "base/job_files.h"
#include "colour/colour_transform.h"
#include "image/image_operations.h"
#include "image/info_block.h"
#include "server/auto_print.h"
#include "server/conversion_job.h"
#include "server/job_colour_passes.h"
#include "server/job_decisions.h"
#include "server/job_lifecycle.h"
#include "server/job_record.h"
#include "server/job_report_data.h"
#include "server/job_steps.h"

namespace {

// Carries a prepared job from its first output row to its committed files. StartJobOutput fills
// the writer fields, starts the format's writer and opens the colour transform; ProcessJobStrip is
// then called until it answers 0; FinishConversionJob completes the output, commits it and frees
// the record. The steps share the JobRecord reached through the links, where writeFailed and
// rowsDone tell the finish whether the strips went well. Copied and skipped inputs pass the first
// two steps untouched and are only committed at the end. Failures found by the finish go through
// FailJob, which deletes the job's files.
const ImageRecord* PresentImage(const ImageRecord& image) { return image.imageHandle >= 0 ? &image : nullptr; }

// The input's own profile goes to the output only when the output keeps its colour
// space; a named profile is embedded in RGB outputs.
void ChooseIccProfile(JobRecord* job) {
  JobWriterFields& w = job->writer;
  const ChannelRecord* c = job->channel;
  const ImageDataBlock& own = job->source.iccProfile;
  // A profile describes the values of its own colour space, so an RGB profile is not passed on
  // when the output is CMYK. When the input's profile is taken, the named one is not considered.
  if (c->preserveEmbeddedIcc && own.length > 0 && job->colour.inputMode == job->colour.outputMode) {
    // Borrowed from the source image, which must stay alive until the writer has finished or been
    // released.
    w.iccData = own.data;
    w.iccLength = static_cast<int32_t>(own.length);
    return;
  }
  if (c->storeIccInRgbTiff && job->colour.outputMode == kColourModeRgb) {
    // The precision stops the read at the end of the channel's field, even if no zero byte ends
    // the text there.
    std::snprintf(w.iccProfileName, sizeof w.iccProfileName, "%.*s", static_cast<int>(sizeof c->iccProfileFile),
                  c->iccProfileFile);
  }
}

void FillWriterFields(JobRecord* job) {
  JobWriterFields& w = job->writer;
  const JobRequest* r = job->request;
  const ChannelRecord* c = job->channel;
  const uint32_t mode = job->colour.outputMode;
  std::memcpy(w.outputPath, r->outputPath, sizeof(w.outputPath));
  std::memcpy(w.outputPathCopy, r->outputPath, sizeof(w.outputPathCopy));
  w.outputFormat = job->outputFormat;
  w.width = job->outputWidth;
  w.height = job->outputHeight;
  w.channels = ChannelsOfColourMode(mode);
  w.labFlag = mode == kColourModeLab ? 1 : 0;
  w.progressiveFlag = job->outputFormat == kFormatJpegProgressive ? 1 : 0;
  w.resolution = job->outputResolution;
  w.previewMode = r->previewMode;
  w.preview = job->source.previewData;
  w.clipCode = job->source.clipCode;
  w.jpegCopy = job->source.jpegCopy.data;
  w.jpegCopyLength = static_cast<int32_t>(job->source.jpegCopy.length);
  w.qualityValue = r->qualityIndex;
  ChooseIccProfile(job);
  w.rowsPerStrip = kJobRowsPerStrip;
  w.dcs2Flag = job->outputFormat == kFormatDcs2 ? 1 : 0;
  w.secondIimVariant = job->outputFormat == kFormatNewsphotoSingle ? 1 : 0;
  w.dcsOption = c->macCharactersInDcsNames;
  w.maxNameLength = r->maxOutputNameLength;
  w.textDirection = r->textConversionFlag;
  w.asciiEncoding = r->asciiEncodingFlag;
  w.tiffOptions = static_cast<uint32_t>(c->tiffFlags);
  std::memcpy(w.extensionTable, c->namingTable, sizeof(w.extensionTable));
  // A null pointer tells the writer that there is no composite; the record itself always holds
  // both images.
  w.composite1 = const_cast<ImageRecord*>(PresentImage(job->composite1));
  w.composite2 = const_cast<ImageRecord*>(PresentImage(job->composite2));
  w.carrier = &job->mainCarrier;
}

// With a kept JPEG copy no strips are processed, so rowsDone stays 0 and FinishWriter leaves out
// its row count. The test reads writer fields, so it holds only after FillWriterFields.
bool KeepsJpegCopy(const JobRecord* job) {
  return job->outputFormat == kFormatJpegCopy && job->writer.jpegCopy && job->writer.jpegCopyLength > 0;
}

bool NothingToWrite(const JobRecord* job) { return job->copied || job->skipped || job->printOnly; }

void ReportProgress(JobRecord* job) {
  const JobRequestLinks* links = job->links;
  if (!links->progressCallback || job->writer.height <= 0) return;
  // Widened before multiplying, since 30,000,000 rows times 100 would overflow 32 bits. After 8 of
  // 200 rows the callback gets 4.
  const int percent = static_cast<int>(static_cast<int64_t>(job->rowsDone) * 100 / job->writer.height);
  links->progressCallback(static_cast<ConfigurationBlock*>(links->callbackData), percent);
}

// The archive data after the image: preview, thumbnail, IPTC, crop record.
bool AppendArchiveData(JobRecord* job) {
  ByteSink* sink = job->sink;
  // Once a block fails, ok keeps the later ones from being written. The crop record has no
  // condition of its own, so it is written even when the other blocks are absent.
  bool ok = true;
  if (job->previewLength > 0) ok = ok && AppendInfoBlock(sink, kInfoBlockPreview, job->previewJpeg, job->previewLength);
  if (job->thumbnailLength > 0) {
    ok = ok && AppendInfoBlock(sink, kInfoBlockThumbnail, job->thumbnailJpeg, job->thumbnailLength);
  }
  if (JobCarrierHasOwnIptc(&job->mainCarrier)) {
    ok = ok && AppendInfoBlock(sink, kInfoBlockIptc, GetIptcData(&job->mainCarrier), GetIptcLength(&job->mainCarrier));
  }
  return ok && WriteCropInfoBlock(sink, job->outputWidth, job->outputHeight, job->writer.channels,
                                  job->outputResolution, 0, 0, 0, 100, 100);
}

// The writer's end: 1 when everything it wrote is in the output.
bool FinishWriter(JobRecord* job) {
  const JobWriterEntry* entry = GetJobWriterEntry(job->writer.outputFormat);
  // The colour modes in this structure are still read after this call, for the expected output
  // size, so freeing the transform must leave them in place.
  FreeColourTransform(&job->colour);
  // A writer that has failed is released instead of finished, so that it does not complete a
  // broken output.
  bool ok = !job->writeFailed && entry && entry->finish;
  if (ok) {
    ok = entry->finish(job) != 0;
  } else if (entry && entry->release) {
    entry->release(job);
  }
  // Finish or release has now run; clearing the flag keeps FreeJobRecord from releasing the writer
  // again.
  job->writerStarted = 0;
  // Catches a job whose strips ended early without a write error: 96 rows of 100 make it fail
  // although the writer finished.
  if (!KeepsJpegCopy(job) && job->rowsDone != job->writer.height) ok = false;
  // Archive data follow the image in the job's own output; EPS and DCS files end with
  // their own trailers and previews.
  if (ok && job->channel->addArchiveData && job->outputCreated) ok = AppendArchiveData(job);
  return ok;
}

void CopyInputTraits(const JobRecord* job, const char* output) {
  const char* input = job->request->inputPath;
  // The two bits are independent, so a value of 3 copies both. The time is set last, so a change
  // that the fork copy makes to it does not remain.
  if (job->channel->fileFlags & 1) CopyResourceFork(input, output);
  if (job->channel->fileFlags & 2) SetFileWriteTime(output, GetFileWriteTimeIfFile(input));
}

// Frees the job; with `resultCode` the files are deleted and 0 answered.
int EndJob(JobRecord* job, int32_t resultCode) {
  // Both pointers are taken out first, because the record that holds them is freed below.
  JobRequest* request = job->request;
  JobRequestLinks* links = job->links;
  if (resultCode) return FailJob(request, links, job, resultCode);
  FreeJobRecord(job);
  links->jobRecord = nullptr;
  return 1;
}

int FinishCopy(JobRecord* job) {
  return EndJob(job, CommitJobFiles(GetCurrentJobFiles(), SystemJobFileSystem()) ? 0 : kJobResultDiskError);
}

}  // namespace

// Answers 1 when the job may go on, also when there is nothing to write. A 0 frees nothing: the
// record and its files stay until FinishConversionJob or AbandonConversionJob is called.
int StartJobOutput(JobRequest* request, JobRequestLinks* links) {
  JobRecord* job = JobOf(links);
  if (!job) return 0;
  if (NothingToWrite(job)) return 1;
  FillWriterFields(job);
  const JobWriterEntry* entry = GetJobWriterEntry(job->outputFormat);
  // The output must either have been created already or belong to a format whose writer makes its
  // own files. Leaving here keeps writerStarted at 0, which the finish takes as a failure.
  if (!entry || !entry->start || (!job->outputCreated && !JobWriterMakesOwnFiles(job->writer.outputFormat))) return 0;
  // The byte order and the monitor profile have to be set before the transform is opened with this
  // structure.
  job->colour.outputByteOrder = entry->rowOrderBgr;
  if (job->channel->monitorSource == 1) {
    std::snprintf(job->colour.monitorProfilePath, sizeof job->colour.monitorProfilePath, "%.*s",
                  static_cast<int>(sizeof job->channel->monitorIccProfile), job->channel->monitorIccProfile);
  }
  // ReadImageRows is given no row number and reads on from this cursor, so the strips depend on it
  // starting at the top.
  SetImageRowCursor(&job->source, 0);
  // Set before the call, so that a writer whose start fails halfway is still released.
  job->writerStarted = 1;
  if (!entry->start(job)) {
    job->writeFailed = 1;
    return 0;
  }
  const ImageDataBlock& icc = job->source.iccProfile;
  const ByteSpan embedded{icc.data, icc.length};
  if (OpenColourTransform(&job->colour, JobTableProgress, job, &job->monitor, icc.length ? &embedded : nullptr) != 0) {
    return 0;
  }
  if (job->colour.outputMode != kColourModeCmyk && job->colour.inputMode == kColourModeCmyk) {
    FeedJobImageSamples(&job->source, &job->colour);
  }
  (void)request;
  return 1;
}

// Answers 1 for each strip written and 0 both at the end and on failure; the finish tells the two
// apart by writeFailed and rowsDone. An image of 20 rows gives strips of 8, 8 and 4 rows, and the
// fourth call answers 0.
int ProcessJobStrip(JobRequest*, JobRequestLinks* links) {
  JobRecord* job = JobOf(links);
  if (!job || NothingToWrite(job) || !job->writerStarted || job->writeFailed || KeepsJpegCopy(job)) return 0;
  const int32_t n = std::min(job->writer.height - job->rowsDone, kJobRowsPerStrip);
  if (n <= 0) return 0;
  const JobWriterEntry* entry = GetJobWriterEntry(job->writer.outputFormat);
  if (!ReadImageRows(&job->source, job->stripA, n)) {
    job->writeFailed = 1;
    return 0;
  }
  ApplyColourTransform(&job->colour, job->stripA, job->stripB, static_cast<int64_t>(job->writer.width) * n);
  if (!entry->strip(job, job->stripB, n)) {
    job->writeFailed = 1;
    return 0;
  }
  // Counted only after the writer has taken the strip, so the finish can compare this number with
  // the height.
  job->rowsDone += n;
  ReportProgress(job);
  return 1;
}

// Frees the record on every path that has one, so nothing may use the job afterwards. Answers 1
// for success or no job, and 0 after a failure, with the code in the request.
int FinishConversionJob(JobRequest*, JobRequestLinks* links) {
  JobRecord* job = JobOf(links);
  if (!job) return 1;
  if (job->copied || job->skipped) return FinishCopy(job);
  // A print-only job has no writer and counts as good so far; any other job needs a writer that
  // was started.
  bool ok = job->writerStarted || job->printOnly;
  if (job->writerStarted && !job->printOnly) ok = FinishWriter(job);
  JobReportData* report = GetJobReportData();
  report->endTime = GetLocalTimeSeconds();
  std::snprintf(report->inputPathAtReport, sizeof report->inputPathAtReport, "%s", job->request->inputPath);
  // The report data outlives the job, so a failed print of an earlier file must not remain in it.
  report->printFailed = 0;
  // A print-only input whose print was not made is never taken for done: the job
  // fails as after a disk error (its Retry box, then the error folder).
  if (job->autoPrint && !WriteJobReport(job->request, links) && job->printOnly) {
    // WriteJobReport stands before the print-only test so that it runs for every job with
    // autoPrint; for a job that also writes output, a failed print does not stop the commit.
    return EndJob(job, kJobResultDiskError);
  }
  char output[kJobPathBytes];
  std::memcpy(output, job->request->outputPath, sizeof(output));
  if (job->outputCreated) {
    // The error is read while the record is open. The close below stands left of the && so that it
    // runs even when the job has already failed.
    ok = ok && !GetFileRecordError(&job->output);
    ok = CloseFileRecord(&job->output) != 0 && ok;
  }
  if (!ok) {
    // The free space is measured before EndJob deletes the partial files, while they still take up
    // room. The chosen code must not be 0, which EndJob would take for success.
    const uint64_t expected = JobOutputBytes(job->outputWidth, job->outputHeight, job->colour.outputMode);
    return EndJob(job, JobWriteFailureResult(GetFreeDiskBytes(output), kFreeBytesCeiling, expected));
  }
  // The files get their final names only here, after the output was closed without an error.
  if (!CommitJobFiles(GetCurrentJobFiles(), SystemJobFileSystem())) return EndJob(job, kJobResultDiskError);
  // The traits go to the final name, so they have to wait for the commit.
  if (job->outputCreated) CopyInputTraits(job, output);
  // Deleted only after the commit, so a failed job keeps its caption file.
  if (job->captionFileToDelete[0]) SystemJobFileSystem().Delete(job->captionFileToDelete);
  return EndJob(job, 0);
}

// Drops the job without setting a result code, unlike FailJob. The record goes first, so that its
// open files are closed before they are deleted.
void AbandonConversionJob(JobRequest* request, JobRequestLinks* links) {
  JobRecord* job = JobOf(links);
  FreeJobRecord(job);
  DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
  if (links) links->jobRecord = nullptr;
  (void)request;
}

// Needs the live record, so it has to be asked before the finish, as do the output mode and the
// output bytes.
int GetJobInputModeCode(const JobRequestLinks* links) {
  const JobRecord* job = JobOf(links);
  if (!job || job->skipped) return kJobModeSkipped;
  if (job->copied == kJobCopiedUnknown) return kJobModeCopied;
  if (job->copied == kJobCopiedSmall) return kJobModeSmallFile;
  return job->inputColourCode;
}

int GetJobOutputModeCode(const JobRequestLinks* links) {
  const JobRecord* job = JobOf(links);
  if (!job || job->skipped) return kJobModeSkipped;
  if (job->copied) return kJobModeCopied;
  return LogCodeOfColourMode(job->colour.outputMode);
}

// Calculated from the dimensions and colour mode, not read from the disk; copies and skipped
// inputs give 0.
uint64_t GetJobOutputBytes(const JobRequestLinks* links) {
  const JobRecord* job = JobOf(links);
  if (!job || job->copied || job->skipped) return 0;
  return JobOutputBytes(job->outputWidth, job->outputHeight, job->colour.outputMode);
}

// Reads the report data instead of the record, so the answer is still there after the job has been
// freed.
int GetJobPrintFailed(const JobRequestLinks*) { return GetJobReportData()->printFailed ? 1 : 0; }
