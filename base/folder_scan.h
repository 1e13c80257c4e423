// Hot-folder work on folders and names: is the folder reachable, which files does it
// hold, which file completes a name, which caption file lies beside an image.
//
// The scans are portable code over a DirectoryLister; each has a form over the Win32
// lister (no lister argument). They name entries by full path, so they work whatever
// the process's current directory is, and they skip an entry whose full path passes
// 259 characters (or does not fit the caller's 256-byte output) instead of cutting it.
#pragma once
#include <cstdint>

#include "directory_lister.h"
#include "file_time.h"
#include "path_names.h"

// 1 when the folder can be made the process's current directory: a UNC path when it
// is a directory, a drive path ("X:" taken as "X:\") when the directory can be
// entered, anything else 0. The test runs under the process's current-directory lock
// and leaves the current directory as it found it (the program folder when that can
// no longer be entered).
int IsFolderAccessible(const char* path);

// Called by the scans: once for the folder as (nullptr, 0, 0, folder, user), then per
// non-empty file as (name, 1, last-write time, folder, user). Non-zero ends the scan.
using ScanCallback = int (*)(const char* name, int isFile, FileTimeValue writeTime, const char* folder, void* user);

// 1 after the scan, 0 when the folder is not accessible. Files whose size (low 32 bits)
// is 0 and folders are not reported. The Win32 form lists a UNC folder as "\\?\UNC\...".
int ScanFolderFiles(DirectoryLister& lister, const char* folder, ScanCallback callback, void* user);
int ScanFolderFiles(const char* folder, ScanCallback callback, void* user);
// ScanFolderFiles on the folder and, with the flag, on each direct subfolder.
int ScanFolderTree(DirectoryLister& lister, const char* folder, int withSubfolders, ScanCallback callback, void* user);
int ScanFolderTree(const char* folder, int withSubfolders, ScanCallback callback, void* user);

// Collects up to 100 files of the folder and its direct subfolders whose extension
// (GetFileExtension) equals `extension` ignoring case, or all files when it is null or
// empty, and writes their full paths (TrimFolderSlashes (folder), "\", name) into
// successive slots of `list`, in the order found. Nothing is written after the last
// path: callers clear the list first. 1 when at least one file was collected.
int FindFilesByExtension(DirectoryLister& lister, const char* folder, NameListSlot* list, const char* extension);
int FindFilesByExtension(const char* folder, NameListSlot* list, const char* extension);

// 1 when the folder is not accessible or holds no file (subfolders do not count).
int IsFolderWithoutFiles(DirectoryLister& lister, const char* folder);
int IsFolderWithoutFiles(const char* folder);

// Takes the last part of `path` (256 bytes, in/out) as a name prefix and the rest as
// the folder; replaces the last part with the first file of the folder whose name
// begins with it, ignoring case. 1 when completed; 0 (path unchanged) for an empty
// prefix, an inaccessible folder, or no such file.
int CompleteFileByPrefix(DirectoryLister& lister, char* path);
int CompleteFileByPrefix(char* path);

// The first file of `folder` whose base name (GetBaseName) begins with the first n
// characters of `prefix` (n clamped to 1 .. strlen (prefix)), ignoring case, other than
// the file named `skip` (null for none). `out` (256 bytes) receives folder, "\", name.
// 1 when found.
int FindFileByBaseName(DirectoryLister& lister, const char* prefix, const char* folder, char* out, int n,
                       const char* skip);
int FindFileByBaseName(const char* prefix, const char* folder, char* out, int n, const char* skip);

// File times as file time values (file_time.h).
// Sets the file's last-write time; nothing when it cannot be opened for writing.
void SetFileWriteTime(const char* path, FileTimeValue time);
// The file's last-write time; 0 for a missing path or a folder.
FileTimeValue GetFileWriteTimeIfFile(const char* path);
