// Folder trees made, measured and emptied: routing folders, channel folders, file
// purging and the fill levels that routing compares against its limits.
//
// The walks go depth first over a DirectoryLister and address every entry by its full
// path (folder, backslash, name); an entry whose full path passes 259 characters is
// skipped, never cut. A folder that is a junction or symbolic link is never entered:
// emptying removes the link itself, the size and count walks pass it over. Every
// function has a form over the Win32 lister (no lister argument).
#pragma once
#include <cstdint>

#include "directory_lister.h"

// False for the paths whose content must never be emptied: empty and relative paths
// ("a\b", "\a", "C:a"), drive roots ("C:", "C:\"), UNC server and share roots
// ("\\srv", "\\srv\share\"), device paths ("\\?\", "\\.\"), and paths with a "." or
// ".." part or a part of only dots and blanks (they can name a root).
bool IsSafeFolderToEmpty(const char* folder);

// Creates every folder of the path after its root (GetPathRoot), outermost first, the
// last part included; existing folders are passed over, failures too (the caller
// notices when it opens its file).
void CreateFolderPath(DirectoryLister& lister, const char* path);
void CreateFolderPath(const char* path);
// The same for the folders whose path is longer than `prefix`; nothing when the
// prefix is not shorter than the path.
void CreateFolderPathAfter(DirectoryLister& lister, const char* path, const char* prefix);
void CreateFolderPathAfter(const char* path, const char* prefix);

// Deletes the files of an accessible folder that match `mask`; with `recurse`, every
// matching subfolder is emptied the same way and removed. Files and folders that
// cannot be deleted stay; the walk goes on. Refuses (deletes nothing) a folder that
// IsSafeFolderToEmpty rejects, and a top folder that is itself a link. Returns 0.
int DeleteFolderContents(DirectoryLister& lister, const char* folder, int recurse, const char* mask);
int DeleteFolderContents(const char* folder, int recurse, const char* mask);
// The folder's whole content goes; the folder itself stays. Returns 0.
int DeleteFolderTree(DirectoryLister& lister, const char* folder);
int DeleteFolderTree(const char* folder);
// DeleteFolderContents (folder, recurse, "*.*"). Returns 0.
int DeleteFolderFiles(DirectoryLister& lister, const char* folder, int recurse);
int DeleteFolderFiles(const char* folder, int recurse);

// Total size (low 32 bits of each file) of the folder's files, with `recurse` at any
// depth. Once the total has reached 3,500,000,000 no file is added; a sum that would
// pass 4,294,967,295 stays there. 0 for a folder that cannot be reached.
uint32_t GetFolderSize(DirectoryLister& lister, const char* folder, int recurse);
uint32_t GetFolderSize(const char* folder, int recurse);
// Number of files (not folders) in the folder, with `recurse` at any depth.
uint32_t GetFolderFileCount(DirectoryLister& lister, const char* folder, int recurse);
uint32_t GetFolderFileCount(const char* folder, int recurse);
