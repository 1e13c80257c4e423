/*
 * Keeps each file twice, in tree for listing and in files for its last write, so every addition
 * and removal must change both. Deletions and moves pass through Idle before they touch anything,
 * and what succeeds is added to log.
 */
#include "tests/support/memory_purge_files.h"

#include "base/folder_walk.h"

void MemoryPurgeFiles::AddFile(const std::string& path, uint64_t writeTime, uint64_t size) {
  tree.AddFile(path, size, writeTime);
  files[path] = writeTime;
}

int MemoryPurgeFiles::CountBelow(const std::string& folder) const {
  int n = 0;
  // rfind with position 0 tests only for a prefix.
  for (const auto& file : files) n += file.first.rfind(folder + "\\", 0) == 0 ? 1 : 0;
  return n;
}

void MemoryPurgeFiles::CreateFolderPath(const char* path) {
  made.push_back(path);
  ::CreateFolderPath(tree, path);
}

bool MemoryPurgeFiles::Idle(const char* path, uint64_t latestWrite) const {
  auto found = files.find(path);
  // The limit is inclusive: with latestWrite 100, a file written at 100 may go and one written at
  // 101 stays.
  return found != files.end() && !inUse.count(path) && found->second <= latestWrite;
}

bool MemoryPurgeFiles::DeleteIdleFile(const char* path, uint64_t latestWrite) {
  if (!Idle(path, latestWrite)) return false;
  log.push_back(std::string("delete ") + path);
  tree.DeleteEntryFile(path);
  files.erase(path);
  return true;
}

bool MemoryPurgeFiles::Move(const char* from, const char* to, const char* verb, uint64_t latestWrite) {
  // Tested before Idle, so a clash is counted even when the source is in use or missing.
  if (tree.Exists(to)) {
    ++clashes;
    return false;
  }
  if (!Idle(from, latestWrite)) return false;
  log.push_back(std::string(verb) + " " + from + " > " + to);
  // Read before the erase, as the lookup afterwards would create a new entry with time 0. The size
  // isn't carried over: AddFile gives its default of 1.
  const uint64_t time = files[from];
  tree.DeleteEntryFile(from);
  files.erase(from);
  AddFile(to, time);
  return true;
}

bool MemoryPurgeFiles::RenameIdleFile(const char* from, const char* to, uint64_t latestWrite) {
  return Move(from, to, "rename", latestWrite);
}

bool MemoryPurgeFiles::CopyIdleFile(const char* from, const char* to, uint64_t latestWrite) {
  return Move(from, to, "copy", latestWrite);
}
