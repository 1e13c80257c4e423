#include "server/file_pipeline.h"

#include <cstdio>
#include <cstring>

#include "base/channel_record.h"
#include "base/configuration_access.h"
#include "base/path_names.h"
#include "base/text_helpers.h"
#include "base/unique_name.h"
#include "server/conversion_job.h"
#include "server/engine_requests.h"
#include "image/eps_reader.h"
#include "server/history_log.h"
#include "server/job_files_reader.h"
#include "server/processing_engine.h"

namespace {

constexpr size_t kPathRoom = 1024;  // working paths, longer than any field they go into
constexpr const char* kNoProfileName = "NoProfile";

// A fixed text field as a terminated string.
template <size_t N>
void FieldText(char* out, const char (&field)[N]) {
  size_t length = strnlen(field, N);
  std::memcpy(out, field, length);
  out[length] = 0;
}

// folder + "\" + name into out (size bytes); false when it does not fit.
bool JoinFits(char* out, size_t size, const char* folder, const char* name) {
  const int n = std::snprintf(out, size, "%s\\%s", folder, name);
  return n >= 0 && static_cast<size_t>(n) < size;
}

bool CopyFits(char* out, size_t size, const char* text) {
  const size_t length = std::strlen(text);
  if (length + 1 > size) return false;
  std::memcpy(out, text, length + 1);
  return true;
}

// Copies `text` cut to fit `size` bytes with its NUL.
void CopyCut(char* out, size_t size, const char* text) {
  const size_t length = strnlen(text, size - 1);
  std::memmove(out, text, length);
  out[length] = 0;
}

bool IsAbsoluteFolder(const char* folder) { return folder[0] != 0 && (folder[1] == ':' || folder[1] == '\\'); }

struct Head {
  JobQueueEntry entry;
  int channelIndex;
  ChannelRecord* channel;
  char inputFolder[sizeof(ChannelRecord::inputFolder) + 1];
  char inputPath[kPathRoom];
};

bool ReadHead(ConfigurationBlock* block, Head* head) {
  if (!GetJobQueueEntry(block, 0, &head->entry)) return false;
  head->entry.name[sizeof(head->entry.name) - 1] = 0;
  head->channelIndex = head->entry.channel;
  head->channel = GetChannelPointer(block, head->channelIndex);
  if (head->channel == nullptr) return true;
  FieldText(head->inputFolder, head->channel->inputFolder);
  JoinFits(head->inputPath, sizeof head->inputPath, head->inputFolder, head->entry.name);
  return true;
}

void SetStatusTarget(ConfigurationBlock* block, const char* text) {
  CopyCut(block->status.targetText, sizeof block->status.targetText, text);
}

void SetCurrentInput(ConfigurationBlock* block, const char* path) {
  CopyCut(block->jobRequest.inputPath, sizeof block->jobRequest.inputPath, path);
}

void ClearCurrentInput(ConfigurationBlock* block) { block->jobRequest.inputPath[0] = 0; }

void WriteMarker(EngineSystem& system, int channel, const char* name) {
  uint8_t marker[kCrashMarkerBytes];
  size_t length = BuildCrashMarker(channel, name, marker);
  if (length == 0) length = BuildCrashMarker(channel, nullptr, marker);
  system.WriteCrashMarker(marker, static_cast<int32_t>(length));
}

struct ProbeContext {
  EngineSystem* system;
};

int ProbeExists(const char* path, void* context) {
  return static_cast<ProbeContext*>(context)->system->FileExists(path) ? 1 : 0;
}

// Leaves the head in the queue's order: the done table belongs to the file in progress.
void RemoveHeadSlot(ConfigurationBlock* block, EngineState& state) {
  RemoveJobQueueSlot(block, 0);
  std::memset(state.done, 0, sizeof state.done);
}

void RemoveHeadDeletingInput(ConfigurationBlock* block, EngineState& state, EngineSystem& system) {
  RemoveJobQueueEntry(block, 0, system.Remover());
  std::memset(state.done, 0, sizeof state.done);
}

// The plates of the DCS master just loaded, when they lie in its input folder.
void NotePlates(EngineState& state, EngineSystem& system, const char* inputFolder) {
  char paths[4][256];
  state.plateCount = 0;
  if (GetLastDcsPlatePaths(paths) != 4) return;
  const size_t folderLength = std::strlen(inputFolder);
  for (int i = 0; i < 4; ++i) {
    paths[i][255] = 0;
    const char* path = paths[i];
    const bool inFolder = std::strncmp(path, inputFolder, folderLength) == 0 && path[folderLength] == '\\' &&
                          std::strchr(path + folderLength + 1, '\\') == nullptr;
    if (!inFolder || !system.FileExists(path)) return;
  }
  std::memcpy(state.plates, paths, sizeof state.plates);
  state.plateCount = 4;
}

void DeletePlates(EngineState& state, EngineSystem& system) {
  for (int i = 0; i < state.plateCount; ++i) system.DeleteFile(state.plates[i]);
  state.plateCount = 0;
}

// Copies the plates beside the master's error copy; each is deleted once its copy is
// verified, else it stays.
void MovePlates(EngineState& state, EngineSystem& system, const char* errorFolder) {
  for (int i = 0; i < state.plateCount; ++i) {
    char name[256], target[kPathRoom];
    GetLastPathPart(name, state.plates[i]);
    if (!JoinFits(target, 256, errorFolder, name)) continue;
    ProbeContext probe{&system};
    if (FitUniqueFileName(target, 255, 0, ProbeExists, &probe) > 0 && system.CopyFileVerified(state.plates[i], target))
      system.DeleteFile(state.plates[i]);
  }
  state.plateCount = 0;
}

// Moves the head's input into the channel's error folder: a verified copy under a free
// name, then the input is deleted with the entry. When no copy can be made the input
// stays in its folder, the entry leaves without a delete and the file is not queued
// again during this process. The history line says which: "TO ERROR DIR" or "CANCELED".
void SendHeadToErrorFolder(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const Head& head) {
  SetStatusTarget(block, head.inputPath);
  SetCurrentInput(block, head.inputPath);
  char folder[kPathRoom];
  char target[kPathRoom];
  bool moved = false;
  char name[sizeof(JobQueueEntry::name)];
  GetLastPathPart(name, head.inputPath);
  if (head.channel != nullptr && GetChannelErrorFolder(block, head.channel, folder, sizeof folder) &&
      std::strchr(head.inputPath + 1, '\\') != nullptr && system.CreateFolder(folder) &&
      JoinFits(target, 256, folder, name)) {
    ProbeContext probe{&system};
    if (FitUniqueFileName(target, 255, 0, ProbeExists, &probe) > 0)
      moved = system.CopyFileVerified(head.inputPath, target);
  }
  if (moved) {
    MovePlates(state, system, folder);
    system.AddHistoryLine(block, kHistoryToErrorFolder);
    RemoveHeadDeletingInput(block, state, system);
  } else {
    system.AddHistoryLine(block, kHistoryCancelled);
    state.refused.Add(head.inputPath);
    RemoveHeadSlot(block, state);
  }
  system.Event(block, 6);
  ClearCurrentInput(block);
}

// The caption side file of a channel with the caption-text option.
void CopyCaptionSideFile(EngineState& state, EngineSystem& system, const Head& head, bool pairedNames) {
  (void)state;
  const ChannelRecord& channel = *head.channel;
  const char* name = head.entry.name;
  char stream[kPathRoom];
  if (!JoinFits(stream, sizeof stream, head.inputFolder, name)) return;
  std::strncat(stream, ":TEXT", sizeof stream - std::strlen(stream) - 1);
  char captionMarker[11], secondMarker[11], imageMarker[11];
  const char* table = reinterpret_cast<const char*>(&channel) + 9076;
  std::snprintf(captionMarker, sizeof captionMarker, "%.*s", 10, table + 120);
  std::snprintf(secondMarker, sizeof secondMarker, "%.*s", 10, table + 130);
  std::snprintf(imageMarker, sizeof imageMarker, "%.*s", 10, table + 140);
  if (pairedNames) {
    if (captionMarker[0] && ContainsNoCase(name, captionMarker)) return;
    if (!imageMarker[0] || !ContainsNoCase(name, imageMarker)) return;
    char first[kPathRoom], second[kPathRoom];
    char nameFirst[256], nameSecond[256];
    CopyCut(nameFirst, sizeof nameFirst, name);
    CopyCut(nameSecond, sizeof nameSecond, name);
    OverwriteSubstringNoCase(nameFirst, imageMarker, captionMarker);
    OverwriteSubstringNoCase(nameSecond, imageMarker, secondMarker);
    for (int attempt = 0; attempt < kCaptionAttempts; ++attempt) {
      if (attempt > 0 && !system.Sleep(kCaptionAttemptMs)) return;
      char found[kPathRoom] = {0};
      for (const char* candidate : {nameSecond, nameFirst}) {
        char path[260];
        if (!JoinFits(path, sizeof path, head.inputFolder, candidate)) continue;
        if (system.CompleteFileByPrefix(path) && system.CanOpenForReading(path)) {
          CopyCut(found, sizeof found, path);
          break;
        }
      }
      if (!found[0]) continue;
      if (system.CopyIntoFile(found, stream)) {
        if (JoinFits(first, sizeof first, head.inputFolder, nameFirst)) system.DeleteFile(first);
        if (JoinFits(second, sizeof second, head.inputFolder, nameSecond)) system.DeleteFile(second);
        system.DeleteFile(found);
        char fork[kPathRoom];
        if (JoinFits(fork, sizeof fork, head.inputFolder, name)) {
          std::strncat(fork, ":AFP_Resource", sizeof fork - std::strlen(fork) - 1);
          system.DeleteFile(fork);
        }
      }
      return;
    }
    return;
  }
  const size_t length = std::strlen(name);
  if (length >= 3 && NamesEqualNoCase(name + length - 3, "txt")) return;
  char extension[11];
  std::snprintf(extension, sizeof extension, "%.*s", 10, channel.captionExtension);
  if (!extension[0]) CopyCut(extension, sizeof extension, "TXT");
  char captionName[300];
  CopyCut(captionName, sizeof captionName, name);
  StripFileExtension(captionName);
  SetFileExtension(captionName, extension);
  char caption[kPathRoom];
  if (!JoinFits(caption, sizeof caption, head.inputFolder, captionName)) return;
  char merge[5];
  std::snprintf(merge, sizeof merge, "%.*s", 4, channel.mergeImageExtension);
  const bool waitForIt = merge[0] == '*' || (length >= 3 && merge[0] && NamesEqualNoCase(name + length - 3, merge));
  const int attempts = waitForIt ? kCaptionAttempts : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0 && !system.Sleep(kCaptionAttemptMs)) return;
    if (!system.CanOpenForReading(caption)) continue;
    // The caption file goes only once all of it is in the stream.
    if (system.CopyIntoFile(caption, stream)) system.DeleteFile(caption);
    return;
  }
}

