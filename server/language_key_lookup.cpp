/*
 * Finds a language key by its name with a binary search over an index sorted by name, since the
 * key table itself is indexed by the key's constant.
 */
#include "server/language_key_lookup.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/language_strings.h"

namespace {

bool NameBefore(LanguageKey a, LanguageKey b) { return std::strcmp(kLanguageKeys[a].key, kLanguageKeys[b].key) < 0; }

// The keys sorted by name, made once (the table is constant).
const std::array<LanguageKey, kLanguageKeyCount>& KeysByName() {
  static const std::array<LanguageKey, kLanguageKeyCount> sorted = [] {
    std::array<LanguageKey, kLanguageKeyCount> keys;
    // The cast needs the constants to run from 0 to kLanguageKeyCount - 1 without gaps.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<LanguageKey>(i);
    std::sort(keys.begin(), keys.end(), NameBefore);
    return keys;
  }();
  return sorted;
}

}  // namespace

bool FindLanguageKey(const char* name, LanguageKey* key) {
  if (!name) return false;
  const auto& keys = KeysByName();
  const auto found = std::lower_bound(keys.begin(), keys.end(), name, [](LanguageKey k, const char* wanted) {
    return std::strcmp(kLanguageKeys[k].key, wanted) < 0;
  });
  // The search stops at the first name not below the wanted one, so a missing name lands on its
  // successor or on the end.
  if (found == keys.end() || std::strcmp(kLanguageKeys[*found].key, name) != 0) return false;
  if (key) *key = *found;
  return true;
}

const char* LanguageTextByName(const char* name, const char* englishDefault) {
  LanguageKey key;
  return FindLanguageKey(name, &key) ? LanguageText(key) : englishDefault;
}
