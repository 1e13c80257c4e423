// Entry points of setup windows and of the profile editor that are not built yet: each
// answers the way a cancelled dialog does, so a caller changes nothing.
#include "profile_editor/profile_editor_win32.h"
#include "setup/profile_combo_win32.h"
#include "setup/setup_dialogs_win32.h"

int EditChannelOptions(HWND, ChannelCopy*) { return 0; }
int EditFileFormatOptions(HWND, ChannelCopy*) { return 0; }
int RunImageOptionsForChannel(HWND, ChannelCopy*) { return 0; }
void RunNewChannelWizard(HWND) {}
int PromptText(HWND, const char*, const char*, char*) { return 0; }
int AskYesNo(HWND, const char*, const char*) { return 0; }
int AskYesNoCancel(HWND, const char*, const char*) { return IDCANCEL; }
int EditCharTranslation(HWND, const char*, ChannelCopy*) { return 0; }
int EditCharSubstitution(HWND, const char*, ChannelCopy*) { return 0; }
INT_PTR CALLBACK TextOptionsPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK AutoPrintPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK CaptionPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void FillProfileCombo(HWND) {}
void DrawProfileComboItem(const DRAWITEMSTRUCT*) {}
void BuildProfileTypeTexts() {}
void GetProfileComboName(char* out, size_t outBytes, int) {
  if (out && outBytes) out[0] = '\0';
}
void SelectProfileInCombo(HWND, const char*) {}

int EditProfile(HWND, const char*, char*, MonitorRecord*) { return 0; }
int CreateNewProfile(HWND, const char*, char*, MonitorRecord*) { return 0; }
