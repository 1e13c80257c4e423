// 8-bit text between Mac Roman and the Windows ANSI code page, with line ends changed
// on the way (Mac texts end lines with CR, Windows texts with CR LF). Captions, IPTC
// texts, file names and plate names arrive from both kinds of workstation.
//
// Conversions work in place on NUL-terminated text. The conversions towards Windows
// can lengthen a text (CR becomes CR LF) and take the capacity of the text's buffer.
#pragma once
#include <cstddef>
#include <cstdint>

// The four translation tables, built once for the whole process. The full tables map
// every Mac character that has an ANSI equivalent; the mixed ("Mixed Mac/Win") tables
// convert only 17 letters of the Nordic and German alphabets, so that a text in which
// some letters are already in the target set is brought into it without disturbing
// the rest.
struct MacCharTables {
  uint8_t macToAnsi[256];
  uint8_t ansiToMac[256];
  uint8_t macToAnsiMixed[256];
  uint8_t ansiToMacMixed[256];
  int built;
};

// Builds the tables on first use (thread-safe) and returns them.
const MacCharTables& BuildMacCharTables();

// Converts Mac text to ANSI in place through the full table; every CR becomes CR LF.
// `max` is the capacity of the buffer that holds the text. Conversion stops at the
// last character whose output still fits with the terminating NUL; characters after it
// are dropped. Returns the number of characters converted.
int MacToWinText(char* text, int max);

// The same through the mixed table; only a CR not followed by LF becomes CR LF.
void MacToWinTextNordic(char* text, int max);

// ANSI text to Mac in place through the full table; every CR LF becomes CR. Returns
// the new length.
int WinToMacText(char* text);

// The same through the mixed table.
void WinToMacTextNordic(char* text);

// Maps `length` bytes of `in` through `table` into `out`; CR LF becomes CR. Writes no
// terminator; `out` needs `length` bytes. Returns the output length.
int MapTextCrLfToCr(uint8_t* out, const uint8_t* in, int length, const uint8_t table[256]);

// Maps `length` bytes of `in` through `table` into `out`; a CR not followed by LF
// becomes CR LF. Writes no terminator; `out` needs 2 * `length` bytes. Returns the
// output length.
int MapTextCrToCrLf(uint8_t* out, const uint8_t* in, int length, const uint8_t table[256]);