// The unknown-files path by the channel's mode; empty for none. False when it does not fit.
bool GetUnknownFilesPath(const ConfigurationBlock* block, EngineSystem& system, const ChannelRecord& channel,
                         const char* inputFolder, const char* outputPath, const char* name, char* out, size_t size) {
  out[0] = 0;
  char folder[sizeof(ChannelRecord::unknownFilesFolder) + 1];
  FieldText(folder, channel.unknownFilesFolder);
  switch (channel.unknownFilesDestination) {
    case 0: {
      if (IsAbsoluteFolder(folder)) return JoinFits(out, size, folder, name);
      if (!folder[0]) {
        char output[sizeof(ChannelRecord::outputFolder) + 1];
        FieldText(output, channel.outputFolder);
        return JoinFits(out, size, output, name);
      }
      char made[kPathRoom];
      if (!JoinFits(made, sizeof made, inputFolder, folder)) return false;
      system.CreateFolder(made);
      return JoinFits(out, size, made, name);
    }
    case 1: {
      char common[kCommonFolderBytes + 1];
      GetCommonFolder(block, kCommonUnknownFolder, common);
      return JoinFits(out, size, common, name);
    }
    case 2:
      return CopyFits(out, size, outputPath);
    default:
      return true;
  }
}

bool IsNoProfileName(const char* name) {
  return !name[0] || NamesEqualNoCase(name, "NoProfile") || NamesEqualNoCase(name, "No Profile");
}

