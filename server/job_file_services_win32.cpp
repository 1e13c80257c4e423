// The job-file services over the file record layer, the Win32 file calls and the
// registry of the Macintosh file services.
#include <windows.h>

#include <cstring>

#include "base/file_record.h"
#include "base/file_time.h"
#include "base/folder_scan.h"
#include "base/folder_walk.h"
#include "server/job_file_services.h"

namespace {

constexpr DWORD kValueNameBytes = 256;
constexpr DWORD kValueDataBytes = 4096;

// The class holds no data, so one object can serve all callers. Failures come back as return
// values: false, -1 or an empty list.
class SystemServices : public JobFileServices {
 public:
  bool IsReparsePoint(const char* path) override {
    const DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a reparse point.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  int64_t ReadFileStart(const char* path, char* buffer, size_t max) override {
    FileRecord record;
    if (!OpenFileRecord(&record, path, kFileRead)) return -1;
    size_t total = 0;
    while (total < max) {
      // At most 1 MiB is asked for in one call, which keeps the count within int32_t however large
      // max is; the loop goes on after a short read.
      const size_t want = max - total > (1u << 20) ? (1u << 20) : max - total;
      const int32_t read = ReadFileRecord(&record, buffer + total, static_cast<int32_t>(want));
      if (read <= 0) break;
      total += static_cast<size_t>(read);
    }
    CloseFileRecord(&record);
    return static_cast<int64_t>(total);
  }
  bool WriteWholeFile(const char* path, const void* data, size_t size) override {
    FileRecord record;
    // The record layer counts in int32_t. The size is tested before the file is created, so a
    // block that is too large leaves an existing file as it was.
    if (size > 0x7fffffff || !CreateFileRecord(&record, path, 0, 0)) return false;
    const bool written = WriteFileRecord(&record, data, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
    // The close stands first so that it also runs after a failed write; a failed close counts as a
    // failed write.
    return CloseFileRecord(&record) && written;
  }
  bool Exists(const char* path) override { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
  bool RemoveFile(const char* path) override { return DeleteFileA(path) != 0; }
  bool RenameFile(const char* from, const char* to, bool replace) override {
    return MoveFileExA(from, to, replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
  }
  bool CopyNewFile(const char* from, const char* to) override { return CopyFileA(from, to, TRUE) != 0; }
  int64_t FileSize(const char* path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return -1;
    }
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  }
  // The leading :: picks the global function; the bare name would find this member and call itself
  // without end.
  void CreateFolderPath(const char* path) override { ::CreateFolderPath(path); }
  bool RemoveFolder(const char* path) override { return RemoveDirectoryA(path) != 0; }
  void TouchFile(const char* path) override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SetFileWriteTime(path, FileTimeToSeconds((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime));
  }
  void ReadMacVolumes(MacVolumeList* list) override {
    list->count = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMacVolumesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // index counts registry values and list->count the volumes accepted, so a skipped value takes
    // no place in the list.
    for (DWORD index = 0; list->count < kMacVolumeLimit; ++index) {
      char name[kValueNameBytes];
      // RegEnumValueA overwrites both sizes with the lengths it found, so they are set anew in
      // each round.
      DWORD nameBytes = sizeof name;
      BYTE data[kValueDataBytes];
      DWORD dataBytes = sizeof data;
      DWORD type = 0;
      const LONG result = RegEnumValueA(key, index, name, &nameBytes, nullptr, &type, data, &dataBytes);
      if (result == ERROR_NO_MORE_ITEMS) break;
      // A value too long for the buffers is no volume this list can hold.
      if (result != ERROR_SUCCESS || type != REG_MULTI_SZ) continue;
      char path[kMacVolumeTextChars + 1];
      if (FindMacVolumePath(data, dataBytes, path)) AddMacVolume(list, name, path);
    }
    RegCloseKey(key);
  }
};

}  // namespace

JobFileServices& SystemJobFileServices() {
  static SystemServices services;
  return services;
}
