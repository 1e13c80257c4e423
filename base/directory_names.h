// The default folder names of new channels (error, unknown-files and bad-routing
// folders), read from the INI section "DIRECTORIES" when the configuration is loaded.
// They are paths, so they are read and written back raw: "ERRORS\NEW" stays
// "ERRORS\NEW".
#pragma once

#include "ini_store.h"

constexpr const char* kDirectoriesSection = "DIRECTORIES";

enum DirectoryName { kErrorDirName, kUnknownDirName, kBadRoutingDirName, kDirectoryNameCount };

// The name read last (at most 399 characters), or its default before any load:
// "ERRORS", "UNKNOWN FILES", "BAD ROUTING".
const char* GetDirectoryName(DirectoryName which);

// Reads the three keys raw; an empty or missing key takes its default, written back.
void LoadDirectoryNamesFrom(IniStore& store);

// Win32 only (ini_access_win32.cpp): the same over the program's INI file. The
// configuration store calls it when it loads the configuration.
void LoadDirectoryNames();
