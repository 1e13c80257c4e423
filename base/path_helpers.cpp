/*
 * Cuts a path down to its root or its parent by finding a backslash and copying what stands before
 * it. The copy tolerates overlap, so a path can be cut within its own buffer.
 */
#include "path_helpers.h"

#include <cstring>

#include "file_record.h"

namespace {

void CopyCut(char* out, const char* text, size_t n) {
  if (n > kMaxPathChars) n = kMaxPathChars;
  std::memmove(out, text, n);
  out[n] = 0;
}

}  // namespace

void GetPathRoot(char* out, const char* path) {
  size_t len = std::strlen(path);
  size_t start = (len >= 2 && path[0] == '\\' && path[1] == '\\') ? 2 : 0;
  const char* slash = static_cast<const char*>(std::memchr(path + start, '\\', len - start));
  CopyCut(out, path, slash ? static_cast<size_t>(slash - path) + 1 : len);
}

char* GetParentPath(char* out, const char* path) {
  size_t len = std::strlen(path);
  size_t cut = 0;
  // For "C:\a\" the search starts at "a" and stops at position 2, giving "C:".
  for (size_t i = len >= 2 ? len - 2 : 0; i >= 1 && len >= 2; --i) {
    if (path[i] == '\\') {
      cut = i;
      break;
    }
  }
  CopyCut(out, path, cut);
  return out;
}
