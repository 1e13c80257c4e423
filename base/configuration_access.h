// The accessors through which windows, wizards and the engine reach the configuration
// block: channel and file-purging records, folders, and the fields where the user
// interface and the processing thread meet (run gate, status, job queue, history).
// Records are handed out as copies (the caller owns them) or as pointers into the
// configuration (valid until the record is deleted or the configuration replaced).
// Index arguments count from 0. The job queue and the history slots are changed
// under one lock, taken by every accessor below that touches them. Every block
// passed here comes from LoadConfiguration (the live state sits beside it).
#pragma once
#include <cstdint>

#include "base/channel_record.h"
#include "base/configuration_block.h"
#include "base/file_purge_record.h"

constexpr intptr_t kNoChangeHandle = -1;

// Live values of the job request that the file image holds as 0 words.
using JobProgressCallback = int (*)(ConfigurationBlock* block, int percent);
struct JobRequestLinks {
  JobProgressCallback progressCallback;
  void* callbackData;
  void* jobRecord;
  int32_t* jobOverride;  // kJobOverrideValues values, each -1 when unset
};

constexpr int kCommonFolderBytes = 256;
constexpr int kHomeFolderBytes = 352;
constexpr int kFormattedQueueEntryBytes = 610;
enum CommonFolderKind { kCommonErrorFolder = 0, kCommonUnknownFolder = 1, kCommonBadRoutingFolder = 2 };

// Channels. AddChannel and SetChannelRecord take the copy's routing rule data (its
// pointers become null) and free the blocks they replace.
int AddChannel(ConfigurationBlock* block, ChannelCopy* copy);
int DeleteChannel(ConfigurationBlock* block, int index);
int CountChannelsSharingInput(const ConfigurationBlock* block, int index);
int CountChannelsSharingOutput(const ConfigurationBlock* block, int index);
// A copy owning copies of the channel's rule data; zero-filled without rule data when
// the index is out of range. `out` is overwritten: release what it held first.
void GetChannelCopy(const ConfigurationBlock* block, ChannelCopy* out, int index);
int SetChannelRecord(ConfigurationBlock* block, ChannelCopy* copy, int index);
int GetChannelCount(const ConfigurationBlock* block);
ChannelRecord* GetChannelPointer(ConfigurationBlock* block, int index);
const char* GetChannelInputFolder(const ConfigurationBlock* block, int index);
const char* GetChannelOutputFolder(const ConfigurationBlock* block, int index);
// The stored channel's rule data of the type; null when it has none.
uint8_t* GetChannelRoutingBlock(ConfigurationBlock* block, int index, int type);

// The statistics counters of a channel. They are read, counted and reset under the
// queue and history lock, so a reset never races a count.
struct ChannelStatistics {
  int32_t files[4];  // from B/W, RGB, Lab and CMYK input
  double megabytes;
  int32_t activeDays;
  int32_t lastDayKey;
  char name[34];
};
// 0 (out zeroed) when the index is out of range.
int GetChannelStatistics(const ConfigurationBlock* block, int index, ChannelStatistics* out);
// Counts a finished file: mode codes 0 to 3 count one file of their kind (a counter
// stays at its largest value), the megabytes add for every code, and a day key other
// than the last adds an active day.
void CountChannelStatistics(ConfigurationBlock* block, int index, int modeCode, double megabytes, int32_t dayKey);
// Sets every channel's counters, megabytes, active days and day key to 0.
void ResetChannelStatistics(ConfigurationBlock* block);

// The engine's folder change notification of a channel, kNoChangeHandle (-1) for none.
intptr_t GetChannelChangeHandle(const ConfigurationBlock* block, int index);
void SetChannelChangeHandle(ConfigurationBlock* block, int index, intptr_t handle);
// Closes the channel's change notification (when it has one) and sets it to none.
void CloseChannelChangeHandle(ConfigurationBlock* block, int index);

// File-purging records. Added, stored and deleted only while the engine is held.
int AddFilePurgeRecord(ConfigurationBlock* block, const FilePurgeRecord* record);
int DeleteFilePurgeRecord(ConfigurationBlock* block, int index);
void GetFilePurgeCopy(const ConfigurationBlock* block, FilePurgeRecord* out, int index);
int SetFilePurgeRecord(ConfigurationBlock* block, const FilePurgeRecord* record, int index);
int GetFilePurgeCount(const ConfigurationBlock* block);
FilePurgeRecord* GetFilePurgePointer(ConfigurationBlock* block, int index);
const char* GetFilePurgeFolder(const ConfigurationBlock* block, int index);
const char* GetFilePurgeTarget(const ConfigurationBlock* block, int index);

