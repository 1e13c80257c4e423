/*
 * Keeps the status block in step with the file being converted. The progress callbacks drop a
 * repeated percent and pass a new one on to WriteProcessLogCodes, which updates the status block
 * partly before and partly after sending the event.
 */
#include "server/engine_status.h"

#include <cstring>

#include "server/engine_events.h"

namespace {

// Copies at most kStatusTextChars characters of a field that may lack its NUL.
template <size_t kFrom, size_t kTo>
void CopyStatusText(char (&to)[kTo], const char (&from)[kFrom]) {
  static_assert(kTo == kStatusTextChars + 1, "status text field");
  const void* end = std::memchr(from, 0, kFrom);
  size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - from) : kFrom;
  // A path of 200 characters keeps its first 164, which leaves the last byte of the field for the
  // NUL.
  if (length > kStatusTextChars) length = kStatusTextChars;
  std::memcpy(to, from, length);
  std::memset(to + length, 0, kTo - length);
}

int ProgressChanged(ConfigurationBlock* block, int percent, int event) {
  if (!block || percent == block->progressPercent) return 0;
  // Stored before the call, which reads the percent back from the block.
  block->progressPercent = percent;
  WriteProcessLogCodes(block, event, 0, 0);
  return 0;
}

}  // namespace

void WriteProcessLogCodes(ConfigurationBlock* block, int event, int inputModeCode, int outputModeCode) {
  if (!block) return;
  EngineStatusBlock& status = block->status;
  if (event == ENGINE_EVENT_FILE_STARTED) CopyStatusText(status.sourceText, block->jobRequest.inputPath);
  if (event == ENGINE_EVENT_CONVERTED) {
    CopyStatusText(status.targetText, block->jobRequest.outputPath);
    status.inputModeCode = inputModeCode;
    status.outputModeCode = outputModeCode;
  }
  // Texts and codes are in place before the event goes out; lastEvent and percent still hold the
  // previous values while it is sent.
  SendEngineEvent(block, event);
  status.lastEvent = event;
  status.percent = block->progressPercent;
}

int OnConversionProgress(ConfigurationBlock* block, int percent) {
  return ProgressChanged(block, percent, ENGINE_EVENT_TABLE_PROGRESS);
}

int OnOutputProgress(ConfigurationBlock* block, int percent) {
  return ProgressChanged(block, percent, ENGINE_EVENT_OUTPUT_PROGRESS);
}
