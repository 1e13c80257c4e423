// Binds the setup windows into the program shell.
#include "server/upper_layer_hooks_win32.h"
#include "setup/setup_state_win32.h"
#include "setup/setup_wizard_win32.h"

// Starts from the hooks already installed and replaces five of them, so the other entries keep
// their values when the whole set is written back.
void InstallUpperLayers() {
  UpperLayerHooks hooks = GetUpperLayerHooks();
  hooks.setupWindowProc = SetupWndProc;
  hooks.channelPanelProc = ChannelPanelWndProc;
  hooks.errorFolderPanelProc = CommonErrorFolderPanelWndProc;
  hooks.filePurgePanelProc = FilePurgePanelWndProc;
  hooks.runFirstStartWizard = RunFirstStartWizardForShell;
  SetUpperLayerHooks(hooks);
}
