// The backslash coding that INI values carry, so that a text of several lines fits on
// one line of the file: CR becomes "\", CR LF and a lone LF become "\\". Reading turns
// each backslash into CR and a backslash right after it into LF, so path values (whose
// backslashes must stay) are read without decoding.
#pragma once
#include <cstddef>

// Longest text written with WriteIniText; longer texts are cut to it before coding.
constexpr size_t kMaxWrittenIniText = 499;
// Longest value read back; longer values are cut to it.
constexpr size_t kMaxReadIniText = 399;

// Room a coded copy of an n-character text needs: coding at most doubles the text, and
// the protecting quotes (below) and the NUL add three.
constexpr size_t IniValueRoom(size_t n) { return 2 * n + 3; }

// Codes the first `length` characters of `text` into `out` (capacity `room`, at least
// IniValueRoom(length)); the result is NUL-terminated and its length returned. A text
// that does not fit is cut at the last character whose coding fits.
size_t EncodeIniText(const char* text, size_t length, char* out, size_t room);

// Decodes a NUL-terminated value in place (the text never grows); returns its length.
size_t DecodeIniText(char* text);

// The profile reader drops blanks at both ends of a value and one pair of quotes around
// it. A value that would lose something that way is put in double quotes, which the
// reader removes again. Works in place on a NUL-terminated value in a buffer of
// `room` bytes; returns the new length (unchanged when there is no room).
size_t ProtectIniValue(char* value, size_t room);
