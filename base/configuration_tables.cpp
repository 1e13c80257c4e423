/*
 * Holds three static tables that start with built-in defaults and are overwritten in place by
 * ReadConfigurationIniTables, using whichever INI reader is installed at that moment. The getters
 * return pointers into the tables, so a pointer taken earlier shows the new values after a load or
 * reset. Nothing locks them.
 */
#include "base/configuration_tables.h"

#include <cstdio>
#include <cstring>

#include "base/configuration_services.h"

namespace {

uint8_t g_textMap[256];
char g_fileMap[256][4];
char g_folderNames[3][kDefaultFolderNameBytes];

struct FolderKey {
  const char* key;
  const char* fallback;
};
// In DefaultFolderKind order.
const FolderKey kFolderKeys[3] = {
    {"ERROR_DIR", "ERRORS"}, {"UNKNOWN_DIR", "UNKNOWN FILES"}, {"BADROUTING_DIR", "BAD ROUTING"}};

void SetDefaults() {
  for (int i = 0; i < 256; ++i) g_textMap[i] = static_cast<uint8_t>(i);
  std::memset(g_fileMap, 0, sizeof g_fileMap);
  for (int k = 0; k < 3; ++k) std::snprintf(g_folderNames[k], kDefaultFolderNameBytes, "%s", kFolderKeys[k].fallback);
}

// Its constructor fills the defaults during static initialisation, with no call needed from
// start-up code.
struct Initialiser {
  Initialiser() { SetDefaults(); }
} g_initialiser;

}  // namespace

const uint8_t* GetTextMapTable() { return g_textMap; }

const char (*GetFileMapTable())[4] { return g_fileMap; }

// An unknown kind gives an empty text, not null.
const char* GetDefaultFolderName(int kind) { return kind >= 0 && kind < 3 ? g_folderNames[kind] : ""; }

void ReadConfigurationIniTables() {
  ConfigurationIniReader* ini = GetConfigurationServices().ini;
  char key[32];
  char text[400];
  for (int i = 0; i < 256; ++i) {
    std::snprintf(key, sizeof key, "TEXTMAP_%i", i);
    const int value = ini->ReadInteger("CHAR_MAPPING", key, i);
    // A value that does not fit a byte leaves the character unchanged: 300 under TEXTMAP_65 stores
    // 65.
    g_textMap[i] = static_cast<uint8_t>(value >= 0 && value <= 255 ? value : i);
    std::snprintf(key, sizeof key, "FILEMAP_%i", i);
    // Emptied first, so a reader that writes nothing cannot pass on the previous entry's text.
    text[0] = 0;
    ini->ReadText("CHAR_MAPPING", key, text, sizeof text);
    text[sizeof text - 1] = 0;
    // Four zeroed bytes and at most three copied keep the entry terminated: "abcde" is stored as
    // "abc".
    std::memset(g_fileMap[i], 0, 4);
    for (int c = 0; c < 3 && text[c]; ++c) g_fileMap[i][c] = text[c];
  }
  for (int k = 0; k < 3; ++k) {
    text[0] = 0;
    ini->ReadTextWithDefault("DIRECTORIES", kFolderKeys[k].key, kFolderKeys[k].fallback, text, sizeof text);
    text[sizeof text - 1] = 0;
    std::snprintf(g_folderNames[k], kDefaultFolderNameBytes, "%s", text);
  }
}

void ResetConfigurationIniTables() { SetDefaults(); }
