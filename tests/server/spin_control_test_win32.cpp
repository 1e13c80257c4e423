/*
 * Drives the spin control by window messages and compares what it sends back, then paints its
 * state into bitmaps and checks single pixels. RecordingHost appends scroll and command messages
 * to the shared g_notices, so a test clears that list wherever earlier notices would disturb its
 * counts. The fixture registers the class and resets the shared globals before a window test.
 * Mouse input goes through Post, while timer ticks are sent by hand, so the stepping does not
 * depend on real time. The painting tests need no window: they pass a filled SpinControlState
 * straight to PaintSpinControl.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/spin_control_win32.h"
#include "server/window_classes_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

// Message numbers and style bits as the control documents them.
constexpr UINT kSetAssociate = 1025, kGetAssociate = 1026, kSetRange = 1027, kGetRange = 1028,
               kSetPosition = 1029, kGetPosition = 1030, kSetColour = 1035, kGetColour = 1036;
constexpr DWORD kVertical = 0x01, kHorizontal = 0x02, kSilent = 0x04, kFromText = 0x08, kInverted = 0x10;
constexpr int kSpinId = 42;

struct Notice {
  // The host that received the message; it tells two hosts apart when both run RecordingHost.
  HWND to;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a window procedure gets no pointer to the fixture. Notices stay in order of
// arrival, which the tests rely on when they index the list.
std::vector<Notice> g_notices;
HWND g_destroyOnNotice = nullptr;  // a spin the host destroys when it is notified

// Records the notice before a possible destroy, so even the notice that ends a spin is counted.
LRESULT CALLBACK RecordingHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL || message == WM_HSCROLL || message == WM_COMMAND) {
    g_notices.push_back({window, message, wParam, lParam});
    if (g_destroyOnNotice && reinterpret_cast<HWND>(lParam) == g_destroyOnNotice) {
      HWND spin = g_destroyOnNotice;
      // Cleared before DestroyWindow, so a notice arriving during the destruction cannot start a
      // second one. The destroy happens inside the spin's own send: when this procedure returns,
      // the control continues with its window gone.
      g_destroyOnNotice = nullptr;
      DestroyWindow(spin);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Expected wParam of a scroll notice: the code in the low word, the position in the high word.
// Scroll(5, 100) is 0x00640005.
WPARAM Scroll(int code, int position) { return MAKEWPARAM(code, static_cast<WORD>(position)); }

class SpinControl : public testing::Test {
 protected:
  void SetUp() override {
    // TearDown does not unregister the class, so in a run of several tests this must also succeed
    // when the class is already there.
    ASSERT_TRUE(RegisterSpinControl(GetModuleHandleA(nullptr)));
    g_notices.clear();
    g_destroyOnNotice = nullptr;
  }
  void TearDown() override {
    // Runs before host_ is destroyed, so spins a test left behind still exist and get the capture
    // message. A test that stopped at a failed assertion while a button was down would otherwise
    // leave the mouse captured.
    ReleaseCapture();
    PumpMessages();
  }
  HWND Spin(const char* text, DWORD style, int x = 10, int y = 10, int width = 18, int height = 27) {
    // The fixed id matters to the tests: it is the low word of the WM_COMMAND notices.
    return host_.AddChild(kSpinControlClass, text, style, x, y, width, height, kSpinId);
  }
  // Posts a mouse message and handles exactly that one, so no timer of the spin runs
  // in between.
  static void Post(HWND spin, UINT message, WPARAM keys, int x, int y) {
    PostMessageA(spin, message, keys, MAKELPARAM(x, y));
    MSG queued;
    while (PeekMessageA(&queued, spin, message, message, PM_REMOVE)) DispatchMessageA(&queued);
  }
  // Whether the spin's timer runs: killed to find out, then set again with a period no
  // test waits for.
  static bool TimerRuns(HWND spin, UINT_PTR timer) {
    // KillTimer fails when the window has no timer of that id, which is the answer wanted here.
    if (!KillTimer(spin, timer)) return false;
    // The timer has to exist again afterwards, so that a later check proves the control killed it
    // and not this probe. The period is 1,000,000 ms, over 16 minutes.
    SetTimer(spin, timer, 1000000, nullptr);
    return true;
  }
  static void Range(HWND spin, int* minimum, int* maximum) {
    SendMessageA(spin, kGetRange, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
  }

  // As a member it is created before SetUp and destroyed after TearDown, so it outlives the test
  // body as the parent of the spins.
  HostWindow host_{"SpinHost", RecordingHost, 40, 40, 240, 120};
};

TEST_F(SpinControl, RegisteredWithTheProgramClasses) {
  // SetUp has registered the class already. Unless it is removed first, the lookup below would
  // succeed even if RegisterWindowClasses left the spin out.
  ASSERT_TRUE(UnregisterClassA("spinctl", GetModuleHandleA(nullptr)));
  ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  WNDCLASSA info = {};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "spinctl", &info));
  EXPECT_EQ(info.style & (CS_GLOBALCLASS | CS_DBLCLKS), static_cast<UINT>(CS_GLOBALCLASS | CS_DBLCLKS));
  EXPECT_EQ(info.cbWndExtra, static_cast<int>(sizeof(LONG_PTR)));  // a whole pointer, not 4 bytes
}

TEST_F(SpinControl, RangeTextAtCreation) {
  // The text reads minimum, maximum, position. A position outside the range becomes the middle:
  // 150 in 0 to 100 gives 50. A missing number, a stray letter, a number too large for an int or a
  // reversed range rejects the whole text, leaving 0 to 9 at position 5.
  struct Case {
    const char* text;
    int minimum, maximum, position;
  } cases[] = {
      {"0,100,150", 0, 100, 50}, {"0,100,7", 0, 100, 7},     {"0,100", 0, 9, 5},
      {"0,1x0,5", 0, 9, 5},      {"0,99999999999,5", 0, 9, 5}, {"100,0,50", 0, 9, 5},
  };
  for (const Case& c : cases) {
    HWND spin = Spin(c.text, kVertical | kFromText | kInverted);
    ASSERT_NE(spin, nullptr);
    // Neither end is -1 in the cases, so a message that wrote nothing shows up as a mismatch.
    int minimum = -1, maximum = -1;
    Range(spin, &minimum, &maximum);
    EXPECT_EQ(minimum, c.minimum) << c.text;
    EXPECT_EQ(maximum, c.maximum) << c.text;
    EXPECT_EQ(SendMessageA(spin, kGetPosition, 0, 0), c.position) << c.text;
    DestroyWindow(spin);
  }
  // Setting the position at creation is silent: no case may have reached the host.
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(SpinControl, PositionRangeAndColourMessages) {
  HWND spin = Spin("0,100,50", kVertical | kFromText);
  // One past the maximum is refused with -1 and without a notice; a valid position returns the one
  // before it, here 50.
  EXPECT_EQ(SendMessageA(spin, kSetPosition, 101, 0), -1);
  EXPECT_TRUE(g_notices.empty());
  EXPECT_EQ(SendMessageA(spin, kSetPosition, 100, 0), 50);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].message, static_cast<UINT>(WM_VSCROLL));
  // Code 5 marks a position set by message or by re-centring, while clicks send 0 or 1.
  EXPECT_EQ(g_notices[0].wParam, Scroll(5, 100));
  EXPECT_EQ(reinterpret_cast<HWND>(g_notices[0].lParam), spin);

  g_notices.clear();
  // Puts the position on the low end of the range set next, then drops the notice this causes.
  SendMessageA(spin, kSetPosition, 10, 0);
  g_notices.clear();
  EXPECT_EQ(SendMessageA(spin, kSetRange, 10, 20), 10);  // an end counts as outside: re-centred
  // The range notice, command code 3, comes before the position notice. The new position is the
  // middle, (10 + 20) / 2 = 15.
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(g_notices[0].wParam, MAKEWPARAM(kSpinId, 3));
  EXPECT_EQ(g_notices[1].wParam, Scroll(5, 15));
  EXPECT_EQ(SendMessageA(spin, kGetPosition, 0, 0), 15);
  // Reversed and empty ranges are both refused; the minimum read below is still 10.
  EXPECT_EQ(SendMessageA(spin, kSetRange, 20, 10), -1);
  EXPECT_EQ(SendMessageA(spin, kSetRange, 10, 10), -1);
  int minimum = 0;
  SendMessageA(spin, kGetRange, reinterpret_cast<WPARAM>(&minimum), 0);  // a null pointer is skipped
  EXPECT_EQ(minimum, 10);

  // Colour indices run from 0 to 4, so 5 is refused with 0 on setting and on reading.
  EXPECT_EQ(SendMessageA(spin, kSetColour, 5, RGB(1, 2, 3)), 0);
  // In a 64-bit build the expected value is 4294967295 and not -1, so a sign-extended result would
  // fail here.
  EXPECT_EQ(SetSpinColor(spin, 1, RGB(1, 2, 3)), static_cast<LRESULT>(0xFFFFFFFF));  // the default before
  EXPECT_EQ(SendMessageA(spin, kGetColour, 1, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
  EXPECT_EQ(SendMessageA(spin, kGetColour, 5, 0), 0);
  EXPECT_EQ(SendMessageA(spin, WM_USER + 40, 1, 1), 0);
}

TEST_F(SpinControl, AssociateChangeNotifiesBoth) {
  // Shares the recording procedure with host_, so both sides of the change land in one list, in
  // order.
  HostWindow other("SpinOtherHost", RecordingHost, 300, 40, 100, 100);
  HWND spin = Spin(nullptr, kVertical);
  EXPECT_EQ(SendMessageA(spin, kSetAssociate, 12345, 0), -1);
  EXPECT_TRUE(g_notices.empty());
  // The parent is the associate until another is set, and the call returns the previous one. The
  // old associate hears first, with code 2, then the new one with code 1.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, kSetAssociate, reinterpret_cast<WPARAM>(other.get()), 0)),
            host_.get());
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].to, host_.get());
  EXPECT_EQ(g_notices[0].wParam, MAKEWPARAM(kSpinId, 2));
  EXPECT_EQ(g_notices[1].to, other.get());
  EXPECT_EQ(g_notices[1].wParam, MAKEWPARAM(kSpinId, 1));
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, kGetAssociate, 0, 0)), other.get());
  // The second host goes out of scope at the end of this test, before host_ does, so the spin goes
  // first while its associate still exists.
  DestroyWindow(spin);
}

TEST_F(SpinControl, ClickAndHoldStepsAndTheRepeatStopsOnRelease) {
  // Starting at 99 lets the first step reach the limit of 100, so the repeats that follow test
  // holding there.
  HWND spin = Spin("0,100,99", kVertical | kFromText | kInverted);
  Post(spin, WM_LBUTTONDOWN, MK_LBUTTON, 9, 3);  // upper half raises
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].message, static_cast<UINT>(WM_VSCROLL));
  EXPECT_EQ(g_notices[0].wParam, Scroll(0, 100));
  EXPECT_EQ(GetCapture(), spin);
  // Timer 500 is the first delay and 501 the repeat. The first tick of 500 steps once, ends that
  // timer and starts 501.
  EXPECT_TRUE(TimerRuns(spin, 500));
  EXPECT_FALSE(TimerRuns(spin, 501));

  SendMessageA(spin, WM_TIMER, 500, 0);
  EXPECT_FALSE(TimerRuns(spin, 500));
  EXPECT_TRUE(TimerRuns(spin, 501));
  SendMessageA(spin, WM_TIMER, 501, 0);
  // One notice from the press, one from the tick of 500 and one from the tick of 501.
  ASSERT_EQ(g_notices.size(), 3u);
  EXPECT_EQ(g_notices[2].wParam, Scroll(0, 100));  // held at the limit, not past it

  // The capture keeps moves coming to the spin. Leaving the pressed half pauses the steps without
  // ending the hold, and coming back resumes them.
  Post(spin, WM_MOUSEMOVE, MK_LBUTTON, 9, 22);  // out of the pressed half: paused
  SendMessageA(spin, WM_TIMER, 501, 0);
  EXPECT_EQ(g_notices.size(), 3u);
  Post(spin, WM_MOUSEMOVE, MK_LBUTTON, 9, 5);
  SendMessageA(spin, WM_TIMER, 501, 0);
  EXPECT_EQ(g_notices.size(), 4u);

  Post(spin, WM_LBUTTONUP, 0, 9, 5);
  EXPECT_NE(GetCapture(), spin);
  EXPECT_FALSE(TimerRuns(spin, 500));
  EXPECT_FALSE(TimerRuns(spin, 501));
  // KillTimer does not remove a WM_TIMER already in the queue, so the control has to ignore a tick
  // that arrives after the release.
  SendMessageA(spin, WM_TIMER, 501, 0);  // queued before the release
  EXPECT_EQ(g_notices.size(), 4u);
  EXPECT_EQ(SendMessageA(spin, kGetPosition, 0, 0), 100);

  g_notices.clear();
  // The position is already 100, so with this switch on neither the press nor the delay tick may
  // send a notice.
  SendMessageA(spin, 1031, 1, 0);  // silent at the limits
  Post(spin, WM_LBUTTONDOWN, MK_LBUTTON, 9, 3);
  SendMessageA(spin, WM_TIMER, 500, 0);
  EXPECT_TRUE(g_notices.empty());
  Post(spin, WM_LBUTTONDOWN, MK_LBUTTON, 9, 20);  // lower half lowers
  ASSERT_EQ(g_notices.size(), 1u);
  // A step away from the limit still notifies: 100 falls to 99, with code 1.
  EXPECT_EQ(g_notices[0].wParam, Scroll(1, 99));
  Post(spin, WM_LBUTTONUP, 0, 9, 20);
}

TEST_F(SpinControl, LosingTheCaptureStopsTheRepeat) {
  // Each round loses the capture in another way: taken by another window, WM_CAPTURECHANGED sent
  // directly, or WM_CANCELMODE. In the last two the spin still holds the capture when the message
  // arrives and has to give it up itself.
  for (int way = 0; way < 3; ++way) {
    HWND spin = Spin(nullptr, kHorizontal, 10, 10, 30, 14);
    Post(spin, WM_LBUTTONDOWN, MK_LBUTTON, 25, 7);  // right half raises
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].message, static_cast<UINT>(WM_HSCROLL));
    // The default position 5 rises to 6. Without the inverted style raising sends code 1, where
    // the inverted spin above sends 0.
    EXPECT_EQ(g_notices[0].wParam, Scroll(1, 6));
    // This tick makes the second step, to 7, the position that must still stand after the stray
    // ticks below.
    SendMessageA(spin, WM_TIMER, 500, 0);
    ASSERT_TRUE(TimerRuns(spin, 501));
    if (way == 0) SetCapture(host_.get());  // another window takes the mouse: no cancel mode
    if (way == 1) SendMessageA(spin, WM_CAPTURECHANGED, 0, 0);
    if (way == 2) SendMessageA(spin, WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(TimerRuns(spin, 500)) << way;
    EXPECT_FALSE(TimerRuns(spin, 501)) << way;
    EXPECT_NE(GetCapture(), spin);
    g_notices.clear();
    SendMessageA(spin, WM_TIMER, 501, 0);
    SendMessageA(spin, WM_TIMER, 500, 0);
    EXPECT_TRUE(g_notices.empty()) << way;
    EXPECT_EQ(SendMessageA(spin, kGetPosition, 0, 0), 7) << way;
    // In the first round the host holds the capture now; it is freed so the next round starts
    // without one.
    ReleaseCapture();
    DestroyWindow(spin);
    g_notices.clear();
  }
}

TEST_F(SpinControl, ASpinDestroyedByItsAssociateStopsHandling) {
  HWND spin = Spin(nullptr, kVertical);
  // The press sends its notice from inside the handler, so the spin returns from it already
  // destroyed. It must not touch its state, keep the capture or notify again.
  g_destroyOnNotice = spin;
  Post(spin, WM_LBUTTONDOWN, MK_LBUTTON, 9, 20);
  EXPECT_FALSE(IsWindow(spin));
  EXPECT_EQ(g_notices.size(), 1u);
  EXPECT_NE(GetCapture(), spin);

  HWND second = Spin(nullptr, kVertical);
  g_destroyOnNotice = second;
  EXPECT_EQ(SendMessageA(second, kSetRange, 0, 100), -1);  // gone after the range notice
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(SpinControl, TwoHundredSpinsKeepTheirOwnState) {
  std::vector<HWND> spins;
  // Positions run from 0 to 597, all different and inside 0 to 1000, so state shared between two
  // windows would show as a wrong number.
  for (int i = 0; i < 200; ++i) {
    const std::string text = "0,1000," + std::to_string(i * 3);
    spins.push_back(Spin(text.c_str(), kVertical | kFromText, i % 10, 0, 18, 27));
    ASSERT_NE(spins.back(), nullptr);
  }
  for (int i = 0; i < 200; ++i) EXPECT_EQ(SendMessageA(spins[i], kGetPosition, 0, 0), i * 3) << i;
  for (HWND spin : spins) DestroyWindow(spin);
}

TEST_F(SpinControl, WithoutStateMessagesAreRefused) {
  HWND spin = Spin(nullptr, kVertical);
  // Slot 0 of the window's extra bytes holds the pointer to the state. Zeroing it imitates a
  // window whose state does not exist.
  const LONG_PTR state = GetWindowLongPtrA(spin, 0);
  ASSERT_NE(state, 0);
  SetWindowLongPtrA(spin, 0, 0);
  EXPECT_EQ(SendMessageA(spin, kSetPosition, 3, 0), -1);
  EXPECT_EQ(SendMessageA(spin, kSetRange, 0, 5), -1);
  EXPECT_EQ(SendMessageA(spin, kSetAssociate, reinterpret_cast<WPARAM>(host_.get()), 0), -1);
  EXPECT_EQ(SendMessageA(spin, kSetColour, 0, 0), 0);
  // Mouse and timer messages have no refusal value to check; they must simply return without a
  // notice.
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 3));
  SendMessageA(spin, WM_TIMER, 501, 0);
  EXPECT_TRUE(g_notices.empty());
  // Restored before the destroy, so the control can reach its state again while the window goes
  // away.
  SetWindowLongPtrA(spin, 0, state);
  DestroyWindow(spin);
}

TEST_F(SpinControl, ScreenshotOfTheLooks) {
  HWND vertical = Spin("0,100,50", kVertical | kFromText, 10, 10, 18, 27);
  HWND pressed = Spin(nullptr, kVertical, 40, 10, 18, 27);
  HWND horizontal = Spin(nullptr, kHorizontal, 70, 10, 40, 18);
  HWND disabled = Spin(nullptr, kVertical | WS_DISABLED, 120, 10, 18, 27);
  HWND tall = Spin(nullptr, kVertical, 150, 10, 30, 60);
  EXPECT_FALSE(IsWindowEnabled(disabled));
  Post(pressed, WM_LBUTTONDOWN, MK_LBUTTON, 9, 20);
  // Stops the first delay, so the picture shows the pressed look without steps following while the
  // windows settle.
  KillTimer(pressed, 500);
  for (HWND spin : {vertical, pressed, horizontal, disabled, tall}) UpdateWindow(spin);
  LetWindowsSettle(200);
  EXPECT_TRUE(SaveArtifactShot(host_.get(), "spin_control"));
  Post(pressed, WM_LBUTTONUP, 0, 9, 20);
}

// --- painting into a DIB section ------------------------------------------------------

constexpr COLORREF kFace = RGB(192, 192, 192), kArrow = RGB(0, 0, 0), kShadow = RGB(128, 128, 128),
                   kLight = RGB(255, 255, 255), kFrame = RGB(0, 0, 160);

SpinControlState PaintState(uint16_t flags) {
  SpinControlState spin = {};
  // Runs before the colours and flags are set, so the values of the test replace whatever it puts
  // there.
  InitSpinControlState(&spin, nullptr, kVertical, nullptr);
  const COLORREF colours[] = {kFace, kArrow, kShadow, kLight, kFrame};
  // Five different colours, in the order face, arrow, shadow, light, frame, let one pixel tell
  // which part was drawn.
  for (int i = 0; i < 5; ++i) spin.colours[i] = colours[i];
  spin.state = flags;
  return spin;
}

TEST(SpinPainting, FrameDividerAndArrows) {
  // Red is none of the five paint colours, so any red pixel left afterwards is one the painting
  // missed.
  DibCanvas canvas(18, 27, RGB(255, 0, 0));
  PaintSpinControl(canvas.dc(), 18, 27, PaintState(0));
  EXPECT_EQ(canvas.At(0, 0), kFrame);
  EXPECT_EQ(canvas.At(17, 26), kFrame);
  // The divider lies at 27 / 2 = 13, which leaves rows 1 to 12 to the upper half inside the frame.
  for (int x = 0; x < 18; ++x) EXPECT_EQ(canvas.At(x, 13), kFrame) << x;  // the divider
  EXPECT_EQ(canvas.At(1, 1), kLight);                                   // raised edges
  EXPECT_EQ(canvas.At(16, 12), kShadow);
  EXPECT_EQ(canvas.At(9, 4), kArrow);  // upper apex
  EXPECT_EQ(canvas.At(9, 3), kFace);
  EXPECT_EQ(canvas.At(9, 20), kArrow);  // lower apex
  EXPECT_EQ(canvas.At(9, 21), kFace);
  EXPECT_EQ(canvas.Count(RGB(255, 0, 0), 0, 0, 18, 27), 0);  // all of the client painted
}

TEST(SpinPainting, PressedArrowsMoveOnePixelDownAndRight) {
  DibCanvas upper(18, 27, RGB(255, 0, 0));
  // Flag 0x08 presses the upper half and 0x10 the lower one. The upper apex moves from (9, 4) to
  // (10, 5), the lower from (9, 20) to (10, 21).
  PaintSpinControl(upper.dc(), 18, 27, PaintState(0x08));
  EXPECT_EQ(upper.At(10, 5), kArrow);
  EXPECT_EQ(upper.At(10, 4), kFace);
  EXPECT_EQ(upper.At(1, 1), kShadow);  // sunken edge
  DibCanvas lower(18, 27, RGB(255, 0, 0));
  PaintSpinControl(lower.dc(), 18, 27, PaintState(0x10));
  EXPECT_EQ(lower.At(10, 21), kArrow);
  EXPECT_EQ(lower.At(9, 4), kArrow);  // the other half as before
  DibCanvas outside(18, 27, RGB(255, 0, 0));
  PaintSpinControl(outside.dc(), 18, 27, PaintState(0x08 | 0x04));  // mouse out: raised again
  EXPECT_EQ(outside.At(9, 4), kArrow);
  EXPECT_EQ(outside.At(1, 1), kLight);
}

TEST(SpinPainting, DisabledArrowsAreEngraved) {
  DibCanvas canvas(18, 27, RGB(255, 0, 0));
  // Flag 0x01 disables. The lower apex pixel, arrow coloured when enabled, now has the light
  // colour.
  PaintSpinControl(canvas.dc(), 18, 27, PaintState(0x01));
  EXPECT_EQ(canvas.At(9, 20), kLight);
  EXPECT_EQ(canvas.At(9, 4), kArrow);
  EXPECT_EQ(canvas.At(9, 6), kFace);  // outlines only, not filled
  DibCanvas again(18, 27, RGB(255, 0, 0));
  // Taken before painting and compared after it: a pen or brush still selected into a device
  // context cannot be deleted properly, so the painter has to put the old ones back.
  HGDIOBJ pen = GetCurrentObject(again.dc(), OBJ_PEN);
  HGDIOBJ brush = GetCurrentObject(again.dc(), OBJ_BRUSH);
  PaintSpinControl(again.dc(), 18, 27, PaintState(0));
  EXPECT_EQ(GetCurrentObject(again.dc(), OBJ_PEN), pen);  // selected back
  EXPECT_EQ(GetCurrentObject(again.dc(), OBJ_BRUSH), brush);
}

}  // namespace