// Fills the job request's paths and fields from the channel. False when a path does
// not fit its field.
bool FillJobRequest(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const Head& head) {
  JobRequest& request = block->jobRequest;
  const ChannelRecord& channel = *head.channel;
  const char* name = head.entry.name;
  char home[kHomeFolderBytes + 1];
  GetHomeFolder(block, home);

  char output[sizeof(ChannelRecord::outputFolder) + 1];
  FieldText(output, channel.outputFolder);
  char outputPath[kPathRoom], unknownPath[kPathRoom], errorFolder[kPathRoom], errorPath[kPathRoom];
  const JobFileState* job = GetCurrentJobFileState();
  // A job file has put its own input into the request already.
  if (!job->isJob && !CopyFits(request.inputPath, sizeof request.inputPath, head.inputPath)) return false;
  if (!JoinFits(outputPath, sizeof request.outputPath, output, name)) return false;
  if (job->isJob) {
    CopyCut(request.outputPath, sizeof request.outputPath, outputPath);
    ApplyJobOutputPath(job, &request);
    CopyCut(outputPath, sizeof outputPath, request.outputPath);
  }
  if (!GetUnknownFilesPath(block, system, channel, head.inputFolder, outputPath, name, unknownPath,
                           sizeof request.unknownFilesPath))
    return false;
  if (!GetChannelErrorFolder(block, &channel, errorFolder, sizeof errorFolder) ||
      !JoinFits(errorPath, sizeof request.errorPath, errorFolder, name))
    return false;

  char profileName[sizeof(ChannelRecord::profileName) + 1];
  FieldText(profileName, channel.profileName);
  char profilePath[kPathRoom];
  if (!IsNoProfileName(profileName)) {
    std::snprintf(profilePath, sizeof profilePath, "%s\\Profiles\\%s.prf", home, profileName);
  } else {
    std::snprintf(profilePath, sizeof profilePath, "%s\\Profiles\\NoProfile.dat", home);
    CopyCut(profileName, sizeof profileName, kNoProfileName);
    system.WriteNeutralProfile(profilePath);
  }
  char tableBase[kPathRoom];
  std::snprintf(tableBase, sizeof tableBase, "%s\\ColorTables\\%s", home, profileName);
  if (!CopyFits(request.profilePath, sizeof request.profilePath, profilePath) ||
      !CopyFits(request.colourTableBasePath, sizeof request.colourTableBasePath, tableBase))
    return false;

  CopyCut(request.outputPath, sizeof request.outputPath, outputPath);
  CopyCut(request.unknownFilesPath, sizeof request.unknownFilesPath, unknownPath);
  CopyCut(request.errorPath, sizeof request.errorPath, errorPath);
  CopyCut(request.profileName, sizeof request.profileName, profileName);
  request.monitorGamma = channel.monitorRecord[0] * 0.01;
  request.handling[0] = channel.handlingBw;
  request.handling[1] = channel.handlingRgb;
  request.handling[2] = channel.handlingCmyk;
  request.targetColour[0] = channel.targetColourBw;
  request.targetColour[1] = channel.targetColourRgb;
  request.targetColour[2] = channel.targetColourCmyk;
  if (job->isJob) ApplyJobOutputColour(job, &request);
  request.outputFormat = channel.outputFormat;
  request.previewMode = channel.previewMode;
  request.qualityIndex = channel.encoding < 0 ? 0 : channel.encoding;
  request.inputSizeRequest = channel.photoCdImagePack;
  request.resultCode = 0;
  request.maxOutputNameLength = channel.maxOutputNameLength;
  const int text = channel.textConversionPreset;
  request.textConversionFlag = (text == 1 || text == 2 || text == 8) ? 1 : 0;
  std::memcpy(request.textCodeTable, channel.textCodeTable, sizeof request.textCodeTable);
  request.asciiEncodingFlag = channel.encoding == -1 ? 1 : 0;

  JobRequestLinks* links = GetJobRequestLinks(block);
  links->callbackData = block;
  links->jobRecord = nullptr;
  return true;
}

