// Process-wide tables that a configuration load fills from the INI file and that a
// new channel copies: the text character map, the file-name character map and the
// default names of a new channel's error, unknown-files and bad-routing folders.
// Before any load the text map is the identity, the file-name map is empty and the
// folder names are "ERRORS", "UNKNOWN FILES" and "BAD ROUTING".
#pragma once
#include <cstdint>

constexpr int kDefaultFolderNameBytes = 256;

enum DefaultFolderKind { kDefaultErrorFolder = 0, kDefaultUnknownFolder = 1, kDefaultBadRoutingFolder = 2 };

// Entry i is the character that text character i becomes.
const uint8_t* GetTextMapTable();
// Entry i is the replacement (at most 3 characters) of character i in file names.
const char (*GetFileMapTable())[4];
const char* GetDefaultFolderName(int kind);

// Reads "CHAR_MAPPING" and "DIRECTORIES" through the installed INI reader.
void ReadConfigurationIniTables();
// Back to the state before any load (tests).
void ResetConfigurationIniTables();
