// The one-line text prompt (dialog 109) and the Yes/No and Yes/No/Cancel questions of
// the setup windows. Every box goes through SetupMessageBox.
#include <windows.h>

#include <cstring>

#include "resources/format_mapping_prompt_ids.h"
#include "setup/format_mapping_prompt_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_dialogs_win32.h"

namespace {

constexpr int kLabel = 1001;
constexpr int kEdit = 1006;
// The caller's buffer holds 32 bytes: 31 characters and the NUL. The edit takes no
// more, so nothing typed is lost on OK.
constexpr int kPromptCharacters = 31;

// The texts of the prompt being shown: the caller's caption, label and buffer.
struct PromptRecord {
  const char* caption;
  const char* label;
  char* text;
};

void OnPromptOk(HWND dialog, PromptRecord* prompt) {
  char typed[kPromptCharacters + 1] = "";
  GetDlgItemTextA(dialog, kEdit, typed, sizeof typed);
  std::memcpy(prompt->text, typed, std::strlen(typed) + 1);
  EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK PromptTextDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* prompt = reinterpret_cast<PromptRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      prompt = reinterpret_cast<PromptRecord*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetWindowTextA(dialog, prompt->caption ? prompt->caption : "");
      SetDlgItemTextA(dialog, kLabel, prompt->label ? prompt->label : "");
      SendDlgItemMessageA(dialog, kEdit, EM_LIMITTEXT, kPromptCharacters, 0);
      char start[kPromptCharacters + 1] = "";
      std::strncpy(start, prompt->text, kPromptCharacters);
      SetDlgItemTextA(dialog, kEdit, start);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && prompt) {
        OnPromptOk(dialog, prompt);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

int PromptText(HWND owner, const char* caption, const char* label, char* text) {
  if (!text) return 0;
  PromptRecord prompt{caption, label, text};
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROMPTTEXT), owner,
                                         PromptTextDlgProc, reinterpret_cast<LPARAM>(&prompt));
  return result == 1 ? 1 : 0;
}

int AskYesNo(HWND owner, const char* text, const char* caption) {
  return SetupMessageBox(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

int AskYesNoCancel(HWND owner, const char* text, const char* caption) {
  return SetupMessageBox(owner, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
}
