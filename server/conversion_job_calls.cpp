/*
 * Gathers the job functions into one shared table of pointers, filled by position, so their order
 * must match the fields of ConversionJobCalls.
 */
#include "server/conversion_job.h"
#include "server/engine_system.h"

const ConversionJobCalls& RealConversionJob() {
  static const ConversionJobCalls calls{BeginConversionJob,  StartJobOutput,       ProcessJobStrip,
                                        FinishConversionJob, AbandonConversionJob, GetJobInputModeCode,
                                        GetJobOutputModeCode, GetJobOutputBytes,    GetJobPrintFailed};
  return calls;
}
