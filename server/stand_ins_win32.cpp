/*
 * Gives minimal answers to the program shell: default window handling, a skipped wizard, an empty
 * registration and a null profile reader.
 */
#include "server/stand_ins_win32.h"

LRESULT CALLBACK StandInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

int RunFirstStartWizardStandIn(HWND) {
  OutputDebugStringA("Platewell: no common root folder; the first-start wizard is skipped\n");
  return kFirstStartSkipped;
}

void RegisterSpinControlStandIn(HINSTANCE) {}

ConfigurationProfileReader* ProfileReaderStandIn() { return nullptr; }
