// LoadConfiguration: reads the whole file into memory and takes it apart with every
// length, count and type checked against what is there. A file that cannot be used
// at all, or that holds less than its counts promise, is copied aside under a new
// name and reported; what is whole still loads.
#include <cstdio>
#include <cstring>

#include "base/configuration_file.h"
#include "base/configuration_internal.h"
#include "base/configuration_tables.h"
#include "base/memory.h"

namespace {

constexpr int kLoadNoticeSeconds = 30;
// A file shorter than this has no complete magic to read, and MagicOf answers 0 for it.
constexpr uint32_t kMagicEnd = 2088;
constexpr uint32_t kPreviousBlockCleared = 72620;  // common folders and guard of a converted block
constexpr int kMaxAsideNumber = 99;

// The read position in the file image and what the readers share. `at` never passes `size`, since
// Take alone moves it, and `damaged` is never reset once set. The data is only borrowed:
// ReadConfigurationInto frees it after the parse.
struct LoadState {
  ConfigurationBlock* block;
  ConfigurationLive* live;
  const uint8_t* data;
  uint32_t size;
  uint32_t at;
  bool previous;
  bool damaged;
  const char* homeFolder;
  ConfigurationProfileReader* profiles;
};

// Copies the next n bytes; false (and the file marked damaged) when fewer are left.
bool Take(LoadState& s, void* out, uint32_t n) {
  // Compares with what is left instead of adding n to the position, which could overflow. With
  // size 100, at 90 and n 20 only 10 bytes are left: nothing is copied and the position stays at
  // 90.
  if (s.size - s.at < n) {
    s.damaged = true;
    return false;
  }
  std::memcpy(out, s.data + s.at, n);
  s.at += n;
  return true;
}

// Brings a count from the file into 0..max so that it can index the fixed arrays: -3 becomes 0,
// max + 1 becomes max, and both mark the file as damaged.
int32_t ClampCount(int32_t count, int32_t max, bool* damaged) {
  if (count >= 0 && count <= max) return count;
  *damaged = true;
  return count < 0 ? 0 : max;
}

// A text in the file may lack its end; without these zeros later string calls would run on into
// the next field.
void TerminateJobRequestTexts(JobRequest* request) {
  request->colourTableBasePath[349] = 0;
  request->inputPath[349] = 0;
  request->outputPath[349] = 0;
  request->profilePath[349] = 0;
  request->unknownFilesPath[174] = 0;
  request->errorPath[174] = 0;
  request->profileName[33] = 0;
}

void TerminateBlockTexts(ConfigurationBlock* block) {
  for (auto& entry : block->jobQueue) entry.name[sizeof entry.name - 1] = 0;
  block->homeFolder[sizeof block->homeFolder - 1] = 0;
  block->status.sourceText[sizeof block->status.sourceText - 1] = 0;
  block->status.targetText[sizeof block->status.targetText - 1] = 0;
  TerminateJobRequestTexts(&block->jobRequest);
  block->commonBadRoutingFolder[255] = 0;
  block->commonErrorFolder[255] = 0;
  block->commonUnknownFolder[255] = 0;
  block->commonRootFolder[255] = 0;
}

// Pointer and handle words of the file carry no meaning; they are kept as 0.
void ClearPointerSlots(ConfigurationBlock* block) {
  std::memset(block->channelPointers, 0, sizeof block->channelPointers);
  std::memset(block->filePurgePointers, 0, sizeof block->filePurgePointers);
  std::memset(block->changeHandles, 0, sizeof block->changeHandles);
  std::memset(block->historyPointers, 0, sizeof block->historyPointers);
  block->statusWindow = 0;
  block->jobRequest.progressCallbackSlot = 0;
  block->jobRequest.callbackDataSlot = 0;
  block->jobRequest.jobRecordSlot = 0;
  block->jobRequest.jobOverrideSlot = 0;
}

// "<path> damaged YYYY-MM-DD HH_MM_SS", then " 2", " 3"... while the name is taken.
bool MakeAsideName(const char* path, char* out) {
  // The stamp is 10 characters of date, a blank and 8 of time: 19, and one byte for the end, which
  // is set below whatever the clock service wrote.
  char stamp[20];
  GetConfigurationServices().clock->FormatLocalStamp(stamp);
  stamp[19] = 0;
  ConfigurationFileStore* files = GetConfigurationServices().files;
  for (int n = 1; n <= kMaxAsideNumber; ++n) {
    const int length = n == 1 ? std::snprintf(out, 256, "%s damaged %s", path, stamp)
                              : std::snprintf(out, 256, "%s damaged %s %d", path, stamp, n);
    // A name that does not fit counts as a failure, so the file is never copied under a cut-off
    // name.
    if (length < 0 || length >= 256) return false;
    if (!files->PathExists(out)) return true;
  }
  return false;
}

// Copies the file aside; when that fails, saves to the path are refused until the
// next load. `aside` receives the copy's name.
bool KeepAside(ConfigurationLive* live, const char* path, char* aside) {
  aside[0] = 0;
  if (MakeAsideName(path, aside) && GetConfigurationServices().files->CopyFileAside(path, aside)) return true;
  // MakeAsideName may have left a name here although no copy exists. DescribeAside takes an empty
  // name as "no copy", so it must be cleared again.
  aside[0] = 0;
  std::snprintf(live->refusedSavePath, sizeof live->refusedSavePath, "%s", path);
  return false;
}

// The second half of a report: where the copy is, or that there is none.
void DescribeAside(const char* aside, char* out, size_t size) {
  // The second text promises that the file will not be saved over; KeepAside keeps that promise by
  // setting refusedSavePath whenever it leaves the name empty.
  if (aside[0]) {
    std::snprintf(out, size, "%s\n%s", ConfigText("IDS_CONFIGKEPTAS", "A copy of it was kept as"), aside);
  } else {
    std::snprintf(out, size, "%s",
                  ConfigText("IDS_CONFIGNOTKEPT",
                             "No copy of it could be kept; the configuration will not be saved over it"));
  }
}

void ReportKeptAside(const char* path, const char* what, const char* aside) {
  char where[400], text[1000];
  DescribeAside(aside, where, sizeof where);
  std::snprintf(text, sizeof text, "%s\n%s\n%s", path, what, where);
  ShowConfigurationNotice(text, "Configuration", kLoadNoticeSeconds, kNoticeError);
}

void KeepAsideAndReport(ConfigurationLive* live, const char* path, const char* what) {
  char aside[256];
  KeepAside(live, path, aside);
  ReportKeptAside(path, what, aside);
}

// Unknown magic: the file is kept aside first, then the operator is asked; the
// question times out as Yes, and No ends the program.
void AskAboutUnknownFile(ConfigurationLive* live, const char* path) {
  char aside[256], where[400], text[1000];
  KeepAside(live, path, aside);
  DescribeAside(aside, where, sizeof where);
  std::snprintf(text, sizeof text, "%s\n%s",
                ConfigText("IDS_BADCONF",
                           "The configuration data is not compatible with version 3.0\nContinuing will overwrite "
                           "the data file.\nDo you want to continue?"),
                where);
  // With an answer other than No the load goes on with the empty block, and the caller gets
  // kConfigurationReplaced.
  if (ShowConfigurationNotice(text, "Configuration", kLoadNoticeSeconds, kNoticeQuestion) == kNoticeNo) {
    GetConfigurationServices().notices->EndProgram();
  }
}

// A time that cannot be read is kept as 0. The save's file-time guard then adopts the time it
// finds instead of reporting a change by another program.
void RememberFileTime(ConfigurationBlock* block, const char* path) {
  FileTimeValue time = 0;
  block->fileTime = GetConfigurationServices().files->GetLastWriteTime(path, &time) ? time : 0;
}

// Reads the routing rule data that follows a record with routing on.
bool ReadRoutingBlock(LoadState& s, ChannelCopy* channel) {
  ChannelRecord& record = channel->record;
  const uint32_t size = GetRoutingBlockSize(record.routingType);
  // The same condition decides in the save whether routing bytes are written. Both sides must
  // agree, or every later record would be read from the wrong position.
  if (!record.routingOn || !size) return true;
  // The block belongs to the channel from here on, so when the read below fails it is left to
  // ReleaseChannelCopy in ReadChannels.
  uint8_t* data = EnsureChannelRoutingBlock(channel, record.routingType);
  if (!Take(s, data, size)) return false;
  TerminateRoutingTexts(data, record.routingType);
  if (record.routingType == 4) {
    const int32_t unknownFolder = -1;  // the folder in use is found anew after every load
    std::memcpy(data, &unknownFolder, sizeof unknownFolder);
  }
  return true;
}

bool ReadChannel(LoadState& s, ChannelCopy* channel) {
  ChannelRecord& record = channel->record;
  // A previous record is shorter than or laid out differently from the present one and has no
  // routing data after it. Its texts are ended before the conversion and the export read them, and
  // the export comes before CheckChannelProfile, which stops active channels whose profile files
  // are missing.
  if (s.previous) {
    if (!Take(s, &record, kPreviousChannelRecordBytes)) return false;
    TerminateChannelTexts(&record);
    ConvertPreviousChannel(&record);
    ExportPreviousProfileGroup(&record, s.homeFolder, s.profiles);
  } else {
    if (!Take(s, &record, kChannelRecordBytes)) return false;
    TerminateChannelTexts(&record);
    // These words are pointers in memory and mean nothing from a file; the save writes them as
    // zeros as well.
    std::memset(record.routingSlots, 0, sizeof record.routingSlots);
    if (!ReadRoutingBlock(s, channel)) return false;
  }
  RepairLoadedChannel(&record);
  CheckChannelProfile(&record, s.homeFolder, s.profiles);
  return true;
}

void ReadChannels(LoadState& s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* channel = static_cast<ChannelCopy*>(MemAlloc(sizeof(ChannelCopy)));
    ClearChannelCopy(channel);
    // A record that was cut off is dropped as a whole, with its routing data released before its
    // own memory.
    if (!ReadChannel(s, channel)) {
      ReleaseChannelCopy(channel);
      MemFree(channel);
      return;
    }
    s.live->channels[i] = channel;
    // Raised only once the record is complete and stored, so each index below channelCount has a
    // channel. A file that ends within its third record leaves a count of 2.
    s.block->channelCount = i + 1;
  }
}

