/*
 * Tracks a job's output files on their way from temporary to final names. AddJobFile fills one
 * slot with both paths, CommitJobFiles renames slot by slot, and DiscardJobFiles removes what has
 * not been renamed. Slots below `committed` are under their final names, those from there up to
 * `count` still under temporary ones, and the clean-up in commit and discard relies on that split.
 */
#include "base/job_files.h"

#include <cstdio>
#include <cstring>

#include "base/unique_name.h"

namespace {

JobFileSet g_currentJobFiles;

bool SamePathNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  // At least one text has ended here, so they match only if both have: "A.TIF" equals "a.tif" but
  // not "a.tif1".
  return *a == *b;
}

struct ProbeContext {
  const JobFileSet* set;
  JobFileSystem* files;
};

int ProbeJobName(const char* path, void* context) {
  auto* probe = static_cast<ProbeContext*>(context);
  // The set is asked first because, until the commit, its files are on disk only under their
  // temporary names and Exists would miss them.
  if (probe->set && IsJobFileName(probe->set, path)) return 1;
  return probe->files->Exists(path) ? 1 : 0;
}

}  // namespace

void ResetJobFileSet(JobFileSet* set, int overwrite) {
  std::memset(set, 0, sizeof(*set));
  set->overwrite = overwrite ? 1 : 0;
}

int AddJobFile(JobFileSet* set, const char* finalPath, char* temporaryPath, size_t size) {
  if (!set || !finalPath || set->count >= kJobFileLimit) return 0;
  size_t length = std::strlen(finalPath);
  size_t suffix = std::strlen(kJobFileTemporarySuffix);
  // The temporary name is the longer one and needs its NUL, so a final path may have at most 355
  // characters: 355 + 4 + 1 = 360.
  if (length == 0 || length + suffix + 1 > static_cast<size_t>(kJobFilePathBytes)) return 0;
  if (temporaryPath && size < length + suffix + 1) return 0;
  int slot = set->count;
  std::memcpy(set->finalPath[slot], finalPath, length + 1);
  std::memcpy(set->temporaryPath[slot], finalPath, length);
  std::memcpy(set->temporaryPath[slot] + length, kJobFileTemporarySuffix, suffix + 1);
  if (temporaryPath) std::memcpy(temporaryPath, set->temporaryPath[slot], length + suffix + 1);
  ++set->count;
  return 1;
}

int IsJobFileName(const JobFileSet* set, const char* path) {
  if (!set || !path) return 0;
  for (int i = 0; i < set->count && i < kJobFileLimit; ++i)
    if (SamePathNoCase(set->finalPath[i], path)) return 1;
  return 0;
}

int MakeUniqueJobFileName(const JobFileSet* set, JobFileSystem& files, char* path, int maxLength, int keepEnd) {
  ProbeContext context{set, &files};
  return FitUniqueFileName(path, maxLength, keepEnd, ProbeJobName, &context);
}

int MakeUniqueJobFileNameKeeping(const JobFileSet* set, JobFileSystem& files, char* path, int maxLength, int keepEnd,
                                 int keptChars) {
  ProbeContext context{set, &files};
  return FitUniqueFileNameKeeping(path, maxLength, keepEnd, keptChars, ProbeJobName, &context);
}

int CommitJobFiles(JobFileSet* set, JobFileSystem& files) {
  // Starting at `committed` keeps files renamed by an earlier successful commit from being renamed
  // again.
  for (int i = set->committed; i < set->count; ++i) {
    if (!files.Rename(set->temporaryPath[i], set->finalPath[i], set->overwrite != 0)) {
      for (int j = 0; j < set->committed; ++j) files.Delete(set->finalPath[j]);
      for (int j = set->committed; j < set->count; ++j) files.Delete(set->temporaryPath[j]);
      set->count = 0;
      set->committed = 0;
      return 0;
    }
    files.SetHidden(set->finalPath[i], false);
    // Advanced after each rename, so a failure at slot 2 deletes final files 0 and 1 and the
    // temporaries from 2 on.
    set->committed = i + 1;
  }
  return 1;
}

void DiscardJobFiles(JobFileSet* set, JobFileSystem& files) {
  for (int i = set->committed; i < set->count; ++i) files.Delete(set->temporaryPath[i]);
  // Saved first because the reset clears the whole struct.
  int overwrite = set->overwrite;
  ResetJobFileSet(set, overwrite);
}

JobFileSet* GetCurrentJobFiles() { return &g_currentJobFiles; }
