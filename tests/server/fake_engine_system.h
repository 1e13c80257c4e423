// The engine's system and conversion job held in memory, for the watch loop and
// pipeline tests.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "server/conversion_job.h"
#include "server/engine_system.h"
#include "tests/support/fake_hot_folder.h"

using Lines = std::vector<std::string>;

// The script the fake conversion job follows, and what it saw.
struct JobScript {
  int beginResult = 1;       // 0: fail with resultCode
  // Reaches the request only when beginResult is 0. With kJobResultIgnored the job counts as
  // skipped: no output is written and the input mode becomes kJobModeSkipped.
  int resultCode = 0;
  int startResult = 1;
  int strips = 2;
  int finishResult = 1;
  // Stored in the request when finishing fails, and also when the job was skipped, where it
  // replaces the code set at the beginning.
  int finishResultCode = 0;
  int modeCode = 1;
  uint64_t bytes = 300;
  int printFailed = 0;  // the job's owed print was not made
  // Gets the number of strips still to come after the current one.
  std::function<void(int)> onStrip;
  // Runs before the request is recorded, so a test can change the fake disk or ask for a stop as a
  // job begins.
  std::function<void()> onBegin;
  // Seen
  int begun = 0, abandoned = 0, finished = 0;
  std::vector<std::string> inputs, outputs, profiles;
  // Holds each channel's output format, not its index.
  std::vector<int> channelsSeen;
  JobRequest lastRequest;
};
// The job calls are plain functions without a context, so they reach the script and the disk
// through these globals. A test must set both before a job runs, and the objects must outlive it.
inline JobScript* g_script = nullptr;
inline std::map<std::string, std::string>* g_disk = nullptr;
// Set again by each FakeBegin, so strips left over from an abandoned job do not carry into the
// next.
inline int g_stripsLeft = 0;

inline int FakeBegin(JobRequest* request, JobRequestLinks* links, ChannelRecord* channel, const char*, int) {
  ++g_script->begun;
  if (g_script->onBegin) g_script->onBegin();
  // Copied before the result code is set below, so lastRequest shows the request as the pipeline
  // handed it over.
  g_script->lastRequest = *request;
  g_script->inputs.push_back(request->inputPath);
  g_script->outputs.push_back(request->outputPath);
  g_script->profiles.push_back(request->profilePath);
  g_script->channelsSeen.push_back(channel->outputFormat);
  EXPECT_NE(links->jobOverride, nullptr);
  // EXPECT_NE reports a null pointer but lets the function go on, hence this check before the
  // dereference.
  if (links->jobOverride) {
    EXPECT_EQ(links->jobOverride[0], -1);
  }
  g_stripsLeft = g_script->strips;
  if (!g_script->beginResult) request->resultCode = g_script->resultCode;
  return g_script->beginResult;
}
inline int FakeStart(JobRequest*, JobRequestLinks*) { return g_script->startResult; }
// With strips = 2 the first two calls return 1 and pass 1, then 0, to onStrip; the third returns 0
// and ends the job's strips.
inline int FakeStrip(JobRequest*, JobRequestLinks*) {
  if (g_stripsLeft <= 0) return 0;
  --g_stripsLeft;
  if (g_script->onStrip) g_script->onStrip(g_stripsLeft);
  return 1;
}
inline int FakeFinish(JobRequest* request, JobRequestLinks*) {
  ++g_script->finished;
  // A job refused as ignored still passes through here, but must leave no output on the disk.
  const bool skipped = !g_script->beginResult && g_script->resultCode == kJobResultIgnored;
  if (g_script->finishResult && !skipped) (*g_disk)[request->outputPath] = "output";
  else request->resultCode = g_script->finishResultCode;
  return g_script->finishResult;
}
inline void FakeAbandon(JobRequest*, JobRequestLinks*) { ++g_script->abandoned; }
inline int FakeInputMode(const JobRequestLinks*) {
  return !g_script->beginResult && g_script->resultCode == kJobResultIgnored ? kJobModeSkipped : g_script->modeCode;
}
inline int FakeOutputMode(const JobRequestLinks*) { return g_script->modeCode; }
inline uint64_t FakeBytes(const JobRequestLinks*) { return g_script->bytes; }
inline int FakePrintFailed(const JobRequestLinks*) { return g_script->printFailed; }

