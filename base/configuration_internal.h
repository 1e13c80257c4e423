// Inside the configuration store: the live state beside the block, the two locks and
// the helpers the load, the save and the accessors share. Not for other layers.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "base/channel_record.h"
#include "base/configuration_access.h"
#include "base/configuration_block.h"
#include "base/configuration_services.h"
#include "base/file_purge_record.h"


// Everything a loaded configuration holds in memory that the file image cannot:
// pointers, handles and the engine hold.
struct ConfigurationLive {
  ChannelCopy* channels[kMaxChannels] = {};
  FilePurgeRecord* filePurges[kMaxFilePurgeRecords] = {};
  intptr_t changeHandles[kMaxChannels] = {};
  char* history[kHistoryLogSlots] = {};
  void* statusWindow = nullptr;
  JobRequestLinks job = {};
  std::atomic<int32_t> runGate{0};
  std::mutex gateMutex;
  std::condition_variable gateChanged;
  bool engineAtGate = false;
  // Saves to this path are refused: a damaged file there could not be kept aside.
  char refusedSavePath[256] = {};
  // The load read a file of a known format but found it damaged.
  bool loadFoundDamage = false;
};

// The block as allocated: the file image first, the live state beside it.
struct ConfigurationHolder {
  ConfigurationBlock block;
  ConfigurationLive* live;
};

ConfigurationBlock* NewConfigurationHolder();
ConfigurationLive* LiveOf(ConfigurationBlock* block);
const ConfigurationLive* LiveOf(const ConfigurationBlock* block);

// Serialises loads and saves; boxes may be shown while it is held.
std::mutex& ConfigurationFileLock();
// Guards the job queue and the history slots; never held across a box or a message.
std::mutex& QueueHistoryLock();

// The language text of a key through the installed services.
const char* ConfigText(const char* key, const char* englishDefault);
// A timed box through the installed services.
int ShowConfigurationNotice(const char* text, const char* caption, int seconds, int kind);
// "%s : %s\n%s" boxes about one record: first text, record name, second text; the
// record's name is the caption.
void ShowRecordNotice(const char* first, const char* name, const char* second, int seconds);
// The 5 s "%s\n%s" box (path, "Configuration not saved"), caption "Error".
void ShowNotSavedNotice(const char* path);

// ASCII comparison ignoring case, as file names compare.
bool EqualsIgnoringCase(const char* a, const char* b);
// Copies text into a field of `size` bytes; false (field unchanged) when it does not fit.
bool StoreText(char* field, size_t size, const char* text);

// The record checks of the save: active flag, input folder and guard.
bool IsChannelRecordSound(const ChannelRecord* record);
bool IsFilePurgeRecordSound(const FilePurgeRecord* record);
// Load: stops a channel whose active flag or input folder is damaged, with the 30 s
// notice, and brings the archive qualities into 1..5.
void RepairLoadedChannel(ChannelRecord* record);
// Load: a damaged flag of a file-purging record becomes 0 and the record is switched
// off with the 30 s notice.
void RepairLoadedFilePurge(FilePurgeRecord* record);
// Load: stops an active channel whose profile or ICC profile files are missing.
void CheckChannelProfile(ChannelRecord* record, const char* homeFolder, ConfigurationProfileReader* profiles);
// Load: a record of the previous format, copied to the start of the record, becomes
// a record of this format.
void ConvertPreviousChannel(ChannelRecord* record);
// Load: writes the profiles of a converted record's profile group into the profile
// folder, never over an existing file.
void ExportPreviousProfileGroup(const ChannelRecord* record, const char* homeFolder,
                                ConfigurationProfileReader* profiles);
