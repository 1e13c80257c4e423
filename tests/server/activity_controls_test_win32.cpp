// The progress bar "MyProgressClass" and the static text "MyStatic": what they paint.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/program_fonts_win32.h"
#include "server/progress_bar_win32.h"
#include "server/static_text_win32.h"
#include "server/window_classes_win32.h"
#include "tests/server/dib_canvas_win32.h"
#include "tests/server/host_window_win32.h"
#include "tests/support/window_shot_win32.h"

namespace {

const COLORREF kYellow = RGB(255, 255, 0), kGrey = RGB(192, 192, 192), kBlack = RGB(0, 0, 0);
const COLORREF kMagenta = RGB(255, 0, 255), kGreyedGrey = RGB(128, 128, 128);

// The bar at (10, 10)-(160, 21) on a magenta canvas: 150 x 11, as on the Activity page.
constexpr int kLeft = 10, kTop = 10, kRight = 160, kBottom = 21;

class ProgressBarPaint : public testing::Test {
 protected:
  void SetUp() override { CreateProgramFonts(); }
  DibCanvas canvas_{170, 31, kMagenta};
  int Count(COLORREF colour) const { return canvas_.Count(colour, kLeft, kTop, kRight, kBottom); }
  // Yellow from the left edge to the first column with no yellow in the middle row.
  int YellowWidth() const {
    int x = kLeft;
    while (x < kRight && (canvas_.At(x, kTop) == kYellow || canvas_.At(x, kBottom - 1) == kYellow)) ++x;
    return x - kLeft;
  }
  int Outside() const { return canvas_.Count(kMagenta, 0, 0, 170, 31) - Count(kMagenta); }
};

TEST_F(ProgressBarPaint, FillsItsShareInYellowAndWritesThePercent) {
  struct Case {
    int percent;
    int yellow;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {40, 60}, {99, 148}, {100, 150}, {150, 150}};
  for (const Case& c : cases) {
    canvas_.Fill(kMagenta);
    PaintProgressBar(canvas_.dc(), kLeft, kTop, kRight, kBottom, c.percent);
    EXPECT_EQ(c.yellow, YellowWidth()) << c.percent;
    EXPECT_EQ(0, Count(kMagenta)) << c.percent;
    EXPECT_GT(150 * 11 - Count(kYellow) - Count(kGrey), 5) << "the percent is written at " << c.percent;
    EXPECT_EQ(170 * 31 - 150 * 11, Outside()) << "nothing drawn outside the bar at " << c.percent;
  }
}

TEST_F(ProgressBarPaint, AboveOneHundredReadsAsOneHundred) {
  PaintProgressBar(canvas_.dc(), kLeft, kTop, kRight, kBottom, 100);
  DibCanvas full(170, 31, kMagenta);
  PaintProgressBar(full.dc(), kLeft, kTop, kRight, kBottom, 150);
  for (int y = 0; y < 31; ++y) {
    for (int x = 0; x < 170; ++x) ASSERT_EQ(canvas_.At(x, y), full.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(0, Count(kGrey)) << "a full bar";
}

TEST_F(ProgressBarPaint, BelowZeroIsAnEmptyGreyBarWithoutText) {
  PaintProgressBar(canvas_.dc(), kLeft, kTop, kRight, kBottom, 70);
  PaintProgressBar(canvas_.dc(), kLeft, kTop, kRight, kBottom, -1);
  EXPECT_EQ(150 * 11, Count(kGrey));
  EXPECT_EQ(170 * 31 - 150 * 11, Outside());
}

TEST_F(ProgressBarPaint, ALowerPercentTakesBackTheYellow) {
  PaintProgressBar(canvas_.dc(), kLeft, kTop, kRight, kBottom, 80);
  PaintProgressBar(canvas_.dc(), kLeft, kTop, kRight, kBottom, 20);
  EXPECT_EQ(30, YellowWidth());
  EXPECT_EQ(0, canvas_.Count(kYellow, kLeft + 31, kTop, kRight, kBottom));
}

// Two bars keep their own values: painting one never changes the other.
TEST(ProgressBarWindow, StartsEmptyPaintsNewValuesAtOnceAndKeepsThem) {
  ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  CreateProgramFonts();
  HostWindow host("PlatewellProgressHost", DefWindowProcA, 20, 20, 200, 80);
  HWND first = host.AddChild("MyProgressClass", "", 0, 10, 10, 154, 15, 7);
  HWND second = host.AddChild("MyProgressClass", "", 0, 10, 40, 154, 15, 8);
  ASSERT_NE(first, nullptr);
  UpdateWindow(host.get());
  LetWindowsSettle(200);
  // Sunken frame: light grey edge at the bottom right, dark at the top left.
  EXPECT_EQ(ClientPixel(first, 0, 0), RGB(64, 64, 64));
  EXPECT_EQ(ClientPixel(first, 153, 14), RGB(235, 235, 235));
  for (int x = 2; x < 152; ++x) ASSERT_EQ(ClientPixel(first, x, 7), kGrey) << "empty at start, column " << x;
  // 30% of the 150-pixel bar inside the frame: yellow up to x 47 (away from the text).
  SendMessageA(first, WM_SET_PROGRESS, 30, 0);
  SendMessageA(second, WM_SET_PROGRESS, 10, 0);
  EXPECT_EQ(ClientPixel(first, 2, 2), kYellow);
  EXPECT_EQ(ClientPixel(first, 46, 3), kYellow);
  EXPECT_EQ(ClientPixel(first, 47, 3), kGrey);
  InvalidateRect(first, nullptr, TRUE);
  UpdateWindow(first);
  EXPECT_EQ(ClientPixel(first, 46, 3), kYellow) << "a repaint keeps the value";
  EXPECT_EQ(ClientPixel(second, 16, 3), kYellow);
  EXPECT_EQ(ClientPixel(second, 18, 3), kGrey);
  LetWindowsSettle(200);
  EXPECT_TRUE(SaveArtifactShot(host.get(), "progress_bars"));
  SendMessageA(first, WM_SET_PROGRESS, static_cast<WPARAM>(-1), 0);
  for (int x = 2; x < 152; ++x) ASSERT_EQ(ClientPixel(first, x, 3), kGrey) << "emptied, column " << x;
}

// Pixels inside the frame darker than `limit` in every channel, and not the fill.
int CountDarker(HWND window, int limit) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  int n = 0;
  for (int y = 1; y < client.bottom - 1; ++y) {
    for (int x = 1; x < client.right - 1; ++x) {
      const COLORREF p = GetPixel(dc, x, y);
      n += GetRValue(p) < limit && GetGValue(p) < limit && GetBValue(p) < limit;
    }
  }
  ReleaseDC(window, dc);
  return n;
}
int CountText(HWND window) { return CountDarker(window, 190); }

// Ten of them at once, each with its own look; one never set paints greyed.
TEST(StaticText, EachControlKeepsItsOwnLook) {
  ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  HostWindow host("PlatewellStaticHost", DefWindowProcA, 20, 120, 420, 200);
  std::vector<HWND> texts;
  for (int i = 0; i < 12; ++i) {
    texts.push_back(host.AddChild("MyStatic", ("Text " + std::to_string(i)).c_str(), 0, 10 + (i % 3) * 135,
                                  10 + (i / 3) * 45, 125, 35, 100 + i));
    ASSERT_NE(texts.back(), nullptr) << i;
  }
  // Controls 0, 2, 4, ... normal; 1, 3, 5, ... greyed; the last one never set.
  for (int i = 0; i < 11; ++i) SendMessageA(texts[i], WM_SET_STATIC_LOOK, i % 2 == 0 ? 1 : 0, 0);
  UpdateWindow(host.get());
  LetWindowsSettle(200);
  for (int i = 0; i < 12; ++i) {
    const bool normal = i < 11 && i % 2 == 0;
    const COLORREF frame = normal ? kBlack : kGreyedGrey;
    EXPECT_EQ(ClientPixel(texts[i], 0, 0), frame) << i;
    EXPECT_EQ(ClientPixel(texts[i], 124, 34), frame) << i;
    EXPECT_EQ(ClientPixel(texts[i], 2, 2), kGrey) << i;
    EXPECT_GT(CountText(texts[i]), 5) << i;
    // Black text reaches well below the grey of a greyed one.
    if (normal) {
      EXPECT_GT(CountDarker(texts[i], 100), 5) << i;
    } else {
      EXPECT_EQ(CountDarker(texts[i], 120), 0) << i;
    }
  }
  EXPECT_TRUE(SaveArtifactShot(host.get(), "static_texts"));
  // Looks change one control at a time.
  SendMessageA(texts[0], WM_SET_STATIC_LOOK, 0, 0);
  UpdateWindow(texts[0]);
  EXPECT_EQ(ClientPixel(texts[0], 0, 0), kGreyedGrey);
  EXPECT_EQ(ClientPixel(texts[2], 0, 0), kBlack);
}

TEST(StaticText, SettingTheTextRepaints) {
  ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  HostWindow host("PlatewellStaticHost", DefWindowProcA, 20, 120, 200, 60);
  HWND text = host.AddChild("MyStatic", "", 0, 10, 10, 125, 35, 100);
  SendMessageA(text, WM_SET_STATIC_LOOK, 1, 0);
  UpdateWindow(text);
  EXPECT_EQ(CountText(text), 0);
  SetWindowTextA(text, "Channel");
  UpdateWindow(text);
  const int drawn = CountText(text);
  EXPECT_GT(drawn, 5);
  SetWindowTextA(text, std::string(300, 'W').c_str());
  UpdateWindow(text);
  EXPECT_GT(CountText(text), drawn) << "a long text is cut to the box, not dropped";
}

}  // namespace
