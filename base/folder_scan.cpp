/*
 * Finds files in a folder, or in the folder and its direct subfolders, by letting a
 * DirectoryLister feed entries to small callbacks. Each search keeps its inputs and its result in
 * a struct on the stack, passed along as the context pointer. Listing callbacks return true to go
 * on, while a ScanCallback returns 0 to go on; ReportFile turns one into the other. The reporting
 * scans build on ScanFolderFiles, and the two prefix searches share FindMatch, which stops at the
 * first hit.
 */
#include "folder_scan.h"

#include <cstring>

#include "memory.h"

namespace {

constexpr char kAllEntries[] = "*.*";
constexpr int kMaxCollected = 100;

bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }
bool IsFileEntry(const DirectoryEntry& entry) { return !(entry.kind & kEntryFolder); }

// True when folder + "\" + name is a path the folder services address.
bool FitsEntryPath(const char* folder, const char* name) {
  // The joined text is dropped; just the fit matters, since the callback gets folder and name
  // apart.
  char path[kMaxEntryPathChars + 1];
  return JoinEntryPath(path, kMaxEntryPathChars, folder, name);
}

struct FileScan {
  const char* folder;
  ScanCallback callback;
  void* user;
};

// Only the low 32 bits of the size are tested, so 4,294,967,296 bytes count as 0. A skipped entry
// returns true, which keeps the listing going.
bool ReportFile(const DirectoryEntry& entry, void* context) {
  auto* scan = static_cast<FileScan*>(context);
  if (!IsFileEntry(entry) || static_cast<uint32_t>(entry.size) == 0 || !FitsEntryPath(scan->folder, entry.name)) {
    return true;
  }
  return scan->callback(entry.name, 1, FileTimeToSeconds(entry.writeTime), scan->folder, scan->user) == 0;
}

struct TreeScan {
  DirectoryLister* lister;
  const char* folder;
  ScanCallback callback;
  void* user;
};

// Each subfolder gets its own ScanFolderFiles, opening call included. A non-zero answer from the
// callback ends just that subfolder, because the result is not passed on; the next one is still
// tried. Without the dot-name test the folder itself and its parent would be scanned too.
bool ScanSubfolder(const DirectoryEntry& entry, void* context) {
  auto* scan = static_cast<TreeScan*>(context);
  char path[kMaxEntryPathChars + 1];
  if (IsFileEntry(entry) || IsDotName(entry.name) || !JoinEntryPath(path, kMaxEntryPathChars, scan->folder, entry.name)) {
    return true;
  }
  ScanFolderFiles(*scan->lister, path, scan->callback, scan->user);
  return true;
}

// The collecting callback of FindFilesByExtension: full paths, at most 100.
struct Collection {
  const char* extension;
  NameListSlot* paths;  // kMaxCollected slots from MemAlloc
  int count;
};

int CollectFile(const char* name, int isFile, FileTimeValue, const char* folder, void* user) {
  auto* collection = static_cast<Collection*>(user);
  // Tested before isFile so that a full collection also turns down the opening call of each
  // further folder, which spares listing it.
  if (collection->count >= kMaxCollected) return 1;
  if (!isFile) return 0;
  char extension[kMaxPathChars + 1];
  if (collection->extension && !NamesEqualNoCase(GetFileExtension(name, extension), collection->extension)) return 0;
  char trimmed[kMaxEntryPathChars + 1];
  const size_t folderLength = std::strlen(folder);  // at most 258: the scan checked folder + name
  std::memcpy(trimmed, folder, folderLength + 1);
  TrimFolderSlashes(trimmed);
  // The count moves only when the path fits, so a path that is too long leaves the slot free for
  // the next file.
  if (JoinEntryPath(collection->paths[collection->count], kMaxPathChars, trimmed, name)) ++collection->count;
  return 0;
}

struct FileSearch {
  const char* folder;
  bool found;
};

bool StopAtFile(const DirectoryEntry& entry, void* context) {
  if (!IsFileEntry(entry)) return true;
  static_cast<FileSearch*>(context)->found = true;
  return false;
}

struct PrefixMatch {
  const char* folder;
  const char* prefix;
  size_t n;
  const char* skip;
  bool byBaseName;
  char* out;
  bool found;
};

