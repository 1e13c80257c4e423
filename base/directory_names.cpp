/*
 * Keeps the current folder names in a static table that starts with the defaults and is refilled
 * on loading. The enum value indexes both kDirectoryKeys and g_names, so their rows must stay in
 * enum order.
 */
#include "directory_names.h"

#include <cstring>

#include "ini_text.h"

namespace {

struct DirectoryKey {
  const char* key;
  const char* defaultName;
};

const DirectoryKey kDirectoryKeys[kDirectoryNameCount] = {
    {"ERROR_DIR", "ERRORS"},
    {"UNKNOWN_DIR", "UNKNOWN FILES"},
    {"BADROUTING_DIR", "BAD ROUTING"},
};

char g_names[kDirectoryNameCount][kIniTextRoom] = {"ERRORS", "UNKNOWN FILES", "BAD ROUTING"};

}  // namespace

// The pointer leads into g_names, so a later load changes the text behind it.
const char* GetDirectoryName(DirectoryName which) { return which < kDirectoryNameCount ? g_names[which] : ""; }

void LoadDirectoryNamesFrom(IniStore& store) {
  for (int i = 0; i < kDirectoryNameCount; ++i) {
    const DirectoryKey& entry = kDirectoryKeys[i];
    LoadIniTextWithDefault(store, kDirectoriesSection, entry.key, entry.defaultName, g_names[i], true);
  }
}
