// Geometry of the main window's tab header: the cells of the tabs, the places of
// their owner-drawn buttons, and which button ids stand for a page.
#pragma once

constexpr int kFirstTabButtonId = 1000;
constexpr int kPageTabCount = 3;  // Activity, Configuration, Statistics

struct TabHeaderLayout {
  int left;
  int top;
  int right;
  int bottom;
  int count;
};

// The main window's header: the page area from (2, 2) to (636, 439), three tabs.
constexpr TabHeaderLayout kMainTabHeader = {2, 2, 636, 439, kPageTabCount};

constexpr int kTabCellHeight = 30;      // a tab, drawn from the header's top
constexpr int kTabPageAreaOffset = 25;  // the page area begins this far below the top

struct TabPlace {
  int x;
  int y;
  int width;
  int height;
};

// (right - count - count - left - 18) / count; 0 for no tabs.
int TabCellWidth(const TabHeaderLayout& layout);
// left + 10 + index x (cell width + 2).
int TabCellLeft(const TabHeaderLayout& layout, int index);
// The button of tab `index`: (cell left + 5, top + 4), cell width - 10 wide, 20 high.
TabPlace TabButtonPlace(const TabHeaderLayout& layout, int index);
// The page a tab button id shows: 0..2 for the ids 1000..1002, -1 for any other id.
int TabPageForButtonId(int id);