// The job override record (owned by the configuration) back to nine times "unset".
void ResetJobOverride(ConfigurationBlock* block) {
  int32_t* values = GetJobRequestLinks(block)->jobOverride;
  if (values == nullptr) return;
  for (uint32_t i = 0; i < kJobOverrideValues; ++i) values[i] = -1;
}

bool SameInputFolder(const ChannelRecord& a, const ChannelRecord& b) {
  return std::strncmp(a.inputFolder, b.inputFolder, sizeof a.inputFolder) == 0;
}

// The next active channel not yet done that watches the head channel's folder, or -1.
int FindNextSharingChannel(ConfigurationBlock* block, const EngineState& state, const ChannelRecord& head) {
  const int count = GetChannelCount(block);
  for (int i = 0; i < count && i < kMaxChannels; ++i) {
    const ChannelRecord* other = GetChannelPointer(block, i);
    if (other != nullptr && other->active == 1 && !state.done[i] && SameInputFolder(*other, head)) return i;
  }
  return -1;
}

// A head given up after a job error: a job file that keeps its input leaves the queue
// at once (the job file, answered, is deleted); any other input goes to the error folder.
void GiveUpHead(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const Head& head) {
  const JobFileState* job = GetCurrentJobFileState();
  if (job->isJob && JobKeepsInput(job)) {
    RemoveHeadDeletingInput(block, state, system);
    system.Event(block, 6);
    return;
  }
  SendHeadToErrorFolder(block, state, system, head);
}

