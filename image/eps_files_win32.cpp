// The EPS writers' files in the product: outputs through the current job file set
// (created under their temporary names, renamed by the job), scratch files in the
// temporary folder, deleted when released.
#include <windows.h>

#include <new>

#include "base/file_record.h"
#include "base/job_files.h"
#include "base/memory.h"
#include "eps_files.h"

namespace {

class RecordFile : public EpsOutputFile {
 public:
  explicit RecordFile(bool scratch) : scratch_(scratch) {}
  FileRecord* record() { return &record_; }
  bool scratch() const { return scratch_; }

  int Write(const void* data, int32_t n) override {
    return n == 0 || (n > 0 && WriteFileRecord(&record_, data, n) == n && !GetFileRecordError(&record_)) ? 1 : 0;
  }
  int32_t Read(void* data, int32_t n) override {
    const int32_t got = ReadFileRecord(&record_, data, n);
    return record_.readError ? -1 : got;
  }
  int Seek(int64_t position) override { return SeekFileRecord(&record_, position, kSeekBegin) == position ? 1 : 0; }
  int64_t Size() override { return IsFileRecordOpen(&record_) ? GetFileRecordSize(&record_) : -1; }
  // The allocation size: the file system reserves the clusters, the end of file stays
  // where the writes leave it. Where the file system does not take it, writes find
  // their room as usual.
  void Preallocate(int64_t bytes) override {
    if (!IsFileRecordOpen(&record_) || bytes <= 0) return;
    FILE_ALLOCATION_INFO room;
    room.AllocationSize.QuadPart = bytes;
    SetFileInformationByHandle(static_cast<HANDLE>(GetFileRecordHandle(&record_)), FileAllocationInfo, &room,
                               sizeof room);
  }
  int Close() override { return CloseFileRecord(&record_); }

 private:
  FileRecord record_{};
  bool scratch_;
};

RecordFile* NewRecordFile(bool scratch) { return new (MemAlloc(sizeof(RecordFile))) RecordFile(scratch); }

void DeleteRecordFile(RecordFile* file) {
  file->~RecordFile();
  MemFree(file);
}

class JobEpsFiles : public EpsFileServices {
 public:
  EpsOutputFile* CreateOutput(const char* finalPath) override {
    RecordFile* file = NewRecordFile(false);
    if (CreateJobFileRecord(GetCurrentJobFiles(), file->record(), finalPath)) return file;
    DeleteRecordFile(file);
    return nullptr;
  }
  int IsNameTaken(const char* path) override {
    return IsJobFileName(GetCurrentJobFiles(), path) || SystemJobFileSystem().Exists(path) ? 1 : 0;
  }
  EpsOutputFile* CreateScratch(const char* prefix) override {
    char folder[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n > MAX_PATH) return nullptr;
    char name[MAX_PATH + 1];
    if (GetTempFileNameA(folder, prefix, 0, name) == 0) return nullptr;
    // The file record layer takes paths of at most 255 characters.
    if (lstrlenA(name) > kMaxPathChars) {
      DeleteFileA(name);
      return nullptr;
    }
    RecordFile* file = NewRecordFile(true);
    if (CreateFileRecord(file->record(), name, 0, 0)) return file;
    DeleteFileA(name);
    DeleteRecordFile(file);
    return nullptr;
  }
  void Release(EpsOutputFile* file) override {
    if (!file) return;
    auto* own = static_cast<RecordFile*>(file);
    if (IsFileRecordOpen(own->record())) CloseFileRecord(own->record());
    if (own->scratch()) DeleteFileA(own->record()->path);
    DeleteRecordFile(own);
  }
};

}  // namespace

EpsFileServices* GetJobEpsFileServices() {
  static JobEpsFiles files;
  return &files;
}
