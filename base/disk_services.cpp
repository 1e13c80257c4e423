#include "disk_services.h"

#include <cstring>

#include "path_helpers.h"
#include "path_names.h"

namespace {

int32_t ClampFreeBytes(uint64_t bytes) {
  return bytes > static_cast<uint64_t>(kFreeBytesCeiling) ? kFreeBytesCeiling : static_cast<int32_t>(bytes);
}

// The folder where the upward search stops: "X:\" for a drive path, "\\server\share\"
// for a UNC path; empty (the current directory's disk) for other paths.
void VolumeRoot(char* out, const char* path) {
  out[0] = 0;
  if (path[0] && path[1] == ':') {
    std::memcpy(out, path, 2);
    std::memcpy(out + 2, "\\", 2);
    return;
  }
  if (path[0] != '\\' || path[1] != '\\') return;
  const char* server = std::strchr(path + 2, '\\');
  const char* share = server ? std::strchr(server + 1, '\\') : nullptr;
  const size_t length = share ? static_cast<size_t>(share - path) : std::strlen(path);
  if (!server || length > kMaxPathChars - 1) return;
  std::memcpy(out, path, length);
  std::memcpy(out + length, "\\", 2);
}

}  // namespace

int32_t GetFreeDiskBytes(const char* path, FreeSpaceQuery query, void* context) {
  char folder[kMaxPathChars + 1], root[kMaxPathChars + 1];
  uint64_t bytes = 0;
  GetParentPath(folder, path);
  VolumeRoot(root, path);
  const size_t rootLength = std::strlen(root);
  // Parents longer than the root without its backslash; GetParentPath shortens each time.
  while (std::strlen(folder) + 1 > rootLength && folder[0]) {
    if (query(folder, &bytes, context)) return ClampFreeBytes(bytes);
    const size_t before = std::strlen(folder);
    GetParentPath(folder, folder);
    if (std::strlen(folder) >= before) break;
  }
  // The root, or for a path without one the current directory's disk.
  return query(root, &bytes, context) ? ClampFreeBytes(bytes) : 0;
}

char PickLargestDrive(const double capacity[26]) {
  int best = -1;
  for (int i = 0; i < 26; ++i) {
    if (capacity[i] >= 0 && (best < 0 || capacity[i] > capacity[best])) best = i;
  }
  return best < 0 ? 'C' : static_cast<char>('A' + best);
}