// Table D: the reaction to a job that stopped early with `code`. Answers 1 when the
// file is to be finished as converted (code 6), else 0 (an error exit).
// `answerJob` 0 when a job file has been answered already.
int HandleJobResult(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const Head& head, int code,
                    bool answerJob = true) {
  const char* output = block->jobRequest.outputPath;
  JobFileState* job = GetCurrentJobFileState();
  if (answerJob && code != kJobResultIgnored && job->isJob && system.JobFiles())
    AnswerJobFailure(job, *system.JobFiles(), code);
  switch (code) {
    case kJobResultDiskFull:
      system.Event(block, 6);
      if (system.AskRetryAfterJobError(1, kDiskFullRetrySeconds, output) == kRetryButton) break;
      GiveUpHead(block, state, system, head);
      break;
    case kJobResultDiskError:
    case kJobResultProfileMissing: {
      const int seconds = code == kJobResultDiskError ? kDiskErrorRetrySeconds : kProfileMissingRetrySeconds;
      if (system.AskRetryAfterJobError(code, seconds, output) == kRetryButton) break;
      GiveUpHead(block, state, system, head);
      break;
    }
    case kJobResultNoMemory:
      ClearCurrentInput(block);
      system.RestartForMemory();
      return 0;
    case kJobResultIgnored:
      system.Event(block, 2);
      return 1;
    default:
      system.Event(block, 6);
      SendHeadToErrorFolder(block, state, system, head);
      break;
  }
  ClearCurrentInput(block);
  system.DeleteCrashMarker();
  return 0;
}

