/*
 * Works out the full path of each folder in the tree from a base path and five names, and fills
 * the purge records. Names go through UsableTreeNames first, so a bad one is replaced and not
 * reported, while a bad base or a path that grows too long makes FormHotFolderTree fail.
 */
#include "base/hot_folder_tree.h"

#include <cstring>

#include "base/entry_checks.h"
#include "base/path_names.h"

namespace {

constexpr size_t kTreeNameMaxChars = 64;

void CopyText(char* field, size_t size, const char* text) {
  // The cleared bytes supply the ending NUL, and a null text leaves the field empty.
  std::memset(field, 0, size);
  for (size_t i = 0; text && i + 1 < size && text[i]; ++i) field[i] = text[i];
}

}  // namespace

HotFolderTreeNames DefaultTreeNames() {
  return {"Images to do", "Images done", "Errors", "Error Files", "Unknown Files"};
}

bool IsTreeFolderName(const char* name) {
  if (!name || !name[0] || std::strlen(name) > kTreeNameMaxChars) return false;
  if (!IsNameTextAllowed(name)) return false;
  // One character other than a dot or blank is enough: ".." and ". ." are refused, "a.." gets
  // through.
  for (const char* p = name; *p; ++p) {
    if (*p != '.' && *p != ' ') return true;
  }
  return false;
}

// The result holds the caller's pointers or the built-in literals, not copies, so the caller's
// texts must outlive it.
HotFolderTreeNames UsableTreeNames(const HotFolderTreeNames& names) {
  const HotFolderTreeNames defaults = DefaultTreeNames();
  auto pick = [](const char* name, const char* fallback) { return IsTreeFolderName(name) ? name : fallback; };
  return {pick(names.imagesToDo, defaults.imagesToDo), pick(names.imagesDone, defaults.imagesDone),
          pick(names.errors, defaults.errors), pick(names.errorFiles, defaults.errorFiles),
          pick(names.unknownFiles, defaults.unknownFiles)};
}

bool FormHotFolderTree(const char* base, const HotFolderTreeNames& names, HotFolderTree* tree) {
  std::memset(tree, 0, sizeof *tree);
  if (!base || !IsStorablePath(base, false)) return false;
  const HotFolderTreeNames usable = UsableTreeNames(names);
  char* const root = tree->folders[kTreeBase];
  size_t length = std::strlen(base);
  std::memcpy(root, base, length + 1);
  // "X:\" stays a drive root; every other trailing backslash goes.
  while (length > 3 && root[length - 1] == '\\') root[--length] = 0;
  struct Step {
    int folder;
    int parent;
    const char* name;
  };
  // The order matters: the errors folder must be formed before the two folders that use it as
  // their parent.
  const Step steps[] = {{kTreeImagesToDo, kTreeBase, usable.imagesToDo},
                        {kTreeImagesDone, kTreeBase, usable.imagesDone},
                        {kTreeErrors, kTreeBase, usable.errors},
                        {kTreeErrorFiles, kTreeErrors, usable.errorFiles},
                        {kTreeUnknownFiles, kTreeErrors, usable.unknownFiles}};
  for (const Step& step : steps) {
    if (!JoinEntryPath(tree->folders[step.folder], 255, tree->folders[step.parent], step.name)) {
      // Paths already formed are cleared too, so a caller never sees half a tree.
      std::memset(tree, 0, sizeof *tree);
      return false;
    }
  }
  return true;
}

void MakeTreePurgeRecord(FilePurgeRecord* record, const char* name, const char* folder, int32_t fileLimit) {
  std::memset(record, 0, sizeof *record);
  CopyText(record->name, sizeof record->name, name);
  CopyText(record->folder, kFilePurgeFolderEnd - 33 + 1, folder);
  record->enabled = 1;
  record->byLimit = 1;
  record->limit = fileLimit;
  record->limitInMegabytes = 0;
}
