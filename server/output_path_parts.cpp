/*
 * Splits a path at its last backslash and at a short extension, and joins the parts again within
 * the length limit. The routing code splits first, changes the parts, runs FinishOutputName and
 * joins last, because finishing can still lengthen the name. No state is kept between calls.
 */
#include "server/output_path_parts.h"

#include <cstring>

#include "base/file_name_rules.h"

namespace {

constexpr size_t kNamingEntryBytes = 10;

size_t BoundedLength(const char* text, size_t max) {
  size_t length = 0;
  while (length < max && text[length]) ++length;
  return length;
}

}  // namespace

bool SplitOutputPath(const char* path, OutputPathParts* parts) {
  *parts = OutputPathParts{};
  // Looking one character past the limit tells a path of exactly 255 characters from a longer one
  // without scanning the rest.
  const size_t length = BoundedLength(path, kOutputPathChars + 1);
  if (length > kOutputPathChars) return false;
  const std::string text(path, length);
  const size_t slash = text.find_last_of('\\');
  std::string name = text;
  if (slash != std::string::npos) {
    parts->folder = text.substr(0, slash);
    parts->hasFolder = true;
    name = text.substr(slash + 1);
  }
  // The dot must lie in the last four characters and not come first. In "photo.jpg" `lowest` is 5
  // and the dot at 5 counts; in "a.jpeg" it is 2, so the dot at 1 stays in the base. ".ab" also
  // stays whole.
  const size_t lowest = name.size() > 4 ? name.size() - 4 : 1;
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot >= lowest) {
    parts->extension = name.substr(dot + 1);
    name.resize(dot);
  }
  parts->base = name;
  return true;
}

std::string OutputFileName(const OutputPathParts& parts) {
  return parts.extension.empty() ? parts.base : parts.base + "." + parts.extension;
}

size_t OutputPathLength(const OutputPathParts& parts) {
  return (parts.hasFolder ? parts.folder.size() + 1 : 0) + OutputFileName(parts).size();
}

bool JoinOutputPathIn(char* path, const std::string& folder, const OutputPathParts& parts) {
  const std::string name = OutputFileName(parts);
  const std::string joined = parts.hasFolder ? folder + "\\" + name : name;
  if (joined.size() > kOutputPathChars) return false;
  std::memcpy(path, joined.c_str(), joined.size() + 1);
  return true;
}

bool JoinOutputPath(char* path, const OutputPathParts& parts) { return JoinOutputPathIn(path, parts.folder, parts); }

std::string NamingEntryText(const char* entry) {
  return std::string(entry, BoundedLength(entry, kNamingEntryBytes - 1));
}

std::string SafeNameText(const std::string& text) {
  std::string safe = text;
  for (char& c : safe) {
    if (IsForbiddenNameChar(static_cast<unsigned char>(c))) c = '_';
  }
  return safe;
}

bool FinishOutputName(OutputPathParts* parts, size_t keptTail) {
  if (parts->base.empty() && parts->extension.empty()) return false;
  GuardDeviceName(parts->base, keptTail, parts->base.size() + OutputPathRoom(*parts));
  if (parts->extension.empty()) {
    // Without an extension the base ends the name, so its tail is replaced back to the first
    // ordinary character: "scan. ." becomes "scan___". The unsigned comparison keeps bytes above
    // 127 from counting as blanks.
    for (size_t i = parts->base.size(); i > 0; --i) {
      char& c = parts->base[i - 1];
      if (c != '.' && static_cast<unsigned char>(c) > ' ') break;
      c = '_';
    }
  }
  return true;
}