// Step E: the file was converted for the head's channel.
int FinishConvertedFile(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const Head& head) {
  JobRequest* request = &block->jobRequest;
  JobRequestLinks* links = GetJobRequestLinks(block);
  const ConversionJobCalls& job = system.Job();
  state.done[head.channelIndex] = 1;
  const int modeCode = job.inputModeCode(links);
  const uint64_t outputBytes = job.outputBytes(links);
  const int finished = job.finish(request, links);
  // A print the channel owed and did not get is logged whatever becomes of the file.
  if (job.printFailed && job.printFailed(links)) system.AddHistoryLine(block, kHistoryPrintFailed);
  if (!finished) {
    // A failed write or rename (or a print-only file whose print was not made): no
    // output, no converted line, no count; the input is kept.
    state.done[head.channelIndex] = 0;
    const int code = request->resultCode == kJobResultDiskFull ? kJobResultDiskFull : kJobResultDiskError;
    return HandleJobResult(block, state, system, head, code);
  }
  // Routing may have asked to stop the channel or move its output folder.
  ApplyChannelRequests(head.channel);
  const int next = FindNextSharingChannel(block, state, *head.channel);
  JobFileState* jobFile = GetCurrentJobFileState();
  if (jobFile->isJob && system.JobFiles()) {
    // The job's outputs move into place and its result file is written; when they
    // cannot be moved the job has answered "Disk Error", and the file is given up as
    // after a failed write, never logged as converted.
    if (!FinishJobForChannel(jobFile, *system.JobFiles(), head.channel, request, GetCurrentJobFiles(),
                             next < 0 ? 1 : 0)) {
      state.done[head.channelIndex] = 0;
      return HandleJobResult(block, state, system, head, kJobResultDiskError, false);
    }
    if (GetJobFinalOutputPath(jobFile)[0]) SetStatusTarget(block, GetJobFinalOutputPath(jobFile));
  }
  system.AddHistoryLine(block, modeCode);
  system.CountStatistics(block, 0, modeCode, outputBytes);
  if (next >= 0) {
    system.Event(block, 6);
    SetJobQueueEntryChannel(block, 0, next);
  } else {
    RemoveHeadDeletingInput(block, state, system);
    DeletePlates(state, system);
    system.Event(block, 6);
  }
  ClearCurrentInput(block);
  system.DeleteCrashMarker();
  return 1;
}

int ConvertHead(ConfigurationBlock* block, EngineState& state, EngineSystem& system, const Head& head) {
  JobRequest* request = &block->jobRequest;
  JobRequestLinks* links = GetJobRequestLinks(block);
  const ConversionJobCalls& job = system.Job();
  char home[kHomeFolderBytes + 1];
  GetHomeFolder(block, home);
  const bool paired = std::strncmp(head.channel->mergeImageExtension, "RRR", 3) == 0;

  block->progressPercent = 0;
  system.Event(block, 1);
  links->progressCallback = system.ConversionProgress();
  ClearLastDcsPlatePaths();
  state.plateCount = 0;
  const int begun = job.begin(request, links, head.channel, home, paired ? 1 : 0);
  NotePlates(state, system, head.inputFolder);
  if (!begun) {
    if (HandleJobResult(block, state, system, head, request->resultCode))
      return FinishConvertedFile(block, state, system, head);
    return 0;
  }
  block->progressPercent = 0;
  system.Event(block, 2);
  if (!job.start(request, links)) {
    job.abandon(request, links);
    JobFileState* jobFile = GetCurrentJobFileState();
    if (jobFile->isJob && system.JobFiles()) AnswerJobFailure(jobFile, *system.JobFiles(), kJobResultDiskError);
    SendHeadToErrorFolder(block, state, system, head);
    system.DeleteCrashMarker();
    return 0;
  }
  links->progressCallback = system.OutputProgress();
  while (job.strip(request, links)) {
    if (system.StopRequested()) {
      // A stopped file keeps its input and leaves nothing behind.
      job.abandon(request, links);
      ClearCurrentInput(block);
      system.DeleteCrashMarker();
      return 0;
    }
  }
  return FinishConvertedFile(block, state, system, head);
}

}  // namespace

