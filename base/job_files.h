// The files one conversion job writes. Each is created under its final name followed
// by ".tmp", hidden, in its target folder, and renamed to the final name only when the
// whole job has succeeded; a failed, stopped or killed job leaves no file under a final
// name. The names a job has chosen count as taken when it looks for a free name, so two
// files of one job (a DCS master and its plates, newsphoto objects) never share one.
//
// The set of the job in progress is process-wide and used by the processing thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kJobFileLimit = 16;
constexpr int kJobFilePathBytes = 360;
constexpr const char* kJobFileTemporarySuffix = ".tmp";

struct JobFileSet {
  int32_t count;
  int32_t overwrite;  // a rename may replace an existing final file
  int32_t committed;  // how many of the files have their final names
  char finalPath[kJobFileLimit][kJobFilePathBytes];
  char temporaryPath[kJobFileLimit][kJobFilePathBytes];
};

// What the set needs of the file system; the Win32 form works on real files.
class JobFileSystem {
 public:
  virtual ~JobFileSystem() = default;
  virtual bool Exists(const char* path) = 0;
  // Renames `from` to `to`; an existing `to` is replaced only with `replace`.
  virtual bool Rename(const char* from, const char* to, bool replace) = 0;
  virtual bool Delete(const char* path) = 0;
  virtual void SetHidden(const char* path, bool hidden) = 0;
};
JobFileSystem& SystemJobFileSystem();

// Empties the set for a new job.
void ResetJobFileSet(JobFileSet* set, int overwrite);
// Registers `finalPath` and writes its temporary name into `temporaryPath` (size
// bytes). 0 when the set is full or a name does not fit.
int AddJobFile(JobFileSet* set, const char* finalPath, char* temporaryPath, size_t size);
// 1 when `path` is a final name this job has registered (compared ignoring case).
int IsJobFileName(const JobFileSet* set, const char* path);
// Makes `path` (256 bytes) a free name as MakeUniqueFileName does, where names on
// disk and names of this job count as taken; 0 when no free name fits.
int MakeUniqueJobFileName(const JobFileSet* set, JobFileSystem& files, char* path, int maxLength, int keepEnd);
// The same, never cutting the last `keptChars` characters of the name (an output
// counter and what follows it; see FitUniqueFileNameKeeping).
int MakeUniqueJobFileNameKeeping(const JobFileSet* set, JobFileSystem& files, char* path, int maxLength, int keepEnd,
                                 int keptChars);
// Renames every temporary to its final name, in the order registered, and clears the
// hidden attribute. On a failed rename the files already renamed are deleted, the
// temporaries too, and 0 is answered; 1 when all are in place.
int CommitJobFiles(JobFileSet* set, JobFileSystem& files);
// Deletes every temporary of the set (and nothing under a final name); the set is
// emptied.
void DiscardJobFiles(JobFileSet* set, JobFileSystem& files);

struct FileRecord;
// Registers `finalPath` in the set and creates its temporary (hidden, missing folders
// made) in `record`. 1, or 0 when the set is full, a name does not fit or the file
// cannot be created (nothing registered then). The native build has no file records
// and answers 0.
int CreateJobFileRecord(JobFileSet* set, FileRecord* record, const char* finalPath);

// The set of the job in progress.
JobFileSet* GetCurrentJobFiles();
