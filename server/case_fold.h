// Case folding of 8-bit text: one table of the upper-case form of every byte, built
// once at start-up from the user's code page, so that paths, name prefixes and
// category texts compare ignoring case the same way everywhere and without a system
// call per comparison. Until the system table is installed (and in the native build)
// the table folds the letters of Windows-1252.
#pragma once
#include <cstddef>
#include <cstdint>

struct CaseFoldTable {
  uint8_t upper[256];
};

// The Windows-1252 table: a-z, the accented small letters 224-254 but the division
// sign 247, and 154, 156, 158 and 255 become their capitals; every other byte stays.
void BuildWindows1252CaseFold(CaseFoldTable* table);

// The process-wide table; replaced only at start-up, before the processing thread runs.
const CaseFoldTable& GetCaseFold();
void SetCaseFold(const CaseFoldTable& table);
// Win32 build: installs the table that CharUpperBuffA gives for the user's code page.
void InstallSystemCaseFold();

// True when both texts are equal ignoring case.
bool FoldEquals(const CaseFoldTable& fold, const char* a, const char* b);
// True when the first `n` bytes of both texts are equal ignoring case (both at least n long).
bool FoldEqualsN(const CaseFoldTable& fold, const char* a, const char* b, size_t n);
// True when `text` begins with `prefix`, ignoring case.
bool FoldStartsWith(const CaseFoldTable& fold, const char* text, const char* prefix);
