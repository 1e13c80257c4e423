// What the hot-folder engine needs of the system: clocks and waits, folder change
// notifications, timed message boxes, the crash marker, a few file operations, the log
// and the conversion job. The Win32 build implements it over the real calls; tests
// replace it, so the watch loop and the per-file pipeline run as plain code.
#pragma once
#include <cstdint>

#include "base/configuration_access.h"
#include "base/configuration_block.h"
#include "server/file_stability.h"
#include "server/hot_folder_scan.h"
#include "server/job_queue.h"

class JobFileServices;

// The conversion job's entry points (server/conversion_job.h), replaceable in tests.
struct ConversionJobCalls {
  int (*begin)(JobRequest* request, JobRequestLinks* links, ChannelRecord* channel, const char* homeFolder,
               int pairedNames);
  int (*start)(JobRequest* request, JobRequestLinks* links);
  int (*strip)(JobRequest* request, JobRequestLinks* links);
  int (*finish)(JobRequest* request, JobRequestLinks* links);
  void (*abandon)(JobRequest* request, JobRequestLinks* links);
  int (*inputModeCode)(const JobRequestLinks* links);
  int (*outputModeCode)(const JobRequestLinks* links);
  uint64_t (*outputBytes)(const JobRequestLinks* links);
  // 1 when the job just finished owed a print that was not made; may be null.
  int (*printFailed)(const JobRequestLinks* links);
};
// The real conversion job.
const ConversionJobCalls& RealConversionJob();

constexpr intptr_t kNoNotification = -1;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  // Time and waiting. Sleeps end early on a stop request (false then).
  virtual uint64_t WallSeconds() = 0;
  virtual bool Sleep(uint32_t milliseconds) = 0;
  virtual bool StopRequested() = 0;

  // Folder change notifications (names, sizes and last-write times, no subtree).
  virtual intptr_t CreateChangeNotification(const char* folder) = 0;  // kNoNotification on failure
  virtual void RearmChangeNotification(intptr_t handle) = 0;
  // Waits for one of at most 64 handles: its index, or -1 on a time-out or failure.
  virtual int WaitForChange(const intptr_t* handles, int count, uint32_t milliseconds) = 0;

  // The folder scan's view of the files, and folder reachability.
  virtual HotFolderFiles& Folders() = 0;
  virtual bool IsFolderAccessible(const char* folder) = 0;
  virtual InputFileRemover& Remover() = 0;
  virtual FileStabilityTable& StabilityTable() = 0;

  // Message boxes on the processing thread, waited for.
  virtual void ShowTimedNotice(const char* text, const char* caption, int seconds) = 0;
  // The Retry/Cancel box after a job error: 4 Retry, 2 Cancel or time-out.
  virtual int AskRetryAfterJobError(int kind, int seconds, const char* outputPath) = 0;

  // The crash marker file.
  virtual int32_t ReadCrashMarker(uint8_t* buffer, int32_t size) = 0;  // bytes, -1 when none
  virtual void WriteCrashMarker(const uint8_t* bytes, int32_t length) = 0;
  virtual void DeleteCrashMarker() = 0;

  // Files.
  virtual bool CanOpenForReading(const char* path) = 0;
  virtual bool FileExists(const char* path) = 0;
  virtual bool DeleteFile(const char* path) = 0;
  // Creates one folder level; true when the folder exists afterwards.
  virtual bool CreateFolder(const char* path) = 0;
  // Copies `from` to the new file `to` through a temporary name beside it, checks the
  // copy's size against the source and only then gives it its name; true when `to`
  // now holds the whole file. An existing `to` is never replaced.
  virtual bool CopyFileVerified(const char* from, const char* to) = 0;
  // Completes `path` (260 bytes) to the first file of its folder whose name begins
  // with its last part; false when there is none.
  virtual bool CompleteFileByPrefix(char* path) = 0;
  // Copies the whole content of `source` into `target` (created with its folders);
  // true only when every byte was written and both files closed.
  virtual bool CopyIntoFile(const char* source, const char* target) = 0;
  // Writes the neutral placeholder profile (standard settings, named "NoProfile").
  virtual void WriteNeutralProfile(const char* path) = 0;

  // Log, statistics, events.
  virtual void AddHistoryLine(ConfigurationBlock* block, int code) = 0;
  virtual void CountStatistics(ConfigurationBlock* block, int queueIndex, int modeCode, uint64_t outputBytes) = 0;
  virtual void Event(ConfigurationBlock* block, int event) = 0;
  // The progress callbacks installed in the job request.
  virtual JobProgressCallback ConversionProgress() = 0;
  virtual JobProgressCallback OutputProgress() = 0;

  // File purging of one enabled record.
  virtual void RunFilePurge(ConfigurationBlock* block, int index) = 0;
  // Out of memory inside a conversion: the program restarts (does not return).
  virtual void RestartForMemory() = 0;

  virtual const ConversionJobCalls& Job() = 0;
  // The file services of job files ("[QDL]"); null where job files are not read.
  virtual JobFileServices* JobFiles() { return nullptr; }
};
