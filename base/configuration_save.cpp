// SaveConfiguration: checks the block and its records, guards the standard file
// against changes by another program, builds the whole file image in memory and
// hands it to the file store, which writes it under a temporary name, checks it and
// moves it over the old file.
#include <cstdio>
#include <cstring>

#include "base/configuration_file.h"
#include "base/configuration_internal.h"
#include "base/memory.h"

namespace {

constexpr int kSaveNoticeSeconds = 5;

std::mutex g_standardPathLock;
char g_standardPath[256];

bool IsStandardPath(const char* path) {
  std::lock_guard<std::mutex> hold(g_standardPathLock);
  return g_standardPath[0] && EqualsIgnoringCase(path, g_standardPath);
}

// The record checks; the first record that fails is reported and refuses the save.
bool RecordsAreSound(ConfigurationBlock* block) {
  const ConfigurationLive* live = LiveOf(block);
  for (int i = 0; i < block->channelCount; ++i) {
    const ChannelRecord& record = live->channels[i]->record;
    if (IsChannelRecordSound(&record)) continue;
    ShowRecordNotice(ConfigText("IDS_BADCHANNEL", "The channel setup is corrupted"), record.name,
                     ConfigText("IDS_CONFIGNOTSAVED", "Configuration not saved"), kSaveNoticeSeconds);
    return false;
  }
  for (int i = 0; i < block->filePurgeCount; ++i) {
    const FilePurgeRecord& record = *live->filePurges[i];
    if (IsFilePurgeRecordSound(&record)) continue;
    ShowRecordNotice(ConfigText("IDS_BADFILEPURGE", "The File Purging channel setup is corrupted"), record.name,
                     ConfigText("IDS_CONFIGNOTSAVED", "Configuration not saved"), kSaveNoticeSeconds);
    return false;
  }
  return true;
}

// The file-time guard of the standard file: another writer changed it since it was
// loaded or last saved when its last-write time differs from the remembered one.
bool FileTimeGuardPasses(ConfigurationBlock* block, const char* path) {
  FileTimeValue now = 0;
  if (!GetConfigurationServices().files->GetLastWriteTime(path, &now)) return true;
  if (block->fileTime == 0) block->fileTime = now;
  if (block->fileTime == now) return true;
  char text[400];
  std::snprintf(text, sizeof text, "%s\n%s",
                ConfigText("IDS_CONFIGCHANGED", "The configuration file was changed by another program"),
                ConfigText("IDS_CONFIGNOTSAVED", "Configuration not saved"));
  ShowConfigurationNotice(text, "Configuration", kSaveNoticeSeconds, kNoticeError);
  return false;
}

// The routing rule data that follows a channel record in the file: the block of the
// routing type when routing is on, zeros when the channel holds none, nothing for a
// type outside 0..8.
uint32_t RoutingBytesOf(const ChannelCopy* channel) {
  return channel->record.routingOn ? GetRoutingBlockSize(channel->record.routingType) : 0;
}

int FirstEmptyHistorySlot(const ConfigurationLive* live) {
  int n = 0;
  while (n < kHistoryLogSlots && live->history[n]) ++n;
  return n;
}

uint32_t FileImageSize(const ConfigurationBlock* block, int historyCount) {
  const ConfigurationLive* live = LiveOf(block);
  uint32_t size = kConfigurationBlockBytes;
  for (int i = 0; i < block->channelCount; ++i) size += kChannelRecordBytes + RoutingBytesOf(live->channels[i]);
  size += static_cast<uint32_t>(block->filePurgeCount) * kFilePurgeRecordBytes;
  size += static_cast<uint32_t>(historyCount) * kHistoryLineBytes;
  return size;
}

uint8_t* WriteChannels(const ConfigurationBlock* block, uint8_t* at) {
  const ConfigurationLive* live = LiveOf(block);
  for (int i = 0; i < block->channelCount; ++i) {
    const ChannelCopy* channel = live->channels[i];
    std::memcpy(at, &channel->record, kChannelRecordBytes);
    std::memset(at + offsetof(ChannelRecord, routingSlots), 0, sizeof channel->record.routingSlots);
    at += kChannelRecordBytes;
    const uint32_t routing = RoutingBytesOf(channel);
    if (!routing) continue;
    const uint8_t* data = channel->routing[channel->record.routingType];
    if (data) {
      std::memcpy(at, data, routing);
    } else {
      std::memset(at, 0, routing);
    }
    at += routing;
  }
  return at;
}

uint8_t* WriteFilePurges(const ConfigurationBlock* block, uint8_t* at) {
  const ConfigurationLive* live = LiveOf(block);
  for (int i = 0; i < block->filePurgeCount; ++i) {
    std::memcpy(at, live->filePurges[i], kFilePurgeRecordBytes);
    at += kFilePurgeRecordBytes;
  }
  return at;
}

// Each line as 250 bytes: at most 249 characters, zeros after its end.
uint8_t* WriteHistory(const ConfigurationLive* live, int count, uint8_t* at) {
  for (int i = 0; i < count; ++i) {
    std::memset(at, 0, kHistoryLineBytes);
    std::strncpy(reinterpret_cast<char*>(at), live->history[i], kHistoryLineBytes - 1);
    at += kHistoryLineBytes;
  }
  return at;
}

// The whole file image. The queue and the history are copied under their lock, and
// the history count becomes the number of lines, so the file holds them without gaps.
uint8_t* BuildFileImage(ConfigurationBlock* block, uint32_t* size) {
  ConfigurationLive* live = LiveOf(block);
  std::lock_guard<std::mutex> hold(QueueHistoryLock());
  const int historyCount = FirstEmptyHistorySlot(live);
  block->historyCount = historyCount;
  *size = FileImageSize(block, historyCount);
  auto* image = static_cast<uint8_t*>(MemAlloc(*size));
  std::memcpy(image, block, kConfigurationBlockBytes);
  const int32_t runGate = live->runGate.load();
  std::memcpy(image + offsetof(ConfigurationBlock, runGate), &runGate, sizeof runGate);
  uint8_t* at = WriteChannels(block, image + kConfigurationBlockBytes);
  at = WriteFilePurges(block, at);
  WriteHistory(live, historyCount, at);
  return image;
}

bool SaveRefusedFor(const ConfigurationLive* live, const char* path) {
  return live->refusedSavePath[0] && EqualsIgnoringCase(path, live->refusedSavePath);
}

}  // namespace

