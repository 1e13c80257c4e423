// Whole-file helpers, existence probes, unique names and character-map renaming over
// the FileRecord layer.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "char_map_name.h"
#include "file_record.h"
#include "path_helpers.h"
#include "unique_name.h"

namespace {

constexpr int32_t kForkBlock = 4000;
// The colon makes this a named stream of the file itself, so the fork is opened by appending this
// text to the file's path.
constexpr char kResourceStream[] = ":AFP_Resource";

bool HasWildcard(const char* path) { return std::strpbrk(path, "*?") != nullptr; }

bool Attributes(const char* path, WIN32_FILE_ATTRIBUTE_DATA* data) {
  // Null, empty and wildcard paths fail here, so IsFile, IsDirectory and GetFileSizeByName all
  // treat them as missing.
  if (!path || !*path || HasWildcard(path)) return false;
  return GetFileAttributesExA(path, GetFileExInfoStandard, data) != FALSE;
}

// Creates every folder from after the path's root down to its parent folder.
void CreateMissingFolders(const char* path) {
  char root[256], parent[256], part[256];
  GetPathRoot(root, path);
  GetParentPath(parent, path);
  const size_t length = std::strlen(parent);
  // Makes the folders from the outermost inwards, because CreateDirectoryA creates one level per
  // call. Its result is ignored, since it also fails for a folder that already exists; the file
  // creation that follows shows whether the path works.
  for (size_t pos = std::strlen(root); pos < length; ++pos) {
    if (parent[pos] != '\\') continue;
    std::memcpy(part, parent, pos);
    part[pos] = 0;
    CreateDirectoryA(part, nullptr);
  }
  // The loop acts at backslashes, so the innermost folder, which has none after it, is made here.
  if (length) CreateDirectoryA(parent, nullptr);
}

// Appends the resource-fork stream name; false when the result would not fit a path.
bool StreamPath(char* out, const char* path) {
  // snprintf returns the length the full text needs, so 256 or more means it was cut to fit.
  return std::snprintf(out, 256, "%s%s", path, kResourceStream) < 256;
}

int ProbeIsFile(const char* path, void*) { return IsFile(path); }

}  // namespace

int CreateFileRecordWithFolders(FileRecord* record, const char* path) {
  // Folders are made only after a plain creation has failed; the second attempt then decides the
  // result.
  if (CreateFileRecord(record, path, 0, 0)) return 1;
  CreateMissingFolders(path);
  return CreateFileRecord(record, path, 0, 0);
}

// Copies from sourceOffset to the end of the source, as there is no length parameter. Both records
// stay open and their positions move, and after a failure the destination may hold part of the
// data.
int CopyFileRecordRange(FileRecord* destination, int64_t destinationOffset, FileRecord* source, int64_t sourceOffset,
                        void* buffer, int32_t blockSize) {
  if (!IsFileRecordOpen(destination) || !IsFileRecordOpen(source) || blockSize <= 0) return 0;
  if (SeekFileRecord(destination, destinationOffset, kSeekBegin) != destinationOffset ||
      SeekFileRecord(source, sourceOffset, kSeekBegin) != sourceOffset) {
    return 0;
  }
  for (;;) {
    const int32_t got = ReadFileRecord(source, buffer, blockSize);
    // Checked before the short-read test below, which would otherwise take a failed read for the
    // end of the source.
    if (source->readError) return 0;
    if (got > 0 && WriteFileRecord(destination, buffer, got) != got) return 0;
    if (got < blockSize) return GetFileRecordError(destination) ? 0 : 1;
  }
}

int WriteWholeFile(const char* path, const void* data, int32_t n) {
  FileRecord record;
  if (!CreateFileRecordWithFolders(&record, path)) return 0;
  // With n of 0 or less nothing is written, and the result is an empty file and success.
  const bool written = n <= 0 || WriteFileRecord(&record, data, n) == n;
  // Closed in its own statement so that the record is closed after a failed write too. A failed
  // close makes the whole call fail.
  const bool closed = CloseFileRecord(&record) != 0;
  return written && closed ? 1 : 0;
}

