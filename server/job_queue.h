// The engine's side of the job queue: adding a found file and removing a finished
// one together with its input file.
#pragma once

#include "base/configuration_block.h"

constexpr const char* kInputDeleteFailedText = "Could not delete input file";
constexpr const char* kInputFileErrorCaption = "Input file error";
constexpr int kInputDeleteRetryMs = 1000;
constexpr int kInputDeleteBoxMs = 10000;

// What removing an input needs of the system; the Win32 form works on real files.
class InputFileRemover {
 public:
  virtual ~InputFileRemover() = default;
  virtual bool DeleteInputFile(const char* path) = 0;
  virtual bool InputFileExists(const char* path) = 0;
  virtual void Pause(int milliseconds) = 0;
  // A timed error box closing itself after `milliseconds`.
  virtual void ShowTimedError(const char* text, const char* caption, int milliseconds) = 0;
};
InputFileRemover& SystemInputFileRemover();

// Queues the file with state 0 and sends engine event 7. 1, or 0 when the queue is
// full or the name does not fit an entry.
int AddJobQueueEntry(ConfigurationBlock* block, const char* name, int channel);

// Deletes the entry's file (the channel's input folder, "\", name), once more after
// 1 s when the file is still there, and when that fails too shows "Could not delete
// input file" for 10 s and switches the channel off, so that the file is not
// converted over and over. The entry leaves the queue in every case. 0 for an index
// outside the queue.
int RemoveJobQueueEntry(ConfigurationBlock* block, int index, InputFileRemover& remover);
int RemoveJobQueueEntry(ConfigurationBlock* block, int index);
