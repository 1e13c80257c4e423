// What the program shell reaches of the windows built above it (the setup windows and
// the first-start wizard). The shell calls them only through these hooks, which start
// as the stand-ins and are set by InstallUpperLayers before any window exists.
#pragma once

#include <windows.h>

struct UpperLayerHooks {
  WNDPROC setupWindowProc;       // the Configuration page, class "MySetupClass"
  WNDPROC channelPanelProc;      // "MyConvSetup1Class"
  WNDPROC errorFolderPanelProc;  // "MyConvSetup3Class"
  WNDPROC filePurgePanelProc;    // "MyFileMgrSetupClass"
  // The first-start wizard; answers a FirstStartOutcome (stand_ins_win32.h).
  int (*runFirstStartWizard)(HWND owner);
};

const UpperLayerHooks& GetUpperLayerHooks();
void SetUpperLayerHooks(const UpperLayerHooks& hooks);

// Defined by the setup layer, linked into the program only: sets the hooks to the
// setup windows. Called once by WinMain before the window classes are registered.
void InstallUpperLayers();
