// A folder tree held in memory behind the DirectoryLister interface, for tests of the
// walks and scans: files, folders and link folders (whose listing shows their target),
// with a log of every listing and every change.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/directory_lister.h"

class MemoryTree : public DirectoryLister {
 public:
  void AddFolder(const std::string& path);
  void AddFile(const std::string& path, uint64_t size = 1, uint64_t writeTime = 0);
  // A link folder at `path` that shows the folder `target`.
  void AddLink(const std::string& path, const std::string& target);
  bool Exists(const std::string& path) const { return nodes_.count(path) != 0; }
  // Entries directly in `folder` (not following links).
  std::vector<std::string> Children(const std::string& folder) const;

  bool IsAccessible(const char* folder) override;
  bool IsReparsePoint(const char* folder) override;
  bool ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) override;
  bool DeleteEntryFile(const char* path) override;
  bool RemoveEntryFolder(const char* path) override;
  bool CreateFolder(const char* path) override;

  std::vector<std::string> listed;   // folders listed, in order
  std::vector<std::string> changes;  // "delete X", "remove X", "create X"
  bool listDots = true;              // listings begin with "." and ".."

 private:
  struct Node {
    bool folder = false;
    bool link = false;
    std::string target;
    uint64_t size = 0;
    uint64_t writeTime = 0;
  };
  std::string Resolve(const std::string& folder) const;
  std::map<std::string, Node> nodes_;
};

// A tree without end: every folder holds one file "f" (1 byte) and one folder "d".
class EndlessTree : public DirectoryLister {
 public:
  bool IsAccessible(const char*) override { return true; }
  bool IsReparsePoint(const char*) override { return false; }
  bool ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) override;
  bool DeleteEntryFile(const char*) override { return true; }
  bool RemoveEntryFolder(const char*) override { return true; }
  bool CreateFolder(const char*) override { return true; }
  size_t deepestListed = 0;  // length of the longest folder path listed
  int listings = 0;
};

// Case-insensitive match of "*" and "?" wildcards, as directory searches use them;
// "*.*" matches every name.
bool MatchesMask(const std::string& name, const std::string& mask);
