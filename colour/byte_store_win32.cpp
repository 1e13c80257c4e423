// The Win32 build's byte store: reads through the FileRecord layer, and writes each file
// under a temporary name in its target folder, renamed over the final name only when every
// byte reached the disk.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/file_record.h"
#include "base/path_helpers.h"
#include "colour/byte_store.h"

namespace {

// Transfers go in pieces of at most 1 MiB, so each count fits the int32_t that the FileRecord
// calls take.
constexpr int64_t kBlock = 1 << 20;

bool LastPartIs(const char* path, const char* name) {
  const char* slash = std::strrchr(path, '\\');
  return lstrcmpiA(slash ? slash + 1 : path, name) == 0;
}

// The temporary name beside `path`: the path with ".$$$" appended, or, when that would
// not fit a path, a fixed name in the same folder.
bool TemporaryName(char* out, const char* path) {
  const size_t length = std::strlen(path);
  if (length == 0 || length > kMaxPathChars) return false;
  // The suffix adds four characters, so a path within four of the limit takes the fixed name
  // instead; two such paths in one folder share it.
  if (length + 4 <= kMaxPathChars) return std::snprintf(out, 256, "%s.$$$", path) < 256;
  char parent[256];
  GetParentPath(parent, path);
  return parent[0] && std::snprintf(out, 256, "%s\\~colour.$$$", parent) < 256;
}

// Parts are checked as they are reached, so a bad later part fails after earlier ones were
// written; the caller then deletes the temporary file.
bool WriteParts(FileRecord* record, const ByteSpan* parts, int count) {
  for (int i = 0; i < count; ++i) {
    if (parts[i].size < 0 || (parts[i].size > 0 && !parts[i].data)) return false;
    const char* at = static_cast<const char*>(parts[i].data);
    for (int64_t done = 0; done < parts[i].size;) {
      const int32_t n = static_cast<int32_t>(parts[i].size - done < kBlock ? parts[i].size - done : kBlock);
      if (WriteFileRecord(record, at + done, n) != n) return false;
      done += n;
    }
  }
  return true;
}

class FileRecordStore final : public ByteStore {
 public:
  int Stat(const char* path, FileStamp* stamp) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !*path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
    // A folder counts as no file, so callers never get a stamp for one.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    stamp->writeTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                       data.ftLastWriteTime.dwLowDateTime;
    stamp->size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return 1;
  }

  int64_t Read(const char* path, int64_t offset, void* buffer, int64_t n) override {
    FileRecord record;
    if (!path || offset < 0 || n < 0 || !OpenFileRecord(&record, path, kFileRead)) return -1;
    int64_t done = 0;
    // When the seek does not land on the offset, nothing is read and the result is 0, not the -1
    // of a failed open.
    if (SeekFileRecord(&record, offset, kSeekBegin) == offset) {
      while (done < n) {
        const int32_t want = static_cast<int32_t>(n - done < kBlock ? n - done : kBlock);
        const int32_t got = ReadFileRecord(&record, static_cast<char*>(buffer) + done, want);
        // End of file and a read error both end the loop, and the count so far is returned;
        // ReadExactly turns such a short count into a failure.
        if (got <= 0) break;
        done += got;
      }
    }
    CloseFileRecord(&record);
    return done;
  }

  int WriteReplacing(const char* path, const ByteSpan* parts, int count) override {
    char temporary[256];
    // A path whose last part is NoProfile.prf, in any letter case, is refused before anything is
    // created.
    if (!path || LastPartIs(path, "NoProfile.prf") || !TemporaryName(temporary, path)) return 0;
    FileRecord record;
    if (!CreateFileRecordWithFolders(&record, temporary)) return 0;
    const bool written = WriteParts(&record, parts, count);
    // The record is closed even after a failed write, and before the rename, which needs the file
    // released. A failed close blocks the rename just as a failed write does.
    const bool closed = CloseFileRecord(&record) != 0;
    if (written && closed && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 1;
    }
    // Reached when writing, closing or renaming failed; the target has not been replaced at this
    // point.
    DeleteFileA(temporary);
    return 0;
  }
};

}  // namespace

ByteStore* DefaultColourByteStore() {
  static FileRecordStore store;
  return &store;
}
