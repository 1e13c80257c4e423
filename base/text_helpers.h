// Small text helpers shared by the readers and the engine: case-insensitive search and
// replace, lines of the form name, equals sign, value, trimming and line measuring.
// Positions count from 0. A "blank" is a character code from 1 to 32. Texts come from
// job files, caption files and image files, so every output is cut to its capacity:
// at most capacity - 1 characters and a NUL.
//
// Ignoring case folds the letters of the Windows ANSI code page (A-Z, the accented
// capitals 192-222 but 215, and 138, 140, 142, 159). An empty needle is never found.
#pragma once
#include <cstddef>

// Output capacity of the helpers whose caller has none to give.
constexpr size_t kTextHelperCapacity = 256;

// Splits "name = value" lines at the first `delimiter` before the last character:
// `left` is the text before it; `right` the text after it and its leading blanks, up to
// the next character below 32. Returns the position after that character and any
// blanks that follow it (never past the end of the text). Without a delimiter returns 0
// with `left` untouched and `right` empty.
int SplitAtChar(const char* text, char* left, char* right, char delimiter, size_t leftCapacity = kTextHelperCapacity,
                size_t rightCapacity = kTextHelperCapacity);

// At the first match of `needle` (ignoring case) that starts before the last character:
// the text ends before the match, `rest` gets what follows the needle, and the result
// is 1. Otherwise 0 with `rest` empty.
int CutAtSubstringNoCase(char* text, char* rest, const char* needle, size_t restCapacity = kTextHelperCapacity);

// 1 when `needle` occurs anywhere in `text`, ignoring case.
int ContainsNoCase(const char* text, const char* needle);

// At the first match of `needle` (ignoring case), as many characters of `replacement`
// as the needle has are copied over the match; returns 1. Returns 0 and leaves the text
// unchanged when there is no match or the replacement is shorter than the needle.
int OverwriteSubstringNoCase(char* text, const char* needle, const char* replacement);

// Position of the n-th (from 1) `character` among all characters but the last; -1 when
// there are fewer.
int FindNthChar(const char* text, char character, int n);

// Every character below 32 other than CR and LF, among all characters but the last,
// becomes a space.
void BlankControlChars(char* text);

// Length of the first line with its line end: CR LF and LF CR count two, a lone CR or
// LF one. 0 when the text ends before any line end.
int FirstLineLength(const char* text);

// Skips leading characters below "!", copies up to CR, LF or the end (cut to the
// capacity) and removes trailing blanks from the copy. Returns 1.
int CopyTrimmedLine(const char* in, char* out, size_t outCapacity = kTextHelperCapacity);

// Replaces every `from` by `to`.
void ReplaceChar(char* text, char from, char to);

// The first exact occurrence of `needle` that lies wholly within the first `length`
// bytes of `buffer`, or nullptr.
const char* FindInBuffer(const char* buffer, const char* needle, size_t length);
char* FindInBuffer(char* buffer, const char* needle, size_t length);

// Position of the first NUL among the first `n` bytes; 0 when there is none.
size_t FindNulInBuffer(const char* buffer, size_t n);

// Remove leading / trailing blanks in place; return the text.
char* TrimLeft(char* text);
char* TrimRight(char* text);
