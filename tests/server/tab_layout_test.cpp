/*
 * Checks the header arithmetic without a window: cell and button places for the main header, a
 * two-tab header and one without tabs, and the mapping from button id to page.
 */
#include <gtest/gtest.h>

#include "server/tab_layout.h"

namespace {

TEST(TabLayout, MainHeaderCellsFollowTheFormula) {
  // (636 - 3 - 3 - 2 - 18) / 3
  EXPECT_EQ(TabCellWidth(kMainTabHeader), 203);
  const int lefts[] = {12, 217, 422};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TabCellLeft(kMainTabHeader, i), lefts[i]) << i;
}

TEST(TabLayout, MainHeaderButtonsSitAtTheirPlaces) {
  const int xs[] = {17, 222, 427};
  for (int i = 0; i < 3; ++i) {
    const TabPlace place = TabButtonPlace(kMainTabHeader, i);
    EXPECT_EQ(place.x, xs[i]) << i;
    EXPECT_EQ(place.y, 6) << i;
    EXPECT_EQ(place.width, 193) << i;
    EXPECT_EQ(place.height, 20) << i;
  }
}

TEST(TabLayout, OtherHeadersAndNoTabs) {
  const TabHeaderLayout two = {0, 0, 400, 300, 2};
  // 378 / 2 gives 189, so the second cell starts at 10 + 189 + 2 = 201.
  EXPECT_EQ(TabCellWidth(two), (400 - 4 - 18) / 2);
  EXPECT_EQ(TabCellLeft(two, 1), 10 + 189 + 2);
  // With no tabs the width is 0; the formula alone would divide by zero.
  const TabHeaderLayout none = {2, 2, 636, 439, 0};
  EXPECT_EQ(TabCellWidth(none), 0);
}

TEST(TabLayout, OnlyTheThreeButtonIdsShowAPage) {
  struct Case {
    int id, page;
  } cases[] = {{999, -1}, {1000, 0}, {1001, 1}, {1002, 2}, {1003, -1}, {1005, -1}, {1010, -1}, {0, -1}, {-1000, -1}};
  for (const Case& c : cases) EXPECT_EQ(TabPageForButtonId(c.id), c.page) << c.id;
}

}  // namespace
