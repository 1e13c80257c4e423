// The folder scans over the Win32 directory lister, and file write times by path.
#include <windows.h>

#include "directory_lister.h"
#include "file_record.h"
#include "folder_scan.h"

// The extra first argument selects the overload that does the work, so this form does not call
// itself. The three scanning forms pass true to SystemDirectoryLister; the three lookups further
// down do not.
int ScanFolderFiles(const char* folder, ScanCallback callback, void* user) {
  return ScanFolderFiles(SystemDirectoryLister(true), folder, callback, user);
}

int ScanFolderTree(const char* folder, int withSubfolders, ScanCallback callback, void* user) {
  return ScanFolderTree(SystemDirectoryLister(true), folder, withSubfolders, callback, user);
}

int FindFilesByExtension(const char* folder, NameListSlot* list, const char* extension) {
  return FindFilesByExtension(SystemDirectoryLister(true), folder, list, extension);
}

int IsFolderWithoutFiles(const char* folder) { return IsFolderWithoutFiles(SystemDirectoryLister(), folder); }

int CompleteFileByPrefix(char* path) { return CompleteFileByPrefix(SystemDirectoryLister(), path); }

int FindFileByBaseName(const char* prefix, const char* folder, char* out, int n, const char* skip) {
  return FindFileByBaseName(SystemDirectoryLister(), prefix, folder, out, n, skip);
}

void SetFileWriteTime(const char* path, FileTimeValue time) {
  FileRecord record;
  // A failed open leaves nothing to close, so the early return skips CloseFileRecord.
  if (!OpenFileRecord(&record, path, kFileReadWrite)) return;
  SetFileRecordTime(&record, SecondsToFileTime(time));
  CloseFileRecord(&record);
}

// Asks for the attributes by path, so there is no handle to close. A result of 0 also stands for a
// null or empty path.
FileTimeValue GetFileWriteTimeIfFile(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!path || !*path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return 0;
  }
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4,294,967,301.
  return FileTimeToSeconds((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime);
}
