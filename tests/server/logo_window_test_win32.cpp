/*
 * Drives the logo window through real Win32 messages and compares its pixels with the bitmap
 * resource. The fixture registers the class and keeps the handle from Create, so that a window
 * left open by a test is destroyed afterwards. Tests that need an unpainted window validate its
 * client area right after creation, before messages are pumped. Painting is the turning point:
 * clicks and keys count only after it, while the timer closes the window at any time.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "server/logo_window_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/server/logo_resource_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

RECT Screen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

class LogoWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RegisterLogoClass(GetModuleHandleA(nullptr))); }
  void TearDown() override {
    // Many tests end with the logo already closed, so the handle is checked before it is
    // destroyed.
    if (logo_ && IsWindow(logo_)) DestroyWindow(logo_);
    PumpMessages();
  }
  HWND Create(const RECT& on, int width, int height, const char* caption) {
    logo_ = CreateLogoWindow(GetModuleHandleA(nullptr), on, width, height, caption);
    return logo_;
  }
  HWND logo_ = nullptr;
};

TEST_F(LogoWindow, ShowsTheLogoTopmostOnTheCentreItWasMadeFor) {
  EXPECT_TRUE(RegisterLogoClass(GetModuleHandleA(nullptr)));  // a second registration is no error
  const RECT screen = Screen();
  HWND logo = Create(screen, 450, 250, "Setup");
  ASSERT_NE(logo, nullptr);
  RECT rect;
  GetWindowRect(logo, &rect);
  EXPECT_EQ(rect.right - rect.left, 512);
  EXPECT_EQ(rect.bottom - rect.top, 282);
  // The sum of two edges is twice the centre, so 2 allows one pixel of rounding. Centring must use
  // the final width of 512: on a 1280 pixel screen, a left edge worked out for 450 would be 415,
  // and the sum 1342 instead of 1280.
  EXPECT_LE(std::abs((rect.left + rect.right) - screen.right), 2);
  EXPECT_LE(std::abs((rect.top + rect.bottom) - screen.bottom), 2);
  EXPECT_TRUE(GetWindowLongA(logo, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(logo));
  EXPECT_EQ(GetCapture(), logo);

  ASSERT_TRUE(WaitForLogoPaint(logo, kLogoPaintWaitMs));
  EXPECT_TRUE(LogoHasPainted());
  const LogoResource resource;
  // Opposite corners and two inner points expose a picture that is flipped, shifted or read with a
  // wrong row length.
  for (POINT p : {POINT{0, 0}, POINT{511, 281}, POINT{200, 60}, POINT{256, 200}}) {
    EXPECT_EQ(ClientPixel(logo, p.x, p.y), resource.At(p.x, p.y)) << p.x << "," << p.y;
  }
  EXPECT_TRUE(SaveArtifactShot(logo, "logo_window"));
}

TEST_F(LogoWindow, AboutLogoCentresOnTheMainWindow) {
  const RECT main = {100, 80, 740, 560};
  HWND logo = Create(main, 450, 250, "");
  RECT rect;
  GetWindowRect(logo, &rect);
  EXPECT_LE(std::abs((rect.left + rect.right) - (main.left + main.right)), 2);
  EXPECT_LE(std::abs((rect.top + rect.bottom) - (main.top + main.bottom)), 2);
}

TEST_F(LogoWindow, ClicksAndKeysCloseItOnlyOnceItHasPainted) {
  HWND logo = Create(Screen(), 450, 250, "Setup");
  // Validating empties the update region, so Windows has no reason to send WM_PAINT.
  ValidateRect(logo, nullptr);  // not painted yet
  SendMessageA(logo, WM_LBUTTONDOWN, 0, 0);
  SendMessageA(logo, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(IsWindow(logo));
  // The painted state must belong to this window, even if an earlier test in the same process has
  // painted a logo.
  EXPECT_FALSE(LogoHasPainted());

  // The update region is needed again: UpdateWindow sends WM_PAINT at once, but only when that
  // region is not empty.
  InvalidateRect(logo, nullptr, TRUE);
  UpdateWindow(logo);
  ASSERT_TRUE(LogoHasPainted());
  SendMessageA(logo, WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(IsWindow(logo));
  EXPECT_NE(GetCapture(), logo);

  HWND second = Create(Screen(), 450, 250, "Setup");
  UpdateWindow(second);
  SendMessageA(second, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(LogoWindow, TimerClosesItEvenUnpainted) {
  HWND logo = Create(Screen(), 450, 250, "Setup");
  ValidateRect(logo, nullptr);
  // Sent straight to the window procedure, so the test need not wait for the real timer.
  SendMessageA(logo, WM_TIMER, 1, 0);
  EXPECT_FALSE(IsWindow(logo));
  EXPECT_NE(GetCapture(), logo);
}

TEST_F(LogoWindow, PaintWaitEndsWhenTheWindowIsGoneOrTimeIsUp) {
  EXPECT_FALSE(WaitForLogoPaint(nullptr, kLogoPaintWaitMs));

  // The logo's timer ends it before its first paint: the wait ends with the window.
  HWND logo = Create(Screen(), 450, 250, "Setup");
  ValidateRect(logo, nullptr);
  // Posted rather than sent, so the window is still there when the wait begins and closes while it
  // pumps messages. A wait that missed this would last the full minute.
  PostMessageA(logo, WM_TIMER, 1, 0);
  EXPECT_FALSE(WaitForLogoPaint(logo, 60000));
  EXPECT_FALSE(IsWindow(logo));

  // A window that is not the logo never paints one: the wait gives up at its bound.
  HostWindow other("PlatewellNotALogo");
  EXPECT_FALSE(WaitForLogoPaint(other.get(), 500));
}

TEST_F(LogoWindow, PaletteChangeFromElsewhereOnlyRepaints) {
  HWND logo = Create(Screen(), 450, 250, "Setup");
  ASSERT_TRUE(WaitForLogoPaint(logo, kLogoPaintWaitMs));
  // wParam names the window that changed the palette: first none, then the logo itself. Neither
  // may close it.
  SendMessageA(logo, WM_PALETTECHANGED, 0, 0);
  SendMessageA(logo, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(logo), 0);
  EXPECT_TRUE(IsWindow(logo));
}

}  // namespace
