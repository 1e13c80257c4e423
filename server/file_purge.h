// File purging: the folders of the file-purging records lose their files when these
// are older than a number of days, or when a folder holds more than a number of files
// or megabytes; the files are deleted, or moved to a target folder, optionally through
// numbered archive generations (D:\Out keeps D:\Out\Out1, D:\Out\Out2 ...).
//
// A purge never loses a file that should stay: a file that is queued, was written in
// the last two minutes before the run, or is open for writing elsewhere stays; links
// (junctions, symbolic links) are never entered, deleted or moved; a move never
// replaces a file (the moved one takes a free name) and never leaves the file in
// neither place. A record whose folder could reach a drive, a share or the program's
// own files is switched off.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/configuration_block.h"
#include "base/directory_lister.h"

constexpr int kPurgeListLimit = 100000;
constexpr uint64_t kPurgeIdleMinutes = 2;
constexpr int kMaxPurgeGenerations = 99;
constexpr int kPurgeNoticeSeconds = 30;
constexpr uint64_t kFileTimePerMinute = 600000000ull;

// What purging needs of the file system; the Win32 form works on real files.
class PurgeFileSystem {
 public:
  virtual ~PurgeFileSystem() = default;
  virtual DirectoryLister& Lister() = 0;
  virtual bool Exists(const char* path) = 0;
  // Creates the folder and its missing parents.
  virtual void CreateFolderPath(const char* path) = 0;
  // The three ways a file goes. Each first opens the file with delete access, sharing
  // reading only (so no one else has it open for writing or deleting), and refuses it
  // when it is a link or was last written later than `latestWrite` (FILETIME count).
  // Deletes the file through that handle.
  virtual bool DeleteIdleFile(const char* path, uint64_t latestWrite) = 0;
  // One rename on the same drive, never over an existing file.
  virtual bool RenameIdleFile(const char* from, const char* to, uint64_t latestWrite) = 0;
  // Across drives: a copy under a temporary name beside `to` with the source's last
  // write, checked by size, renamed to `to` (never over an existing file); then the
  // source is deleted, and when that fails the copy instead.
  virtual bool CopyIdleFile(const char* from, const char* to, uint64_t latestWrite) = 0;
};

// One run of the purging over one or more folders.
struct PurgeRun {
  PurgeFileSystem* files = nullptr;
  ConfigurationBlock* block = nullptr;  // its queued inputs stay; may be null
  uint64_t now = 0;                     // the run's start as a FILETIME count
  // Asked between files: true ends the run (a stop request, the engine held).
  bool (*shouldStop)(void* context) = nullptr;
  void* context = nullptr;
};

struct PurgeEntry {
  uint64_t minutes;    // last write, whole minutes
  uint64_t writeTime;  // last write as listed (FILETIME count)
  uint64_t size;
  char* path;          // MemAlloc text
};

// The purge list: the oldest kPurgeListLimit files of a folder (a bounded heap while
// collecting, oldest first afterwards), and the number and bytes of every file found.
struct PurgeList {
  PurgeEntry* entries = nullptr;
  int count = 0;
  uint64_t totalFiles = 0;
  uint64_t totalBytes = 0;
};
void InitPurgeList(PurgeList* list);
void FreePurgeList(PurgeList* list);

// The order of purge entries: older first, equal times by path. -1, 0 or 1.
int ComparePurgeEntryTimes(const PurgeEntry& a, const PurgeEntry& b);

// Fill the list (oldest first) with the files of the folder, with `includeSubfolders`
// at any depth; `skipFolder` (may be null) and what lies below it is not collected,
// nor are links. CollectFilesOlderThan takes the files written more than days x 1440
// minutes before `nowMinutes` and not after it; CollectFolderFiles every file.
void CollectFolderFiles(DirectoryLister& lister, const char* folder, int includeSubfolders, const char* skipFolder,
                        PurgeList* list);
void CollectFilesOlderThan(DirectoryLister& lister, const char* folder, int includeSubfolders, uint64_t nowMinutes,
                           int days, const char* skipFolder, PurgeList* list);

struct PurgeRules {
  int includeSubfolders = 0;
  int byAge = 0;
  int days = 0;
  int byLimit = 0;
  int limit = 0;
  int limitInMegabytes = 0;
  int move = 0;
};

// Purges one folder into `target` (used when moving). Returns the number of files
// disposed of, or -1 when the run was asked to stop.
int PurgeFolderFiles(PurgeRun& run, const char* folder, const char* target, const PurgeRules& rules);

// Runs the file-purging record `index` of the block: its folder, or its generations
// newest first (generation n into the target, n - 1 into n, ..., the folder into 1).
// A record whose folder is empty, relative, a drive or share root or an ancestor of
// (or the same as) the home folder is switched off with a 30 s notice.
void RunFilePurgeRecord(ConfigurationBlock* block, int index, PurgeRun& run);
// The same on the system's files and clock, stopping at a stop request or a held
// engine (Win32 build).
void RunFilePurgeRecord(ConfigurationBlock* block, int index);
// The Win32 file system of purging.
PurgeFileSystem& SystemPurgeFileSystem();
// Its last step of a deletion, after the write time was found idle by the path: opens
// the file to delete it on closing and checks the time again. A file written in
// between keeps its name, bytes and last write (Win32 build).
bool DeleteOpenedIdleFile(const char* path, uint64_t latestWrite);
