// The folder tree the first-start wizard builds in its base folder: the folders for
// images to do, images done and errors, the common error and unknown-files folders,
// and the file-purging records that keep those two small. Core: names in, paths and
// records out; the setup layer creates the folders.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/file_purge_record.h"

enum HotFolderTreeFolder {
  kTreeBase,
  kTreeImagesToDo,
  kTreeImagesDone,
  kTreeErrors,
  kTreeErrorFiles,    // Errors\<error files>: the common error folder
  kTreeUnknownFiles,  // Errors\<unknown files>: the common unknown-files folder
  kTreeFolderCount
};

// The names of the folders below the base (language texts).
struct HotFolderTreeNames {
  const char* imagesToDo;
  const char* imagesDone;
  const char* errors;
  const char* errorFiles;
  const char* unknownFiles;
};

// "Images to do", "Images done", "Errors", "Error Files", "Unknown Files".
HotFolderTreeNames DefaultTreeNames();

// One folder-name component that stays inside its parent: not empty, at most 64
// characters, none of \ / : * ? " < > | or a control character, and not made of dots
// and blanks only ("." and ".." among them).
bool IsTreeFolderName(const char* name);

// The names with each one that IsTreeFolderName refuses replaced by its default, so a
// translated text can never place a folder outside the base.
HotFolderTreeNames UsableTreeNames(const HotFolderTreeNames& names);

struct HotFolderTree {
  char folders[kTreeFolderCount][256];
};

// Forms every folder of the tree below `base` (trailing backslashes dropped, a drive
// root "X:\" kept). False, with every folder empty, when the base is not a full path
// ("X:\..." or "\\server\share...") or any folder would pass 255 characters: that base
// leaves no room for the tree.
bool FormHotFolderTree(const char* base, const HotFolderTreeNames& names, HotFolderTree* tree);

constexpr int32_t kErrorFilesPurgeLimit = 50;
constexpr int32_t kUnknownFilesPurgeLimit = 100;

// The file-purging record of a tree folder: every byte zero except the name, the
// folder, active 1, the count limit on with `fileLimit` files (unit 0, files).
void MakeTreePurgeRecord(FilePurgeRecord* record, const char* name, const char* folder, int32_t fileLimit);
