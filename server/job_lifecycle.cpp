// Portable, but over the file record layer (open outputs are closed here), which is Win32.
#include "server/job_lifecycle.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "base/job_files.h"
#include "base/memory.h"
#include "colour/colour_transform.h"
#include "colour/profile_record.h"
#include "image/file_record_io.h"
#include "server/job_record.h"

// Builds a job's record, takes it down again, and ends failed jobs. The record holds buffers,
// images, carriers, open files and, in its own storage, the output's sink; FreeJobRecord releases
// them whether the job succeeded or stopped halfway. FailJob adds the removal of the job's files
// and the result code.
static_assert(sizeof(FileRecordSink) <= sizeof(JobRecord::sinkStorage), "the sink fits its storage");

JobRecord* NewJobRecord() {
  auto* job = static_cast<JobRecord*>(MemAlloc(sizeof(JobRecord)));
  std::memset(job, 0, sizeof(*job));
  // Zero bytes do not make an empty image: a handle of 0 counts as present, so the images are
  // initialised after the fill.
  for (ImageRecord* image : {&job->source, &job->composite1, &job->composite2, &job->outputImage}) {
    InitImageRecord(image);
  }
  InitMetadataCarrier(&job->mainCarrier, 0, nullptr);
  InitMetadataCarrier(&job->secondCarrier, 0, nullptr);
  return job;
}

void AttachJobSink(JobRecord* job) { job->sink = new (job->sinkStorage) FileRecordSink(&job->output); }

void FreeJobRecord(JobRecord* job) {
  if (!job) return;
  const JobWriterEntry* entry = GetJobWriterEntry(job->writer.outputFormat);
  // The writer's release receives the whole job, so it runs before the parts of the record are
  // freed.
  if (job->writerStarted && entry && entry->release) entry->release(job);
  FreeColourTransform(&job->colour);
  FreeProfileRecord(&job->profile);
  for (uint8_t* block : {job->stripA, job->stripB, job->stripC, job->clipData, job->previewJpeg, job->thumbnailJpeg}) {
    MemFree(block);
  }
  FreeImage(&job->source);
  FreeImageDataBlocks(&job->source);
  for (ImageRecord* image : {&job->composite1, &job->composite2, &job->outputImage}) FreeImage(image);
  FreeMetadataCarrier(&job->mainCarrier);
  FreeMetadataCarrier(&job->secondCarrier);
  if (IsFileRecordOpen(&job->output)) CloseFileRecord(&job->output);
  if (IsFileRecordOpen(&job->inputTest)) CloseFileRecord(&job->inputTest);
  // Made by placement new inside the record, the sink is destroyed by hand; its memory goes with
  // the record.
  if (job->sink) job->sink->~ByteSink();
  MemFree(job);
}

int FailJob(JobRequest* request, JobRequestLinks* links, JobRecord* job, int32_t resultCode) {
  // Freeing the record closes its output, which has to happen before the file is deleted.
  FreeJobRecord(job);
  DiscardJobFiles(GetCurrentJobFiles(), SystemJobFileSystem());
  if (links) links->jobRecord = nullptr;
  if (request) request->resultCode = resultCode;
  return 0;
}