void SetStandardConfigurationPath(const char* path) {
  std::lock_guard<std::mutex> hold(g_standardPathLock);
  std::snprintf(g_standardPath, sizeof g_standardPath, "%s", path ? path : "");
}

int SaveConfiguration(ConfigurationBlock* block, const char* path) {
  if (!block) return -1;
  std::lock_guard<std::mutex> hold(ConfigurationFileLock());
  if (block->magic != kConfigurationMagic) return -1;
  if (block->guard != kRecordGuard) {
    ShowConfigurationNotice("Corrupt configuration, Not saved", "Error", kSaveNoticeSeconds, kNoticeError);
    return -1;
  }
  if (!RecordsAreSound(block)) return -1;
  if (!path || !path[0]) return -1;
  if (SaveRefusedFor(LiveOf(block), path)) {
    ShowNotSavedNotice(path);
    return -1;
  }
  const bool standard = IsStandardPath(path);
  if (standard && !FileTimeGuardPasses(block, path)) return -1;
  uint32_t size = 0;
  uint8_t* image = BuildFileImage(block, &size);
  const int written = GetConfigurationServices().files->ReplaceFile(path, image, size);
  MemFree(image);
  if (!written) {
    ShowNotSavedNotice(path);
    return -1;
  }
  FileTimeValue time = 0;
  if (standard && GetConfigurationServices().files->GetLastWriteTime(path, &time)) block->fileTime = time;
  return 0;
}
