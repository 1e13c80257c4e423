/*
 * Turns the texts of the folder chooser's form and lists into folder paths, button labels and
 * names, and refuses texts that do not have the expected form. The functions share no state and
 * can be called in any order. Those that extract a folder empty the output first, so a refusal
 * leaves an empty text rather than an old one.
 */
#include "base/folder_chooser_rules.h"

#include <cstdio>
#include <cstring>

#include "base/entry_checks.h"
#include "base/path_names.h"

void FolderOfChosenFile(char* out, size_t outBytes, const char* filePath) {
  if (!out || outBytes == 0) return;
  out[0] = 0;
  if (!filePath) return;
  const size_t length = std::strlen(filePath);
  const char* last = nullptr;
  // Searches backwards and stops before index 0, so a backslash in first place does not count.
  for (size_t i = length; i-- > 1;) {
    if (filePath[i] == '\\') {
      last = filePath + i;
      break;
    }
  }
  if (!last) return;
  size_t folderLength = static_cast<size_t>(last - filePath);
  // "X:" is wherever drive X's current directory is: the root is "X:\".
  if (folderLength == 2 && filePath[1] == ':') folderLength = 3;
  if (folderLength + 1 > outBytes) return;
  std::memcpy(out, filePath, folderLength);
  out[folderLength] = 0;
}

void FolderButtonText(char* out, size_t outBytes, const char* label, const char* folder) {
  if (!out || outBytes == 0) return;
  const size_t length = folder ? std::strlen(folder) : 0;
  char part[256] = "";
  // The folder "D:\" is shown whole, as it has no last part to show.
  if (length && length < sizeof part && folder[length - 1] == '\\') {
    std::memcpy(part, folder, length + 1);
  } else if (length) {
    char whole[256];
    std::snprintf(whole, sizeof whole, "%s", folder);
    GetLastPathPart(part, whole);
  }
  std::snprintf(out, outBytes, "%s %s", label ? label : "", part);
}

bool IsParentFolderItem(const char* item) { return item && std::strcmp(item, "[..]") == 0; }

bool SubfolderOfListItem(const char* item, char* out, size_t outBytes) {
  if (!out || outBytes == 0) return false;
  out[0] = 0;
  if (!item || item[0] != '[' || IsParentFolderItem(item)) return false;
  const size_t length = std::strlen(item);
  // The shortest valid item is "[a]" with 3 characters; "[]" holds no name.
  if (length < 3 || item[length - 1] != ']') return false;
  const size_t nameLength = length - 2;
  if (nameLength + 1 > outBytes) return false;
  std::memcpy(out, item + 1, nameLength);
  out[nameLength] = 0;
  return true;
}

char DriveOfListItem(const char* item) {
  // The tests run from left to right and stop at the first mismatch, so a short item is not read
  // past its end. Text behind the "]" is ignored.
  if (!item || item[0] != '[' || item[1] != '-' || !item[2] || item[3] != '-' || item[4] != ']') return 0;
  char letter = item[2];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return (letter >= 'A' && letter <= 'Z') ? letter : 0;
}

bool IsNewFolderNameAllowed(const char* name) {
  if (!name || !name[0] || std::strlen(name) > 255 || !IsNameTextAllowed(name)) return false;
  for (const char* p = name; *p; ++p) {
    // One character other than a dot or blank is enough: ".a" passes, "..." does not.
    if (*p != '.' && *p != ' ') return true;
  }
  return false;
}
