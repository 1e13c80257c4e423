// Text through the platform's code pages and locale: the DOS (OEM) code page, the
// Mac-to-DOS conversions built on it, and locale-aware casing and comparison.
// Implemented in the Win32 build only.
#pragma once

// ANSI to OEM in place; returns the new length.
int WinToOemTextLen(char* text);
// OEM to ANSI in place; returns the new length.
int OemToWinTextLen(char* text);
// The platform conversions between two buffers (`destination` as long as `source`);
// return the platform's result.
int WinToOemText(const char* source, char* destination);
int OemToWinText(const char* source, char* destination);

// MacToWinText (text, max), then ANSI to OEM. `max` is the capacity of the buffer;
// returns the number of characters converted.
int MacToOemText(char* text, int max);
// OEM to ANSI, then WinToMacText, on the text cut to `max` - 1 characters; returns the
// new length.
int OemToMacText(char* text, int max);

// Locale-aware upper- and lower-casing in place.
void UpperCaseText(char* text);
void LowerCaseText(char* text);

// The whole text `a` against the first `n` characters of `b` (all of `b` when it is
// shorter or `n` is negative), ignoring case, in the system default locale: -1, 0 or 1.
int CompareTextNoCase(const char* a, const char* b, int n);
