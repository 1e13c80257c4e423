// The folder operations that folder walks and scans are built on. The walks are
// portable code over this interface; the Win32 side lists with FindFirstFileA and
// friends, tests replace it with trees held in memory (links, deep and looping trees).
#pragma once
#include <cstdint>

constexpr uint32_t kEntryFolder = 1;        // the entry is a folder
constexpr uint32_t kEntryReparsePoint = 2;  // a junction or symbolic link: never entered

struct DirectoryEntry {
  const char* name;    // the entry's own name, no folder
  uint32_t kind;       // kEntryFolder and kEntryReparsePoint bits
  uint64_t size;       // bytes
  uint64_t writeTime;  // last write, FILETIME as a 64-bit count
};

// Called once per entry while a listing is open; false ends the listing.
using EntryVisitor = bool (*)(const DirectoryEntry& entry, void* context);

class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  // True when the folder can be reached (for the Win32 lister: IsFolderAccessible).
  virtual bool IsAccessible(const char* folder) = 0;
  // True when the folder itself is a junction or symbolic link.
  virtual bool IsReparsePoint(const char* folder) = 0;
  // Visits the entries of `folder` that match `mask` ("*.*" for all), which may
  // include "." and ".."; the listing is closed before this returns. False when the
  // folder cannot be listed.
  virtual bool ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) = 0;
  virtual bool DeleteEntryFile(const char* path) = 0;
  // Removes an empty folder, or a link folder itself without touching its target.
  virtual bool RemoveEntryFolder(const char* path) = 0;
  virtual bool CreateFolder(const char* path) = 0;
};

// The Win32 lister. With `uncLongForm` a UNC folder is listed through "\\?\UNC\",
// as the hot-folder scan does so that long paths on shares work.
DirectoryLister& SystemDirectoryLister(bool uncLongForm = false);
