// The main window: three page tabs over one page window, and the File menu.
#pragma once

#include <windows.h>

// Command ids of the File and About menus.
enum MainMenuCommand {
  kCommandNew = 201,
  kCommandOpen = 202,
  kCommandSaveAs = 203,
  kCommandPrint = 204,
  kCommandExit = 205,
  kCommandAbout = 302,
};

// The page window: a child of the current page's class at (6, 31), 626 x 404.
constexpr int kPageLeft = 6;
constexpr int kPageTop = 31;
constexpr int kPageWidth = 626;
constexpr int kPageHeight = 404;

// Creates the main window (hidden): class and caption "Platewell", a caption, system
// menu and minimize box, no maximize box and no sizing frame, placed for the shell.
HWND CreateMainWindow(HINSTANCE instance, int shellGeneration);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The page window is destroyed before the working configuration is replaced and made
// again afterwards.
void DestroyPageWindow();
void RecreatePageWindow(HWND window);
int GetCurrentPage();