void ReadFilePurges(LoadState& s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* record = static_cast<FilePurgeRecord*>(MemAlloc(sizeof(FilePurgeRecord)));
    if (!Take(s, record, kFilePurgeRecordBytes)) {
      MemFree(record);
      return;
    }
    TerminateFilePurgeTexts(record);
    // Set here instead of relying on the file, so the guard check of a later save tells about
    // changes in memory since this load.
    record->guard = kRecordGuard;
    RepairLoadedFilePurge(record);
    s.live->filePurges[i] = record;
    s.block->filePurgeCount = i + 1;
  }
}

void ReadHistory(LoadState& s, int32_t count) {
  char line[kHistoryLineBytes];
  for (int32_t i = 0; i < count; ++i) {
    if (!Take(s, line, kHistoryLineBytes)) return;
    line[kHistoryLineBytes - 1] = 0;
    const size_t length = std::strlen(line) + 1;
    // Lines have a fixed width in the file but take only their length in memory: "ab" needs 3
    // bytes. FreeConfiguration and the history functions free them.
    s.live->history[i] = static_cast<char*>(MemAlloc(length));
    std::memcpy(s.live->history[i], line, length);
    s.block->historyCount = i + 1;
  }
}

// Takes the file apart in the order the save writes it: block, channels with their routing data,
// file-purging records, history lines. Nothing in the file marks where a section starts, so each
// reader depends on the one before it having consumed exactly its bytes.
void ParseFile(LoadState& s) {
  ConfigurationBlock* block = s.block;
  const uint32_t blockBytes = s.previous ? kPreviousConfigurationBlockBytes : kConfigurationBlockBytes;
  // The result is not needed: ReadConfigurationInto gets here only when the file has at least this
  // many bytes.
  Take(s, block, blockBytes);
  if (s.previous) {
    auto* bytes = reinterpret_cast<uint8_t*>(block);
    // This also clears the guard, which RebuildRunState sets again after the load.
    std::memset(bytes + kPreviousBlockCleared, 0, kConfigurationBlockBytes - kPreviousBlockCleared);
  }
  ClearPointerSlots(block);
  TerminateBlockTexts(block);
  const int32_t channels = ClampCount(block->channelCount, kMaxChannels, &s.damaged);
  const int32_t purges = ClampCount(block->filePurgeCount, kMaxFilePurgeRecords, &s.damaged);
  const int32_t lines = ClampCount(block->historyCount, kHistoryLogSlots, &s.damaged);
  // The promised counts now live in the locals. The readers count up from 0 again, so after a
  // short file the block's counts match the records that are really there.
  block->channelCount = block->filePurgeCount = block->historyCount = 0;
  if (s.previous) {
    ShowConfigurationNotice(ConfigText("IDS_CONVCONF",
                                       "Converting old configuration data to version 3.0\nRemember to check all "
                                       "options for all channels"),
                            "Configuration", kLoadNoticeSeconds, kNoticeInformation);
  }
  ReadChannels(s, channels);
  // After a short read the position no longer stands at the start of the next section, so the rest
  // is skipped. A count that had to be clamped sets the same flag: the channels are then still
  // read, the later sections are not.
  if (!s.damaged) ReadFilePurges(s, purges);
  if (!s.damaged) ReadHistory(s, lines);
}

