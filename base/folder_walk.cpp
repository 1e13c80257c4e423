/*
 * Creates folder paths, adds up the size and number of files in a tree, and empties trees, all
 * through a DirectoryLister. Measuring and emptying are each a pair of functions that call one
 * another: one lists a folder, the other handles an entry and goes back to the first for a
 * subfolder. Each level has its own walk struct, while all levels of a measurement add to one
 * WalkTotals. Deleting starts from DeleteFolderContents, which checks the top folder before
 * EmptyFolder runs.
 */
#include "folder_walk.h"

#include <cstring>

#include "path_helpers.h"
#include "path_names.h"

namespace {

constexpr uint32_t kSizeStopAdding = 3500000000u;
constexpr uint32_t kSizeCeiling = 0xFFFFFFFFu;
constexpr char kAllEntries[] = "*.*";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A part that Windows reads as the folder above or the same folder: ".", "..", and
// parts of only dots and blanks (trailing dots and blanks are dropped).
bool IsDotPart(const char* part, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (part[i] != '.' && part[i] != ' ') return false;
  }
  return true;
}

// Counts the non-empty parts from `text` on; -1 when one of them is a dot part.
int CountPlainParts(const char* text) {
  int parts = 0;
  while (*text) {
    while (IsSeparator(*text)) ++text;
    const char* start = text;
    while (*text && !IsSeparator(*text)) ++text;
    // Only separators were left, so a trailing backslash does not count as a part.
    if (text == start) break;
    if (IsDotPart(start, static_cast<size_t>(text - start))) return -1;
    ++parts;
  }
  return parts;
}

bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

struct WalkTotals {
  uint32_t size = 0;
  uint32_t files = 0;
};

struct MeasureWalk {
  DirectoryLister* lister;
  const char* folder;
  int recurse;
  WalkTotals* totals;
};

// The sum is formed in 64 bits so that it cannot wrap. From 3,400,000,000 a file of 1,000,000,000
// bytes gives 4,400,000,000, which is held at 4,294,967,295; after that the first test turns
// further files away.
void AddFileSize(WalkTotals* totals, uint64_t size) {
  if (totals->size >= kSizeStopAdding) return;
  const uint64_t sum = static_cast<uint64_t>(totals->size) + static_cast<uint32_t>(size);
  totals->size = sum > kSizeCeiling ? kSizeCeiling : static_cast<uint32_t>(sum);
}

void MeasureFolder(DirectoryLister& lister, const char* folder, int recurse, WalkTotals* totals);

// The dot names must go first, or the recursion would enter the same folder again. Files are still
// counted after the size has stopped growing.
bool MeasureEntry(const DirectoryEntry& entry, void* context) {
  auto* walk = static_cast<MeasureWalk*>(context);
  char path[kMaxEntryPathChars + 1];
  if (IsDotName(entry.name) || !JoinEntryPath(path, kMaxEntryPathChars, walk->folder, entry.name)) return true;
  if (!(entry.kind & kEntryFolder)) {
    AddFileSize(walk->totals, entry.size);
    ++walk->totals->files;
  } else if (walk->recurse && !(entry.kind & kEntryReparsePoint)) {
    MeasureFolder(*walk->lister, path, walk->recurse, walk->totals);
  }
  return true;
}

void MeasureFolder(DirectoryLister& lister, const char* folder, int recurse, WalkTotals* totals) {
  MeasureWalk walk{&lister, folder, recurse, totals};
  lister.ListEntries(folder, kAllEntries, &MeasureEntry, &walk);
}

WalkTotals MeasureTree(DirectoryLister& lister, const char* folder, int recurse) {
  WalkTotals totals;
  // Reachability is tested for the top folder only; the totals stay 0 when it fails.
  if (lister.IsAccessible(folder)) MeasureFolder(lister, folder, recurse, &totals);
  return totals;
}

struct DeleteWalk {
  DirectoryLister* lister;
  const char* folder;
  int recurse;
  const char* mask;
};

void EmptyFolder(DirectoryLister& lister, const char* folder, int recurse, const char* mask);

