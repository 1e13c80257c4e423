// A hot folder held in memory, for the folder scan and the engine's tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/hot_folder_scan.h"

// Answers a hot folder scan from maps, sets and flags that a test fills in, without touching a
// disk. Listing walks the files in name order, while opening and renaming look up which paths or
// names have to fail. Open attempts and crash marker calls share one log, so a test can check
// their relative order. Time stands still until the test changes it.
struct FakeFile {
  uint32_t attributes = 0;
  uint64_t size = 100;
  uint32_t writeMinutes = 0;
};

class FakeFolder final : public HotFolderFiles {
 public:
  std::map<std::string, FakeFile> files;
  std::set<std::string> unopenable;
  std::map<std::string, std::string> renames;
  std::set<std::string> unmovable;
  bool accessible = true;
  uint32_t minutes = 100000;
  uint64_t seconds = 1000;
  std::vector<std::string> log;

  std::string onlyFolder;  // when set, every other folder lists empty
  bool IsAccessible(const char*) override { return accessible; }
  bool ListFolder(const char* folder, HotFolderVisitor visit, void* context) override {
    // A folder other than the chosen one lists as empty but still succeeds.
    if (!onlyFolder.empty() && onlyFolder != folder) return true;
    // The entry's name points into the map's key, so the visitor must not erase that file during
    // the walk.
    for (auto& [name, file] : files) visit(HotFolderEntry{name.c_str(), file.attributes, file.size, file.writeMinutes}, context);
    return true;
  }
  uint32_t GetResourceStreamSize(const char*) override { return 0; }
  bool RenameWithCharMap(const char*, const char* name, char* newName, const uint8_t[256][4]) override {
    // Looked up by bare name, whereas TestOpen matches the path exactly as passed. The new name is
    // only reported; files keeps its old key.
    if (unmovable.count(name)) return false;
    auto it = renames.find(name);
    std::strcpy(newName, it != renames.end() ? it->second.c_str() : name);
    return true;
  }
  void SetNormalAttributes(const char*) override {}
  bool TestOpen(const char* path, bool) override {
    // Logged before the result is known, so failed attempts appear as well.
    log.push_back(std::string("open ") + path);
    return unopenable.count(path) == 0;
  }
  bool IsOnCdRom(const char*) override { return false; }
  void WriteCrashMarker(int channel) override { log.push_back("marker " + std::to_string(channel)); }
  void DeleteCrashMarker() override { log.push_back("marker deleted"); }
  uint32_t NowMinutes() override { return minutes; }
  uint64_t NowSeconds() override { return seconds; }
};