int32_t MagicOf(const uint8_t* data, uint32_t size) {
  if (size < kMagicEnd) return 0;
  int32_t magic;
  std::memcpy(&magic, data + offsetof(ConfigurationBlock, magic), sizeof magic);
  return magic;
}

// Reads the file into the new block; the load result.
int ReadConfigurationInto(ConfigurationBlock* block, const char* path, const char* homeFolder,
                          ConfigurationProfileReader* profiles) {
  ConfigurationLive* live = LiveOf(block);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  const int read = GetConfigurationServices().files->ReadFile(path, kMaxConfigurationFileBytes, &data, &size);
  if (read == kConfigurationFileMissing) {
    MemFree(data);
    return kConfigurationNew;
  }
  const int32_t magic = read == kConfigurationFileRead ? MagicOf(data, size) : 0;
  const bool previous = magic == kPreviousConfigurationMagic;
  const uint32_t blockBytes = previous ? kPreviousConfigurationBlockBytes : kConfigurationBlockBytes;
  int result = kConfigurationLoaded;
  // The order of these tests matters. A file of 100 bytes has no magic, so it skips the question
  // about an unknown format and is reported as damaged by the size test. One of 3000 bytes with
  // the present magic also ends there, because the block alone is longer.
  if (read != kConfigurationFileRead) {
    KeepAsideAndReport(live, path, ConfigText("IDS_CONFIGUNREADABLE", "The configuration file could not be read"));
    result = kConfigurationReplaced;
  } else if (size >= kMagicEnd && magic != kConfigurationMagic && !previous) {
    AskAboutUnknownFile(live, path);
    result = kConfigurationReplaced;
  } else if (size < blockBytes) {
    KeepAsideAndReport(live, path, ConfigText("IDS_CONFIGDAMAGED", "The configuration file is damaged"));
    result = kConfigurationReplaced;
  } else {
    LoadState s = {block, live, data, size, 0, previous, false, homeFolder, profiles};
    ParseFile(s);
    // The result stays kConfigurationLoaded although parts are missing; a caller learns of the
    // damage through LoadFoundDamage.
    live->loadFoundDamage = s.damaged;
    if (s.damaged) KeepAsideAndReport(live, path, ConfigText("IDS_CONFIGDAMAGED", "The configuration file is damaged"));
  }
  MemFree(data);
  // Also done for a file that was not loaded, so a later save to the standard path can notice
  // another program's change. A missing file returns earlier and leaves the time at 0.
  RememberFileTime(block, path);
  return result;
}

