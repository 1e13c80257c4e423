/*
 * Connects the language texts to the program's INI file and builds the window's main menu from
 * them. LoadStartupStrings loads the startup group alone; BuildMainMenuAndStrings puts the menu in
 * place first and then loads the remaining groups.
 */
#include <windows.h>

#include <string>

#include "ini_access.h"
#include "language_strings.h"

namespace {

// Builds the main menu from its layout table and the loaded menu texts.
HMENU BuildMainMenu(const char (*texts)[kIniTextRoom]) {
  HMENU bar = CreateMenu();
  HMENU popup = nullptr;
  for (const MainMenuEntry& entry : kMainMenuLayout) {
    const char* text = texts[entry.text];
    switch (entry.kind) {
      case kMenuPopup:
        popup = CreatePopupMenu();
        // The popup is attached while still empty; the entries that follow are added through the
        // same handle.
        AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
        break;
      case kMenuItem:
        AppendMenuA(popup, MF_STRING, entry.commandId, text);
        break;
      case kMenuSeparator:
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        break;
      case kMenuAboutItem:
        // AppendMenuA copies the text, so the temporary string may end with this statement.
        AppendMenuA(popup, MF_STRING, entry.commandId, (std::string(text) + kAboutItemSuffix).c_str());
        break;
    }
  }
  return bar;
}

}  // namespace

void LoadStartupStrings() {
  ProfileIniStore store(GetProgramIniPath());
  LoadLanguageGroup(store, kStartupTexts);
}

void BuildMainMenuAndStrings(void* mainWindow) {
  ProfileIniStore store(GetProgramIniPath());
  char texts[kMenuTextCount][kIniTextRoom];
  LoadMenuTexts(store, texts);
  HWND window = static_cast<HWND>(mainWindow);
  HMENU menu = BuildMainMenu(texts);
  HMENU old = GetMenu(window);
  SetMenu(window, menu);
  // SetMenu does not destroy the menu it replaces, so the old one is destroyed here, once the
  // window no longer uses it.
  if (old) DestroyMenu(old);
  DrawMenuBar(window);
  LoadLanguageGroup(store, kMainTexts);
  LoadLanguageGroup(store, kProfileEditorTexts);
  LoadLanguageGroup(store, kTestToneTexts);
}
