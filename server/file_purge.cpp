// Purging of one folder and the run of a file-purging record.
#include "server/file_purge.h"

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/configuration_services.h"
#include "base/folder_walk.h"
#include "base/language_strings.h"
#include "base/memory.h"
#include "base/path_helpers.h"
#include "base/path_names.h"
#include "base/unique_name.h"
#include "server/case_fold.h"
#include "server/job_paths.h"

namespace {

// Empties watched or archive folders by age or by limit, deleting files or moving them to a
// target. A record is checked and its folder normalized first, then either the folder alone or its
// chain of generations goes through PurgeFolderFiles. That function builds one FolderPurge per
// folder, which holds the queued inputs, the idle cutoff, the target and the stop state shared by
// its age and limit passes. Collected lists are worked through oldest first, each file passing
// through FolderPurge::Dispose.
constexpr uint64_t kBytesPerMegabyte = 1048576;
constexpr size_t kQueuedPathBytes = 256;

int ExistsProbe(const char* path, void* context) {
  return static_cast<PurgeFileSystem*>(context)->Exists(path) ? 1 : 0;
}

// Compares drive letters only, ignoring case, so "d:\a" and "D:\b" match. Paths without a letter,
// such as \\server\share, give false and take the copy route.
bool SameDrive(const char* a, const char* b) {
  auto letter = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a[0] && a[1] == ':' && b[0] && b[1] == ':' && letter(a[0]) == letter(b[0]);
}

// The queued inputs (input folder, "\", name) when the purge begins: they stay.
class QueuedInputs {
 public:
  explicit QueuedInputs(ConfigurationBlock* block) {
    const int count = block ? GetJobQueueCount(block) : 0;
    if (count <= 0) return;
    paths_ = static_cast<char(*)[kQueuedPathBytes]>(MemAlloc(kQueuedPathBytes * static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) {
      JobQueueEntry entry;
      if (!GetJobQueueEntry(block, i, &entry)) continue;
      const char* folder = GetChannelInputFolder(block, entry.channel);
      // The queue's name field may be full without a terminator, hence the extra byte.
      char name[sizeof entry.name + 1];
      std::memcpy(name, entry.name, sizeof entry.name);
      name[sizeof entry.name] = 0;
      // The count grows only after a successful join, so a skipped entry's slot is reused and the
      // array has no gaps.
      if (folder && JoinEntryPath(paths_[count_], kQueuedPathBytes - 1, folder, name)) ++count_;
    }
  }
  ~QueuedInputs() { MemFree(paths_); }
  QueuedInputs(const QueuedInputs&) = delete;
  QueuedInputs& operator=(const QueuedInputs&) = delete;
  bool Holds(const char* path) const {
    for (int i = 0; i < count_; ++i) {
      if (FoldEquals(GetCaseFold(), paths_[i], path)) return true;
    }
    return false;
  }

 private:
  char (*paths_)[kQueuedPathBytes] = nullptr;
  int count_ = 0;
};

// The state of purging one folder: it decides whether a listed file may go and carries out the
// deletion or move.
class FolderPurge {
 public:
  FolderPurge(PurgeRun& run, const char* target, int move)
      : run_(run), files_(*run.files), queued_(run.block), move_(move != 0) {
    // No move without an absolute target.
    haveTarget_ = target && NormalizeJobRoot(target, target_);
    // Two minutes are 2 x 600000000 = 1200000000 FILETIME units before the run's start. The
    // subtraction is guarded because the values are unsigned: a tiny `now` gives 0 instead of
    // wrapping to a huge cutoff that would let fresh files go.
    const uint64_t idle = kPurgeIdleMinutes * kFileTimePerMinute;
    latestWrite_ = run.now > idle ? run.now - idle : 0;
  }
  // Once true, the answer is kept and the callback is not asked again, so a stop seen inside a
  // loop still reaches PurgeFolderFiles as -1.
  bool Stopped() { return stopped_ || (stopped_ = run_.shouldStop && run_.shouldStop(run_.context)); }
  // Disposes of the entry when it may go; true when it went.
  bool Dispose(const PurgeEntry& entry);
  // When moving, a target inside the purged folder must not be collected, or its files would count
  // towards the limit. When deleting, the target has no special standing.
  const char* skipFolder() const { return move_ && haveTarget_ ? target_ : nullptr; }
  int disposed() const { return disposed_; }

 private:
  bool MoveAway(const char* path);

