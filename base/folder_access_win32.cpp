// Reachability of folders under the process's current-directory lock, and the Win32
// directory lister that the folder walks and scans run on.
#include <windows.h>

#include <cstring>
#include <mutex>

#include "directory_lister.h"
#include "file_record.h"
#include "folder_scan.h"
#include "path_names.h"

namespace {

// Serialises every change of the process's current directory.
std::mutex& CurrentDirectoryLock() {
  // Built on first use, which the language makes thread-safe. The mutex is not recursive, so a
  // holder must not call IsFolderAccessible.
  static std::mutex lock;
  return lock;
}

// Puts the saved current directory back; the program folder when it cannot be entered.
void RestoreCurrentDirectory(const char* saved) {
  // An empty text means the current directory could not be read or did not fit.
  if (saved[0] && SetCurrentDirectoryA(saved)) return;
  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  char* slash = std::strrchr(program, '\\');
  // For "C:\a.exe" the last backslash is at index 2, so the cut falls behind it and leaves "C:\".
  // For "C:\app\a.exe" it is at index 6 and is cut away, leaving "C:\app".
  if (slash) slash[slash == program + 2 ? 1 : 0] = 0;  // keep the backslash of "X:\"
  SetCurrentDirectoryA(program);
}

bool EntersDrivePath(const char* path) {
  char folder[kMaxEntryPathChars + 2];
  const size_t length = std::strlen(path);
  if (length > kMaxEntryPathChars) return false;  // no current directory is that long
  std::memcpy(folder, path, length + 1);
  // "C:" alone would name the current directory of drive C; the added backslash makes it the root.
  if (length == 2) std::strcpy(folder + 2, "\\");
  return SetCurrentDirectoryA(folder) != FALSE;
}

class Win32DirectoryLister : public DirectoryLister {
 public:
  explicit Win32DirectoryLister(bool uncLongForm) : uncLongForm_(uncLongForm) {}

  bool IsAccessible(const char* folder) override { return IsFolderAccessible(folder) != 0; }

  bool IsReparsePoint(const char* folder) override {
    const DWORD attributes = GetFileAttributesA(folder);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing folder would
    // pass as a reparse point.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }

  // True means the search could be started, even if the visitor then stopped it by answering
  // false. A pattern that does not fit, an unreadable folder and a mask without a match all give
  // false. The entries "." and ".." are passed on like others.
  bool ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) override {
    char pattern[kMaxEntryPathChars + 16];
    if (!BuildPattern(pattern, sizeof pattern, folder, mask)) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
      if (!visit(ToEntry(found), context)) break;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
  }

  bool DeleteEntryFile(const char* path) override { return DeleteFileA(path) != FALSE; }
  bool RemoveEntryFolder(const char* path) override { return RemoveDirectoryA(path) != FALSE; }
  bool CreateFolder(const char* path) override { return CreateDirectoryA(path, nullptr) != FALSE; }

 private:
  // folder + "\" + mask; a UNC folder in the long form when asked for.
  bool BuildPattern(char* out, size_t capacity, const char* folder, const char* mask) const {
    const bool unc = folder[0] == '\\' && folder[1] == '\\';
    const char* lead = unc && uncLongForm_ ? "\\\\?\\UNC" : "";
    // Starting at folder + 1 drops one of the two leading backslashes: "\\srv\data" becomes
    // "\\?\UNC" followed by "\srv\data".
    const char* rest = unc && uncLongForm_ ? folder + 1 : folder;
    const size_t leadLength = std::strlen(lead);
    if (std::strlen(folder) > kMaxEntryPathChars) return false;
    std::memcpy(out, lead, leadLength);
    return JoinEntryPath(out + leadLength, capacity - leadLength - 1, rest, mask);
  }

  static DirectoryEntry ToEntry(const WIN32_FIND_DATAA& found) {
    DirectoryEntry entry;
    entry.name = found.cFileName;
    entry.kind = ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kEntryFolder : 0) |
                 ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? kEntryReparsePoint : 0);
    // Sizes come in two 32-bit halves; a high part of 1 and a low part of 0 make 4,294,967,296
    // bytes.
    entry.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entry.writeTime = (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                      found.ftLastWriteTime.dwLowDateTime;
    return entry;
  }

  bool uncLongForm_;
};

}  // namespace

int IsFolderAccessible(const char* path) {
  if (!path) return 0;
  // Share paths are tested without touching the current directory, hence outside the lock.
  if (path[0] == '\\' && path[1] == '\\') return IsDirectory(path);
  if (!path[0] || path[1] != ':') return 0;
  // A drive folder is tested by entering it, which changes state of the whole process. Saving,
  // entering and restoring stay under one lock; otherwise a second thread could save the first
  // one's trial folder and restore that.
  std::lock_guard<std::mutex> hold(CurrentDirectoryLock());
  char saved[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, saved);
  if (length == 0 || length >= MAX_PATH) saved[0] = 0;
  const bool entered = EntersDrivePath(path);
  RestoreCurrentDirectory(saved);
  return entered ? 1 : 0;
}

DirectoryLister& SystemDirectoryLister(bool uncLongForm) {
  // Both listers live until the process ends and hold only their fixed flag, so callers share them
  // and must not delete them.
  static Win32DirectoryLister plain(false), longForm(true);
  return uncLongForm ? static_cast<DirectoryLister&>(longForm) : plain;
}
