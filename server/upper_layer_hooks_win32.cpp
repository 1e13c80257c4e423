/*
 * Holds the single table of hooks; SetUpperLayerHooks copies over it, so a reference handed out
 * earlier shows the new hooks.
 */
#include "server/upper_layer_hooks_win32.h"

#include "server/stand_ins_win32.h"

namespace {

UpperLayerHooks g_hooks = {StandInWindowProc, StandInWindowProc, StandInWindowProc, StandInWindowProc,
                           RunFirstStartWizardStandIn};

}  // namespace

const UpperLayerHooks& GetUpperLayerHooks() { return g_hooks; }

void SetUpperLayerHooks(const UpperLayerHooks& hooks) { g_hooks = hooks; }
