// Making and freeing a JobRecord, and ending a job early: every file the job began is
// deleted, the record freed, the result code left in the request.
#pragma once
#include <cstdint>

struct JobRecord;
struct JobRequest;
struct JobRequestLinks;

// A zero-filled record with its images and carriers in their empty state.
JobRecord* NewJobRecord();
// Frees everything the record holds (writer state, transform, images, buffers,
// carriers, open files) and the record itself.
void FreeJobRecord(JobRecord* job);
// Deletes the job's files, frees the record, clears the request's pointer and sets the
// result code; answers 0 for the caller to return.
int FailJob(JobRequest* request, JobRequestLinks* links, JobRecord* job, int32_t resultCode);
// The output's sink over the job's output file record.
void AttachJobSink(JobRecord* job);
