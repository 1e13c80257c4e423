/*
 * Implements the configuration services on maps, sets and flags that a test fills in and inspects
 * directly. Writes that succeed pass through MemoryFileStore::Put, which also stamps them from a
 * counter, so file times are predictable. The FakeConfigurationServices constructor registers
 * pointers to its own members as the process-wide services, and the destructor replaces them. Two
 * such objects must therefore not overlap in time.
 */
#include "fake_configuration_services.h"

#include <cstdlib>
#include <cstring>

#include "base/configuration_tables.h"
#include "base/memory.h"

void MemoryFileStore::Put(const std::string& path, const std::string& bytes) {
  files[path] = bytes;
  // Counts up before stamping, so the first file gets 1001 and each later write a newer time, even
  // for the same path. The failure flags are not consulted here, which lets a test seed files
  // while writes are set to fail.
  times[path] = ++clock;
}

std::vector<std::string> MemoryFileStore::Matching(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& file : files) {
    // Results come in the map's sorted order, and an empty prefix matches every file.
    if (file.first.compare(0, prefix.size(), prefix) == 0) found.push_back(file.first);
  }
  return found;
}

int MemoryFileStore::ReadFile(const char* path, uint32_t maxBytes, uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // Tested before the map, so a path listed in both places counts as unreadable.
  if (unreadable.count(path)) return kConfigurationFileUnreadable;
  auto found = files.find(path);
  if (found == files.end()) return kConfigurationFileMissing;
  const uint32_t n = static_cast<uint32_t>(found->second.size() < maxBytes ? found->second.size() : maxBytes);
  // An empty file, or a maxBytes of 0, is still a successful read, with null data and size 0.
  // Otherwise the buffer is newly allocated and the store keeps no pointer to it.
  if (n) {
    *data = static_cast<uint8_t*>(MemAlloc(n));
    std::memcpy(*data, found->second.data(), n);
  }
  *size = n;
  return kConfigurationFileRead;
}

int MemoryFileStore::ReplaceFile(const char* path, const uint8_t* data, uint32_t size) {
  // Counts attempts, including those refused below.
  ++replaceCalls;
  if (failWrites || !path || !path[0] || folders.count(path)) return 0;
  Put(path, std::string(reinterpret_cast<const char*>(data), size));
  return 1;
}

int MemoryFileStore::WriteNewFile(const char* path, const uint8_t* data, uint32_t size) {
  // Unlike ReplaceFile, refuses a path that already exists in any form, be it file, folder or
  // unreadable entry.
  if (failWrites || PathExists(path)) return 0;
  Put(path, std::string(reinterpret_cast<const char*>(data), size));
  return 1;
}

int MemoryFileStore::CopyFileAside(const char* from, const char* to) {
  if (failCopies || !Has(from) || unreadable.count(from) || PathExists(to)) return 0;
  // The copy gets a new time from the clock, not the time of its source.
  Put(to, files[from]);
  return 1;
}

int MemoryFileStore::PathExists(const char* path) {
  return files.count(path) || folders.count(path) || unreadable.count(path) ? 1 : 0;
}

int MemoryFileStore::GetLastWriteTime(const char* path, FileTimeValue* time) {
  auto found = times.find(path);
  // The second test covers a file that was erased from the map directly and left its time behind.
  if (found == times.end() || !files.count(path)) return 0;
  *time = found->second;
  return 1;
}

int RecordingNotices::ShowTimedNotice(const char* text, const char* caption, int seconds, int kind) {
  shown.push_back({text, caption, seconds, kind});
  // The scripted answer applies to questions only; other kinds report a timeout at once, without
  // waiting.
  return kind == kNoticeQuestion ? answer : kNoticeTimedOut;
}

int RecordingNotices::CountContaining(const std::string& part) const {
  int n = 0;
  for (const auto& notice : shown) n += notice.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

int MapIni::ReadInteger(const char* section, const char* key, int fallback) {
  auto found = values.find(std::string(section) + "/" + key);
  // A stored value that is not a number gives 0, not the fallback.
  return found == values.end() ? fallback : std::atoi(found->second.c_str());
}

int MapIni::ReadText(const char* section, const char* key, char* out, int size) {
  // Cleared before the size is looked at, so out needs room for at least one character.
  out[0] = 0;
  auto found = values.find(std::string(section) + "/" + key);
  if (found == values.end() || size <= 0) return 0;
  std::strncpy(out, found->second.c_str(), static_cast<size_t>(size) - 1);
  out[size - 1] = 0;
  return static_cast<int>(std::strlen(out));
}

void MapIni::ReadTextWithDefault(const char* section, const char* key, const char* fallback, char* out, int size) {
  // A stored empty text has length 0 and so takes the fallback like a missing key. The key is
  // noted in writtenBack, but values stays unchanged.
  if (ReadText(section, key, out, size)) return;
  writtenBack.push_back(std::string(section) + "/" + key);
  std::strncpy(out, fallback, static_cast<size_t>(size) - 1);
  out[size - 1] = 0;
}

void StampClock::FormatLocalStamp(char* out) {
  // The buffer must hold 20 bytes: 19 characters, as in the default stamp, and the closing zero.
  std::memset(out, 0, 20);
  std::strncpy(out, stamp.c_str(), 19);
}

int ScriptedProfileReader::FindMissingIccFiles(const char* profilePath, char (*missing)[256], int max) {
  // Recorded before the lookup, so profiles with nothing missing are listed too.
  iccChecked.push_back(profilePath);
  auto found = missingIcc.find(profilePath);
  if (found == missingIcc.end()) return 0;
  int n = 0;
  for (const auto& name : found->second) {
    if (n == max) break;
    std::strncpy(missing[n], name.c_str(), 255);
    missing[n][255] = 0;
    ++n;
  }
  return n;
}

int ScriptedProfileReader::ReadProfileGroup(const char* groupPath, ProfileGroupSink* sink) {
  auto found = groups.find(groupPath);
  // An unknown group gives -1, whereas a known group without profiles gives 0.
  if (found == groups.end()) return -1;
  for (const auto& profile : found->second) {
    sink->TakeProfile(profile.first.c_str(), reinterpret_cast<const uint8_t*>(profile.second.data()),
                      static_cast<uint32_t>(profile.second.size()));
  }
  return static_cast<int>(found->second.size());
}

// Static because the close callback is a plain function pointer and has no object to record into.
// The constructor empties it so that handles from an earlier test do not show up.
std::vector<intptr_t> FakeConfigurationServices::closedHandles;

namespace {
void RecordClosedHandle(intptr_t handle) { FakeConfigurationServices::closedHandles.push_back(handle); }
}  // namespace

FakeConfigurationServices::FakeConfigurationServices() {
  closedHandles.clear();
  ConfigurationServices services;
  services.files = &files;
  services.notices = &notices;
  services.ini = &ini;
  services.clock = &clock;
  services.closeChangeHandle = &RecordClosedHandle;
  SetConfigurationServices(services);
  ResetConfigurationIniTables();
}

FakeConfigurationServices::~FakeConfigurationServices() {
  // Must happen while the members still exist, since the installed services point at them.
  SetConfigurationServices(ConfigurationServices());
  ResetConfigurationIniTables();
}
