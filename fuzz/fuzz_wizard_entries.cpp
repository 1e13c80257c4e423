// What the new-channel wizard takes from outside: typed names and folders, parent
// folders from the INI file, and entry names of profile groups. A folder it takes is a
// full path of at most 255 characters; a profile name it takes stays one file name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/new_channel_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* path = text.c_str();  // cut at the first NUL, as an edit's text is
  if (IsWizardFolderPath(path)) {
    const size_t length = std::strlen(path);
    if (length < 4 || length > 255) std::abort();
    if (!((path[1] == ':' && path[2] == '\\') || (path[0] == '\\' && path[1] == '\\'))) std::abort();
  }
  char folderName[kWizardNameBytes];
  FormWizardFolderName(folderName, sizeof folderName, path);
  if (std::strlen(folderName) > 255 || std::strpbrk(folderName, "\\/:*?\"<>|")) std::abort();
  char folder[2 * kWizardFolderBytes];
  FormWizardFolder(folder, sizeof folder, path, folderName);
  // A profile group's 33-byte name field, with or without its NUL.
  char field[33];
  std::memset(field, 0, sizeof field);
  if (size) std::memcpy(field, data, size < sizeof field ? size : sizeof field);
  if (IsExportableProfileName(field, sizeof field)) {
    const size_t length = strnlen(field, sizeof field);
    if (length == 0 || length > 32 || std::strstr(field, "..") || std::strpbrk(field, "\\/:")) std::abort();
  }
  return 0;
}