// Folders and settings. Setters refuse (0) a text too long for its field.
char* GetCommonFolder(const ConfigurationBlock* block, int kind, char* out);
int SetCommonFolder(ConfigurationBlock* block, int kind, const char* path);
int SetHomeFolder(ConfigurationBlock* block, const char* path);
char* GetHomeFolder(const ConfigurationBlock* block, char* out);
int SetCommonRootFolder(ConfigurationBlock* block, const char* path);
char* GetCommonRootFolder(const ConfigurationBlock* block, char* out);
void ForgetConfigurationFileTime(ConfigurationBlock* block);

// Hand-over between the user interface and the engine.
void SetStatusWindow(ConfigurationBlock* block, void* window);
void* GetStatusWindow(const ConfigurationBlock* block);
int GetEngineStatus(const ConfigurationBlock* block, EngineStatusBlock* out);
JobRequestLinks* GetJobRequestLinks(ConfigurationBlock* block);

// The run gate: 1 the engine runs, 0 it holds at its next check.
void SetEngineRunState(ConfigurationBlock* block, int state);
int GetEngineRunState(const ConfigurationBlock* block);
// User interface: after SetEngineRunState(0), waits until the engine reports that it
// sits at its run-gate check; 1 then, 0 when `milliseconds` passed first.
int WaitForEngineHold(ConfigurationBlock* block, int milliseconds);
// Engine, at its run-gate check: answers 1 at once while the gate is open; with the
// gate closed, reports itself held and waits up to `milliseconds` for it to open (1)
// or answers 0 and stays reported as held until the next call.
int WaitAtEngineRunGate(ConfigurationBlock* block, int milliseconds);
// Engine: no longer at its run-gate check (it leaves the loop while held).
void LeaveEngineRunGate(ConfigurationBlock* block);

// Job queue: entry 0 is the file in progress.
int GetJobQueueCount(const ConfigurationBlock* block);
int GetPendingJobCount(const ConfigurationBlock* block);
// Input folder + "\" + name (+ "  CANCELED"); out holds kFormattedQueueEntryBytes.
// Null (out empty) when the index is out of range.
char* FormatJobQueueEntry(const ConfigurationBlock* block, char* out, int index);
int CancelJobQueueEntry(ConfigurationBlock* block, int index);
int PromoteJobQueueEntry(ConfigurationBlock* block, int n);
// The waiting list as the Activity page shows it. A copy of the whole queue taken at
// once (the number of entries copied, at most maxEntries); the line of such a copy,
// formed as FormatJobQueueEntry forms it; and cancel and put-first that act only when
// entry `index` still holds the file that was shown (same name and channel), checked
// under the lock: 0, and nothing changes, when it does not or the index is out of range
// (entry 0 is never touched). Put-first leaves the first waiting entry where it is.
int CopyJobQueueEntries(const ConfigurationBlock* block, JobQueueEntry* out, int maxEntries);
char* FormatJobQueueEntryText(const ConfigurationBlock* block, const JobQueueEntry* entry, char* out);
int CancelShownJobQueueEntry(ConfigurationBlock* block, int index, const JobQueueEntry* shown);
int PromoteShownJobQueueEntry(ConfigurationBlock* block, int index, const JobQueueEntry* shown);
// The queue as the engine changes it: append (0 when full or the name does not fit),
// remove one entry, copy one out, set its state, find a name (index or -1).
int AppendJobQueueEntry(ConfigurationBlock* block, const char* name, int channel);
int RemoveJobQueueSlot(ConfigurationBlock* block, int index);
int GetJobQueueEntry(const ConfigurationBlock* block, int index, JobQueueEntry* out);
int SetJobQueueEntryState(ConfigurationBlock* block, int index, int state);
int SetJobQueueEntryChannel(ConfigurationBlock* block, int index, int channel);
int FindJobQueueEntry(const ConfigurationBlock* block, const char* name);

// History log.
void ClearHistoryLog(ConfigurationBlock* block);
// Copies line `index` (cut to 249 characters) into out (kHistoryLineBytes); 0 when
// the slot is empty.
int GetHistoryLogLine(const ConfigurationBlock* block, char* out, int index);
int GetHistoryLogCount(const ConfigurationBlock* block);
// Copies the lines in order (each cut to 249 characters) under one hold of the lock,
// so that lines added meanwhile cannot shift them; the number copied (at most
// `capacity`).
int CopyHistoryLogLines(const ConfigurationBlock* block, char (*out)[kHistoryLineBytes], int capacity);
// Appends a copy of the text: 1, or 2 when the log was full and its oldest line was
// dropped to make room (the caller then reports the drop, outside the lock).
int AppendHistoryLogText(ConfigurationBlock* block, const char* text);
