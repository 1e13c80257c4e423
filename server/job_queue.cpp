/*
 * Changes the job queue and sends the queue-changed event after each change, so that a listener
 * finds the new state. Removal first takes its own copy of the entry, because the path and the
 * channel number are needed before the slot goes.
 */
#include "server/job_queue.h"

#include <cstring>
#include <string>

#include "base/configuration_access.h"
#include "server/engine_events.h"

int AddJobQueueEntry(ConfigurationBlock* block, const char* name, int channel) {
  if (!AppendJobQueueEntry(block, name, channel)) return 0;
  SendEngineEvent(block, kEngineEventQueueChanged);
  return 1;
}

namespace {

std::string InputPathOf(const ConfigurationBlock* block, const JobQueueEntry& entry) {
  const char* folder = GetChannelInputFolder(block, entry.channel);
  std::string path = folder != nullptr ? folder : "";
  if (!path.empty() && path.back() != '\\') path += '\\';
  // The name may fill its field without a terminator, so the length is bounded.
  path.append(entry.name, strnlen(entry.name, sizeof(entry.name)));
  return path;
}

// A file that is already gone counts as deleted. There is one pause at most, so a locked file
// holds the caller for about a second.
bool DeleteWithRetry(const std::string& path, InputFileRemover& remover) {
  if (remover.DeleteInputFile(path.c_str()) || !remover.InputFileExists(path.c_str())) return true;
  remover.Pause(kInputDeleteRetryMs);
  return remover.DeleteInputFile(path.c_str()) || !remover.InputFileExists(path.c_str());
}

}  // namespace

int RemoveJobQueueEntry(ConfigurationBlock* block, int index, InputFileRemover& remover) {
  JobQueueEntry entry;
  if (!GetJobQueueEntry(block, index, &entry)) return 0;
  std::string path = InputPathOf(block, entry);
  if (!DeleteWithRetry(path, remover)) {
    remover.ShowTimedError(kInputDeleteFailedText, kInputFileErrorCaption, kInputDeleteBoxMs);
    ChannelRecord* channel = GetChannelPointer(block, entry.channel);
    if (channel != nullptr) channel->active = 0;
  }
  RemoveJobQueueSlot(block, index);
  SendEngineEvent(block, kEngineEventQueueChanged);
  return 1;
}
