// The folder scan on real folders.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/file_record.h"
#include "base/file_time.h"
#include "base/folder_scan.h"
#include "base/monotonic_clock.h"
#include "server/hot_folder_scan.h"

namespace {

std::string g_markerPath;

std::string SearchPattern(const char* folder) {
  std::string base = folder;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  // A share is searched through the long form so that long paths work.
  if (base.size() > 1 && base[0] == '\\' && base[1] == '\\') base = "\\\\?\\UNC" + base.substr(1);
  return base + "\\*.*";
}

class SystemFiles final : public HotFolderFiles {
 public:
  bool IsAccessible(const char* folder) override { return IsFolderAccessible(folder) != 0; }
  bool ListFolder(const char* folder, HotFolderVisitor visit, void* context) override {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(SearchPattern(folder).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
      if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
      HotFolderEntry entry;
      // Points into data, which the next FindNextFileA overwrites, so a visitor that keeps the
      // name must copy it.
      entry.name = data.cFileName;
      entry.attributes = ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kScanFolder : 0) |
                         ((data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? kScanHidden : 0) |
                         ((data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) ? kScanSystem : 0);
      // Both halves are needed for files of 4 GB and more.
      entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      entry.writeMinutes = FileTimeToMinutes((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                             data.ftLastWriteTime.dwLowDateTime);
      visit(entry, context);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
  }
  uint32_t GetResourceStreamSize(const char* path) override {
    int64_t size = GetResourceForkSize(path);
    // A result of 0 or less adds nothing, so such a file is judged by its data size alone.
    return size > 0 ? static_cast<uint32_t>(size) : 0;
  }
  bool RenameWithCharMap(const char* folder, const char* name, char* newName, const uint8_t map[256][4]) override {
    return RenameFileWithCharMap(folder, name, "", newName, map) != 0;
  }
  void SetNormalAttributes(const char* path) override { SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL); }
  // Only the outcome counts: the file is closed again at once, so nothing stays locked and a later
  // open can still fail.
  bool TestOpen(const char* path, bool readOnly) override {
    FileRecord record;
    if (!OpenFileRecord(&record, path, readOnly ? kFileRead : kFileReadWrite)) return false;
    CloseFileRecord(&record);
    return true;
  }
  bool IsOnCdRom(const char* folder) override { return GetPathDriveType(folder) == DRIVE_CDROM; }
  void WriteCrashMarker(int channel) override {
    if (g_markerPath.empty()) return;
    // Lowest byte first, whatever the machine: channel 258 is stored as 2, 1, 0, 0.
    const uint8_t bytes[4] = {static_cast<uint8_t>(channel), static_cast<uint8_t>(channel >> 8),
                              static_cast<uint8_t>(channel >> 16), static_cast<uint8_t>(channel >> 24)};
    WriteWholeFile(g_markerPath.c_str(), bytes, 4);
  }
  void DeleteCrashMarker() override {
    if (!g_markerPath.empty()) DeleteFileA(g_markerPath.c_str());
  }
  uint32_t NowMinutes() override {
    FILETIME now;
    // The same conversion as for the write times in ListFolder, so that the two can be subtracted.
    GetSystemTimeAsFileTime(&now);
    return FileTimeToMinutes((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  }
  // Setting the system time does not move this clock, which suits measuring how long a file has
  // stayed unchanged.
  uint64_t NowSeconds() override { return GetMonotonicSeconds(); }
};

}  // namespace

// A null or empty path turns the marker off, as both marker methods then do nothing.
void SetHotFolderCrashMarkerPath(const char* path) { g_markerPath = path != nullptr ? path : ""; }

HotFolderFiles& SystemHotFolderFiles() {
  static SystemFiles files;
  return files;
}
