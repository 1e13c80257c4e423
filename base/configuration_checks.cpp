// The record checks of the load and the save, and the profile check of the load.
#include <cstdio>
#include <cstring>

#include "base/configuration_internal.h"

namespace {

constexpr int kLoadNoticeSeconds = 30;

// A folder must begin with a printable character; bytes 0x80..0xFF are valid.
bool BeginsPrintable(const char* folder) { return static_cast<unsigned char>(folder[0]) >= '!'; }

// These words come straight from the file, so a value other than 0 or 1 marks a damaged record.
bool IsFlag(int32_t value) { return value == 0 || value == 1; }

// Keeps 1 to 5 and replaces the rest: with a fallback of 3, a stored 0 or 6 becomes 3.
int32_t ArchiveQualityOr(int32_t value, int32_t fallback) { return value >= 1 && value <= 5 ? value : fallback; }

bool IsNoProfileName(const char* name) {
  return EqualsIgnoringCase(name, "NoProfile") || EqualsIgnoringCase(name, "No Profile");
}

// Clearing active also makes a later CheckChannelProfile on this record return at once.
void StopForMissingProfile(ChannelRecord* record) {
  char text[700];
  std::snprintf(text, sizeof text, "%s : %s\n%s: %s\n%s", ConfigText("IDS_BADPROFILE", "Could not find the profile"),
                record->profileName,
                ConfigText("IDS_CHECKPROFILE", "Please check the profile setting in the channel"), record->name,
                ConfigText("IDS_CHANNELISSTOPPED", "This channel has been stopped"));
  ShowConfigurationNotice(text, record->name, kLoadNoticeSeconds, kNoticeError);
  record->active = 0;
}

void StopForMissingIccFile(ChannelRecord* record, const char* iccFile) {
  char text[1000];
  std::snprintf(text, sizeof text, "%s : %s\n%s : %s\n%s: %s\n%s",
                ConfigText("IDS_BADICCPROFILE", "Could not find the ICC profile"), iccFile,
                ConfigText("IDS_BADICCPROFILE2", "Used in color profile"), record->profileName,
                ConfigText("IDS_CHECKPROFILE", "Please check the profile setting in the channel"), record->name,
                ConfigText("IDS_CHANNELISSTOPPED", "This channel has been stopped"));
  ShowConfigurationNotice(text, record->name, kLoadNoticeSeconds, kNoticeError);
  record->active = 0;
}

}  // namespace

// Judges without changing the record. A wrong guard fails here, whereas RepairLoadedChannel writes
// a new guard without reporting the old one.
bool IsChannelRecordSound(const ChannelRecord* record) {
  return IsFlag(record->active) && BeginsPrintable(record->inputFolder) && record->guard == kRecordGuard;
}

bool IsFilePurgeRecordSound(const FilePurgeRecord* record) {
  return IsFlag(record->enabled) && IsFlag(record->byLimit) && IsFlag(record->byAge) &&
         BeginsPrintable(record->folder) && record->guard == kRecordGuard;
}

void RepairLoadedChannel(ChannelRecord* record) {
  // Either fault stops the channel. The folder text itself is left as it was, so such a record
  // still fails IsChannelRecordSound after the repair.
  if (!IsFlag(record->active) || !BeginsPrintable(record->inputFolder)) {
    ShowRecordNotice(ConfigText("IDS_BADCHANNEL", "The channel setup is corrupted"), record->name,
                     ConfigText("IDS_CHANNELISSTOPPED", "This channel has been stopped"), kLoadNoticeSeconds);
    // Also turns an out-of-range flag, say 7, into a valid 0.
    record->active = 0;
  }
  record->archiveThumbnailQuality = ArchiveQualityOr(record->archiveThumbnailQuality, 3);
  record->archivePreviewQuality = ArchiveQualityOr(record->archivePreviewQuality, 4);
  record->guard = kRecordGuard;
  // Whatever the file held in these slots is dropped, so no stale value is taken for live rule
  // data.
  std::memset(record->routingSlots, 0, sizeof record->routingSlots);
}

void RepairLoadedFilePurge(FilePurgeRecord* record) {
  int32_t* flags[3] = {&record->enabled, &record->byLimit, &record->byAge};
  bool damaged = false;
  for (int32_t* flag : flags) {
    if (IsFlag(*flag)) continue;
    *flag = 0;
    damaged = true;
  }
  // Only the three flags are tested here; folder and guard are left to IsFilePurgeRecordSound.
  if (!damaged) return;
  // One bad flag disables the whole record: enabled 1, byLimit 7, byAge 1 becomes 0, 0, 1.
  record->enabled = 0;
  ShowRecordNotice(ConfigText("IDS_BADCHANNEL", "The channel setup is corrupted"), record->name,
                   ConfigText("IDS_CHANNELISSTOPPED", "This channel has been stopped"), kLoadNoticeSeconds);
}

// Looks for the profile file first, then for the ICC files it names. Runs only for active channels
// with a real profile name, so a channel stopped by RepairLoadedChannel gives no second notice.
void CheckChannelProfile(ChannelRecord* record, const char* homeFolder, ConfigurationProfileReader* profiles) {
  if (record->active != 1 || !homeFolder || !record->profileName[0] || IsNoProfileName(record->profileName)) return;
  char path[256];
  const int length = std::snprintf(path, sizeof path, "%s\\Profiles\\%s.prf", homeFolder, record->profileName);
  // A path of 256 characters or more was cut, so it counts as missing and is never looked up.
  if (length < 0 || length >= static_cast<int>(sizeof path) || !GetConfigurationServices().files->PathExists(path)) {
    StopForMissingProfile(record);
    return;
  }
  if (!profiles) return;
  char missing[3][256];
  const int count = profiles->FindMissingIccFiles(path, missing, 3);
  // The second bound keeps the loop inside the array if the reader reports more than three.
  for (int k = 0; k < count && k < 3; ++k) {
    missing[k][255] = 0;
    // Each missing file gets its own notice; stopping the channel again changes nothing.
    StopForMissingIccFile(record, missing[k]);
  }
}
