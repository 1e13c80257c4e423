// Names of separation profiles as typed into the new-profile wizard or handed to the
// profile editor: each becomes "<name>.prf" in the profiles folder and a 33-byte
// channel field, so it must be one plain file-name component of at most 32 characters.
#pragma once

constexpr int kMaxProfileNameChars = 32;

// True for 1..32 characters, not only blanks and dots, none below 32 nor \ / : * ? " < > |,
// no trailing blank or dot, and no device name ("CON", "CON.prf", "LPT1"...).
bool IsValidProfileName(const char* name);
