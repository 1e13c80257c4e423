// What the program shell calls of windows and dialogs that are not built yet. Each
// stand-in is named for what it stands in for and keeps the shell running the way
// the finished part will let it; the part, once built, takes its place at the one
// call site that names the stand-in.
#pragma once

#include <windows.h>

#include "base/configuration_services.h"

// The window procedure of every class whose own procedure is not built yet (the
// Configuration and Statistics pages, the setup panels): the class's background and
// nothing else.
LRESULT CALLBACK StandInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

enum FirstStartOutcome { kFirstStartCompleted = 0, kFirstStartCancelled = 1, kFirstStartSkipped = 2 };
// The first-start wizard is not built: notes that it was skipped and answers so, so
// that the program runs on without a common root folder.
int RunFirstStartWizardStandIn(HWND owner);

// The spin-button class is registered with its control once it is built.
void RegisterSpinControlStandIn(HINSTANCE instance);

// The colour layer's profile reader, once it is built; until then none, which makes
// configuration loads skip the ICC checks and the export of converted profile groups.
ConfigurationProfileReader* ProfileReaderStandIn();
