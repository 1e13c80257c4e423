// Checks of what an operator types into the setup windows, before it reaches a record:
// whole numbers in a range, names that must stay one file-name component, and full
// paths that must fit a 256-byte field. Core: text in, verdict out; the windows show
// the boxes.
#pragma once
#include <cstdint>

enum class NumberEntry { kValid, kNotANumber, kOutOfRange };

// Reads a whole decimal number from `text` (blanks around it allowed, no sign, no other
// characters). Empty text counts as 0. The number is in *value when the answer is kValid;
// kOutOfRange when it is a number outside minimum..maximum.
NumberEntry ParseNumberEntry(const char* text, int64_t minimum, int64_t maximum, int64_t* value);

// The number of decimal digits of `maximum` (at least 1): the edit limit of a whole
// non-negative number field.
int DigitsOf(int64_t maximum);

// True when `text` holds none of \ / : * ? " < > | and no byte below 32: it can be
// added to a file name without leaving the folder or naming a stream.
bool IsNameTextAllowed(const char* text);

// A routing subfolder: levels apart by single "\", none empty, "." or "..", no leading
// or trailing "\", and no character IsNameTextAllowed refuses. Empty is allowed (no
// subfolder).
bool IsSubfolderTextAllowed(const char* text);

// A full path that fits a 256-byte field: at most 255 characters, "X:\..." or
// "\\server\share...". Empty is allowed only when `emptyAllowed`.
bool IsStorablePath(const char* text, bool emptyAllowed);