bool GetChannelErrorFolder(const ConfigurationBlock* block, const ChannelRecord* channel, char* out, size_t size) {
  char folder[sizeof(ChannelRecord::errorFolder) + 1];
  FieldText(folder, channel->errorFolder);
  if (channel->useCommonErrorFolder) {
    char common[kCommonFolderBytes + 1];
    GetCommonFolder(block, kCommonErrorFolder, common);
    // An unset common folder is no folder: the files would land in the drive's root.
    return common[0] != 0 && CopyFits(out, size, common);
  }
  if (IsAbsoluteFolder(folder)) return CopyFits(out, size, folder);
  // An empty folder would be the input folder itself, where a moved file is queued again.
  if (!folder[0]) return false;
  char input[sizeof(ChannelRecord::inputFolder) + 1];
  FieldText(input, channel->inputFolder);
  return JoinFits(out, size, input, folder);
}

int WorkOnQueueHead(ConfigurationBlock* block, EngineState& state, EngineSystem& system) {
  Head head;
  state.plateCount = 0;  // plates are known only once a master has been read
  // Entries for the error folder and cancelled entries leave first.
  while (ReadHead(block, &head) && head.entry.state != kJobQueueNew) {
    if (head.channel == nullptr) {
      RemoveHeadSlot(block, state);
      system.Event(block, 6);
      continue;
    }
    if (head.entry.state == kJobQueueToErrorFolder) {
      SendHeadToErrorFolder(block, state, system, head);
    } else {
      SetStatusTarget(block, head.inputPath);
      system.AddHistoryLine(block, kHistoryCancelled);
      RemoveHeadDeletingInput(block, state, system);
      system.Event(block, 6);
    }
  }
  ClearChannelRequests();
  if (!ReadHead(block, &head)) return 1;
  if (head.channel == nullptr) {
    RemoveHeadSlot(block, state);
    system.Event(block, 6);
    return 1;
  }
  if (head.channel->guard != kRecordGuard) {
    char name[sizeof(ChannelRecord::name) + 1];
    FieldText(name, head.channel->name);
    ShowCorruptedRecordNotice(system, name);
    head.channel->active = 0;
  }
  WriteMarker(system, head.channelIndex, head.entry.name);
  ResetJobOverride(block);
  JobFileState* job = GetCurrentJobFileState();
  ResetJobFileState(job);
  const char* openPath = head.inputPath;
  if (JobFileServices* files = system.JobFiles()) {
    char home[kHomeFolderBytes + 1];
    GetHomeFolder(block, home);
    CopyCut(block->jobRequest.inputPath, sizeof block->jobRequest.inputPath, head.inputPath);
    if (ReadJobFileIntoRequest(job, *files, home, head.channel, &block->jobRequest,
                               GetJobRequestLinks(block)->jobOverride) == kJobFileAccepted)
      openPath = block->jobRequest.inputPath;
  }

  if (!system.CanOpenForReading(openPath)) {
    if (job->isJob && system.JobFiles()) AnswerJobOpenFailure(job, *system.JobFiles());
    SendHeadToErrorFolder(block, state, system, head);
    system.DeleteCrashMarker();
    return 0;
  }
  if (head.channel->mergeCaptionText)
    CopyCaptionSideFile(state, system, head, std::strncmp(head.channel->mergeImageExtension, "RRR", 3) == 0);
  if (!FillJobRequest(block, state, system, head)) {
    // A path cut to its field would open or write another file.
    char errorFolder[kPathRoom], errorPath[kPathRoom];
    const bool errorFits = GetChannelErrorFolder(block, head.channel, errorFolder, sizeof errorFolder) &&
                           JoinFits(errorPath, sizeof block->jobRequest.errorPath, errorFolder, head.entry.name);
    if (errorFits) {
      SendHeadToErrorFolder(block, state, system, head);
    } else {
      SetStatusTarget(block, head.inputPath);
      system.AddHistoryLine(block, kHistoryCancelled);
      state.refused.Add(head.inputPath);
      RemoveHeadSlot(block, state);
      system.Event(block, 6);
    }
    ClearCurrentInput(block);
    system.DeleteCrashMarker();
    return 1;
  }
  return ConvertHead(block, state, system, head);
}
