// Loading, saving and freeing the configuration: the block image, then each channel
// record with its routing rule data, the file-purging records and the history lines.
// Files of the previous format load and are converted. A save goes to a temporary
// file that is checked and moved over the old one; a damaged file is kept aside under
// a new name and reported, never silently replaced.
#pragma once
#include <cstdint>

#include "base/configuration_block.h"
#include "base/configuration_services.h"

enum ConfigurationLoadResult {
  kConfigurationLoaded = 0,     // a file of this or the previous format was read
  kConfigurationNew = -1,       // no such file: a new empty configuration
  kConfigurationReplaced = -2,  // the file was unusable: kept aside, reported, new empty configuration
};

// The largest file the load looks at: every record at its largest; bytes after the
// last record are ignored.
constexpr uint32_t kMaxConfigurationFileBytes =
    kConfigurationBlockBytes + 256u * (20200u + 19480u) + 256u * 796u + 256u * kHistoryLineBytes;

// Sets up the configuration lock; returns 1.
int InitConfigurationLock();
// The standard configuration file, the only path that the file-time guard watches
// (compared ignoring case). Set once at start-up.
void SetStandardConfigurationPath(const char* path);

// Makes a new block, fills it from the file and stores its address through `block`.
// `homeFolder` names the program folder (profiles below it); null skips the profile
// checks and the export of converted profile groups. `profiles` reaches the profile
// reader; null skips the ICC checks and the export. Answers a ConfigurationLoadResult.
int LoadConfiguration(ConfigurationBlock** block, const char* path, const char* homeFolder,
                      ConfigurationProfileReader* profiles);
// 1 when the load that made the block read a file of a known format but found it
// damaged (cut short, counts out of range): the block holds what could be read, and
// the file was kept aside and reported. 0 otherwise.
int LoadFoundDamage(const ConfigurationBlock* block);
// 0 when the file was written, -1 when refused or failed (the old file untouched).
int SaveConfiguration(ConfigurationBlock* block, const char* path);
// Closes every channel's change notification and frees everything the block owns
// and the block itself.
void FreeConfiguration(ConfigurationBlock* block);