  PurgeRun& run_;
  PurgeFileSystem& files_;
  QueuedInputs queued_;
  bool move_;
  bool haveTarget_ = false;
  bool targetMade_ = false;
  bool stopped_ = false;
  int disposed_ = 0;
  uint64_t latestWrite_ = 0;
  char target_[kJobPathBytes] = {};
};

bool FolderPurge::MoveAway(const char* path) {
  if (!haveTarget_) return false;
  char folder[kJobPathBytes];
  GetParentPath(folder, path);
  if (FoldEquals(GetCaseFold(), folder, target_)) return false;  // already in the target
  char name[kJobPathBytes];
  GetLastPathPart(name, path);
  char destination[kJobPathBytes];
  if (!JoinEntryPath(destination, kJobPathChars, target_, name)) return false;
  // The target is created only when a first file is about to move, so a run with nothing to move
  // leaves no empty folder behind.
  if (!targetMade_) {
    files_.CreateFolderPath(target_);
    targetMade_ = true;
  }
  // A taken name is replaced in `destination` by a free one; when none fits, the file stays where
  // it is.
  if (files_.Exists(destination) && !FitUniqueFileName(destination, kJobPathChars, 0, ExistsProbe, &files_)) {
    return false;
  }
  if (SameDrive(path, destination)) return files_.RenameIdleFile(path, destination, latestWrite_);
  return files_.CopyIdleFile(path, destination, latestWrite_);
}

bool FolderPurge::Dispose(const PurgeEntry& entry) {
  // This tests the time as listed. The file operations get the same cutoff and test again on the
  // opened file, since it may have been written after listing.
  if (entry.writeTime > latestWrite_ || queued_.Holds(entry.path)) return false;
  const bool gone = move_ ? MoveAway(entry.path) : files_.DeleteIdleFile(entry.path, latestWrite_);
  if (gone) ++disposed_;
  return gone;
}

void DisposeAll(FolderPurge& purge, const PurgeList& list) {
  for (int i = 0; i < list.count && !purge.Stopped(); ++i) purge.Dispose(list.entries[i]);
}

// Oldest first, until the count or the bytes left meet the limit. A file that cannot
// go counts as gone for this run, so a file in use never costs a newer one its place.
void DisposeOverLimit(FolderPurge& purge, const PurgeList& list, const PurgeRules& rules) {
  if (rules.limitInMegabytes) {
    const uint64_t limitBytes = static_cast<uint64_t>(rules.limit) * kBytesPerMegabyte;
    uint64_t left = list.totalBytes;
    for (int i = 0; i < list.count && left > limitBytes && !purge.Stopped(); ++i) {
      purge.Dispose(list.entries[i]);
      // Subtracted whether or not the file went. With five 1 MB files and a limit of 3, `left`
      // falls from 5 to 4 to 3 MB and the loop ends after the two oldest. Clamping at 0 keeps the
      // unsigned value from wrapping.
      left = left > list.entries[i].size ? left - list.entries[i].size : 0;
    }
    return;
  }
  const uint64_t limit = static_cast<uint64_t>(rules.limit);
  if (list.totalFiles <= limit) return;
  // With 12 files and a limit of 10, `over` is 2 and entries 0 and 1 are tried. totalFiles counts
  // every file found while the list is bounded, so the loop also needs the list.count test.
  const uint64_t over = list.totalFiles - limit;
  for (int i = 0; i < list.count && static_cast<uint64_t>(i) < over && !purge.Stopped(); ++i) {
    purge.Dispose(list.entries[i]);
  }
}

// A notice for the record and its switching off.
void SwitchOffRecord(FilePurgeRecord* record) {
  // Written into the block's own record, so later runs return at the enabled test and the notice
  // is not repeated.
  record->enabled = 0;
  char name[sizeof record->name + 1];
  const size_t n = strnlen(record->name, sizeof record->name);
  std::memcpy(name, record->name, n);
  name[n] = 0;
  char text[1200];
  std::snprintf(text, sizeof text, "%s : %s\n%s", LanguageText(IDS_BADCHANNEL), name,
                LanguageText(IDS_CHANNELISSTOPPED));
  GetConfigurationServices().notices->ShowTimedNotice(text, name, kPurgeNoticeSeconds, kNoticeError);
}

// True when the folder may be purged: one IsSafeFolderToEmpty accepts that is neither
// the home folder nor one of its ancestors.
bool IsPurgeableFolder(const char* folder, const char* home) {
  if (!IsSafeFolderToEmpty(folder)) return false;
  char normal[kJobPathBytes], homeNormal[kJobPathBytes];
  if (!NormalizeJobRoot(folder, normal)) return false;
  if (home[0] && NormalizeJobRoot(home, homeNormal)) {
    const CaseFoldTable& fold = GetCaseFold();
    // Refuses the home folder and its ancestors, but not folders below it: with home C:\Tools\App,
    // C:\Tools is refused while C:\Tools\App\Old passes this test.
    if (FoldEquals(fold, normal, homeNormal) || IsPathBelowFolder(fold, homeNormal, normal)) return false;
  }
  return true;
}

// The record's rules with every value below 1 turning its rule off.
PurgeRules RulesOf(const FilePurgeRecord& record) {
  PurgeRules rules;
  rules.includeSubfolders = record.includeSubfolders;
  rules.byAge = record.byAge && record.days >= 1;
  rules.days = record.days;
  rules.byLimit = record.byLimit && record.limit >= 1;
  rules.limit = record.limit;
  rules.limitInMegabytes = record.limitInMegabytes;
  rules.move = record.move;
  return rules;
}

// Purges through the generations, newest first; false when the run must end.
bool RunGenerations(PurgeRun& run, const char* folder, const char* target, int count, PurgeRules rules) {
  char last[kJobPathBytes];
  GetLastPathPart(last, folder);
  DirectoryLister& lister = run.files->Lister();
  auto generation = [&](int i, char* out) {
    // snprintf returns the length it needed, so a path that would be cut off is reported as false.
    return std::snprintf(out, kJobPathBytes, "%s\\%s%i", folder, last, i) < static_cast<int>(kJobPathBytes);
  };
  // The highest number makes the longest path, so testing it first ends the run before any file
  // has moved.
  char newest[kJobPathBytes];
  if (!generation(count, newest)) return false;
  // The generations lie inside the folder itself; collecting subfolders would pick up archived
  // files again.
  rules.includeSubfolders = 0;
  for (int i = count; i >= 1; --i) {
    char from[kJobPathBytes], to[kJobPathBytes];
    if (!generation(i, from)) return false;
    // A generation that does not exist yet is passed over; it is created when a first file moves
    // into it.
    if (lister.IsAccessible(from)) {
      if (lister.IsReparsePoint(from)) return false;
      PurgeRules step = rules;
      // Only the last generation follows the record's choice between deleting and moving; the
      // others must hand their files on.
      if (i < count) step.move = 1;
      if (PurgeFolderFiles(run, from, i == count ? target : (generation(i + 1, to) ? to : nullptr), step) < 0) {
        return false;
      }
    }
  }
  char first[kJobPathBytes];
  if (!generation(1, first)) return false;
  rules.move = 1;
  return PurgeFolderFiles(run, folder, first, rules) >= 0;
}

}  // namespace

int PurgeFolderFiles(PurgeRun& run, const char* folder, const char* target, const PurgeRules& rules) {
  if (!run.files || !folder) return 0;
  DirectoryLister& lister = run.files->Lister();
  const bool byAge = rules.byAge && rules.days >= 1;
  const bool byLimit = rules.byLimit && rules.limit >= 1;
  if ((!byAge && !byLimit) || !lister.IsAccessible(folder) || lister.IsReparsePoint(folder)) return 0;
  FolderPurge purge(run, target, rules.move);
  PurgeList list;
  if (byAge) {
    CollectFilesOlderThan(lister, folder, rules.includeSubfolders, run.now / kFileTimePerMinute, rules.days,
                          purge.skipFolder(), &list);
    DisposeAll(purge, list);
  }
  if (byLimit && !purge.Stopped()) {
    // Lists the folder afresh after the age pass, so the limit is measured against what that pass
    // left.
    CollectFolderFiles(lister, folder, rules.includeSubfolders, purge.skipFolder(), &list);
    // Strictly greater: a folder holding exactly the limit is left alone.
    const bool over = rules.limitInMegabytes
                          ? list.totalBytes > static_cast<uint64_t>(rules.limit) * kBytesPerMegabyte
                          : list.totalFiles > static_cast<uint64_t>(rules.limit);
    if (over) DisposeOverLimit(purge, list, rules);
  }
  FreePurgeList(&list);
  // A stop gives -1 even when files have already gone; otherwise the count covers both passes.
  return purge.Stopped() ? -1 : purge.disposed();
}

void RunFilePurgeRecord(ConfigurationBlock* block, int index, PurgeRun& run) {
  FilePurgeRecord* record = GetFilePurgePointer(block, index);
  if (!record || record->enabled != 1 || !run.files) return;
  char folder[kJobPathBytes], target[kJobPathBytes], home[kHomeFolderBytes];
  const size_t folderLength = strnlen(record->folder, kFilePurgeFolderEnd);
  const size_t targetLength = strnlen(record->targetFolder, sizeof record->targetFolder);
  // An overlong path switches the record off instead of being shortened, because a shortened path
  // could name a different folder.
  if (folderLength > static_cast<size_t>(kJobPathChars) || targetLength > static_cast<size_t>(kJobPathChars)) {
    SwitchOffRecord(record);
    return;
  }
  std::memcpy(folder, record->folder, folderLength);
  folder[folderLength] = 0;
  std::memcpy(target, record->targetFolder, targetLength);
  target[targetLength] = 0;
  GetHomeFolder(block, home);
  home[kHomeFolderBytes - 1] = 0;
  char normal[kJobPathBytes];
  if (!IsPurgeableFolder(folder, home) || !NormalizeJobRoot(folder, normal)) {
    SwitchOffRecord(record);
    return;
  }
  const PurgeRules rules = RulesOf(*record);
  const int generations = record->generations ? record->generationCount : 0;
  // With generations off, or a count outside 1 to 99, the record is run as a plain purge of its
  // folder.
  if (generations >= 1 && generations <= kMaxPurgeGenerations) {
    DirectoryLister& lister = run.files->Lister();
    // Checked here because the generations are purged before the folder itself, whose own check in
    // PurgeFolderFiles would come last. An unreachable folder only skips this run; the record
    // stays enabled.
    if (!lister.IsAccessible(normal) || lister.IsReparsePoint(normal)) return;
    RunGenerations(run, normal, target, generations, rules);
    return;
  }
  PurgeFolderFiles(run, normal, target, rules);
}
