// Entry points of setup windows and of the profile editor that are not built yet: each
// answers the way a cancelled dialog does, so a caller changes nothing.
#include "setup/profile_combo_win32.h"
#include "setup/setup_dialogs_win32.h"


void FillProfileCombo(HWND) {}
void DrawProfileComboItem(const DRAWITEMSTRUCT*) {}
void BuildProfileTypeTexts() {}
void GetProfileComboName(char* out, size_t outBytes, int) {
  if (out && outBytes) out[0] = '\0';
}
void SelectProfileInCombo(HWND, const char*) {}
