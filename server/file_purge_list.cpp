// The purge list and the folder walks that fill it.
#include <algorithm>
#include <cstring>

#include "base/memory.h"
#include "base/path_names.h"
#include "server/case_fold.h"
#include "server/file_purge.h"
#include "server/job_paths.h"

namespace {

// Following these two names would list the same folder again or climb out to its parent.
bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Max-heap order: the newest entry on top, so the oldest stay when the list is full.
bool NewerFirst(const PurgeEntry& a, const PurgeEntry& b) { return ComparePurgeEntryTimes(a, b) < 0; }

// One folder's listing, passed to CollectEntry as its context. A subfolder gets a copy in which
// only `folder` differs, so all levels fill the same list.
struct CollectWalk {
  DirectoryLister* lister;
  const char* folder;
  int recurse;
  const char* skipFolder;
  bool byAge;
  uint64_t nowMinutes;
  uint64_t ageMinutes;
  PurgeList* list;
};

void CollectFolder(CollectWalk walk);

// Keeps entries[0..count) a heap whose paths the list owns; `path` itself is only borrowed and is
// copied once the file is accepted.
void AddEntry(PurgeList* list, const char* path, uint64_t writeTime, uint64_t size) {
  PurgeEntry entry{writeTime / kFileTimePerMinute, writeTime, size, nullptr};
  if (list->count >= kPurgeListLimit) {
    // Full: the new file takes the place of the newest when it is older.
    entry.path = const_cast<char*>(path);
    if (ComparePurgeEntryTimes(entry, list->entries[0]) >= 0) return;
    // pop_heap moves the newest entry to the last slot, so its path is freed there before the
    // count drops.
    std::pop_heap(list->entries, list->entries + list->count, NewerFirst);
    MemFree(list->entries[list->count - 1].path);
    --list->count;
  }
  const size_t n = std::strlen(path);
  entry.path = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(entry.path, path, n + 1);
  list->entries[list->count++] = entry;
  std::push_heap(list->entries, list->entries + list->count, NewerFirst);
}

bool CollectEntry(const DirectoryEntry& entry, void* context) {
  auto* walk = static_cast<CollectWalk*>(context);
  char path[kMaxEntryPathChars + 1];
  // Skipping reparse points keeps the walk from leaving the tree or looping through a link.
  if (IsDotName(entry.name) || (entry.kind & kEntryReparsePoint)) return true;
  // A path longer than a job path addresses no file this program may dispose of.
  if (!JoinEntryPath(path, kJobPathChars, walk->folder, entry.name)) return true;
  if (entry.kind & kEntryFolder) {
    if (!walk->recurse) return true;
    if (walk->skipFolder && (FoldEquals(GetCaseFold(), path, walk->skipFolder) ||
                             IsPathBelowFolder(GetCaseFold(), path, walk->skipFolder))) {
      return true;  // the target of the moves lies here
    }
    // `path` lives in this call's frame, which outlasts the nested walk that reads it.
    CollectWalk inner = *walk;
    inner.folder = path;
    CollectFolder(inner);
    return true;
  }
  // The totals also count files that are too young or find no room in the list.
  ++walk->list->totalFiles;
  walk->list->totalBytes += entry.size;
  if (walk->byAge) {
    const uint64_t minutes = entry.writeTime / kFileTimePerMinute;
    // The first test keeps the unsigned subtraction from wrapping. With 1 day (1440 minutes), a
    // file 1440 minutes old stays out and one of 1441 is listed.
    if (minutes >= walk->nowMinutes || walk->nowMinutes - minutes <= walk->ageMinutes) return true;
  }
  AddEntry(walk->list, path, entry.writeTime, entry.size);
  return true;
}

void CollectFolder(CollectWalk walk) { walk.lister->ListEntries(walk.folder, "*.*", &CollectEntry, &walk); }

// Frees the list's earlier contents first, so the list must have been initialised before its first
// use.
void Collect(CollectWalk walk) {
  PurgeList* list = walk.list;
  FreePurgeList(list);
  list->entries = static_cast<PurgeEntry*>(MemAlloc(sizeof(PurgeEntry) * kPurgeListLimit));
  if (!(walk.skipFolder && FoldEquals(GetCaseFold(), walk.folder, walk.skipFolder))) CollectFolder(walk);
  // Turns the heap into an array with the oldest entry first; AddEntry must not run on it
  // afterwards.
  std::sort_heap(list->entries, list->entries + list->count, NewerFirst);
}

}  // namespace

// Frees nothing: on a filled list the paths and the array would be lost.
void InitPurgeList(PurgeList* list) { *list = PurgeList(); }

void FreePurgeList(PurgeList* list) {
  for (int i = 0; i < list->count; ++i) MemFree(list->entries[i].path);
  MemFree(list->entries);
  InitPurgeList(list);
}

// Files of the same minute are ordered by path, whatever their seconds, so the order does not
// depend on the listing.
int ComparePurgeEntryTimes(const PurgeEntry& a, const PurgeEntry& b) {
  if (a.minutes != b.minutes) return a.minutes < b.minutes ? -1 : 1;
  const int order = std::strcmp(a.path, b.path);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void CollectFolderFiles(DirectoryLister& lister, const char* folder, int includeSubfolders, const char* skipFolder,
                        PurgeList* list) {
  Collect(CollectWalk{&lister, folder, includeSubfolders, skipFolder, false, 0, 0, list});
}

void CollectFilesOlderThan(DirectoryLister& lister, const char* folder, int includeSubfolders, uint64_t nowMinutes,
                           int days, const char* skipFolder, PurgeList* list) {
  const uint64_t ageMinutes = days > 0 ? static_cast<uint64_t>(days) * 1440u : 0;
  Collect(CollectWalk{&lister, folder, includeSubfolders, skipFolder, true, nowMinutes, ageMinutes, list});
}
