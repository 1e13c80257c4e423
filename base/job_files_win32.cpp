/*
 * Carries out the job file operations on real files through Win32 calls, and creates a job's
 * temporary file together with its slot in the set.
 */
#include <windows.h>

#include "base/job_files.h"
#include "base/file_record.h"

namespace {

class Win32JobFileSystem : public JobFileSystem {
 public:
  bool Exists(const char* path) override { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
  bool Rename(const char* from, const char* to, bool replace) override {
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExA(from, to, flags) != 0;
  }
  bool Delete(const char* path) override {
    // DeleteFileA refuses a read-only file, so the attributes are cleared first.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path) != 0;
  }
  void SetHidden(const char* path, bool hidden) override {
    SetFileAttributesA(path, hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL);
  }
};

}  // namespace

JobFileSystem& SystemJobFileSystem() {
  static Win32JobFileSystem files;
  return files;
}

int CreateJobFileRecord(JobFileSet* set, FileRecord* record, const char* finalPath) {
  char temporary[kJobFilePathBytes];
  if (!AddJobFile(set, finalPath, temporary, sizeof(temporary))) return 0;
  if (!CreateFileRecordWithFolders(record, temporary)) {
    // Gives back the slot AddJobFile just took, so commit and discard never see a file that was
    // not created; the next registration overwrites its paths.
    --set->count;
    return 0;
  }
  SetFileAttributesA(temporary, FILE_ATTRIBUTE_HIDDEN);
  return 1;
}
