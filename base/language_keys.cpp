/*
 * Defines the constant tables behind the language keys and the main menu. language_keys.inc is
 * expanded here into entries and in the header into the enum, which keeps each key's value equal
 * to its index.
 */
#include "language_keys.h"

const LanguageKeyEntry kLanguageKeys[kLanguageKeyCount] = {
#define LANGUAGE_KEY(group, key, text) {#key, text, group},
#include "language_keys.inc"
#undef LANGUAGE_KEY
};

const MenuTextEntry kMenuTexts[kMenuTextCount] = {
    {"IDM_NEW", "&New Configuration"},
    {"IDM_OPEN", "&Open Configuration"},
    {"IDM_SAVE", "&Save Configuration as.."},
    {"IDM_PRINT", "&Print Configuration"},
    {"IDM_EXIT", "E&xit"},
    {"IDM_FILE", "&File"},
    {"IDM_ABOUT", "About"},
};

// Items and separators belong to the nearest popup above them, so order matters.
const MainMenuEntry kMainMenuLayout[kMainMenuEntryCount] = {
    {kMenuPopup, 0, kMenuFile},        {kMenuItem, 201, kMenuNew},     {kMenuItem, 202, kMenuOpen},
    {kMenuItem, 203, kMenuSave},       {kMenuSeparator, 0, kMenuFile}, {kMenuItem, 204, kMenuPrint},
    {kMenuSeparator, 0, kMenuFile},    {kMenuItem, 205, kMenuExit},    {kMenuPopup, 0, kMenuAbout},
    {kMenuAboutItem, 302, kMenuAbout},
};