// Reads at most `max` bytes, and a longer file is cut without notice. A file that cannot be opened
// gives 0, so callers cannot tell it from an empty one.
int32_t ReadWholeFile(const char* path, void* buffer, int32_t max) {
  FileRecord record;
  if (!OpenFileRecord(&record, path, kFileRead)) return 0;
  const int32_t got = ReadFileRecord(&record, buffer, max);
  CloseFileRecord(&record);
  return got;
}

int64_t GetFileSizeByName(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!Attributes(path, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

int IsFile(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(path, &data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int IsDirectory(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(path, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CopyResourceFork(const char* sourcePath, const char* destinationPath) {
  char from[256], to[256];
  if (!StreamPath(from, sourcePath) || !StreamPath(to, destinationPath)) return 0;
  FileRecord source, destination;
  if (!OpenFileRecord(&source, from, kFileRead)) return 1;  // no resource fork: nothing to copy
  if (!CreateFileRecordWithFolders(&destination, to)) {
    CloseFileRecord(&source);
    return 0;
  }
  char block[kForkBlock];
  bool ok = true;
  for (;;) {
    const int32_t got = ReadFileRecord(&source, block, kForkBlock);
    if (source.readError || (got > 0 && WriteFileRecord(&destination, block, got) != got)) {
      ok = false;
      break;
    }
    // A fork of exactly 8000 bytes takes three reads: 4000, 4000 and 0, the last of which ends the
    // loop.
    if (got < kForkBlock) break;
  }
  CloseFileRecord(&source);
  if (!CloseFileRecord(&destination)) ok = false;
  // Removes the partial copy after both records are closed. The path names the stream, so the
  // file's main data stays.
  if (!ok) DeleteFileA(to);
  return ok ? 1 : 0;
}

int64_t GetResourceForkSize(const char* path) {
  char stream[256];
  if (!StreamPath(stream, path)) return 0;
  FileRecord record;
  if (!OpenFileRecord(&record, stream, kFileRead)) return 0;
  // The position reached by seeking to the end is the size; a failed seek that gives a negative
  // value becomes 0 below.
  const int64_t size = SeekFileRecord(&record, 0, kSeekEnd);
  CloseFileRecord(&record);
  return size > 0 ? size : 0;
}

// Edits `path` in place. With skipProbe the fitting gets no probe, so existing files are not
// looked up here.
int MakeUniqueFileName(char* path, int maxLength, int keepEnd, int skipProbe) {
  return FitUniqueFileName(path, maxLength, keepEnd, skipProbe ? nullptr : &ProbeIsFile, nullptr);
}

int MakeUniqueFileNameDefault(char* path, int maxLength) { return MakeUniqueFileName(path, maxLength, 0, 0); }

int MakeUniqueFileNameKeeping(char* path, int maxLength, int keepEnd, int skipProbe, int keptChars) {
  return FitUniqueFileNameKeeping(path, maxLength, keepEnd, keptChars, skipProbe ? nullptr : &ProbeIsFile, nullptr);
}

// Maps `name`, but moves the file found under `currentName` when that is given. newName needs 256
// bytes and is already overwritten when a later step returns 0.
int RenameFileWithCharMap(const char* folder, const char* name, const char* currentName, char* newName,
                          const uint8_t map[256][4]) {
  BuildCharMapName(name, map, newName);
  // A mapped name that differs at most in case needs no move and counts as success.
  if (lstrcmpiA(newName, name) == 0) return 1;
  char target[512], source[512];
  const char* from = (currentName && *currentName) ? currentName : name;
  const size_t folderLength = std::strlen(folder);
  const char* separator = folderLength && folder[folderLength - 1] == '\\' ? "" : "\\";
  if (std::snprintf(source, sizeof source, "%s%s%s", folder, separator, from) > kMaxPathChars ||
      std::snprintf(target, sizeof target, "%s%s%s", folder, separator, newName) > kMaxPathChars) {
    return 0;
  }
  // The target may change here to avoid an existing file, so newName is taken from it again after
  // the move. MoveFileA does not replace a file that appears in between; the call then returns 0.
  if (!MakeUniqueFileName(target, kMaxPathChars, 0, 0)) return 0;
  if (!MoveFileA(source, target)) return 0;
  const char* slash = std::strrchr(target, '\\');
  std::snprintf(newName, 256, "%s", slash ? slash + 1 : target);
  return 1;
}
