// The file system of purging over a folder tree held in memory: files with their
// last-write times, files in use that refuse to go, and a log of every disposal.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/file_purge.h"
#include "tests/support/memory_tree.h"

class MemoryPurgeFiles : public PurgeFileSystem {
 public:
  // A file last written at `writeTime` (a FILETIME count).
  void AddFile(const std::string& path, uint64_t writeTime, uint64_t size = 1);
  bool Has(const std::string& path) const { return files.count(path) != 0; }
  // Files directly or deeper below the folder.
  int CountBelow(const std::string& folder) const;

  DirectoryLister& Lister() override { return tree; }
  bool Exists(const char* path) override { return tree.Exists(path); }
  void CreateFolderPath(const char* path) override;
  bool DeleteIdleFile(const char* path, uint64_t latestWrite) override;
  bool RenameIdleFile(const char* from, const char* to, uint64_t latestWrite) override;
  bool CopyIdleFile(const char* from, const char* to, uint64_t latestWrite) override;

  MemoryTree tree;
  std::map<std::string, uint64_t> files;  // path -> last write
  std::set<std::string> inUse;
  std::vector<std::string> log;           // "delete X", "rename X > Y", "copy X > Y"
  std::vector<std::string> made;          // folders asked for
  int clashes = 0;                        // moves asked onto an existing file

 private:
  bool Idle(const char* path, uint64_t latestWrite) const;
  bool Move(const char* from, const char* to, const char* verb, uint64_t latestWrite);
};
