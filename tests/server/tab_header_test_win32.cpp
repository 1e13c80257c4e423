/*
 * Checks the tab header as real pixels and real child windows. The host window's paint handler
 * calls PaintTabHeader, which puts three owner-drawn buttons into g_buttons; those buttons then
 * ask the host to draw them through WM_DRAWITEM, which goes on to DrawTabButton. g_buttons and
 * g_selected are globals shared by the window procedure and the tests, so they must be set before
 * a host window is painted. The last test leaves the window out and calls DrawTabButton directly
 * on a bitmap.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "server/tab_header_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

// A stand-in for the main window: paints the header with tab `g_selected` - 1
// selected and draws the three tab buttons' labels.
HWND g_buttons[3];
int g_selected = 1;
const char* const kLabels[3] = {"Activity", "Configuration", "Statistics"};

// Serves as both painter and owner of the buttons, so one UpdateWindow on the host drives the
// whole path from header to labels.
LRESULT CALLBACK HeaderHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintTabHeader(window, g_buttons, 2, 2, 636, 439, 3, g_selected);
    return 0;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Button ids start at 1000, so id 1002 gives page 2, which is drawn as selected when
    // g_selected is 3.
    const int page = static_cast<int>(item->CtlID) - 1000;
    // An id outside 1000 to 1002 gets an empty label instead of an index past the end of kLabels.
    return DrawTabButton(*item, page >= 0 && page < 3 ? kLabels[page] : "", page == g_selected - 1, nullptr);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class TabHeader : public testing::Test {
 protected:
  void SetUp() override {
    // A handle left by an earlier test belongs to another host window; starting from null proves
    // that this window's paint filled the array.
    for (HWND& b : g_buttons) b = nullptr;
    g_selected = 1;
  }
};

TEST_F(TabHeader, FirstPaintCreatesTheThreeButtonsAtTheirPlaces) {
  HostWindow host("PlatewellHeaderHost", HeaderHostProc, 0, 0, 640, 480);
  // UpdateWindow sends WM_PAINT straight to the window procedure, so the buttons exist when it
  // returns.
  UpdateWindow(host.get());
  // Each button starts 5 pixels inside its cell: 12 + 5, 217 + 5 and 422 + 5. Its width is 203 -
  // 10 = 193.
  const int xs[3] = {17, 222, 427};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(g_buttons[i], nullptr) << i;
    EXPECT_EQ(GetDlgCtrlID(g_buttons[i]), 1000 + i);
    EXPECT_EQ(GetWindowLongA(g_buttons[i], GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    const RECT rect = ChildRect(g_buttons[i]);
    EXPECT_EQ(rect.left, xs[i]);
    EXPECT_EQ(rect.top, 6);
    EXPECT_EQ(rect.right - rect.left, 193);
    EXPECT_EQ(rect.bottom - rect.top, 20);
  }
  HWND first[3] = {g_buttons[0], g_buttons[1], g_buttons[2]};
  InvalidateRect(host.get(), nullptr, TRUE);
  UpdateWindow(host.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_buttons[i], first[i]) << "a repaint makes no second button";
  int children = 0;
  // Counting the real children also catches a button whose handle was never stored in g_buttons.
  for (HWND child = GetWindow(host.get(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
  EXPECT_EQ(children, 3);
}

TEST_F(TabHeader, SelectedTabJoinsThePageArea) {
  const COLORREF blueGrey = RGB(80, 80, 130), light = RGB(235, 235, 235), dark = RGB(64, 64, 64);
  for (int selected : {1, 2, 3}) {
    g_selected = selected;
    // Each pass opens a new host, so the handles of the pass before must not be taken for its
    // buttons.
    for (HWND& b : g_buttons) b = nullptr;
    HostWindow host("PlatewellHeaderHost", HeaderHostProc, 0, 0, 640, 480);
    UpdateWindow(host.get());
    // Cells start at 12, 217 and 422 and are 203 wide; the page area's edge is at y 27.
    for (int tab = 0; tab < 3; ++tab) {
      // A cell is 203 wide with a gap of 2, hence the step of 205; the middles are 112, 317 and
      // 522.
      const int left = 12 + tab * 205, middle = left + 100;
      const bool isSelected = tab == selected - 1;
      // Under the selected tab the black line at y 27 and the light line at y 28 are interrupted
      // by the page colour, so that tab and page look like one surface.
      EXPECT_EQ(ClientPixel(host.get(), middle, 27), isSelected ? blueGrey : RGB(0, 0, 0)) << selected << "/" << tab;
      EXPECT_EQ(ClientPixel(host.get(), middle, 28), isSelected ? blueGrey : light) << selected << "/" << tab;
      EXPECT_EQ(ClientPixel(host.get(), middle, 29), blueGrey) << selected << "/" << tab;
      if (isSelected) {
        EXPECT_EQ(ClientPixel(host.get(), left + 1, 28), light) << selected;
        // The cell's last column is left + 202, so this is the one just inside it: x 213 for the
        // first tab.
        EXPECT_EQ(ClientPixel(host.get(), left + 203 - 2, 28), dark) << selected;
        EXPECT_EQ(ClientPixel(host.get(), left + 1, 4), light) << "raised tab " << selected;
      } else {
        EXPECT_EQ(ClientPixel(host.get(), left + 1, 4), blueGrey) << "flat tab " << selected << "/" << tab;
      }
    }
    EXPECT_EQ(ClientPixel(host.get(), 300, 300), blueGrey);
    EXPECT_EQ(ClientPixel(host.get(), 2, 300), RGB(0, 0, 0));
    EXPECT_EQ(ClientPixel(host.get(), 3, 300), light);
    EXPECT_EQ(ClientPixel(host.get(), 634, 300), dark);
    if (selected == 2) {
      LetWindowsSettle(500);
      EXPECT_TRUE(SaveArtifactShot(host.get(), "tab_header"));
    }
  }
}

// Ids next to the valid range must be refused with a false result and without touching a single
// pixel, whatever the selected flag says.
TEST(TabButton, DrawsOnlyTheThreePageButtons) {
  // Magenta is none of the colours counted below, so a pixel still magenta is one that was not
  // drawn on.
  const COLORREF background = RGB(255, 0, 255);
  struct Case {
    UINT id;
    bool selected;
    bool draws;
  } cases[] = {{1000, false, true}, {1002, true, true}, {999, false, false}, {1003, false, false},
               {1010, true, false}};
  for (const Case& c : cases) {
    DibCanvas canvas(193, 20, background);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = c.id;
    item.hDC = canvas.dc();
    item.rcItem = {0, 0, 193, 20};
    EXPECT_EQ(DrawTabButton(item, "Statistics", c.selected, nullptr), c.draws) << c.id;
    if (!c.draws) {
      EXPECT_EQ(canvas.Count(background, 0, 0, 193, 20), 193 * 20) << c.id;
      continue;
    }
    EXPECT_EQ(canvas.Count(background, 0, 0, 193, 20), 0) << c.id;
    EXPECT_GT(canvas.Count(RGB(80, 80, 130), 0, 0, 193, 20), 193 * 10) << c.id;
    const int black = canvas.Count(RGB(0, 0, 0), 0, 0, 193, 20);
    const int shadow = canvas.Count(RGB(64, 64, 64), 0, 0, 193, 20);
    const int lit = canvas.Count(RGB(235, 235, 235), 0, 0, 193, 20);
    if (c.selected) {
      EXPECT_EQ(black, 0);
      EXPECT_GT(shadow, 0);
      EXPECT_GT(lit, 0);
    } else {
      EXPECT_GT(black, 0);
      // Counts cannot be negative, so a sum of 0 proves that both are 0.
      EXPECT_EQ(shadow + lit, 0);
    }
  }
}

}  // namespace
