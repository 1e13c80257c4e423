// The block's allocation with its live state, the locks, and the small helpers that
// the load, the save and the accessors share.
#include <cstdio>
#include <cstring>
#include <new>

#include "base/configuration_file.h"
#include "base/configuration_internal.h"
#include "base/memory.h"

namespace {

// Kept apart from the queue lock because a load or save can wait many seconds on a box. The save
// takes this one first and the queue lock inside it, so code that needs both must keep that order.
std::mutex g_fileLock;
std::mutex g_queueHistoryLock;

// The cast holds because the block is the first member of ConfigurationHolder and shares its
// address. A block made in another way has no live pointer behind it.
ConfigurationHolder* HolderOf(ConfigurationBlock* block) { return reinterpret_cast<ConfigurationHolder*>(block); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

ConfigurationBlock* NewConfigurationHolder() {
  auto* holder = static_cast<ConfigurationHolder*>(MemAlloc(sizeof(ConfigurationHolder)));
  std::memset(holder, 0, sizeof *holder);
  // The live state holds a mutex, a condition variable and an atomic, so it needs its constructor;
  // zeroed memory would not do.
  holder->live = new (MemAlloc(sizeof(ConfigurationLive))) ConfigurationLive();
  for (auto& handle : holder->live->changeHandles) handle = kNoChangeHandle;
  return &holder->block;
}

ConfigurationLive* LiveOf(ConfigurationBlock* block) { return HolderOf(block)->live; }

const ConfigurationLive* LiveOf(const ConfigurationBlock* block) {
  return reinterpret_cast<const ConfigurationHolder*>(block)->live;
}

std::mutex& ConfigurationFileLock() { return g_fileLock; }
std::mutex& QueueHistoryLock() { return g_queueHistoryLock; }

int InitConfigurationLock() { return 1; }

void FreeConfiguration(ConfigurationBlock* block) {
  if (!block) return;
  ConfigurationLive* live = LiveOf(block);
  // Runs first, while the live state that holds the handles still exists. The loops here go over
  // all slots, not the block's counts, so wrong counts cannot leave a record behind.
  for (int i = 0; i < kMaxChannels; ++i) CloseChannelChangeHandle(block, i);
  for (auto& channel : live->channels) {
    if (!channel) continue;
    ReleaseChannelCopy(channel);
    MemFree(channel);
    channel = nullptr;
  }
  for (auto& record : live->filePurges) {
    MemFree(record);
    record = nullptr;
  }
  for (auto& line : live->history) {
    MemFree(line);
    line = nullptr;
  }
  MemFree(live->job.jobOverride);
  // An object built by placement new gets its destructor called by hand before its memory is
  // returned.
  live->~ConfigurationLive();
  MemFree(live);
  MemFree(HolderOf(block));
}

const char* ConfigText(const char* key, const char* englishDefault) {
  const char* text = GetConfigurationServices().texts->Text(key, englishDefault);
  return text ? text : englishDefault;
}

int ShowConfigurationNotice(const char* text, const char* caption, int seconds, int kind) {
  return GetConfigurationServices().notices->ShowTimedNotice(text, caption, seconds, kind);
}

void ShowRecordNotice(const char* first, const char* name, const char* second, int seconds) {
  char text[600];
  std::snprintf(text, sizeof text, "%s : %s\n%s", first, name, second);
  ShowConfigurationNotice(text, name, seconds, kNoticeError);
}

void ShowNotSavedNotice(const char* path) {
  char text[600];
  std::snprintf(text, sizeof text, "%s\n%s", path, ConfigText("IDS_CONFIGNOTSAVED", "Configuration not saved"));
  ShowConfigurationNotice(text, "Error", 5, kNoticeError);
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Texts of unequal length stop here: the end of the shorter one differs from a character, so
    // neither is read past its end.
    if (Lower(*a) != Lower(*b)) return false;
    if (!*a) return true;
  }
}

bool StoreText(char* field, size_t size, const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  // The end mark needs a byte too: a field of 34 takes at most 33 characters. The field is cleared
  // before the copy, so text must not point into it.
  if (length >= size) return false;
  std::memset(field, 0, size);
  std::memcpy(field, text, length);
  return true;
}
