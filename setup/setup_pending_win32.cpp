// Entry points of setup windows and of the profile editor that are not built yet: each
// answers the way a cancelled dialog does, so a caller changes nothing.
#include "profile_editor/profile_editor_win32.h"
#include "setup/setup_dialogs_win32.h"

// Gives each of these entry points a body that opens no window and reads no argument apart from
// SelectFolder's output buffer. The int functions answer 0, or IDCANCEL where a three-way answer
// is expected, the void ones return at once, and the page procedures leave every message to the
// dialog manager.
int EditChannelOptions(HWND, ChannelCopy*) { return 0; }
int EditFileFormatOptions(HWND, ChannelCopy*) { return 0; }
int RunImageOptionsForChannel(HWND, ChannelCopy*) { return 0; }
void RunNewChannelWizard(HWND) {}
int RunSetupWizard(HWND) { return 0; }
int PromptText(HWND, const char*, const char*, char*) { return 0; }
int AskYesNo(HWND, const char*, const char*) { return 0; }
// IDCANCEL is 2, not 0, so a caller has to compare the answer with IDYES, IDNO and IDCANCEL; a
// plain nonzero test would take it for a yes.
int AskYesNoCancel(HWND, const char*, const char*) { return IDCANCEL; }
int EditCharTranslation(HWND, const char*, ChannelCopy*) { return 0; }
int EditCharSubstitution(HWND, const char*, ChannelCopy*) { return 0; }
int SelectFolder(HWND, const char*, const char*, char* outFolder, size_t outBytes, int32_t*, int32_t*, int32_t*,
                 int32_t*) {
  // A caller that reads the folder despite the 0 finds an empty string, not leftover bytes.
  if (outFolder && outBytes) outFolder[0] = '\0';
  return 0;
}
void RegisterMacTypeCreator(const char*, const char*, const char*, const char*) {}
void RegisterMacExtension(const char*, const char*) {}
bool AreMacFileServicesPresent() { return false; }
INT_PTR CALLBACK TextOptionsPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK AutoPrintPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK CaptionPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

int EditProfile(HWND, const char*, char*, MonitorRecord*) { return 0; }
int CreateNewProfile(HWND, const char*, char*, MonitorRecord*) { return 0; }
