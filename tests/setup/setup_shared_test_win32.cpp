// The pieces every setup window shares: the engine hold and the page entry checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/page_checks_win32.h"
#include "setup/setup_boxes_win32.h"
#include "setup/setup_hold_win32.h"

namespace {

std::vector<std::string> g_boxes;

// Joins caption and text with a bar so that one comparison checks both, and answers IDOK so that
// the code under test carries on.
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

// Gives the test an empty list to start with, and detaches the observer even when a failed ASSERT
// leaves the test early.
struct BoxRecorder {
  BoxRecorder() {
    g_boxes.clear();
    SetSetupBoxObserver(RecordBox);
  }
  ~BoxRecorder() { SetSetupBoxObserver(nullptr); }
};

TEST(SetupHold, SucceedsAtOnceWithoutProcessingThreadAndNests) {
  BoxRecorder boxes;
  SetupHold outer(nullptr);
  EXPECT_TRUE(outer.Held());
  {
    SetupHold inner(nullptr);
    EXPECT_TRUE(inner.Held());
  }
  EXPECT_FALSE(IsSetupHoldPending());
  EXPECT_TRUE(g_boxes.empty());
}

// A dialog with one edit, as a page holds them.
HWND MakeEditHost(HWND* edit) {
  HWND host = CreateWindowExA(0, "STATIC", "page", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  *edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, host,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(1061)), nullptr, nullptr);
  return host;
}

TEST(PageChecks, NumberOutOfRangeShowsTheRangeBoxAndKeepsThePage) {
  BoxRecorder boxes;
  HWND edit = nullptr;
  HWND host = MakeEditHost(&edit);
  SetWindowTextA(edit, "0");
  int64_t value = -1;
  EXPECT_FALSE(CheckPageNumber(host, 1061, 16, 4096, "General", &value));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "General|Please enter a number from 16 to 4096.");
  // A property page refuses to lose activation by leaving TRUE here. DWLP_MSGRESULT is offset 0 of
  // the window's extra bytes, so it can be read on a plain STATIC host as well.
  EXPECT_EQ(GetWindowLongPtrA(host, DWLP_MSGRESULT), TRUE);
  SetWindowTextA(edit, "800");
  EXPECT_TRUE(CheckPageNumber(host, 1061, 16, 4096, "General", &value));
  EXPECT_EQ(value, 800);
  // Still the one box from before: 800 lies within 16 to 4096, so the second check adds none.
  EXPECT_EQ(g_boxes.size(), 1u);
  DestroyWindow(host);
}

TEST(PageChecks, NumberEditTakesOnlyTheMaximumsDigits) {
  HWND edit = nullptr;
  HWND host = MakeEditHost(&edit);
  LimitNumberEdit(host, 1061, 4096);
  EXPECT_TRUE(GetWindowLongPtrA(edit, GWL_STYLE) & ES_NUMBER);
  // 4096 has four digits, so the edit stops at four. 9999 can still be typed, which is why the
  // range check is needed too.
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
  DestroyWindow(host);
}

TEST(PageChecks, NamesAndPathsGetTheirBoxes) {
  BoxRecorder boxes;
  HWND edit = nullptr;
  HWND host = MakeEditHost(&edit);
  SetWindowTextA(edit, "..\\x");
  EXPECT_FALSE(CheckPageNameText(host, 1061, "File Extensions"));
  EXPECT_FALSE(CheckStorablePath(host, "not\\full", "Text Block", false));
  ASSERT_EQ(g_boxes.size(), 2u);
  // rfind with position 0 matches only at the start, so whatever follows the listed characters is
  // left open.
  EXPECT_EQ(g_boxes[0].rfind("File Extensions|A name cannot contain any of these characters:\n\\ / : * ? \" < > |", 0), 0u);
  EXPECT_EQ(g_boxes[1], "Text Block|A full path of at most 255 characters is needed:\nnot\\full");
  DestroyWindow(host);
}

}  // namespace
