// The rules of the folder chooser that do not need a window: the folder of the path
// the open-file form returns, the texts of its select buttons, the items of its
// folder and drive lists, and the name a new folder may have. Core.
#pragma once
#include <cstddef>
#include <cstdint>

// Option kinds a caller gives: the input folder's delay-read option, or none.
constexpr int32_t kInputFolderOptionKind = 100;
constexpr int32_t kNoFolderOptionKind = -1;

// The folder of "<folder>\Dummy", the path the open-file form answers: its parent,
// with a drive root as "X:\" (never the drive-relative "X:"). Empty when the path has
// no backslash or the folder does not fit `outBytes`.
void FolderOfChosenFile(char* out, size_t outBytes, const char* filePath);

// "<label> <last part of folder>", or the whole folder when it ends with a backslash
// (a drive root); cut to fit `outBytes`.
void FolderButtonText(char* out, size_t outBytes, const char* label, const char* folder);

// The list item "[..]" (the parent folder).
bool IsParentFolderItem(const char* item);
// The folder name of a list item "[name]" (not "[..]"); false when the item has no
// such form or the name does not fit.
bool SubfolderOfListItem(const char* item, char* out, size_t outBytes);
// The drive letter of a drive-list item "[-x-]..." in capitals; 0 when it is none.
char DriveOfListItem(const char* item);

// A name for "Create dir": one folder in the current folder. Not empty, none of
// \ / : * ? " < > | or a control character, not made of dots and blanks only ("." and
// ".."), at most 255 characters.
bool IsNewFolderNameAllowed(const char* name);
