// Job-file services over files held in memory, with Windows' rules for names: paths
// compare ignoring case (ASCII and Windows-1252 letters), a rename without replacing
// fails on an existing file. Records every change for the tests to check.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/job_file_services.h"

class MemoryJobFiles : public JobFileServices {
 public:
  void Put(const std::string& path, const std::string& bytes);
  bool Has(const std::string& path) const;
  std::string Get(const std::string& path) const;
  // The name under which the file is stored (its case as created).
  std::string StoredName(const std::string& path) const;
  void AddFolder(const std::string& path) { folders_.insert(Key(path)); }
  bool HasFolder(const std::string& path) const { return folders_.count(Key(path)) != 0; }
  void AddLink(const std::string& path) { links_.insert(Key(path)); }
  // Every file path, as stored.
  std::vector<std::string> Files() const;

  bool IsReparsePoint(const char* path) override { return links_.count(Key(path)) != 0; }
  int64_t ReadFileStart(const char* path, char* buffer, size_t max) override;
  bool WriteWholeFile(const char* path, const void* data, size_t size) override;
  bool Exists(const char* path) override;
  bool RemoveFile(const char* path) override;
  bool RenameFile(const char* from, const char* to, bool replace) override;
  bool CopyNewFile(const char* from, const char* to) override;
  int64_t FileSize(const char* path) override;
  void CreateFolderPath(const char* path) override;
  bool RemoveFolder(const char* path) override;
  void TouchFile(const char* path) override { touched.push_back(path); }
  void ReadMacVolumes(MacVolumeList* list) override { *list = volumes; }

  MacVolumeList volumes = {};
  std::vector<std::string> touched;
  std::vector<std::string> changes;  // "write X", "delete X", "move X > Y", "copy X > Y"
  std::set<std::string> failMovesTo;  // destinations (keys) a move to fails
  bool failCopies = false;
  bool shortCopies = false;          // copies lose their last byte

 private:
  static std::string Key(const std::string& path);
  struct File {
    std::string name;
    std::string bytes;
  };
  std::map<std::string, File> files_;
  std::set<std::string> folders_;
  std::set<std::string> links_;
};
