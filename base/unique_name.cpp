#include "unique_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_name_rules.h"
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

namespace {

// The name in two parts: the head that fits may cut, the kept tail it may not.
struct NameFit {
  std::string head;
  std::string tail;
  int room;      // characters the name may have by the length limit
  int pathRoom;  // characters the name may have by the path limit
};

// The head cut so that head, tail and `suffix` fit; false when they cannot. Without a
// tail the head keeps at least one character; with one the head may go entirely and
// the tail passes the length limit rather than lose a character.
bool FitHead(const NameFit& fit, const std::string& suffix, int keepEnd, std::string* head) {
  const int fixed = static_cast<int>(fit.tail.size() + suffix.size());
  int headRoom = fit.room - fixed;
  if (fit.tail.empty()) {
    if (headRoom < 1) return false;
  } else {
    if (fit.pathRoom - fixed < 0) return false;
    if (headRoom < 0) headRoom = 0;
  }
  *head = CutName(fit.head, headRoom, keepEnd);
  return true;
}

// The name of a candidate; a cut that leaves a device name ("CONSOLE" cut to "CON")
// gets the device mark, never inside the kept tail and the unique counter.
std::string CandidateName(const std::string& head, const NameFit& fit, const std::string& suffix) {
  std::string name = head + fit.tail + suffix;
  GuardDeviceName(name, fit.tail.size() + suffix.size(), fit.room > 0 ? static_cast<size_t>(fit.room) : 0);
  return name;
}

}  // namespace

int FitUniqueFileNameKeeping(char* path, int maxLength, int keepEnd, int keptChars, NameExistsProbe probe,
                             void* context) {
  NameParts parts = SplitPath(std::string(path, strnlen(path, 256)));
  const int extension = static_cast<int>(parts.extension.size());
  NameFit fit;
  const size_t kept = keptChars > 0 ? std::min(static_cast<size_t>(keptChars), parts.name.size()) : 0;
  fit.head = parts.name.substr(0, parts.name.size() - kept);
  fit.tail = parts.name.substr(parts.name.size() - kept);
  fit.room = maxLength < 13 ? maxLength : maxLength - extension;
  fit.pathRoom = kMaxPathChars - static_cast<int>(parts.folder.size()) - extension;
  if (fit.pathRoom < fit.room) fit.room = fit.pathRoom;
  if (fit.tail.empty() && fit.room < 1) return 0;

  std::string head;
  if (!FitHead(fit, std::string(), keepEnd, &head)) return 0;
  fit.head = head;  // the unique names cut the fitted name further
  std::string candidate = parts.folder + CandidateName(head, fit, std::string()) + parts.extension;
  if (probe) {
    for (int counter = 2; probe(candidate.c_str(), context); ++counter) {
      if (counter > kLastCounter) return 0;
      const std::string suffix = g_separator + std::to_string(counter);
      if (!FitHead(fit, suffix, keepEnd, &head)) return 0;
      candidate = parts.folder + CandidateName(head, fit, suffix) + parts.extension;
    }
  }
  std::memcpy(path, candidate.c_str(), candidate.size() + 1);
  return static_cast<int>(candidate.size()) + 1;
}

int FitUniqueFileName(char* path, int maxLength, int keepEnd, NameExistsProbe probe, void* context) {
  return FitUniqueFileNameKeeping(path, maxLength, keepEnd, 0, probe, context);
}
