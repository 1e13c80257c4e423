#include "server/job_paths.h"

#include <cstring>

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsForbiddenByte(unsigned char c) {
  return c < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
         c == '|';
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The device names Windows opens whatever folder they stand in.
bool IsDeviceName(const char* part, size_t length) {
  size_t stem = 0;
  while (stem < length && part[stem] != '.') ++stem;
  // Trailing blanks before the dot are dropped by Windows too ("CON .txt").
  while (stem > 0 && part[stem - 1] == ' ') --stem;
  char name[8];
  if (stem < 3 || stem > 7) return false;
  for (size_t i = 0; i < stem; ++i) name[i] = Upper(part[i]);
  name[stem] = 0;
  static const char* const kPlain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kPlain) {
    if (std::strcmp(name, device) == 0) return true;
  }
  // COM and LPT with a digit, the superscript digits 1 to 3 included.
  const unsigned char digit = static_cast<unsigned char>(name[3]);
  const bool isDigit = (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
  if (stem == 4 && isDigit) {
    return std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0;
  }
  return false;
}

bool IsOnlyDotsAndBlanks(const char* part, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (part[i] != '.' && part[i] != ' ') return false;
  }
  return true;
}

// Length of the absolute start: "X:\" (3) or "\\" (2) before a server name; 0 when
// the path has neither or is a device path.
size_t AbsoluteStart(const char* path) {
  if (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\') return 3;
  if (path[0] == '\\' && path[1] == '\\') {
    if ((path[2] == '?' || path[2] == '.') && path[3] == '\\') return 0;
    return 2;
  }
  return 0;
}

// Copies the components after the start into out, one backslash between them, each
// checked. `components` receives their number. False when one is refused or the
// result does not fit.
bool CopyComponents(const char* rest, char* out, size_t used, size_t* length, int* components) {
  size_t w = used;
  *components = 0;
  const char* p = rest;
  while (*p) {
    while (*p == '\\') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != '\\') ++p;
    const size_t n = static_cast<size_t>(p - start);
    if (!IsValidPathComponent(start, n)) return false;
    const size_t separator = *components > 0 ? 1 : 0;
    if (w + separator + n > static_cast<size_t>(kJobPathChars)) return false;
    if (separator) out[w++] = '\\';
    std::memcpy(out + w, start, n);
    w += n;
    ++*components;
  }
  out[w] = 0;
  *length = w;
  return true;
}

bool Normalize(const char* path, char* out, bool asRoot) {
  out[0] = 0;
  if (!path) return false;
  const size_t start = AbsoluteStart(path);
  if (start == 0) return false;
  const size_t total = std::strlen(path);
  if (!asRoot && (total == 0 || path[total - 1] == '\\')) return false;
  std::memcpy(out, path, start);
  size_t length = 0;
  int components = 0;
  if (!CopyComponents(path + start, out, start, &length, &components)) {
    out[0] = 0;
    return false;
  }
  // A share path needs its server and share; a file path needs a name below the start.
  const int needed = start == 2 ? (asRoot ? 2 : 3) : (asRoot ? 0 : 1);
  if (components < needed) {
    out[0] = 0;
    return false;
  }
  return true;
}

class RootedPath {
 public:
  RootedPath(const char* path, size_t rootLength) : rootLength_(rootLength) { std::memcpy(text_, path, kJobPathBytes); }
  // True when no existing component after the root is a link.
  bool HasNoLinkBelowRoot(JobPathProbe& probe) {
    const size_t length = std::strlen(text_);
    for (size_t i = rootLength_ + 1; i <= length; ++i) {
      if (i < length && text_[i] != '\\') continue;
      const char saved = text_[i];
      text_[i] = 0;
      const bool link = probe.IsReparsePoint(text_);
      text_[i] = saved;
      if (link) return false;
    }
    return true;
  }

 private:
  char text_[kJobPathBytes];
  size_t rootLength_;
};

}  // namespace

void AddJobPathRoot(JobPathRoots* roots, const char* root) {
  if (!roots || !root || !root[0] || roots->count >= kMaxJobPathRoots) return;
  roots->roots[roots->count++] = root;
}

bool IsValidPathComponent(const char* part, size_t length) {
  if (!part || length == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    if (IsForbiddenByte(static_cast<unsigned char>(part[i]))) return false;
  }
  if (IsOnlyDotsAndBlanks(part, length)) return false;
  if (part[length - 1] == '.' || part[length - 1] == ' ') return false;
  return !IsDeviceName(part, length);
}

bool IsValidPathComponent(const char* part) { return part && IsValidPathComponent(part, std::strlen(part)); }

bool NormalizeJobPath(const char* path, char* out) { return Normalize(path, out, false); }

bool NormalizeJobRoot(const char* root, char* out) { return Normalize(root, out, true); }

bool IsPathBelowFolder(const CaseFoldTable& fold, const char* path, const char* folder) {
  const size_t n = std::strlen(folder);
  if (n == 0 || std::strlen(path) <= n || !FoldEqualsN(fold, path, folder, n)) return false;
  if (folder[n - 1] == '\\') return true;
  return path[n] == '\\' && path[n + 1] != 0;
}

int CheckJobPath(const char* path, int extraChars, const JobPathRoots& roots, JobPathProbe& probe,
                 const CaseFoldTable& fold, char* out) {
  char normal[kJobPathBytes];
  if (!NormalizeJobPath(path, normal)) {
    out[0] = 0;
    return 0;
  }
  if (extraChars < 0 || std::strlen(normal) + static_cast<size_t>(extraChars) > static_cast<size_t>(kJobPathChars)) {
    out[0] = 0;
    return 0;
  }
  for (int i = 0; i < roots.count; ++i) {
    char root[kJobPathBytes];
    if (!NormalizeJobRoot(roots.roots[i], root) || !IsPathBelowFolder(fold, normal, root)) continue;
    size_t rootLength = std::strlen(root);
    if (root[rootLength - 1] == '\\') --rootLength;
    RootedPath rooted(normal, rootLength);
    if (rooted.HasNoLinkBelowRoot(probe)) {
      std::memcpy(out, normal, kJobPathBytes);
      return 1;
    }
  }
  out[0] = 0;
  return 0;
}
