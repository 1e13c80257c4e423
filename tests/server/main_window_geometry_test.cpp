// The shell generation and the main window's place on the screen.
#include <gtest/gtest.h>

#include "server/main_window_geometry.h"

namespace {

// The major version is matched exactly, not as a minimum: NT 4 gives generation 2, while 3, 5 and
// 6 give 1. The old file calls go with version 4 of the 9x platform alone among these cases.
TEST(ShellChoice, FollowsThePlatformAndMajorVersion) {
  struct Case {
    int platform, major;
    int generation;
    bool oldFileCalls;
  } cases[] = {
      {kPlatformWindowsNt, 4, 2, false}, {kPlatformWindowsNt, 3, 1, false}, {kPlatformWindowsNt, 5, 1, false},
      {kPlatformWindowsNt, 6, 1, false},  // Wine reports 6.1
      {kPlatformWindows9x, 4, 2, true},  {kPlatformWindows9x, 3, 0, false}, {kPlatformWin32s, 3, 0, false},
  };
  for (const Case& c : cases) {
    const ShellChoice choice = ChooseShell(c.platform, c.major);
    EXPECT_EQ(choice.generation, c.generation) << c.platform << " " << c.major;
    EXPECT_EQ(choice.oldFileCalls, c.oldFileCalls) << c.platform << " " << c.major;
  }
}

// The size is clipped first, then centred with halves rounded down. On 1280 by 1024 that gives
// (1280 - 640) / 2 = 320 and (1024 - 480) / 2 = 272. Generation 2 with a frame of 3 is 643 wide,
// and 637 / 2 gives 318. A screen of 600 by 400 leaves no margin, so the place is 0, 0.
TEST(MainWindowPlace, CentredAndClippedToTheScreen) {
  struct Case {
    int screenWidth, screenHeight, generation, frame;
    WindowPlace place;
  } cases[] = {
      {1280, 1024, 1, 3, {320, 272, 640, 480}},
      {1280, 1024, 2, 3, {318, 270, 643, 483}},  // the new shell grows both by the frame
      {1024, 768, 1, 3, {192, 144, 640, 480}},
      {600, 400, 1, 3, {0, 0, 600, 400}},        // clipped to a small screen
      {641, 480, 1, 3, {0, 0, 640, 480}},
      {0, 0, 1, 3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const WindowPlace p = PlaceMainWindow(c.screenWidth, c.screenHeight, c.generation, c.frame);
    EXPECT_EQ(p.x, c.place.x) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(p.y, c.place.y) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(p.width, c.place.width) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(p.height, c.place.height) << c.screenWidth << "x" << c.screenHeight;
  }
}

TEST(MainWindowPlace, CentreOnARectangle) {
  // The first four numbers are edges, not a size: the centre is (420, 290), and half of 450 by 250
  // taken off gives (195, 165).
  const WindowPlace p = CentreOn(100, 50, 740, 530, 450, 250);
  EXPECT_EQ(p.x, 195);
  EXPECT_EQ(p.y, 165);
  EXPECT_EQ(p.width, 450);
  EXPECT_EQ(p.height, 250);
}

}  // namespace
