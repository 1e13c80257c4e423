// The setup windows' state for the whole process, so that a reopened Configuration
// page shows the same tab and the same selections.
#pragma once

#include <windows.h>

#include "base/configuration_block.h"

enum SetupTab { kTabChannels = 0, kTabErrorFolders = 1, kTabFilePurging = 2, kSetupTabCount = 3 };

struct SetupWindowState {
  int currentTab = kTabChannels;
  int selectedChannel = 0;
  int selectedPurge = 0;
};

SetupWindowState& SetupState();

// The window procedures bound into the shell.
LRESULT CALLBACK SetupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChannelPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CommonErrorFolderPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FilePurgePanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Commands of the setup window: 4, 5, 6 choose tab 0, 1, 2.
void HandleSetupWindowCommand(HWND window, int id, int code);

// The common error folders panel's fill, enable and command routines.
void FillErrorFolderPanel(ConfigurationBlock* configuration);
void EnableErrorFolderControls(bool enable);
void HandleErrorFolderCommand(HWND window, int id, int code);
LRESULT ErrorFolderPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
