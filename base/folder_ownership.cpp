/*
 * Decides whether a folder belongs to one channel alone, and whether it may be purged, by
 * comparing path texts without looking at the disk. Paths are compared without trailing
 * backslashes and without regard to the case of A to Z. IsChannelOwnFolder expands the folders of
 * the other channels to full paths, then tests these, the purge records, the common folders and
 * the program folders in turn, and the first conflict ends it with false. Both decisions start by
 * refusing anything that is not a full path below a drive or share root.
 */
#include "base/folder_ownership.h"

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"

namespace {

constexpr size_t kFolderRoom = 400;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the path without its trailing backslashes.
size_t TrimmedLength(const char* path) {
  size_t n = std::strlen(path);
  while (n > 0 && path[n - 1] == '\\') --n;
  return n;
}

bool SameLeading(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The end of the root of a share path "\\server\share" (the index after "share"),
// 0 when the path is no share path.
size_t ShareRootEnd(const char* path, size_t length) {
  // In "\\srv\data\in" the server ends at index 5, the share starts at 6 and ends at 10, so 10 is
  // returned.
  if (length < 2 || path[0] != '\\' || path[1] != '\\') return 0;
  size_t i = 2;
  while (i < length && path[i] != '\\') ++i;
  if (i == 2 || i >= length) return 0;  // no server, or no share
  const size_t shareStart = ++i;
  while (i < length && path[i] != '\\') ++i;
  // An empty share name, as in "\\srv\\in", is no share path.
  return i > shareStart ? i : 0;
}

bool IsDrivePath(const char* path) {
  return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
}

// A copy of a field of `bytes` bytes, cut at its first NUL.
void FieldCopy(char* out, size_t outBytes, const char* field, size_t bytes) {
  // Stops at the field's size as well as at a NUL, because a field filled to its last byte has no
  // terminator.
  size_t n = 0;
  while (n < bytes && field[n]) ++n;
  if (n >= outBytes) n = outBytes - 1;
  std::memcpy(out, field, n);
  out[n] = 0;
}

bool IsAbsolute(const char* folder) { return folder[0] != 0 && (folder[1] == ':' || folder[1] == '\\'); }

// Calls `check` with every folder of channel `index` (as full paths); false as soon as
// one answers false.
template <typename Check>
bool EachChannelFolder(const ChannelRecord& channel, Check check) {
  char folder[kFolderRoom];
  FieldCopy(folder, sizeof folder, channel.inputFolder, sizeof channel.inputFolder);
  if (!check(folder)) return false;
  FieldCopy(folder, sizeof folder, channel.outputFolder, sizeof channel.outputFolder);
  if (!check(folder)) return false;
  // Error and unknown-files folders may be relative to the input folder, so they are expanded
  // before the check.
  ChannelSideFolder(channel, channel.errorFolder, sizeof channel.errorFolder, folder, sizeof folder);
  if (!check(folder)) return false;
  ChannelSideFolder(channel, channel.unknownFilesFolder, sizeof channel.unknownFilesFolder, folder, sizeof folder);
  return check(folder);
}

}  // namespace

bool IsDriveOrShareRoot(const char* path) {
  if (!path) return false;
  const size_t length = TrimmedLength(path);
  // Both "C:" and "C:\" have a trimmed length of 2 and count as the root.
  if (length == 2 && IsDrivePath(path)) return true;
  const size_t shareEnd = ShareRootEnd(path, length);
  return shareEnd != 0 && shareEnd == length;
}

bool IsFullFolderPath(const char* path) {
  if (!path) return false;
  const size_t length = TrimmedLength(path);
  // The shortest full drive path is "C:\a" with 4 characters. "C:a" is refused, since it depends
  // on the current directory of the drive.
  if (length > 3 && IsDrivePath(path) && path[2] == '\\') return true;
  const size_t shareEnd = ShareRootEnd(path, length);
  return shareEnd != 0 && shareEnd < length;
}

bool FolderContains(const char* outer, const char* inner) {
  if (!outer || !inner) return false;
  const size_t outerLength = TrimmedLength(outer);
  const size_t innerLength = TrimmedLength(inner);
  // An empty outer path would match the start of everything, so it contains nothing. Unset folders
  // therefore never cause an overlap.
  if (outerLength == 0 || innerLength < outerLength) return false;
  if (!SameLeading(outer, inner, outerLength)) return false;
  // The match must end at a folder boundary: "C:\in" contains "C:\in\a", but not "C:\input", where
  // index 5 is "p".
  return innerLength == outerLength || inner[outerLength] == '\\';
}

bool FoldersOverlap(const char* a, const char* b) { return FolderContains(a, b) || FolderContains(b, a); }

void ChannelSideFolder(const ChannelRecord& channel, const char* field, size_t fieldBytes, char* out,
                       size_t outBytes) {
  char folder[kFolderRoom];
  FieldCopy(folder, sizeof folder, field, fieldBytes);
  // An empty field stays empty; joining it would turn an unset folder into the input folder.
  if (!folder[0] || IsAbsolute(folder)) {
    std::snprintf(out, outBytes, "%s", folder);
    return;
  }
  char input[kFolderRoom];
  FieldCopy(input, sizeof input, channel.inputFolder, sizeof channel.inputFolder);
  // Trimming avoids a doubled backslash: input "C:\in\" and field "err" give "C:\in\err".
  const size_t n = TrimmedLength(input);
  input[n] = 0;
  std::snprintf(out, outBytes, "%s\\%s", input, folder);
}

bool IsChannelOwnFolder(const ConfigurationBlock* block, int index, const char* folder, const ProgramFolders& program) {
  if (!block || !IsFullFolderPath(folder)) return false;
  // Overlap counts in both directions: the folder may neither hold nor lie inside a folder of
  // another channel or a purge record.
  auto apart = [folder](const char* other) { return !FoldersOverlap(folder, other); };
  const int channels = GetChannelCount(block);
  for (int i = 0; i < channels; ++i) {
    // The channel's own folders would overlap with the folder being tested, so they are left out.
    if (i == index) continue;
    const ChannelRecord* channel = GetChannelPointer(const_cast<ConfigurationBlock*>(block), i);
    if (channel && !EachChannelFolder(*channel, apart)) return false;
  }
  const int purges = GetFilePurgeCount(block);
  for (int i = 0; i < purges; ++i) {
    const FilePurgeRecord* record = GetFilePurgePointer(const_cast<ConfigurationBlock*>(block), i);
    if (!record) continue;
    char other[kFolderRoom];
    FieldCopy(other, sizeof other, record->folder, sizeof record->folder);
    if (!apart(other)) return false;
    FieldCopy(other, sizeof other, record->targetFolder, sizeof record->targetFolder);
    if (!apart(other)) return false;
  }
  char common[kFolderRoom];
  const int kinds[] = {kCommonErrorFolder, kCommonUnknownFolder, kCommonBadRoutingFolder};
  for (int kind : kinds) {
    GetCommonFolder(block, kind, common);
    common[kCommonFolderBytes - 1] = 0;
    // From here on only one direction counts: the folder may lie inside a common, program or
    // configuration folder, but must not be or contain one.
    if (FolderContains(folder, common)) return false;
  }
  GetCommonRootFolder(block, common);
  common[kCommonFolderBytes - 1] = 0;
  if (FolderContains(folder, common)) return false;
  return !FolderContains(folder, program.program) && !FolderContains(folder, program.configuration);
}

// Purging a folder that is or contains the program folder is refused, while a folder below the
// program folder is allowed.
bool IsPurgeableFolder(const char* folder, const char* programFolder) {
  if (!IsFullFolderPath(folder)) return false;
  return !FolderContains(folder, programFolder);
}