bool MatchEntry(const DirectoryEntry& entry, void* context) {
  auto* match = static_cast<PrefixMatch*>(context);
  if (!IsFileEntry(entry) || (match->skip && NamesEqualNoCase(entry.name, match->skip))) return true;
  char base[kMaxPathChars + 1];
  const char* compared = match->byBaseName ? GetBaseName(base, entry.name) : entry.name;
  if (!NameStartsWithNoCase(compared, match->prefix, match->n)) return true;
  // Joined in a local buffer first, so out stays untouched when the path does not fit and the
  // search goes on.
  char path[kMaxPathChars + 1];
  if (!JoinEntryPath(path, kMaxPathChars, match->folder, entry.name)) return true;
  std::memcpy(match->out, path, std::strlen(path) + 1);
  match->found = true;
  return false;
}

bool FindMatch(DirectoryLister& lister, PrefixMatch* match) {
  // A length of 0 would match every name, so it is refused before the folder is listed.
  if (match->n == 0 || !lister.IsAccessible(match->folder)) return false;
  lister.ListEntries(match->folder, kAllEntries, &MatchEntry, match);
  return match->found;
}

}  // namespace

int ScanFolderFiles(DirectoryLister& lister, const char* folder, ScanCallback callback, void* user) {
  if (!lister.IsAccessible(folder)) return 0;
  if (callback(nullptr, 0, 0, folder, user) != 0) return 1;
  FileScan scan{folder, callback, user};
  lister.ListEntries(folder, kAllEntries, &ReportFile, &scan);
  return 1;
}

int ScanFolderTree(DirectoryLister& lister, const char* folder, int withSubfolders, ScanCallback callback, void* user) {
  if (!ScanFolderFiles(lister, folder, callback, user)) return 0;
  if (withSubfolders) {
    TreeScan scan{&lister, folder, callback, user};
    lister.ListEntries(folder, kAllEntries, &ScanSubfolder, &scan);
  }
  return 1;
}

int FindFilesByExtension(DirectoryLister& lister, const char* folder, NameListSlot* list, const char* extension) {
  Collection collection{extension && *extension ? extension : nullptr,
                        static_cast<NameListSlot*>(MemAlloc(sizeof(NameListSlot) * kMaxCollected)), 0};
  ScanFolderTree(lister, folder, 1, &CollectFile, &collection);
  // The caller's list is written only after the walk, and needs room for up to kMaxCollected
  // slots.
  for (int i = 0; i < collection.count; ++i) {
    std::memcpy(list[i], collection.paths[i], std::strlen(collection.paths[i]) + 1);
  }
  MemFree(collection.paths);
  return collection.count > 0 ? 1 : 0;
}

int IsFolderWithoutFiles(DirectoryLister& lister, const char* folder) {
  if (!lister.IsAccessible(folder)) return 1;
  FileSearch search{folder, false};
  lister.ListEntries(folder, kAllEntries, &StopAtFile, &search);
  return search.found ? 0 : 1;
}

int CompleteFileByPrefix(DirectoryLister& lister, char* path) {
  const char* slash = std::strrchr(path, '\\');
  if (!slash || !slash[1]) return 0;
  char folder[kMaxPathChars + 1], prefix[kMaxPathChars + 1];
  // For "C:\in\ab" the folder becomes "C:\in" and the prefix "ab". Both are copied because a match
  // overwrites path.
  const size_t folderLength = static_cast<size_t>(slash - path);
  if (folderLength > kMaxPathChars || std::strlen(slash + 1) > kMaxPathChars) return 0;
  std::memcpy(folder, path, folderLength);
  folder[folderLength] = 0;
  std::strcpy(prefix, slash + 1);
  PrefixMatch match{folder, prefix, std::strlen(prefix), nullptr, false, path, false};
  return FindMatch(lister, &match) ? 1 : 0;
}

int FindFileByBaseName(DirectoryLister& lister, const char* prefix, const char* folder, char* out, int n,
                       const char* skip) {
  const size_t length = std::strlen(prefix);
  // With the prefix "abcd", n = 0 gives 1, n = 3 gives 3 and n = 9 gives 4; an empty prefix gives
  // 0, which FindMatch refuses.
  const size_t wanted = n < 1 ? 1 : static_cast<size_t>(n);
  char skipName[kMaxPathChars + 1];
  PrefixMatch match{folder, prefix, wanted < length ? wanted : length, skip ? GetLastPathPart(skipName, skip) : nullptr,
                    true, out, false};
  return FindMatch(lister, &match) ? 1 : 0;
}
