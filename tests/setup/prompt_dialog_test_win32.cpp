// The prompt dialog and the question boxes of the setup windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup/setup_dialogs_win32.h"
#include "tests/setup/dialog_driver_win32.h"

namespace {

// Drives the text prompt and the question boxes without a user. A DialogDriver must exist before
// PromptText is called, since its callback is what fills in the open dialog and presses the button
// that ends it. For the boxes, a SetupBoxRecorder supplies the answer and keeps each text and
// style for the checks.
constexpr int kLabel = 1001;
constexpr int kEdit = 1006;

TEST(PromptText, KeepsEveryCharacterThatCanBeTypedAndShowsTheCallersTexts) {
  char text[32] = "Old name";
  std::string label;
  std::string shown;
  LRESULT limit = 0;
  DialogDriver driver("New Folder", [&](HWND dialog) {
    label = DialogItemText(dialog, kLabel);
    shown = DialogItemText(dialog, kEdit);
    ShootWindow(dialog, "setup_prompt_text");
    HWND edit = GetDlgItem(dialog, kEdit);
    limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // The 40 characters replace the selected old name. The buffer of 32 leaves 31 after the
    // terminating null, so the text ends at i = 30, an 'e'.
    for (int i = 0; i < 40; ++i) SendMessageA(edit, WM_CHAR, 'a' + i % 26, 0);
    SendControlCommand(dialog, IDOK, BN_CLICKED);
  });
  EXPECT_EQ(PromptText(nullptr, "New Folder", "Folder name", text), 1);
  ASSERT_TRUE(driver.found());
  EXPECT_EQ(label, "Folder name");
  EXPECT_EQ(shown, "Old name");
  EXPECT_EQ(limit, 31);
  EXPECT_EQ(std::strlen(text), 31u);
  EXPECT_EQ(std::string(text, 5), "abcde");
}

TEST(PromptText, CancelLeavesTheBufferAsItWas) {
  char text[32] = "Keep me";
  DialogDriver driver("Rename", [](HWND dialog) {
    SetDlgItemTextA(dialog, kEdit, "Changed");
    SendControlCommand(dialog, IDCANCEL, BN_CLICKED);
  });
  // Zero reports the cancel, and the edited text must not reach the caller's buffer.
  EXPECT_EQ(PromptText(nullptr, "Rename", "Name", text), 0);
  EXPECT_TRUE(driver.found());
  EXPECT_STREQ(text, "Keep me");
}

TEST(QuestionBoxes, AnswerYesOnlyForYesAndPassTheThreeAnswersOn) {
  struct Case {
    int answer;
    int yesNo;
  } const cases[] = {{IDYES, 1}, {IDNO, 0}, {IDCANCEL, 0}};
  for (const Case& c : cases) {
    // A new recorder for each case keeps the list at two boxes, so indexes 0 and 1 match the two
    // calls.
    SetupBoxRecorder boxes(c.answer);
    EXPECT_EQ(AskYesNo(nullptr, "Delete Channel Night ?", "Delete"), c.yesNo);
    EXPECT_EQ(AskYesNoCancel(nullptr, "Remove the folders?", "Delete"), c.answer);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0], "Delete|Delete Channel Night ?");
    EXPECT_EQ(boxes.styles()[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.styles()[1], static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  }
}

}  // namespace
