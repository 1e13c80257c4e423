/*
 * Loads the language texts from an INI store and hands them out by key. LoadLanguageGroup reads
 * each text through LoadTextInto, which puts a heap copy on a linked chain and its address in
 * `g_texts`; LanguageText and LanguageFormat read that table and fall back to the built-in
 * default. FreeWindowStrings releases the whole chain at once, so no copy is freed singly.
 */
#include "language_strings.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "format_conversions.h"
#include "ini_text.h"
#include "memory.h"
#include "unique_name.h"

namespace {

// Each copy is preceded by a link to the copy made before it.
struct ChainedText {
  ChainedText* previous;
  char text[1];
};

std::mutex g_chainLock;
ChainedText* g_lastCopy = nullptr;

const char* g_texts[kLanguageKeyCount] = {};
bool g_formatSafe[kLanguageKeyCount] = {};

}  // namespace

const char* CopyToStringChain(const char* text) {
  const size_t length = std::strlen(text);
  // The struct's one-character array is only a placeholder: the block holds the link, the
  // characters and the NUL, so "Yes" takes 12 bytes where the link takes 8.
  const size_t bytes = offsetof(ChainedText, text) + length + 1;
  auto* copy = static_cast<ChainedText*>(std::malloc(bytes));
  if (!copy) RaiseOutOfMemoryStop(bytes);
  std::memcpy(copy->text, text, length + 1);
  std::lock_guard<std::mutex> hold(g_chainLock);
  copy->previous = g_lastCopy;
  g_lastCopy = copy;
  return copy->text;
}

size_t FreeWindowStrings() {
  std::lock_guard<std::mutex> hold(g_chainLock);
  // Cleared before the copies go, so later lookups find the default. Pointers that LoadTextInto
  // stored elsewhere are not reset here.
  for (auto& text : g_texts) text = nullptr;
  size_t freed = 0;
  while (g_lastCopy) {
    ChainedText* previous = g_lastCopy->previous;
    std::free(g_lastCopy);
    g_lastCopy = previous;
    ++freed;
  }
  return freed;
}

const char* LanguageText(LanguageKey key) {
  if (key >= kLanguageKeyCount) return "";
  return g_texts[key] ? g_texts[key] : kLanguageKeys[key].defaultText;
}

const char* LanguageFormat(LanguageKey key) {
  if (key >= kLanguageKeyCount) return "";
  // A translation whose conversions differ from the default's would make printf read the wrong
  // arguments, so the default is used instead.
  return g_texts[key] && g_formatSafe[key] ? g_texts[key] : kLanguageKeys[key].defaultText;
}

void LoadTextInto(IniStore& store, const char* section, const char* key, const char* defaultText, const char** target,
                  bool raw) {
  char value[kIniTextRoom];
  const bool defaulted = LoadIniTextWithDefault(store, section, key, defaultText, value, raw);
  *target = CopyToStringChain(defaulted ? defaultText : value);
}

void LoadLanguageGroup(IniStore& store, LanguageGroup group) {
  for (size_t i = 0; i < kLanguageKeyCount; ++i) {
    const LanguageKeyEntry& entry = kLanguageKeys[i];
    if (entry.group != group) continue;
    LoadTextInto(store, kWindowStringsSection, entry.key, entry.defaultText, &g_texts[i], false);
    g_formatSafe[i] = FormatConversionsMatch(g_texts[i], entry.defaultText) != 0;
  }
  // Must follow the loop, which loads IDS_NUMBER if it belongs to this group.
  if (group == kMainTexts) SetUniqueNameSeparator(LanguageText(IDS_NUMBER));
}

void LoadMenuTexts(IniStore& store, char (*texts)[kIniTextRoom]) {
  for (size_t i = 0; i < kMenuTextCount; ++i) {
    if (LoadIniTextWithDefault(store, kMenuStringsSection, kMenuTexts[i].key, kMenuTexts[i].defaultText, texts[i],
                               false)) {
      std::strncpy(texts[i], kMenuTexts[i].defaultText, kIniTextRoom - 1);
      texts[i][kIniTextRoom - 1] = '\0';
    }
  }
}
