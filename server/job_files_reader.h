// Job files in the per-file pipeline: a file of a channel's input folder whose first
// bytes are "[QDL]" names the image to convert, where its output goes and options of
// the conversion; when asked, the engine answers with a result file ("<job>.prf")
// beside it. Every path of a job file is checked (job_paths.h) before anything is read,
// written or deleted there.
//
// The pipeline calls, for the file at the head of the queue:
//   C.4  ResetJobFileState
//   C.5  ReadJobFileIntoRequest (which answers kJobFileNotAJob for any other file)
//   C.6  AnswerJobOpenFailure, when the job's input cannot be opened
//   C.8  ApplyJobOutputPath, right after the default output path is formed
//   C.11 ApplyJobOutputColour, after the target colours are filled
//   D    AnswerJobFailure with the result code (not for code 6); JobKeepsInput where
//        "a job file that keeps its input" is asked
//   E    FinishJobForChannel after FinishConversionJob, with the job's file set, for
//        every channel (lastChannel 1 for the last); it writes the result file, so the
//        pipeline writes none there; GetJobFinalOutputPath gives the output path for
//        the history line and status.
// All of it runs on the processing thread, one file at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/channel_record.h"
#include "base/configuration_block.h"
#include "base/job_files.h"
#include "server/job_file_services.h"

constexpr const char* kJobResultExtension = "prf";
constexpr const char* kJobResultNoFileText = "none";
constexpr const char* kJobNoErrorText = "No Error";

// The per-file job state.
struct JobFileState {
  int32_t isJob;         // the entry is a job whose keys were all read
  int32_t resultWanted;  // "M_RETURN_PRF" 1
  int32_t removeInput;   // "M_REMOVE_INPUT_FILE" 1
  int32_t setExtension;  // "M_SET_EXTENSION" 1
  int32_t outputColour;  // "O_OUTPUT_COLOR": 0 B/W, 1 RGB, 3 CMYK, -1 none
  char jobFilePath[kJobPathBytes];
  char inputPath[kJobPathBytes];
  char finalOutputPath[kJobPathBytes];
  char temporaryOutputPath[kJobPathBytes];
  char imageName[kJobPathBytes];
  char copyTarget[kJobPathBytes];
};

// The state of the file in progress.
JobFileState* GetCurrentJobFileState();

// C.4: forgets the previous file's job.
void ResetJobFileState(JobFileState* state);

// 1 when the file's first 5 bytes are "[QDL]" (ignoring case).
int IsJobFile(JobFileServices& services, const char* path);

enum JobFileReadResult {
  kJobFileNotAJob = 0,    // an ordinary input: nothing changed
  kJobFileAccepted = 1,   // a job: the request's input path is the job's input
  kJobFileRejected = 2,   // answered (when asked) and deleted: goes on as an input that cannot be opened
};
// C.5: reads the job file at the request's input path. Accepted: the state holds the
// job, the request's input path is the job's input and `overrides` (kJobOverrideValues
// values, reset to -1 by the caller) the job's options. Rejected: a required key was
// missing, a path was not allowed or the file was longer than 65,536 bytes; the
// result file was written when "M_RETURN_PRF" asked for one and the job file deleted.
int ReadJobFileIntoRequest(JobFileState* state, JobFileServices& services, const char* homeFolder,
                           const ChannelRecord* channel, JobRequest* request, int32_t* overrides);

// C.6: the job's input could not be opened: answers "none", 1, "Unknown Error".
void AnswerJobOpenFailure(JobFileState* state, JobFileServices& services);
// C.8: the request's output path becomes the job's temporary output path (the final
// output path's folder, "\qdltmp\", its last part).
void ApplyJobOutputPath(const JobFileState* state, JobRequest* request);
// C.11: a job's output colour replaces the target colours of RGB and CMYK input.
void ApplyJobOutputColour(const JobFileState* state, JobRequest* request);

// The result text of a conversion result code: 1 "Disk Full", 2 "Disk Error", 3 "No
// Memory", 4 "Profile is Missing", others "Unknown Error".
const char* JobResultText(int resultCode);
// D: the conversion stopped with the result code: answers the final output path, 1
// and its text, and removes the emptied temporary folder.
void AnswerJobFailure(JobFileState* state, JobFileServices& services, int resultCode);
// 1 for a job that does not remove its input.
int JobKeepsInput(const JobFileState* state);

// E: moves the files the job wrote (those of `written` below the temporary folder)
// into place: the main output (the one at the request's output path, else the first)
// to the final output path (with the extension written when "M_SET_EXTENSION" is 1),
// the others under their own names. Files are replaced only below the channel's output
// folder; elsewhere a file that exists keeps its place and the output gets a free
// name ("-2"). For the last channel also: the input is copied to the copy target
// (through a temporary name, checked by size), its write time set when bit 0 of the
// channel's job-file flags is set, and, when it is to be removed and everything
// succeeded, deleted unless it is one of the files now in place; the request's output
// path becomes the final output path. Then the result: the final output path, 0 and
// "No Error", or 1 and "Disk Error" (the input kept). 1 when everything succeeded.
int FinishJobForChannel(JobFileState* state, JobFileServices& services, const ChannelRecord* channel,
                        JobRequest* request, const JobFileSet* written, int lastChannel);
// Where the job's main output is (or goes); "" for no job.
const char* GetJobFinalOutputPath(const JobFileState* state);

// The bytes of a result file: "[PRF]", "OUTPUT_FILE=", "ERROR=" and "ERROR_STRING="
// lines, each ended by CR LF. Their length, or 0 when they do not fit `size`.
size_t FormatJobResult(char* out, size_t size, const char* outputFile, int error, const char* text);
// Writes the result file of the job file (its extension replaced by "prf") whole under
// "<name>.prf.tmp" and renames it over the result file. 1 when written.
int WriteJobResultFile(JobFileServices& services, const char* jobFilePath, const char* outputFile, int error,
                       const char* text);
