// The file system of purging over the Win32 file calls: every file that goes is
// first opened with delete access sharing only reading, so a file someone writes,
// copies in or deletes stays, and it goes through that same handle.
#include <windows.h>

#include <cstring>

#include "base/configuration_access.h"
#include "base/folder_walk.h"
#include "base/memory.h"
#include "base/unique_name.h"
#include "server/engine_stop.h"
#include "server/file_purge.h"
#include "server/job_paths.h"

namespace {

constexpr DWORD kCopyBlockBytes = 1 << 16;

uint64_t ToCount(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The write time and size of the file (not a folder) at `path`; false when there is none.
bool ReadFileState(const char* path, FILETIME* writeTime, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  *writeTime = data.ftLastWriteTime;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

// A file opened for disposal: delete access, sharing reading only, the link itself
// (never its target) when it is one. `flags` may add FILE_FLAG_DELETE_ON_CLOSE.
class IdleFile {
 public:
  IdleFile(const char* path, DWORD access, DWORD flags, uint64_t latestWrite) {
    handle_ = CreateFileA(path, access | DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // While the handle is open nobody can write, rename or delete the file, so the path
    // names the opened file: its write time is read again by the path (no round trip
    // through the handle). A file written since it was listed stays; a folder does not
    // open without backup semantics.
    idle_ = ReadFileState(path, &writeTime_, &size_) && ToCount(writeTime_) <= latestWrite;
  }
  ~IdleFile() { Close(); }
  IdleFile(const IdleFile&) = delete;
  IdleFile& operator=(const IdleFile&) = delete;

  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool idle() const { return open() && idle_; }
  HANDLE handle() const { return handle_; }
  uint64_t size() const { return size_; }
  const FILETIME& writeTime() const { return writeTime_; }
  // Marks the file for deletion when the handle closes, and closes it.
  bool DeleteThroughHandle() {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool marked = SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition, sizeof disposition);
    Close();
    return marked;
  }
  bool Close() {
    const bool closed = handle_ != INVALID_HANDLE_VALUE && CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool idle_ = false;
  uint64_t size_ = 0;
  FILETIME writeTime_ = {};
};

int ExistsProbe(const char* path, void*) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0; }

// `to` + ".tmp", made unique; false when it does not fit.
bool TemporaryNameFor(const char* to, char* temporary) {
  if (std::strlen(to) + 4 > static_cast<size_t>(kJobPathChars)) return false;
  std::strcpy(temporary, to);
  std::strcat(temporary, ".tmp");
  return !ExistsProbe(temporary, nullptr) || FitUniqueFileName(temporary, kJobPathChars, 0, ExistsProbe, nullptr);
}

// Copies the open source into a new file; true when every byte reached it and it
// closed cleanly with the source's last write.
bool CopyInto(IdleFile& source, const char* path) {
  HANDLE copy = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (copy == INVALID_HANDLE_VALUE) return false;
  char* buffer = static_cast<char*>(MemAlloc(kCopyBlockBytes));
  uint64_t total = 0;
  bool good = true;
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(source.handle(), buffer, kCopyBlockBytes, &read, nullptr)) good = false;
    if (!good || read == 0) break;
    if (!WriteFile(copy, buffer, read, &written, nullptr) || written != read) {
      good = false;
      break;
    }
    total += read;
  }
  MemFree(buffer);
  good = good && total == source.size() && SetFileTime(copy, nullptr, nullptr, &source.writeTime());
  good = CloseHandle(copy) && good;
  if (good) SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  if (!good) DeleteFileA(path);
  return good;
}

// The file was written in the moment between its last check and the opening of a
// handle that deletes it on closing, which cannot be undone: a second link to it, or
// failing that a copy, takes its name back once the handle has closed.
void KeepChangedFile(IdleFile& file, const char* path) {
  char temporary[kJobPathBytes];
  if (!TemporaryNameFor(path, temporary)) return;
  if (!CreateHardLinkA(temporary, path, nullptr) && !CopyInto(file, temporary)) return;
  file.Close();
  MoveFileExA(temporary, path, 0);  // when the name was taken meanwhile, the file keeps the other
}

class SystemPurgeFiles : public PurgeFileSystem {
 public:
  DirectoryLister& Lister() override { return SystemDirectoryLister(); }
  bool Exists(const char* path) override { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
  void CreateFolderPath(const char* path) override { ::CreateFolderPath(path); }

  // Costs what DeleteFileA costs: one open that deletes on closing and the close. The
  // write time is checked by the path before the open and again after it.
  bool DeleteIdleFile(const char* path, uint64_t latestWrite) override {
    FILETIME writeTime;
    uint64_t size = 0;
    return ReadFileState(path, &writeTime, &size) && ToCount(writeTime) <= latestWrite &&
           DeleteOpenedIdleFile(path, latestWrite);
  }

  bool RenameIdleFile(const char* from, const char* to, uint64_t latestWrite) override {
    {
      IdleFile file(from, 0, 0, latestWrite);
      if (!file.idle()) return false;
    }
    return MoveFileExA(from, to, 0) != 0;
  }

  bool CopyIdleFile(const char* from, const char* to, uint64_t latestWrite) override {
    IdleFile file(from, GENERIC_READ, 0, latestWrite);
    if (!file.idle()) return false;
    char temporary[kJobPathBytes];
    if (!TemporaryNameFor(to, temporary)) return false;
    if (!CopyInto(file, temporary)) return false;
    if (!MoveFileExA(temporary, to, 0)) {
      DeleteFileA(temporary);
      return false;
    }
    if (file.DeleteThroughHandle()) return true;
    DeleteFileA(to);  // the source stays: the copy goes
    return false;
  }
};

struct StopCheck {
  ConfigurationBlock* block;
};

bool ShouldStopPurge(void* context) {
  const StopCheck* check = static_cast<const StopCheck*>(context);
  return IsEngineStopRequested() || GetEngineRunState(check->block) == 0;
}

}  // namespace

bool DeleteOpenedIdleFile(const char* path, uint64_t latestWrite) {
  IdleFile file(path, FILE_READ_DATA, FILE_FLAG_DELETE_ON_CLOSE, latestWrite);
  if (file.idle()) return file.Close();
  if (file.open()) KeepChangedFile(file, path);
  return false;
}

PurgeFileSystem& SystemPurgeFileSystem() {
  static SystemPurgeFiles files;
  return files;
}

void RunFilePurgeRecord(ConfigurationBlock* block, int index) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  StopCheck check{block};
  PurgeRun run;
  run.files = &SystemPurgeFileSystem();
  run.block = block;
  run.now = ToCount(now);
  run.shouldStop = ShouldStopPurge;
  run.context = &check;
  RunFilePurgeRecord(block, index, run);
}
