// The print-result dialog (dialog 209): fifteen readings of a printed test wedge turn
// into the entries of a 21-point table (print_feedback.h holds the maths).
#include <cstdio>
#include <cstring>

#include "base/print_feedback.h"
#include "profile_editor/profile_charts_win32.h"
#include "resources/profile_editor_ids.h"

namespace {

// Carries the caller's strings and table through the single LPARAM that DialogBoxParamA hands to
// the dialog. It lives on the stack of ShowDotGainFeedbackDialog, which is enough because that
// call returns only after the dialog has closed.
struct FeedbackRequest {
  const char* title;
  const char* label;
  uint8_t* table;
};

void FillFeedbackDialog(HWND dialog, const FeedbackRequest& request) {
  SetWindowTextA(dialog, request.title ? request.title : "");
  SetDlgItemTextA(dialog, IDC_FEEDBACKLABEL, request.label ? request.label : "");
  char text[16];
  for (int k = 0; k < kFeedbackReadings; ++k) {
    const int percent = FeedbackInputPercent(k);
    std::snprintf(text, sizeof text, "%i%c", percent, '%');
    SetDlgItemTextA(dialog, IDC_FEEDBACKPERCENT0 + k, text);
    // The table has one entry per 5 percent, so 40 % is entry 8 and 100 % is entry 20, the last of
    // the 21.
    std::snprintf(text, sizeof text, "%i", request.table[percent / 5]);
    SendDlgItemMessageA(dialog, IDC_FEEDBACKEDIT0 + k, EM_LIMITTEXT, kFeedbackReadingChars, 0);
    SetDlgItemTextA(dialog, IDC_FEEDBACKEDIT0 + k, text);
  }
}

void ReadFeedbackDialog(HWND dialog, uint8_t* table) {
  double readings[kFeedbackReadings];
  char text[kFeedbackReadingChars + 2];
  for (int k = 0; k < kFeedbackReadings; ++k) {
    // One character more than the limit, so a longer text (set from outside) is seen
    // as such and refused rather than cut into another number.
    GetDlgItemTextA(dialog, IDC_FEEDBACKEDIT0 + k, text, sizeof text);
    readings[k] = std::strlen(text) > static_cast<size_t>(kFeedbackReadingChars) ? 0.0 : ParseFeedbackReading(text);
  }
  // This is the one place where the caller's table is written, and it is reached only from OK, so
  // Cancel leaves the old entries as they were.
  NormaliseFeedbackReadings(readings, table);
}

INT_PTR CALLBACK DotGainFeedbackProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<FeedbackRequest*>(lParam);
      // WM_COMMAND does not carry the request, so its pointer is kept in the dialog's user slot
      // for the OK branch to read back.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      FillFeedbackDialog(dialog, *request);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* request = reinterpret_cast<FeedbackRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
        ReadFeedbackDialog(dialog, request->table);
        EndDialog(dialog, 1);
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

}  // namespace

int ShowDotGainFeedbackDialog(HWND owner, const char* title, const char* label, uint8_t table[21]) {
  if (!table) return 0;
  FeedbackRequest request = {title, label, table};
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_DOTGAINFEEDBACK), owner,
                                         DotGainFeedbackProc, reinterpret_cast<LPARAM>(&request));
  // Only OK ends the dialog with 1. Cancel gives 0 and a dialog that could not be created gives 0
  // or -1, and all of these are reported as 0.
  return result == 1 ? 1 : 0;
}
