// The folder rules over paths of any bytes: a root is never a full folder path, a
// purgeable folder is always a full one, containment is reflexive for every path that
// contains anything and agrees with the overlap test, and nothing reads past a NUL.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/folder_ownership.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t half = size / 2;
  const std::string a(reinterpret_cast<const char*>(data), half);
  const std::string b(reinterpret_cast<const char*>(data) + half, size - half);
  const char* pa = a.c_str();
  const char* pb = b.c_str();
  Check(!(IsFullFolderPath(pa) && IsDriveOrShareRoot(pa)));
  if (IsPurgeableFolder(pa, pb)) {
    Check(IsFullFolderPath(pa));
    Check(!FolderContains(pa, pb));
  }
  if (FolderContains(pa, pa) == false) Check(!FolderContains(pa, pb));
  Check(FoldersOverlap(pa, pb) == (FolderContains(pa, pb) || FolderContains(pb, pa)));
  if (FolderContains(pa, pb) && FolderContains(pb, pa)) Check(FolderContains(pa, pa));
  return 0;
}
