// Ignoring case in the names and codes that routing and category translation compare
// (file-name prefixes, IPTC categories, search words): one 256-entry table that maps
// every character to its capital. Until start-up installs the one of the user's code
// page, the table folds the letters of Windows-1252.
#pragma once
#include <cstddef>
#include <cstdint>

// Installs a table (entry 0 must stay 0); null restores the Windows-1252 one.
void SetNameFoldTable(const uint8_t table[256]);
// Win32 only (name_fold_win32.cpp): the table of the user's code page, built with the
// platform's upper-casing of every character.
void InstallSystemNameFold();

uint8_t FoldNameChar(uint8_t c);
// The two texts of `length` characters are equal ignoring case.
bool FoldedEqual(const char* a, const char* b, size_t length);
// The NUL-terminated texts are equal ignoring case.
bool FoldedEqual(const char* a, const char* b);
// True when `word` (NUL-terminated, not empty) occurs anywhere in the `length` bytes,
// ignoring case; the bytes may hold NULs.
bool FoldedContains(const uint8_t* bytes, size_t length, const char* word);
