// The language texts by key name, for the base services that name their texts by the
// INI key ("IDS_BADCHANNEL") rather than by the key's constant.
#pragma once

#include "base/language_keys.h"

// The key of that name; false when the key table has no such key.
bool FindLanguageKey(const char* name, LanguageKey* key);

// LanguageText of the named key, or `englishDefault` when the table has no such key.
const char* LanguageTextByName(const char* name, const char* englishDefault);
