// The folder-tree services over the Win32 directory lister.
#include "directory_lister.h"
#include "folder_walk.h"

void CreateFolderPath(const char* path) { CreateFolderPath(SystemDirectoryLister(), path); }

void CreateFolderPathAfter(const char* path, const char* prefix) {
  CreateFolderPathAfter(SystemDirectoryLister(), path, prefix);
}

// The checks on the folder sit in the lister form, so a call through here passes them as well; the
// mask goes on unchanged.
int DeleteFolderContents(const char* folder, int recurse, const char* mask) {
  return DeleteFolderContents(SystemDirectoryLister(), folder, recurse, mask);
}

int DeleteFolderTree(const char* folder) { return DeleteFolderTree(SystemDirectoryLister(), folder); }

int DeleteFolderFiles(const char* folder, int recurse) {
  return DeleteFolderFiles(SystemDirectoryLister(), folder, recurse);
}

// Walks the tree anew on each call; asking for size and file count takes two walks, which may see
// different states of the folder.
uint32_t GetFolderSize(const char* folder, int recurse) {
  return GetFolderSize(SystemDirectoryLister(), folder, recurse);
}

uint32_t GetFolderFileCount(const char* folder, int recurse) {
  return GetFolderFileCount(SystemDirectoryLister(), folder, recurse);
}
