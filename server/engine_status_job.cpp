// WriteProcessLog over the conversion job's mode codes. Kept apart from the rest of the
// status code so that only callers of WriteProcessLog need the conversion job linked.
#include "base/configuration_access.h"
#include "server/conversion_job.h"
#include "server/engine_events.h"
#include "server/engine_status.h"

void WriteProcessLog(ConfigurationBlock* block, int event) {
  if (!block) return;
  if (event != ENGINE_EVENT_CONVERTED) {
    WriteProcessLogCodes(block, event, 0, 0);
    return;
  }
  const JobRequestLinks* links = GetJobRequestLinks(block);
  WriteProcessLogCodes(block, event, GetJobInputModeCode(links), GetJobOutputModeCode(links));
}
