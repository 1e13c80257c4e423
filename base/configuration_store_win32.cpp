// The configuration file store over the file record layer. A save never writes over
// the file it replaces: it writes path + ".tmp", checks every write, flushes, closes,
// reads the file back and compares it, and only then moves it over the old file with
// write-through. Any failure deletes the temporary file and leaves the old one as it was.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/configuration_file_store.h"
#include "base/file_record.h"
#include "base/memory.h"

namespace {

constexpr int kOpenAttempts = 12;
constexpr DWORD kOpenPauseMs = 200;
constexpr int32_t kCompareBlock = 65536;

// Errors that mean the file is not there at all (not: there but locked or unreachable).
bool MeansNoSuchFile(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

bool TemporaryName(const char* path, char* out) {
  const int length = std::snprintf(out, 256, "%s.tmp", path);
  return length > 0 && length <= kMaxPathChars;
}

bool ReadExactly(FileRecord* record, uint8_t* buffer, int32_t n) {
  int32_t total = 0;
  while (total < n) {
    const int32_t got = ReadFileRecord(record, buffer + total, n - total);
    if (got <= 0 || record->readError) return false;
    total += got;
  }
  return true;
}

// Reads the file back and compares it with what was written.
bool MatchesFile(const char* path, const uint8_t* data, uint32_t size) {
  FileRecord record;
  if (!OpenFileRecord(&record, path, kFileRead)) return false;
  bool same = GetFileRecordSize(&record) == static_cast<int64_t>(size);
  auto* block = static_cast<uint8_t*>(MemAlloc(kCompareBlock));
  for (uint32_t at = 0; same && at < size; at += kCompareBlock) {
    const int32_t n = static_cast<int32_t>(size - at < static_cast<uint32_t>(kCompareBlock) ? size - at : kCompareBlock);
    same = ReadExactly(&record, block, n) && std::memcmp(block, data + at, static_cast<size_t>(n)) == 0;
  }
  MemFree(block);
  CloseFileRecord(&record);
  return same;
}

bool WriteChecked(const char* path, const uint8_t* data, uint32_t size) {
  FileRecord record;
  if (!CreateFileRecordWithFolders(&record, path)) return false;
  bool ok = size == 0 || WriteFileRecord(&record, data, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
  if (ok && !FlushFileBuffers(static_cast<HANDLE>(GetFileRecordHandle(&record)))) ok = false;
  if (!CloseFileRecord(&record)) ok = false;
  return ok && MatchesFile(path, data, size);
}

// Writes through the temporary name and moves it to the path; `flags` decide whether
// an existing file is replaced.
int WriteThroughTemporary(const char* path, const uint8_t* data, uint32_t size, DWORD flags) {
  char temporary[256];
  if (!path || !path[0] || size > 0x7FFFFFFFu || !TemporaryName(path, temporary)) return 0;
  if (WriteChecked(temporary, data, size) && MoveFileExA(temporary, path, flags | MOVEFILE_WRITE_THROUGH)) return 1;
  SetFileAttributesA(temporary, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(temporary);
  return 0;
}

class Win32FileStore : public ConfigurationFileStore {
 public:
  int ReadFile(const char* path, uint32_t maxBytes, uint8_t** data, uint32_t* size) override {
    *data = nullptr;
    *size = 0;
    if (!path || !path[0]) return kConfigurationFileMissing;
    FileRecord record;
    DWORD error = 0;
    if (!OpenWithRetries(path, &record, &error)) {
      return MeansNoSuchFile(error) ? kConfigurationFileMissing : kConfigurationFileUnreadable;
    }
    const int64_t length = GetFileRecordSize(&record);
    const uint32_t n = length < 0 ? 0 : (length > maxBytes ? maxBytes : static_cast<uint32_t>(length));
    uint8_t* buffer = n ? static_cast<uint8_t*>(MemAlloc(n)) : nullptr;
    const bool ok = n == 0 || ReadExactly(&record, buffer, static_cast<int32_t>(n));
    CloseFileRecord(&record);
    if (!ok) {
      MemFree(buffer);
      return kConfigurationFileUnreadable;
    }
    *data = buffer;
    *size = n;
    return kConfigurationFileRead;
  }

  int ReplaceFile(const char* path, const uint8_t* data, uint32_t size) override {
    return WriteThroughTemporary(path, data, size, MOVEFILE_REPLACE_EXISTING);
  }

  int WriteNewFile(const char* path, const uint8_t* data, uint32_t size) override {
    if (PathExists(path)) return 0;
    return WriteThroughTemporary(path, data, size, 0);
  }

  int CopyFileAside(const char* from, const char* to) override {
    if (!from || !to || PathExists(to)) return 0;
    if (CopyFileA(from, to, TRUE)) return 1;
    SetFileAttributesA(to, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(to);  // no partial copy stays behind
    return 0;
  }

  int PathExists(const char* path) override {
    return path && path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
  }

  int GetLastWriteTime(const char* path, FileTimeValue* time) override {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!path || !path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &info)) return 0;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    const uint64_t fileTime =
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    *time = FileTimeToSeconds(fileTime);
    return 1;
  }

 private:
  // A file that exists but is locked gets 12 attempts, 200 ms apart.
  static bool OpenWithRetries(const char* path, FileRecord* record, DWORD* error) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
      if (attempt) Sleep(kOpenPauseMs);
      if (OpenFileRecord(record, path, kFileRead)) return true;
      *error = GetLastError();
      if (MeansNoSuchFile(*error)) return false;
    }
    return false;
  }
};

}  // namespace

ConfigurationFileStore* GetWin32ConfigurationFileStore() {
  static Win32FileStore store;
  return &store;
}

void CloseFolderChangeNotification(intptr_t handle) {
  if (handle != -1 && handle != 0) FindCloseChangeNotification(reinterpret_cast<HANDLE>(handle));
}