// The run state that every load rebuilds, whatever the file held.
void RebuildRunState(ConfigurationBlock* block) {
  ConfigurationLive* live = LiveOf(block);
  // Entries that came with the file stay in the array, but with a count of 0 the queue functions
  // no longer reach them.
  block->jobQueueCount = 0;
  std::memset(block->channelSlots, 0, sizeof block->channelSlots);
  for (auto& handle : live->changeHandles) handle = kNoChangeHandle;
  for (int i = 0; i < block->channelCount; ++i) {
    int32_t& flag = live->channels[i]->record.imageArchiveServerFlag;
    // Brings the flag to 0 or 1: -5 becomes 0 and 7 becomes 1.
    flag = flag < 0 ? 0 : (flag > 1 ? 1 : flag);
  }
  // Made here for each new block, loaded or empty, and freed by FreeConfiguration. Every value
  // starts as -1.
  live->job.jobOverride = static_cast<int32_t*>(MemAlloc(kJobOverrideValues * sizeof(int32_t)));
  for (uint32_t i = 0; i < kJobOverrideValues; ++i) live->job.jobOverride[i] = -1;
  live->job.progressCallback = nullptr;
  block->jobRequest.textConversionFlag = 1;
  block->status.sourceText[0] = 0;
  block->status.targetText[0] = 0;
  block->status.inputModeCode = 0;
  block->status.outputModeCode = 0;
  block->reserved72612 = 0;
  block->reserved72616 = -1;
  // A converted block carries the present magic from now on, so the next save writes it in the
  // present format.
  block->magic = kConfigurationMagic;
  block->runGate = 1;
  // The atomic is the value that counts while running: the save puts it into the file image in
  // place of the block's own field.
  live->runGate.store(1);
  block->guard = kRecordGuard;
}

}  // namespace

// Always hands out a new block when given a place for it, even if the file is missing or unusable.
// Whatever *block pointed to before is not freed, so the caller stays responsible for an old
// configuration. The file lock is held to the end, boxes included, so a save waits until the load
// is done.
int LoadConfiguration(ConfigurationBlock** block, const char* path, const char* homeFolder,
                      ConfigurationProfileReader* profiles) {
  if (!block) return kConfigurationNew;
  std::lock_guard<std::mutex> hold(ConfigurationFileLock());
  ConfigurationBlock* made = NewConfigurationHolder();
  *block = made;
  made->magic = kConfigurationMagic;
  // A file that is not loaded leaves the new block empty; only its time and a
  // refusal of saves over it are noted.
  const int result = ReadConfigurationInto(made, path ? path : "", homeFolder, profiles);
  RebuildRunState(made);
  ReadConfigurationIniTables();
  return result;
}

int LoadFoundDamage(const ConfigurationBlock* block) { return block && LiveOf(block)->loadFoundDamage ? 1 : 0; }