// Filled by position, so the order must match the members of ConversionJobCalls.
inline const ConversionJobCalls kFakeJob{FakeBegin, FakeStart, FakeStrip, FakeFinish, FakeAbandon,
                                  FakeInputMode, FakeOutputMode, FakeBytes, FakePrintFailed};

class FakeRemover final : public InputFileRemover {
 public:
  // Not owned. FakeEngineSystem points it at its own disk, so a deletion here is seen by the file
  // calls there.
  std::map<std::string, std::string>* disk;
  std::set<std::string> undeletable;
  std::vector<std::string> boxes;
  bool DeleteInputFile(const char* path) override {
    // An undeletable file stays on the disk; a file that is not there also answers false, through
    // erase.
    if (undeletable.count(path)) return false;
    return disk->erase(path) != 0;
  }
  bool InputFileExists(const char* path) override { return disk->count(path) != 0; }
  // Returns at once, so retries with pauses cost a test no time.
  void Pause(int) override {}
  void ShowTimedError(const char* text, const char*, int) override { boxes.push_back(text); }
};

// Keeps files as a map from path to content, and lets time pass only by counting waits, so the
// watch loop runs without real files or delays. The log holds notices, events, history codes and
// restarts in one list to check their order across kinds.
class FakeEngineSystem final : public EngineSystem {
 public:
  std::map<std::string, std::string> disk;
  std::set<std::string> unreadable;
  std::set<std::string> uncopyable;  // targets a copy cannot be made to
  std::vector<std::string> log;      // history codes, events, boxes, markers in order
  std::vector<int> history;
  std::vector<std::pair<int, uint64_t>> counted;
  std::vector<std::pair<int, int>> asked;  // kind, seconds
  int retryAnswer = 2;
  bool stop = false;
  // With -1 there is no limit. The count rises before the test, so 0 and 1 both stop at the first
  // wait.
  int stopAfterWaits = -1;   // the loop ends after this many waits or sleeps
  int waits = 0;
  std::vector<uint32_t> sleeps;
  std::vector<std::pair<int, uint32_t>> waitCalls;  // handle count, time-out
  // Works once: the wait that reports it sets it back to -1. Created handles count up from 100, so
  // -1 matches none of them.
  int signalHandle = -1;                             // the handle value a wait reports
  std::string marker;
  bool markerPresent = false;
  std::vector<std::string> markersWritten;
  std::vector<std::string> neutralProfiles;
  bool copyIntoFails = false;
  std::vector<std::pair<std::string, std::string>> streamCopies;
  FakeFolder folder;
  FakeRemover remover;
  FileStabilityTable table;
  int purgeRuns = 0;
  intptr_t nextHandle = 100;
  std::vector<intptr_t> rearmed;

  FakeEngineSystem() {
    remover.disk = &disk;
    ClearFileStabilityTable(table);
  }

