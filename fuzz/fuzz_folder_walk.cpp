// The folder walks and scans over trees made from the input: names of any bytes and
// length, folders, links and files at any depth. No path handed to the lister passes
// 259 characters or leaves the folder asked for, no link is entered, nothing is
// touched under a folder the guard refuses, and every walk ends.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/folder_scan.h"
#include "base/folder_walk.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class FuzzTree : public DirectoryLister {
 public:
  // `linksListed`: the one-level scans may read a link folder; the tree walks never.
  FuzzTree(const uint8_t* data, size_t size, std::string top, bool linksListed = false)
      : data_(data), size_(size), top_(std::move(top)), linksListed_(linksListed) {}

  bool IsAccessible(const char* folder) override { return Inside(folder); }
  bool IsReparsePoint(const char* folder) override { return links_.count(folder) != 0; }

  bool ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) override {
    Check(Inside(folder) && (std::strlen(folder) <= 259 || folder == top_) && (linksListed_ || links_.count(folder) == 0));
    if (++listings_ > 300 || size_ == 0) return false;
    // Entries come from the input, starting at a place that depends on the folder.
    size_t at = std::hash<std::string>()(folder) % size_;
    const int count = data_[at] % 6;
    std::vector<std::string> names;
    std::vector<uint32_t> kinds;
    for (int i = 0; i < count; ++i) {
      const uint8_t control = data_[(at + 1) % size_];
      const size_t length = 1 + (control % 4 == 0 ? data_[(at + 2) % size_] + 40u : control % 13);
      std::string name;
      for (size_t k = 0; k < length; ++k) name += static_cast<char>(data_[(at + 3 + k) % size_] | 1);
      names.push_back(control & 0x80 ? (control & 0x40 ? "." : "..") : name);
      kinds.push_back(listings_ > 200 ? 0 : (control >> 4) & 3);
      at = (at + 3 + length) % size_;
    }
    std::set<std::string> listed;  // a folder lists each name once
    for (size_t i = 0; i < names.size(); ++i) {
      if (!listed.insert(names[i]).second) continue;
      const std::string path = std::string(folder) + (std::strlen(folder) && folder[std::strlen(folder) - 1] == '\\' ? "" : "\\") + names[i];
      if (kinds[i] & kEntryReparsePoint) links_.insert(path);
      const DirectoryEntry entry{names[i].c_str(), kinds[i] & 3, static_cast<uint64_t>(data_[i % size_]) << 24, 0};
      if (!visit(entry, context)) break;
    }
    return true;
  }

  bool DeleteEntryFile(const char* path) override { return Touch(path); }
  bool RemoveEntryFolder(const char* path) override { return Touch(path); }
  // Folder creation makes the levels of the path asked for, from its root on.
  bool CreateFolder(const char* path) override {
    Check(std::strlen(path) <= 259 && creating.compare(0, std::strlen(path), path) == 0);
    return true;
  }
  std::string creating;

 private:
  bool Inside(const char* path) const { return std::strncmp(path, top_.c_str(), top_.size()) == 0; }
  bool Touch(const char* path) {
    Check(Inside(path) && std::strlen(path) <= 259);
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  std::string top_;
  bool linksListed_;
  std::set<std::string> links_;
  int listings_ = 0;
};

int CountFiles(const char* name, int, FileTimeValue, const char*, void* count) {
  if (name) Check(std::strlen(name) > 0);
  return ++*static_cast<int*>(count) > 500;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The top folder: one of a few forms, some long, some refused by the guard.
  static const char* kTops[] = {"C:\\in", "C:\\", "\\\\srv\\share", "\\\\srv\\share\\hot\\", "C:\\a\\..", "D:"};
  std::string top = kTops[data[0] % 6];
  if (data[1] & 1) top += "\\" + std::string(data[1], 'd');
  {
    FuzzTree tree(data + 2, size - 2, top);
    GetFolderSize(tree, top.c_str(), 1);
    GetFolderFileCount(tree, top.c_str(), 1);
  }
  {
    FuzzTree tree(data + 2, size - 2, IsSafeFolderToEmpty(top.c_str()) ? top : std::string("\x01never"));
    DeleteFolderTree(tree, top.c_str());
  }
  {
    FuzzTree tree(data + 2, size - 2, top, true);
    int count = 0;
    ScanFolderTree(tree, top.c_str(), 1, &CountFiles, &count);
    static NameListSlot list[100];
    std::memset(list, 0, sizeof list);
    FindFilesByExtension(tree, top.c_str(), list, (data[1] & 2) ? "tif" : nullptr);
    for (const NameListSlot& slot : list) Check(std::strlen(slot) <= 255);
    char path[256], out[256];
    std::snprintf(path, sizeof path, "%s\\%c", top.c_str(), data[1] | 1);
    CompleteFileByPrefix(tree, path);
    Check(std::strlen(path) <= 255);
    FindFileByBaseName(tree, "a", top.c_str(), out, data[1], nullptr);
    tree.creating = top + "\\x\\y";
    CreateFolderPath(tree, tree.creating.c_str());
  }
  return 0;
}