// A subfolder is emptied before it is removed, because Windows removes only empty folders. A link
// is not entered, so its target keeps its files and the link alone goes. Under a narrower mask,
// files that do not match stay and so keep their folder in place.
bool DeleteEntry(const DirectoryEntry& entry, void* context) {
  auto* walk = static_cast<DeleteWalk*>(context);
  char path[kMaxEntryPathChars + 1];
  if (IsDotName(entry.name) || !JoinEntryPath(path, kMaxEntryPathChars, walk->folder, entry.name)) return true;
  if (!(entry.kind & kEntryFolder)) {
    walk->lister->DeleteEntryFile(path);
  } else if (walk->recurse) {
    if (!(entry.kind & kEntryReparsePoint)) EmptyFolder(*walk->lister, path, walk->recurse, walk->mask);
    walk->lister->RemoveEntryFolder(path);
  }
  return true;
}

void EmptyFolder(DirectoryLister& lister, const char* folder, int recurse, const char* mask) {
  DeleteWalk walk{&lister, folder, recurse, mask};
  lister.ListEntries(folder, mask, &DeleteEntry, &walk);
}

}  // namespace

// The -1 for a dot part fails both comparisons. "\\srv\share\a" has 3 parts and passes,
// "\\srv\share\" has 2 and does not; "C:\a" has 1 and passes, "C:\a\.." gives -1.
bool IsSafeFolderToEmpty(const char* folder) {
  if (!folder) return false;
  if (IsSeparator(folder[0]) && IsSeparator(folder[1])) {
    if (folder[2] == '?' || folder[2] == '.') return false;  // device paths
    // Server, share, and at least one folder below the share.
    return CountPlainParts(folder + 2) >= 3;
  }
  if (IsDriveLetter(folder[0]) && folder[1] == ':' && IsSeparator(folder[2])) {
    return CountPlainParts(folder + 3) >= 1;
  }
  return false;
}

// Only the length of prefix is used, so it must be the leading part of path. For "C:\a\b" and "C:"
// the position starts at 2, moves past the backslash to 3, and "C:\a" and then "C:\a\b" are
// created.
void CreateFolderPathAfter(DirectoryLister& lister, const char* path, const char* prefix) {
  const size_t length = std::strlen(path);
  size_t pos = std::strlen(prefix);
  if (pos >= length) return;
  if (path[pos] == '\\') ++pos;
  char part[kMaxEntryPathChars + 1];
  while (pos < length) {
    const char* slash = static_cast<const char*>(std::memchr(path + pos, '\\', length - pos));
    const size_t end = slash ? static_cast<size_t>(slash - path) : length;
    if (end > kMaxEntryPathChars) return;  // no folder of that length can be made
    // Doubled or trailing backslashes leave an empty part, which is passed over.
    if (end > pos) {
      std::memcpy(part, path, end);
      part[end] = 0;
      lister.CreateFolder(part);
    }
    pos = end + 1;
  }
}

void CreateFolderPath(DirectoryLister& lister, const char* path) {
  char root[kMaxPathChars + 1];
  GetPathRoot(root, path);
  CreateFolderPathAfter(lister, path, root);
}

int DeleteFolderContents(DirectoryLister& lister, const char* folder, int recurse, const char* mask) {
  // The test on the text of the path comes first, so a refused path never reaches the lister. The
  // result is 0 either way and does not tell a refusal from a finished walk.
  if (!IsSafeFolderToEmpty(folder) || !lister.IsAccessible(folder) || lister.IsReparsePoint(folder)) return 0;
  EmptyFolder(lister, folder, recurse, mask);
  return 0;
}

int DeleteFolderTree(DirectoryLister& lister, const char* folder) {
  return DeleteFolderContents(lister, folder, 1, kAllEntries);
}

int DeleteFolderFiles(DirectoryLister& lister, const char* folder, int recurse) {
  return DeleteFolderContents(lister, folder, recurse, kAllEntries);
}

uint32_t GetFolderSize(DirectoryLister& lister, const char* folder, int recurse) {
  return MeasureTree(lister, folder, recurse).size;
}

uint32_t GetFolderFileCount(DirectoryLister& lister, const char* folder, int recurse) {
  return MeasureTree(lister, folder, recurse).files;
}
