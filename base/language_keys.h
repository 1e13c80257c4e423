// The keys of every language text and of the menu texts, with their English defaults.
// A text is named by its key's constant (LanguageText(IDS_YES)); nothing is looked up by
// name at run time. The key names are the INI keys, so no other header may define an
// IDS_ macro.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr const char* kProgramIniName = "Platewell.INI";
constexpr const char* kWindowStringsSection = "WINDOWSTRINGS";
constexpr const char* kMenuStringsSection = "MENUSTRINGS";

// When a text is loaded: before the main window, with the main menu, with the profile
// editor's texts, and last the profile editor's test tones.
enum LanguageGroup : uint8_t { kStartupTexts, kMainTexts, kProfileEditorTexts, kTestToneTexts };

enum LanguageKey : uint16_t {
#define LANGUAGE_KEY(group, key, text) key,
#include "language_keys.inc"
#undef LANGUAGE_KEY
  kLanguageKeyCount
};

struct LanguageKeyEntry {
  const char* key;
  const char* defaultText;
  LanguageGroup group;
};

// All keys in loading order, indexed by LanguageKey.
extern const LanguageKeyEntry kLanguageKeys[kLanguageKeyCount];

// The menu texts of "MENUSTRINGS", in loading order.
enum MenuText : uint8_t {
  kMenuNew,
  kMenuOpen,
  kMenuSave,
  kMenuPrint,
  kMenuExit,
  kMenuFile,
  kMenuAbout,
  kMenuTextCount
};

struct MenuTextEntry {
  const char* key;
  const char* defaultText;
};
extern const MenuTextEntry kMenuTexts[kMenuTextCount];

// The main menu, top to bottom. An about item shows its text followed by " Platewell...".
enum MenuEntryKind : uint8_t { kMenuPopup, kMenuItem, kMenuSeparator, kMenuAboutItem };

struct MainMenuEntry {
  MenuEntryKind kind;
  uint16_t commandId;  // 0 for popups and separators
  MenuText text;       // unused for separators
};
constexpr size_t kMainMenuEntryCount = 10;
extern const MainMenuEntry kMainMenuLayout[kMainMenuEntryCount];
constexpr const char* kAboutItemSuffix = " Platewell...";
