#include "unique_name.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "file_record.h"

namespace {

constexpr int kLastCounter = 997;
constexpr size_t kMaxSeparator = 15;
char g_separator[kMaxSeparator + 1] = "-";

struct NameParts {
  std::string folder;  // up to and including the last backslash
  std::string name;
  std::string extension;  // with its dot, or empty
};

// The extension is a "." among the last four characters, looked for in the name
// part only, so a dot in a folder name never splits the path.
NameParts SplitPath(const std::string& path) {
  NameParts parts;
  size_t slash = path.find_last_of('\\');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  parts.folder = path.substr(0, nameStart);
  std::string name = path.substr(nameStart);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot >= 1 && dot + 4 >= name.size()) {
    parts.extension = name.substr(dot);
    name.resize(dot);
  }
  parts.name = name;
  return parts;
}

std::string CutName(const std::string& name, int room, int keepEnd) {
  if (static_cast<int>(name.size()) <= room) return name;
  return keepEnd ? name.substr(name.size() - room) : name.substr(0, room);
}

}  // namespace

void SetUniqueNameSeparator(const char* text) {
  std::snprintf(g_separator, sizeof g_separator, "%s", text ? text : "");
}

const char* GetUniqueNameSeparator() { return g_separator; }

int FitUniqueFileName(char* path, int maxLength, int keepEnd, NameExistsProbe probe, void* context) {
  NameParts parts = SplitPath(std::string(path, strnlen(path, 256)));
  const int extension = static_cast<int>(parts.extension.size());
  int room = maxLength < 13 ? maxLength : maxLength - extension;
  const int pathRoom = kMaxPathChars - static_cast<int>(parts.folder.size()) - extension;
  if (pathRoom < room) room = pathRoom;
  if (room < 1) return 0;

  const std::string fitted = CutName(parts.name, room, keepEnd);
  std::string candidate = parts.folder + fitted + parts.extension;
  if (probe) {
    for (int counter = 2; probe(candidate.c_str(), context); ++counter) {
      if (counter > kLastCounter) return 0;
      const std::string suffix = g_separator + std::to_string(counter);
      const int nameRoom = room - static_cast<int>(suffix.size());
      if (nameRoom < 1) return 0;
      candidate = parts.folder + CutName(fitted, nameRoom, keepEnd) + suffix + parts.extension;
    }
  }
  std::memcpy(path, candidate.c_str(), candidate.size() + 1);
  return static_cast<int>(candidate.size()) + 1;
}
