/*
 * Looks a dialog kind up in a fixed table and turns its row into a filter list or a default
 * extension; a kind without a row gets neither.
 */
#include "file_dialog_kinds.h"

#include <cstring>

namespace {

struct KindFilter {
  int kind;
  const char* pairs[4];  // display text, pattern, ...; unused slots null
  const char* extension;
};

constexpr KindFilter kKinds[] = {
    {kFileDialogConfiguration, {"(*.SCD)", "*.scd", "(*.*)", "*.*"}, "scd"},
    {kFileDialogProfileGroup, {"(*.PGP)", "*.pgp", "(*.*)", "*.*"}, "pgp"},
    {kFileDialogAnyFile, {"(*.*)", "*.*", nullptr, nullptr}, nullptr},
};

const KindFilter* FindKind(int kind) {
  for (const KindFilter& entry : kKinds) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

}  // namespace

bool BuildFileDialogFilter(int kind, char (&filter)[kFileDialogFilterSize]) {
  // Supplies every NUL of the list, since only the characters are copied below.
  std::memset(filter, 0, sizeof filter);
  const KindFilter* entry = FindKind(kind);
  if (!entry) return false;
  size_t at = 0;
  for (const char* text : entry->pairs) {
    if (!text) break;
    const size_t length = std::strlen(text);
    // The 2 covers the text's own NUL and the list's: configuration files take 8 + 6 + 6 + 4 = 24
    // bytes, and the zero at index 24 ends the list.
    if (at + length + 2 > sizeof filter) break;  // keeps the closing empty string
    std::memcpy(filter + at, text, length);
    at += length + 1;
  }
  return true;
}

const char* FileDialogDefaultExtension(int kind) {
  const KindFilter* entry = FindKind(kind);
  return entry ? entry->extension : nullptr;
}
