// Binds the setup windows into the program shell.
#include "server/upper_layer_hooks_win32.h"
#include "setup/setup_wizard_win32.h"

void InstallUpperLayers() {
  UpperLayerHooks hooks = GetUpperLayerHooks();
  hooks.runFirstStartWizard = RunFirstStartWizardForShell;
  SetUpperLayerHooks(hooks);
}
