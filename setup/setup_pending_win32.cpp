// Entry points of setup windows and of the profile editor that are not built yet: each
// answers the way a cancelled dialog does, so a caller changes nothing.
#include "setup/profile_combo_win32.h"
#include "setup/setup_dialogs_win32.h"

int RunSetupWizard(HWND) { return 0; }
int SelectFolder(HWND, const char*, const char*, char* outFolder, size_t outBytes, int32_t*, int32_t*, int32_t*,
                 int32_t*) {
  if (outFolder && outBytes) outFolder[0] = '\0';
  return 0;
}
void RegisterMacTypeCreator(const char*, const char*, const char*, const char*) {}
void RegisterMacExtension(const char*, const char*) {}
bool AreMacFileServicesPresent() { return false; }

void FillProfileCombo(HWND) {}
void DrawProfileComboItem(const DRAWITEMSTRUCT*) {}
void BuildProfileTypeTexts() {}
void GetProfileComboName(char* out, size_t outBytes, int) {
  if (out && outBytes) out[0] = '\0';
}
void SelectProfileInCombo(HWND, const char*) {}
