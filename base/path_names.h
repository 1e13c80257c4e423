// Name and path helpers shared by the whole system: extensions, last parts, base
// names, shortened paths for display, safe file names and name lists.
//
// Two conventions hold throughout:
// - An extension is a "." among the last four characters of a name (at most three
//   characters after it) for setting, stripping and reading extensions; the base-name
//   helper accepts a "." among the last five characters, so "tiff" and "jpeg" go too.
//   A name shorter than four (five) characters is searched whole.
// - Searches for the last backslash start at the second last character, so a trailing
//   backslash is never taken as the separator.
//
// Outputs go into buffers of at least 256 bytes and are cut to 255 characters; the
// helpers that are shown or compared (last parts, base names, shortened paths) cut,
// SetFileExtension, whose result names a file, refuses instead.
#pragma once
#include <cstddef>

#include "file_record.h"  // kMaxPathChars: 255
// The longest full path of a folder entry that the folder services address; an entry
// whose full path is longer is skipped, never cut into the path of another file.
constexpr size_t kMaxEntryPathChars = 259;
// Name lists: slots of 256 bytes, at most 100 read, ended by the first empty slot.
constexpr int kNameListSlots = 100;
using NameListSlot = char[256];

// Cuts the name at every "." among its last four characters, then appends "." (unless
// the extension holds one) and the extension. Nothing happens when the extension is
// null or begins with a character below "!". 0, with the name unchanged, when the
// result would pass 255 characters; else 1.
int SetFileExtension(char* name, const char* extension);
// Cuts the name at every "." among its last four characters at positions above 0.
void StripFileExtension(char* name);
// What follows the last "." among the last four characters (position above 0), or "".
char* GetFileExtension(const char* name, char* out);
// The part after the last backslash (searched from the second last character down to
// the second), a trailing backslash removed; the whole path without a leading
// backslash when there is none; a path of 0 or 1 characters is copied.
char* GetLastPathPart(char* out, const char* path);
// GetLastPathPart cut at the last "." among its last five characters (position above 0).
char* GetBaseName(char* out, const char* path);
// The text cut at the last `character` found from the second last position down to
// position 1; unchanged otherwise. `out` may be the text's own buffer.
char* CutAtLastChar(char* out, const char* text, char character);
// A UNC path is left alone; else one leading and one trailing backslash are removed.
void TrimFolderSlashes(char* folder);
// Control characters and " * / : < > ? \ | become "_".
void SanitizeFileName(char* name);
// The path when it has at most `max` characters; else its first two characters (the
// drive), ".." and the last max - 4 characters, exactly `max` characters in all. A
// `max` below 5 cuts the path to `max`.
void ShortenPathToChars(char* out, const char* path, int max);

// The width of a text on the device the path is drawn on.
using TextWidthMeasure = int (*)(const char* text, void* context);
// The path when its width is at most `maxWidth`; else the drive (first two
// characters), ".." and the rest without its first 1, 2, 3 ... characters, the first
// form that fits; the drive and ".." when none does.
void ShortenPathToWidth(TextWidthMeasure measure, void* context, char* out, const char* path, int maxWidth);

// 1 when one of the first 100 slots before the first empty one equals the name,
// ignoring case.
int IsNameInList(const NameListSlot* list, const char* name);

// Name comparisons ignore case (ASCII letters).
bool NamesEqualNoCase(const char* a, const char* b);
// True when `name` begins with the first `n` characters of `prefix`, ignoring case.
bool NameStartsWithNoCase(const char* name, const char* prefix, size_t n);

// folder + "\" + name into `out` (at least maxChars + 1 bytes); no separator is added
// after a folder that ends in a backslash. False, with `out` empty, when the result
// would pass `maxChars` characters.
bool JoinEntryPath(char* out, size_t maxChars, const char* folder, const char* name);