  // Each wait or sleep moves the clock on by 200 seconds, whatever time-out was asked: after 3
  // waits it reads 1000600.
  uint64_t WallSeconds() override { return 1000000 + static_cast<uint64_t>(waits) * 200; }
  // Shared by Sleep and WaitForChange, so both kinds count towards stopAfterWaits. Returns false
  // once a stop is set, which Sleep passes on.
  bool Counted() {
    ++waits;
    if (stopAfterWaits >= 0 && waits >= stopAfterWaits) stop = true;
    return !stop;
  }
  bool Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    return Counted();
  }
  bool StopRequested() override { return stop; }
  intptr_t CreateChangeNotification(const char*) override { return nextHandle++; }
  void RearmChangeNotification(intptr_t handle) override { rearmed.push_back(handle); }
  int WaitForChange(const intptr_t* handles, int count, uint32_t ms) override {
    waitCalls.emplace_back(count, ms);
    // The result is not needed here; the loop learns of the stop through StopRequested. A
    // signalled handle is still reported in the same call.
    Counted();
    for (int i = 0; i < count; ++i)
      if (handles[i] == signalHandle) {
        signalHandle = -1;
        // The answer is the position in the array, not the handle value; -1 below means that
        // nothing changed.
        return i;
      }
    return -1;
  }
  HotFolderFiles& Folders() override { return folder; }
  bool IsFolderAccessible(const char*) override { return true; }
  InputFileRemover& Remover() override { return remover; }
  FileStabilityTable& StabilityTable() override { return table; }
  void ShowTimedNotice(const char* text, const char*, int seconds) override {
    log.push_back("notice " + std::to_string(seconds) + " " + text);
  }
  int AskRetryAfterJobError(int kind, int seconds, const char*) override {
    asked.emplace_back(kind, seconds);
    return retryAnswer;
  }
  int32_t ReadCrashMarker(uint8_t* buffer, int32_t size) override {
    if (!markerPresent) return -1;
    // A marker longer than the buffer is cut to its size. A marker that exists but is empty gives
    // 0, as distinct from -1 for none.
    const int32_t n = std::min<int32_t>(size, static_cast<int32_t>(marker.size()));
    std::memcpy(buffer, marker.data(), n);
    return n;
  }
  void WriteCrashMarker(const uint8_t* bytes, int32_t length) override {
    marker.assign(reinterpret_cast<const char*>(bytes), length);
    markerPresent = true;
    markersWritten.push_back(marker);
  }
  // Clears only the flag; the old bytes stay in marker and can no longer be read through
  // ReadCrashMarker.
  void DeleteCrashMarker() override { markerPresent = false; }
  // A file in unreadable exists for FileExists but cannot be opened, like one another program
  // still holds.
  bool CanOpenForReading(const char* path) override { return disk.count(path) && !unreadable.count(path); }
  bool FileExists(const char* path) override { return disk.count(path) != 0; }
  bool DeleteFile(const char* path) override { return disk.erase(path) != 0; }
  bool CreateFolder(const char*) override { return true; }
  bool CopyFileVerified(const char* from, const char* to) override {
    // Refuses a target that already exists, whereas CopyIntoFile overwrites it.
    if (!CanOpenForReading(from) || uncopyable.count(to) || disk.count(to)) return false;
    disk[to] = disk[from];
    return true;
  }
  bool CompleteFileByPrefix(char* path) override {
    for (auto& [name, content] : disk)
      if (name.compare(0, std::strlen(path), path) == 0) {
        // Writes the full name over the prefix, so the caller's buffer must have room for it.
        std::strcpy(path, name.c_str());
        return true;
      }
    return false;
  }
  bool CopyIntoFile(const char* source, const char* target) override {
    if (copyIntoFails) return false;
    disk[target] = disk[source];
    streamCopies.emplace_back(source, target);
    return true;
  }
  void WriteNeutralProfile(const char* path) override { neutralProfiles.push_back(path); }
  void AddHistoryLine(ConfigurationBlock*, int code) override {
    history.push_back(code);
    log.push_back("history " + std::to_string(code));
  }
  void CountStatistics(ConfigurationBlock*, int, int mode, uint64_t bytes) override { counted.emplace_back(mode, bytes); }
  void Event(ConfigurationBlock*, int event) override { log.push_back("event " + std::to_string(event)); }
  // Static, so that it converts to the plain callback pointer; it records nothing.
  static int Progress(ConfigurationBlock*, int) { return 0; }
  JobProgressCallback ConversionProgress() override { return Progress; }
  JobProgressCallback OutputProgress() override { return Progress; }
  void RunFilePurge(ConfigurationBlock*, int) override { ++purgeRuns; }
  void RestartForMemory() override { log.push_back("restart"); }
  const ConversionJobCalls& Job() override { return kFakeJob; }
};

