// The checks that every path named by a job file passes before the engine reads,
// writes, replaces or deletes anything there. A job file comes from outside, so its
// paths may reach only the operator's folders (the roots): the channel's input and
// output folders, the local prefixes of the alias table and the folders of the
// Macintosh volumes.
//
// A path is allowed when it is absolute ("X:\..." or "\\server\share\..."), at most
// 255 characters (with room for what the caller adds), free of the characters Windows
// gives a meaning to, made of components that name ordinary files and folders, below
// a root (ignoring case, at a backslash), and when no existing component below that
// root is a junction or symbolic link.
#pragma once
#include <cstddef>

#include "server/case_fold.h"

constexpr int kJobPathChars = 255;
constexpr size_t kJobPathBytes = 256;
// The folder beside the final output into which a job's files are written first.
constexpr const char* kJobTemporaryFolderName = "qdltmp";
// What the temporary folder adds to an output path: "\qdltmp".
constexpr int kJobTemporaryFolderChars = 7;
constexpr int kMaxJobPathRoots = 2 + 256 + 64;

// What the checks ask of the file system.
class JobPathProbe {
 public:
  virtual ~JobPathProbe() = default;
  // True when an entry of that path exists and is a junction or symbolic link.
  virtual bool IsReparsePoint(const char* path) = 0;
};

struct JobPathRoots {
  int count = 0;
  const char* roots[kMaxJobPathRoots] = {};
};
// Adds a root (the text must outlive the list); an empty text or a full list adds nothing.
void AddJobPathRoot(JobPathRoots* roots, const char* root);

// True when the text of `length` bytes can name a file or folder: not empty; no byte
// below 32 and none of \ / : * ? " < > |; not "." or ".." or only dots and blanks;
// not ending in a dot or blank; not a device name (CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1-9, LPT1-9) before any ".".
bool IsValidPathComponent(const char* part, size_t length);
bool IsValidPathComponent(const char* part);

// The absolute form of a path into out (kJobPathBytes): repeated backslashes after the
// start collapse to one. False (out empty) when the path is not absolute, is a device
// path ("\\?\", "\\.\"), holds ':' after index 1 or another forbidden byte, has a
// component that IsValidPathComponent refuses, ends in a backslash, or does not fit.
bool NormalizeJobPath(const char* path, char* out);
// The same for a root folder: a trailing backslash is dropped, and a drive or share
// root ("X:\", "\\server\share") is a root too.
bool NormalizeJobRoot(const char* root, char* out);

// True when the normalized path lies below the normalized folder (not the folder
// itself), ignoring case, at a backslash.
bool IsPathBelowFolder(const CaseFoldTable& fold, const char* path, const char* folder);

// Checks a path as described above, with `extraChars` characters still to be added
// (kJobTemporaryFolderChars for outputs). 1 with the normalized path in out
// (kJobPathBytes), 0 (out empty) when the path is not allowed.
int CheckJobPath(const char* path, int extraChars, const JobPathRoots& roots, JobPathProbe& probe,
                 const CaseFoldTable& fold, char* out);
