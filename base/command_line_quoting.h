// Command lines for programs started without a shell: each argument quoted by the
// rules the C runtime and CommandLineToArgvW read back, so a name holding blanks,
// quotes, backslashes or shell characters (& | % < >) reaches the program as exactly
// one argument and runs nothing else.
#pragma once
#include <cstddef>

// Appends `prefix` (taken as it is, e.g. "/NAME:") and `argument` in double quotes:
// a run of backslashes before a quote or the closing quote is doubled, each quote
// escaped by a backslash. A blank separates it from what `out` held. False, with `out`
// unchanged, when it does not fit `outBytes`.
bool AppendQuotedArgument(char* out, size_t outBytes, const char* prefix, const char* argument);

// Reads the next argument of `*cursor` by the same rules into `out` (cut to fit) and
// moves the cursor past it; false when only blanks are left.
bool NextCommandArgument(const char** cursor, char* out, size_t outBytes);
