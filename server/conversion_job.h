// The conversion job: one input file of one channel turned into its output files. The
// engine fills the job request and calls, in this order, BeginConversionJob,
// StartJobOutput, ProcessJobStrip until it answers 0, and FinishConversionJob; or
// AbandonConversionJob at any point after a successful BeginConversionJob when it
// gives the job up (a stop request, a failed start). Every file the job writes goes
// through the current job file set (base/job_files.h): nothing reaches a final name
// before FinishConversionJob has seen every write succeed. The output writers by format
// and the record they share are in server/job_record.h.
#pragma once
#include <cstdint>

#include "base/channel_record.h"
#include "base/configuration_access.h"
#include "base/configuration_block.h"

// Result codes the job leaves in the request's result code when it stops early.
enum JobResultCode {
  kJobResultNone = 0,
  kJobResultDiskFull = 1,
  kJobResultDiskError = 2,
  kJobResultNoMemory = 3,
  kJobResultProfileMissing = 4,
  kJobResultUnreadable = 5,
  kJobResultIgnored = 6,
};

// Mode codes of the history log and the statistics (history_log.h).
enum JobModeCode {
  kJobModeGrey = 0,
  kJobModeRgb = 1,
  kJobModeLab = 2,
  kJobModeCmyk = 3,
  kJobModeCopied = 4,
  kJobModeSkipped = 7,
  kJobModeSmallFile = 8,
};

// 1: go on with StartJobOutput (also when the input was only copied away; the writer
// calls then do nothing). 0: the result code says why; the job is already freed,
// except for result 6, which FinishConversionJob still frees.
// `channel` is the head's channel record; `pairedNames` is 1 when the channel's merge
// image extension begins with "RRR".
int BeginConversionJob(JobRequest* request, JobRequestLinks* links, ChannelRecord* channel, const char* homeFolder,
                       int pairedNames);
// 1 to go on, 0 when the output cannot start (the engine then abandons the job).
int StartJobOutput(JobRequest* request, JobRequestLinks* links);
// 1 after a strip was written, 0 when all rows are done or nothing is to be written.
// A failed write is remembered and reported by FinishConversionJob.
int ProcessJobStrip(JobRequest* request, JobRequestLinks* links);
// Finishes the writer, closes the files, gives them their final names and copies the
// input's resource fork and file time onto the output. 1 when the job's every file is
// in place (or nothing was to be written); 0 with result 1 (disk full) or 2 after the
// first failed write, close or rename, every temporary file deleted. Frees the job.
int FinishConversionJob(JobRequest* request, JobRequestLinks* links);
// Frees the job and deletes every file it has begun; no output remains.
void AbandonConversionJob(JobRequest* request, JobRequestLinks* links);

// For the history log and the statistics, between the last strip and FinishConversionJob.
int GetJobInputModeCode(const JobRequestLinks* links);
int GetJobOutputModeCode(const JobRequestLinks* links);
uint64_t GetJobOutputBytes(const JobRequestLinks* links);
// 1 when the last job's auto print owed a print that was not made (read after
// FinishConversionJob, which answers 0 with "Disk Error" when the channel prints only).
int GetJobPrintFailed(const JobRequestLinks* links);
