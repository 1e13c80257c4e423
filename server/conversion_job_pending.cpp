// Until the conversion job lands: every input counts as unreadable.
#include "server/conversion_job.h"

// Fails through the result code and 0, leaving the links untouched, so no job record exists to
// free.
int BeginConversionJob(JobRequest* request, JobRequestLinks*, ChannelRecord*, const char*, int) {
  request->resultCode = kJobResultUnreadable;
  return 0;
}
int StartJobOutput(JobRequest*, JobRequestLinks*) { return 0; }
int ProcessJobStrip(JobRequest*, JobRequestLinks*) { return 0; }
// 1 here means nothing was to be written, not that an output exists.
int FinishConversionJob(JobRequest*, JobRequestLinks*) { return 1; }
void AbandonConversionJob(JobRequest*, JobRequestLinks*) {}
// 5 equals none of the JobModeCode values.
int GetJobInputModeCode(const JobRequestLinks*) { return 5; }
int GetJobOutputModeCode(const JobRequestLinks*) { return 5; }
uint64_t GetJobOutputBytes(const JobRequestLinks*) { return 0; }
