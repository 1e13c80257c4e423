/*
 * Decides whether text can serve as a Windows file or folder name, and repairs or normalises it.
 * Device names are recognised by the stem before the first dot, which GuardDeviceName breaks up
 * with an underscore. The folder functions split at backslashes, check each component and join
 * them again; they clear the output first, so a refusal leaves it empty.
 */
#include "base/file_name_rules.h"

#include <cstring>
#include <vector>

namespace {

// Entries must be upper case, because EqualsUpper folds the tested text but not the table.
constexpr const char* kPlainDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr const char* kNumberedDevices[] = {"COM", "LPT"};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Without the cast, bytes above 127 would be negative where char is signed and would count as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool EqualsUpper(const char* text, size_t length, const char* upper) {
  if (std::strlen(upper) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsDeviceDigit(unsigned char c) { return (c >= '1' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

// Length of the part of the name that the system reads as a device name: up to the
// first "." with the blanks before it removed.
size_t DeviceStemLength(const char* name, size_t length) {
  // For "con .txt" the scan stops at index 4, then steps back over the blank and gives 3.
  size_t stem = 0;
  while (stem < length && name[stem] != '.') ++stem;
  while (stem > 0 && IsBlank(name[stem - 1])) --stem;
  return stem;
}

bool IsDeviceStem(const char* stem, size_t length) {
  for (const char* device : kPlainDevices) {
    if (EqualsUpper(stem, length, device)) return true;
  }
  // The length test comes first, so stem[3] is read only when it belongs to the stem.
  if (length != 4 || !IsDeviceDigit(static_cast<unsigned char>(stem[3]))) return false;
  for (const char* device : kNumberedDevices) {
    if (EqualsUpper(stem, 3, device)) return true;
  }
  return false;
}

// Empty pieces are dropped, so "\a\\b\" gives "a" and "b".
std::vector<std::string> SplitComponents(const char* text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = text; *c; ++c) {
    if (*c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += *c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

bool AllValid(const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (!IsValidPathComponent(part)) return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& parts, size_t from) {
  std::string out;
  for (size_t i = from; i < parts.size(); ++i) {
    if (!out.empty()) out += '\\';
    out += parts[i];
  }
  return out;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsDeviceName(const char* name, size_t length) {
  return IsDeviceStem(name, DeviceStemLength(name, length));
}

bool GuardDeviceName(std::string& name, size_t keptTail, size_t maxChars) {
  const size_t stem = DeviceStemLength(name.data(), name.size());
  if (!IsDeviceStem(name.data(), stem)) return false;
  size_t at = stem;
  // Moves the place in front of the kept tail: "COM1" with keptTail 1 has its stem end at 4 but
  // gets the "_" at 3, giving "COM_1". The first test keeps the unsigned subtraction from
  // wrapping.
  if (keptTail <= name.size() && name.size() - keptTail < at) at = name.size() - keptTail;
  if (name.size() < maxChars) {
    name.insert(at, 1, '_');
  } else {
    // A full name cannot grow, so "COM1" with keptTail 1 and maxChars 4 becomes "CO_1". When the
    // tail covers the whole name, its first character is replaced.
    name[at > 0 ? at - 1 : 0] = '_';
  }
  return true;
}

bool IsOnlyDotsAndBlanks(const std::string& text) {
  for (char c : text) {
    if (c != '.' && !IsBlank(c)) return false;
  }
  return true;
}

// strchr also matches the terminator, but a zero byte is already refused by the first test.
bool IsForbiddenNameChar(unsigned char c) { return c < 0x20 || c == 0x7F || std::strchr("\"*/:<>?\\|", c) != nullptr; }

bool IsValidPathComponent(const std::string& component) {
  // Must come first, because back() below needs a non-empty string.
  if (component.empty() || IsOnlyDotsAndBlanks(component)) return false;
  for (char c : component) {
    if (IsForbiddenNameChar(static_cast<unsigned char>(c))) return false;
  }
  const char last = component.back();
  if (last == '.' || IsBlank(last)) return false;
  return !IsDeviceName(component);
}

bool NormaliseRelativeFolder(const char* folder, size_t maxChars, std::string& normalised) {
  normalised.clear();
  // The limit applies to the text as given, including backslashes that are dropped later.
  if (!folder || std::strlen(folder) > maxChars) return false;
  const std::vector<std::string> parts = SplitComponents(folder);
  if (!AllValid(parts)) return false;
  normalised = Join(parts, 0);
  return true;
}

bool NormaliseAbsoluteFolder(const char* folder, std::string& normalised) {
  normalised.clear();
  if (!folder) return false;
  const size_t length = std::strlen(folder);
  if (length > 255) return false;
  if (length >= 2 && IsDriveLetter(folder[0]) && folder[1] == ':') {
    if (length > 2 && folder[2] != '\\') return false;  // "C:x" is relative to the drive's current folder
    const std::vector<std::string> parts = SplitComponents(folder + 2);
    if (!AllValid(parts)) return false;
    // The backslash is added even without components, so "C:" and "C:\" both become "C:\", while
    // "C:\in\\x\" becomes "C:\in\x".
    normalised = std::string(folder, 2) + "\\" + Join(parts, 0);
    return true;
  }
  if (length < 2 || folder[0] != '\\' || folder[1] != '\\' || (length > 2 && folder[2] == '\\')) return false;
  const std::vector<std::string> parts = SplitComponents(folder + 2);
  // "\\?\" and "\\.\" forms fail in AllValid: "?" is a forbidden character and "." is only dots.
  if (parts.size() < 2 || !AllValid(parts)) return false;  // a server and a share at least
  normalised = "\\\\" + Join(parts, 0);
  return true;
}
