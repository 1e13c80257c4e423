// The first-start wizard's and the folder chooser's rules over arbitrary texts: the
// base folder check and the tree it forms (every folder stays below the base and
// within 255 characters), the quoting of the volume tool's arguments (each comes back
// whole), and the chooser's list items and returned paths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/command_line_quoting.h"
#include "base/folder_chooser_rules.h"
#include "base/hot_folder_tree.h"
#include "base/mac_registration.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckTree(const char* base, const char* name) {
  HotFolderTreeNames names = {name, "Images done", name, name, "Unknown Files"};
  HotFolderTree tree;
  if (!FormHotFolderTree(base, names, &tree)) {
    for (const auto& folder : tree.folders) Check(folder[0] == 0);
    return;
  }
  const size_t baseLength = std::strlen(tree.folders[kTreeBase]);
  for (int i = 0; i < kTreeFolderCount; ++i) {
    const size_t length = std::strlen(tree.folders[i]);
    Check(length <= 255);
    Check(std::strncmp(tree.folders[i], tree.folders[kTreeBase], baseLength) == 0);
    if (i == kTreeBase) continue;
    // Below the base: no "..", ":" or "/" in the part that was added.
    const char* added = tree.folders[i] + baseLength;
    Check(std::strstr(added, "\\..\\") == nullptr && std::strchr(added, ':') == nullptr &&
          std::strchr(added, '/') == nullptr);
  }
}

void CheckQuoting(const char* argument) {
  std::unique_ptr<char[]> line(new char[8192]);
  std::strcpy(line.get(), "VOLUME");
  if (!AppendQuotedArgument(line.get(), 8192, "/NAME:", argument)) return;
  const char* cursor = line.get();
  std::unique_ptr<char[]> part(new char[8192]);
  Check(NextCommandArgument(&cursor, part.get(), 8192) && std::strcmp(part.get(), "VOLUME") == 0);
  Check(NextCommandArgument(&cursor, part.get(), 8192));
  Check(std::strncmp(part.get(), "/NAME:", 6) == 0 && std::strcmp(part.get() + 6, argument) == 0);
  Check(!NextCommandArgument(&cursor, part.get(), 8192));
}

void CheckChooser(const char* text) {
  std::unique_ptr<char[]> out(new char[256]);
  FolderOfChosenFile(out.get(), 256, text);
  Check(std::strlen(out.get()) <= 255);
  FolderButtonText(out.get(), 256, "Select Folder", text);
  Check(std::strlen(out.get()) <= 255);
  SubfolderOfListItem(text, out.get(), 256);
  Check(std::strlen(out.get()) <= 255);
  DriveOfListItem(text);
  IsNewFolderNameAllowed(text);
  IsMacVolumeNameAllowed(text);
  std::unique_ptr<char[]> data(new char[kMacRegistrationDataBytes]);
  const size_t size = FormTypeCreatorData(data.get(), kMacRegistrationDataBytes, text, "8BIM", text);
  Check(size <= kMacRegistrationDataBytes);
  if (size) Check(data[size - 1] == 0 && data[size - 2] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A base folder, then after the first NUL (if any) a folder name.
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string base = text.substr(0, text.find('\0'));
  const size_t split = text.find('\0');
  const std::string name = split == std::string::npos ? std::string("Errors") : text.substr(split + 1).c_str();
  CheckTree(base.c_str(), name.c_str());
  CheckTree(("C:\\" + base).c_str(), name.c_str());
  CheckQuoting(base.c_str());
  CheckChooser(base.c_str());
  return 0;
}
