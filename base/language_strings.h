// The language strings: one text per key, loaded once at start-up from the program's
// INI file with a built-in English default for every key. A key the file lacks (or
// holds empty) is written back with its default, so after the first start the file
// lists every text and can be translated in place.
//
// Texts are loaded on the user-interface thread before the processing thread exists
// and only read afterwards, from any thread.
#pragma once
#include <cstddef>

#include "ini_store.h"
#include "ini_text.h"
#include "language_keys.h"

// The text of a key: the loaded text, or the built-in default before loading.
const char* LanguageText(LanguageKey key);
// The text of a key for use as a printf format: the loaded text only when its
// conversions match the default's (FormatConversionsMatch), else the default.
const char* LanguageFormat(LanguageKey key);

// Loads every text of `group` in table order from the store's "WINDOWSTRINGS" section.
// After the main texts, the unique-name separator is set from IDS_NUMBER.
void LoadLanguageGroup(IniStore& store, LanguageGroup group);

// Loads the menu texts of "MENUSTRINGS" in table order into `texts`, each written back
// with its default when missing.
void LoadMenuTexts(IniStore& store, char (*texts)[kIniTextRoom]);

// Loads one text and stores a chained heap copy of it in `*target`: the value read
// (decoded unless `raw`), or when that is empty the default as given, which is then
// written back under the key.
void LoadTextInto(IniStore& store, const char* section, const char* key, const char* defaultText, const char** target,
                  bool raw);

// A heap copy of `text` on the string chain. The copies come from the heap directly, not
// from MemAlloc, so they stay out of the memory counters; an exhausted heap ends in the
// out-of-memory stop.
const char* CopyToStringChain(const char* text);

// Frees every chained copy; the language texts fall back to their defaults. Returns
// the number of copies freed. Called at exit.
size_t FreeWindowStrings();

// Win32 only (language_strings_win32.cpp), over the program's INI file:
// the texts needed before the main window exists (the startup group)...
void LoadStartupStrings();
// ...and, once the main window exists, its menu (set and drawn at once) and every
// other text: the main group, the profile editor's texts and its test tones.
// `mainWindow` is the window's HWND.
void BuildMainMenuAndStrings(void* mainWindow);
